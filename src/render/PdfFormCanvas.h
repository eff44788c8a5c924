#pragma once

#include "core/documents/PdfForms.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QTemporaryDir>

#include <memory>

class QPdfWriter;

namespace tessaly {

// The canvas of the PDF forms: the items are drawn with QPainter on pages the
// size of the base PDF's (positions in points, counted up from the page's
// bottom edge, as the templates count them), then stamped over the base's
// pages into the output. Text is wrapped and clipped to its box; a page past
// the base's last is a blank page the size of the last one. The drawing is
// kept in a private work folder until it is stamped.
class PdfFormCanvas : public IPdfCanvas {
public:
    PdfFormCanvas();
    ~PdfFormCanvas() override;

    void createDocumentPDF(const QString& basePdf, const QString& outputPdf) override;
    void loadImageFile(const QString& kind, const QString& path) override;
    void startNewPage() override;
    void setValue(const QString& key, float value) override;
    void writeTextBoxed(const QString& text, int x, int y, int width, int height) override;
    void placeImage(int image, int x, int y, float scale) override;
    bool closeDocumentPDF() override;

private:
    QSizeF pageSize(int page) const;
    double top(double y, double height) const;

    QTemporaryDir m_work;
    QString m_base;
    QString m_output;
    QList<QSizeF> m_baseSizes;
    QList<QImage> m_images;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_page = -1;
    double m_leading = 9.0;
    double m_charSpacing = 0.0;
    double m_wordSpacing = 0.0;
};

}  // namespace tessaly
