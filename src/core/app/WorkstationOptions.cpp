#include "core/app/WorkstationOptions.h"

#include "core/crypto/ICryptoImplementor.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/token/TCertificateAR.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace tessaly {
namespace {

using K = TConfigKind;

const QString kProxyHost = QStringLiteral("editProxyHost");
const QString kProxyPort = QStringLiteral("editProxyport");
const QString kProxyAuthentication = QStringLiteral("chksocksAuten");
const QString kProxyUser = QStringLiteral("editsocksusername");
const QString kProxyPassword = QStringLiteral("editsockspassword");
const QString kProxySocks = QStringLiteral("Chkusesocks");
const QString kProxyVersion = QStringLiteral("combosocksversion");
const QString kProxyFromSystem = QStringLiteral("chkConfigIE");
const QString kCharging = QStringLiteral("GestCobro");
const QString kFilter = QStringLiteral("FiltrarAR");
const QString kLanguage = QStringLiteral("Idioma");
const QString kUserId = QStringLiteral("userid");
const QString kPartner = QStringLiteral("Partner");
const QString kPartnerQuestion = QStringLiteral("NoVolverAPreguntar");
const QString kSpanish = QStringLiteral("Español");
const QString kCatalan = QStringLiteral("Català");

TConfigControl check(const char* name, const QString& defaultValue = QString()) {
    return {QLatin1String(name), QLatin1String(name), K::Check, defaultValue};
}
TConfigControl text(const char* name, const QString& defaultValue = QString()) {
    return {QLatin1String(name), QLatin1String(name), K::Text, defaultValue};
}
// The control's name and its key are given apart because they can differ, as with
// editsockspassword and proxy_password. The enciphered mark is also what isSecret() answers.
TConfigControl secret(const char* name, const char* key) {
    TConfigControl control{QLatin1String(name), QLatin1String(key)};
    control.enciphered = true;
    return control;
}
// A control kept under a key of the program's settings table.
TConfigControl setting(const QString& name, SettingKey id, TConfigKind kind = K::Text) {
    // Only the key and the default come from the definition. The section is given by the frame the
    // control is put in, so settings that share a frame must share its section.
    const TSettingDefinition& definition = settingDefinition(id);
    return {name, definition.key, kind, definition.defaultValue};
}

QList<TFBaseConfig> optionFrames(const TOptionsContext& context) {
    QList<TFBaseConfig> frames;
    TConfigControl authentication{kProxyAuthentication, QStringLiteral("proxy_auten"), K::Check};
    authentication.starTicks = true;
    TConfigControl socks{kProxySocks, QStringLiteral("proxy_socks"), K::Check};
    socks.starTicks = true;
    TConfigControl version{kProxyVersion, QStringLiteral("proxy_version"), K::Combo};
    version.items = {QStringLiteral(" "), QStringLiteral("4"), QStringLiteral("4a"), QStringLiteral("5")};
    frames.append(TFBaseConfig(QString(), {authentication,
                                           {kProxyHost, QStringLiteral("proxy_host")},
                                           {kProxyPort, QStringLiteral("proxy_port")},
                                           {kProxyUser, QStringLiteral("proxy_user")},
                                           secret("editsockspassword", "proxy_password"),
                                           socks,
                                           version,
                                           {kProxyFromSystem, QStringLiteral("chkConfigIE"), K::Check}}));
    if (!context.operatorNumber.isEmpty()) {
        TConfigControl reply = text("respuesta");
        reply.base64 = true;
        frames.append(TFBaseConfig(QLatin1Char('_') + context.operatorNumber + QStringLiteral("\\Imports"),
                                   {text("email"), text("hostsmtp"), text("hostpop"), text("user"),
                                    secret("password", "password"), reply, check("chkInicio")}));
    }
    // The charging mode and the USB box are kept where a new dossier reads them.
    const TSettingDefinition& charging = settingDefinition(SettingKey::ChargingVersion2);
    frames.append(
        TFBaseConfig(charging.section, {setting(kCharging, SettingKey::ChargingVersion2),
                                        setting(QStringLiteral("chkUSB"), SettingKey::UsbCharging, K::Check)}));
    TConfigControl logo = setting(QStringLiteral("urlimgVELOR"), SettingKey::ContractImages);
    logo.defaultValue = context.authorityLogo;
    TConfigControl caption = setting(QStringLiteral("FirmaAR"), SettingKey::SignatureCaption);
    caption.defaultValue = QStringLiteral("Firma Autoridad de Registro");
    frames.append(TFBaseConfig(settingDefinition(SettingKey::ContractImages).section,
                               {logo, setting(QStringLiteral("urlimgAR"), SettingKey::CompanyImage), caption}));
    frames.append(
        TFBaseConfig(QStringLiteral("GENERAL"),
                     {check("chkSendmailDefault", QStringLiteral("1")), check("chknewwhenscan", QStringLiteral("0")),
                      check("chknewwhensearch", QStringLiteral("0")), check("chkSegZIP", QStringLiteral("0"))}));
    frames.append(TFBaseConfig(QStringLiteral("IMAGE"),
                               {text("path", context.homeFolder), text("pathserver", context.homeFolder)}));
    TConfigControl question{QStringLiteral("question"), QStringLiteral("question"), K::Index, QStringLiteral("0")};
    frames.append(TFBaseConfig(QStringLiteral("CORVEX"), {text("smtp"), check("chkAuth"), text("domain"),
                                                          check("chkConfigAlways", QStringLiteral("1")), question}));
    return frames;
}

}  // namespace

