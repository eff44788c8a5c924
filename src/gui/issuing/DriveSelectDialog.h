#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tessaly {

// TFFormModalSelectUSB: the operator picks the drive to prepare among the
// writable drives (removable ones only while "Sólo discos extraibles" is
// ticked), the operator's own token's drive left out.
class DriveSelectDialog : public QDialog {
    Q_OBJECT
public:
    // OPERATORDRIVE: the mount path of the operator's token (never offered).
    explicit DriveSelectDialog(QString operatorDrive, QWidget* parent = nullptr);

    QString drive() const;

private:
    void fillDrives();

    QString m_operatorDrive;
    QListWidget* m_drives;
    QCheckBox* m_removableOnly;
    QPushButton* m_accept;
};

}  // namespace tessaly
