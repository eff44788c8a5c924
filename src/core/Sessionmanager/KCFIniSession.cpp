/*
 * Keeps settings in an INI file found from the base path and the product name. Each call opens its
 * own QSettings and lets it go at the end, so no values are held between calls and a change
 * reaches the file when the local object is destroyed. Section and key names are first looked up
 * in the file without regard to case, so another spelling of a name finds the existing entry.
 */
#include "KCFIniSession.h"

#include "shared/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace tessaly {
namespace {

// The stored spelling of NAME among CANDIDATES, or NAME itself when absent.
QString storedName(const QStringList& candidates, const QString& name) {
    // If the file holds two spellings of a name, the first one listed wins. An absent name comes
    // back unchanged, so a write creates it as given.
    for (const QString& candidate : candidates)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
    return name;
}

}  // namespace

QString KCFIniSession::filePath() const { return QDir(FBasePath).filePath(FBaseProduct); }

void KCFIniSession::SetBaseProduct(const QString& product) {
    KCFSession::SetBaseProduct(product);
    // Only a missing file is written, since writing the empty content over an existing one would
    // wipe its settings.
    if (!QFileInfo::exists(filePath())) writePrivateFile(filePath(), QByteArray());
}

QString KCFIniSession::GetProductSessionValue(const QString& section, const QString& key,
                                              const QString& defaultValue) {
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.beginGroup(storedName(ini.childGroups(), sectionOrDefault(section)));
    // childKeys() lists the keys of the current group, so it must follow beginGroup().
    return ini.value(storedName(ini.childKeys(), key), defaultValue).toString();
}

void KCFIniSession::SetProductSessionValue(const QString& section, const QString& key, const QString& value) {
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.beginGroup(storedName(ini.childGroups(), sectionOrDefault(section)));
    ini.setValue(storedName(ini.childKeys(), key), value);
}

void KCFIniSession::EraseProductSection(const QString& section) {
    QSettings ini(filePath(), QSettings::IniFormat);
    // Removes the section with all its keys; an absent section changes nothing.
    ini.remove(storedName(ini.childGroups(), sectionOrDefault(section)));
}

bool KCFIniSession::ProductSectionExists(const QString& section) {
    QSettings ini(filePath(), QSettings::IniFormat);
    const QString wanted = sectionOrDefault(section);
    const QStringList groups = ini.childGroups();
    return std::any_of(groups.cbegin(), groups.cend(),
                       [&](const QString& group) { return group.compare(wanted, Qt::CaseInsensitive) == 0; });
}

}  // namespace tessaly
