#include "gui/token/PasswordDialogs.h"

#include "core/token/PasswordPair.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tessaly {

PasswordPrompt dialogPasswordPrompt(QWidget* parent) {
    // The parent is captured as a bare pointer, so it must outlive the returned callable.
    return [parent](const QString& caption, const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString value = QInputDialog::getText(parent, caption, text, QLineEdit::Password, QString(), &ok);
        // OK on an empty field gives an empty string, cancelling gives no value.
        if (!ok) return std::nullopt;
        return value;
    };
}

PasswordNotice dialogPasswordNotice(QWidget* parent) {
    return
        [parent](const QString& message) { QMessageBox::information(parent, QStringLiteral("Contraseña"), message); };
}

QString getPSW(const QString& firstText, const QString& secondText, int minimumLength, const PasswordPrompt& ask,
               const PasswordNotice& tell) {
    const QString caption = QStringLiteral("Contraseña");
    for (;;) {
        const auto first = ask(caption, firstText);
        if (!first || first->isEmpty()) return {};
        const QString second = ask(caption, secondText).value_or(QString());
        const QString problem = passwordPairProblem(*first, second, minimumLength);
        if (!problem.isEmpty()) {
            tell(problem);
            continue;
        }
        return *first;
    }
}

QString getPSW_3(const QString& text, const PasswordPrompt& ask) {
    return ask(QStringLiteral("Introduzca la contraseña del certificado"), text).value_or(QString());
}

}  // namespace tessaly
