#include "gui/issuing/TFFormmodalCopyPetition.h"

#include "core/issuing/ForOneStep.h"
#include "core/token/TSLCSignatureManager.h"

#include "core/issuing/SubscriberDevice.h"
#include "core/shared/IOperator.h"
#include "gui/shared/GuardedSlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

TFFormmodalCopyPetition::TFFormmodalCopyPetition(TUtilsARMarlo utils, QString locator, IOperator& op,
                                                 std::function<void(const QString& password)> printLetter,
                                                 QWidget* parent)
    : QDialog(parent),
      m_utils(std::move(utils)),
      m_locator(std::move(locator)),
      m_operator(op),
      m_printLetter(std::move(printLetter)) {
    setObjectName(QStringLiteral("TFFormmodalCopyPetition"));
    setWindowTitle(QStringLiteral("Peticion"));
    m_drives = [](bool removableOnly) {
        QStringList paths;
        for (const TDrive& drive : writableDrives(removableOnly)) paths.append(drive.path);
        return paths;
    };
    auto* layout = new QVBoxLayout(this);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("Unidad:"), this));
    m_drive = new QComboBox(this);
    m_drive->setObjectName(QStringLiteral("cbUnidad"));
    m_drive->setMinimumContentsLength(24);
    driveRow->addWidget(m_drive, 1);
    layout->addLayout(driveRow);
    m_removableOnly = new QCheckBox(QStringLiteral("Sólo discos extraibles"), this);
    m_removableOnly->setObjectName(QStringLiteral("chkExtraibles"));
    m_removableOnly->setChecked(true);
    m_force = new QCheckBox(QStringLiteral("Forzar nueva contraseña"), this);
    m_force->setObjectName(QStringLiteral("chkNuevaContrasena"));
    layout->addWidget(m_removableOnly);
    layout->addWidget(m_force);
    m_credentials = new QWidget(this);
    auto* form = new QFormLayout(m_credentials);
    m_user = new QLabel(m_credentials);
    m_user->setObjectName(QStringLiteral("lblUsuario"));
    m_user->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_password = new QLabel(m_credentials);
    m_password->setObjectName(QStringLiteral("lblContrasena"));
    m_password->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Usuario:"), m_user);
    form->addRow(QStringLiteral("Contraseña:"), m_password);
    m_credentials->hide();
    layout->addWidget(m_credentials);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResultado"));
    layout->addWidget(m_result);
    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("Iniciar"), this);
    m_start->setObjectName(QStringLiteral("btIniciar"));
    m_letter = new QPushButton(QStringLiteral("Imprimir Carta"), this);
    m_letter->setObjectName(QStringLiteral("btImprimirCarta"));
    m_letter->hide();
    m_representation = new QPushButton(QStringLiteral("Copiar Cert.Representación"), this);
    m_representation->setObjectName(QStringLiteral("btCopiarCertRepresentacion"));
    m_representation->hide();
    auto* leave = new QPushButton(QStringLiteral("Salir"), this);
    leave->setObjectName(QStringLiteral("btSalir"));
    buttons->addWidget(m_start);
    buttons->addWidget(m_letter);
    buttons->addWidget(m_representation);
    buttons->addStretch();
    buttons->addWidget(leave);
    layout->addLayout(buttons);
    connect(m_removableOnly, &QCheckBox::toggled, this, [this] { fillDrives(); });
    connect(m_drive, &QComboBox::currentIndexChanged, this,
            [this] { m_start->setEnabled(!m_started && m_drive->currentIndex() >= 0); });
    connect(m_start, &QPushButton::clicked, this, [this] { runGuarded(m_operator, [this] { start(); }); });
    connect(m_letter, &QPushButton::clicked, this,
            [this] { runGuarded(m_operator, [this] { m_printLetter(m_copy.newPassword); }); });
    connect(m_representation, &QPushButton::clicked, this,
            [this] { runGuarded(m_operator, [this] { copyRepresentation(); }); });
    connect(leave, &QPushButton::clicked, this, &QDialog::accept);
    fillDrives();
}

void TFFormmodalCopyPetition::setDrives(std::function<QStringList(bool removableOnly)> drives) {
    m_drives = std::move(drives);
    fillDrives();
}

void TFFormmodalCopyPetition::fillDrives() {
    m_drive->clear();
    m_drive->addItems(m_drives(m_removableOnly->isChecked()));
    m_drive->setCurrentIndex(m_drive->count() > 0 ? 0 : -1);
    m_start->setEnabled(!m_started && m_drive->currentIndex() >= 0);
}

void TFFormmodalCopyPetition::start() {
    // Once a dialog: a second copy would make a second password.
    m_started = true;
    m_start->setEnabled(false);
    m_copy = m_utils.CopyPetitionbyLocalizator(m_locator, m_drive->currentText(), m_force->isChecked());
    if (!m_copy.newPassword.isEmpty()) {
        // The copy on the drive is protected by it even when the copy failed: the letter is offered all the same.
        m_user->setText(m_locator);
        m_password->setText(m_copy.newPassword);
        m_credentials->show();
        m_letter->setVisible(bool(m_printLetter));
    }
    m_result->setText(m_copy.copied ? QStringLiteral("El proceso ha finalizado con éxito.")
                                    : QStringLiteral("Se ha producido un error"));
    if (!m_copy.copied) m_operator.ShowMessageSevere(QStringLiteral("Tessaly"), m_result->text());
}

void TFFormmodalCopyPetition::enableRepresentation(IForOneCreator& creator, PasswordPrompt ask, PasswordNotice tell) {
    m_creator = &creator;
    m_ask = std::move(ask);
    m_tell = std::move(tell);
    m_representation->show();
}

void TFFormmodalCopyPetition::copyRepresentation() {
    const QString title = QStringLiteral("Tessaly");
    const QByteArray request = m_utils.signedRequest(m_locator);
    if (request.isEmpty()) {
        m_operator.ShowMessageSevere(title, QStringLiteral("La copia de seguridad de la petición no contiene la "
                                                           "petición firmada: no se puede crear el certificado de "
                                                           "representación."));
        return;
    }
    const QString password =
        getPSW(forOnePasswordText(false, {}), forOnePasswordText(true, {}), kForOneMinimumPassword, m_ask, m_tell);
    if (password.isEmpty()) return;
    m_operator.ShowMessageOK(
        title, ConvertSLCResponse(m_creator->CreateCertificateForOne(request, m_locator, password, true)));
}

}  // namespace tessaly
