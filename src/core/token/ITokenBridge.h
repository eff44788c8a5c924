#pragma once

#include "core/token/PdfSignature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// Outcome of a PIN check on a token.
enum class TPinCheck { Granted, WrongPin, PinLocked, NoToken, NoKey, Failed };

// The proxy the bridge's own network calls (document upload) go through, as
// the program hands it over: empty hosts mean a direct connection.
struct TBridgeProxy {
    QString socksHost, socksPort, httpHost, httpPort, user, password;
};

// The token library as the program uses it: tokens by index or serial
// number, their certificates by alias, PIN checks and signatures. Serial
// numbers are the tokens' own, trimmed; an alias names one certificate of a
// token. Operations that the program's token library offered but that belong
// to later work answer their "not available" value.
class ITokenBridge {
public:
    virtual ~ITokenBridge() = default;

    // Text answered by operations that are not available.
    static inline const QString kNotAvailable = QStringLiteral("No disponible en este puesto.");

    virtual int getTokenCount() = 0;
    virtual QString getSerialNumber(int tokenIndex) = 0;
    // The serial number of the token mounted at a path (a drive letter on the original platform).
    virtual QString getSerialNumberAt(const QString& mountPath) = 0;
    virtual QString getCertificateSerialNumber(const QString& serial, const QString& alias) = 0;
    virtual QString getLetter(const QString& serial) = 0;
    virtual QString getLabel(const QString& serial) = 0;
    virtual int getType(const QString& serial) = 0;
    virtual bool isConnectedToken(const QString& serial) = 0;
    virtual QString getMainAlias(const QString& serial) = 0;
    virtual QStringList getAliases(const QString& serial) = 0;
    virtual QStringList getCriticalExtensionOIDs(const QString& serial, const QString& alias) = 0;
    virtual QStringList getNonCriticalExtensionOIDs(const QString& serial, const QString& alias) = 0;
    virtual QString getExtensionValue(const QString& serial, const QString& alias, const QString& oid) = 0;
    virtual QString getSubjectOIDValue(const QString& serial, const QString& alias, const QString& oid) = 0;
    virtual QString getIssuerOIDValue(const QString& serial, const QString& alias, const QString& oid) = 0;
    virtual QString getPublicKey(const QString& serial, const QString& alias) = 0;
    virtual QString getIssuer(const QString& serial, const QString& alias) = 0;
    virtual QString getSubject(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectOID(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectLang(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectST(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectL(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectEMail(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectSerialNumber(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectGiveName(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectSurname(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectCN(const QString& serial, const QString& alias) = 0;
    virtual QString getSubjectOU(const QString& serial, const QString& alias) = 0;
    virtual QString getNotAfter(const QString& serial, const QString& alias) = 0;
    virtual bool isSelfSigned(const QString& serial, const QString& alias) = 0;
    // The certificate was issued by a certificate authority held on the same token.
    virtual bool verificarIssuerAR(const QString& serial, const QString& alias) = 0;

    // Logs in with PIN and finds the certificate's private key; the PIN is
    // used for this call only.
    virtual TPinCheck getPrivateKey(const QString& serial, const QString& alias, const QString& pin) = 0;
    // Logs in with PIN and keeps the certificate's private key at hand for the
    // signatures of one piece of work (a request package): signAR with an empty
    // PIN and signPades sign with it until closeSession, or until the token
    // list is read again. One session at a time; opening one closes the last.
    // A PIN check (getPrivateKey, signAR with a PIN) on the session's token
    // renews the session when the PIN holds and ends it when it does not.
    virtual TPinCheck openSession(const QString& serial, const QString& alias, const QString& pin) = 0;
    virtual void closeSession() = 0;
    // Signs SOURCE into DESTINATION (CMS, attached, DER); the destination path
    // on success, an error text otherwise. An empty PIN signs in the open session.
    virtual QString signAR(const QString& serial, const QString& alias, const QString& source,
                           const QString& destination, bool connected, const QString& pin) = 0;

    // The same two signatures on bytes held in memory, in the open session:
    // what is signed never touches the disk. None with the reason in ERROR.
    virtual std::optional<QByteArray> signInSession(const QString& serial, const QString& alias,
                                                    const QByteArray& document, QString* error) = 0;
    virtual std::optional<QByteArray> signPdfInSession(const QString& serial, const QString& alias,
                                                       const QByteArray& pdf, const TPdfSignatureOptions& options,
                                                       QString* error) = 0;
    // SIGNATURE (a signed document, content enclosed) with the certificate's
    // signature added beside those already in it, in the open session.
    virtual std::optional<QByteArray> addSignerInSession(const QString& serial, const QString& alias,
                                                         const QByteArray& signature, QString* error) = 0;

    // Signs the PDF SOURCE into DESTINATION as a PDF signature (an incremental
    // update with a detached CMS over the byte ranges), in the open session;
    // the destination path on success, an error text otherwise.
    virtual QString signPades(const QString& serial, const QString& alias, const QString& source,
                              const QString& destination, const QString& reason, const QString& location, bool visible,
                              const QString& hashName, bool connected) = 0;
    // Stores FILE as a data object named after LOCATOR on the token SERIAL:
    // 0 stored, 1 the token holds no certificate container, 2 not stored,
    // 3 the file is missing, 4 no token with that serial.
    virtual int addDocument(const QString& file, const QString& locator, const QString& serial) = 0;
    virtual int createPdf(const QStringList& files, const QString& output) = 0;
    virtual void setProxy(const QString& socksHost, const QString& socksPort, const QString& httpHost,
                          const QString& httpPort, const QString& user, const QString& password) = 0;
    // Posts FILE to the authority's document upload under KEY and LOCATOR; the
    // authority's answer, or an error text.
    virtual QString uploadPdf(const QString& file, const QString& key, const QString& locator) = 0;
    virtual bool prepareCorvex(const QString& mountPath) = 0;
    virtual QString validarCodigoSinUso_cl(const QString& user, const QString& key, const QString& code) = 0;
    virtual QString usarCodigo_cl(const QString& user, const QString& key, const QString& code,
                                  const QString& locator) = 0;
};

}  // namespace tessaly
