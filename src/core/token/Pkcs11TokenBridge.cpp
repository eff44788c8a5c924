/*
 * Serves token queries, PIN checks and signatures on top of libp11. refresh() reads slots and
 * certificates into a list of tokens, and the getters answer from that list by serial number and
 * alias. Signing goes through withPrivateKey(), which either uses the open session or logs in for
 * one call, and hands the key to the CMS or PDF code. The key and certificate pointers of a
 * session live in a libp11 slot list, so a list replaced during a session is set aside and
 * released when the session closes. Presence checks and data objects use the PKCS#11 module
 * directly.
 */
#include "core/token/Pkcs11TokenBridge.h"

#include "core/shared/Secret.h"
#include "core/shared/Trace.h"
#include "core/token/CertificateText.h"
#include "core/token/CmsSignature.h"
#include "core/token/PdfSignature.h"
#include "core/token/Pkcs11DataObjects.h"
#include "core/token/Pkcs11Module.h"
#include "core/token/TokenSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <libp11.h>
#include <openssl/err.h>

namespace tessaly {
namespace {

// PKCS#11 return values libp11 passes on as error reasons.
constexpr unsigned long kPinIncorrect = 0xA0;
constexpr unsigned long kPinLenRange = 0xA2;
constexpr unsigned long kPinLocked = 0xA4;

const QString kAuthorityLocatorOid = QStringLiteral("2.999.1.19");

// The alias is the certificate's label, or its id in hex when the label is empty: the id bytes 01
// 2F give "012f". Both refresh() and logIn() name certificates with this function, so an alias
// read from the list finds the same certificate after log-in.
QString aliasOf(const PKCS11_CERT& certificate) {
    const QString label = QString::fromUtf8(certificate.label ? certificate.label : "");
    return label.isEmpty()
               ? QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char*>(certificate.id), int(certificate.id_len)).toHex())
               : label;
}

// Writes a signed file whole or not at all; the destination on success.
QString writeSignedFile(const QString& destination, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place on commit(); leaving early
    // discards it, so an older file at the destination survives a failure. Callers tell success
    // from an error by comparing the answer with the destination.
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        return QStringLiteral("No se puede escribir %1").arg(destination);
    return destination;
}

QString trimmedText(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

}  // namespace

Pkcs11TokenBridge::Pkcs11TokenBridge(TokenBridgeSettings settings) : m_settings(std::move(settings)) {
    m_ctx = PKCS11_CTX_new();
    if (!m_ctx || PKCS11_CTX_load(m_ctx, m_settings.module.toLocal8Bit().constData()) != 0) {
        m_loadError = QStringLiteral("cannot load the PKCS#11 module %1").arg(m_settings.module);
        trace(m_loadError);
        // With the context null, refresh() does nothing and the token list stays empty, so lookups
        // find no token and the object can still be used.
        if (m_ctx) PKCS11_CTX_free(m_ctx);
        m_ctx = nullptr;
        return;
    }
    // Made after libp11 has loaded the module, so that it finds the module initialised and leaves
    // finalising it to libp11.
    m_module = std::make_unique<Pkcs11Module>(m_settings.module);
    refresh();
}

Pkcs11TokenBridge::~Pkcs11TokenBridge() {
    // Sessions, keys and slot lists belong to the context and have to go before it is unloaded and
    // freed.
    release();
    if (m_ctx) {
        PKCS11_CTX_unload(m_ctx);
        PKCS11_CTX_free(m_ctx);
    }
}

// The session is closed first, since its key needs a live slot. Closing may read the tokens again,
// which is why list and slots are dropped after it and not before.
void Pkcs11TokenBridge::release() {
    closeSession();
    m_tokens.clear();
    releaseSlots();
}

void Pkcs11TokenBridge::releaseSlots() {
    if (m_slots) PKCS11_release_all_slots(m_ctx, m_slots, m_slotCount);
    m_slots = nullptr;
    m_slotCount = 0;
}

