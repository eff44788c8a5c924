#include "core/settings/SettingKeys.h"

#include "core/settings/ICFSessionManager.h"

namespace tessaly {

const QList<TSettingDefinition>& settingDefinitions() {
    using K = SettingKey;
    const QString state = QStringLiteral("Estado");
    // clang-format off
    static const QList<TSettingDefinition> definitions = {
        {K::LanguagePath, "", "LanguagePath", ""},
        {K::MediaPath, "", "MediaPath", ""},
        {K::WithoutConexion, "", "WithoutConexion", "0"},
        {K::ProxyFromSystem, "", "chkConfigIE", "0"},
        {K::ProxyHost, "", "proxy_host", ""},
        {K::ProxyPort, "", "proxy_port", "8080"},
        {K::ProxyAuthentication, "", "proxy_auten", ""},
        {K::ProxyUser, "", "proxy_user", ""},
        {K::ProxyPassword, "", "proxy_password", ""},
        {K::Inmediato, "Inmediato", state, "Off", true},
        {K::ASPEI, "ASPEI", state, "Off", true},
        {K::DescargarDocumentos, "DescargarDocumentos", state, "On", true},
        {K::TipoOrgano, "TipoOrgano", state, "Off", true},
        {K::FiltrarAR, "FiltrarAR", state, "Off", true},
        {K::CertificadosPrueba, "CertificadosPrueba", state, "Off", true},
        {K::CertificadosVersion2, "CertificadosVersion2", state, "On", true},
        {K::IdiomaComunicacion, "IdiomaComunicacion", "Idioma", "ESP", true},
        {K::FolderPendent, "CONST", "FOLDERPENDENT", ""},
        {K::FolderSecurePetition, "CONST", "FOLDERSECUREPETITION", ""},
        {K::SecuredCopy, "GENERAL", "chkSegZIP", "0"},
        {K::ClientCopyPrefix, "CLIENTCOPY", "prefix", "VLR4"},
        {K::ClientCopyInfix, "CLIENTCOPY", "infix", "#CPY#"},
        {K::ContractImages, "CONTRATO", "urlimgVELOR", ""},
        {K::CompanyImage, "CONTRATO", "urlimgAR", ""},
        {K::SignatureCaption, "CONTRATO", "FirmaAR", ""},
        {K::SignatureCaptionCatalan, "CONTRATO", "FirmaAR_CAT", ""},
        {K::UsbCharging, "facturacion", "chkusb", "1"},
        {K::ChargingVersion2, "facturacion", "gestcobros2_0", "1"},
        {K::TokenModule, "PKCS11", "module", "/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so"},
        {K::CaFile, "SSL", "cafile", ""},
        {K::SiteUpdate, "SITES", "update", "https://actualizaciones.velorac.example"},
        {K::SiteSupport, "SITES", "support", "https://soporte.velorac.example"},
        {K::SiteDatabase, "SITES", "database", "https://bd.velorac.example"},
        {K::SiteBilling, "SITES", "billing", "https://facturacion.velorac.example"},
        {K::SiteMain, "SITES", "main", "https://www.velorac.example"},
        {K::SiteWebservices, "SITES", "webservices", "https://ws.velorac.example"},
        {K::SiteAuthority, "SITES", "authority", "https://ra.velorac.example"},
        // The services' defaults are paths on the configured sites: the caller completes them.
        {K::RegistryRequestAddress, "sendid", "host", ""},
        {K::DocumentUploadAddress, "UPLOADPDF", "url", ""},
        {K::MailerAddress, "MAILER", "url", ""},
        {K::SupportEmail, "MAILER", "support", "soporte@velorac.example"},
        {K::AdminEmail, "MAILER", "admin", "administracion@velorac.example"},
        {K::MailerToken, "MAILER", "token", "482913"},
        {K::MailerKey, "MAILER", "key", "Vl4rMa1lK3y!"},
        {K::TimeServer, "SNTP", "server", "hora.roa.es"},
        {K::StorePassword, "DB", "password", "quorbelmintaxes"},
        {K::PassEncripSecure, "SECURITY", "PassEncripSecure", "Tv7#pQ2mL9"},
        {K::RetiredIntermediateKeyId, "CERTIFICADOS", "intermedia_retirada", ""},
        {K::ServiceProperties, "JAVA", "serviceproperties", ""},
        {K::CardReaderRuntime, "DNIE", "java", "java"},
        {K::CardReaderJar, "DNIE", "jar", "AccesoDNIe.jar"},
        {K::CardReaderTimeout, "DNIE", "timeout", "120"},
        {K::HistoryExportDateFormat, "HISTORICO", "formatoFecha", "dd/MM/yyyy HH:mm"},
        // The folder's default is the workstation's "pdfsubvencion": the start writes it.
        {K::SubsidyFolder, "pdfsubvencion", "path", ""},
        {K::SubsidyPassPhrase, "pdfsubvencion", "passphrase", "Lm4#Wz8e%Kq+\u00e4"},
        // The image folder's default is the operator's home folder: the caller completes it.
        {K::ImageFolder, "IMAGE", "path", ""},
        {K::NewRowWhenSearch, "GENERAL", "chknewwhensearch", "0"},
        {K::NewRowWhenScan, "GENERAL", "chknewwhenscan", "0"},
        {K::CameraSource, "CAPTURE", "camera", ""},
        {K::ForOneKey, "FORONE", "key", "Qw2rtzPx!L9d#vBn"},
        {K::ForOneProgram, "FORONE", "program", ""},
        {K::UpdateMaxBytes, "UPDATE", "maxbytes", "268435456"},
    };
    // clang-format on
    return definitions;
}

const TSettingDefinition& settingDefinition(SettingKey id) {
    for (const TSettingDefinition& definition : settingDefinitions())
        if (definition.id == id) return definition;
    // Reached only by an id without a row, and the behaviour is then undefined, so a new
    // SettingKey value needs its row in the same change.
    Q_UNREACHABLE();
}

QString readSetting(ICFSessionManager* settings, SettingKey id) {
    // Without a store the table's default is the answer: ProxyPort, for example, reads "8080".
    return settings ? readSetting(*settings, id) : settingDefinition(id).defaultValue;
}

QString readSetting(ICFSessionManager& settings, SettingKey id) {
    const TSettingDefinition& definition = settingDefinition(id);
    return settings.GetSessionValue(definition.section, definition.key, definition.defaultValue);
}

QString readSetting(ICFSessionManager& settings, SettingKey id, const QString& fallback) {
    const TSettingDefinition& definition = settingDefinition(id);
    // The row's own default is passed over, even when it is not empty. RegistryRequestAddress has
    // an empty one, so its useful default has to come from the caller.
    return settings.GetSessionValue(definition.section, definition.key, fallback);
}

void writeSetting(ICFSessionManager& settings, SettingKey id, const QString& value) {
    const TSettingDefinition& definition = settingDefinition(id);
    settings.SetSessionValue(definition.section, definition.key, value);
}

bool settingIsOn(ICFSessionManager& settings, SettingKey id) {
    // The comparison is exact, so "on" or "1" counts as off. It suits the rows that hold "On" or
    // "Off"; UsbCharging with its default "1" would give false here.
    return readSetting(settings, id) == QLatin1String("On");
}

namespace {
const QString kPartnerSection = QStringLiteral("SUSCRIPCION");
QString partnerKey(const QString& nif) {
    return QStringLiteral("PARTNER._") + nif;
}
QString partnerQuestionKey(const QString& nif) {
    return QStringLiteral("PREGUNTARPARTNER._") + nif;
}
}  // namespace

QString readPartner(ICFSessionManager& settings, const QString& nif) {
    // An absent entry and an empty one both read as an empty text.
    return settings.GetSessionValue(kPartnerSection, partnerKey(nif), QString());
}

void keepPartnerEntry(ICFSessionManager& settings, const QString& nif) {
    // The value is read before it is written, so an existing entry keeps its text and an absent
    // one is created empty.
    settings.SetSessionValue(kPartnerSection, partnerKey(nif), readPartner(settings, nif));
}

TSettingWrite partnerWrite(const QString& nif, const QString& id) {
    return {kPartnerSection, partnerKey(nif), id};
}

QString readPartnerQuestion(ICFSessionManager& settings, const QString& nif) {
    return settings.GetSessionValue(kPartnerSection, partnerQuestionKey(nif), QStringLiteral("1"));
}

TSettingWrite partnerQuestionWrite(const QString& nif, const QString& value) {
    return {kPartnerSection, partnerQuestionKey(nif), value};
}

}  // namespace tessaly
