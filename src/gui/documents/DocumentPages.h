#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

class QPagedPaintDevice;

namespace tessaly {

// A filled document laid out for paper: images come from the program's
// resources ("qrc:" sources) and never from files or the network, so a
// missing image leaves a gap instead of blocking the document.
class DocumentPages : public QTextDocument {
public:
    explicit DocumentPages(const QString& html, QObject* parent = nullptr);

    // Lays the document out on DEVICE's pages (A4, margins) and paints it there.
    void printOn(QPagedPaintDevice& device);
    // The document as a PDF file (A4, 15 mm margins).
    QByteArray toPdf();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// An image of the resources for a "qrc:" source, or a null variant.
QVariant documentResource(int type, const QUrl& name);

}  // namespace tessaly
