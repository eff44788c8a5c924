#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

namespace tessaly {

// Operations on enciphered XML files. Plain text never touches the disk:
// everything is deciphered and parsed in memory.

// Enciphers CONTENT into PATH.
bool EncriptarFicheroStream(const QByteArray& content, const QString& path, const QString& passPhrase);
// A plain XML file is enciphered in place; a missing file, or one that is not
// plain XML (already enciphered, say), is left alone and counts as success.
bool EncriptarFichero(const QString& path, const QString& passPhrase);
// True when PATH is missing or deciphers into a readable XML document.
bool ComprobarEncrip(const QString& path, const QString& passPhrase);
// Deciphers PATH into DOCUMENT; false on any error.
bool DesencriptarXML(QDomDocument& document, const QString& path, const QString& passPhrase);
bool DesencriptarXML2(const QString& sourcePath, const QString& targetPath, const QString& passPhrase);
// Deciphers when the trimmed pass phrase is not empty, otherwise reads plain
// XML; an empty document on any error.
QDomDocument OpenXML(const QString& path, const QString& passPhrase);
// An XML document (version 1.0, UTF-8) made of the lines, serialised.
QByteArray CrearXMLStream(const QStringList& lines);

}  // namespace tessaly
