#pragma once

#include <QDir>
#include <QString>

namespace tessaly {

// Slashes, backslashes, ? | : * } " > and < become underscores.
QString fu_NormalizaParaFichero(const QString& Texto);
// The file name of STRFILE inside STRNEWPATH.
QString ChangeFilePath(const QString& strFile, const QString& strNewPath);
// A path in FOLDER that no file has yet: NAME, else NAME with "_1", "_2"… before its suffix.
QString freeFileName(const QDir& folder, const QString& name);
// The document type followed by the original file's extension: DNI + scan.JPG gives DNI.JPG.
QString ProcessDocumentNameFromDocumentType(const QString& parOrigenFileName, const QString& parDocumentType,
                                            const QString& parLocalizador);
// True when the folder can be listed and holds no entry.
bool IsDirEmpty(const QString& Dir);
// Deletes a folder with everything in it. Refuses an empty path, the root of
// the file system and a folder that is itself a symbolic link; links inside
// are removed as links, never followed, so nothing outside DIR is touched.
// Returns whether the folder is gone.
bool Remove(const QString& Dir);
// Folder of printed documents below the workstation folder ("impresos"),
// and of documentation prints inside it ("docs"); created when missing.
QString GetPathDefPDF(const QString& workstationFolder);
QString GetPathDefPDFDocumentacion(const QString& workstationFolder);

}  // namespace tessaly
