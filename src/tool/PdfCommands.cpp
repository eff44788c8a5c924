// pdf: PDF forms filled from XML templates, and the template values of a dossier.

#include "core/documents/PdfForms.h"
#include "core/shared/Trace.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"
#include "render/PdfFiles.h"
#include "render/PdfFormCanvas.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

// Prints every call, then hands it on.
class PrintedCanvas : public IPdfCanvas {
public:
    // Holds the real canvas by reference and does not own it, so the caller must keep that canvas
    // alive for as long as this one is used.
    PrintedCanvas(IPdfCanvas& canvas, bool print) : m_canvas(canvas), m_print(print) {}
    void createDocumentPDF(const QString& base, const QString& output) override {
        // The line is printed before the call is passed on, here and in the other methods, so a
        // call that throws is the last one shown.
        say(QStringLiteral("createDocumentPDF %1 %2").arg(base, output));
        m_canvas.createDocumentPDF(base, output);
    }
    void loadImageFile(const QString& kind, const QString& path) override {
        say(QStringLiteral("loadImageFile %1 %2").arg(kind, path));
        m_canvas.loadImageFile(kind, path);
    }
    void startNewPage() override {
        say(QStringLiteral("startNewPage"));
        m_canvas.startNewPage();
    }
    void setValue(const QString& key, float value) override {
        // One decimal in the printed line, so 10 shows as "10.0"; the real canvas still receives
        // the value unrounded.
        say(QStringLiteral("setValue %1 %2").arg(key).arg(double(value), 0, 'f', 1));
        m_canvas.setValue(key, value);
    }
    void writeTextBoxed(const QString& text, int x, int y, int width, int height) override {
        say(QStringLiteral("writeTextBoxed %1 %2 %3 %4 %5").arg(text).arg(x).arg(y).arg(width).arg(height));
        m_canvas.writeTextBoxed(text, x, y, width, height);
    }
    void placeImage(int image, int x, int y, float scale) override {
        say(QStringLiteral("placeImage %1 %2 %3 %4").arg(image).arg(x).arg(y).arg(double(scale), 0, 'f', 2));
        m_canvas.placeImage(image, x, y, scale);
    }
    bool closeDocumentPDF() override {
        say(QStringLiteral("closeDocumentPDF"));
        // The caller gets the real canvas's verdict, so printing does not change how closing is
        // judged.
        return m_canvas.closeDocumentPDF();
    }

private:
    // The one place where the print switch is tested; without it the wrapper just forwards.
    void say(const QString& call) const {
        if (m_print) ToolContext::print(call);
    }
    IPdfCanvas& m_canvas;
    bool m_print;
};

int fill(QStringList args) {
    const bool calls = args.removeAll(QStringLiteral("--calls")) > 0;
    ToolContext::expectArguments(args, 3, 3);
    // These are references into args, so the list must not be changed after this point.
    const QString& templateFile = args[0];
    const QString& base = args[1];
    // Made absolute once, so that drawing, the existence check and the page count all look at the
    // same file.
    const QString output = QFileInfo(args[2]).absoluteFilePath();
    if (!QFileInfo(templateFile).isFile() || !QFileInfo(base).isFile())
        throw ToolError(QStringLiteral("the template and the base PDF must both exist"));
    const std::optional<TXMLMARLO_XML> form = readPdfTemplate(ToolContext::readFile(templateFile));
    // An empty optional means that the file was read but could not be taken as a template.
    if (!form) throw ToolError(QStringLiteral("%1 is not a PDF form template").arg(templateFile));
    PdfFormCanvas canvas;
    // Always placed in front of the canvas, so drawing follows one path with and without --calls.
    PrintedCanvas printed(canvas, calls);
    const QList<TPdfItemOutcome> outcomes = TPDFGenerate(*form, QFileInfo(base).absoluteFilePath(), output,
                                                         QCoreApplication::applicationDirPath(), printed);
    // outcomes and form->items are read with the same index, which relies on TPDFGenerate giving
    // one outcome per item in the template's order. An empty type prints as "-", so that the line
    // keeps its columns.
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        ToolContext::print(
            QStringLiteral("item=%1 %2 %3")
                .arg(i)
                .arg(form->items[i].type.isEmpty() ? QStringLiteral("-") : form->items[i].type)
                .arg(outcomes[i] == TPdfItemOutcome::Drawn ? QStringLiteral("drawn") : QStringLiteral("skipped")));
    // Whether the file is there decides the result, not the outcomes: skipped items alone do not
    // make the command fail.
    if (!QFileInfo::exists(output)) {
        trace(QStringLiteral("pdf fill: nothing was produced for %1").arg(output));
        throw ToolError(QStringLiteral("nothing was produced"));
    }
    // The page count is read back from the finished file and not taken from the drawing calls.
    ToolContext::print(QStringLiteral("pages=%1").arg(pdffiles::pageSizes(output).size()));
    return 0;
}

int resolve(ToolContext& context, QStringList args) {
    const QString today = ToolContext::takeOption(args, QStringLiteral("--today"));
    // With --today taken out, a dossier code and at least one value must remain.
    if (args.size() < 2) throw UsageError();
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    // Taking the code off the front leaves just the values in args. The lookup below captures this
    // variable by reference, so it must live as long as source does.
    const QString code = args.takeFirst();
    ToolContext::locateDossier(tdm, code);
    SqlCipherDatabase& database = tdm.store().database();
    // Gathers what resolvePdfValue may ask for, so that the resolver works through these callbacks
    // and needs no store of its own.
    TPdfValueSource source;
    // Reads whichever dossier tdm stands on at the moment of the call, so locateDossier has to
    // come first and the position must not move while values are resolved.
    source.field = [&tdm](const QString& field) { return tdm.ViewMain().text(field).trimmed(); };
    // Looks up an answer by its key for this dossier, with a query for each call.
    source.answer = [&database, &code](int key) {
        return database
            .scalar(QStringLiteral("SELECT VALUE FROM subvencion2007 WHERE id = ? AND idKEY = ? LIMIT 1"),
                    {code.toLongLong(), key})
            .toString();
    };
    // Other aid is declared with its rows (answers 17 to 32).
    source.declaresOtherAid =
        database
            .scalar(QStringLiteral("SELECT count(*) FROM subvencion2007 WHERE id = ? AND idKEY BETWEEN 17 AND 32 AND "
                                   "trim(VALUE) <> ''"),
                    {code.toLongLong()})
            .toLongLong() > 0;
    // Without the option source.today keeps its initial value; it is not set to the current date
    // here.
    if (!today.isEmpty()) {
        source.today = QDate::fromString(today, Qt::ISODate);
        if (!source.today.isValid()) throw ToolError(QStringLiteral("--today takes YYYY-MM-DD, not %1").arg(today));
    }
    // One line per value, in the order given, so a caller can match the results to its arguments
    // by position.
    for (const QString& value : std::as_const(args))
        ToolContext::print(QStringLiteral("resolved=") + resolvePdfValue(value, source));
    return 0;
}

// fill works on files alone and gets no context; resolve needs it to open the store.
int runPdfCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    if (verb == QLatin1String("fill")) return fill(arguments.mid(1));
    if (verb == QLatin1String("resolve")) return resolve(context, arguments.mid(1));
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& pdfCommands() {
    // Static for the same reason as the other command lists: the caller receives a reference.
    static const std::vector<ToolCommand> commands = {
        {"pdf", "pdf fill TEMPLATE BASE OUT [--calls] | pdf resolve CODE [--today YYYY-MM-DD] VALUE ...", runPdfCommand,
         true},
    };
    return commands;
}

}  // namespace tessaly
