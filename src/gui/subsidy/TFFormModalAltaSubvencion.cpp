#include "gui/subsidy/TFFormModalAltaSubvencion.h"

#include "core/dossier/TValidaciones.h"
#include "core/issuing/RequestPackage.h"
#include "core/shared/IOperator.h"
#include "core/store/TDM.h"
#include "core/subsidy/SubsidyApplication.h"
#include "core/subsidy/SubsidyDataCheck.h"
#include "core/subsidy/SubsidyResources.h"
#include "gui/shared/GuardedSlot.h"
#include "render/PdfFormCanvas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

}  // namespace

// Shows the generation's steps and transfer on the progress page.
class TFFormModalAltaSubvencion::Progress : public ISubsidyProgress {
public:
    explicit Progress(TFFormModalAltaSubvencion& wizard) : m_wizard(wizard) {}
    void stepReached(int step) override {
        setBold(m_wizard.m_steps[size_t(step - 1)], true);
        QApplication::processEvents();
    }
    void stepFailed(int step) override {
        QLabel* line = m_wizard.m_steps[size_t(step - 1)];
        if (step == 2) line->setText(line->text() + QStringLiteral(" - ERROR"));
    }
    void transfer(int direction, qint64 position, qint64 total) override {
        m_wizard.m_transfer->setText(direction == 1 ? QStringLiteral("Enviando %1 de %2").arg(position).arg(total)
                                                    : QStringLiteral("Recibiendo"));
        m_wizard.m_bar->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        m_wizard.m_bar->setValue(int(qMin<qint64>(position, INT_MAX)));
        QApplication::processEvents();
    }

private:
    TFFormModalAltaSubvencion& m_wizard;
};

TFFormModalAltaSubvencion::TFFormModalAltaSubvencion(SubsidyApplication& application, IOperator& op, Mode mode,
                                                     std::function<std::unique_ptr<IDocumentSigner>()> signer,
                                                     QWidget* parent)
    : QDialog(parent), m_application(application), m_operator(op), m_mode(mode), m_signer(std::move(signer)) {
    setObjectName(QStringLiteral("TFFormModalAltaSubvencion"));
    setWindowTitle(QStringLiteral("Generación PDF Subvención"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    for (QWidget* page : {companyPage(), questionnairePage(), declarationPage(), bankPage(), progressPage()}) {
        // A page taller than a small screen scrolls instead of pushing the buttons away.
        auto* scroll = new QScrollArea(m_pages);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(page);
        m_pages->addWidget(scroll);
    }
    layout->addWidget(m_pages);
    auto* buttons = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("Anterior"), this);
    m_previous->setObjectName(QStringLiteral("btAnterior"));
    m_next = new QPushButton(QStringLiteral("Siguiente"), this);
    m_next->setObjectName(QStringLiteral("btSiguiente"));
    m_next->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btCancelar"));
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_previous, &QPushButton::clicked, this, [this] { previous(); });
    connect(m_next, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { next(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    loadAnswers();
    m_notice->setVisible(m_mode == Mode::NewDossier);
    showPage(m_mode == Mode::NewDossier ? CompanyPage : QuestionnairePage);
    resize(780, 600);
}

TFFormModalAltaSubvencion::~TFFormModalAltaSubvencion() = default;

QLineEdit* TFFormModalAltaSubvencion::dossierField(const QString& field, QWidget* parent) {
    auto* editor = new QLineEdit(m_application.dataModule().ViewMain().text(field), parent);
    editor->setObjectName(QStringLiteral("ed") + field);
    editor->setProperty("dossierField", field);
    m_dossierFields.append(editor);
    if (field.startsWith(QLatin1String("NIF")))
        connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString& text) {
            bool removed = false;
            const QString kept = keepNifCharacters(text, &removed);
            if (!removed) return;
            editor->setText(kept);
            m_operator.ShowMessageOK(kTitle, kInvalidNifCharacter);
        });
    return editor;
}

QWidget* TFFormModalAltaSubvencion::companyPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_notice =
        heading(QStringLiteral("¡¡ATENCIÓN!! Recuerde que se generarán dos expedientes, uno de persona jurídica y "
                               "otro de persona física. Recuerde Generar ID de los dos expedientes"),
                page);
    m_notice->setObjectName(QStringLiteral("lbAtencion"));
    m_notice->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(m_notice);
    layout->addWidget(heading(QStringLiteral("Datos de la empresa solicitante"), page));
    auto* form = new QFormLayout;
    for (const TSubsidyField& entry : subsidyDataFields())
        form->addRow(entry.label + QLatin1Char(':'), dossierField(entry.field, page));
    form->addRow(QStringLiteral("Fax:"), dossierField(QStringLiteral("FAX"), page));
    layout->addLayout(form);
    m_denyCertificate = new QCheckBox(
        QStringLiteral("No autoriza la consulta directa de sus certificados tributarios y de la Seguridad Social"),
        page);
    m_denyCertificate->setObjectName(QStringLiteral("chkDenegarCertificado"));
    m_denyNotification = new QCheckBox(QStringLiteral("No autoriza la notificación por medios electrónicos"), page);
    m_denyNotification->setObjectName(QStringLiteral("chkDenegarNotificacion"));
    layout->addWidget(m_denyCertificate);
    layout->addWidget(m_denyNotification);
    layout->addStretch();
    return page;
}

