/*
 * Answers questions about the connected PKCS#11 tokens and their certificates, and signs documents
 * with their keys. A refresh takes a snapshot of the tokens through libp11, and the lookups by
 * serial and alias read it; the constructor, the token count and the connection check renew it.
 * The certificates in the snapshot belong to libp11's slot list, so pointers to them end with the
 * next refresh. Signing instead logs in, lists the certificates again, runs a callback with the
 * private key and logs out.
 */
#include "core/certificados/Pkcs11TokenBridge.h"

#include "core/certificados/CertificateText.h"
#include "core/certificados/CmsSignature.h"
#include "core/shared/Secret.h"
#include "core/shared/Trace.h"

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

// A certificate with a key and this extension is preferred as the token's main one.
const QString kAuthorityLocatorOid = QStringLiteral("2.999.1.19");

// Falls back to the identifier in hex when there is no label: the bytes 01 AF give "01af". The
// snapshot and the signing path both name certificates through this function, so an alias handed
// out by one is found by the other.
QString aliasOf(const PKCS11_CERT& certificate) {
    const QString label = QString::fromUtf8(certificate.label ? certificate.label : "");
    return label.isEmpty()
               ? QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char*>(certificate.id), int(certificate.id_len)).toHex())
               : label;
}

// Null becomes empty text, and the blanks go so that serials compare equal to the trimmed ones
// callers ask for.
QString trimmedText(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

}  // namespace

// If the module can't be loaded, the context stays null and refresh does nothing, so the object
// lives on as if no token were connected, with the reason in m_loadError.
Pkcs11TokenBridge::Pkcs11TokenBridge(TokenBridgeSettings settings) : m_settings(std::move(settings)) {
    m_ctx = PKCS11_CTX_new();
    if (!m_ctx || PKCS11_CTX_load(m_ctx, m_settings.module.toLocal8Bit().constData()) != 0) {
        m_loadError = QStringLiteral("cannot load the PKCS#11 module %1").arg(m_settings.module);
        trace(m_loadError);
        if (m_ctx) PKCS11_CTX_free(m_ctx);
        m_ctx = nullptr;
        return;
    }
    refresh();
}

// The slots go first, because releasing them needs the context and the module that are taken down
// next.
Pkcs11TokenBridge::~Pkcs11TokenBridge() {
    release();
    if (m_ctx) {
        PKCS11_CTX_unload(m_ctx);
        PKCS11_CTX_free(m_ctx);
    }
}

// The snapshot points into the slot list, so it is emptied before the list is released. Resetting
// the pointer and the count makes a second call harmless.
void Pkcs11TokenBridge::release() {
    m_tokens.clear();
    if (m_slots) PKCS11_release_all_slots(m_ctx, m_slots, m_slotCount);
    m_slots = nullptr;
    m_slotCount = 0;
}

void Pkcs11TokenBridge::refresh() {
    if (!m_ctx) return;
    release();
    if (PKCS11_enumerate_slots(m_ctx, &m_slots, &m_slotCount) != 0) {
        trace(QStringLiteral("token bridge: the slots cannot be listed"));
        // Leaves nothing for the next release to free after a listing that failed.
        m_slots = nullptr;
        m_slotCount = 0;
        return;
    }
    for (unsigned int i = 0; i < m_slotCount; ++i) {
        PKCS11_SLOT* slot = m_slots + i;
        // Slots without a token, and tokens not yet initialised, don't appear in the snapshot; a
        // token's index here may therefore differ from its slot's.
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
        // Private keys are normally hidden before login, so the public halves are listed in their
        // place. If that fails the certificates are still listed, but all count as having no key.
        if (PKCS11_enumerate_public_keys(slot->token, &keys, &keyCount) != 0) keyCount = 0;
        if (PKCS11_enumerate_certs(slot->token, &certificates, &certificateCount) == 0) {
            for (unsigned int c = 0; c < certificateCount; ++c) {
                const PKCS11_CERT& certificate = certificates[c];
                const QByteArray id(reinterpret_cast<const char*>(certificate.id), int(certificate.id_len));
                bool hasKey = false;
                // A key pair on the token shows its public half with the certificate's id.
                for (unsigned int k = 0; k < keyCount && !hasKey; ++k)
                    hasKey = QByteArray(reinterpret_cast<const char*>(keys[k].id), int(keys[k].id_len)) == id;
                // The identifier is a copy, while the X509 pointer is borrowed from libp11 and
                // must not be freed here.
                token.certificates.append({aliasOf(certificate), id, certificate.x509, hasKey});
            }
        }
        m_tokens.append(token);
    }
    // Probing the tokens can leave errors in OpenSSL's queue, which a later operation would report
    // as its own.
    ERR_clear_error();
}

