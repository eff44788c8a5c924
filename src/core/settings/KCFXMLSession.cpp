/*
 * Keeps the settings as one XML document in memory, backed by an enciphered file. Reads turn a
 * section and key into a dotted path and let utilsxml find the element; writes go through
 * storeValues, which edits a copy, checks that it reads back, replaces the file and only then
 * adopts the copy. The file is loaded once, on demand, so the product has to be set before the
 * first access. XMLFile points at the root inside m_document, so the two must change together.
 */
#include "core/settings/KCFXMLSession.h"

#include "core/crypto/FileCipher.h"
#include "core/settings/utilsxml.h"
#include "core/shared/TextHelpers.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tessaly {

KCFXMLSession::KCFXMLSession(QString passPhrase) : m_passPhrase(std::move(passPhrase)) {}

QString KCFXMLSession::filePath() const {
    return QDir(FBasePath).filePath(FBaseProduct);
}

void KCFXMLSession::SetBaseProduct(const QString& product) {
    KCFSession::SetBaseProduct(product);
    // A new workstation starts with an empty store, enciphered like any other.
    if (!FBaseProduct.isEmpty() && !QFileInfo::exists(filePath()) &&
        !encriptFile2(QByteArrayLiteral("<ROOT/>\r\n"), filePath(), m_passPhrase))
        trace(QStringLiteral("KCFXMLSession: cannot create %1").arg(filePath()));
}

bool KCFXMLSession::ensureLoaded() {
    // Missing and Unreadable are final too: a file that appears or is repaired later is not picked
    // up by this object.
    if (m_state != LoadState::NotLoaded) return m_state == LoadState::Loaded;
    if (!QFileInfo::exists(filePath())) {
        m_state = LoadState::Missing;
        return false;
    }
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
    // A '.' inside a name ("PARTNER._12345678Z") is part of it, not a step of the path.
    const auto escaped = [](QString name) { return name.replace(QLatin1Char('.'), QStringLiteral("&punto;")); };
    // Section "A\B" with key "C.D" becomes ROOT.A.B.C&punto;D. utilsxml splits at the bare dots
    // first and only then turns the escape back into a dot; the escape is in lower case, so it
    // survives the lower-casing of a search.
    QString path = QStringLiteral("ROOT");
    for (const QString& part : sectionOrDefault(section).split(QLatin1Char('\\')))
        path += QLatin1Char('.') + escaped(part);
    if (!key.isEmpty()) path += QLatin1Char('.') + escaped(key);
    return path;
}

QString KCFXMLSession::GetProductSessionValue(const QString& section, const QString& key, const QString& defaultValue) {
    if (!ensureLoaded()) return defaultValue;
    const QDomElement element = utilsxml::searchValue(XMLFile, pathOf(section, key));
    // The default stands in only for an absent element: a key stored with an empty value reads as
    // empty.
    return element.isNull() ? defaultValue : utilsxml::GetNodeValue(element);
}

void KCFXMLSession::SetProductSessionValue(const QString& section, const QString& key, const QString& value) {
    storeValue(section, key, value);
}

bool KCFXMLSession::isReadable() {
    return ensureLoaded();
}

// Splits the section just as pathOf does, so the names checked are the ones that become elements.
// An empty result means that both names are valid.
QString KCFXMLSession::invalidName(const QString& section, const QString& key) const {
    for (const QString& part : sectionOrDefault(section).split(QLatin1Char('\\')))
        if (!isSettingsName(part)) return QStringLiteral("\"%1\" is not a valid section name").arg(section);
    if (!isSettingsName(key)) return QStringLiteral("\"%1\" is not a valid key name").arg(key);
    return {};
}

bool KCFXMLSession::storeValue(const QString& section, const QString& key, const QString& value, QString* error) {
    return storeValues({{section, key, value}}, error);
}