QWidget* TFFormModalAltaSubvencion::questionnairePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Cuestionario"), page));
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    const auto text = [&](int key, const QString& label) {
        auto* editor = new QLineEdit(page);
        editor->setObjectName(QStringLiteral("edKey%1").arg(key));
        m_answerFields.insert(key, editor);
        auto* caption = new QLabel(label, page);
        caption->setWordWrap(true);
        form->addRow(caption, editor);
        return editor;
    };
    const auto yesNo = [&](int key, const QString& label) {
        auto* list = new QComboBox(page);
        list->setObjectName(QStringLiteral("cbKey%1").arg(key));
        list->addItems({QStringLiteral("NO"), QStringLiteral("SI")});
        m_yesNo.insert(key, list);
        auto* caption = new QLabel(label, page);
        caption->setWordWrap(true);
        form->addRow(caption, list);
    };
    text(ksNEMPLEADOS, QStringLiteral("Número de empleados en el momento de la solicitud (fijos y temporales)"));
    QLineEdit* sector = text(ksSECTORACTIVIDAD, QStringLiteral("Sector de actividad (Código CNAE, 4 cifras)"));
    m_sectorList = new QComboBox(page);
    m_sectorList->setObjectName(QStringLiteral("cbCNAE"));
    m_sectorList->addItems(cnaeClasses());
    m_sectorList->setMaxVisibleItems(20);
    m_sectorList->setMinimumContentsLength(30);
    m_sectorList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    form->addRow(QStringLiteral("Sector Actividad"), m_sectorList);
    connect(m_sectorList, &QComboBox::activated, this,
            [this, sector](int index) { sector->setText(m_sectorList->itemText(index).left(4)); });
    text(ksVOLUMENNEGOCIOS, QStringLiteral("Volumen de negocios anual (en el último ejercicio)"));
    text(ksBALANCEGENERAL, QStringLiteral("Balance general anual (en el último ejercicio)"));
    yesNo(ksADLS, QStringLiteral("¿Dispone de conexión ADSL o Banda ancha en su empresa?"));
    yesNo(ksLAN, QStringLiteral("¿Dispone de red local o red WIFI en su empresa? "));
    text(ksNORDENADORES, QStringLiteral("Número total de ordenadores (de sobremesa y portátiles) que tiene en su "
                                        "empresa actualmente"));
    text(ksNTELEFONOS, QStringLiteral("Número total de teléfonos móviles de los que dispone actualmente la empresa "
                                      "(incluye dispositivos tipo PDA)"));
    yesNo(ksWEB, QStringLiteral("¿Dispone de página WEB propia?"));
    text(ksCPSEDEPRINCIPAL, QStringLiteral("Código postal de la sede principal donde se va a realizar el proyecto"));
    text(ksNFACTURAS, QStringLiteral("Si va a implantar facturación electrónica, indique el número de facturas "
                                     "electrónicas por año que prevé emitir"));
    text(ksNEMPRESAS,
         QStringLiteral("Numero de empresas que se comunicarán con la suya por medio del sistema implantado"));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TFFormModalAltaSubvencion::declarationPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("DECLARA"), page));
    // The declarations are long: each radio button with its text wrapped beside it.
    const auto declaration = [&](const char* name, const QString& text) {
        auto* button = new QRadioButton(page);
        button->setObjectName(QLatin1String(name));
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        label->setBuddy(button);
        auto* row = new QHBoxLayout;
        row->addWidget(button, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        layout->addLayout(row);
        return button;
    };
    m_noOtherAid = declaration("rbSinAyudas", QStringLiteral("Que NO ha obtenido, ningún tipo de ayuda de las "
                                                             "Administraciones Públicas españolas y/o comunitarias, "
                                                             "sujetas al régimen de"));
    m_otherAid = declaration("rbConAyudas", QStringLiteral("Que SI ha obtenido las siguientes ayudas de las "
                                                           "Administraciones Públicas españolas comunitarias sujetas "
                                                           "al régimen de minimis en"));
    auto* group = new QButtonGroup(page);
    group->addButton(m_noOtherAid);
    group->addButton(m_otherAid);
    m_noOtherAid->setChecked(true);
    auto* grid = new QGridLayout;
    const QStringList captions = {QStringLiteral("ORG.CONDEDENTE"), QStringLiteral("AYUDA"),
                                  QStringLiteral("IMPORTE (€)"), QStringLiteral("TIPO *")};
    for (int column = 0; column < captions.size(); ++column)
        grid->addWidget(heading(captions[column], page), 0, column);
    for (int row = 0; row < int(m_aid.size()); ++row) {
        AidRow& aid = m_aid[size_t(row)];
        const auto editor = [&](const char* name, int column) {
            auto* field = new QLineEdit(page);
            field->setObjectName(QStringLiteral("ed%1%2").arg(QLatin1String(name)).arg(row + 1));
            grid->addWidget(field, row + 1, column);
            connect(field, &QLineEdit::textEdited, m_otherAid, [this] { m_otherAid->setChecked(true); });
            return field;
        };
        aid.grantingBody = editor("Concedente", 0);
        aid.purpose = editor("Ayuda", 1);
        aid.amount = editor("Importe", 2);
        aid.kind = new QComboBox(page);
        aid.kind->setObjectName(QStringLiteral("cbTipo%1").arg(row + 1));
        aid.kind->addItems({QStringLiteral("Prestamo"), QStringLiteral("Subvención")});
        grid->addWidget(aid.kind, row + 1, 3);
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addWidget(
        new QLabel(QStringLiteral("* Se debe poner P si la ayuda es un Préstamo y S si es una Subvención"), page));
    layout->addStretch();
    return page;
}

QWidget* TFFormModalAltaSubvencion::bankPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Datos bancarios cuenta solicitante"), page));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Entidad:"), dossierField(QStringLiteral("mpEntBanc"), page));
    form->addRow(QStringLiteral("Oficina:"), dossierField(QStringLiteral("mpAgencia"), page));
    form->addRow(QStringLiteral("D.C.:"), dossierField(QStringLiteral("mpControl"), page));
    form->addRow(QStringLiteral("Número de cuenta:"), dossierField(QStringLiteral("mpNumCuenta"), page));
    form->addRow(QStringLiteral("Titular de la cuenta:"), dossierField(QStringLiteral("mpTitularBankAccount"), page));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TFFormModalAltaSubvencion::progressPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const QStringList steps = {QStringLiteral("1 -Generando Solicitud Subvención CIDE-MITYC"),
                               QStringLiteral("2 -Firmando Solicitud Subvención CIDE-MITYC"),
                               QStringLiteral("3 -Enviando Solicitud Subvención CIDE-MITYC")};
    for (int i = 0; i < 3; ++i) {
        m_steps[size_t(i)] = new QLabel(steps[i], page);
        m_steps[size_t(i)]->setObjectName(QStringLiteral("lbPaso%1").arg(i + 1));
        layout->addWidget(m_steps[size_t(i)]);
    }
    m_transfer = new QLabel(page);
    m_transfer->setObjectName(QStringLiteral("lbTransferencia"));
    m_bar = new QProgressBar(page);
    m_bar->setObjectName(QStringLiteral("pbTransferencia"));
    m_bar->setValue(0);
    m_finished = heading(QString(), page);
    m_finished->setObjectName(QStringLiteral("lbFinalizado"));
    layout->addSpacing(12);
    layout->addWidget(m_transfer);
    layout->addWidget(m_bar);
    layout->addWidget(m_finished);
    layout->addStretch();
    return page;
}