// Rebuilds the token list from what is plugged in now. Pointers from token() and the libp11
// pointers in the old list are void afterwards; callers look them up again. If the slots cannot be
// listed, the list is left empty.
void Pkcs11TokenBridge::refresh() {
    if (!m_ctx) return;
    m_tokens.clear();
    // The open session's key lives in the listed slots: they are kept until the session ends.
    if (m_session) {
        m_retiredSlots.append({m_slots, m_slotCount});
        m_slots = nullptr;
        m_slotCount = 0;
    } else {
        releaseSlots();
    }
    if (PKCS11_enumerate_slots(m_ctx, &m_slots, &m_slotCount) != 0) {
        trace(QStringLiteral("token bridge: the slots cannot be listed"));
        m_slots = nullptr;
        m_slotCount = 0;
        return;
    }
    for (unsigned int i = 0; i < m_slotCount; ++i) {
        PKCS11_SLOT* slot = m_slots + i;
        // Empty slots and tokens that were never initialised are left out, so a token index counts
        // usable tokens and not slots.
        if (!slot->token || !slot->token->initialized) continue;
        Token token{slot,
                    trimmedText(slot->token->serialnr),
                    trimmedText(slot->token->label),
                    trimmedText(slot->token->model),
                    {}};
        PKCS11_CERT* certificates = nullptr;
        unsigned int certificateCount = 0;
        PKCS11_KEY* keys = nullptr;
        unsigned int keyCount = 0;
        // Public keys are compared because private ones are commonly hidden until log-in. If they
        // cannot be read, the certificates are still listed, but marked as having no key.
        if (PKCS11_enumerate_public_keys(slot->token, &keys, &keyCount) != 0) keyCount = 0;
        if (PKCS11_enumerate_certs(slot->token, &certificates, &certificateCount) == 0) {
            for (unsigned int c = 0; c < certificateCount; ++c) {
                const PKCS11_CERT& certificate = certificates[c];
                const QByteArray id(reinterpret_cast<const char*>(certificate.id), int(certificate.id_len));
                bool hasKey = false;
                // A key pair on the token shows its public half with the certificate's id.
                for (unsigned int k = 0; k < keyCount && !hasKey; ++k)
                    hasKey = QByteArray(reinterpret_cast<const char*>(keys[k].id), int(keys[k].id_len)) == id;
                // A copy of the certificate is kept, so it does not depend on the lifetime of the
                // slot list it was read from.
                std::shared_ptr<X509> copy(certificate.x509 ? X509_dup(certificate.x509) : nullptr, X509_free);
                token.certificates.append({aliasOf(certificate), id, std::move(copy), hasKey});
            }
        }
        m_tokens.append(token);
    }
    // Failed probes leave entries in OpenSSL's error queue; they are dropped here so that a later
    // operation does not report them as its own.
    ERR_clear_error();
}

// The result points into m_tokens and holds until the next refresh(), which closeSession() can
// also trigger. Blanks around the given serial are ignored; null means no such token.
Pkcs11TokenBridge::Token* Pkcs11TokenBridge::token(const QString& serial) {
    const QString wanted = serial.trimmed();
    for (Token& token : m_tokens)
        if (token.serial == wanted) return &token;
    return nullptr;
}

// A borrowed pointer, owned by the token list and not to be freed by the caller. Null stands for
// an unknown token, an unknown alias or an entry without a certificate body. If two certificates
// share an alias, the first one is returned.
X509* Pkcs11TokenBridge::certificate(const QString& serial, const QString& alias) {
    Token* owner = token(serial);
    if (!owner) return nullptr;
    for (const Certificate& certificate : owner->certificates)
        if (certificate.alias == alias) return certificate.x509.get();
    return nullptr;
}

int Pkcs11TokenBridge::getTokenCount() {
    // Counting reads the tokens afresh, so ask for the count first and then for serial numbers 0
    // to count - 1: the indexes refer to the latest reading. An index out of range gives an empty
    // string.
    refresh();
    return int(m_tokens.size());
}

QString Pkcs11TokenBridge::getSerialNumber(int tokenIndex) {
    return tokenIndex >= 0 && tokenIndex < m_tokens.size() ? m_tokens[tokenIndex].serial : QString();
}

// Looks through the configured mounts, which map serial numbers to paths, and does not ask the
// token. Both paths are normalised, so "/media/token/" and "/media/token" are the same place.
QString Pkcs11TokenBridge::getSerialNumberAt(const QString& mountPath) {
    const QString wanted = QDir::cleanPath(mountPath);
    for (auto it = m_settings.mounts.cbegin(); it != m_settings.mounts.cend(); ++it)
        if (QDir::cleanPath(it.value()) == wanted) return it.key();
    return {};
}

