#include "render/DocumentJoin.h"

#include "core/shared/Trace.h"
#include "render/PdfFiles.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace tessaly {
namespace {

bool imageToPdf(const QString& image, const QString& output) {
    QImageReader reader(image);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        trace(QStringLiteral("%1 is not an image: %2").arg(QFileInfo(image).fileName(), reader.errorString()));
        return false;
    }
    QPdfWriter writer(output);
    writer.setResolution(150);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    const QRect page = painter.viewport();
    const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
    return painter.end();
}

}  // namespace

bool joinIntoPdf(const QStringList& files, const QString& output) {
    QTemporaryDir work;
    if (files.isEmpty() || !work.isValid()) return false;
    QStringList pdfs;
    for (const QString& file : files) {
        if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            if (pdffiles::pageSizes(file).isEmpty()) return false;
            pdfs.append(file);
            continue;
        }
        const QString page = work.filePath(QStringLiteral("%1.pdf").arg(pdfs.size()));
        if (!imageToPdf(file, page)) return false;
        pdfs.append(page);
    }
    return pdffiles::join(pdfs, output);
}

}  // namespace tessaly
