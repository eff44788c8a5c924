#pragma once

#include "core/app/OperatorLogin.h"

class QWidget;

namespace tessaly {

// The operator's answers at start, asked with Qt dialogs: the RA certificate
// ("Seleccione el certificado") when the tokens hold more than one, and its PIN.
OperatorLogin::CertificateChoice dialogCertificateChoice(QWidget* parent = nullptr);
OperatorLogin::PinEntry dialogPinEntry(QWidget* parent = nullptr);

}  // namespace tessaly
