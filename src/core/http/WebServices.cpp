/*
 * Posts forms to the web services and reads their short text answers. Each service method hands
 * its fields to post, which returns the answer's lines, or nothing if no 200 came back, and then
 * judges those lines by that service's own rules. Most failures are shown to the operator on the
 * spot, while others are left to the return value. post also keeps the last body and answer in
 * members, which the next call replaces.
 */
#include "core/http/WebServices.h"

#include "core/crypto/Hashes.h"
#include "core/shared/Cp1252.h"
#include "core/shared/IOperator.h"

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Error");
const QString kConnectionFailure = QStringLiteral(
    "Se ha producido un error al intentar conectar con los servidores de Velor AC.\n\rRevise si tiene conexión a "
    "Internet");

}  // namespace

// Only the values are encoded. Names go out as they are, so they must not contain an equals sign
// or an ampersand.
QByteArray formBody(const TFormFields& fields) {
    QByteArrayList parts;
    for (const auto& [name, value] : fields) parts.append(name.toLatin1() + '=' + HTTP_Encode(value).toLatin1());
    return parts.join('&');
}

// Splits at commas and blanks outside quotes, and drops the quotes: 0,"a b",1 gives 0, a b and 1.
// Two commas in a row give an empty item, but a comma at the very end adds none.
QStringList listAnswerItems(const QString& line) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool pending = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // Marks an item as begun even if nothing stands between the quotes, so a quoted empty
            // text still counts.
            pending = true;
        } else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(' '))) {
            // A blank ends an item only if one has begun, so the blank after a comma adds nothing:
            // "0, 1" gives two items.
            if (pending || c == QLatin1Char(',')) items.append(item);
            item.clear();
            pending = false;
        } else {
            item.append(c);
            pending = true;
        }
    }
    if (pending || !item.isEmpty()) items.append(item);
    return items;
}

std::optional<QStringList> TWebServices::post(const QString& url, const TFormFields& fields) {
    THttpRequest request;
    request.method = THttpRequest::Method::Post;
    request.url = url;
    request.body = formBody(fields);
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.userAgent = QStringLiteral("tiehttp");
    request.acceptCompressed = true;
    request.timeoutSeconds = 90;
    request.caFile = m_endpoints.caFile;
    // The proxy comes from the environment, through libcurl, and not from the seven proxy options.
    request.proxy.kind = TProxyRoute::Kind::System;
    // Both members are set before the address is checked, so even a call that sends nothing leaves
    // no answer from an earlier one behind.
    m_lastBody = request.body;
    m_lastAnswer.clear();
    if (url.trimmed().isEmpty()) return std::nullopt;
    const THttpResponse response = performHttp(request);
    // Only a 200 carries an answer: an error page is a failure, not something to read.
    if (response.resultCode != 200) return std::nullopt;
    m_lastAnswer = cp1252::toUnicode(response.body);
    // An empty answer still gives one empty line, so a list that is returned has at least one
    // element.
    QStringList lines = m_lastAnswer.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

bool TWebServices::WebService_Init(const QString& nombre, const QString& apellidos, const QString& nif,
                                   bool& certificateValid, const QString& localizador, int arNumber,
                                   QString& inmediatos, const QString& version, const QString& razonSocial,
                                   bool inmediatosAutorizados) {
    const auto lines = post(m_endpoints.init, {{"Nombre", nombre},
                                               {"Apellidos", apellidos},
                                               {"NIFCIFNIE", nif},
                                               {"DenominacionSocial", razonSocial},
                                               {"VersionAR", version},
                                               {"InmediatosAutorizados", inmediatosAutorizados ? "1" : "0"},
                                               {"NumeroSerieCertificado", QString::number(arNumber)},
                                               {"Localizador", localizador}});
    // On this path neither inmediatos nor certificateValid is touched; the caller's values stand.
    if (!lines || lines->isEmpty()) return false;
    const QStringList items = listAnswerItems(lines->first());
    // The items are the result, inmediatos and the certificate's state: 0,5,1 sets inmediatos to 5
    // and certificateValid to true, and returns true. An answer with a single item leaves
    // inmediatos as it was and sets certificateValid to false.
    if (items.size() > 1) inmediatos = items[1];
    certificateValid = items.size() > 2 && items[2] == QLatin1String("1");
    return items.value(0) == QLatin1String("0");
}

bool TWebServices::WebService_DatosSolicitud(const TFormFields& fields) {
    const auto lines = post(m_endpoints.nuevaPeticion, fields);
    if (lines && !lines->isEmpty() && listAnswerItems(lines->first()).value(0) == QLatin1String("0")) return true;
    // Reached both when no answer came and when its first item is not 0; the operator sees the
    // same text for either.
    m_operator.ShowMessageSevere(
        kTitle, kConnectionFailure + QStringLiteral("\n\rProceso: WS - Datos Solicitud\n\r") + QStringLiteral("-1"));
    return false;
}

int TWebServices::WebService_DatosFacturacion(const TFormFields& fields) {
    const auto lines = post(m_endpoints.billingUrl(), fields);
    if (!lines) {
        m_operator.ShowMessageSevere(kTitle, kConnectionFailure);
        return -1;
    }
    // Lines are joined without a separator and put in capitals, so the tests below depend on
    // neither line breaks nor case.
    const QString answer = lines->join(QString()).toUpper();
    if (answer.startsWith(QLatin1String("OK"))) return 0;
    // NOT FOUND gives -2 and any other refusal -3. Neither shows a message, unlike -1, so the
    // caller has to report them.
    return answer.contains(QLatin1String("FOUND")) ? -2 : -3;
}

bool TWebServices::WebService_InsertarDatosAR(const TFormFields& fields) {
    const auto lines = post(m_endpoints.insertArUrl(), fields);
    if (!lines) {
        m_operator.ShowMessageSevere(
            kTitle, QStringLiteral("Se ha producido un error al intentar conectar con los servidores de "
                                   "Velor AC al intentar insertar los datos del AR\n\rRevise si tiene "
                                   "conexión a Internet"));
        return false;
    }
    const QString answer = lines->join(QString());
    const QString trimmed = answer.trimmed().toUpper();
    const qsizetype ok = trimmed.indexOf(QLatin1String("OK"));
    // Up to two characters may come before the OK, such as an opening quote; in NO OK it stands at
    // position 3 and is not accepted.
    if (ok >= 0 && ok <= 2) return true;
    m_operator.ShowMessageSevere(
        kTitle, QStringLiteral("Cadena devuelta por el servidor al intentar insertar en AR:\n\r") + answer);
    // m_lastBody still holds this call's form as it was sent, with its values encoded.
    m_operator.ShowMessageSevere(kTitle, QStringLiteral("Cadena enviada al servidor para insertar en AR:\n\r") +
                                             QString::fromLatin1(m_lastBody));
    return false;
}

}  // namespace tessaly
