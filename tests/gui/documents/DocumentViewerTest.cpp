/*
 * Covers the document viewer and the image loading behind it. A viewer is built from a
 * TViewedDocument, its widgets are found by object name, and printOn() takes the number of copies
 * from the copies box at the time of the call. documentResource() is tested on its own with fake
 * fetchers, so no network is needed. Saving goes through the static saveAs(), which picks the
 * format for the .pdf and .html paths and needs no viewer.
 */
#include "core/shared/Cp1252.h"
#include "gui/documents/DocumentViewer.h"
#include "render/DocumentPages.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Holds one image from the resources, one over https, a character outside ASCII, an entity and a
// page break, so that one text serves the display, print and save tests.
const QString kHtml = QStringLiteral(
    "<html><body><img src=\"qrc:/documents/images/img1.png\"><img src=\"https://img.example/x.jpg\">"
    "<p>Peña &amp; Hijos</p><br style=\"page-break-after: always;\" /><p>segunda</p></body></html>");

TEST(DocumentViewer, ShowsTheDocumentWithItsControls) {
    TViewedDocument document;
    document.html = kHtml;
    document.copies = 2;
    DocumentViewer viewer(document);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Visualizar"));
    EXPECT_EQ(viewer.findChild<QLineEdit*>(QStringLiteral("edCopias"))->text(), QStringLiteral("2"));
    const auto* defaultPrinter = viewer.findChild<QCheckBox*>(QStringLiteral("chkImpresoraDefecto"));
    ASSERT_NE(defaultPrinter, nullptr);
    EXPECT_FALSE(defaultPrinter->isChecked()) << "the print dialog is asked for unless the operator ticks the box";
    EXPECT_EQ(defaultPrinter->text(), QStringLiteral("Imprimir con Impresora por defecto del sistema"));
    EXPECT_NE(viewer.findChild<QPushButton*>(QStringLiteral("btGuardarComo")), nullptr);
    const auto* browser = viewer.findChild<QTextBrowser*>(QStringLiteral("WebBrowser"));
    // The plain text shows the entity decoded: "&amp;" in the source must read "&".
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Peña & Hijos")));
}

TEST(DocumentViewer, PrintsItsCopiesOnAPdfPrinter) {
    QTemporaryDir dir;
    TViewedDocument document;
    document.html = kHtml;
    DocumentViewer viewer(document);
    // The document keeps its default number of copies; the 3 expected on the printer can only come
    // from the box.
    viewer.findChild<QLineEdit*>(QStringLiteral("edCopias"))->setText(QStringLiteral("3"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    viewer.printOn(printer);
    EXPECT_EQ(printer.copyCount(), 3);
    // The copy count alone would not prove that anything was printed, so the output file is opened
    // and its PDF signature checked.
    QFile printed(printer.outputFileName());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF-"));

    viewer.findChild<QLineEdit*>(QStringLiteral("edCopias"))->setText(QStringLiteral("muchas"));
    viewer.printOn(printer);
    EXPECT_EQ(printer.copyCount(), 1) << "a copies box that is not a number prints once";
}

TEST(DocumentPages, ImagesComeFromTheResourcesOnly) {
    EXPECT_FALSE(documentResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/documents/images/img1.png")))
                     .isNull());
    EXPECT_TRUE(
        documentResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/passwd"))).isNull());
    // A connected document's images come through the fetcher, over https only.
    QStringList asked;
    // Each request is noted in asked before it is answered, so the list shows which addresses got
    // as far as the fetcher.
    const RemoteImageFetcher fetcher = [&asked](const QUrl& url) {
        asked.append(url.toString());
        QFile logo(QStringLiteral(":/documents/images/img1.png"));
        return logo.open(QIODevice::ReadOnly) ? logo.readAll() : QByteArray();
    };
    EXPECT_FALSE(
        documentResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://img.example/x.jpg")), fetcher)
            .isNull());
    EXPECT_TRUE(
        documentResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://img.example/x.jpg")), fetcher)
            .isNull());
    // One entry: the https address was fetched, while the http one was turned down before the
    // fetcher was called.
    EXPECT_EQ(asked, QStringList{QStringLiteral("https://img.example/x.jpg")});
    // An image the server does not give: the program's own copy, else a blank (never a broken image).
    const RemoteImageFetcher nothing = [](const QUrl&) { return QByteArray(); };
    // The fetcher returns no bytes for this address, yet its file name, logo_velor.jpg, has a
    // counterpart in the resources.
    const QImage logo = documentResource(QTextDocument::ImageResource,
                                         QUrl(QStringLiteral("https://img.example/logo_velor.jpg")), nothing)
                            .value<QImage>();
    // QImage equality also compares the pixel format, so the resource is converted to the format
    // of the loaded image first.
    EXPECT_EQ(logo, QImage(QStringLiteral(":/documents/images/img1.png")).convertToFormat(logo.format()));
    const QImage blank =
        documentResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://img.example/y.jpg")), nothing)
            .value<QImage>();
    // An address without a counterpart gives a single pixel with alpha 0, a valid image that shows
    // nothing.
    EXPECT_EQ(blank.size(), QSize(1, 1));
    EXPECT_EQ(blank.pixelColor(0, 0).alpha(), 0);
}

TEST(DocumentViewer, SavesPdfAndWindows1252Html) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf")), html = dir.filePath(QStringLiteral("doc.html"));
    ASSERT_TRUE(DocumentViewer::saveAs(kHtml, pdf));
    ASSERT_TRUE(DocumentViewer::saveAs(kHtml, html));
    QFile pdfFile(pdf), htmlFile(html);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly) && htmlFile.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pdfFile.readAll();
    EXPECT_TRUE(pdfBytes.startsWith("%PDF-"));
    // "/Type /Page" is also the start of "/Type /Pages", the page tree node. Counting it only with
    // a line end or space behind it finds real pages.
    EXPECT_GE(pdfBytes.count("/Type /Page\n") + pdfBytes.count("/Type /Page\r") + pdfBytes.count("/Type /Page "), 1);
    // The file must match byte for byte: in Windows-1252 the ñ of "Peña" takes one byte, where
    // UTF-8 would take two.
    EXPECT_EQ(htmlFile.readAll(), cp1252::fromUnicode(kHtml));
    // The mask leaves only the read bits of group and others, and both must be off.
    EXPECT_EQ(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

}  // namespace
}  // namespace tessaly
