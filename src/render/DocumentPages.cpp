/*
 * Turns filled HTML into paged output, resolving its images itself. The text document asks
 * loadResource for each image, which passes the request to documentResource with the stored
 * fetcher; toPdf sets up an in-memory PDF writer and leaves page layout and painting to printOn.
 */
#include "render/DocumentPages.h"

#include "core/documents/DocumentTemplates.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QUrl>

namespace tessaly {

QVariant documentResource(int type, const QUrl& name, const RemoteImageFetcher& fetcher) {
    if (type != QTextDocument::ImageResource) return {};
    QImage image;
    if (name.scheme() == QLatin1String("qrc")) {
        ensureDocumentResources();
        // Qt opens resources by a leading colon, so "qrc:/a/b.png" becomes ":/a/b.png".
        image.load(QLatin1Char(':') + name.path());
    } else if (name.scheme() == QLatin1String("https")) {
        if (fetcher) image.loadFromData(fetcher(name));
        // The server did not give it: the program's own copy, or nothing at all rather than a broken image.
        if (image.isNull()) image.load(builtInImageFor(name.fileName()));
        if (image.isNull()) {
            // One transparent pixel is a valid image, so the caller gets a non-null variant and
            // draws nothing visible.
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
    }
    return image.isNull() ? QVariant() : QVariant(image);
}

DocumentPages::DocumentPages(const QString& html, RemoteImageFetcher fetcher, QObject* parent)
    : QTextDocument(parent), m_fetcher(std::move(fetcher)) {
    // Set in the body, once m_fetcher is initialised and the loadResource override is in effect,
    // since parsing or layout may ask for images.
    setHtml(html);
}

QVariant DocumentPages::loadResource(int type, const QUrl& name) {
    // QTextDocument keeps what this answers, so each image is fetched once per document.
    return documentResource(type, name, m_fetcher);
}

void DocumentPages::printOn(QPagedPaintDevice& device) {
    // The layout must be set before print(), which breaks the text into pages by the device's page
    // size.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    print(&device);
}

QByteArray DocumentPages::toPdf() {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Tessaly"));
    printOn(writer);
    // print() has finished painting by now, so the PDF bytes are complete in the array.
    buffer.close();
    return pdf;
}

}  // namespace tessaly