void TFFormModalAltaSubvencion::loadAnswers() {
    const TSubsidyAnswers answers = SubsidyAnswersStore(m_application.dataModule()).load(m_application.code());
    for (auto field = m_answerFields.cbegin(); field != m_answerFields.cend(); ++field)
        field.value()->setText(answers.questionnaire.value(field.key()));
    for (auto list = m_yesNo.cbegin(); list != m_yesNo.cend(); ++list)
        list.value()->setCurrentIndex(answers.questionnaire.value(list.key()) == QLatin1String("SI") ? 1 : 0);
    m_sectorList->setCurrentIndex(cnaeClassFor(answers.questionnaire.value(ksSECTORACTIVIDAD)));
    for (size_t i = 0; i < m_aid.size(); ++i) {
        m_aid[i].grantingBody->setText(answers.aid[i].grantingBody);
        m_aid[i].purpose->setText(answers.aid[i].purpose);
        m_aid[i].amount->setText(answers.aid[i].amount);
        m_aid[i].kind->setCurrentIndex(answers.aid[i].loan ? 0 : 1);
    }
    (answers.declaresOtherAid ? m_otherAid : m_noOtherAid)->setChecked(true);
}

TSubsidyAnswers TFFormModalAltaSubvencion::answers() const {
    TSubsidyAnswers answers;
    for (auto field = m_answerFields.cbegin(); field != m_answerFields.cend(); ++field)
        answers.questionnaire.insert(field.key(), field.value()->text().trimmed());
    for (auto list = m_yesNo.cbegin(); list != m_yesNo.cend(); ++list)
        answers.questionnaire.insert(list.key(), list.value()->currentText());
    answers.declaresOtherAid = m_otherAid->isChecked();
    for (size_t i = 0; i < m_aid.size(); ++i)
        answers.aid[i] = {m_aid[i].grantingBody->text().trimmed(), m_aid[i].purpose->text().trimmed(),
                          m_aid[i].amount->text().trimmed(), m_aid[i].kind->currentIndex() == 0};
    return answers;
}

