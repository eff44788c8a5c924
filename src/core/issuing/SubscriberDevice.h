#pragma once

#include "core/issuing/DriveTable.h"

#include <QList>
#include <QString>

#include <functional>

namespace tessaly {

class IOperator;

// checkWriteInUSB: writes a file with a random name on DRIVE, reads it back
// and removes it.
bool checkWriteInUSB(const QString& drive);

// The prepaid-code service's answer in the operator's words ("" for "OK").
QString prepaidCodeMessage(const QString& response, const QString& code);

// Where the device preparation finds what it copies: the program's data
// folder (data/ca/ca.zip or bin.zip, data/Instalacion/ES|EC, data/Anexos/ImagenCorporativa).
struct TDeviceSources {
    QString dataFolder;
    QString isoCountry = QStringLiteral("es");
    QString countryValue;  // written as "country=" into the platform's extended.properties
};

// Prepares the subscriber's device on DRIVE: the Halvard/CA folders, the
// country's installation tree and the corporate images, the platform
// archive unpacked when the device has no installation yet (KEEPSTORE
// decides whether an existing certificate store stays), and the platform's
// extended.properties set to the country. False after telling the operator
// why (the archive is missing, a copy failed).
bool prepareDevice(const QString& drive, const TDeviceSources& sources, bool copyCompanionPrograms, IOperator& op,
                   const std::function<void(const QString& status)>& showStatus = {});

// How far the unpacking of the platform archive is: bytes written of all it holds.
using TInstallProgress = std::function<void(qint64 position, qint64 maximum)>;

// PrepararDispositivoUSB_2, the preparation of "Preparar dispositivo": the
// folders, the companion program, the platform archive always unpacked
// (reporting PROGRESS after each entry), then PREPARECOMPANION (the token
// bridge's) on the drive, whose answer is the outcome. The operator is told
// of a missing archive, of an error, and of success; a refusal of
// PREPARECOMPANION is not told.
bool prepareDriveForCompanion(const QString& drive, const TDeviceSources& sources,
                              const std::function<bool(const QString& drive)>& prepareCompanion, IOperator& op,
                              const TInstallProgress& progress = {});

// ConfigExtenderAndService: every "country=" line of the platform's
// extended.properties (DATAFOLDER/lib/extended.properties) set to COUNTRY;
// the file is rewritten only when a line changed.
bool configureExtendedProperties(const QString& dataFolder, const QString& country);

}  // namespace tessaly
