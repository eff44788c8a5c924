#include "core/app/Workstation.h"

#include "core/app/UserWorkstation.h"

#include "core/settings/KCFSessionManager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace tessaly {
namespace {

QString withSlash(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // A root folder already ends with a slash; filePath() joins by plain concatenation and relies
    // on there being one.
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

}  // namespace

// m_appDir is derived from the normalised m_folder, so m_folder must stay declared first in the
// class.
Workstation::Workstation(const QString& folder)
    : m_folder(withSlash(folder)), m_appDir(applicationFolderOf(m_folder)) {}

Workstation Workstation::fromArguments(const QStringList& arguments, const QString& executablePath) {
    const qsizetype home = arguments.indexOf(QStringLiteral("--home"));
    if (home >= 0 && home + 1 < arguments.size()) return Workstation(arguments[home + 1]);
    const QString fromEnvironment = QProcessEnvironment::systemEnvironment().value(QStringLiteral("TESSALY_HOME"));
    if (!fromEnvironment.isEmpty()) return Workstation(fromEnvironment);
    // A folder that carries its own workstation (a portable copy) keeps it; an
    // installed program gives each operator one under the XDG data folder.
    const QString executableFolder = QFileInfo(executablePath).absolutePath();
    if (QFileInfo::exists(QDir(executableFolder).filePath(QStringLiteral("extended.properties"))))
        return Workstation(executableFolder);
    const QString own = preparedUserWorkstation(executablePath);
    return Workstation(own.isEmpty() ? executableFolder : own);
}

QString Workstation::applicationFolderOf(const QString& folder) {
    QStringList segments = QDir::fromNativeSeparators(folder).split(QLatin1Char('/'));
    // Whole segments are compared: /opt/tessaly/Bin/ becomes /opt/tessaly/, while a folder named
    // cabinet stays.
    segments.removeIf(
        [](const QString& segment) { return segment.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0; });
    QString result = segments.join(QLatin1Char('/'));
    if (!result.endsWith(QLatin1Char('/'))) result += QLatin1Char('/');
    return result;
}

QString Workstation::filePath(const QString& name) const {
    return m_folder + name;
}

QString Workstation::auxiliaryExecutable() const {
#ifdef Q_OS_WIN
    return filePath(QStringLiteral("akernellcom.exe"));
#else
    return filePath(QStringLiteral("akernellcom"));
#endif
}

QString Workstation::storeFile() const {
    return m_appDir + QStringLiteral("DB/flashP.tdb");
}

std::unique_ptr<KCFSessionManager> Workstation::openSettings(const QString& passPhrase) const {
    auto settings = std::make_unique<KCFSessionManager>(passPhrase);
    settings->SetKind(ksmXML);
    settings->SetBase(m_folder);
    settings->SetBaseProduct(QStringLiteral("configuracion.xml"));
    return settings;
}

}  // namespace tessaly
