#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace tessaly {

class ITokenBridge;
class TTkCert;
class TTokenInfo;
class TTokens;

// The crypto object model the rest of the program uses, over the tokens of
// the bridge: platform -> certificate manager per token -> private-key
// certificate store -> X.509 certificates.

class TSLCX509Certificate {
public:
    TSLCX509Certificate(ITokenBridge& bridge, const TTkCert& certificate)
        : m_bridge(bridge), m_certificate(certificate) {}

    QString Get_CommonName() const;
    // 0 and the value, or an error code when there is none.
    int getOIDExtensionValue(const QString& oid, QString& value) const;
    int getValueOID(const QString& oid, QString& value) const;
    const TTkCert& certificate() const { return m_certificate; }

private:
    ITokenBridge& m_bridge;
    const TTkCert& m_certificate;
};

class TSLCPrivateKeyCertificateStore {
public:
    TSLCPrivateKeyCertificateStore(ITokenBridge& bridge, const TTokenInfo& token);

    const TSLCX509Certificate* Get_MainCertificate() const { return m_main.get(); }
    const QList<std::shared_ptr<TSLCX509Certificate>>& chain() const { return m_chain; }
    const TTokenInfo& token() const { return m_token; }

private:
    const TTokenInfo& m_token;
    QList<std::shared_ptr<TSLCX509Certificate>> m_chain;
    std::shared_ptr<TSLCX509Certificate> m_main;
};

class TSLCCertificateManager {
public:
    TSLCCertificateManager(ITokenBridge& bridge, const TTokenInfo& token);

    int Get_countPrivateKeyCertificateStores() const { return m_stores.size(); }
    const TSLCPrivateKeyCertificateStore* Get_PrivateKeyCertificateStores(int index) const;
    const TTokenInfo& token() const { return m_token; }

private:
    const TTokenInfo& m_token;
    QList<std::shared_ptr<TSLCPrivateKeyCertificateStore>> m_stores;
};

class TSLCCryptoPlatform {
public:
    TSLCCryptoPlatform(ITokenBridge& bridge, const TTokens& tokens);

    int Get_countUSBCryptoDisks() const { return m_managers.size(); }
    const TSLCCertificateManager* Get_USBCryptoDisks(int index) const;
    // Kept for the callers of the original platform; tokens come from the bridge.
    void detectUSBCryptoDisks() {}
    void setProxyHost(const QString&) {}
    void setProxyAuthentication(const QString&, const QString&) {}

private:
    QList<std::shared_ptr<TSLCCertificateManager>> m_managers;
};

}  // namespace tessaly
