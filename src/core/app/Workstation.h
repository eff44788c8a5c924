#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tessaly {

class KCFSessionManager;

// The folders and files of one workstation. The workstation folder holds the
// settings files, the auxiliary executable, request folders and the pending
// and secured-copy folders. "--home DIR" or TESSALY_HOME name it; else the
// executable's folder when that holds an extended.properties, else the
// operator's own under the XDG data folder (made on first use).
class Workstation {
public:
    explicit Workstation(const QString& folder);

    // "--home DIR" wins over TESSALY_HOME, which wins over the default above.
    static Workstation fromArguments(const QStringList& arguments, const QString& executablePath);
    // The application folder: FOLDER with every "bin" segment (any case) dropped.
    static QString applicationFolderOf(const QString& folder);

    // Both end with '/'.
    QString folder() const { return m_folder; }
    QString appDir() const { return m_appDir; }

    QString filePath(const QString& name) const;
    QString extendedProperties() const { return filePath(QStringLiteral("extended.properties")); }
    QString configuracionXml() const { return filePath(QStringLiteral("configuracion.xml")); }
    QString urlManagerXml() const { return filePath(QStringLiteral("URLManager.xml")); }
    QString auxiliaryExecutable() const;
    QString storeFile() const;
    QString pendingFolder() const { return filePath(QStringLiteral("pendientes/")); }
    QString securePetitionFolder() const { return filePath(QStringLiteral("SeguridadPeticion/")); }
    // The trace log: the program's name with "_logger.txt".
    QString logFile(const QString& programName) const { return filePath(programName + QStringLiteral("_logger.txt")); }

    // The settings store on configuracion.xml, as the program uses it. The file
    // is created (enciphered, empty) when missing.
    std::unique_ptr<KCFSessionManager> openSettings(const QString& passPhrase) const;

private:
    QString m_folder;
    QString m_appDir;
};

}  // namespace tessaly
