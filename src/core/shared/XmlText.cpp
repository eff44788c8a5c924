#include "XmlText.h"

#include "Cp1252.h"

#include <QDomProcessingInstruction>
#include <QRegularExpression>

namespace tessaly {
namespace {

QString declaredEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return {};
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']+)["'])"));
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isSingleByteWestern(const QString& encoding) {
    return encoding == QLatin1String("windows-1252") || encoding == QLatin1String("cp1252") ||
           encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("latin1") ||
           encoding == QLatin1String("iso-8859-15");
}

}  // namespace

bool parseXml(const QByteArray& bytes, QDomDocument& document, QString* error) {
    QString message;
    int line = 0;
    int column = 0;
    bool ok;
    if (isSingleByteWestern(declaredEncoding(bytes)))
        ok = document.setContent(cp1252::toUnicode(bytes), &message, &line, &column);
    else
        ok = document.setContent(bytes, &message, &line, &column);
    if (!ok) {
        document.clear();
        if (error) *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    }
    return ok;
}

QByteArray serializeXml(const QDomDocument& document) {
    QDomDocument copy = document.cloneNode(true).toDocument();
    QDomNode first = copy.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml"))
        copy.replaceChild(copy.createProcessingInstruction(QStringLiteral("xml"),
                                                           QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                          first);
    return copy.toByteArray(1);
}

}  // namespace tessaly
