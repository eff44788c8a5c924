/*
 * Fills one TRequestEnvironment from the arguments, the program file's version, the settings and
 * the operator's RA certificate. It holds no state.
 */
#include "core/request/RequestEnvironment.h"

#include "core/config/AppInfo.h"
#include "core/config/WorkstationSettings.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/token/TCertificateAR.h"

namespace tessaly {

TRequestEnvironment requestEnvironment(const QString& workstationFolder, ICFSessionManager& settings,
                                       const TCertificateAR& certificate, const QString& isoCountry,
                                       const QString& programFile) {
    TRequestEnvironment environment;
    // Lower case matches the keys of the dossier's countries, so "ES" and "es" give the same code.
    environment.isoCountry = isoCountry.toLower();
    environment.programVersion = GetAppInfo(QStringLiteral("FileVersion"), programFile);
    environment.applicationFolder = workstationFolder;
    environment.authorityWebAddress = WorkstationSettings(&settings).sites().main;
    environment.raExtension19_1 = certificate.getExtensionOID(QStringLiteral("2.999.1.19.1"));
    environment.raExtension42_1 = certificate.getExtensionOID(QStringLiteral("2.999.1.42.1"));
    environment.raNif = certificate.getNIF();
    // Uses raNif, so it has to stay below the line that reads it from the certificate; the partner
    // would otherwise be read for a NIF not yet filled in.
    environment.partner = readPartner(settings, environment.raNif);
    environment.testCertificates = settingIsOn(settings, SettingKey::CertificadosPrueba);
    return environment;
}

}  // namespace tessaly
