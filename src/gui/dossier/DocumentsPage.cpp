/*
 * Lists the documents attached to the current dossier and lets the operator attach or remove one.
 * The store is the master and the grid a plain copy of it: both actions change the store, call
 * load() to rebuild the grid, the hint and the count, and then emit documentsChanged(). load()
 * does not emit the signal itself, so a listener may call it without starting a loop. The number
 * of scanned documents is separate: it lives in its spin box and is exchanged through setScanned()
 * and scanned().
 */
#include "gui/dossier/DocumentsPage.h"

#include "core/dossier/PageLayout.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/store/DossierViews.h"
#include "core/store/TDM.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {

// Builds the controls without reading the store, so the page has no hint, rows or count until
// load() is called.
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
    // Cells are read-only because nothing here would carry an edit back to the store.
    m_documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected, as removeCurrent() acts on the current row.
    m_documents->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_count->setObjectName(QStringLiteral("lblNumDocumentos"));
    m_scanned = new QSpinBox(this);
    m_scanned->setObjectName(QStringLiteral("edNumDigitalizaciones"));
    m_scanned->setRange(0, 999);
    auto* scannedLabel = new QLabel(QStringLiteral("Documentos &digitalizados:"), this);
    scannedLabel->setBuddy(m_scanned);
    auto* counts = new QHBoxLayout;
    counts->addWidget(m_count);
    counts->addStretch();
    counts->addWidget(scannedLabel);
    counts->addWidget(m_scanned);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbTipoDocumento"));
    m_kind->addItems(documentKinds());
    m_attach = new QPushButton(QStringLiteral("&Anexar documento..."), this);
    m_attach->setObjectName(QStringLiteral("btAnexarDocumento"));
    m_remove = new QPushButton(QStringLiteral("&Quitar documento"), this);
    m_remove->setObjectName(QStringLiteral("btQuitarDocumento"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("Tipo:"), this));
    actions->addWidget(m_kind);
    actions->addWidget(m_attach);
    actions->addStretch();
    actions->addWidget(m_remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(m_documents, 1);
    layout->addLayout(actions);
    layout->addLayout(counts);

    // The default way to choose a file; setFileChooser() can replace it, and an empty answer means
    // that the operator cancelled.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Anexar documento"), QDir::homePath(),
                                            QStringLiteral("Documentos (*.pdf *.jpg *.jpeg *.png *.tif *.tiff)"));
    };
    connect(m_attach, &QPushButton::clicked, this, &DocumentsPage::attach);
    connect(m_remove, &QPushButton::clicked, this, &DocumentsPage::removeCurrent);
}

// Covers the kind, attach and remove controls. The grid stays enabled for reading, and the scanned
// count is not affected.
void DocumentsPage::setEditable(bool editable) {
    for (QWidget* action :
         {static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_attach), static_cast<QWidget*>(m_remove)})
        action->setEnabled(editable);
}

QStringList DocumentsPage::documentKinds() {
    return {QStringLiteral("DNI"), QStringLiteral("CIF"), QStringLiteral("Escrituras"), QStringLiteral("PoderR."),
            QStringLiteral("Otros")};
}

// Copies the chosen file into the request folder and then records it. Without an open, current
// dossier, or with no file chosen, it ends before touching folder or store.
void DocumentsPage::attach() {
    TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty()) return;
    const QString chosen = m_chooseFile ? m_chooseFile() : QString();
    if (chosen.isEmpty()) return;
    // The dossier keeps its own copy: the scan may be moved or deleted afterwards.
    m_tdm.CrearCarpetaSolicitud();
    const QString kind = m_kind->currentText();
    // The kind prefixes the file name, without its final dot if it has one: "scan.pdf" attached as
    // "PoderR." is copied to "PoderR_scan.pdf", and as "DNI" to "DNI_scan.pdf".
    const QString copy = QDir(m_tdm.NombreCarpetaSolicitud())
                             .filePath(kind.chopped(kind.endsWith(QLatin1Char('.')) ? 1 : 0) + QLatin1Char('_') +
                                       QFileInfo(chosen).fileName());
    // The copy comes before the record, so a failed copy leaves no row pointing to a file that was
    // never made. The failure goes to the trace, and the grid and listeners are left alone.
    if (!copyPrivateFile(chosen, copy)) {
        trace(QStringLiteral("the document %1 was not copied").arg(chosen));
        return;
    }
    // The row keeps the kind with its dot, the original file name as the description, and the full
    // path of the copy.
    m_tdm.addRow(QStringLiteral("ExtensionDoc"), {{QStringLiteral("TipoDoc"), kind},
                                                  {QStringLiteral("Documento"), QFileInfo(chosen).fileName()},
                                                  {QStringLiteral("Archivo"), copy}});
    load();
    emit documentsChanged();
}

void DocumentsPage::removeCurrent() {
    const int row = m_documents->currentRow();
    TableHandle& documents = m_tdm.view(View::ViewDocument);
    // currentRow() is -1 when no row is current.
    if (row < 0 || !documents.isOpen()) return;
    documents.first();
    // Finds the record by position, because the grid holds no key: row 2 is reached with first()
    // and two next() calls. This relies on load() adding rows in the view's order, so sorting the
    // grid would make it delete the wrong record.
    for (int i = 0; i < row && !documents.eof(); ++i) documents.next();
    // The view may hold fewer records than the grid shows; then nothing is deleted.
    if (documents.eof()) return;
    documents.deleteRecord();
    load();
    emit documentsChanged();
}

void DocumentsPage::setScanned(int count) {
    // The spin box clamps to its range of 0 to 999, so 1200 is kept as 999 and scanned() returns
    // that.
    m_scanned->setValue(count);
}

int DocumentsPage::scanned() const {
    return m_scanned->value();
}

// Rebuilds everything from the store. Without a dossier the hint is blank, the grid is empty and
// the count reads 0.
void DocumentsPage::load() {
    const TableHandle& main = m_tdm.ViewMain();
    const bool hasDossier = main.isOpen() && !main.isEmpty();
    m_hint->setText(hasDossier ? documentsHint(main.text(QStringLiteral("TipoCert")), m_isoCountry) : QString());
    // Dropped first, so repeated calls do not pile up rows and those of an earlier dossier do not
    // remain.
    m_documents->setRowCount(0);
    TableHandle& documents = m_tdm.view(View::ViewDocument);
    if (hasDossier && documents.isOpen()) {
        documents.forEachRow({QStringLiteral("TipoDoc"), QStringLiteral("Documento"), QStringLiteral("Archivo")},
                             [this](const ListedRow& row) {
                                 const int at = m_documents->rowCount();
                                 m_documents->insertRow(at);
                                 // The fields follow the order of the column headings set in the
                                 // constructor, and the two must change together.
                                 int column = 0;
                                 for (const char* field : {"TipoDoc", "Documento", "Archivo"})
                                     m_documents->setItem(at, column++,
                                                          new QTableWidgetItem(row.text(QLatin1String(field))));
                                 return true;
                             });
    }
    // Counted from the grid, so the label agrees with the rows on show.
    m_count->setText(QStringLiteral("Documentos anexados: %1").arg(m_documents->rowCount()));
}

}  // namespace tessaly