QString Pkcs11TokenBridge::getCertificateSerialNumber(const QString& serial, const QString& alias) {
    return certificatetext::serialNumber(certificate(serial, alias));
}

QString Pkcs11TokenBridge::getLetter(const QString& serial) {
    // The reverse of getSerialNumberAt(): the configured path for this serial number, or an empty
    // string if none is set.
    return m_settings.mounts.value(serial.trimmed());
}

QString Pkcs11TokenBridge::getLabel(const QString& serial) {
    const Token* owner = token(serial);
    return owner ? owner->label : QString();
}

// The kind is configured per token model. 15 is the answer for an unknown token, a model without
// an entry and a configured value outside 0 to 4: 3 stays 3, while 7 becomes 15.
int Pkcs11TokenBridge::getType(const QString& serial) {
    const Token* owner = token(serial);
    if (!owner) return 15;
    const int kind = m_settings.kinds.value(owner->model, 15);
    return kind >= 0 && kind <= 4 ? kind : 15;
}

bool Pkcs11TokenBridge::isConnectedToken(const QString& serial) {
    // Asked of the module itself: reading the token list again would end the open session.
    return m_module && m_module->slotOf(serial).has_value();
}

// Prefers the first certificate that has a key and carries the locator extension, then the first
// with a key, and gives an empty string when none has one. With A lacking a key, B having one and
// C having both key and extension, the answer is C; without that extension on C it is B.
QString Pkcs11TokenBridge::getMainAlias(const QString& serial) {
    const Token* owner = token(serial);
    if (!owner) return {};
    QString withKey;
    for (const Certificate& certificate : owner->certificates) {
        if (!certificate.hasKey) continue;
        if (!certificatetext::extensionValue(certificate.x509.get(), kAuthorityLocatorOid).isEmpty())
            return certificate.alias;
        if (withKey.isEmpty()) withKey = certificate.alias;
    }
    return withKey;
}

QStringList Pkcs11TokenBridge::getAliases(const QString& serial) {
    QStringList aliases;
    if (const Token* owner = token(serial))
        for (const Certificate& certificate : owner->certificates) aliases.append(certificate.alias);
    return aliases;
}

QStringList Pkcs11TokenBridge::getCriticalExtensionOIDs(const QString& serial, const QString& alias) {
    return certificatetext::extensionOids(certificate(serial, alias), true);
}

QStringList Pkcs11TokenBridge::getNonCriticalExtensionOIDs(const QString& serial, const QString& alias) {
    return certificatetext::extensionOids(certificate(serial, alias), false);
}

QString Pkcs11TokenBridge::getExtensionValue(const QString& serial, const QString& alias, const QString& oid) {
    return certificatetext::extensionValue(certificate(serial, alias), oid);
}

QString Pkcs11TokenBridge::getSubjectOIDValue(const QString& serial, const QString& alias, const QString& oid) {
    return certificatetext::subjectValue(certificate(serial, alias), oid);
}

QString Pkcs11TokenBridge::getIssuerOIDValue(const QString& serial, const QString& alias, const QString& oid) {
    return certificatetext::issuerValue(certificate(serial, alias), oid);
}

QString Pkcs11TokenBridge::getPublicKey(const QString& serial, const QString& alias) {
    return certificatetext::publicKeyPem(certificate(serial, alias));
}

QString Pkcs11TokenBridge::getIssuer(const QString& serial, const QString& alias) {
    return certificatetext::issuer(certificate(serial, alias));
}

QString Pkcs11TokenBridge::getSubject(const QString& serial, const QString& alias) {
    return certificatetext::subject(certificate(serial, alias));
}

// Gives the same full subject text as getSubject(); single attributes are read with
// getSubjectOIDValue().
QString Pkcs11TokenBridge::getSubjectOID(const QString& serial, const QString& alias) {
    return getSubject(serial, alias);
}

QString Pkcs11TokenBridge::getSubjectLang(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.6"));
}

QString Pkcs11TokenBridge::getSubjectST(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.8"));
}

QString Pkcs11TokenBridge::getSubjectL(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.7"));
}

QString Pkcs11TokenBridge::getSubjectEMail(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("1.2.840.113549.1.9.1"));
}

QString Pkcs11TokenBridge::getSubjectSerialNumber(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.5"));
}

QString Pkcs11TokenBridge::getSubjectGiveName(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.42"));
}

QString Pkcs11TokenBridge::getSubjectSurname(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.4"));
}

