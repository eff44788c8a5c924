/*
 * Draws form items into a temporary PDF and stamps it over the base document. createDocumentPDF
 * comes first and prepares the writer, startNewPage opens each page, and closeDocumentPDF finishes
 * the drawing and hands it to pdffiles::stamp. The painter becomes active with the first page;
 * text and images sent before that are ignored. If the base cannot be read no writer exists, so
 * the later calls do nothing and closing answers false.
 */
#include "render/PdfFormCanvas.h"

#include "core/shared/Trace.h"
#include "render/PdfFiles.h"

#include <QFont>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextLayout>

namespace tessaly {
namespace {

constexpr double kPointSize = 9.0;

}  // namespace

PdfFormCanvas::PdfFormCanvas() = default;
// Ends a drawing that was left unclosed while the writer it paints on still exists.
PdfFormCanvas::~PdfFormCanvas() {
    if (m_painter.isActive()) m_painter.end();
}

QSizeF PdfFormCanvas::pageSize(int page) const {
    if (m_baseSizes.isEmpty()) return QSizeF(595, 842);
    // An index outside the list falls back to the last size: for a two-page base, page index 2 is
    // as large as index 1.
    return m_baseSizes.value(page, m_baseSizes.last());
}

double PdfFormCanvas::top(double y, double height) const {
    // Turns a bottom-up position into the painter's top-down one. On a page 842 high, a box at y
    // 100 with height 50 starts 692 from the top.
    return pageSize(m_page).height() - y - height;
}

void PdfFormCanvas::createDocumentPDF(const QString& basePdf, const QString& outputPdf) {
    m_base = basePdf;
    m_output = outputPdf;
    m_baseSizes = pdffiles::pageSizes(basePdf);
    if (m_baseSizes.isEmpty() || !m_work.isValid()) return;
    m_writer = std::make_unique<QPdfWriter>(m_work.filePath(QStringLiteral("drawing.pdf")));
    m_writer->setResolution(72);  // one unit a point, as the templates count
}

void PdfFormCanvas::loadImageFile(const QString&, const QString& path) {
    QImage image(path);
    if (image.isNull()) trace(QStringLiteral("pdf form: the image %1 cannot be read").arg(path));
    // An unreadable image is kept as a null entry so that later images keep their index;
    // placeImage skips it.
    m_images.append(image);
}

void PdfFormCanvas::startNewPage() {
    if (!m_writer) return;
    ++m_page;
    // A layout applies from the next page on, so it has to be set before begin() or newPage(). The
    // first page is opened by begin() itself.
    m_writer->setPageLayout(
        QPageLayout(QPageSize(pageSize(m_page), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    if (m_page == 0) {
        m_painter.begin(m_writer.get());
    } else {
        m_writer->newPage();
    }
}

void PdfFormCanvas::setValue(const QString& key, float value) {
    // A value holds for the text written after it, across pages, until it is set again.
    if (key == QLatin1String("leading")) m_leading = value;
    if (key == QLatin1String("charspacing")) m_charSpacing = value;
    if (key == QLatin1String("wordspacing")) m_wordSpacing = value;
}

void PdfFormCanvas::writeTextBoxed(const QString& text, int x, int y, int width, int height) {
    if (!m_painter.isActive() || width <= 0 || height <= 0) return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kPointSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_charSpacing);
    font.setWordSpacing(m_wordSpacing);
    const QRectF box(x, top(y, height), width, height);
    QTextLayout layout(text, font, m_writer.get());
    layout.beginLayout();
    double lineTop = 0;
    // A leading of zero or less selects the font's own line spacing.
    const double lineStep = m_leading > 0 ? m_leading : QFontMetricsF(font, m_writer.get()).lineSpacing();
    int fitting = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lineTop));
        // Lines below the box are not written at all: the text never leaves its box.
        if (lineTop + line.height() <= height || fitting == 0) ++fitting;
        lineTop += lineStep;
    }
    layout.endLayout();
    // save and restore confine the clip to this box; later items would otherwise be cut by it.
    m_painter.save();
    m_painter.setClipRect(box);
    for (int line = 0; line < fitting; ++line) layout.lineAt(line).draw(&m_painter, box.topLeft());
    m_painter.restore();
}

void PdfFormCanvas::placeImage(int image, int x, int y, float scale) {
    if (!m_painter.isActive() || image < 0 || image >= m_images.size() || m_images[image].isNull()) return;
    const QImage& picture = m_images[image];
    // At scale 1 a pixel takes one point, so 200 by 100 pixels at 0.5 cover 100 by 50 points.
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    m_painter.drawImage(QRectF(QPointF(x, top(y, size.height())), size), picture);
}

bool PdfFormCanvas::closeDocumentPDF() {
    if (!m_painter.isActive()) {
        trace(QStringLiteral("pdf form: nothing was drawn over %1").arg(m_base));
        return false;
    }
    // The painter must end before its writer is destroyed, and both must be done before stamp
    // opens the finished file.
    m_painter.end();
    m_writer.reset();
    return pdffiles::stamp(m_base, m_work.filePath(QStringLiteral("drawing.pdf")), m_output);
}

}  // namespace tessaly
