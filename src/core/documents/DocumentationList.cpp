/*
 * Collects the HTML of documents as pages and passes them joined to another viewer.
 */
#include "core/documents/DocumentationList.h"

namespace tessaly {

void TDocumentationList::show(const TViewedDocument& document) {
    // A copy count of zero or less still gives one page.
    for (int copy = 0; copy < qMax(1, document.copies); ++copy)
        m_pages.append(document.html + QStringLiteral("<br style=\"page-break-after: always;\" />"));
    if (!m_images && document.images) m_images = document.images;
}

void TDocumentationList::showAsOne(IDocumentViewer& viewer) {
    if (m_pages.isEmpty()) return;
    TViewedDocument joined;
    joined.html = m_pages.join(QString());
    joined.images = m_images;
    // Emptied before the viewer runs, so the list is already reusable then.
    m_pages.clear();
    m_images = {};
    viewer.show(joined);
}

}  // namespace tessaly
