/*
 * Implements the operator interface with modal Qt dialogs, each blocking the caller until it is
 * answered. Both message calls meet in showMessage, which uses MessageDialog once settings are set
 * and a plain QMessageBox before that. All the dialogs run through execWithArrow, so the operator
 * gets a normal pointer even in the middle of a long task.
 */
#include "gui/shared/DialogOperator.h"

#include "gui/shared/DialogResources.h"
#include "gui/shared/MessageDialog.h"
#include "gui/shared/TFAviso.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tessaly {
namespace {

// Runs a dialog with the arrow cursor, even while the program shows it is busy.
template <typename Dialog>
void execWithArrow(Dialog& dialog) {
    // Override cursors form a stack: the arrow goes on top of the busy cursor and is popped
    // afterwards, which brings the busy cursor back for the rest of the task.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    if (busy) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

void DialogOperator::showMessage(Kind kind, const QString& title, const QString& message, const QString& details) {
    if (m_settings) {
        MessageDialog dialog(kind == Kind::Severe ? MessageDialog::Kind::Severe : MessageDialog::Kind::Information,
                             title, message, details, DialogResources::load(m_settings), m_parent);
        execWithArrow(dialog);
        return;
    }
    QMessageBox box(kind == Kind::Severe ? QMessageBox::Critical : QMessageBox::Information, title, message,
                    QMessageBox::Ok, m_parent);
    if (!details.isEmpty()) box.setDetailedText(details);
    execWithArrow(box);
}

void DialogOperator::ShowMessageOK(const QString& title, const QString& message, const QString& details) {
    showMessage(Kind::Information, title, message, details);
}

void DialogOperator::ShowMessageSevere(const QString& title, const QString& message, const QString& details) {
    showMessage(Kind::Severe, title, message, details);
}

bool DialogOperator::askYesNo(const QString& title, const QString& question) {
    // Unlike showMessage, this needs no branch for missing settings: load() then answers with the
    // built-in captions.
    const DialogResources resources = DialogResources::load(m_settings);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, m_parent);
    QPushButton* yes = box.addButton(resources.btYes, QMessageBox::YesRole);
    box.addButton(resources.btNo, QMessageBox::NoRole);
    execWithArrow(box);
    // Only a click on the yes button gives true; closing the box counts as no.
    return box.clickedButton() == yes;
}

TAvisoResult DialogOperator::TFAviso(const TAvisoRequest& request) {
    tessaly::TFAviso dialog(request, m_parent);
    execWithArrow(dialog);
    return dialog.outcome();
}

}  // namespace tessaly
