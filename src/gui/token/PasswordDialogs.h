#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tessaly {

// Asks for a masked entry: caption and text; empty optional when cancelled.
using PasswordPrompt = std::function<std::optional<QString>(const QString& caption, const QString& text)>;
using PasswordNotice = std::function<void(const QString& message)>;

// The Qt forms of both.
PasswordPrompt dialogPasswordPrompt(QWidget* parent = nullptr);
PasswordNotice dialogPasswordNotice(QWidget* parent = nullptr);

// A new password typed twice ("Contraseña"); asks again while the two differ
// or the password is shorter than MINIMUMLENGTH (0: no minimum). Empty when
// the first entry is empty or cancelled.
QString getPSW(const QString& firstText, const QString& secondText, int minimumLength, const PasswordPrompt& ask,
               const PasswordNotice& tell);
// The certificate's password, typed once.
QString getPSW_3(const QString& text, const PasswordPrompt& ask);

}  // namespace tessaly
