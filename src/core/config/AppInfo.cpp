/*
 * Answers version questions about the running program from constants compiled into it, without
 * reading version data from the file itself. The path is checked first and the item name after it.
 */
#include "core/config/AppInfo.h"

#include "core/config/TessalyVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace tessaly {
namespace {

// Canonical paths resolve links, so a link to the program counts as the program. They are empty
// for a file that doesn't exist, and the check on SELF keeps two empty paths from matching.
bool isOwnProgram(const QString& filePath) {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !self.isEmpty() && QFileInfo(filePath).canonicalFilePath() == self;
}

}  // namespace

QString GetAppInfo(const QString& item, const QString& filePath) {
    // Decided before the item is looked at, so an unknown item throws only for the own program.
    if (!isOwnProgram(filePath)) return QStringLiteral("Sin Versión");
    const QString fileVersion = QStringLiteral(TESSALY_FILE_VERSION);
    if (item.compare(QLatin1String("OficialVersion"), Qt::CaseInsensitive) == 0)
        return fileVersion.section(QLatin1Char('.'), 0, 1);
    const QList<QPair<QLatin1String, QString>> values = {
        {QLatin1String("FileVersion"), fileVersion},
        {QLatin1String("ProductVersion"), QStringLiteral(TESSALY_PRODUCT_VERSION)},
        {QLatin1String("ProductName"), QStringLiteral(TESSALY_PRODUCT_NAME)},
        {QLatin1String("FileDescription"), QStringLiteral(TESSALY_FILE_DESCRIPTION)},
        {QLatin1String("CompanyName"), QStringLiteral(TESSALY_COMPANY_NAME)},
        {QLatin1String("InternalName"), QFileInfo(filePath).fileName()},
        {QLatin1String("OriginalFilename"), QFileInfo(filePath).fileName()},
    };
    for (const auto& [name, value] : values)
        if (item.compare(name, Qt::CaseInsensitive) == 0) return value;
    throw std::runtime_error("No existe esa informacion en este ejecutable");
}

}  // namespace tessaly
