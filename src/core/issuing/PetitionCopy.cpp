#include "core/issuing/PetitionCopy.h"

#include "core/issuing/ZipArchive.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QFile>

namespace tessaly {
namespace {

bool writeOnDrive(const QString& folder, const QString& name, const QByteArray& bytes, TPetitionCopy& copy) {
    const QString path = QDir(folder).filePath(name);
    if (!QDir().mkpath(folder) || !writePrivateFile(path, bytes)) {
        trace(QStringLiteral("Copiar Petición: %1 was not written").arg(path));
        return false;
    }
    if (!copy.written.contains(path)) copy.written.append(path);
    return true;
}

// The secured package's signed request, client copy and contract.
struct TSecuredEntries {
    QByteArray request;
    std::optional<QByteArray> client;
    std::optional<QByteArray> contract;
};

TSecuredEntries securedEntries(const QList<ZipEntry>& entries) {
    TSecuredEntries found;
    for (const auto& [name, bytes] : entries) {
        if (name.contains(QLatin1String("_pkcs_client.sig")))
            found.client = bytes;
        else if (name.contains(QLatin1String("_pkcs_contrato.sig")))
            found.contract = bytes;
        else if (name.contains(QLatin1String("_pkcs.sig")))
            found.request.append(bytes);
    }
    return found;
}

}  // namespace

QString activationFolder(const QString& drive) {
    return QDir(drive).filePath(QStringLiteral("Halvard/CA/data/4Activate/data"));
}

QString securedPackage(const QString& folder, const QString& locator) {
    const QString suffix = QLatin1Char('_') + locator + QStringLiteral(".zip");
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        if (name.endsWith(suffix)) return QDir(folder).filePath(name);
    return {};
}

bool ExistPetitionSecure(const QString& folder, const QString& locator) {
    return QFileInfo(QDir(folder).filePath(locator + QStringLiteral(".sig"))).isFile() ||
           !securedPackage(folder, locator).isEmpty();
}

TUtilsARMarlo::TUtilsARMarlo(QString secureFolder, TClientCopyAffixes affixes)
    : m_folder(std::move(secureFolder)), m_affixes(std::move(affixes)) {}

QString TUtilsARMarlo::getNewPSWCarta() {
    return generateClientPassword();
}

TPetitionCopy TUtilsARMarlo::CopyPetitionbyLocalizator(const QString& locator, const QString& drive,
                                                       bool forceNewPassword) {
    if (const QString package = securedPackage(m_folder, locator); !package.isEmpty())
        return CopyPetitionFromZip(package, locator, drive, forceNewPassword);
    // The loose layout: what a failed copy at Generate ID set aside.
    TPetitionCopy copy;
    const QString target = activationFolder(drive);
    for (const QString& name : {locator + QStringLiteral(".sig"), locator + QStringLiteral("_contrato.slc")}) {
        QFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !writeOnDrive(target, name, file.readAll(), copy)) return copy;
    }
    copy.copied = true;
    return copy;
}

TPetitionCopy TUtilsARMarlo::CopyPetitionFromZip(const QString& package, const QString& locator, const QString& drive,
                                                 bool forceNewPassword) {
    TPetitionCopy copy;
    QString error;
    const std::optional<QList<ZipEntry>> entries = readPackage(package, &error);
    if (!entries) {
        trace(QStringLiteral("Copiar Petición: %1 unreadable: %2").arg(package, error));
        return copy;
    }
    const auto [request, client, contract] = securedEntries(*entries);
    const QString target = activationFolder(drive);
    const QString clientName = locator + QStringLiteral(".sig");
    if (client && !writeOnDrive(target, clientName, *client, copy)) return copy;
    if (contract && !writeOnDrive(target, locator + QStringLiteral("_contrato.slc"), *contract, copy)) return copy;
    if (!request.isEmpty() && contract && (forceNewPassword || !client)) {
        // A new protection for the client copy: the subscriber reads it with the letter's new password.
        copy.newPassword = getNewPSWCarta();
        if (!writeOnDrive(target, clientName, clientCopy(request, locator, copy.newPassword, m_affixes), copy)) {
            copy.newPassword.clear();
            return copy;
        }
    }
    copy.copied = client && contract;
    return copy;
}

QByteArray securedSignedRequest(const QString& folder, const QString& locator) {
    const QString package = securedPackage(folder, locator);
    if (package.isEmpty()) return {};
    QString error;
    const std::optional<QList<ZipEntry>> entries = readPackage(package, &error);
    return entries ? securedEntries(*entries).request : QByteArray();
}

}  // namespace tessaly
