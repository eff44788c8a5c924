#pragma once

#include <QIcon>
#include <QString>

namespace tessaly {

class ICFSessionManager;

// Captions and icons of the message dialogs. The settings "LanguagePath" and
// "MediaPath" name an INI resource file whose sections BUTTONS (btOk, btYes,
// btNo, btDetails) and ICONS (icoInformation, icoStop: file names inside the
// MediaPath folder) override the built-in Spanish captions and the style's icons.
struct DialogResources {
    QString btOk = QStringLiteral("Aceptar");
    QString btYes = QStringLiteral("Sí");
    QString btNo = QStringLiteral("No");
    QString btDetails = QStringLiteral("Detalles");
    QIcon information;
    QIcon stop;

    static DialogResources load(ICFSessionManager* settings);
};

}  // namespace tessaly
