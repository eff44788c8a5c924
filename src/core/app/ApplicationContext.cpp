#include "ApplicationContext.h"

#include "Sessionmanager/KCFSessionManager.h"
#include "configs/WorkstationSettings.h"
#include "shared/Trace.h"

#include <QDir>

#include <stdexcept>

namespace tessaly {

ApplicationContext::ApplicationContext(Workstation workstation, TEnvironment environment)
    : m_workstation(std::move(workstation)), m_environment(std::move(environment)) {}

ApplicationContext::~ApplicationContext() = default;

ICFSessionManager& ApplicationContext::settings() {
    if (!m_settings) throw std::logic_error("settings store used before open()");
    return *m_settings;
}

void ApplicationContext::open() {
    m_settings = m_workstation.openSettings(m_environment.PasswordsSistema.si_PassEncrip);
    m_environment.PasswordsSistema.si_PassEncripSecure = WorkstationSettings(m_settings.get()).passEncripSecure();

    const QString contrato = m_environment.services.si_URL.Contrato;
    m_settings->SetSessionValue(QStringLiteral("CONTRATO"), QStringLiteral("urlimgVELOR"), contrato);
    m_settings->SetSessionValue(QStringLiteral("CONTRATO"), QStringLiteral("urlimgAR"), contrato);
    m_settings->SetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERPENDENT"), m_workstation.pendingFolder());
    m_settings->SetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERSECUREPETITION"),
                                m_workstation.securePetitionFolder());
    if (!QDir().mkpath(m_workstation.pendingFolder()))
        trace(QStringLiteral("cannot create %1").arg(m_workstation.pendingFolder()));
}

}  // namespace tessaly