QString Pkcs11TokenBridge::getSubjectCN(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.3"));
}

QString Pkcs11TokenBridge::getSubjectOU(const QString& serial, const QString& alias) {
    return getSubjectOIDValue(serial, alias, QStringLiteral("2.5.4.11"));
}

QString Pkcs11TokenBridge::getNotAfter(const QString& serial, const QString& alias) {
    return certificatetext::notAfter(certificate(serial, alias));
}

bool Pkcs11TokenBridge::isSelfSigned(const QString& serial, const QString& alias) {
    return certificatetext::isSelfSigned(certificate(serial, alias));
}

bool Pkcs11TokenBridge::verificarIssuerAR(const QString& serial, const QString& alias) {
    X509* x509 = certificate(serial, alias);
    const Token* owner = token(serial);
    if (!x509 || !owner) return false;
    // The certificate itself is skipped by comparing pointers, which works because certificate()
    // returns the very pointer held in this list. Without that, a self-signed certificate would
    // count as issued by itself.
    for (const Certificate& other : owner->certificates)
        if (other.x509.get() != x509 && certificatetext::issuedBy(x509, other.x509.get())) return true;
    return false;
}

// Logs in and fills SIGNING with what a signature needs: slot, signer's certificate, private key
// and the token's other certificates as chain. On Granted the caller must end it with logOut() or
// keep it as the session; after any other answer nothing is left to release.
TPinCheck Pkcs11TokenBridge::logIn(const QString& serial, const QString& alias, const QString& pin,
                                   SigningKey& signing) {
    Token* owner = token(serial);
    if (!owner) return TPinCheck::NoToken;
    // A token that already reports its PIN as locked is not sent another attempt.
    if (owner->slot->token->userPinLocked) return TPinCheck::PinLocked;
    // The reason for a refusal is read from the error queue, so the queue has to be empty before
    // the attempt.
    ERR_clear_error();
    QByteArray pinBytes = pin.toUtf8();
    const int login = PKCS11_login(owner->slot, 0, pinBytes.constData());
    // Wipes the UTF-8 copy made here as soon as the token has had it, whether or not the log-in
    // worked.
    wipeSecret(pinBytes);
    if (login != 0) {
        const unsigned long reason = ERR_GET_REASON(ERR_peek_last_error());
        ERR_clear_error();
        if (reason == kPinLocked) return TPinCheck::PinLocked;
        if (reason != kPinIncorrect && reason != kPinLenRange)
            trace(QStringLiteral("token bridge: login failed with reason %1").arg(reason, 0, 16));
        return TPinCheck::WrongPin;
    }
    signing = SigningKey{owner->serial, alias, owner->slot, nullptr, nullptr, {}};
    // The certificates are read again after log-in because the key search needs libp11's own
    // entries, not the copies kept in m_tokens. libp11 owns them, so signer and chain are valid
    // for as long as the slot list is.
    PKCS11_CERT* certificates = nullptr;
    unsigned int count = 0;
    if (PKCS11_enumerate_certs(owner->slot->token, &certificates, &count) == 0) {
        for (unsigned int i = 0; i < count; ++i) {
            if (aliasOf(certificates[i]) == alias)
                signing.signer = &certificates[i];
            else
                signing.chain.append(certificates[i].x509);
        }
    }
    PKCS11_KEY* key = signing.signer ? PKCS11_find_key(signing.signer) : nullptr;
    signing.key = key ? PKCS11_get_private_key(key) : nullptr;
    // Logged in, but the alias is unknown or has no private key. The log-in is undone here, since
    // the caller gets nothing to log out with.
    if (!signing.key) {
        logOut(signing);
        return TPinCheck::NoKey;
    }
    return TPinCheck::Granted;
}

// Frees the key before the log-out and then empties SIGNING, so a second call on it does nothing
// more than clear the error queue. Signer and chain are not freed, as they belong to libp11.
void Pkcs11TokenBridge::logOut(SigningKey& signing) {
    if (signing.key) EVP_PKEY_free(signing.key);
    if (signing.slot) PKCS11_logout(signing.slot);
    ERR_clear_error();
    signing = SigningKey{};
}