void TFFormModalAltaSubvencion::storeAnswers() {
    SubsidyAnswersStore(m_application.dataModule()).store(m_application.code(), answers());
}

void TFFormModalAltaSubvencion::writeDossierFields() {
    TDM& tdm = m_application.dataModule();
    bool changed = false;
    for (QLineEdit* editor : std::as_const(m_dossierFields)) {
        const QString field = editor->property("dossierField").toString();
        if (tdm.ViewMain().text(field) == editor->text()) continue;
        tdm.setField(QStringLiteral("titular"), field, editor->text());
        changed = true;
    }
    if (changed) tdm.ViewMain().post();
}

bool TFFormModalAltaSubvencion::companyDataComplete() {
    const auto editorOf = [this](const QString& field) {
        for (QLineEdit* editor : std::as_const(m_dossierFields))
            if (editor->property("dossierField").toString() == field) return editor;
        return static_cast<QLineEdit*>(nullptr);
    };
    const std::optional<TSubsidyField> missing =
        firstMissingSubsidyField([&](const QString& field) { return editorOf(field)->text().trimmed(); });
    if (!missing) return true;
    m_operator.ShowMessageOK(kTitle, missingValueMessage(*missing));
    showPage(CompanyPage);
    editorOf(missing->field)->setFocus();
    return false;
}

