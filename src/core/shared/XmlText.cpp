#include "core/shared/XmlText.h"

#include "core/shared/Cp1252.h"

#include <QDomProcessingInstruction>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tessaly {
namespace {

QString declaredEncoding(const QByteArray& bytes) {
    // The declaration is recognised only at the very first byte. With a byte order mark or a blank
    // before it the result is empty, and parseXml leaves decoding to Qt.
    if (!bytes.startsWith("<?xml")) return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return {};
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']+)["'])"));
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    // Lower case, because isSingleByteWestern compares with lower-case names: a declared
    // "Windows-1252" would not match otherwise.
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isSingleByteWestern(const QString& encoding) {
    // ISO-8859-1 differs from Windows-1252 only in bytes 0x80 to 0x9F, so such a document with
    // byte 0x80 reads as a euro sign.
    return encoding == QLatin1String("windows-1252") || encoding == QLatin1String("cp1252") ||
           encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("latin1") ||
           encoding == QLatin1String("iso-8859-15");
}

// Why the document READER reads nests too deep, or empty when it does not.
// Well-formedness is left to the DOM, with its own message.
QString depthRefusal(QXmlStreamReader& reader) {
    // A syntax error also ends the loop, as the reader then reports atEnd; the result is empty and
    // setContent meets the same error with its line and column.
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The increment runs for start tags only, because && stops earlier for other tokens. 256
        // open elements pass, the 257th is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth)
            return QStringLiteral("the document nests deeper than %1 levels").arg(kMaxXmlDepth);
        if (token == QXmlStreamReader::EndElement) --depth;
    }
    return {};
}

}  // namespace

bool parseXml(const QByteArray& bytes, QDomDocument& document, QString* error) {
    document.clear();
    const auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    if (bytes.size() > kMaxXmlBytes)
        return fail(QStringLiteral("the document is larger than %1 bytes").arg(kMaxXmlBytes));

    // The depth is measured on the same text the DOM will read.
    const bool singleByte = isSingleByteWestern(declaredEncoding(bytes));
    const QString text = singleByte ? cp1252::toUnicode(bytes) : QString();
    QXmlStreamReader scan = singleByte ? QXmlStreamReader(text) : QXmlStreamReader(bytes);
    if (const QString refusal = depthRefusal(scan); !refusal.isEmpty()) return fail(refusal);

    QString message;
    int line = 0;
    int column = 0;
    const bool ok = singleByte ? document.setContent(text, &message, &line, &column)
                               : document.setContent(bytes, &message, &line, &column);
    if (!ok) {
        // A failed setContent may leave a partial tree, which the caller must not see.
        document.clear();
        return fail(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
    }
    return true;
}

QByteArray serializeXml(const QDomDocument& document) {
    // QDomDocument copies share their nodes, so a deep clone is needed to keep the new declaration
    // out of the caller's document.
    QDomDocument copy = document.cloneNode(true).toDocument();
    QDomNode first = copy.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml"))
        copy.replaceChild(copy.createProcessingInstruction(QStringLiteral("xml"),
                                                           QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                          first);
    return copy.toByteArray(1);
}

QByteArray serializeLatin1Xml(const QDomDocument& document, int indent) {
    const QString text = document.toString(indent);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit <= 0xFF) {
            bytes += char(unit);
            continue;
        }
        // One reference per character, not per UTF-16 unit.
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(unit, text[++i].unicode());
        bytes += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return bytes;
}

bool isXmlText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid surrogate pair stands for U+10000 to U+10FFFF, which XML allows throughout, so
        // it is skipped as one character. A high half without its partner fails here, a lone low
        // half at the range test below.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())) return false;
            ++i;
            continue;
        }
        const bool allowed =
            c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed) return false;
    }
    return true;
}

bool isSettingsName(const QString& name) {
    // The first character has the stricter rule: "a1" passes, "1a" and "-a" do not.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_'))) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return true;
}

}  // namespace tessaly
