#include "core/issuing/ForOnePending.h"

#include "core/crypto/TextCipher.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tessaly {
namespace {

const QString kFileName = QStringLiteral("pendendForOne.xml");
const QString kRoot = QStringLiteral("SelfSignedCertificatesPendends");
const QString kEntry = QStringLiteral("SelfSignedPendend");
// The list holds signed requests of a few KB each.
constexpr qint64 kMostListBytes = 64 * 1024 * 1024;

}  // namespace

bool isForOneLocalizador(const QString& localizador) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+-[0-9]+$"));
    return pattern.match(localizador).hasMatch();
}

TForOnePendingList::TForOnePendingList(QString folder, QString key)
    : m_folder(std::move(folder)), m_key(std::move(key)) {}

QString TForOnePendingList::folderFor(const QString& tokenMount, const QString& workstationFolder) {
    return tokenMount.isEmpty() ? workstationFolder
                                : QDir(tokenMount).filePath(QStringLiteral("Halvard/CA/data/licenses"));
}

QString TForOnePendingList::keyFrom(ICFSessionManager* settings) {
    return readSetting(settings, SettingKey::ForOneKey);
}

QString TForOnePendingList::filePath() const {
    return QDir(m_folder).filePath(kFileName);
}

bool TForOnePendingList::load() {
    m_entries.clear();
    QFile file(filePath());
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostListBytes) return false;
    QXmlStreamReader xml(&file);
    QList<TForOneEntry> entries;
    if (!xml.readNextStartElement() || xml.name() != kRoot) return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != kEntry) {
            xml.skipCurrentElement();
            continue;
        }
        TForOneEntry entry;
        const QXmlStreamAttributes attributes = xml.attributes();
        entry.deleted = attributes.value(QStringLiteral("deleted")) == QLatin1String("1");
        entry.commonName = attributes.value(QStringLiteral("commonname")).toString();
        entry.localizador = attributes.value(QStringLiteral("localizadorAR")).toString();
        entry.signedRequest = decriptBytes(xml.readElementText(), m_key);
        entries.append(entry);
    }
    if (xml.hasError()) {
        trace(QStringLiteral("For One: %1 unreadable: %2").arg(filePath(), xml.errorString()));
        return false;
    }
    m_entries = entries;
    return true;
}

bool TForOnePendingList::save() const {
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(kRoot);
    for (const TForOneEntry& entry : m_entries) {
        xml.writeStartElement(kEntry);
        xml.writeAttribute(QStringLiteral("deleted"), entry.deleted ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("commonname"), entry.commonName);
        xml.writeAttribute(QStringLiteral("localizadorAR"), entry.localizador);
        xml.writeCharacters(encriptBytes(entry.signedRequest, m_key));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return QDir().mkpath(m_folder) && writePrivateFile(filePath(), content);
}

QList<TForOneEntry> TForOnePendingList::pending() const {
    QList<TForOneEntry> pending;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(pending),
                 [](const TForOneEntry& entry) { return !entry.deleted; });
    std::sort(pending.begin(), pending.end(), [](const TForOneEntry& a, const TForOneEntry& b) {
        return a.description().localeAwareCompare(b.description()) < 0;
    });
    return pending;
}

const TForOneEntry* TForOnePendingList::find(const QString& localizador) const {
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries[i].localizador == localizador) return &m_entries[i];
    return nullptr;
}

bool TForOnePendingList::add(const TForOneEntry& entry) {
    TForOneEntry stored = entry;
    stored.deleted = false;
    if (const TForOneEntry* existing = find(entry.localizador)) {
        m_entries[existing - m_entries.constData()] = stored;
        return true;
    }
    m_entries.append(stored);
    return false;
}

bool TForOnePendingList::markDeleted(const QString& localizador) {
    bool marked = false;
    for (TForOneEntry& entry : m_entries)
        if (entry.localizador == localizador && !entry.deleted) entry.deleted = marked = true;
    return marked;
}

void TForOnePendingList::removeDeleted() {
    m_entries.removeIf([](const TForOneEntry& entry) { return entry.deleted; });
}

}  // namespace tessaly
