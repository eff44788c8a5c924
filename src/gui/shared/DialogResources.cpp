/*
 * Builds the captions and icons for the message dialogs in layers: built-in captions and style
 * icons first, then whatever the language file overrides. Each call reads the settings and the
 * file again, so a changed setting shows in the next dialog.
 */
#include "gui/shared/DialogResources.h"

#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace tessaly {

DialogResources DialogResources::load(ICFSessionManager* settings) {
    DialogResources resources;
    resources.information = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    resources.stop = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    if (!settings) return resources;

    const QString languageFile = readSetting(settings, SettingKey::LanguagePath);
    const QString mediaFolder = readSetting(settings, SettingKey::MediaPath);
    if (languageFile.isEmpty() || !QFileInfo::exists(languageFile)) return resources;

    const IniFile file = IniFile::load(languageFile);
    const auto caption = [&file](const char* key, const QString& fallback) {
        // The current value serves as the fallback, so a file that lacks one key replaces the
        // other captions and leaves that one as it was.
        return file.value(QStringLiteral("BUTTONS"), QLatin1String(key), fallback);
    };
    resources.btOk = caption("btOk", resources.btOk);
    resources.btYes = caption("btYes", resources.btYes);
    resources.btNo = caption("btNo", resources.btNo);
    resources.btDetails = caption("btDetails", resources.btDetails);
    const auto icon = [&](const char* key, const QIcon& fallback) {
        const QString name = file.value(QStringLiteral("ICONS"), QLatin1String(key));
        const QString path = QDir(mediaFolder).filePath(name);
        // The name is tested first because filePath() of an empty name gives the media folder
        // itself, which may well exist but is no icon.
        return !name.isEmpty() && QFileInfo::exists(path) ? QIcon(path) : fallback;
    };
    resources.information = icon("icoInformation", resources.information);
    resources.stop = icon("icoStop", resources.stop);
    return resources;
}

}  // namespace tessaly
