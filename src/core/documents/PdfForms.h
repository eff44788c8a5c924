#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

// One item of a PDF form template (pdfitem): integers read from their
// element's text, an empty or absent element counting as 0.
struct TPdfItem {
    QString element;  // the item's element name (only "pdfitem" is drawn)
    QString type;
    int width = 0;
    int height = 0;
    int posx = 0;
    int posy = 0;
    int leading = 0;
    QString value;
    bool numbersRead = true;  // false: a position or size was not an integer
};

// A PDF form template (MARLO_XML): its images (lower-cased name, path) and its items in drawing order.
struct TXMLMARLO_XML {
    QList<QPair<QString, QString>> images;
    QList<TPdfItem> items;
};

// Reads a template (its declaration names the encoding; the carried ones are ISO-8859-1).
// None when it is not a template, or nests deeper than a template does.
std::optional<TXMLMARLO_XML> readPdfTemplate(const QByteArray& xml);

// Where a template's items are drawn: the calls the generation makes, in order.
class IPdfCanvas {
public:
    virtual ~IPdfCanvas() = default;
    virtual void createDocumentPDF(const QString& basePdf, const QString& outputPdf) = 0;
    virtual void loadImageFile(const QString& kind, const QString& path) = 0;
    virtual void startNewPage() = 0;
    virtual void setValue(const QString& key, float value) = 0;
    virtual void writeTextBoxed(const QString& text, int x, int y, int width, int height) = 0;
    virtual void placeImage(int image, int x, int y, float scale) = 0;
    // Answers whether the output was written.
    virtual bool closeDocumentPDF() = 0;
};

// What became of each item.
enum class TPdfItemOutcome { Drawn, Skipped };

// TPDFGenerate: walks TEMPLATE onto CANVAS over BASEPDF into OUTPUTPDF.
// Image paths are taken against PROGRAMFOLDER. Answers each item's outcome, in order.
QList<TPdfItemOutcome> TPDFGenerate(const TXMLMARLO_XML& form, const QString& basePdf, const QString& outputPdf,
                                    const QString& programFolder, IPdfCanvas& canvas);

// What a value expression is resolved against.
struct TPdfValueSource {
    std::function<QString(const QString& field)> field;  // the dossier's field (names ignore case)
    std::function<QString(int key)> answer;              // subvencion2007 VALUE of idKEY
    bool declaresOtherAid = false;
    QDate today = QDate::currentDate();
};

// A template item's value expression (DEF., FUNC., DB., an answer key), trimmed.
QString resolvePdfValue(const QString& expression, const TPdfValueSource& source);
// "dd de mmmm de yyyy" with the Spanish month name.
QString longSpanishDate(const QDate& day);

}  // namespace tessaly