bool KCFXMLSession::storeValues(const QList<TSettingWrite>& writes, QString* error) {
    // Returns false so that a check can refuse and leave in one statement. The trace gives the key
    // and section but not the value, which may be a password.
    const auto refuse = [&](const TSettingWrite& write, const QString& reason) {
        trace(QStringLiteral("KCFXMLSession: %1 of section %2 not stored: %3").arg(write.key, write.section, reason));
        if (error) *error = reason;
        return false;
    };
    // Nothing to write counts as success, even when the file is missing, and writes.first() below
    // can rely on an entry.
    if (writes.isEmpty()) return true;
    for (const TSettingWrite& write : writes) {
        if (const QString reason = invalidName(write.section, write.key); !reason.isEmpty())
            return refuse(write, reason);
        if (!isXmlText(write.value))
            return refuse(write, QStringLiteral("the value holds a control character a settings file cannot keep"));
    }
    if (!ensureLoaded())
        return refuse(writes.first(), m_state == LoadState::Missing
                                          ? QStringLiteral("%1 does not exist").arg(filePath())
                                          : QStringLiteral("%1 cannot be read").arg(filePath()));

    // Changed on a copy: the loaded document only moves on once the file holds it.
    QDomDocument candidate = m_document.cloneNode(true).toDocument();
    // Maps each lower-cased path to the text it must read back as. It is compared only after the
    // last write, since a batch may hold one key twice: "a" and then "b" expects "b".
    QHash<QString, QString> expected;
    for (const TSettingWrite& write : writes) {
        const QString path = pathOf(write.section, write.key);
        // The result is null when the document's root is not named ROOT, as a second root cannot
        // be added; the copy is then dropped.
        QDomElement element = utilsxml::searchOrCreate(candidate.documentElement(), path);
        if (element.isNull()) return refuse(write, QStringLiteral("no place for it in the document"));
        while (element.hasChildNodes()) element.removeChild(element.firstChild());
        element.appendChild(candidate.createTextNode(write.value));
        // Names are found without regard to case: a later write of the same key wins.
        expected.insert(path.toLower(), EliminarBlancos(write.value));
    }

    const QByteArray bytes = serializeXml(candidate);
    QDomDocument reread;
    // Tests the very bytes that go into the file, so a loss in serializing shows while the old
    // file is still intact.
    if (!parseXml(bytes, reread)) return refuse(writes.first(), QStringLiteral("the document would not read back"));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)  // searched without regard to case
        if (utilsxml::GetNodeValue(utilsxml::searchValue(reread.documentElement(), it.key())) != it.value())
            return refuse(writes.first(), QStringLiteral("%1 would not read back as written").arg(it.key()));

    removeStaleTemporaries();
    if (!encriptFile2(bytes, filePath(), m_passPhrase))
        return refuse(writes.first(), QStringLiteral("cannot write %1").arg(filePath()));
    // The copy is a separate tree, so XMLFile has to be taken from it again; the old handle would
    // go on showing the values from before the write.
    m_document = candidate;
    XMLFile = m_document.documentElement();
    return true;
}

// Atomic rewrites leave "configuracion.xml.XXXXXX" behind when a writer is
// killed between writing and renaming; the next write clears them away.
void KCFXMLSession::removeStaleTemporaries() const {
    const QFileInfo target(filePath());
    QDir folder = target.absoluteDir();
    // Exactly six characters after the dot: settings.xml.aB3xYz matches for settings.xml,
    // settings.xml.bak does not.
    const QStringList pattern{target.fileName() + QStringLiteral(".??????")};
    for (const QFileInfo& stale : folder.entryInfoList(pattern, QDir::Files | QDir::Hidden)) {
        // A time stamp in the future gives a negative age, which is below 60 as well, so such a
        // file is kept.
        if (stale.lastModified().secsTo(QDateTime::currentDateTime()) < 60) continue;  // another writer's, in flight
        if (!QFile::remove(stale.absoluteFilePath()))
            trace(QStringLiteral("KCFXMLSession: cannot remove %1").arg(stale.absoluteFilePath()));
    }
}

void KCFXMLSession::EraseProductSection(const QString& section) {
    if (!ensureLoaded()) return;
    QDomElement element = utilsxml::searchValue(XMLFile, pathOf(section));
    if (!element.isNull()) element.parentNode().removeChild(element);
}

bool KCFXMLSession::ProductSectionExists(const QString& section) {
    return ensureLoaded() && !utilsxml::searchValue(XMLFile, pathOf(section)).isNull();
}

}  // namespace tessaly
