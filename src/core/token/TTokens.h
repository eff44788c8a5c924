#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly {

class ITokenBridge;

// One certificate of a token, with what the program reads of it once.
class TTkCert {
public:
    TTkCert(ITokenBridge& bridge, int tokenIndex, QString tokenSerial, QString alias);

    int tokenIndex() const { return FTokenIndex; }
    QString tokenSerial() const { return FTokenSerial; }
    QString alias() const { return FAlias; }
    QString commonName() const { return FCommonName; }
    QString subject() const { return FSubject; }
    QString issuer() const { return FIssuer; }
    QString serialNumber() const { return FSerial; }
    QString publicKey() const { return FPublicKey; }
    bool selfSigned() const { return FSelfSigned; }
    QString email() const { return FEmail; }
    QString locality() const { return FLocality; }
    // Extension values by OID, critical extensions first.
    const QList<QPair<QString, QString>>& extensions() const { return FExtOIDList; }
    QString extension(const QString& oid) const;

private:
    int FTokenIndex;
    QString FTokenSerial;
    QString FAlias;
    QString FLanguage, FState, FLocality, FEmail, FSubjectSerial, FGivenName, FSurname, FCommonName,
        FOrganisationalUnit;
    QString FSubject, FSubjectOID, FIssuer, FSerial, FPublicKey;
    bool FSelfSigned = false;
    QList<QPair<QString, QString>> FExtOIDList;
};

// One connected token.
class TTokenInfo {
public:
    TTokenInfo(ITokenBridge& bridge, int index, QString serial);

    QString label() const { return FLabel; }
    int index() const { return FIndex; }
    QString serial() const { return FSerial; }
    int FTokenType = 15;
    const QList<std::shared_ptr<TTkCert>>& certificates() const { return FCerts; }
    // The certificate with the token's private key; found on first use.
    const TTkCert* mainCertificate() const;

private:
    ITokenBridge& m_bridge;
    QString FLabel;
    int FIndex;
    QString FSerial;
    QList<std::shared_ptr<TTkCert>> FCerts;
    mutable std::optional<QString> m_mainAlias;
};

// The tokens known to the bridge (the global `Tokens` of the program).
class TTokens {
public:
    explicit TTokens(ITokenBridge& bridge);

    // Reloads the tokens, keeping the entry of KEEPSERIAL as it was; the token
    // count, or -1 when the bridge failed.
    int LoadDataFromVELORCT(const QString& keepSerial = QString());
    int state() const { return m_state; }
    const QList<std::shared_ptr<TTokenInfo>>& tokens() const { return m_tokens; }
    const TTokenInfo* find(const QString& serial) const;

private:
    ITokenBridge& m_bridge;
    QList<std::shared_ptr<TTokenInfo>> m_tokens;
    int m_state = 0;
};

}  // namespace tessaly
