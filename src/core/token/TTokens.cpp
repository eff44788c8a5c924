/*
 * Loads the bridge's tokens and certificates into memory, so that later reads of names, subjects
 * and extensions need no bridge call. TTokens builds a TTokenInfo per token index, which builds a
 * TTkCert per alias, which asks for its values in its constructor. Pointers from find and
 * mainCertificate belong to these shared entries and are valid only as long as the entries are
 * held.
 */
#include "core/token/TTokens.h"

#include "core/shared/Trace.h"
#include "core/token/ITokenBridge.h"

namespace tessaly {

TTkCert::TTkCert(ITokenBridge& bridge, int tokenIndex, QString tokenSerial, QString alias)
    : FTokenIndex(tokenIndex), FTokenSerial(std::move(tokenSerial)), FAlias(std::move(alias)) {
    // The members are read here because the parameters were moved from in the initialiser list and
    // may be empty by now.
    const QString& s = FTokenSerial;
    const QString& a = FAlias;
    FLanguage = bridge.getSubjectLang(s, a);
    FState = bridge.getSubjectST(s, a);
    FLocality = bridge.getSubjectL(s, a);
    FEmail = bridge.getSubjectEMail(s, a);
    FSubjectSerial = bridge.getSubjectSerialNumber(s, a);
    FGivenName = bridge.getSubjectGiveName(s, a);
    FSurname = bridge.getSubjectSurname(s, a);
    FCommonName = bridge.getSubjectCN(s, a);
    FOrganisationalUnit = bridge.getSubjectOU(s, a);
    FSubject = bridge.getSubject(s, a);
    FSubjectOID = bridge.getSubjectOID(s, a);
    FIssuer = bridge.getIssuer(s, a);
    FSerial = bridge.getCertificateSerialNumber(s, a);
    FPublicKey = bridge.getPublicKey(s, a);
    FSelfSigned = bridge.isSelfSigned(s, a);
    for (const QString& oid : bridge.getCriticalExtensionOIDs(s, a) + bridge.getNonCriticalExtensionOIDs(s, a))
        FExtOIDList.append({oid, bridge.getExtensionValue(s, a, oid)});
}

// The first match wins, and an absent extension looks the same as one with an empty value.
QString TTkCert::extension(const QString& oid) const {
    for (const auto& [name, value] : FExtOIDList)
        if (name == oid) return value;
    return {};
}

TTokenInfo::TTokenInfo(ITokenBridge& bridge, int index, QString serial)
    : m_bridge(bridge), FLabel(QStringLiteral("Label%1").arg(index)), FIndex(index), FSerial(std::move(serial)) {
    FTokenType = bridge.getType(FSerial);
    // Types above 4 all become 15, the member's default: 4 stays 4, 7 becomes 15.
    if (FTokenType > 4) FTokenType = 15;
    for (const QString& alias : bridge.getAliases(FSerial))
        FCerts.append(std::make_shared<TTkCert>(bridge, index, FSerial, alias));
}

const TTkCert* TTokenInfo::mainCertificate() const {
    // An empty answer is remembered too, so a token without a main alias is asked only once.
    if (!m_mainAlias) m_mainAlias = m_bridge.getMainAlias(FSerial);
    if (m_mainAlias->isEmpty()) return nullptr;
    for (const auto& certificate : FCerts)
        if (certificate->alias() == *m_mainAlias) return certificate.get();
    return nullptr;
}

TTokens::TTokens(ITokenBridge& bridge) : m_bridge(bridge) {
    // Zero tokens count as a successful load, giving state 1.
    m_state = LoadDataFromVELORCT() >= 0 ? 1 : 0;
}

int TTokens::LoadDataFromVELORCT(const QString& keepSerial) {
    std::shared_ptr<TTokenInfo> kept;
    // The entry to keep must be picked before the list is cleared, as the shared pointer then
    // keeps it alive.
    for (const auto& token : m_tokens)
        if (!keepSerial.isEmpty() && token->serial() == keepSerial.trimmed()) kept = token;
    m_tokens.clear();
    const int count = m_bridge.getTokenCount();
    // The list is already cleared at this point, so after -1 there are no tokens, not even the one
    // to keep.
    if (count < 0) {
        trace(QStringLiteral("tokens: the bridge cannot count its tokens"));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const QString serial = m_bridge.getSerialNumber(i).trimmed();
        // Reusing the entry keeps pointers into it valid, but only if the bridge still lists its
        // serial.
        m_tokens.append(kept && kept->serial() == serial ? kept : std::make_shared<TTokenInfo>(m_bridge, i, serial));
    }
    return count;
}

const TTokenInfo* TTokens::find(const QString& serial) const {
    for (const auto& token : m_tokens)
        if (token->serial() == serial.trimmed()) return token.get();
    return nullptr;
}

}  // namespace tessaly
