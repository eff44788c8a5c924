#include "gui/dossier/ExpressDialog.h"

#include "core/dossier/InputFilters.h"
#include "core/dossier/TValidaciones.h"
#include "core/shared/IOperator.h"
#include "core/store/TDM.h"
#include "gui/dossier/FieldInputFilter.h"
#include "gui/shared/GuardedSlot.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

ExpressDialog::ExpressDialog(TDM& tdm, IOperator& op, QString isoCountry, bool operatorField,
                             std::function<void()> generateId, std::function<void(bool fromScanner)> identityCapture,
                             QWidget* parent)
    : QDialog(parent),
      m_tdm(tdm),
      m_operator(op),
      m_generateId(std::move(generateId)),
      m_captureIdentity(std::move(identityCapture)) {
    setObjectName(QStringLiteral("TFFormModalNuevoExpedienteExpress"));
    setWindowTitle(QStringLiteral("Nuevo Expediente Express"));
    m_fields = new QWidget(this);
    auto* form = new QFormLayout(m_fields);
    const auto field = [&](const char* table, const char* name, const char* label) {
        auto* editor = new QLineEdit(m_fields);
        editor->setObjectName(QLatin1String(name));
        editor->setText(m_tdm.ViewMain().text(QLatin1String(name)));
        new FieldInputFilter(editor, fieldInput(QLatin1String(table), QLatin1String(name)), isoCountry, op);
        auto* caption = new QLabel(QString::fromUtf8(label), m_fields);
        caption->setBuddy(editor);
        form->addRow(caption, editor);
        connect(editor, &QLineEdit::textChanged, this, &ExpressDialog::refreshButtons);
        return editor;
    };
    m_operatorName = field("titular", "C90", "&Operador : ");
    form->setRowVisible(m_operatorName, operatorField);
    m_name = field("titular", "Nombre", "&Nombre :");
    m_surname1 = field("titular", "Apellido1", "&Primer Apellido :");
    m_surname2 = field("titular", "Apellido2", "&Segundo Apellido :");
    m_taxNumber = field("titular", "NIFtitular", "N&IF :");
    m_email = field("titular", "email", "&E- mail :");
    connect(m_taxNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool removed = false;
        const QString kept = keepNifCharacters(text, &removed);
        if (!removed) return;
        m_taxNumber->setText(kept);
        m_operator.ShowMessageOK(QStringLiteral("Tessaly"), kInvalidNifCharacter);
    });

    m_scan = new QPushButton(QStringLiteral("Es&canear"), m_fields);
    m_scan->setObjectName(QStringLiteral("btEscanear"));
    m_browse = new QPushButton(QStringLiteral("&Buscar ..."), m_fields);
    m_browse->setObjectName(QStringLiteral("btBuscar"));
    m_documents = new QLabel(m_fields);
    m_documents->setObjectName(QStringLiteral("lblDocumentos"));
    auto* documents = new QHBoxLayout;
    documents->addWidget(m_scan);
    documents->addWidget(m_browse);
    documents->addWidget(m_documents, 1);
    form->addRow(documents);
    connect(m_scan, &QPushButton::clicked, this, [this] { captureIdentity(true); });
    connect(m_browse, &QPushButton::clicked, this, [this] { captureIdentity(false); });

    m_actions = new QWidget(this);
    auto* actions = new QVBoxLayout(m_actions);
    auto* printForm = new QPushButton(QStringLiteral("Imprimir Formulario de Solicitud"), m_actions);
    printForm->setObjectName(QStringLiteral("btImprimirFormulario"));
    auto* launch = new QPushButton(QStringLiteral("Generar ID*"), m_actions);
    launch->setObjectName(QStringLiteral("btGenerarIDExpress"));
    actions->addWidget(printForm);
    actions->addWidget(launch);
    actions->addWidget(new QLabel(QStringLiteral("*esta opción no prepara el dispositivo"), m_actions));
    m_actions->hide();
    connect(launch, &QPushButton::clicked, this, [this] {
        runGuarded(m_operator, [this] {
            if (m_generateId) m_generateId();
        });
    });

    m_finish = new QPushButton(QStringLiteral("&Terminar"), this);
    m_finish->setObjectName(QStringLiteral("btTerminar"));
    m_next = new QPushButton(QStringLiteral("Si&guiente"), this);
    m_next->setObjectName(QStringLiteral("btSiguiente"));
    m_cancel = new QPushButton(QStringLiteral("C&ancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_finish);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addWidget(m_actions);
    layout->addLayout(buttons);

    connect(m_finish, &QPushButton::clicked, this, [this] {
        runGuarded(m_operator, [this] {
            if (save()) accept();
        });
    });
    connect(m_next, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { next(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    refreshButtons();
}

void ExpressDialog::refreshButtons() {
    const bool filled = !m_name->text().trimmed().isEmpty() && !m_surname1->text().trimmed().isEmpty() &&
                        !m_taxNumber->text().trimmed().isEmpty() && !m_email->text().trimmed().isEmpty();
    m_finish->setEnabled(filled);
    m_next->setEnabled(filled && m_actions->isHidden());
    m_scan->setEnabled(filled && bool(m_captureIdentity));
    m_browse->setEnabled(filled && bool(m_captureIdentity));
}

bool ExpressDialog::save() {
    TableHandle& main = m_tdm.ViewMain();
    // A record already being inserted or edited stays in that state; one in Browse has to enter
    // editing before setValue.
    if (main.state() == TableHandle::State::Browse) main.edit();
    const QList<QPair<const char*, QLineEdit*>> values = {{"C90", m_operatorName},     {"Nombre", m_name},
                                                          {"Apellido1", m_surname1},   {"Apellido2", m_surname2},
                                                          {"NIFtitular", m_taxNumber}, {"email", m_email}};
    for (const auto& [field, editor] : values) main.setValue(QLatin1String(field), editor->text());
    return main.post();
}

// A failed save leaves the fields on screen for correction. After a good one the hidden editors
// keep their texts, so finishing from the action step saves the same values again.
void ExpressDialog::next() {
    if (!save()) return;
    m_fields->hide();
    m_actions->show();
    m_next->setEnabled(false);
    m_cancel->setEnabled(false);
}

void ExpressDialog::captureIdentity(bool fromScanner) {
    runGuarded(m_operator, [this, fromScanner] {
        // A document belongs to a stored dossier: the capture saves it first, and from then on it is kept.
        if (!save()) return;
        m_cancel->setEnabled(false);
        m_captureIdentity(fromScanner);
        const int count = m_tdm.view(View::ViewDocument).recordCount();
        m_documents->setText(QStringLiteral("Documentos del expediente: %1").arg(count));
    });
}

}  // namespace tessaly
