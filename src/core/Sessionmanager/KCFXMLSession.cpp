/*
 * Keeps settings as an XML tree inside an enciphered file. The file is deciphered and parsed once,
 * on first use; reads then come from the tree in memory, and storing a value enciphers the whole
 * tree again. Access goes through ensureLoaded(): when it fails, reads give the caller's default
 * and writes are dropped, so a file that could not be read is not overwritten by them. XMLFile is
 * the root element of m_document and shares its nodes, so a change made through it is part of what
 * save() writes.
 */
#include "KCFXMLSession.h"

#include "encriptacio/FileCipher.h"
#include "shared/Trace.h"
#include "shared/XmlText.h"
#include "utilsxml.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {

KCFXMLSession::KCFXMLSession(QString passPhrase) : m_passPhrase(std::move(passPhrase)) {}

QString KCFXMLSession::filePath() const { return QDir(FBasePath).filePath(FBaseProduct); }

// An existing file is left alone. An empty product is skipped because the path would then name the
// folder itself.
void KCFXMLSession::SetBaseProduct(const QString& product) {
    KCFSession::SetBaseProduct(product);
    // A new workstation starts with an empty store, enciphered like any other.
    if (!FBaseProduct.isEmpty() && !QFileInfo::exists(filePath()) &&
        !encriptFile2(QByteArrayLiteral("<ROOT/>\r\n"), filePath(), m_passPhrase))
        trace(QStringLiteral("KCFXMLSession: cannot create %1").arg(filePath()));
}

bool KCFXMLSession::ensureLoaded() {
    // Each outcome is final, failure included: a missing or unreadable file is not tried again,
    // and its trace appears once.
    if (m_state != LoadState::NotLoaded) return m_state == LoadState::Loaded;
    if (!QFileInfo::exists(filePath())) {
        m_state = LoadState::Missing;
        return false;
    }
    // Parsing is tried only when deciphering succeeded. If deciphering failed, error is still
    // empty and the trace ends without a parser message.
    const auto plain = decipherFile(filePath(), m_passPhrase);
    QString error;
    if (!plain || !parseXml(*plain, m_document, &error)) {
        trace(QStringLiteral("KCFXMLSession: %1 cannot be read; settings stay at their defaults %2")
                  .arg(filePath(), error));
        m_state = LoadState::Unreadable;
        return false;
    }
    XMLFile = m_document.documentElement();
    m_state = LoadState::Loaded;
    return true;
}

QString KCFXMLSession::pathOf(const QString& section, const QString& key) const {
    // A backslash separates nested sections: "Config\Proxy" with key "Host" becomes
    // "ROOT.Config.Proxy.Host". Without a key the path names the section itself.
    QString path = QStringLiteral("ROOT.") + QString(sectionOrDefault(section)).replace(QLatin1Char('\\'), QLatin1Char('.'));
    if (!key.isEmpty()) path += QLatin1Char('.') + key;
    return path;
}

QString KCFXMLSession::GetProductSessionValue(const QString& section, const QString& key,
                                              const QString& defaultValue) {
    if (!ensureLoaded()) return defaultValue;
    const QDomElement element = utilsxml::searchValue(XMLFile, pathOf(section, key));
    // The default stands in only for an absent element; one that exists but is empty gives its own
    // value.
    return element.isNull() ? defaultValue : utilsxml::GetNodeValue(element);
}

void KCFXMLSession::SetProductSessionValue(const QString& section, const QString& key, const QString& value) {
    if (!ensureLoaded()) {
        trace(QStringLiteral("KCFXMLSession: value %1 of section %2 not stored").arg(key, section));
        return;
    }
    QDomElement element = utilsxml::searchOrCreate(XMLFile, pathOf(section, key));
    if (element.isNull()) {
        trace(QStringLiteral("KCFXMLSession: no place for %1 in section %2").arg(key, section));
        return;
    }
    while (element.hasChildNodes()) element.removeChild(element.firstChild());
    // The old children are gone by now, so the new text replaces the value and is not added to it.
    // Nested elements would go too if the path named a section.
    element.appendChild(m_document.createTextNode(value));
    save();
}

// On failure the tree in memory keeps the new value while the file does not have it.
bool KCFXMLSession::save() {
    if (encriptFile2(serializeXml(m_document), filePath(), m_passPhrase)) return true;
    trace(QStringLiteral("KCFXMLSession: cannot write %1").arg(filePath()));
    return false;
}

void KCFXMLSession::EraseProductSection(const QString& section) {
    if (!ensureLoaded()) return;
    QDomElement element = utilsxml::searchValue(XMLFile, pathOf(section));
    // A DOM node is removed through its parent; an absent section is passed over.
    if (!element.isNull()) element.parentNode().removeChild(element);
}

// Also false when the file could not be loaded.
bool KCFXMLSession::ProductSectionExists(const QString& section) {
    return ensureLoaded() && !utilsxml::searchValue(XMLFile, pathOf(section)).isNull();
}

}  // namespace tessaly
