/*
 * Gives callers the certificates and private keys of PKCS#11 tokens, addressed by token serial and
 * certificate alias instead of by slot. The certificate getters take that pair and answer in plain
 * Qt types, so no library handle leaves the public interface. Signing needs a logged-in key, which
 * comes either from a PIN given with the call or from a session: openSession first, then the
 * InSession methods, then closeSession. Both ways share the library context, the slot list and the
 * token list kept in the private members.
 */
#pragma once

#include "core/config/TokenSerialLookup.h"
#include "core/token/ITokenBridge.h"
#include "core/token/TokenBridgeSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

// Declared by tag only, so that users of this header need neither the libp11 nor the OpenSSL
// headers. The tags and the two typedefs must stay the same as the libraries' own, or the source
// file that includes both will not compile.
struct PKCS11_ctx_st;
struct PKCS11_slot_st;
struct PKCS11_cert_st;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace tessaly {

// Incomplete here and held by a unique_ptr, which is why the destructor is only declared in this
// header: it has to be defined where Pkcs11Module is a complete type.
class Pkcs11Module;

// The token bridge over a PKCS#11 module (libp11) and OpenSSL: smart cards
// and USB tokens through OpenSC or p11-kit, SoftHSM2 in tests.
class Pkcs11TokenBridge : public ITokenBridge, public ITokenSerialLookup {
public:
    explicit Pkcs11TokenBridge(TokenBridgeSettings settings);
    ~Pkcs11TokenBridge() override;
    // The members include raw library pointers, and a copied bridge would hold the same context
    // and slots a second time.
    Pkcs11TokenBridge(const Pkcs11TokenBridge&) = delete;
    Pkcs11TokenBridge& operator=(const Pkcs11TokenBridge&) = delete;

    // Answers the lookup interface from the bridge's own method, so both interfaces give the same
    // serial for a mount path.
    QString serialOfTokenAt(const QString& mountPath) override { return getSerialNumberAt(mountPath); }

    // Empty when the module loaded.
    QString loadError() const { return m_loadError; }

    // The index serves only to reach a serial; the other token methods take the serial, or a mount
    // path in the case of getSerialNumberAt.
    int getTokenCount() override;
    QString getSerialNumber(int tokenIndex) override;
    QString getSerialNumberAt(const QString& mountPath) override;
    QString getCertificateSerialNumber(const QString& serial, const QString& alias) override;
    QString getLetter(const QString& serial) override;
    QString getLabel(const QString& serial) override;
    int getType(const QString& serial) override;
    bool isConnectedToken(const QString& serial) override;
    QString getMainAlias(const QString& serial) override;
    QStringList getAliases(const QString& serial) override;
    QStringList getCriticalExtensionOIDs(const QString& serial, const QString& alias) override;
    QStringList getNonCriticalExtensionOIDs(const QString& serial, const QString& alias) override;
    QString getExtensionValue(const QString& serial, const QString& alias, const QString& oid) override;
    QString getSubjectOIDValue(const QString& serial, const QString& alias, const QString& oid) override;
    QString getIssuerOIDValue(const QString& serial, const QString& alias, const QString& oid) override;
    QString getPublicKey(const QString& serial, const QString& alias) override;
    QString getIssuer(const QString& serial, const QString& alias) override;
    QString getSubject(const QString& serial, const QString& alias) override;
    QString getSubjectOID(const QString& serial, const QString& alias) override;
    QString getSubjectLang(const QString& serial, const QString& alias) override;
    QString getSubjectST(const QString& serial, const QString& alias) override;
    QString getSubjectL(const QString& serial, const QString& alias) override;
    QString getSubjectEMail(const QString& serial, const QString& alias) override;
    QString getSubjectSerialNumber(const QString& serial, const QString& alias) override;
    QString getSubjectGiveName(const QString& serial, const QString& alias) override;
    QString getSubjectSurname(const QString& serial, const QString& alias) override;
    QString getSubjectCN(const QString& serial, const QString& alias) override;
    QString getSubjectOU(const QString& serial, const QString& alias) override;
    QString getNotAfter(const QString& serial, const QString& alias) override;
    bool isSelfSigned(const QString& serial, const QString& alias) override;
    bool verificarIssuerAR(const QString& serial, const QString& alias) override;
    // Hands back only the outcome of the PIN check, never the key, so to a caller this is a way to
    // test a PIN. TCertificateAR::checkPassword uses it like that.
    TPinCheck getPrivateKey(const QString& serial, const QString& alias, const QString& pin) override;
    TPinCheck openSession(const QString& serial, const QString& alias, const QString& pin) override;
    void closeSession() override;
    QString signAR(const QString& serial, const QString& alias, const QString& source, const QString& destination,
                   bool connected, const QString& pin) override;
    QString signPades(const QString& serial, const QString& alias, const QString& source, const QString& destination,
                      const QString& reason, const QString& location, bool visible, const QString& hashName,
                      bool connected) override;
    // This method and the two after it take no PIN, so they depend on a session opened before.
    // They return no value on failure, with the reason in the error string.
    std::optional<QByteArray> signInSession(const QString& serial, const QString& alias, const QByteArray& document,
                                            QString* error) override;
    std::optional<QByteArray> addSignerInSession(const QString& serial, const QString& alias,
                                                 const QByteArray& signature, QString* error) override;
    std::optional<QByteArray> signPdfInSession(const QString& serial, const QString& alias, const QByteArray& pdf,
                                               const TPdfSignatureOptions& options, QString* error) override;
    int addDocument(const QString& file, const QString& locator, const QString& serial) override;
    // Not offered by this bridge: the answer is -1 whatever the arguments.
    int createPdf(const QStringList&, const QString&) override { return -1; }
    void setProxy(const QString& socksHost, const QString& socksPort, const QString& httpHost, const QString& httpPort,
                  const QString& user, const QString& password) override;
    QString uploadPdf(const QString& file, const QString& key, const QString& locator) override;

