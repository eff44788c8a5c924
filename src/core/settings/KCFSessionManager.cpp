/*
 * Passes settings operations to a single back end, and builds the numbered lists and proxy options
 * out of single values. SetKind or SetRegistry must create the back end before SetBase,
 * SetBaseProduct or a write, since those calls are dropped without one. Once created, it stays for
 * the manager's life. Calls that report a result look for the XML back end by its type, because
 * only that one has them.
 */
#include "core/settings/KCFSessionManager.h"

#include "core/settings/KCFIniSession.h"
#include "core/settings/KCFXMLSession.h"
#include "core/shared/Trace.h"

namespace tessaly {

KCFSessionManager::KCFSessionManager(QString xmlPassPhrase) : m_xmlPassPhrase(std::move(xmlPassPhrase)) {}

KCFSessionManager::~KCFSessionManager() = default;

// The order is part of the contract: GetProxyoptions and SetProxyoptions pair values with keys by
// position.
const QStringList& KCFSessionManager::proxyKeys() {
    static const QStringList keys = {QStringLiteral("PROXY_HOST"),     QStringLiteral("PROXY_PORT"),
                                     QStringLiteral("PROXY_AUTEN"),    QStringLiteral("PROXY_USER"),
                                     QStringLiteral("PROXY_PASSWORD"), QStringLiteral("PROXY_SOCKS"),
                                     QStringLiteral("PROXY_VERSION")};
    return keys;
}

void KCFSessionManager::SetKind(TKindSessionManager kind) {
    // Replacing the back end would lose the base and product already given to it.
    if (CFSession) return;
    FKind = kind;
    switch (kind) {
        // CFSession stays null here, so a later call can still choose another kind.
        case ksmRegistry:
            trace(QStringLiteral("KCFSessionManager: no registry on this platform"));
            break;
        case ksmIni:
            CFSession = std::make_unique<KCFIniSession>();
            break;
        default:
            CFSession = std::make_unique<KCFXMLSession>(m_xmlPassPhrase);
            break;
    }
}

void KCFSessionManager::SetRegistry(bool useRegistry) {
    // Tested here as well as in SetKind, so that FUseRegistry does not change once a back end
    // exists.
    if (CFSession) return;
    FUseRegistry = useRegistry;
    SetKind(useRegistry ? ksmRegistry : ksmIni);
}

void KCFSessionManager::SetBase(const QString& base) {
    if (CFSession) CFSession->SetBase(base);
}

void KCFSessionManager::SetBaseProduct(const QString& product) {
    if (CFSession) CFSession->SetBaseProduct(product);
}

QString KCFSessionManager::GetSessionValue(const QString& section, const QString& key, const QString& defaultValue) {
    return CFSession ? CFSession->GetProductSessionValue(section, key, defaultValue) : QString();
}

void KCFSessionManager::SetSessionValue(const QString& section, const QString& key, const QString& value) {
    if (CFSession) CFSession->SetProductSessionValue(section, key, value);
}

bool KCFSessionManager::storeSessionValue(const QString& section, const QString& key, const QString& value,
                                          QString* error) {
    // The cast gives null both for another kind and for no back end, so the two are told apart
    // below.
    if (auto* xml = dynamic_cast<KCFXMLSession*>(CFSession.get())) return xml->storeValue(section, key, value, error);
    if (!CFSession) {
        if (error) *error = QStringLiteral("no settings store");
        return false;
    }
    // This call returns nothing, so true means only that the value was handed over.
    CFSession->SetProductSessionValue(section, key, value);
    return true;
}

bool KCFSessionManager::isReadable() {
    if (auto* xml = dynamic_cast<KCFXMLSession*>(CFSession.get())) return xml->isReadable();
    return CFSession != nullptr;
}

QString KCFSessionManager::GetSessionValuebyId(const QString& key) {
    return GetSessionValue(QString(), key.toLower(), QString());
}

// The loop covers the other cases. Without a back end the first write fails and nothing is stored;
// an empty list succeeds even then.
bool KCFSessionManager::storeSessionValues(const QList<TSettingWrite>& writes, QString* error) {
    if (auto* xml = dynamic_cast<KCFXMLSession*>(CFSession.get())) return xml->storeValues(writes, error);
    for (const TSettingWrite& write : writes)
        if (!storeSessionValue(write.section, write.key, write.value, error)) return false;
    return true;
}

void KCFSessionManager::SetSessionValuebyId(const QString& key, const QString& value) {
    SetSessionValue(QString(), key, value);
}

// A key without a value still adds an empty entry, so the positions hold. Without a back end the
// list itself is empty.
QStringList KCFSessionManager::GetProxyoptions() {
    if (!CFSession) return {};
    QStringList options;
    for (const QString& key : proxyKeys()) options.append(GetSessionValue(QString(), key, QString()));
    return options;
}

void KCFSessionManager::SetProxyoptions(const QStringList& options) {
    // A list of another length could not be matched to the keys, so nothing is written.
    if (options.size() != proxyKeys().size()) return;
    for (qsizetype i = 0; i < options.size(); ++i) SetSessionValue(QString(), proxyKeys()[i], options[i]);
}

// Reads name1, name2 and so on up to the first empty value. With url1 and url2 set and url3
// missing, the result has two entries, and a url4 would not be reached.
QStringList KCFSessionManager::GetvaluesFromSection(const QString& section, const QString& pattern) {
    QStringList values;
    if (!CFSession) return values;
    const QString name = pattern.trimmed();
    for (int i = 1;; ++i) {
        const QString value = GetSessionValue(section, name + QString::number(i), QString());
        if (value.isEmpty()) break;
        values.append(value);
    }
    return values;
}

// Numbers start at 1 and the name is trimmed as in GetvaluesFromSection, so the first entry for
// "url" goes to url1.
void KCFSessionManager::SetvaluesToSection(const QString& section, const QString& pattern, const QStringList& values) {
    const QString name = pattern.trimmed();
    for (qsizetype i = 0; i < values.size(); ++i) SetSessionValue(section, name + QString::number(i + 1), values[i]);
}

QString KCFSessionManager::GetDefaultProductSubsection() {
    return CFSession ? CFSession->GetDefaultProductSubsection() : QString();
}

QString KCFSessionManager::GetBaseproduct() {
    return CFSession ? CFSession->GetBaseproduct() : QString();
}

QString KCFSessionManager::GetBase() {
    return CFSession ? CFSession->GetBase() : QString();
}

void KCFSessionManager::EraseProductSection(const QString& section) {
    if (CFSession) CFSession->EraseProductSection(section);
}

bool KCFSessionManager::ProductSectionExists(const QString& section) {
    // Without a back end no section exists, and the test on the left keeps the null pointer from
    // being used.
    return CFSession && CFSession->ProductSectionExists(section);
}

}  // namespace tessaly