TOptionsContext optionsContext(const QString& folder, const QString& isoCountry, const QString& authorityLogo,
                               const TCertificateAR* certificate) {
    TOptionsContext context;
    context.extrasFile = QDir(folder).filePath(QStringLiteral("extras.xml"));
    context.partnersFolder = folder;
    context.isoCountry = isoCountry;
    context.authorityLogo = authorityLogo;
    context.homeFolder = QDir::homePath();
    if (certificate) {
        context.operatorNumber = QString::number(certificate->getAR());
        context.operatorNif = certificate->getNIF();
        context.lastUserId = certificate->LastIdUser();
    }
    return context;
}

// The frames are built from m_context because the parameter has been moved from by then. Members
// are initialised in declaration order, so m_context must be declared before m_frames.
TFormConfigConection::TFormConfigConection(KCFSessionManager& settings, ICryptoImplementor& cipher,
                                           TOptionsContext context)
    : m_settings(settings), m_cipher(cipher), m_context(std::move(context)), m_frames(optionFrames(m_context)) {}

// Gives the public name of an option: the proxy host is editProxyHost, while chkSegZIP in section
// GENERAL is GENERAL.chkSegZIP. Lookups compare against this result, so a change here renames
// options for the callers.
QString TFormConfigConection::nameIn(const TFBaseConfig& frame, const TConfigControl& control) const {
    // The proxy page and the charging mode go by their controls' names; the others by section and key.
    if (frame.section().isEmpty() || control.control == kCharging) return control.control;
    return frame.section() + QLatin1Char('.') + control.key;
}

TFBaseConfig* TFormConfigConection::frameOf(const QString& name) {
    // The const search is reused; casting its result is sound because this overload runs on a
    // non-const object, which owns the frames.
    return const_cast<TFBaseConfig*>(std::as_const(*this).frameOf(name));
}

// The pointer leads into m_frames. The names userid, FiltrarAR and Idioma belong to no frame and
// give nullptr, so callers deal with them first.
const TFBaseConfig* TFormConfigConection::frameOf(const QString& name) const {
    for (const TFBaseConfig& frame : m_frames)
        for (const TConfigControl& control : frame.controls())
            if (nameIn(frame, control) == name) return &frame;
    return nullptr;
}

void TFormConfigConection::load() {
    for (TFBaseConfig& frame : m_frames) frame.loadValues(m_settings, m_cipher);
    extras = readExtras(m_context.extrasFile);
    m_userId = m_context.lastUserId ? QString::number(*m_context.lastUserId) : QString();
    m_filter = settingIsOn(m_settings, SettingKey::FiltrarAR) ? QStringLiteral("1") : QStringLiteral("0");
    m_language = readSetting(m_settings, SettingKey::IdiomaComunicacion) == QLatin1String("CAT") ? kCatalan : kSpanish;
    if (m_context.operatorNif.isEmpty()) return;
    m_askPartner = readPartnerQuestion(m_settings, m_context.operatorNif) == QLatin1String("1") ? QStringLiteral("1")
                                                                                                : QStringLiteral("0");
    // Only the local list: the dialog never waits for the network.
    m_partners = ReloadPartners(m_context.partnersFolder, QString(), m_context.operatorNif, true, {});
    // The stored partner, else the first.
    if (const int selected = m_partners.selectedIndex(readPartner(m_settings, m_context.operatorNif)); selected >= 0)
        m_partner = m_partners.partners[selected].id;
}

