#pragma once

#include "core/request/RequestDocuments.h"
#include "core/settings/SettingKeys.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaly {

class ICFSessionManager;

// A signed document signed once more by the operator.
struct TAddedSignature {
    std::optional<QByteArray> signature;
    // 0 signed; 1 not a signed document, or the signature failed; 5 the
    // token is not connected; 8 the token refused the PIN or the session;
    // 9 no operator certificate. 5, 8 and 9 stop every further signature.
    int code = 0;
    QString error;
};

// Signs one document with the operator's RA certificate (CMS, content enclosed).
class IDocumentSigner {
public:
    virtual ~IDocumentSigner() = default;
    // The signature, or none with the reason in ERROR.
    virtual std::optional<QByteArray> sign(const QByteArray& document, QString* error) = 0;
    // PDF signs into the signed PDF (visible, SHA-256, LOCATION the country
    // code), or none with the reason in ERROR.
    virtual std::optional<QByteArray> signPdf(const QByteArray& pdf, const QString& location, QString* error) = 0;
    // firmarDocumentoFirmado: the operator's signature added to SIGNATURE (a
    // signed document, content enclosed) beside those already in it.
    virtual TAddedSignature firmarDocumentoFirmado(const QByteArray& signature) = 0;
};

// Where the power of attorney goes besides the package: onto the
// subscriber's token and to the authority's document upload.
class IPowerOfAttorneyCarrier {
public:
    virtual ~IPowerOfAttorneyCarrier() = default;
    // Stores DOCUMENT (file NAME) on the subscriber's token; the bridge's
    // addDocument code (0 stored, 1 no container, 2 not stored, 3 no file, 4 no such token).
    virtual int addToToken(const QByteArray& document, const QString& name, const QString& locator) = 0;
    // Uploads the signed power of attorney; the authority's answer or an error text.
    virtual QString upload(const QByteArray& pdf, const QString& name, const QString& locator) = 0;
};

// The two fixed parts of the client copy's protection text (prefix + locator +
// infix + password). Whatever opens the copy on the subscriber's side uses
// the same values; they are settings (CLIENTCOPY/prefix, CLIENTCOPY/infix)
// whose defaults must not change.
struct TClientCopyAffixes {
    QString prefix = settingDefinition(SettingKey::ClientCopyPrefix).defaultValue;
    QString infix = settingDefinition(SettingKey::ClientCopyInfix).defaultValue;
    static TClientCopyAffixes fromSettings(ICFSessionManager& settings);
};

// The subscriber's copy of the signed request: 8 bytes of salt, a 16-byte IV,
// then AES-128-OFB under MD5(salt + protection text).
QByteArray clientCopy(const QByteArray& signedRequest, const QString& locator, const QString& password,
                      const TClientCopyAffixes& affixes);
// The client password: eight digits from the system's cryptographic generator.
QString generateClientPassword();
// The audit log of the request, built as an XML document (names with "&" or
// "<" stay valid), declared ISO-8859-1.
QByteArray auditLog(const TRequestDossier& dossier, const QString& tokenSerial, const QDateTime& now);

// The texts of the paper side that travel signed in the package.
struct TRequestTexts {
    QString contract;
    QString identification;
    QString testimony;  // empty without the testimony option
    QString acta;
};

struct TPackageRequest {
    QString locator;
    QString documentBase = QStringLiteral("pkcs");
    const TRequestDocuments* documents = nullptr;
    TRequestTexts texts;
    QByteArray auditLog;
    QString clientPassword;
    TClientCopyAffixes affixes;
    // With the window's REA tab enabled: the number of scanned documents,
    // which travels signed in the REA document.
    std::optional<int> reaScannedDocuments;
    // Tells technical support (subject, text) when an attachment arrived as a
    // ZIP instead of a PDF; none sends nothing.
    std::function<void(const QString& subject, const QString& text)> notifySupport;
    // Shown after the signing step's caption while each document is signed: " (petición)", " (contrato)", ...
    std::function<void(const QString& caption)> showStatus;
    QDate today = QDate::currentDate();
    // On line the power of attorney is PDF-signed, stored on the subscriber's
    // token and uploaded; the signature's location is the start-up country.
    bool online = true;
    QString country;
    // None: the power of attorney and the deed copy go nowhere but the messages say so.
    IPowerOfAttorneyCarrier* powerCarrier = nullptr;
};

struct TPackageResult {
    QString path;            // empty when the package was not built
    bool withinSize = true;  // every attached image within the size limit
    QStringList entries;     // archive entry names, in order
    QStringList messages;    // for the operator (missing images, documents that stay out)
    QString failure;         // why the package was not built
};

// EnziparDocumentos: signs the documents in their order, makes the client
// copy and the identification file, adds the attached images and writes the
// ZIP to PACKAGEPATH. Nothing is written outside the package.
TPackageResult EnziparDocumentos(const TPackageRequest& request, IDocumentSigner& signer, const QString& packagePath);
// The entries every package of LOCATOR holds, whatever its options: the
// request, administrative and legend documents, the contract, both records,
// the audit log, the client copy and the identification.
QStringList fixedPackageEntries(const QString& locator, const QString& documentBase);

// The archive name of an attached image: its package name reduced to letters,
// digits and blanks, "_", the locator, "_IMG" and its number.
QString imageEntryName(const QString& packageName, const QString& locator, int number);

}  // namespace tessaly