// The pointer leads into m_tokens and holds only until the next refresh.
Pkcs11TokenBridge::Token* Pkcs11TokenBridge::token(const QString& serial) {
    const QString wanted = serial.trimmed();
    for (Token& token : m_tokens)
        if (token.serial == wanted) return &token;
    return nullptr;
}

// Null when the token or the alias is unknown; of two equal aliases the first wins. The getters
// below hand the result, null included, to certificatetext.
X509* Pkcs11TokenBridge::certificate(const QString& serial, const QString& alias) {
    Token* owner = token(serial);
    if (!owner) return nullptr;
    for (const Certificate& certificate : owner->certificates)
        if (certificate.alias == alias) return certificate.x509;
    return nullptr;
}

// Renews the snapshot, so call it before walking the indexes: getSerialNumber reads the list that
// this leaves behind.
int Pkcs11TokenBridge::getTokenCount() {
    refresh();
    return int(m_tokens.size());
}

QString Pkcs11TokenBridge::getSerialNumber(int tokenIndex) {
    return tokenIndex >= 0 && tokenIndex < m_tokens.size() ? m_tokens[tokenIndex].serial : QString();
}

// Searches the configured mounts backwards, from path to serial. Both sides are cleaned, so
// "/media/a/" matches "/media/a". The token need not be connected.
QString Pkcs11TokenBridge::getSerialNumberAt(const QString& mountPath) {
    const QString wanted = QDir::cleanPath(mountPath);
    for (auto it = m_settings.mounts.cbegin(); it != m_settings.mounts.cend(); ++it)
        if (QDir::cleanPath(it.value()) == wanted) return it.key();
    return {};
}

QString Pkcs11TokenBridge::getCertificateSerialNumber(const QString& serial, const QString& alias) {
    return certificatetext::serialNumber(certificate(serial, alias));
}

// Comes from the configured mounts, not from the snapshot, so it also answers for a token that is
// not connected.
QString Pkcs11TokenBridge::getLetter(const QString& serial) {
    return m_settings.mounts.value(serial.trimmed());
}

QString Pkcs11TokenBridge::getLabel(const QString& serial) {
    const Token* owner = token(serial);
    return owner ? owner->label : QString();
}

// The kind comes from the settings by the token's model. An unknown token, a model without an
// entry and a kind outside 0 to 4 all give 15: a configured 3 stays 3, a configured 7 becomes 15.
int Pkcs11TokenBridge::getType(const QString& serial) {
    const Token* owner = token(serial);
    if (!owner) return 15;
    const int kind = m_settings.kinds.value(owner->model, 15);
    return kind >= 0 && kind <= 4 ? kind : 15;
}

// Looks at the slots anew, so a token plugged in or removed since the last refresh is noticed.
// X509 pointers obtained earlier are no longer valid afterwards.
bool Pkcs11TokenBridge::isConnectedToken(const QString& serial) {
    refresh();
    return token(serial) != nullptr;
}

