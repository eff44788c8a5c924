#include "core/shared/FileHelpers.h"

#include "core/shared/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

void removeContents(const QString& folder) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder also answers isDir, so the isSymLink test sends it to QFile::remove
        // instead of into the recursion.
        if (entry.isDir() && !entry.isSymLink()) {
            removeContents(entry.filePath());
            if (!QDir().rmdir(entry.filePath()))
                trace(QStringLiteral("Remove: cannot remove %1").arg(entry.filePath()));
        } else if (!QFile::remove(entry.filePath())) {
            trace(QStringLiteral("Remove: cannot delete %1").arg(entry.filePath()));
        }
    }
}

// The closing slash lets a caller append a name directly, as GetPathDefPDFDocumentacion does with
// "docs".
QString ensureFolder(const QString& path) {
    if (!QDir().mkpath(path)) trace(QStringLiteral("cannot create folder %1").arg(path));
    return QDir(path).absolutePath() + QLatin1Char('/');
}

}  // namespace

QString fu_NormalizaParaFichero(const QString& Texto) {
    static const QString forbidden = QStringLiteral("/\\?|:*}\"><");
    QString out = Texto;
    for (QChar& c : out)
        if (forbidden.contains(c)) c = QLatin1Char('_');
    return out;
}

QString ChangeFilePath(const QString& strFile, const QString& strNewPath) {
    return QDir(strNewPath).filePath(QFileInfo(strFile).fileName());
}

QString freeFileName(const QDir& folder, const QString& name) {
    if (!folder.exists(name)) return folder.filePath(name);
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
    for (int n = 1;; ++n) {
        const QString candidate = info.baseName() + QLatin1Char('_') + QString::number(n) + suffix;
        if (!folder.exists(candidate)) return folder.filePath(candidate);
    }
}

QString ProcessDocumentNameFromDocumentType(const QString& parOrigenFileName, const QString& parDocumentType,
                                            const QString&) {
    const QString suffix = QFileInfo(parOrigenFileName).suffix();
    return suffix.isEmpty() ? parDocumentType : parDocumentType + QLatin1Char('.') + suffix;
}

bool IsDirEmpty(const QString& Dir) {
    const QFileInfo info(Dir);
    if (!info.isDir() || !info.isReadable()) return false;
    // Hidden and system entries count too, so a folder holding just a dot file is not empty.
    return QDir(Dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool Remove(const QString& Dir) {
    const QFileInfo info(Dir);
    // The canonical path resolves ".." and links in the middle, so a spelling such as "/usr/.." is
    // still recognised as the root.
    if (Dir.trimmed().isEmpty() || info.isSymLink() || !info.isDir() || info.canonicalFilePath() == QDir::rootPath()) {
        trace(QStringLiteral("Remove: refused to delete \"%1\"").arg(Dir));
        return false;
    }
    removeContents(info.absoluteFilePath());
    // rmdir takes an empty folder only, so one entry that removeContents could not delete makes
    // the result false.
    return QDir().rmdir(info.absoluteFilePath());
}

QString GetPathDefPDF(const QString& workstationFolder) {
    return ensureFolder(QDir(workstationFolder).filePath(QStringLiteral("impresos")));
}

QString GetPathDefPDFDocumentacion(const QString& workstationFolder) {
    return ensureFolder(GetPathDefPDF(workstationFolder) + QStringLiteral("docs"));
}

}  // namespace tessaly
