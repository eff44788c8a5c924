/*
 * Keeps a count per dossier code in an ini file that is loaded anew on each call, so the object
 * holds nothing but the path.
 */
#include "core/dossier/ReaScanCount.h"

#include "core/shared/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {
namespace {

const QString kSection = QStringLiteral("REA");

QString keyOf(const QString& code) {
    return QStringLiteral("NDIGITALIZACIONES_") + code.trimmed();
}

}  // namespace

// Only the last suffix is dropped: "app.v2.exe" gives "app.v2_rea.ini".
QString ReaScanCount::pathFor(const QString& workstationFolder, const QString& programPath) {
    return QDir(workstationFolder).filePath(QFileInfo(programPath).completeBaseName() + QStringLiteral("_rea.ini"));
}

int ReaScanCount::of(const QString& code) const {
    return IniFile::load(m_path).value(kSection, keyOf(code), QStringLiteral("0")).toInt();
}

// An unchanged count returns true without writing. A missing key reads as 0, so storing 0 for a
// new code leaves the file as it is.
bool ReaScanCount::store(const QString& code, int count) const {
    IniFile file = IniFile::load(m_path);
    if (file.value(kSection, keyOf(code), QStringLiteral("0")).toInt() == count) return true;
    file.setValue(kSection, keyOf(code), QString::number(count));
    return file.save(m_path);
}

}  // namespace tessaly
