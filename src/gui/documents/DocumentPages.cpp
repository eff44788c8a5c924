/*
 * Turns filled HTML into paper pages, on a given device or as PDF bytes in memory. Both ways go
 * through printOn(), so they share the A4 portrait layout and its 15 mm margins. When the text
 * asks for an image, loadResource() answers from the program's resources alone and does not fall
 * back on Qt's own lookup.
 */
#include "gui/documents/DocumentPages.h"

#include "core/documents/DocumentTemplates.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QUrl>

namespace tessaly {

QVariant documentResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource || name.scheme() != QLatin1String("qrc")) return {};
    ensureDocumentResources();
    // "qrc:/logo.png" is read as ":/logo.png", the form QImage takes for a resource path.
    const QImage image(QLatin1Char(':') + name.path());
    return image.isNull() ? QVariant() : QVariant(image);
}

DocumentPages::DocumentPages(const QString& html, QObject* parent) : QTextDocument(parent) {
    setHtml(html);
}

QVariant DocumentPages::loadResource(int type, const QUrl& name) {
    return documentResource(type, name);
}

void DocumentPages::printOn(QPagedPaintDevice& device) {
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
    buffer.close();
    return pdf;
}

}  // namespace tessaly