// The one way to a private key for all signing methods. WORK runs at most once, before this
// returns, and just when the answer is Granted; it must not keep the pointers it is given.
TPinCheck Pkcs11TokenBridge::withPrivateKey(const QString& serial, const QString& alias, const QString& pin,
                                            const SigningWork& work) {
    if (pin.isEmpty()) {
        // The session serves the token and alias it was opened for. A request for another
        // certificate is answered NoKey, even if that certificate is on the same token.
        if (!m_session || m_session->serial != serial.trimmed() || m_session->alias != alias) return TPinCheck::NoKey;
        work(*m_session);
        return TPinCheck::Granted;
    }
    // A PIN given for the open session's token is checked by logging in
    // afresh; when it holds, the session goes on with that log-in.
    const bool renewing = m_session && m_session->serial == serial.trimmed();
    // Closing comes before logIn(), because it may release the slot lists and read the tokens
    // again, which would leave a fresh log-in with dead pointers. If the new PIN does not hold,
    // the session stays closed.
    if (renewing) closeSession();
    SigningKey signing;
    const TPinCheck check = logIn(serial, alias, pin, signing);
    if (check != TPinCheck::Granted) return check;
    work(signing);
    // When renewing, the log-in becomes the session, under the alias of this call, and the key now
    // belongs to m_session. Otherwise it ends here, and a session open on another token is left as
    // it was.
    if (renewing)
        m_session = signing;
    else
        logOut(signing);
    return TPinCheck::Granted;
}

TPinCheck Pkcs11TokenBridge::getPrivateKey(const QString& serial, const QString& alias, const QString& pin) {
    return withPrivateKey(serial, alias, pin, [](const SigningKey&) {});
}

TPinCheck Pkcs11TokenBridge::openSession(const QString& serial, const QString& alias, const QString& pin) {
    // The old session ends before the new PIN is tried, so a refused PIN leaves no session open.
    closeSession();
    SigningKey signing;
    const TPinCheck check = logIn(serial, alias, pin, signing);
    if (check == TPinCheck::Granted) m_session = signing;
    return check;
}

// Does nothing harmful without a session, so it can be called at any time. The order matters: log
// out while the slots still exist, then reset m_session so that refresh() releases the current
// slot list instead of setting it aside too.
void Pkcs11TokenBridge::closeSession() {
    if (m_session) logOut(*m_session);
    m_session.reset();
    if (m_retiredSlots.isEmpty()) return;
    // Releasing a slot list ends every session of its slots, the current
    // list's included: the tokens are read afresh after it.
    for (const auto& [list, count] : std::as_const(m_retiredSlots)) PKCS11_release_all_slots(m_ctx, list, count);
    // Emptied before the tokens are read again, so no list can be released twice.
    m_retiredSlots.clear();
    refresh();
}

// Signs with the given PIN, or in the open session when it is empty. The answer is the destination
// path, an error of signing or writing, or the message for a failed PIN check.
QString Pkcs11TokenBridge::signAR(const QString& serial, const QString& alias, const QString& source,
                                  const QString& destination, bool, const QString& pin) {
    // The document is read before any log-in, so a wrong path does not cost a PIN attempt.
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return QStringLiteral("No se encuentra el documento %1").arg(source);
    const QByteArray document = input.readAll();
    QString answer;
    const TPinCheck check = withPrivateKey(serial, alias, pin, [&](const SigningKey& signing) {
        QString error;
        const auto signature = cmssignature::sign(document, signing.signer->x509, signing.key, signing.chain, &error);
        answer = signature ? writeSignedFile(destination, *signature) : QStringLiteral("Error de firma: ") + error;
    });
    return check == TPinCheck::Granted ? answer : pinCheckMessage(check);
}

// Works in the open session alone, as it takes no PIN. It reads the file, lets signPdfInSession()
// do the signing in memory and writes the result; the signer's name is left empty here and filled
// in there.
QString Pkcs11TokenBridge::signPades(const QString& serial, const QString& alias, const QString& source,
                                     const QString& destination, const QString& reason, const QString& location,
                                     bool visible, const QString& hashName, bool) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return QStringLiteral("No se encuentra el documento %1").arg(source);
    TPdfSignatureOptions options;
    options.reason = reason;
    options.location = location;
    options.visible = visible;
    options.hashName = hashName;
    QString error;
    const auto signedPdf = signPdfInSession(serial, alias, input.readAll(), options, &error);
    return signedPdf ? writeSignedFile(destination, *signedPdf) : error;
}