void TFFormModalAltaSubvencion::showPage(int page) {
    m_pages->setCurrentIndex(page);
    m_previous->setEnabled(page > CompanyPage && page < ProgressPage);
    m_previous->setVisible(page < ProgressPage);
}

void TFFormModalAltaSubvencion::previous() {
    if (m_pages->currentIndex() > CompanyPage) showPage(m_pages->currentIndex() - 1);
}

void TFFormModalAltaSubvencion::next() {
    switch (m_pages->currentIndex()) {
        case CompanyPage:
            if (!companyDataComplete()) return;
            writeDossierFields();
            showPage(QuestionnairePage);
            return;
        case QuestionnairePage:
            if (m_sectorList->currentIndex() < 0) {
                m_operator.ShowMessageOK(kTitle, QStringLiteral("Introduzca el valor de Sector Actividad"));
                m_sectorList->setFocus();
                return;
            }
            if (m_answerFields.value(ksCPSEDEPRINCIPAL)->text().trimmed().isEmpty()) {
                m_operator.ShowMessageOK(kTitle,
                                         QStringLiteral("Introduzca el valor de Código postal de la sede principal"));
                m_answerFields.value(ksCPSEDEPRINCIPAL)->setFocus();
                return;
            }
            showPage(DeclarationPage);
            return;
        case DeclarationPage:
            showPage(BankPage);
            return;
        case BankPage:
            // The company's data again: the questionnaire may have been reached without its page.
            if (!companyDataComplete()) return;
            writeDossierFields();
            storeAnswers();
            if (m_mode == Mode::NewDossier) {
                if (!m_operator.askYesNo(QStringLiteral("Aviso"),
                                         QStringLiteral("¿Desea enviar ahora la solicitud?"))) {
                    accept();
                    return;
                }
                m_signer = nullptr;
            }
            showPage(ProgressPage);
            m_next->hide();
            m_cancel->setEnabled(false);
            QTimer::singleShot(50, this, [this] { runGuarded(m_operator, [this] { generate(); }); });
            return;
        default:
            accept();
    }
}

void TFFormModalAltaSubvencion::generate() {
    TSubsidyGenerationSetup setup =
        m_application.setup(answers(), m_denyCertificate->isChecked(), m_denyNotification->isChecked());
    setup.canvas = [] { return std::make_unique<PdfFormCanvas>(); };
    const std::unique_ptr<IDocumentSigner> signer = m_signer ? m_signer() : nullptr;
    setup.signer = signer.get();
    Progress progress(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_outcome = generateSubsidyApplication(setup, progress);
    QApplication::restoreOverrideCursor();
    m_generated = true;
    if (m_outcome.result == TSubsidyOutcome::Result::Accepted)
        m_operator.ShowMessageOK(kTitle, m_outcome.message);
    else if (!m_outcome.message.isEmpty())
        m_operator.ShowMessageSevere(kTitle, m_outcome.message);
    m_finished->setText(QStringLiteral("El proceso ha finalizado"));
    m_next->setText(QStringLiteral("Terminar"));
    m_next->show();
}

void TFFormModalAltaSubvencion::reject() {
    // Closing the window while it generates waits for the generation.
    if (!m_cancel->isEnabled() && !m_generated) return;
    if (m_mode == Mode::NewDossier && !m_generated) runGuarded(m_operator, [this] { storeAnswers(); });
    QDialog::reject();
}

}  // namespace tessaly
