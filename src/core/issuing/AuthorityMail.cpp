/*
 * Sends mail by posting forms to a web mailer and interprets its short text answers. The addresses
 * and shared values come from the settings once, and AuthorityMail hands its fields to the
 * MailerPost it was built with, which returns the body or nothing. answerText turns that body into
 * one comma-joined line, and the caller then looks for an exact "0" or for "OK", depending on the
 * mail. For the password mail, passwordMailOf gathers the values from the dossier,
 * passwordMailBody fills the template with them, and enviarCorreoPassword sends the result.
 * httpsMailerPost supplies the post that goes over the network.
 */
#include "core/issuing/AuthorityMail.h"

#include "core/config/WorkstationSettings.h"
#include "core/crypto/Hashes.h"
#include "core/http/HttpExchange.h"
#include "core/request/RequestDossier.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/CertificateTypes.h"

#include <QCryptographicHash>
#include <QUrl>

namespace tessaly {

TAuthorityAddresses TAuthorityAddresses::fromSettings(ICFSessionManager& settings) {
    const TServiceSites sites = WorkstationSettings(&settings).sites();
    TAuthorityAddresses addresses;
    // The three web addresses have defaults built from the site settings: the first two hang from
    // the main site, the mailer from the web services site. The values read further down are given
    // no default here.
    addresses.registryRequest =
        readSetting(settings, SettingKey::RegistryRequestAddress, sites.main + QStringLiteral("/ra/registryrequest"));
    addresses.documentUpload =
        readSetting(settings, SettingKey::DocumentUploadAddress, sites.main + QStringLiteral("/ra/uploaddocument"));
    addresses.mailer = readSetting(settings, SettingKey::MailerAddress,
                                   sites.webservices + QStringLiteral("/es/ServiciosWeb/tempmailer/index.php"));
    addresses.supportEmail = readSetting(settings, SettingKey::SupportEmail);
    addresses.adminEmail = readSetting(settings, SettingKey::AdminEmail);
    addresses.mailerToken = readSetting(settings, SettingKey::MailerToken);
    addresses.signatureKey = readSetting(settings, SettingKey::MailerKey);
    return addresses;
}

// The post must hold a callable, because the send methods invoke it directly and an empty
// std::function throws when called.
AuthorityMail::AuthorityMail(TAuthorityAddresses addresses, MailerPost post)
    : m_addresses(std::move(addresses)), m_post(std::move(post)) {}

// The text "error" for a failed post is neither "0" nor contains "OK", so both success tests read
// it as a failure. An empty body is different: it gives an empty string.
QString AuthorityMail::answerText(const std::optional<QString>& body) {
    if (!body) return QStringLiteral("error");
    QStringList lines = body->split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Quotes inside a quoted line are doubled, so the line a "b" becomes "a ""b""". A line
        // without blank, comma or quote stays bare, which is what lets a plain 0 be compared
        // exactly.
        if (line.contains(QLatin1Char(' ')) || line.contains(QLatin1Char(',')) || line.contains(QLatin1Char('"')))
            line = QLatin1Char('"') + line.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Only trailing empty lines have been dropped: "0\r\n" gives "0", while "a\n\nb" keeps its gap
    // and gives "a,,b".
    return lines.join(QLatin1Char(','));
}

bool AuthorityMail::mailSent(const QString& answer) {
    // The search starts at index 1 and ignores case. The line OK sent holds a blank, so answerText
    // quotes it and "OK" is found at index 1; a bare OK sits at index 0 and does not count as
    // sent.
    return answer.toUpper().indexOf(QLatin1String("OK"), 1) >= 1;
}

bool AuthorityMail::EnvioEmailErrorRed(const QString& errorText, const QString& locator, const QString& operatorName) {
    const QString text = QStringLiteral("Este email ha sido generado por el programa, por favor no responda.\n") +
                         QStringLiteral(
                             "Se ha producido un error al intentar enviar los datos de la solicitud del "
                             "certificado a Velor.\n") +
                         QStringLiteral("Localizador: ") + locator + QLatin1Char('\n') + QStringLiteral("Nombre AR: ") +
                         operatorName + QLatin1Char('\n') + QStringLiteral("El error es el siguiente:\n") + errorText +
                         QLatin1Char('\n');
    // The signature is the SHA-1 of the support address followed directly by the shared key, in
    // UTF-8, written as 40 upper-case hexadecimal digits. Order, encoding and letter case all
    // shape the value, so changing one of them gives another signature.
    const QString signature =
        QString::fromLatin1(QCryptographicHash::hash((m_addresses.supportEmail + m_addresses.signatureKey).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .toUpper());
    QString failure;
    // Field names are part of the form: this mail sends "Asunto" where the other two send
    // "asunto", and carries the same text in "Cuerpo" and "body". Unifying the spelling would
    // change what is posted.
    const auto body = m_post(m_addresses.mailer,
                             {{"token", m_addresses.mailerToken},
                              {"destino", m_addresses.supportEmail},
                              {"DirEnvio", m_addresses.supportEmail},
                              {"Nombre", QStringLiteral("Servicio Técnico")},
                              {"Asunto", QStringLiteral("Tessaly: Error al enviar datos a Velor")},
                              {"Cuerpo", text},
                              {"body", text},
                              {"Firma", signature},
                              {"Localizador", locator},
                              {"NombreAR", operatorName},
                              {"Pais", QString()},
                              {"DNI", QString()},
                              {"Password", QString()},
                              {"ComprobarEmail", QStringLiteral("N")},
                              {"Otros", QStringLiteral("S")}},
                             &failure);
    // The comparison is with the whole answer, so "0\r\n" passes, but a line such as 0 sent gets
    // quoted and fails.
    return answerText(body) == QLatin1String("0");
}

bool AuthorityMail::EnvioEmailError2(const QString& destination, const QString& subject, const QString& text,
                                     const QString& locator) {
    QString failure;
    const auto body = m_post(m_addresses.mailer,
                             {{"token", m_addresses.mailerToken},
                              {"destino", destination},
                              {"asunto", subject},
                              {"body", text},
                              {"Loc", locator}},
                             &failure);
    // The failure reason stays local: the caller learns only that the mail was not confirmed,
    // whether the post failed or the answer lacked "OK".
    return body && mailSent(answerText(body));
}

bool AuthorityMail::enviarCorreoPassword(const QString& destination, const QString& password, const QString& body,
                                         QString* failure) {
    // Nothing to tell the recipient counts as success, so true does not prove that a mail went
    // out.
    if (password.isEmpty()) return true;
    QString reason;
    const auto answer = m_post(m_addresses.mailer,
                               {{"token", m_addresses.mailerToken},
                                {"destino", destination},
                                {"asunto", QStringLiteral("Solicitud de Certificado Electronico.")},
                                {"body", body},
                                {"Firma", QString()}},
                               &reason);
    // The message is written only when the post itself failed. If the mailer answers without "OK",
    // the method returns false and leaves the failure text untouched, so callers should not expect
    // a reason with each false.
    if (!answer) {
        if (failure)
            *failure =
                QStringLiteral("No se ha podido conectar con: ") + m_addresses.mailer + QStringLiteral("\n\r") + reason;
        return false;
    }
    return mailSent(answerText(answer));
}

QString passwordMailBody(QString templateText, const TPasswordMail& mail, const QString& password,
                         const QDateTime& now) {
    // Only the type is converted, on a copy: "jurídica" becomes "jur&iacute;dica". Capitals, ñ and
    // the personal names go into the template as they are.
    QString type = mail.certificateType;
    type.replace(QStringLiteral("á"), QStringLiteral("&aacute;"))
        .replace(QStringLiteral("é"), QStringLiteral("&eacute;"))
        .replace(QStringLiteral("í"), QStringLiteral("&iacute;"))
        .replace(QStringLiteral("ó"), QStringLiteral("&oacute;"))
        .replace(QStringLiteral("ú"), QStringLiteral("&uacute;"));
    // The replacements run one after another over the same text, so a value inserted early is
    // scanned again for the placeholders that follow. Reordering them can change the result when a
    // value itself contains braces.
    return templateText.replace(QStringLiteral("{OperadorAR}"), mail.operatorName)
        .replace(QStringLiteral("{Contrasenyacorreo}"), password)
        .replace(QStringLiteral("{TipoCertificado}"), type)
        .replace(QStringLiteral("{Titular}"), mail.subscriber)
        .replace(QStringLiteral("{Solicitante}"), mail.applicant)
        .replace(QStringLiteral("{Responsable}"), mail.responsible)
        .replace(QStringLiteral("{Localizador}"), mail.locator)
        .replace(QStringLiteral("{FechaConclusion}"), now.toString(QStringLiteral("dd/MM/yyyy")))
        .replace(QStringLiteral("{HoraConclusion}"), now.toString(QStringLiteral("HH:mm:ss")));
}

TPasswordMail passwordMailOf(const TRequestDossier& dossier, const QString& operatorName,
                             const QString& certificateType, const QString& destination) {
    const auto t = [&dossier](const char* field) { return dossier.titular.text(QLatin1String(field)); };
    const auto x = [&dossier](const char* field) { return dossier.extratitular.text(QLatin1String(field)); };
    const auto e = [&dossier](const char* field) { return dossier.extensiontitular.text(QLatin1String(field)); };
    TPasswordMail mail;
    mail.destination = destination;
    mail.operatorName = operatorName;
    mail.certificateType = certificateType;
    // Individual and server types are named by first name and two surnames; other types use the
    // common name. The conditional covers the whole joined name, because + binds tighter than ?:.
    mail.subscriber = typeHas(dossier.type(), TypeRule::Individual) || isServerType(dossier.type())
                          ? t("Nombre") + QLatin1Char(' ') + t("Apellido1") + QLatin1Char(' ') + t("Apellido2")
                          : t("CommonName");
    mail.applicant = x("NombreRepresentante") + QLatin1Char(' ') + x("Apellido1Representante") + QLatin1Char(' ') +
                     x("Apellido2Representante");
    mail.responsible =
        e("RESP_Nombre") + QLatin1Char(' ') + e("RESP_Apellido1") + QLatin1Char(' ') + e("RESP_Apellido2");
    // With its three fields empty the joined name still holds two blanks, so it must be trimmed
    // before the emptiness test. The applicant then stands in for the missing responsible person.
    if (mail.responsible.trimmed().isEmpty()) mail.responsible = mail.applicant;
    // Both parts are trimmed before joining: a code of "1234 " and an AR of "56" give "1234-56".
    mail.locator = t("Codigo").trimmed() + QLatin1Char('-') + t("AR").trimmed();
    return mail;
}

MailerPost httpsMailerPost(ICFSessionManager& settings) {
    // The CA file is read once and captured by value. The returned function does not touch the
    // settings again, so it may outlive them, but a later change of the setting needs a new
    // function.
    const QString caFile = readSetting(settings, SettingKey::CaFile);
    return [caFile](const QString& url, const QList<QPair<QString, QString>>& fields,
                    QString* failure) -> std::optional<QString> {
        // The scheme is tested before the form is built, so a plain http address is refused
        // without anything being sent.
        if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            if (failure) *failure = QStringLiteral("the mailer must be an https address");
            return std::nullopt;
        }
        QStringList form;
        // Only values are encoded; names are written as given, so a new field name must not
        // contain characters with a meaning in a form, such as & or =.
        for (const auto& [name, value] : fields) form.append(name + QLatin1Char('=') + HTTP_Encode(value));
        THttpRequest request;
        request.method = THttpRequest::Method::Post;
        request.url = url;
        request.body = form.join(QLatin1Char('&')).toLatin1();
        request.headers = {QByteArrayLiteral("Content-Type: application/x-www-form-urlencoded")};
        request.caFile = caFile;
        request.timeoutSeconds = 90;
        const THttpResponse response = performHttp(request);
        // Only status 200 counts as an answer; another success code such as 204 is reported as a
        // failure. The reason is the response message or, when that is empty, the status number as
        // text.
        if (response.transportFailed() || response.resultCode != 200) {
            if (failure)
                *failure = response.message.isEmpty() ? QString::number(response.resultCode) : response.message;
            return std::nullopt;
        }
        return QString::fromLatin1(response.body);
    };
}

}  // namespace tessaly
