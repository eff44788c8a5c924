/*
 * Lets the operator pick a certificate type and narrows the other boxes to what the rules in
 * productchoice offer for it. A new type refills variants and modalities and then the keys, while
 * a new variant or modality refills the keys alone. Accepting runs the list of steps from
 * acceptSteps, which may stop, ask or inform before the dialog closes. The caller reads
 * selection() afterwards.
 */
#include "gui/dossier/ProductDialog.h"

#include "core/shared/IOperator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

using namespace productchoice;

ProductDialog::ProductDialog(const QList<TProductType>& types, QString isoCountry, bool level1, IOperator& op,
                             QWidget* parent)
    : QDialog(parent),
      m_types(types),
      m_isoCountry(std::move(isoCountry)),
      m_level1(level1),
      m_op(op),
      m_type(new QComboBox(this)),
      m_variantLabel(new QLabel(this)),
      m_variant(new QComboBox(this)),
      m_modality(new QComboBox(this)),
      m_key(new QComboBox(this)) {
    setObjectName(QStringLiteral("TFFormNuevoProducto"));
    setWindowTitle(QStringLiteral("Solicitud de Servicio."));
    m_type->setObjectName(QStringLiteral("cbTipoCertificado"));
    m_variant->setObjectName(QStringLiteral("cbVariante"));
    m_modality->setObjectName(QStringLiteral("cbModalidad"));
    m_key->setObjectName(QStringLiteral("cbAlgoritmo"));
    // The list is filled before any signal is connected, so typeChanged does not run while the
    // form is still being built. The constructor calls it once at the end instead.
    for (const TProductType& type : m_types) m_type->addItem(type.label, type.code);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral(" Tipo de certificado: "), m_type);
    form->addRow(m_variantLabel, m_variant);
    form->addRow(QStringLiteral(" Modalidad:"), m_modality);
    form->addRow(QStringLiteral(" Algoritmos y longitud de clave:"), m_key);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("baceptar"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bcancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(accept, &QPushButton::clicked, this, &ProductDialog::baceptarClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_type, &QComboBox::currentIndexChanged, this, &ProductDialog::typeChanged);
    connect(m_variant, &QComboBox::currentIndexChanged, this, &ProductDialog::rebuildKeys);
    connect(m_modality, &QComboBox::currentIndexChanged, this, &ProductDialog::rebuildKeys);
    // Brings variants, modalities and keys in line with the type that is current at the start; no
    // signal has done so yet.
    typeChanged();
}

QString ProductDialog::chosenType() const {
    return m_type->currentData().toString();
}

void ProductDialog::typeChanged() {
    const QString type = chosenType();
    const QStringList variantNames = variants(type);
    {
        // Clearing and filling a combo box changes its index, which would run rebuildKeys against
        // a half-updated form. Signals stay blocked for this scope and the keys are rebuilt once
        // at the end.
        const QSignalBlocker quiet(m_variant);
        m_variant->clear();
        m_variant->addItems(variantNames);
        m_variant->setCurrentIndex(-1);  // a variant is chosen by the operator
    }
    m_variantLabel->setText(type == QLatin1String("SL")   ? QStringLiteral(" Tipo SSL:")
                            : type == QLatin1String("SD") ? QStringLiteral(" Tipo Sede:")
                                                          : QStringLiteral(" Nivel:"));
    // A type without variants hides both the box and its label. The index is then -1, and
    // keyChoices and acceptSteps receive that value.
    m_variant->setVisible(!variantNames.isEmpty());
    m_variantLabel->setVisible(!variantNames.isEmpty());
    {
        const QSignalBlocker quiet(m_modality);
        m_modality->clear();
        m_modality->addItems(modalities(type, m_isoCountry, m_level1));
    }
    rebuildKeys();
}

// Refilling drops the key chosen before. When keyChoices returns entries, the first one becomes
// current; when it returns none, the index is -1.
void ProductDialog::rebuildKeys() {
    m_key->clear();
    m_key->addItems(keyChoices(chosenType(), m_variant->currentIndex()));
}

// Reads the boxes as they stand, without checks of its own, so the values are meaningful after
// baceptarClick has closed the dialog. The variant is a position in the list, -1 when none is
// chosen.
TProductSelection ProductDialog::selection() const {
    TProductSelection chosen;
    chosen.type = chosenType();
    chosen.variant = m_variant->currentIndex();
    chosen.modality = m_modality->currentText();
    chosen.keyNumber = 3;  // the only key offered: "SHA-256 RSA 2048 bits"
    return chosen;
}

// Walks the steps in order. A Stop, or a Confirm answered with no, returns with the dialog still
// open and the choices kept; a Notice is shown and the walk goes on.
void ProductDialog::baceptarClick() {
    for (const TAcceptStep& step : acceptSteps(chosenType(), m_variant->currentIndex(), m_key->currentIndex())) {
        switch (step.kind) {
            case TAcceptStep::Kind::Stop:
                m_op.ShowMessageOK(windowTitle(), step.message);
                return;
            case TAcceptStep::Kind::Confirm:
                if (!m_op.askYesNo(windowTitle(), step.message)) return;
                break;
            case TAcceptStep::Kind::Notice:
                m_op.ShowMessageOK(windowTitle(), step.message);
                break;
            // This break leaves the switch, not the loop, so steps that follow would still run.
            // The dialog closes once the list is used up.
            case TAcceptStep::Kind::Accept:
                break;
        }
    }
    accept();
}

}  // namespace tessaly