    // The network side of uploadPdf, given by the program (the bridge itself
    // speaks no HTTP); without one uploadPdf answers "not available".
    using DocumentUpload = std::function<QString(const QString& file, const QString& key, const QString& locator,
                                                 const TBridgeProxy& proxy)>;
    // Replaces the function set before; setting an empty one puts uploadPdf back to its "not
    // available" answer.
    void setDocumentUpload(DocumentUpload upload) { m_upload = std::move(upload); }
    bool prepareCorvex(const QString&) override { return false; }
    QString validarCodigoSinUso_cl(const QString&, const QString&, const QString&) override { return kNotAvailable; }
    QString usarCodigo_cl(const QString&, const QString&, const QString&, const QString&) override {
        return kNotAvailable;
    }

private:
    // Copies of this struct share one X509 through the shared_ptr, and the certificate is freed
    // when the last copy goes.
    struct Certificate {
        QString alias;
        QByteArray id;
        // A copy of our own: libp11 frees its certificates of a slot at every login and logout.
        std::shared_ptr<X509> x509;
        bool hasKey = false;
    };
    struct Token {
        // Not owned: it points into a slot list, so a Token must not be used once that list has
        // been released.
        PKCS11_slot_st* slot = nullptr;
        QString serial;
        QString label;
        QString model;
        QList<Certificate> certificates;
    };

    // A logged-in token with one certificate's private key at hand.
    struct SigningKey {
        QString serial;
        QString alias;
        // Plain pointers, so copying a SigningKey copies no key and destroying one ends no log-in.
        // Ending it is the work of logOut.
        PKCS11_slot_st* slot = nullptr;
        PKCS11_cert_st* signer = nullptr;
        EVP_PKEY* key = nullptr;
        // Unlike Certificate::x509, these pointers hold no reference, so the certificates must be
        // kept alive elsewhere while the chain is in use.
        QList<X509*> chain;
    };
    using SigningWork = std::function<void(const SigningKey&)>;

    void refresh();
    void release();
    void releaseSlots();
    Token* token(const QString& serial);
    X509* certificate(const QString& serial, const QString& alias);
    // The return value tells how the PIN check went; the slot, certificate and key come back
    // through the last parameter.
    TPinCheck logIn(const QString& serial, const QString& alias, const QString& pin, SigningKey& signing);
    // Static, so it works from the SigningKey it is given and not from m_session. The non-const
    // reference lets it change the caller's copy.
    static void logOut(SigningKey& signing);
    // Runs WORK with the certificate's private key: with a PIN in a log-in of
    // its own, without one in the open session.
    TPinCheck withPrivateKey(const QString& serial, const QString& alias, const QString& pin, const SigningWork& work);
    // One signature made in the open session: SIGN's bytes, or none with the
    // PIN check's message or "Error de firma: " + the signing's reason in ERROR.
    using SessionSignature = std::function<std::optional<QByteArray>(const SigningKey&, QString* reason)>;
    // Takes no PIN and so needs the open session. The callback reports its reason through a
    // pointer of its own, which leaves the prefix to be added here.
    std::optional<QByteArray> signedInSession(const QString& serial, const QString& alias, const SessionSignature& sign,
                                              QString* error);

    TokenBridgeSettings m_settings;
    // Members are destroyed in reverse order, so the module outlives the certificates in m_tokens.
    // The raw pointers below are not freed that way and need an explicit release.
    std::unique_ptr<Pkcs11Module> m_module;
    PKCS11_ctx_st* m_ctx = nullptr;
    // Goes together with m_slotCount: libp11 wants both the array and its length to release a slot
    // list, which is also why m_retiredSlots stores pairs.
    PKCS11_slot_st* m_slots = nullptr;
    unsigned int m_slotCount = 0;
    // Slot lists read again while a session was open: its key still lives in one of them.
    QList<QPair<PKCS11_slot_st*, unsigned int>> m_retiredSlots;
    QList<Token> m_tokens;
    QString m_loadError;
    // No value means no session is open. There is room for one only, bound to one serial and one
    // alias.
    std::optional<SigningKey> m_session;
    TBridgeProxy m_proxy;
    DocumentUpload m_upload;
};

}  // namespace tessaly
