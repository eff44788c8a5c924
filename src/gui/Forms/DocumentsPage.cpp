/*
 * Builds the documents page of a dossier and fills it from the store. The constructor lays out the
 * hint, a read-only grid and the counters; load then redraws the hint, the grid and the attached
 * count from the main and document views. The scanned count is separate: it goes in and out
 * through setScanned and scanned, and load leaves it alone.
 */
#include "gui/Forms/DocumentsPage.h"

#include "core/Forms/PageLayout.h"
#include "core/store/DossierViews.h"
#include "core/store/TDM.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {

DocumentsPage::DocumentsPage(TDM& tdm, QString isoCountry, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_isoCountry(std::move(isoCountry)),
      m_hint(new QLabel(this)),
      m_documents(new QTableWidget(0, 3, this)),
      m_count(new QLabel(this)) {
    setObjectName(QStringLiteral("TSDocumentos"));
    m_hint->setObjectName(QStringLiteral("lblHintDocumentos"));
    m_hint->setWordWrap(true);
    m_documents->setObjectName(QStringLiteral("grdDocumentos"));
    m_documents->setHorizontalHeaderLabels(
        {QStringLiteral("Tipo"), QStringLiteral("Documento"), QStringLiteral("Archivo")});
    m_documents->horizontalHeader()->setStretchLastSection(true);
    m_documents->verticalHeader()->hide();
    m_documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_documents->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_count->setObjectName(QStringLiteral("lblNumDocumentos"));
    m_scanned = new QSpinBox(this);
    m_scanned->setObjectName(QStringLiteral("edNumDigitalizaciones"));
    // The range also limits setScanned, since a spin box clamps its value: 1200 becomes 999 and -1
    // becomes 0.
    m_scanned->setRange(0, 999);
    auto* scannedLabel = new QLabel(QStringLiteral("Documentos &digitalizados:"), this);
    // The buddy makes the label's "&d" shortcut move the focus to the spin box.
    scannedLabel->setBuddy(m_scanned);
    auto* counts = new QHBoxLayout;
    counts->addWidget(m_count);
    counts->addStretch();
    counts->addWidget(scannedLabel);
    counts->addWidget(m_scanned);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    // The stretch factor of 1 gives the spare height to the grid.
    layout->addWidget(m_documents, 1);
    layout->addLayout(counts);
}

void DocumentsPage::setScanned(int count) {
    m_scanned->setValue(count);
}

int DocumentsPage::scanned() const {
    return m_scanned->value();
}

void DocumentsPage::load() {
    const TableHandle& main = m_tdm.ViewMain();
    // The certificate type may only be read from an open view with a row, so this flag guards both
    // the hint and the grid.
    const bool hasDossier = main.isOpen() && !main.isEmpty();
    m_hint->setText(hasDossier ? documentsHint(main.text(QStringLiteral("TipoCert")), m_isoCountry) : QString());
    // Clearing comes before the check for a dossier, so that repeated loads do not pile up rows
    // and a page without a dossier shows an empty grid.
    m_documents->setRowCount(0);
    TableHandle& documents = m_tdm.view(View::ViewDocument);
    if (hasDossier && documents.isOpen()) {
        documents.forEachRow({QStringLiteral("TipoDoc"), QStringLiteral("Documento"), QStringLiteral("Archivo")},
                             [this](const ListedRow& row) {
                                 const int at = m_documents->rowCount();
                                 // The row has to exist before setItem can fill it. Its index is
                                 // the count taken before the insertion: with two rows present,
                                 // the new one is at 2.
                                 m_documents->insertRow(at);
                                 int column = 0;
                                 // The order of these fields must match the column headers. The
                                 // table takes ownership of each item.
                                 for (const char* field : {"TipoDoc", "Documento", "Archivo"})
                                     m_documents->setItem(at, column++,
                                                          new QTableWidgetItem(row.text(QLatin1String(field))));
                                 return true;
                             });
    }
    // Counting the grid's rows keeps the number equal to what is shown, and gives 0 when the
    // document view is closed.
    m_count->setText(QStringLiteral("Documentos anexados: %1").arg(m_documents->rowCount()));
}

}  // namespace tessaly
