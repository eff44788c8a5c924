#pragma once

#include <QList>
#include <QString>

namespace tessaly {

class ICFSessionManager;

// Every setting of configuracion.xml the program reads or writes. The section,
// key and default of each live in one table (settingDefinitions), so a renamed
// key or a changed default is one row.
enum class SettingKey {
    // Root section: resources, the off-line mode and the proxy.
    LanguagePath,
    MediaPath,
    WithoutConexion,
    ProxyFromSystem,
    ProxyHost,
    ProxyPort,
    ProxyAuthentication,
    ProxyUser,
    ProxyPassword,
    // The feature switches ("On"/"Off" under their own section; the language a code).
    Inmediato,
    ASPEI,
    DescargarDocumentos,
    TipoOrgano,
    FiltrarAR,
    CertificadosPrueba,
    CertificadosVersion2,
    IdiomaComunicacion,
    // Folders, the secured copy and the client copy's protection text.
    FolderPendent,
    FolderSecurePetition,
    SecuredCopy,
    ClientCopyPrefix,
    ClientCopyInfix,
    // The contract's images and signature captions.
    ContractImages,
    CompanyImage,
    SignatureCaption,
    SignatureCaptionCatalan,
    // Charging.
    UsbCharging,
    ChargingVersion2,
    // The token, the transport and the authority's sites and services.
    TokenModule,
    CaFile,
    SiteUpdate,
    SiteSupport,
    SiteDatabase,
    SiteBilling,
    SiteMain,
    SiteWebservices,
    SiteAuthority,
    RegistryRequestAddress,
    DocumentUploadAddress,
    MailerAddress,
    SupportEmail,
    AdminEmail,
    MailerToken,
    MailerKey,
    TimeServer,
    // Secrets and identifiers of the installation.
    StorePassword,
    PassEncripSecure,
    RetiredIntermediateKeyId,
    ServiceProperties,
    // The identity-card reader, an outside program, and how long it may take.
    CardReaderRuntime,
    CardReaderJar,
    CardReaderTimeout,
    // The date form of the history export.
    HistoryExportDateFormat,
    // The subsidy application: its output folder and the pass phrase of its answers file.
    SubsidyFolder,
    SubsidyPassPhrase,
    // The dossier's documents: the operator's image folder, and who opens the
    // documents row of an attached or scanned file ("1": the recording step).
    ImageFolder,
    NewRowWhenSearch,
    NewRowWhenScan,
    // The webcam: a V4L2 device, or "file:IMAGE" (empty: the first camera found).
    CameraSource,
    // Representation certificates: the pending list's cipher key, and the
    // provider program that creates them (empty: none on this workstation).
    ForOneKey,
    ForOneProgram,
    // The largest companion archive a download accepts, in bytes.
    UpdateMaxBytes,
};

// One value to store: its section, key and text.
struct TSettingWrite {
    QString section;
    QString key;
    QString value;
};

struct TSettingDefinition {
    SettingKey id;
    QString section;  // empty: the back end's default section
    QString key;
    QString defaultValue;
    // Written with its current value at every start, so the operator finds it in the file.
    bool writtenAtStart = false;
};

const QList<TSettingDefinition>& settingDefinitions();
const TSettingDefinition& settingDefinition(SettingKey id);

// The stored value of ID, or its default when absent (or when there is no settings store).
QString readSetting(ICFSessionManager* settings, SettingKey id);
QString readSetting(ICFSessionManager& settings, SettingKey id);
// As readSetting, with a default computed by the caller (addresses on a configured site).
QString readSetting(ICFSessionManager& settings, SettingKey id, const QString& fallback);
void writeSetting(ICFSessionManager& settings, SettingKey id, const QString& value);
// A feature switch reads "On".
bool settingIsOn(ICFSessionManager& settings, SettingKey id);

// The operator company's partner entry (SUSCRIPCION, "PARTNER._" + tax number).
QString readPartner(ICFSessionManager& settings, const QString& nif);
// Writes the partner entry with its current value, so that it exists from the first start.
void keepPartnerEntry(ICFSessionManager& settings, const QString& nif);
TSettingWrite partnerWrite(const QString& nif, const QString& id);
// Whether to ask for the partner again (SUSCRIPCION, "PREGUNTARPARTNER._" + tax number; "1", the default: ask).
QString readPartnerQuestion(ICFSessionManager& settings, const QString& nif);
TSettingWrite partnerQuestionWrite(const QString& nif, const QString& value);

}  // namespace tessaly