// The first certificate with both a key and the authority's extension wins; failing that, the
// first with a key; failing that, empty. With A holding only a key and B holding a key and the
// extension, the answer is B even though A comes first.
QString Pkcs11TokenBridge::getMainAlias(const QString& serial) {
    const Token* owner = token(serial);
    if (!owner) return {};
    QString withKey;
    for (const Certificate& certificate : owner->certificates) {
        if (!certificate.hasKey) continue;
        if (!certificatetext::extensionValue(certificate.x509, kAuthorityLocatorOid).isEmpty())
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

// Gives the whole subject, just as getSubject does; no single attribute is picked.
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

// This is the serialNumber attribute inside the subject's name, which identifies the holder; the
// certificate's own number comes from getCertificateSerialNumber.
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

// Looks for the direct issuer among the other certificates of the same token. The certificate
// itself is left out, so a self-signed one doesn't count as its own issuer.
bool Pkcs11TokenBridge::verificarIssuerAR(const QString& serial, const QString& alias) {
    X509* x509 = certificate(serial, alias);
    const Token* owner = token(serial);
    if (!x509 || !owner) return false;
    for (const Certificate& other : owner->certificates)
        if (other.x509 != x509 && certificatetext::issuedBy(x509, other.x509)) return true;
    return false;
}

// Runs WORK while the user is logged in, and only when the key was found; Granted therefore means
// that WORK ran, not that it succeeded. The signer, the key and the chain must not be kept after
// WORK returns.
TPinCheck Pkcs11TokenBridge::withPrivateKey(
    const QString& serial, const QString& alias, const QString& pin,
    const std::function<void(PKCS11_CERT*, EVP_PKEY*, const QList<X509*>&)>& work) {
    Token* owner = token(serial);
    if (!owner) return TPinCheck::NoToken;
    // Answered from the snapshot's flag, without trying a login on a locked token.
    if (owner->slot->token->userPinLocked) return TPinCheck::PinLocked;
    // Old errors must go first, or the reason read after a failed login could belong to something
    // else.
    ERR_clear_error();
    QByteArray pinBytes = pin.toUtf8();
    // The 0 asks for the user's login, not the security officer's.
    const int login = PKCS11_login(owner->slot, 0, pinBytes.constData());
    // Wiped before the outcome is examined, so that no return path leaves this copy in memory.
    wipeSecret(pinBytes);
    if (login != 0) {
        const unsigned long reason = ERR_GET_REASON(ERR_peek_last_error());
        ERR_clear_error();
        if (reason == kPinLocked) return TPinCheck::PinLocked;
        if (reason == kPinIncorrect || reason == kPinLenRange) return TPinCheck::WrongPin;
        // Any other login failure is also answered as WrongPin; the trace keeps the real reason,
        // in hex.
        trace(QStringLiteral("token bridge: login failed with reason %1").arg(reason, 0, 16));
        return TPinCheck::WrongPin;
    }
    // From here on there is no early return, so the logout below also runs when the certificate or
    // its key is missing.
    TPinCheck result = TPinCheck::NoKey;
    PKCS11_CERT* certificates = nullptr;
    unsigned int count = 0;
    // PKCS11_find_key needs libp11's own certificate record, which the snapshot doesn't keep, so
    // the certificates are listed again.
    if (PKCS11_enumerate_certs(owner->slot->token, &certificates, &count) == 0) {
        QList<X509*> chain;
        PKCS11_CERT* signer = nullptr;
        for (unsigned int i = 0; i < count; ++i) {
            // Certificates with other aliases go along as the chain, whether or not they issued
            // the signer's.
            if (aliasOf(certificates[i]) == alias)
                signer = &certificates[i];
            else
                chain.append(certificates[i].x509);
        }
        PKCS11_KEY* key = signer ? PKCS11_find_key(signer) : nullptr;
        EVP_PKEY* privateKey = key ? PKCS11_get_private_key(key) : nullptr;
        if (privateKey) {
            result = TPinCheck::Granted;
            work(signer, privateKey, chain);
            // Gives back the reference that PKCS11_get_private_key handed out; the PKCS11_KEY
            // stays with libp11.
            EVP_PKEY_free(privateKey);
        }
    }
    PKCS11_logout(owner->slot);
    ERR_clear_error();
    return result;
}

// Hands out no key: with empty work it only tells whether the PIN opens the token and the alias
// has a private key. It is a real login, so a wrong PIN may count against the token's tries.
TPinCheck Pkcs11TokenBridge::getPrivateKey(const QString& serial, const QString& alias, const QString& pin) {
    return withPrivateKey(serial, alias, pin, [](PKCS11_CERT*, EVP_PKEY*, const QList<X509*>&) {});
}

// Answers DESTINATION on success and a message for the user otherwise, so callers tell the two
// apart by comparing the answer with the path they gave. The unnamed flag has no effect.
QString Pkcs11TokenBridge::signAR(const QString& serial, const QString& alias, const QString& source,
                                  const QString& destination, bool, const QString& pin) {
    QFile input(source);
    // Read before the login, so that a missing document costs no PIN entry.
    if (!input.open(QIODevice::ReadOnly)) return QStringLiteral("No se encuentra el documento %1").arg(source);
    const QByteArray document = input.readAll();
    QString answer;
    const TPinCheck check =
        withPrivateKey(serial, alias, pin, [&](PKCS11_CERT* signer, EVP_PKEY* key, const QList<X509*>& chain) {
            QString error;
            const auto signature = cmssignature::sign(document, signer->x509, key, chain, &error);
            if (!signature) {
                answer = QStringLiteral("Error de firma: ") + error;
                return;
            }
            // QSaveFile writes to a temporary file and replaces the destination only on commit, so
            // a failed write leaves an earlier signature file untouched.
            QSaveFile output(destination);
            if (!output.open(QIODevice::WriteOnly) || output.write(*signature) != signature->size() ||
                !output.commit()) {
                answer = QStringLiteral("No se puede escribir %1").arg(destination);
                return;
            }
            answer = destination;
        });
    switch (check) {
        case TPinCheck::Granted:
            // The login and the key were fine, but the text may still be the signing or writing
            // error set inside the callback.
            return answer;
        case TPinCheck::WrongPin:
            return QStringLiteral("Password incorrecto.");
        case TPinCheck::PinLocked:
            return QStringLiteral("El PIN del dispositivo está bloqueado.");
        case TPinCheck::NoToken:
            return QStringLiteral("El dispositivo no está conectado.");
        default:
            return QStringLiteral("No se encuentra la clave privada del certificado.");
    }
}

}  // namespace tessaly
