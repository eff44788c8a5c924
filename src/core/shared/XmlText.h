#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace tessaly {

// The largest document and the deepest nesting any real settings file or
// answer of the authority has, with a wide margin. Larger or deeper input is
// refused before the DOM sees it (the DOM's cost grows fast with depth).
inline constexpr qsizetype kMaxXmlBytes = 32 * 1024 * 1024;
inline constexpr int kMaxXmlDepth = 256;

// Parses XML bytes. Documents that declare a single-byte Western encoding
// (windows-1252, ISO-8859-1) are decoded with the program's own Windows-1252
// table, so they read the same whatever codecs Qt was built with.
bool parseXml(const QByteArray& bytes, QDomDocument& document, QString* error = nullptr);

// Serialises a document as UTF-8; an existing declaration is rewritten to say so.
QByteArray serializeXml(const QDomDocument& document);

// Serialises a document that declares ISO-8859-1 in that encoding, indented
// by INDENT; characters beyond it (the euro sign, say) become character references.
QByteArray serializeLatin1Xml(const QDomDocument& document, int indent = 1);

// Whether TEXT holds only characters an XML 1.0 document can carry.
bool isXmlText(const QString& text);
// Whether NAME can be an element name that the settings path language reads
// back as written: a letter or '_' first, then letters, digits, '_', '-' or
// '.' (which the path escapes as "&punto;").
bool isSettingsName(const QString& name);

}  // namespace tessaly
