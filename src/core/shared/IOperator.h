#pragma once

#include <QString>

namespace tessaly {

// The button sets of the notice dialog, in the order they stand on screen.
enum class TAvisoButtons { Aceptar, AceptarCancelar, SiNo, NoSi };
enum class TAvisoAnswer { Aceptar, Cancelar, Si, No, Closed };

struct TAvisoRequest {
    QString caption;
    QString text;
    TAvisoButtons buttons = TAvisoButtons::Aceptar;
    // No check box when empty.
    QString checkBoxCaption;
    bool checkBoxChecked = false;
};

struct TAvisoResult {
    TAvisoAnswer answer = TAvisoAnswer::Closed;
    bool checkBoxChecked = false;
};

// Everything the core says to, or asks of, the operator goes through here.
// The desktop program answers with Qt dialogs, the command-line tool on the
// console, and tests with a scripted fake.
class IOperator {
public:
    virtual ~IOperator() = default;

    // Information: title, message and an optional details text behind a button.
    virtual void ShowMessageOK(const QString& title, const QString& message, const QString& details = {}) = 0;
    // Error: same shape, stop icon.
    virtual void ShowMessageSevere(const QString& title, const QString& message, const QString& details = {}) = 0;
    virtual bool askYesNo(const QString& title, const QString& question) = 0;
    // The notice dialog.
    virtual TAvisoResult TFAviso(const TAvisoRequest& request) = 0;
};

}  // namespace tessaly
