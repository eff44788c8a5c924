#include "gui/import/TFrmImportarDatos.h"

#include "core/capture/DocumentRecorder.h"
#include "core/import/ImportColumns.h"
#include "core/import/ImportRun.h"
#include "core/import/RequestImport.h"
#include "core/issuing/RequestPackage.h"
#include "core/shared/Cp1252.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"
#include "gui/import/ImportSheetModel.h"
#include "gui/shared/GuardedSlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

}  // namespace

TFrmImportarDatos::TFrmImportarDatos(TImportServices services, IOperator& op, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_operator(op), m_model(std::make_unique<ImportSheetModel>()) {
    setObjectName(QStringLiteral("TFrmImportarDatos"));
    setWindowTitle(QStringLiteral("Importar Datos desde Excel"));
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Fichero de datos:"), this));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edFichero"));
    fileRow->addWidget(m_file, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btBuscarFichero"));
    fileRow->addWidget(browse);
    auto* templateButton = new QPushButton(QStringLiteral("Descargar plantilla"), this);
    templateButton->setObjectName(QStringLiteral("btPlantilla"));
    fileRow->addWidget(templateButton);
    layout->addLayout(fileRow);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableView(split);
    m_grid->setObjectName(QStringLiteral("grdDatos"));
    m_grid->setModel(m_model.get());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultSectionSize(140);
    m_log = new QListWidget(split);
    m_log->setObjectName(QStringLiteral("lstLog"));
    split->addWidget(m_grid);
    split->addWidget(m_log);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgreso"));
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%v de %m"));
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    m_pending = new QCheckBox(QStringLiteral("Dejar peticiones como pendientes"), this);
    m_pending->setObjectName(QStringLiteral("chkPendientes"));
    buttons->addWidget(m_pending);
    buttons->addStretch();
    const auto button = [&](const QString& text, const char* name) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        buttons->addWidget(made);
        return made;
    };
    m_preview = button(QStringLiteral("Previsualizar"), "btPrevisualizar");
    m_check = button(QStringLiteral("Comprobar Excel"), "btComprobar");
    m_process = button(QStringLiteral("Procesar"), "btProcesar");
    m_halt = button(QStringLiteral("Detener"), "btDetener");
    QPushButton* leave = button(QStringLiteral("Salir"), "btSalir");
    layout->addLayout(buttons);

    m_templateTarget = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Descargar plantilla"),
                                            QStringLiteral("plantilla.csv"), QStringLiteral("Ficheros CSV (*.csv)"));
    };
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, QStringLiteral("Fichero de datos"), QString(),
                                         QStringLiteral("Excel Files  (*.xls);;Ficheros CSV  (*.csv)"));
        if (!chosen.isEmpty()) setFile(chosen);
    });
    connect(templateButton, &QPushButton::clicked, this,
            [this] { runGuarded(m_operator, [this] { saveTemplate(); }); });
    connect(m_file, &QLineEdit::textChanged, this, [this] {
        m_preview->setEnabled(!m_file->text().trimmed().isEmpty());
        m_check->setEnabled(false);
        m_process->setEnabled(false);
    });
    connect(m_preview, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { previsualizar(); }); });
    connect(m_check, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { comprobar(); }); });
    connect(m_process, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { procesar(); }); });
    connect(m_halt, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(leave, &QPushButton::clicked, this, &QDialog::accept);
    // A line of the log that names a line of the sheet shows its first marked cell.
    connect(m_log, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("línea (\\d+)")).match(item->text());
        if (line.hasMatch()) selectLogLine(line.captured(1).toInt());
    });
    reset();
    resize(1000, 640);
}

TFrmImportarDatos::~TFrmImportarDatos() = default;

void TFrmImportarDatos::mensaje(const QString& text, bool popup) {
    m_log->addItem(text);
    m_log->scrollToBottom();
    if (popup) m_operator.ShowMessageOK(kTitle, text);
}

void TFrmImportarDatos::setFile(const QString& path) {
    m_file->setText(path);
}

void TFrmImportarDatos::reset() {
    m_model->setSheet({});
    m_file->clear();
    m_preview->setEnabled(false);
    m_check->setEnabled(false);
    m_process->setEnabled(false);
    m_halt->setEnabled(false);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);  // no count until a run counts something
}

void TFrmImportarDatos::setBusy(bool busy) {
    for (QPushButton* button : {m_preview, m_check, m_process}) button->setEnabled(false);
    m_halt->setEnabled(busy);
    m_stop = false;
}

void TFrmImportarDatos::selectLogLine(int row) {
    const QModelIndex cell = m_model->firstMarkIn(row);
    if (!cell.isValid()) return;
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
}

void TFrmImportarDatos::previsualizar() {
    m_check->setEnabled(false);
    m_process->setEnabled(false);
    QString error;
    std::optional<TSheet> sheet = readSpreadsheet(m_file->text().trimmed(), &error);
    if (!sheet) {
        mensaje(error, true);
        return;
    }
    m_model->setSheet(std::move(*sheet));
    m_grid->resizeRowsToContents();
    m_check->setEnabled(true);
}

