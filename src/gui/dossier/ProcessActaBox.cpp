#include "gui/dossier/ProcessActaBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// The label is disabled so that it is drawn in the greyed style of a side note; its parent owns
// it.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setEnabled(false);
    return label;
}

}  // namespace

ProcessActaBox::ProcessActaBox(QWidget* parent)
    : QWidget(parent),
      m_generate(new QRadioButton(QStringLiteral("Generar Acta (Generar ID)"), this)),
      m_representation(new QRadioButton(QStringLiteral("Generar Acta y certificado de representación"), this)),
      m_copy(new QRadioButton(QStringLiteral("Copiar Acta generada *"), this)),
      m_procesar(new QPushButton(QStringLiteral("Procesar"), this)),
      m_reprint(new QPushButton(QStringLiteral("Reimprimir Formulario solicitud y Contrato"), this)),
      m_connection(new QLabel(this)) {
    m_connection->setObjectName(QStringLiteral("lblEstadoConexion"));
    QFont bold = m_connection->font();
    bold.setBold(true);
    m_connection->setFont(bold);
    setObjectName(QStringLiteral("gbProcesarActa"));
    m_generate->setObjectName(QStringLiteral("rdGenerarID"));
    m_representation->setObjectName(QStringLiteral("rdGenerarIDRepresentacion"));
    m_copy->setObjectName(QStringLiteral("rdCopiarPeticion"));
    m_procesar->setObjectName(QStringLiteral("btnProcesar"));
    m_reprint->setObjectName(QStringLiteral("mBtnReimprimirFormularioContrato"));
    // Offered only where a provider creates representation certificates (offerRepresentation).
    m_representation->hide();
    // A choice is set from the start, so choice() has a definite answer before enter is first
    // called.
    m_generate->setChecked(true);

    auto* group = new QGroupBox(QStringLiteral(" Procesar acta "), this);
    auto* choices = new QVBoxLayout(group);
    // Adding the buttons to this layout moves them from the box itself into the group. The three
    // radio buttons must keep one common parent, because that is what makes Qt treat them as
    // exclusive.
    choices->addWidget(m_generate);
    choices->addWidget(m_representation);
    choices->addWidget(m_copy);
    choices->addWidget(m_procesar, 0, Qt::AlignLeft);
    choices->addWidget(m_reprint, 0, Qt::AlignLeft);
    choices->addWidget(m_connection);
    choices->addWidget(note(QStringLiteral("El botón \"Generar ID\" de la cabecera permite lanzar el proceso de forma "
                                           "personalizada."),
                            group));
    choices->addWidget(note(QStringLiteral("* Para poder realizar esta operación, ha de tener activada en la "
                                           "configuración del Tessaly, la opción de <mantener una copia del envío>"),
                            group));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(group);

    connect(m_procesar, &QPushButton::clicked, this, &ProcessActaBox::procesar);
    connect(m_reprint, &QPushButton::clicked, this, &ProcessActaBox::reprint);
}

void ProcessActaBox::enter(bool hasActivation, bool copyAvailable) {
    m_copy->setEnabled(hasActivation && copyAvailable);
    m_reprint->setVisible(hasActivation);
    // Without an activation the choice falls back to the plain request, so a copy chosen for an
    // earlier dossier does not stay selected.
    if (!hasActivation) m_generate->setChecked(true);
}

// The radio buttons exclude one another, so the order of the tests does not matter. GenerarID is
// also the answer when neither of the other two is checked.
TActaChoice ProcessActaBox::choice() const {
    if (m_copy->isChecked()) return TActaChoice::CopiarPeticion;
    if (m_representation->isChecked()) return TActaChoice::GenerarIDRepresentacion;
    return TActaChoice::GenerarID;
}

void ProcessActaBox::showConnection(const QString& text, bool ok) {
    m_connection->setText(text);
    m_connection->setStyleSheet(ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    m_procesar->setEnabled(ok);
}

// Overwrites what enter set on the copy button and what showConnection set on "Procesar". The
// checked choice is left as it is, even when its button becomes disabled.
void ProcessActaBox::setLaunchEnabled(bool generateId, bool copy, bool procesar) {
    m_generate->setEnabled(generateId);
    m_copy->setEnabled(copy);
    m_procesar->setEnabled(procesar);
}

void ProcessActaBox::offerRepresentation(bool offered) {
    m_representation->setVisible(offered);
}

}  // namespace tessaly
