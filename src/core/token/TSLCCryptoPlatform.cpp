/*
 * Wraps the already loaded tokens in a tree of platform, manager, store and certificate objects.
 * The constructors build the whole tree once and later calls only look it up by index, while
 * extension and subject values are fetched from the bridge at each call. Managers, stores and
 * certificates hold references into the TTokens entries, so the tree must not be used once a
 * reload has dropped those entries.
 */
#include "core/token/TSLCCryptoPlatform.h"

#include "core/token/ITokenBridge.h"
#include "core/token/TSLCSignatureManager.h"
#include "core/token/TTokens.h"

namespace tessaly {
namespace {}  // namespace

QString TSLCX509Certificate::Get_CommonName() const {
    return m_certificate.commonName();
}

int TSLCX509Certificate::getOIDExtensionValue(const QString& oid, QString& value) const {
    // An absent value is an empty one, not an error: the bridge answers empty.
    value = m_bridge.getExtensionValue(m_certificate.tokenSerial(), m_certificate.alias(), oid);
    return 0;
}

int TSLCX509Certificate::getValueOID(const QString& oid, QString& value) const {
    value = m_bridge.getSubjectOIDValue(m_certificate.tokenSerial(), m_certificate.alias(), oid);
    return 0;
}

TSLCPrivateKeyCertificateStore::TSLCPrivateKeyCertificateStore(ITokenBridge& bridge, const TTokenInfo& token)
    : m_token(token) {
    for (const auto& certificate : token.certificates())
        m_chain.append(std::make_shared<TSLCX509Certificate>(bridge, *certificate));
    // The main certificate gets a wrapper of its own besides the one in the chain, so compare the
    // wrapped certificates, not the wrapper addresses.
    if (const TTkCert* main = token.mainCertificate()) m_main = std::make_shared<TSLCX509Certificate>(bridge, *main);
}

TSLCCertificateManager::TSLCCertificateManager(ITokenBridge& bridge, const TTokenInfo& token) : m_token(token) {
    // A token without certificates gets no store: its store count is 0 and index 0 answers null.
    if (!token.certificates().isEmpty())
        m_stores.append(std::make_shared<TSLCPrivateKeyCertificateStore>(bridge, token));
}

const TSLCPrivateKeyCertificateStore* TSLCCertificateManager::Get_PrivateKeyCertificateStores(int index) const {
    return index >= 0 && index < m_stores.size() ? m_stores[index].get() : nullptr;
}

TSLCCryptoPlatform::TSLCCryptoPlatform(ITokenBridge& bridge, const TTokens& tokens) {
    for (const auto& token : tokens.tokens())
        m_managers.append(std::make_shared<TSLCCertificateManager>(bridge, *token));
}

const TSLCCertificateManager* TSLCCryptoPlatform::Get_USBCryptoDisks(int index) const {
    return index >= 0 && index < m_managers.size() ? m_managers[index].get() : nullptr;
}

}  // namespace tessaly
