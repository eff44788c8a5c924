#pragma once

#include "core/config/ServiceSettings.h"
#include "core/config/WorkstationSettings.h"
#include "core/http/HttpExchange.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

class IOperator;

// Fields of a form post, in their order.
using TFormFields = QList<QPair<QString, QString>>;

// name=value pairs joined by "&"; values form-encoded over their Windows-1252 bytes.
QByteArray formBody(const TFormFields& fields);
// The items of a list answer's first line: comma-separated, double quotes group, blanks separate.
QStringList listAnswerItems(const QString& line);

// Where the four web services are.
struct TWebServiceEndpoints {
    QString init;             // webservice_init
    QString nuevaPeticion;    // webservice_nuevapeticion
    QString webServicesHost;  // scheme and host of the billing and AR-registration services
    QString caFile;
    static TWebServiceEndpoints from(const TServiceSettings& services, const TServiceSites& sites,
                                     const QString& caFile) {
        return {services.si_URL.webservice_init, services.si_URL.webservice_nuevapeticion, sites.webservices, caFile};
    }
    QString billingUrl() const { return webServicesHost + QStringLiteral("/es/ServiciosWeb/WSfact2016/process.php"); }
    QString insertArUrl() const { return webServicesHost + QStringLiteral("/es/ServiciosWeb/WSinsertAR/index.php"); }
};

// The authority's web services: plain form posts with list or text answers.
class TWebServices {
public:
    TWebServices(TWebServiceEndpoints endpoints, IOperator& op) : m_endpoints(std::move(endpoints)), m_operator(op) {}

    // Start-up call. True when the status is "0"; writes back the
    // immediate-certificates text and whether the certificate is valid.
    bool WebService_Init(const QString& nombre, const QString& apellidos, const QString& nif, bool& certificateValid,
                         const QString& localizador, int arNumber, QString& inmediatos, const QString& version,
                         const QString& razonSocial, bool inmediatosAutorizados);
    // The basic request data, the eleven fields in order.
    bool WebService_DatosSolicitud(const TFormFields& fields);
    // 0 success, -1 connection failure, -2 the service does not know the AR, -3 any other answer.
    int WebService_DatosFacturacion(const TFormFields& fields);
    bool WebService_InsertarDatosAR(const TFormFields& fields);

    // The body of the last post, as sent; the answer as received (for the tool).
    QByteArray lastBody() const { return m_lastBody; }
    QString lastAnswer() const { return m_lastAnswer; }

private:
    // The answer's lines, or nothing when the post failed (transport or HTTP status).
    std::optional<QStringList> post(const QString& url, const TFormFields& fields);

    TWebServiceEndpoints m_endpoints;
    IOperator& m_operator;
    QByteArray m_lastBody;
    QString m_lastAnswer;
};

}  // namespace tessaly
