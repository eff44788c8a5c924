/*
 * Reads an XML form template into images and items, draws such a form on an IPdfCanvas, and
 * resolves value expressions. Reading and drawing do not resolve anything: TPDFGenerate writes
 * each value as it finds it, so expressions must be replaced in the items between the two steps.
 * Malformed XML rejects the whole template, while a bad number only marks and blanks its own item.
 */
#include "core/documents/PdfForms.h"

#include <QDir>
#include <QXmlStreamReader>

namespace tessaly {
namespace {

// Deeper than any template nests: a document that goes further is not one.
constexpr int kDeepest = 16;

// Fixed names keep the documents in Spanish whatever the system's locale.
const char* const kMonths[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                               "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Needs a valid date: month() counts from 1 and answers 0 for an invalid date, which would index
// before the array.
QString monthName(const QDate& day) {
    return QString::fromLatin1(kMonths[day.month() - 1]);
}

// The text of the current element, whatever elements it holds.
QString elementText(QXmlStreamReader& xml) {
    // Without IncludeChildElements a nested element would raise a reader error. The read ends on
    // the element's end tag, where the readNextStartElement loops expect to go on.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

// The flag is only ever cleared, so one flag can gather several calls. Blank text gives 0 and
// leaves it alone; "12" gives 12; "1.5" gives 0 and clears it.
int integerOf(const QString& text, bool& read) {
    if (text.trimmed().isEmpty()) return 0;
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (!number) read = false;
    return number ? value : 0;
}

// Recurses for nested img elements, which is why readPdfTemplate bounds the depth beforehand.
void readImages(QXmlStreamReader& xml, TXMLMARLO_XML& form) {
    while (xml.readNextStartElement()) {
        if (xml.name().compare(QLatin1String("img"), Qt::CaseInsensitive) == 0) {
            readImages(xml, form);  // an img inside one is walked the same way
            continue;
        }
        // Lower-cased because TPDFGenerate looks images up by the lower-cased item value.
        const QString name = xml.name().toString().toLower();
        form.images.append({name, elementText(xml).trimmed()});
    }
}

TPdfItem readItem(QXmlStreamReader& xml) {
    TPdfItem item;
    item.element = xml.name().toString();
    QString width, height, posx, posy, leading;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString().toLower();
        // Read for unknown elements too, since this moves past the end tag; otherwise the loop
        // would step into the child. When an element is repeated, the last one counts.
        const QString text = elementText(xml);
        if (name == QLatin1String("type"))
            item.type = text.trimmed();
        else if (name == QLatin1String("width"))
            width = text;
        else if (name == QLatin1String("height"))
            height = text;
        else if (name == QLatin1String("posx"))
            posx = text;
        else if (name == QLatin1String("posy"))
            posy = text;
        else if (name == QLatin1String("leading"))
            leading = text;
        else if (name == QLatin1String("value"))
            item.value = text;
    }
    item.width = integerOf(width, item.numbersRead);
    item.height = integerOf(height, item.numbersRead);
    item.posx = integerOf(posx, item.numbersRead);
    item.posy = integerOf(posy, item.numbersRead);
    // Leading gets a flag of its own: a bad leading becomes 0 without costing the item its
    // position and value.
    bool ignored = true;
    item.leading = integerOf(leading, ignored);
    // One bad number, such as a width of "12a", zeroes all four, and with no value left
    // TPDFGenerate skips both plain and multi text.
    if (!item.numbersRead) {
        // The four numbers and the value are taken as 0 and empty, as the generation reads them.
        item.width = item.height = item.posx = item.posy = 0;
        item.value.clear();
    }
    return item;
}

}  // namespace

std::optional<TXMLMARLO_XML> readPdfTemplate(const QByteArray& bytes) {
    // A first pass bounds the depth before anything is kept.
    {
        QXmlStreamReader probe(bytes);
        int depth = 0;
        while (!probe.atEnd()) {
            probe.readNext();
            // The root counts as depth 1, so 16 nested levels pass and the 17th rejects the
            // template.
            if (probe.isStartElement() && ++depth > kDeepest) return std::nullopt;
            if (probe.isEndElement()) --depth;
        }
        if (probe.hasError()) return std::nullopt;
    }
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("MARLO_XML")) return std::nullopt;
    TXMLMARLO_XML form;
    while (xml.readNextStartElement()) {
        if (xml.name().compare(QLatin1String("img"), Qt::CaseInsensitive) == 0) {
            readImages(xml, form);
        } else if (xml.name() == QLatin1String("pdf")) {
            while (xml.readNextStartElement()) form.items.append(readItem(xml));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) return std::nullopt;
    return form;
}

QList<TPdfItemOutcome> TPDFGenerate(const TXMLMARLO_XML& form, const QString& basePdf, const QString& outputPdf,
                                    const QString& programFolder, IPdfCanvas& canvas) {
    const auto startPage = [&canvas] {
        canvas.startNewPage();
        canvas.setValue(QStringLiteral("compress"), 9.0f);
    };
    canvas.createDocumentPDF(basePdf, outputPdf);
    // Image paths are the program's, never the process's current folder.
    for (const auto& [name, path] : form.images)
        canvas.loadImageFile(QStringLiteral("jpeg"), QDir(programFolder).absoluteFilePath(path));
    startPage();
    QList<TPdfItemOutcome> outcomes;
    // Every item adds one outcome, skipped or not, so the outcome at an index belongs to the item
    // at that index.
    for (const TPdfItem& item : form.items) {
        TPdfItemOutcome outcome = TPdfItemOutcome::Skipped;
        const QString type = item.type.toLower();
        if (item.element.toLower() != QLatin1String("pdfitem")) {
            // not an item
        } else if (type == QLatin1String("image")) {
            for (qsizetype image = 0; image < form.images.size(); ++image) {
                // The first image of a name wins when names repeat; a name not in the list leaves
                // the item skipped.
                if (form.images[image].first != item.value.toLower()) continue;
                // The canvas knows images by number, so this index relies on the images having
                // been loaded in the same order above.
                canvas.placeImage(int(image), item.posx, item.posy, 0.65f);
                outcome = TPdfItemOutcome::Drawn;
                break;
            }
        } else if (type == QLatin1String("multi")) {
            // Only an empty value skips a multi item; zero positions or sizes are passed on,
            // unlike for plain text below.
            if (!item.value.isEmpty()) {
                canvas.setValue(QStringLiteral("leading"), float(item.leading));
                canvas.writeTextBoxed(item.value, item.posx, item.posy, item.width, item.height);
                outcome = TPdfItemOutcome::Drawn;
            }
        } else if (type == QLatin1String("breakpage")) {
            startPage();
            outcome = TPdfItemOutcome::Drawn;
        } else if (item.posx != 0 && item.posy != 0 && item.height != 0 && item.width != 0) {
            // Set again for each plain item, because an earlier multi item may have left its own
            // leading on the canvas.
            canvas.setValue(QStringLiteral("leading"), 9.0f);
            canvas.setValue(QStringLiteral("charspacing"), 0.0f);
            canvas.setValue(QStringLiteral("wordspacing"), 0.0f);
            canvas.writeTextBoxed(item.value, item.posx, item.posy, item.width, item.height);
            outcome = TPdfItemOutcome::Drawn;
        }
        outcomes.append(outcome);
    }
    canvas.closeDocumentPDF();
    return outcomes;
}

QString longSpanishDate(const QDate& day) {
    return day.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + monthName(day) + QStringLiteral(" de ") +
           day.toString(QStringLiteral("yyyy"));
}

// The prefixes are tried in the order DEF., FUNC., DB., with case significant, and may stand
// anywhere in the text: "DEF. Madrid" gives "Madrid". Text without a prefix is taken as an answer
// key.
QString resolvePdfValue(const QString& expression, const TPdfValueSource& source) {
    QString v = expression;
    if (v.contains(QLatin1String("DEF."))) return v.remove(QStringLiteral("DEF.")).trimmed();
    if (v.contains(QLatin1String("FUNC."))) {
        const QString name = v.remove(QStringLiteral("FUNC.")).trimmed();
        if (name == QLatin1String("DATE")) return longSpanishDate(source.today);
        // For the same source exactly one of this name and the next answers "X", so two opposite
        // boxes are never both marked.
        if (name == QLatin1String("WITHSUBVENCION")) return source.declaresOtherAid ? QStringLiteral("X") : QString();
        if (name == QLatin1String("WITHOUTSUBVENCION"))
            return source.declaresOtherAid ? QString() : QStringLiteral("X");
        if (name == QLatin1String("DAY")) return source.today.toString(QStringLiteral("dd"));
        if (name == QLatin1String("MONTH")) return source.today.toString(QStringLiteral("MM"));
        if (name == QLatin1String("MONTHTEXT")) return monthName(source.today);
        if (name == QLatin1String("YEAR")) return source.today.toString(QStringLiteral("yyyy"));
        return QString();
    }
    if (v.contains(QLatin1String("DB."))) {
        QString joined;
        // Fields are joined by spaces: "DB.A;DATE" with A holding "Ana" on 7 April 2024 gives "Ana
        // 07 de abril de 2024". An empty field still adds its space, and only the ends are
        // trimmed.
        for (const QString& field : v.remove(QStringLiteral("DB.")).split(QLatin1Char(';'))) {
            const QString name = field.trimmed();
            joined += QLatin1Char(' ') + (name.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0
                                              ? longSpanishDate(source.today)
                                              : (source.field ? source.field(name) : QString()));
        }
        return joined.trimmed();
    }
    if (v.trimmed().isEmpty()) return QString();
    bool number = false;
    const int key = v.trimmed().toInt(&number);
    // Text that is not an integer, or a source with no answer function, gives an empty value.
    return number && source.answer ? source.answer(key).trimmed() : QString();
}

}  // namespace tessaly
