/*
 * Turns the outcome of a PIN check into the text for the operator, empty when access was granted.
 */
#include "core/token/TokenSession.h"

namespace tessaly {

QString pinCheckMessage(TPinCheck check) {
    switch (check) {
        case TPinCheck::Granted:
            return {};
        case TPinCheck::WrongPin:
            return QStringLiteral("Password incorrecto.");
        case TPinCheck::PinLocked:
            return QStringLiteral("El PIN del dispositivo está bloqueado.");
        case TPinCheck::NoToken:
            return QStringLiteral("El dispositivo no está conectado.");
        // A missing key and a general failure share the text after the switch, which also covers
        // values outside the enumeration.
        case TPinCheck::NoKey:
        case TPinCheck::Failed:
            break;
    }
    return QStringLiteral("No se encuentra la clave privada del certificado.");
}

}  // namespace tessaly
