#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace tessaly {

// Parses XML bytes. Documents that declare a single-byte Western encoding
// (windows-1252, ISO-8859-1) are decoded with the program's own Windows-1252
// table, so they read the same whatever codecs Qt was built with.
bool parseXml(const QByteArray& bytes, QDomDocument& document, QString* error = nullptr);

// Serialises a document as UTF-8; an existing declaration is rewritten to say so.
QByteArray serializeXml(const QDomDocument& document);

}  // namespace tessaly
