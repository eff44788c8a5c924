#pragma once

#include "core/http/WebServices.h"

#include <QDate>
#include <QDateTime>

namespace tessaly {

class ICFSessionManager;
class IOperator;
class TCertificateAR;
class TDM;

// The device of the request being issued, as Generate ID chose it.
struct TIssueDevice {
    QString deviceType;
    QString deviceUid;
};

// The form fields each call sends, gathered from the current dossier and the
// operator's certificate.
TFormFields billingFields(TDM& tdm, const TIssueDevice& device, bool inmediato, const QDateTime& now);
TFormFields registrationFields(const TCertificateAR& certificate, const QString& arField, const QString& windowTitle,
                               const QDate& today);
TFormFields requestDataFields(TDM& tdm, bool inmediato);

// Billing data after a request: true on success; when the billing service does
// not know the operator's AR, registers it and tries once more.
bool EnviarDatosFacturacion(TWebServices& services, TDM& tdm, const TCertificateAR& certificate, IOperator& op,
                            const TIssueDevice& device, bool inmediato, const QString& windowTitle);
// The basic data of the request; the result is not used.
bool EnviarDatosBasicosSolicitud(TWebServices& services, TDM& tdm, bool inmediato);

// The start-up call. Stores "Inmediato"/"Estado" = "On" and answers false when
// the program must end: the service says the certificate is not valid in Spain.
// The message to show then is in MESSAGE.
bool WebserviceInit(TWebServices& services, const TCertificateAR& certificate, ICFSessionManager& settings,
                    const QString& version, const QString& isoCountry, bool& inmediatosAutorizados, QString* message);

}  // namespace tessaly