QStringList TFormConfigConection::names() const {
    QStringList all;
    for (const TFBaseConfig& frame : m_frames)
        for (const TConfigControl& control : frame.controls()) all.append(nameIn(frame, control));
    if (m_context.lastUserId) all.append(kUserId);
    if (!m_context.operatorNif.isEmpty()) all.append(kPartnerQuestion);
    // A choice only when there is a list to choose from.
    if (!m_partners.partners.isEmpty()) all.append(kPartner);
    all.append(kFilter);
    if (m_context.isoCountry == QLatin1String("es")) all.append(kLanguage);
    return all;
}

bool TFormConfigConection::has(const QString& name) const {
    return names().contains(name);
}

TConfigControl TFormConfigConection::controlOf(const QString& name) const {
    if (name == kFilter || name == kPartnerQuestion) return {name, name, K::Check};
    if (name == kPartner) {
        TConfigControl partner{name, name, K::Combo};
        for (const TPartner& entry : m_partners.partners) partner.items.append(entry.nombre);
        return partner;
    }
    if (name == kLanguage) {
        TConfigControl language{name, name, K::Combo};
        language.items = {kSpanish, kCatalan};
        return language;
    }
    if (const TFBaseConfig* frame = frameOf(name))
        for (const TConfigControl& control : frame->controls())
            if (nameIn(*frame, control) == name) return control;
    return {name, name};
}

QList<TOptionChoice> TFormConfigConection::choicesOf(const QString& name) const {
    QList<TOptionChoice> choices;
    if (name == kPartner) {
        for (const TPartner& entry : m_partners.partners) choices.append({entry.nombre, entry.id});
        return choices;
    }
    for (const QString& item : controlOf(name).items) choices.append({item, item});
    return choices;
}

bool TFormConfigConection::isSecret(const QString& name) const {
    return controlOf(name).enciphered;
}

QString TFormConfigConection::value(const QString& name) const {
    if (name == kUserId) return m_userId;
    if (name == kFilter) return m_filter;
    if (name == kLanguage) return m_language;
    // Ticked: the operator is not asked again.
    if (name == kPartnerQuestion) return m_askPartner == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    if (name == kPartner) return m_partner;
    const TFBaseConfig* frame = frameOf(name);
    if (!frame) return QString();
    for (const TConfigControl& control : frame->controls())
        if (nameIn(*frame, control) == name) return frame->value(control.control);
    return QString();
}

void TFormConfigConection::setValue(const QString& name, const QString& value) {
    if (!has(name)) throw std::invalid_argument("no such option");
    if (name == kUserId) {
        m_userId = value.trimmed();
        return;
    }
    if (name == kFilter) {
        m_filter = value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        return;
    }
    if (name == kLanguage) {
        m_language = value == kCatalan || value == QLatin1String("CAT") ? kCatalan : kSpanish;
        return;
    }
    if (name == kPartnerQuestion) {
        m_askPartner = value == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        return;
    }
    if (name == kPartner) {
        m_partner = value.trimmed();
        return;
    }
    TFBaseConfig* frame = frameOf(name);
    for (const TConfigControl& control : frame->controls())
        if (nameIn(*frame, control) == name) frame->setValue(control.control, value);
    if (name == kProxyFromSystem && value == QLatin1String("1")) setValue(kProxyHost, QString());
    if (name == kProxyHost && value.trimmed().isEmpty())
        for (const QString& dependant : {kProxyPort, kProxyAuthentication, kProxySocks, kProxyVersion})
            frame->setValue(dependant, QString());
}

