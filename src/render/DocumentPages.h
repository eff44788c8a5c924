#pragma once

#include "core/documents/AuthorityImages.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTextDocument>
#include <QUrl>

class QPagedPaintDevice;

namespace tessaly {

// A filled document laid out for paper: images come from the program's
// resources ("qrc:" sources) and, when a fetcher is given, from "https:"
// addresses through it; never from files. A missing image leaves a gap
// instead of blocking the document.
class DocumentPages : public QTextDocument {
public:
    explicit DocumentPages(const QString& html, RemoteImageFetcher fetcher = {}, QObject* parent = nullptr);

    // Lays the document out on DEVICE's pages (A4, margins) and paints it there.
    void printOn(QPagedPaintDevice& device);
    // The document as a PDF file (A4, 15 mm margins).
    QByteArray toPdf();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    RemoteImageFetcher m_fetcher;
};

// An image of the resources for a "qrc:" source, one FETCHER brings for an
// "https:" source, or a null variant.
QVariant documentResource(int type, const QUrl& name, const RemoteImageFetcher& fetcher = {});

}  // namespace tessaly
