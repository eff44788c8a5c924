#include "core/issuing/SubscriberDevice.h"

#include "core/dossier/BillingRules.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/update/TInstalator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tessaly {
namespace {

// Copies the tree SOURCE onto TARGET (files replaced, symbolic links left out).
bool copyTree(const QString& source, const QString& target) {
    const QDir from(source);
    // Lists files only, so an empty folder in the source does not appear on the target. Hidden
    // files are copied as well.
    QDirIterator walk(source, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        const QString destination = QDir(target).filePath(from.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(destination).path()) || !copyPrivateFile(file, destination)) {
            trace(QStringLiteral("device preparation: cannot copy %1 to %2").arg(file, destination));
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkWriteInUSB(const QString& drive) {
    // A 64-bit random number padded to 16 hexadecimal digits, so 255 becomes 00000000000000ff,
    // makes a clash with a file already on the drive unlikely.
    const QString probe = QDir(drive).filePath(
        QStringLiteral(".tessaly-%1.txt").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
    const QByteArray content = QByteArrayLiteral("{6C8F3E52-8B1D-4F7A-9C2E-0D4B7A1E5F93}");
    QFile file(probe);
    // NewOnly makes the open fail rather than overwrite an existing file, and a short write counts
    // as a failure.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(content) == content.size();
    file.close();
    // Closing first flushes Qt's buffer, so an error the write call did not see still shows in the
    // comparison.
    if (written && file.open(QIODevice::ReadOnly)) written = file.readAll() == content;
    file.close();
    QFile::remove(probe);
    return written;
}

QString prepaidCodeMessage(const QString& response, const QString& code) {
    // Consuming the code names it when it was used already; every other answer reads as the check's.
    if (response.trimmed().toUpper() == QLatin1String("KO8"))
        return QStringLiteral("El código prepago \"") + code + QStringLiteral("\", ya ha sido usado.");
    return prepaidCheckMessage(response);
}

bool configureExtendedProperties(const QString& dataFolder, const QString& country) {
    const QString path = QDir(dataFolder).filePath(QStringLiteral("lib/extended.properties"));
    QFile file(path);
    if (country.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    bool changed = false;
    for (QByteArray& line : lines) {
        if (!line.contains("country=")) continue;
        // Keeps a carriage return at the line's end. Lines are split and joined on the line feed
        // alone, so a file with Windows line ends comes out with the same ends.
        const QByteArray replaced = "country=" + country.toLatin1() + (line.endsWith('\r') ? "\r" : "");
        changed = changed || replaced != line;
        line = replaced;
    }
    // True also when no line needed a change, and then the file is not touched.
    return !changed || writePrivateFile(path, lines.join('\n'));
}

namespace {

// The platform archive of the data folder; empty after telling the operator it is missing.
QString platformArchive(const QDir& data, IOperator& op) {
    for (const char* name : {"ca/ca.zip", "ca/bin.zip"})
        if (QFileInfo::exists(data.filePath(QLatin1String(name)))) return data.filePath(QLatin1String(name));
    op.ShowMessageOK(QStringLiteral("Atención"), QStringLiteral("No encontrado archivo comprimido del Halvard. No "
                                                                "se ha podido preparar el dispositivo completamente"));
    return QString();
}

// Unpacks the platform ARCHIVE into FOLDER with its folders; with ASKSTORE the
// operator decides whether a certificate store already there stays.
bool installPlatform(const QString& archive, const QString& folder, IOperator& op, bool askStore,
                     const TInstallProgress& progress = {}) {
    TInstalator installer(&op);
    installer.setZIPName(archive);
    installer.FDestination = folder;
    if (progress)
        installer.FOnProgress = [&progress](const QString&, qint64 maximum, qint64 position) {
            progress(position, maximum);
        };
    installer.FOnErrorInstall = [](int, const QString& message) {
        trace(QStringLiteral("device preparation: %1").arg(message));
    };
    if (askStore)
        installer.FOnOverwrite = [&op](const QString& file, int, bool& overwrite, bool) {
            if (QFileInfo(file).fileName().compare(QLatin1String("appmgmts.dll"), Qt::CaseInsensitive) == 0)
                overwrite = !op.askYesNo(QStringLiteral("Confirmación"),
                                         QStringLiteral("¿Desea conservar el almacen de certificados actual?"));
        };
    return installer.install();
}

}  // namespace

bool prepareDriveForCompanion(const QString& drive, const TDeviceSources& sources,
                              const std::function<bool(const QString& drive)>& prepareCompanion, IOperator& op,
                              const TInstallProgress& progress) {
    const QDir data(sources.dataFolder);
    const QString archive = platformArchive(data, op);
    if (archive.isEmpty()) return false;
    const QDir install(QDir(drive).filePath(QStringLiteral("Halvard/CA")));
    const QDir deviceData(install.filePath(QStringLiteral("data")));
    QString error;
    for (const char* folder : {"4Activate", "Actived", "data"})
        if (error.isEmpty() && !QDir().mkpath(deviceData.filePath(QLatin1String(folder))))
            error = QStringLiteral("no se puede crear ") + deviceData.filePath(QLatin1String(folder));
    const QString companion = data.filePath(QStringLiteral("ca/Halvard.exe"));
    if (error.isEmpty() && QFileInfo::exists(companion) &&
        !copyPrivateFile(companion, QDir(drive).filePath(QStringLiteral("Halvard/Halvard.exe"))))
        error = QStringLiteral("no se puede copiar ") + companion;
    if (error.isEmpty() && !installPlatform(archive, install.path(), op, false, progress))
        error = QStringLiteral("no se puede descomprimir ") + archive;
    if (!error.isEmpty()) {
        op.ShowMessageOK(QStringLiteral("Atención"),
                         QStringLiteral("Error durante la preparación del dispositivo: ") + error);
        return false;
    }
    if (!prepareCompanion || !prepareCompanion(drive)) return false;
    op.ShowMessageOK(QStringLiteral("Información"),
                     QStringLiteral("La preparación del dispositivo ha finalizado correctamente."));
    return true;
}

bool prepareDevice(const QString& drive, const TDeviceSources& sources, bool copyCompanionPrograms, IOperator& op,
                   const std::function<void(const QString& status)>& showStatus) {
    const QDir data(sources.dataFolder);
    const QString archive = platformArchive(data, op);
    if (archive.isEmpty()) return false;
    const QDir install(QDir(drive).filePath(QStringLiteral("Halvard/CA")));
    const QDir deviceData(install.filePath(QStringLiteral("data")));
    const bool everything = !QFileInfo::exists(install.filePath(QStringLiteral("bin/Halvard.exe"))) &&
                            !QFileInfo::exists(deviceData.filePath(QStringLiteral("4Activate")));
    bool prepared = true;
    for (const char* folder : {"4Activate", "Actived", "data"})
        prepared = prepared && QDir().mkpath(deviceData.filePath(QLatin1String(folder)));
    const QString tree =
        data.filePath(sources.isoCountry.toLower() == QLatin1String("ec") ? QStringLiteral("Instalacion/EC")
                                                                          : QStringLiteral("Instalacion/ES"));
    if (showStatus) showStatus(QStringLiteral("Copiando la instalación ..."));
    if (prepared && QFileInfo(tree).isDir()) prepared = copyTree(tree, drive);
    const QString images = data.filePath(QStringLiteral("Anexos/ImagenCorporativa"));
    if (prepared && QFileInfo(images).isDir())
        prepared = copyTree(images, deviceData.filePath(QStringLiteral("binps/data")));
    if (prepared && everything && copyCompanionPrograms) {
        if (showStatus) showStatus(QStringLiteral("Descomprimiendo ..."));
        prepared = installPlatform(archive, install.path(), op, true);
        const QString companion = data.filePath(QStringLiteral("ca/Halvard.exe"));
        if (prepared && QFileInfo::exists(companion))
            prepared = copyPrivateFile(companion, QDir(drive).filePath(QStringLiteral("Halvard.exe")));
    }
    if (!prepared) {
        op.ShowMessageOK(
            QStringLiteral("Atención"),
            QStringLiteral("No se ha podido preparar el dispositivo de la unidad ") + drive + QLatin1Char('.'));
        return false;
    }
    configureExtendedProperties(deviceData.path(), sources.countryValue);
    op.ShowMessageOK(QStringLiteral("Información"), QStringLiteral("El proceso ha finalizado"));
    return true;
}

}  // namespace tessaly