QString TFormConfigConection::validate() const {
    if (!m_partners.partners.isEmpty() && std::none_of(m_partners.partners.cbegin(), m_partners.partners.cend(),
                                                       [this](const TPartner& entry) { return entry.id == m_partner; }))
        return QStringLiteral("El partner %1 no está en la lista de partners").arg(m_partner);
    if (value(kProxyHost).trimmed().isEmpty()) return QString();
    const QString port = value(kProxyPort).trimmed();
    if (port.isEmpty()) return QStringLiteral("No se ha especificado el puerto del servidor Proxy");
    bool number = false;
    if (port.toInt(&number) <= 0 || !number)
        return QStringLiteral("El puerto Proxy debe tener un valor numérico positivo");
    return QString();
}

// Builds the proxy values in the order of KCFSessionManager::proxyKeys(). Parts that do not apply
// become empty texts instead of being dropped, which keeps the positions and blanks what was
// stored before. The version is trimmed because its first choice is a single space.
QStringList TFormConfigConection::proxyRecord() const {
    const QString host = value(kProxyHost).trimmed();
    const bool authenticated = value(kProxyAuthentication) == QLatin1String("1");
    const bool socks = value(kProxySocks) == QLatin1String("1");
    const QString password = value(kProxyPassword);
    return {host,
            host.isEmpty() ? QString() : value(kProxyPort).trimmed(),
            authenticated ? QStringLiteral("1") : QString(),
            authenticated ? value(kProxyUser) : QString(),
            password.isEmpty() ? QString() : m_cipher.CryptString(password),
            socks ? QStringLiteral("1") : QString(),
            socks ? value(kProxyVersion).trimmed() : QString()};
}

QString TFormConfigConection::save(IOperator& op, const std::function<bool(qint64)>& raiseUserId) {
    if (const QString refusal = validate(); !refusal.isEmpty()) return refusal;
    const QString imageFolder = value(QStringLiteral("IMAGE.path")).trimmed();
    if (!imageFolder.isEmpty() && !QDir(imageFolder).exists()) {
        if (!op.askYesNo(QStringLiteral("Aviso"), QStringLiteral("La carpeta seleccionada no existe, ¿desea crearla?")))
            return QStringLiteral("No se han guardado las opciones.");
        if (!QDir().mkpath(imageFolder)) return QStringLiteral("No se puede crear la carpeta %1").arg(imageFolder);
    }

    QList<TSettingWrite> writes;
    for (const TFBaseConfig& frame : std::as_const(m_frames)) writes += frame.getValues(m_cipher);
    // The proxy record last: the start-up and the transceiver read it.
    const QStringList record = proxyRecord();
    for (qsizetype i = 0; i < record.size(); ++i)
        writes.append({QString(), KCFSessionManager::proxyKeys()[i], record[i]});
    writes.append({QStringLiteral("IMAGE"), QStringLiteral("pathlocal"), imageFolder});
    const TSettingDefinition& filter = settingDefinition(SettingKey::FiltrarAR);
    writes.append(
        {filter.section, filter.key, m_filter == QLatin1String("1") ? QStringLiteral("On") : QStringLiteral("Off")});
    if (!m_context.operatorNif.isEmpty()) writes.append(partnerQuestionWrite(m_context.operatorNif, m_askPartner));
    if (has(kPartner)) writes.append(partnerWrite(m_context.operatorNif, m_partner));
    if (m_context.isoCountry == QLatin1String("es")) {
        const TSettingDefinition& language = settingDefinition(SettingKey::IdiomaComunicacion);
        writes.append(
            {language.section, language.key, m_language == kCatalan ? QStringLiteral("CAT") : QStringLiteral("ESP")});
    }
    QString error;
    if (!m_settings.storeSessionValues(writes, &error))
        return QStringLiteral("No se han podido guardar las opciones: %1").arg(error);
    if (!extras.isEmpty() || QFileInfo::exists(m_context.extrasFile))
        if (!writeExtras(m_context.extrasFile, extras))
            return QStringLiteral("No se ha podido guardar %1").arg(m_context.extrasFile);
    bool number = false;
    const qint64 userId = m_userId.toLongLong(&number);
    if (number && m_context.lastUserId && userId > *m_context.lastUserId && raiseUserId) raiseUserId(userId);
    return QString();
}

}  // namespace tessaly
