/*
 * Reads page sizes, stamps one PDF over another and joins PDFs, with libqpdf doing the work on the
 * objects. The public functions run their body inside guarded, which turns an exception into a
 * traced false. stamp and join build the result in memory, and writeWhole then puts it on disk.
 * Since libqpdf reads stream data only while writing, the source documents have to live until
 * writeWhole returns.
 */
#include "render/PdfFiles.h"

#include "core/shared/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace tessaly::pdffiles {
namespace {

// libqpdf takes file names as 8-bit strings, so the path is converted to the encoding the file
// system uses.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Writes DOCUMENT to a new file beside OUTPUT, then renames it over OUTPUT.
void writeWhole(QPDF& document, const QString& output) {
    // The work file sits in the output's own folder so that the rename stays within one file
    // system. Until that rename, leaving this function by an exception deletes the work file
    // through its destructor.
    QTemporaryFile work(QFileInfo(output).absoluteDir().filePath(QStringLiteral(".pdf-XXXXXX")));
    if (!work.open()) throw std::runtime_error("no work file beside the output");
    // open() was needed to create the file and fix its name; closing leaves it on disk for
    // QPDFWriter to open by name.
    work.close();
    // The writer keeps the name and opens the file only when it writes: the name must outlive it.
    const std::string name = local(work.fileName());
    QPDFWriter writer(document, name.c_str());
    writer.setStaticID(false);
    writer.write();
    // QFile::rename refuses to replace an existing file, so the old output has to go first. By now
    // the new document is completely written.
    QFile::remove(output);
    if (!QFile::rename(work.fileName(), output)) throw std::runtime_error("the output could not be renamed into place");
    work.setAutoRemove(false);
}

// The work reports failure by throwing; qpdf's own errors derive from std::exception and end here
// too.
bool guarded(const char* what, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        trace(QStringLiteral("pdf %1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(error.what())));
        return false;
    }
}

}  // namespace

QList<QSizeF> pageSizes(const QString& path) {
    QList<QSizeF> sizes;
    guarded("page sizes", [&] {
        QPDF document;
        document.processFile(local(path).c_str());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            // The box is given by two corners and need not start at zero: with llx 10 and urx 605
            // the width is 595.
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            sizes.append(QSizeF(box.urx - box.llx, box.ury - box.lly));
        }
    });
    return sizes;
}

bool stamp(const QString& base, const QString& overlay, const QString& output) {
    return guarded("stamp", [&] {
        QPDF target;
        target.processFile(local(base).c_str());
        QPDF drawn;
        drawn.processFile(local(overlay).c_str());
        QPDFPageDocumentHelper targetPages(target);
        // This list is taken before pages are added, so its size stays the base's page count. With
        // 2 base pages and 3 drawings, drawings 0 and 1 are stamped and drawing 2 is appended.
        std::vector<QPDFPageObjectHelper> pages = targetPages.getAllPages();
        std::vector<QPDFPageObjectHelper> drawings = QPDFPageDocumentHelper(drawn).getAllPages();
        for (size_t i = 0; i < drawings.size(); ++i) {
            if (i >= pages.size()) {
                // Past the base's last page: the drawing is a page of its own.
                targetPages.addPage(drawings[i], false);
                continue;
            }
            // A form belongs to the document it was made in and must be copied into target before
            // its pages can refer to it.
            QPDFObjectHandle form = target.copyForeignObject(drawings[i].getFormXObjectForPage());
            // Passing true gives the page its own copy of resources that are inherited or shared,
            // so the new entry does not show up on other pages.
            QPDFObjectHandle resources = pages[i].getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                pages[i].getObjectHandle().replaceKey("/Resources", resources);
            }
            if (!resources.hasKey("/XObject")) resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            int suffix = 0;
            // The name must not clash with one the page already uses: /Fx0 is tried first, then
            // /Fx1 and so on.
            const std::string name = resources.getUniqueResourceName("/Fx", suffix);
            resources.getKey("/XObject").replaceKey(name, form);
            const std::string place =
                pages[i].placeFormXObject(form, name, pages[i].getMediaBox().getArrayAsRectangle());
            // Appending (false) puts the drawing after the page's own content, hence on top; q and
            // Q keep its graphics state to itself.
            pages[i].addPageContents(QPDFObjectHandle::newStream(&target, "q\n" + place + "\nQ\n"), false);
        }
        writeWhole(target, output);
    });
}

bool join(const QStringList& inputs, const QString& output) {
    return guarded("join", [&] {
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper pages(joined);
        // The sources stay open until the joined file is written: their streams are read then.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (const QString& input : inputs) {
            // Held by pointer, so a growing vector moves pointers and the open documents stay
            // where they are.
            sources.push_back(std::make_unique<QPDF>());
            sources.back()->processFile(local(input).c_str());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                pages.addPage(page, false);
        }
        writeWhole(joined, output);
    });
}

}  // namespace tessaly::pdffiles