// Shared frame of the three in-memory signatures: runs SIGN with the session's key and turns both
// kinds of failure, no matching session or a failed signature, into none plus a text.
std::optional<QByteArray> Pkcs11TokenBridge::signedInSession(const QString& serial, const QString& alias,
                                                             const SessionSignature& sign, QString* error) {
    std::optional<QByteArray> signature;
    QString reason;
    // The empty PIN is what selects the open session in withPrivateKey().
    const TPinCheck check = withPrivateKey(serial, alias, QString(), [&](const SigningKey& signing) {
        signature = sign(signing, &reason);
        if (!signature) reason = QStringLiteral("Error de firma: ") + reason;
    });
    // ERROR is written on success too, and is then whatever SIGN left in REASON, so the returned
    // value and not the text tells whether it worked.
    if (error) *error = check == TPinCheck::Granted ? reason : pinCheckMessage(check);
    return signature;
}

std::optional<QByteArray> Pkcs11TokenBridge::signInSession(const QString& serial, const QString& alias,
                                                           const QByteArray& document, QString* error) {
    return signedInSession(
        serial, alias,
        [&](const SigningKey& signing, QString* reason) {
            return cmssignature::sign(document, signing.signer->x509, signing.key, signing.chain, reason);
        },
        error);
}

std::optional<QByteArray> Pkcs11TokenBridge::addSignerInSession(const QString& serial, const QString& alias,
                                                                const QByteArray& signature, QString* error) {
    return signedInSession(
        serial, alias,
        [&](const SigningKey& signing, QString* reason) {
            return cmssignature::addSigner(signature, signing.signer->x509, signing.key, signing.chain, reason);
        },
        error);
}

std::optional<QByteArray> Pkcs11TokenBridge::signPdfInSession(const QString& serial, const QString& alias,
                                                              const QByteArray& pdf,
                                                              const TPdfSignatureOptions& options, QString* error) {
    return signedInSession(
        serial, alias,
        [&](const SigningKey& signing, QString* reason) {
            TPdfSignatureOptions named = options;
            if (named.signerName.isEmpty())
                named.signerName = certificatetext::subjectValue(signing.signer->x509, QStringLiteral("2.5.4.3"));
            return pdfsignature::sign(pdf, named, signing.signer->x509, signing.key, signing.chain, reason);
        },
        error);
}

int Pkcs11TokenBridge::addDocument(const QString& file, const QString& locator, const QString& serial) {
    QFile document(file);
    if (!document.open(QIODevice::ReadOnly)) return 3;
    // Reads the tokens again so that one plugged in since the last reading is found. An open
    // session survives this, because refresh() sets its slots aside. OWNER must be looked up after
    // it, not before.
    refresh();
    const Token* owner = token(serial);
    if (!owner) return 4;
    if (owner->certificates.isEmpty()) return 1;
    const QByteArray bytes = document.readAll();
    // The module exists here: a token can be in the list only if the constructor loaded libp11,
    // and it creates the module before the first refresh().
    Pkcs11DataObjects objects(*m_module);
    // Locator L7 and file /tmp/a.pdf give the label "L7_a.pdf". Storing the same file name under
    // the same locator again therefore replaces the earlier object.
    const QString label = locator + QLatin1Char('_') + QFileInfo(file).fileName();
    switch (objects.store(owner->serial, label, bytes)) {
        case Pkcs11DataObjects::Outcome::Stored:
            return 0;
        // The token can be pulled out between the refresh above and the write, so this answer is
        // possible even though OWNER was found.
        case Pkcs11DataObjects::Outcome::NoToken:
            return 4;
        case Pkcs11DataObjects::Outcome::NotStored:
            break;
    }
    return 2;
}

void Pkcs11TokenBridge::setProxy(const QString& socksHost, const QString& socksPort, const QString& httpHost,
                                 const QString& httpPort, const QString& user, const QString& password) {
    // Replaces all six values at once; the next upload uses them.
    m_proxy = TBridgeProxy{socksHost, socksPort, httpHost, httpPort, user, password};
}

QString Pkcs11TokenBridge::uploadPdf(const QString& file, const QString& key, const QString& locator) {
    // The transfer itself is done by the upload function held in m_upload, which gets the current
    // proxy with the call. If none is set, the answer is the "not available" text.
    return m_upload ? m_upload(file, key, locator, m_proxy) : kNotAvailable;
}

}  // namespace tessaly
