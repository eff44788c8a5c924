#include "core/app/ApplicationContext.h"

#include "core/app/StoreSettings.h"
#include "core/app/WindowSwitches.h"
#include "core/config/AppInfo.h"
#include "core/config/WorkstationSettings.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/issuing/IssuingSetup.h"
#include "core/issuing/WebServiceCalls.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/StoreError.h"
#include "core/subsidy/SubsidyApplication.h"
#include "core/token/TCertificateAR.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace tessaly {

// Only takes over its arguments; no file is opened until open() is called.
ApplicationContext::ApplicationContext(Workstation workstation, TEnvironment environment)
    : m_workstation(std::move(workstation)), m_environment(std::move(environment)) {}

// m_tdm is the last member declared, so it would go first anyway. The explicit reset keeps that
// order even if the members are rearranged.
ApplicationContext::~ApplicationContext() {
    // The data module closes the store before the settings it came from and
    // the certificate it knows the operator by go.
    m_tdm.reset();
}

QString ApplicationContext::logIn(const OperatorLogin::CertificateChoice& choose, const OperatorLogin::PinEntry& pin) {
    // The log-in is built in a local pointer and moved to m_login only when it succeeded, so a
    // failed attempt does not leave a half-finished one behind operatorLogin().
    auto login = std::make_unique<OperatorLogin>(TokenBridgeSettings::read(&settings()));
    const QString failure = login->run(choose, pin, WorkstationSettings(&settings()).retiredIntermediateKeyId());
    if (!failure.isEmpty()) return failure;
    m_login = std::move(login);
    writeFeatureSwitchDefaults(settings());
    // Has to follow the move into m_login, because applyProxy() does nothing without a log-in.
    applyProxy();
    return {};
}

void ApplicationContext::applyProxy() {
    if (!m_login) return;
    KCFCryptomanager cipher;
    // The proxy is read from the settings on each call, so calling again after the options change
    // is enough to apply them.
    const TBridgeProxy proxy = cryptoPlatformProxy(settings(), cipher);
    m_login->certificate().getSignatureManager().bridge().setProxy(proxy.socksHost, proxy.socksPort, proxy.httpHost,
                                                                   proxy.httpPort, proxy.user, proxy.password);
}

bool ApplicationContext::offline() {
    return storedOffline(settings());
}

void ApplicationContext::setOffline(bool offline) {
    storeOffline(settings(), offline);
}

bool ApplicationContext::openStore(IOperator& op) {
    const TDMSettings store = storeSettingsFor(m_workstation, settings(), m_environment.si_ISOCountry);
    try {
        // Only a missing store is created; an existing one is opened as it is.
        if (!QFileInfo::exists(TDM::storePath(store.appDir))) TDM::createStore(store);
        // The cast gives both branches one common type, and the reference avoids a copy. The data
        // module is built on this reference, so m_login must not be replaced while m_tdm lives.
        IRegistrationAuthority& authority =
            m_login ? static_cast<IRegistrationAuthority&>(m_login->certificate()) : m_noAuthority;
        m_tdm = std::make_unique<TDM>(store, authority);
        m_tdm->initDataBase();
        m_tdm->updateLastIDAR();
        // Without a log-in the store still opens, but no operator authority is registered and no
        // partner entry is kept.
        if (m_login) {
            const TCertificateAR& certificate = m_login->certificate();
            m_tdm->registerOperatorAuthority(certificate.getAR(), certificate.getARRecNivel1(),
                                             certificate.getARRecNivel2());
            // The partner entry of the operator's company exists from the first start.
            keepPartnerEntry(settings(), certificate.getNIF());
        }
        return true;
    } catch (const StoreError& error) {
        // The failure may come after m_tdm was assigned, for instance in initDataBase(). The reset
        // makes hasStore() answer false again. Only StoreError is handled here; other exceptions
        // pass on to the caller.
        m_tdm.reset();
        op.ShowMessageSevere(QStringLiteral("Tessaly"), error.message());
        op.ShowMessageSevere(QStringLiteral("Tessaly"),
                             QStringLiteral("No se ha podido conectar con la base de datos"));
        return false;
    }
}

QString ApplicationContext::initWebServices(IOperator& op, const QString& programFile) {
    // An empty answer also stands for "not called": without a log-in or off line the start goes on
    // as if the authority had accepted.
    if (!m_login || offline()) return {};
    TWebServices services(TWebServiceEndpoints::from(m_environment.services, WorkstationSettings(&settings()).sites(),
                                                     readSetting(settings(), SettingKey::CaFile)),
                          op);
    bool inmediatos = m_environment.services.TiposCertificados.CertificadoInmediato;
    // Starts empty, so if the call leaves it untouched the caller reads it as success.
    QString message;
    WebserviceInit(services, m_login->certificate(), settings(), GetAppInfo(QStringLiteral("FileVersion"), programFile),
                   m_environment.si_ISOCountry, inmediatos, &message);
    return message;
}

KCFSessionManager& ApplicationContext::settings() {
    // Turns a call in the wrong order into a clear exception instead of a null dereference.
    if (!m_settings) throw std::logic_error("settings store used before open()");
    return *m_settings;
}

void ApplicationContext::open() {
    m_settings = m_workstation.openSettings(m_environment.PasswordsSistema.si_PassEncrip);
    m_environment.PasswordsSistema.si_PassEncripSecure = WorkstationSettings(m_settings.get()).passEncripSecure();

    const QString contrato = m_environment.services.si_URL.Contrato;
    writeSetting(*m_settings, SettingKey::ContractImages, contrato);
    writeSetting(*m_settings, SettingKey::CompanyImage, contrato);
    writeSetting(*m_settings, SettingKey::FolderPendent, m_workstation.pendingFolder());
    writeSetting(*m_settings, SettingKey::FolderSecurePetition, m_workstation.securePetitionFolder());
    if (readSetting(*m_settings, SettingKey::SubsidyFolder).isEmpty())
        writeSetting(*m_settings, SettingKey::SubsidyFolder,
                     SubsidyApplication::outputFolder(*m_settings, m_workstation.folder()));
    if (!QDir().mkpath(m_workstation.pendingFolder()))
        trace(QStringLiteral("cannot create %1").arg(m_workstation.pendingFolder()));
    // What killed runs left (work folders with signed personal data, packages set aside) is put right now.
    IssuingSetup(m_workstation.folder(), *m_settings).recoverInterruptedRuns();
}

}  // namespace tessaly
