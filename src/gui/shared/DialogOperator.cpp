#include "gui/shared/DialogOperator.h"

#include "gui/shared/DialogResources.h"
#include "gui/shared/MessageDialog.h"
#include "gui/shared/TFAviso.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessaly {

void DialogOperator::showMessage(Kind kind, const QString& title, const QString& message, const QString& details) {
    if (m_settings) {
        MessageDialog dialog(kind == Kind::Severe ? MessageDialog::Kind::Severe : MessageDialog::Kind::Information,
                             title, message, details, DialogResources::load(m_settings), m_parent);
        dialog.exec();
        return;
    }
    QMessageBox box(kind == Kind::Severe ? QMessageBox::Critical : QMessageBox::Information, title, message,
                    QMessageBox::Ok, m_parent);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

void DialogOperator::ShowMessageOK(const QString& title, const QString& message, const QString& details) {
    showMessage(Kind::Information, title, message, details);
}

void DialogOperator::ShowMessageSevere(const QString& title, const QString& message, const QString& details) {
    showMessage(Kind::Severe, title, message, details);
}

bool DialogOperator::askYesNo(const QString& title, const QString& question) {
    const DialogResources resources = DialogResources::load(m_settings);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, m_parent);
    QPushButton* yes = box.addButton(resources.btYes, QMessageBox::YesRole);
    box.addButton(resources.btNo, QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

TAvisoResult DialogOperator::TFAviso(const TAvisoRequest& request) {
    tessaly::TFAviso dialog(request, m_parent);
    dialog.exec();
    return dialog.outcome();
}

}  // namespace tessaly
