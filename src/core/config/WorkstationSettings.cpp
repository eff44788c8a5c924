#include "core/config/WorkstationSettings.h"

#include "core/settings/ICFSessionManager.h"

namespace tessaly {

TServiceSites TServiceSites::defaults() {
    return {QStringLiteral("https://actualizaciones.velorac.example"),
            QStringLiteral("https://soporte.velorac.example"),
            QStringLiteral("https://bd.velorac.example"),
            QStringLiteral("https://facturacion.velorac.example"),
            QStringLiteral("https://www.velorac.example"),
            QStringLiteral("https://ws.velorac.example"),
            QStringLiteral("https://ra.velorac.example")};
}

QString WorkstationSettings::value(const QString& section, const QString& key, const QString& defaultValue) const {
    return m_settings ? m_settings->GetSessionValue(section, key, defaultValue) : defaultValue;
}

TServiceSites WorkstationSettings::sites() const {
    const TServiceSites d = TServiceSites::defaults();
    const QString section = QStringLiteral("SITES");
    return {value(section, QStringLiteral("update"), d.update),
            value(section, QStringLiteral("support"), d.support),
            value(section, QStringLiteral("database"), d.database),
            value(section, QStringLiteral("billing"), d.billing),
            value(section, QStringLiteral("main"), d.main),
            value(section, QStringLiteral("webservices"), d.webservices),
            value(section, QStringLiteral("authority"), d.authority)};
}

QString WorkstationSettings::timeServer() const {
    return value(QStringLiteral("SNTP"), QStringLiteral("server"), QStringLiteral("hora.roa.es"));
}

QString WorkstationSettings::storePassword() const {
    return value(QStringLiteral("DB"), QStringLiteral("password"), QStringLiteral("quorbelmintaxes"));
}

QString WorkstationSettings::passEncripSecure() const {
    return value(QStringLiteral("SECURITY"), QStringLiteral("PassEncripSecure"), QStringLiteral("Tv7#pQ2mL9"));
}

QString WorkstationSettings::retiredIntermediateKeyId() const {
    return value(QStringLiteral("CERTIFICADOS"), QStringLiteral("intermedia_retirada"), QString());
}

QString WorkstationSettings::servicePropertiesPath() const {
    return value(QStringLiteral("JAVA"), QStringLiteral("serviceproperties"), QString());
}

}  // namespace tessaly
