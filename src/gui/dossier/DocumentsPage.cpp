#include "gui/dossier/DocumentsPage.h"

#include "core/capture/CaptureRecorder.h"
#include "core/capture/DocumentAttachment.h"
#include "core/capture/DocumentRecorder.h"
#include "core/dossier/PageLayout.h"
#include "core/issuing/RequestPackage.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierViews.h"
#include "core/store/TDM.h"
#include "gui/capture/TFFormModalEscaner.h"
#include "gui/capture/TFWebcamCapture.h"
#include "gui/capture/TfHuellaCapture.h"
#include "gui/capture/TfrmLoadDocuments.h"
#include "gui/shared/GuardedSlot.h"
#include "render/DocumentJoin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

// Whether the recorded file is there and its signature holds (a CMS signed document or a signed PDF).
QString signatureState(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return QStringLiteral("Falta el archivo");
    return signedFileHolds(file.readAll()) ? QStringLiteral("Válida") : QStringLiteral("No válida");
}

}  // namespace

DocumentsPage::DocumentsPage(TDM& tdm, IOperator& op, TDocumentServices services, QString isoCountry, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_operator(op),
      m_services(std::move(services)),
      m_isoCountry(std::move(isoCountry)),
      m_hint(new QLabel(this)),
      m_documents(new QTableWidget(0, 4, this)),
      m_count(new QLabel(this)) {
    setObjectName(QStringLiteral("TSDocumentos"));
    m_hint->setObjectName(QStringLiteral("lblHintDocumentos"));
    m_hint->setWordWrap(true);
    m_documents->setObjectName(QStringLiteral("grdDocumentos"));
    m_documents->setHorizontalHeaderLabels(
        {QStringLiteral("Tipo"), QStringLiteral("Documento"), QStringLiteral("Archivo"), QStringLiteral("Firma")});
    m_documents->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_documents->verticalHeader()->hide();
    m_documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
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

    auto* actions = new QGridLayout;
    const auto action = [&](const QString& text, const char* name, int row, int column, std::function<void()> work) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        actions->addWidget(button, row, column);
        connect(button, &QPushButton::clicked, this, [this, work] { runGuarded(m_operator, work); });
        m_actions.append(button);
    };
    action(QStringLiteral("&Anexar documento..."), "btAnexarDocumento", 0, 0, [this] { attach(false); });
    action(QStringLiteral("Cargar Documento de &Representación"), "btCargarRepresentacion", 0, 1,
           [this] { attach(true); });
    action(QStringLiteral("Es&canear"), "btEscanearDocumento", 0, 2, [this] { scan(); });
    action(QStringLiteral("Capturar foto desde &Webcam"), "btWebcam", 1, 0, [this] { captureWebcam(); });
    action(QStringLiteral("Captura de &huella dactilar"), "btHuella", 1, 1, [this] { captureFingerprint(); });
    action(QStringLiteral("&Quitar documento"), "btQuitarDocumento", 1, 2, [this] { removeCurrent(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(m_documents, 1);
    layout->addLayout(actions);
    layout->addLayout(counts);

    m_gather = [this](bool representation) -> std::optional<TGatheredFiles> {
        const std::optional<QString> folder = prepare();
        if (!folder) return std::nullopt;
        TfrmLoadDocuments dialog(m_operator, representation, *folder, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return TGatheredFiles{dialog.files(), dialog.GetTipoDocuments()};
    };
}

DocumentsPage::~DocumentsPage() = default;

void DocumentsPage::setEditable(bool editable) {
    for (QPushButton* action : std::as_const(m_actions)) action->setEnabled(editable);
}

std::optional<QString> DocumentsPage::prepare() {
    TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty() || !m_services.settings) return std::nullopt;
    // CheckGetPathImagen: the operator's image folder must exist.
    QString folder = readSetting(*m_services.settings, SettingKey::ImageFolder);
    if (folder.isEmpty()) folder = QDir::homePath();
    if (!QDir(folder).exists()) {
        m_operator.ShowMessageOK(
            kTitle, QStringLiteral("Para asignar una imagen debe configurar la ubicación de las imagenes."));
        return std::nullopt;
    }
    // The documents belong to the dossier as stored.
    if (main.state() != TableHandle::State::Browse && !main.post()) return std::nullopt;
    return folder;
}

void DocumentsPage::withCaptures(const std::function<void(CaptureRecorder&)>& work) {
    if (!prepare()) return;
    const std::unique_ptr<IDocumentSigner> signer = m_services.signer ? m_services.signer() : nullptr;
    if (!signer) {
        m_operator.ShowMessageOK(kTitle,
                                 QStringLiteral("No hay certificado de operador con el que firmar el documento."));
        return;
    }
    DocumentRecorder recorder(m_tdm, *m_services.settings, *signer, m_operator, m_services.signingLocation);
    CaptureRecorder captures(recorder);
    work(captures);
    load();
    emit documentsChanged();
}

void DocumentsPage::attach(bool representation) {
    const std::optional<TGatheredFiles> gathered = m_gather(representation);
    if (!gathered || gathered->files.isEmpty()) return;
    withCaptures([&](CaptureRecorder& captures) {
        attachDocuments(captures.recorder(), joinIntoPdf, gathered->files, gathered->kind, representation);
    });
}

void DocumentsPage::scan() {
    withCaptures([this](CaptureRecorder& captures) {
        TFFormModalEscaner dialog(captures, m_operator, this);
        if (dialog.exec() != QDialog::Accepted) return;
        captures.recordScans(dialog.signedFiles(), dialog.typedName(), QString());
    });
}

void DocumentsPage::captureWebcam() {
    if (!prepare() || !askCaptureConsent(m_operator, TPersonalCapture::Webcam)) return;
    withCaptures([this](CaptureRecorder& captures) {
        TFWebcamCapture dialog(captures, m_operator, m_tdm.ViewMain().text(QStringLiteral("NIFtitular")),
                               m_services.cameraSource, this);
        dialog.exec();
    });
}

void DocumentsPage::captureFingerprint() {
    if (!prepare() || !askCaptureConsent(m_operator, TPersonalCapture::Fingerprint)) return;
    withCaptures([this](CaptureRecorder& captures) {
        TfHuellaCapture dialog(captures, m_operator, m_isoCountry, m_tdm.ViewMain().text(QStringLiteral("NIFtitular")),
                               this);
        dialog.exec();
    });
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

void DocumentsPage::load() {
    const TableHandle& main = m_tdm.ViewMain();
    const bool hasDossier = main.isOpen() && !main.isEmpty();
    m_hint->setText(hasDossier ? documentsHint(main.text(QStringLiteral("TipoCert")), m_isoCountry) : QString());
    m_documents->setRowCount(0);
    TableHandle& documents = m_tdm.view(View::ViewDocument);
    if (hasDossier && documents.isOpen()) {
        documents.forEachRow(
            {QStringLiteral("TipoDoc"), QStringLiteral("Documento"), QStringLiteral("Archivo")},
            [this](const ListedRow& row) {
                const int at = m_documents->rowCount();
                m_documents->insertRow(at);
                int column = 0;
                for (const char* field : {"TipoDoc", "Documento", "Archivo"})
                    m_documents->setItem(at, column++, new QTableWidgetItem(row.text(QLatin1String(field))));
                m_documents->setItem(at, column,
                                     new QTableWidgetItem(signatureState(row.text(QStringLiteral("Archivo")))));
                return true;
            });
    }
    for (int column : {0, 1, 3}) m_documents->resizeColumnToContents(column);
    // A long description does not push the file's path out of sight.
    m_documents->setColumnWidth(1, qMin(m_documents->columnWidth(1), 220));
    m_count->setText(QStringLiteral("Documentos anexados: %1").arg(m_documents->rowCount()));
}

}  // namespace tessaly
