/*
 * Wraps Qt dialogs as callbacks for OperatorLogin, each giving an empty optional when the operator
 * gives no answer.
 */
#include "gui/app/LoginDialogs.h"

#include "gui/token/PasswordDialogs.h"

#include <QInputDialog>

namespace tessaly {

OperatorLogin::CertificateChoice dialogCertificateChoice(QWidget* parent) {
    return [parent](const QStringList& choices) -> std::optional<int> {
        bool chosen = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("Seleccione el certificado"),
                                  QStringLiteral("Certificado de Autoridad de Registro:"), choices, 0, false, &chosen);
        // The flag tells Cancel from a pick; the list is not editable, so no free text can come
        // back.
        if (!chosen) return std::nullopt;
        return int(choices.indexOf(item));
    };
}

OperatorLogin::PinEntry dialogPinEntry(QWidget* parent) {
    return [parent]() -> std::optional<QString> {
        const QString pin =
            getPSW_3(QStringLiteral("PIN del certificado de Autoridad de Registro:"), dialogPasswordPrompt(parent));
        // An empty text counts as no answer, so the caller never gets a blank PIN.
        if (pin.isEmpty()) return std::nullopt;
        return pin;
    };
}

}  // namespace tessaly
