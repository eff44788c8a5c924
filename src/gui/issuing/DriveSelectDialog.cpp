#include "gui/issuing/DriveSelectDialog.h"

#include "core/issuing/SubscriberDevice.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

// The path is brought to the same form as those it is compared with in fillDrives: "/media/usb/"
// becomes "/media/usb". An empty path stays empty.
DriveSelectDialog::DriveSelectDialog(QString operatorDrive, QWidget* parent)
    : QDialog(parent),
      m_operatorDrive(QDir::cleanPath(operatorDrive)),
      m_drives(new QListWidget(this)),
      m_removableOnly(new QCheckBox(QStringLiteral("Sólo discos extraibles"), this)),
      m_accept(new QPushButton(QStringLiteral("Aceptar"), this)) {
    setObjectName(QStringLiteral("TFFormModalSelectUSB"));
    setWindowTitle(QStringLiteral(" "));
    m_drives->setObjectName(QStringLiteral("lbUnidades"));
    m_removableOnly->setObjectName(QStringLiteral("chkExtraibles"));
    m_removableOnly->setChecked(true);
    m_accept->setObjectName(QStringLiteral("btAceptar"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    auto* refresh = new QPushButton(QStringLiteral("Actualizar*"), this);
    refresh->setObjectName(QStringLiteral("btActualizar"));

    auto* hint = new QLabel(QStringLiteral("*Si la unidad del USB no aparece en la lista, inserte el dispositivo en el "
                                           "ordenador y pulse Actualizar"),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Seleccione el dispositivo del cliente:"), this));
    layout->addWidget(new QLabel(QStringLiteral("Seleccione la unidad:"), this));
    layout->addWidget(m_drives);
    layout->addWidget(m_removableOnly);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    connect(refresh, &QPushButton::clicked, this, &DriveSelectDialog::fillDrives);
    // clicked reports the operator's action and not changes made by code; the first fill is
    // therefore done explicitly at the end of the constructor.
    connect(m_removableOnly, &QCheckBox::clicked, this, &DriveSelectDialog::fillDrives);
    connect(m_drives, &QListWidget::currentRowChanged, this, [this](int row) { m_accept->setEnabled(row >= 0); });
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    fillDrives();
}

void DriveSelectDialog::fillDrives() {
    m_drives->clear();
    for (const TDrive& drive : writableDrives(m_removableOnly->isChecked())) {
        if (!m_operatorDrive.isEmpty() && QDir::cleanPath(drive.path) == m_operatorDrive) continue;
        auto* item = new QListWidgetItem(drive.listText(), m_drives);
        item->setData(Qt::UserRole, drive.path);
    }
    m_accept->setEnabled(m_drives->currentRow() >= 0);
}

// Empty when no row is current. Callers should test for that as well as for the dialog's result.
QString DriveSelectDialog::drive() const {
    const QListWidgetItem* item = m_drives->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

}  // namespace tessaly
