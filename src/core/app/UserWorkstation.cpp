#include "core/app/UserWorkstation.h"

#include "core/crypto/FileCipher.h"
#include "core/crypto/RandomBytes.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessaly {

QString shippedDataFolder(const QString& executablePath) {
    return QDir(QFileInfo(executablePath).absolutePath()).filePath(QStringLiteral("../share/tessaly"));
}

QString preparedUserWorkstation(const QString& executablePath) {
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("tessaly"));
    const QString properties = QDir(folder).filePath(QStringLiteral("extended.properties"));
    if (QFileInfo::exists(properties)) return folder;
    if (!QDir().mkpath(folder)) return QString();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir shipped(shippedDataFolder(executablePath));
    for (QDirIterator files(shipped.filePath(QStringLiteral("workstation")), QDir::Files); files.hasNext();) {
        const QString file = files.next();
        if (QFileInfo(file).fileName() != QLatin1String("extended.properties"))
            copyPrivateFile(file, QDir(folder).filePath(QFileInfo(file).fileName()));
    }
    // Each workstation its own pass phrase: a copied one would open every other's settings.
    const QString passPhrase = QString::fromLatin1(randomBytes(18).toBase64(QByteArray::Base64UrlEncoding));
    QFile plainSettings(shipped.filePath(QStringLiteral("URLManager.xml")));
    if (plainSettings.open(QIODevice::ReadOnly))
        encriptFile2(plainSettings.readAll(), QDir(folder).filePath(QStringLiteral("URLManager.xml")), passPhrase);
    const QByteArray text =
        "# Pass phrase of this workstation's enciphered settings files\n"
        "# (configuracion.xml, URLManager.xml), made for it on its first use.\n"
        "extended=" +
        passPhrase.toLatin1() + '\n';
    if (!writePrivateFile(properties, text)) return QString();
    trace(QStringLiteral("workstation made in %1").arg(folder));
    return folder;
}

}  // namespace tessaly
