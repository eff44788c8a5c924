/*
 * Reads and writes the list of extra menu entries as a small XML file. Both directions share the
 * element names, so a change in one must be made in the other.
 */
#include "core/app/ExtrasMenu.h"

#include "core/shared/PrivateFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tessaly {

QList<TExtraItem> readExtras(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) return {};
    QList<TExtraItem> items;
    QXmlStreamReader xml(&input);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("extras")) return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("item")) {
            // Moves past the unknown element with its children; otherwise the loop would step into
            // them and take its end tag for that of the root.
            xml.skipCurrentElement();
            continue;
        }
        TExtraItem item;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("description"))
                item.description = xml.readElementText().trimmed();
            else if (xml.name() == QLatin1String("path"))
                item.path = xml.readElementText().trimmed();
            else
                xml.skipCurrentElement();
        }
        // An entry lacking its caption or path is dropped without a message.
        if (!item.description.isEmpty() && !item.path.isEmpty()) items.append(item);
    }
    // Damage found late also discards the entries already read, so a menu is not shown half
    // filled.
    return xml.hasError() ? QList<TExtraItem>() : items;
}

bool writeExtras(const QString& file, const QList<TExtraItem>& items) {
    // The document is completed in memory first, so the file is replaced in a single write.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("extras"));
    for (const TExtraItem& item : items) {
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeTextElement(QStringLiteral("description"), item.description);
        xml.writeTextElement(QStringLiteral("path"), item.path);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return writePrivateFile(file, bytes);
}

}  // namespace tessaly