void TFrmImportarDatos::comprobar() {
    m_process->setEnabled(false);
    TImportCheckContext context;
    context.operatorEmail = m_services.operatorEmail;
    if (m_services.tdm) {
        context.countries = storeCountries(*m_services.tdm);
        context.pendingByNif = pendingDossiersByNif(*m_services.tdm, m_model->sheet());
    }
    context.sheetFolder = QFileInfo(m_file->text().trimmed()).absolutePath();
    const TImportCheck check = checkSheet(m_model->sheet(), context);
    m_model->setMarks(check.marks);
    for (const QString& line : check.log) mensaje(line);
    if (!check.passed()) {
        m_operator.ShowMessageSevere(kTitle, check.errorBox);
        return;
    }
    // What "Procesar" will do, before it does it.
    int natural = 0;
    const TSheet& sheet = m_model->sheet();
    for (qsizetype row = 1; row < sheet.rows.size(); ++row)
        if (sheet.rows[row].value(importcolumns::Type) == importcolumns::kNaturalPerson) ++natural;
    mensaje(QStringLiteral("%1 líneas: %2 de persona física y %3 de persona jurídica")
                .arg(sheet.rows.size() - 1)
                .arg(natural)
                .arg(sheet.rows.size() - 1 - natural));
    m_process->setEnabled(true);
}

void TFrmImportarDatos::procesar() {
    const QString file = QFileInfo(m_file->text().trimmed()).absoluteFilePath();
    const std::unique_ptr<IDocumentSigner> signer = m_services.signer ? m_services.signer() : nullptr;
    if (!m_services.tdm || !m_services.settings || !signer) {
        m_operator.ShowMessageOK(kTitle,
                                 QStringLiteral("No hay certificado de operador con el que firmar los documentos."));
        return;
    }
    TDM& tdm = *m_services.tdm;
    ImportJournal journal(importJournalPath(tdm.store().database().path()), ImportJournal::digestOf(file));
    if (journal.knowsFile() &&
        !m_operator.askYesNo(kTitle, QStringLiteral("Este fichero ya se importó, en todo o en parte. ¿Desea continuar "
                                                    "donde se quedó? (las líneas importadas no se importan de nuevo)")))
        return;
    setBusy(true);
    DocumentRecorder recorder(tdm, *m_services.settings, *signer, m_operator, m_services.signingLocation);
    RequestImport import(tdm, recorder, m_services.authority, QFileInfo(file).absolutePath());
    QStringList results = {QStringLiteral("linea;codigo;resultado")};
    QHash<int, qint64> codes;
    TImportReport report;
    report.log = [this](const QString& line) { mensaje(line); };
    report.progress = [this](int done, int total) {
        m_progress->setTextVisible(true);
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        QApplication::processEvents();
    };
    report.cancelled = [this] {
        QApplication::processEvents();
        return m_stop;
    };
    report.imported = [&codes](int line, qint64 code) { codes.insert(line, code); };
    report.issued = [&results](int line, qint64 code, bool sent) {
        results.append(QStringLiteral("%1;%2;%3")
                           .arg(line)
                           .arg(code)
                           .arg(sent ? QStringLiteral("enviada") : QStringLiteral("pendiente")));
    };
    ImportRun run(import, journal, report);
    run.importLines(m_model->sheet());
    for (auto line = journal.imported().cbegin(); line != journal.imported().cend(); ++line)
        if (!journal.sent().contains(line.key()))
            results.append(QStringLiteral("%1;%2;importada").arg(line.key()).arg(line.value()));
    const bool issue = !m_stop && !m_pending->isChecked() && m_services.issue &&
                       m_operator.askYesNo(kTitle, QStringLiteral("¿Desea proceder al envío de las solicitudes "
                                                                  "correctas a Velor AC?"));
    if (issue) {
        TAvisoRequest confirm;
        confirm.caption = QStringLiteral("AVISO");
        confirm.buttons = TAvisoButtons::NoSi;
        const QString acta = m_services.batchActa ? m_services.batchActa() : QString();
        confirm.text = (acta.isEmpty() ? QString() : acta + QStringLiteral("\r\n\r\n")) +
                       QStringLiteral(
                           "¿Está seguro de que desea generar el ID de todos los usuarios incluidos en el "
                           "fichero?");
        if (m_operator.TFAviso(confirm).answer == TAvisoAnswer::Si) {
            const TBatchCounts counts = run.issueLines([&](qint64 code) {
                tdm.ViewMain().locate(QStringLiteral("Codigo"), code);
                return m_services.issue();
            });
            if (m_services.showDocumentation) m_services.showDocumentation();
            m_operator.ShowMessageOK(kTitle, counts.incorrect > 0
                                                 ? QStringLiteral("Alguna(s) de las peticiones no han podido ser "
                                                                  "completadas y se encuentran en estado pendiente.")
                                                 : QStringLiteral("Proceso finalizado con éxito"));
        }
    }
    // The results beside the spreadsheet: what became of each line.
    const QString resultsFile = QFileInfo(file).absolutePath() + QLatin1Char('/') + QFileInfo(file).completeBaseName() +
                                QStringLiteral("_resultado.csv");
    if (writePrivateFile(resultsFile,
                         cp1252::fromUnicode(results.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        mensaje(QStringLiteral("Resultado de la importación en ") + resultsFile);
    setBusy(false);
    reset();
}

void TFrmImportarDatos::saveTemplate() {
    const QString target = m_templateTarget();
    if (target.isEmpty()) return;
    if (!writePrivateFile(target, importcolumns::templateCsv()))
        m_operator.ShowMessageSevere(kTitle, QStringLiteral("No se ha podido guardar %1").arg(target));
}

}  // namespace tessaly
