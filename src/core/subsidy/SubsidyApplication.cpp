#include "core/subsidy/SubsidyApplication.h"

#include "core/issuing/AuthorityMail.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/TDM.h"
#include "core/subsidy/SubsidyDataCheck.h"
#include "core/token/TCertificateAR.h"

#include <QDir>

namespace tessaly {

TSubsidyOperator TSubsidyOperator::of(const TCertificateAR& certificate) {
    return {certificate.getNombre() + QLatin1Char(' ') + certificate.getApellidos(), certificate.getEMail()};
}

SubsidyApplication::SubsidyApplication(TDM& tdm, ICFSessionManager& settings, TSubsidyOperator presenter,
                                       TSubsidyWorkstation workstation)
    : m_tdm(tdm), m_settings(settings), m_operator(std::move(presenter)), m_workstation(std::move(workstation)) {}

QString SubsidyApplication::outputFolder(ICFSessionManager& settings, const QString& workstationFolder) {
    const QString folder = readSetting(settings, SettingKey::SubsidyFolder);
    return folder.isEmpty() ? QDir(workstationFolder).filePath(QStringLiteral("pdfsubvencion")) : folder;
}

qint64 SubsidyApplication::code() const {
    return m_tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
}

TSubsidyFiles SubsidyApplication::files() const {
    return {outputFolder(m_settings, m_workstation.folder), m_tdm.ViewMain().text(QStringLiteral("CarpetaCalc"))};
}

std::optional<TSubsidyField> SubsidyApplication::missingData() const {
    return firstMissingSubsidyField([this](const QString& field) { return m_tdm.ViewMain().text(field).trimmed(); });
}

TSubsidyInformation SubsidyApplication::information(const TSubsidyAnswers& answers, bool denyCertificate,
                                                    bool denyNotification) const {
    TSubsidyInformation information;
    information.operatorName = m_operator.name;
    information.operatorEmail = m_operator.email;
    TDM* tdm = &m_tdm;
    information.field = [tdm](const QString& field) { return tdm->ViewMain().text(field); };
    for (const auto& [key, value] : answers.rows()) information.answers.insert(key, value);
    information.declaresOtherAid = answers.declaresOtherAid;
    information.denyCertificate = denyCertificate;
    information.denyNotification = denyNotification;
    return information;
}

TSubsidyGenerationSetup SubsidyApplication::setup(const TSubsidyAnswers& answers, bool denyCertificate,
                                                  bool denyNotification) const {
    TSubsidyGenerationSetup setup;
    setup.files = files();
    setup.information = information(answers, denyCertificate, denyNotification);
    setup.passPhrase = readSetting(m_settings, SettingKey::SubsidyPassPhrase);
    setup.signingLocation = m_workstation.country;
    setup.programFolder = m_workstation.folder;
    setup.upload.address = m_workstation.serviceAddress;
    setup.upload.settings = &m_settings;
    setup.upload.cipher = m_workstation.cipher;
    setup.upload.appIniPath = QDir(m_workstation.folder).filePath(QStringLiteral("app.ini"));
    setup.upload.adminEmail = TAuthorityAddresses::fromSettings(m_settings).adminEmail;
    return setup;
}

}  // namespace tessaly
