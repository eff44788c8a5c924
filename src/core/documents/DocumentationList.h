#pragma once

#include "core/documents/TImprimirFormularios.h"

#include <QStringList>

namespace tessaly {

// The documentation of a batch run: each document is gathered (once per copy,
// each followed by a page break) instead of shown, and shown at the end as
// one document, so the operator prints the whole request in one job.
class TDocumentationList : public IDocumentViewer {
public:
    void show(const TViewedDocument& document) override;
    bool isEmpty() const { return m_pages.isEmpty(); }
    const QStringList& pages() const { return m_pages; }
    // Shows everything gathered as one document (one copy, not maximised, no
    // file name) on VIEWER, and empties the list; nothing when it is empty.
    void showAsOne(IDocumentViewer& viewer);

private:
    QStringList m_pages;
    RemoteImageFetcher m_images;  // of the first connected document
};

}  // namespace tessaly
