#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class ICFSessionManager;
struct TRequestDossier;

// The authority's addresses and shared values of an installation (settings
// with the authority's defaults).
struct TAuthorityAddresses {
    QString registryRequest;  // sendid/host, or the main site + "/ra/registryrequest"
    QString documentUpload;   // UPLOADPDF/url, or the main site + "/ra/uploaddocument"
    QString mailer;           // MAILER/url: the web mailer, https
    QString supportEmail;     // MAILER/support
    QString adminEmail;       // MAILER/admin
    QString mailerToken;      // MAILER/token: the mailer's six-digit access token
    QString signatureKey;     // MAILER/key: twelve characters shared with the mailer

    static TAuthorityAddresses fromSettings(ICFSessionManager& settings);
};

// Posts one form to the mailer; answers its body, or none when the post failed.
using MailerPost = std::function<std::optional<QString>(
    const QString& url, const QList<QPair<QString, QString>>& fields, QString* failure)>;

// The authority's web mailer: the password mail, the network-failure mail
// to technical support and the notification mail.
class AuthorityMail {
public:
    AuthorityMail(TAuthorityAddresses addresses, MailerPost post);

    // The answer as the product reads it: its lines joined with "," where a
    // line holding a blank, a comma or a double quote is quoted; "error" when
    // the post failed.
    static QString answerText(const std::optional<QString>& body);
    // Password and notification mails: "OK" at the second character or later.
    static bool mailSent(const QString& answer);

    // EnvioEmailErrorRed: true when the mailer answered exactly "0".
    bool EnvioEmailErrorRed(const QString& errorText, const QString& locator, const QString& operatorName);
    // EnvioEmailError2.
    bool EnvioEmailError2(const QString& destination, const QString& subject, const QString& text,
                          const QString& locator);
    // enviarCorreoPassword with the filled BODY; true without sending when PASSWORD is empty.
    // FAILURE gets the connection message when the post fails.
    bool enviarCorreoPassword(const QString& destination, const QString& password, const QString& body,
                              QString* failure);

    const TAuthorityAddresses& addresses() const { return m_addresses; }

private:
    TAuthorityAddresses m_addresses;
    MailerPost m_post;
};

// What the password mail says, besides the password.
struct TPasswordMail {
    QString destination;
    QString operatorName;     // {OperadorAR}: the RA certificate's common name
    QString subscriber;       // {Titular}
    QString applicant;        // {Solicitante}
    QString responsible;      // {Responsable}
    QString locator;          // {Localizador}
    QString certificateType;  // {TipoCertificado}
};
// The mail body: TEMPLATE (the CORREO_ template) with its placeholders filled
// in the product's order; lower-case accented vowels of the type become entities.
QString passwordMailBody(QString templateText, const TPasswordMail& mail, const QString& password,
                         const QDateTime& now);
// The values of the subscriber's mail from the dossier.
TPasswordMail passwordMailOf(const TRequestDossier& dossier, const QString& operatorName,
                             const QString& certificateType, const QString& destination);

// The production post: an https form post through the transceiver (the
// password digits travel in it, so never plain http).
MailerPost httpsMailerPost(ICFSessionManager& settings);

}  // namespace tessaly
