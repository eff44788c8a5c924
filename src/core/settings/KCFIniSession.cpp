/*
 * Keeps no settings in memory: reads load the INI file, and changes load it, edit it and save it
 * whole. A change made to the file elsewhere is therefore seen by the next call. Base and product
 * together form the path, so both must be set before values are used.
 */
#include "core/settings/KCFIniSession.h"

#include "core/shared/IniFile.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {

QString KCFIniSession::filePath() const {
    return QDir(FBasePath).filePath(FBaseProduct);
}

void KCFIniSession::SetBaseProduct(const QString& product) {
    KCFSession::SetBaseProduct(product);
    // The path already includes the base folder, so SetBase has to come first. An existing file is
    // left as it is.
    if (!QFileInfo::exists(filePath())) writePrivateFile(filePath(), QByteArray());
}

QString KCFIniSession::GetProductSessionValue(const QString& section, const QString& key, const QString& defaultValue) {
    return IniFile::load(filePath()).value(sectionOrDefault(section), key, defaultValue);
}

void KCFIniSession::SetProductSessionValue(const QString& section, const QString& key, const QString& value) {
    IniFile ini = IniFile::load(filePath());
    ini.setValue(sectionOrDefault(section), key, value);
    // A failed save is only traced; the caller is not told.
    if (!ini.save(filePath())) trace(QStringLiteral("KCFIniSession: cannot write %1").arg(filePath()));
}

void KCFIniSession::EraseProductSection(const QString& section) {
    IniFile ini = IniFile::load(filePath());
    ini.removeSection(sectionOrDefault(section));
    if (!ini.save(filePath())) trace(QStringLiteral("KCFIniSession: cannot write %1").arg(filePath()));
}

bool KCFIniSession::ProductSectionExists(const QString& section) {
    return IniFile::load(filePath()).hasSection(sectionOrDefault(section));
}

}  // namespace tessaly
