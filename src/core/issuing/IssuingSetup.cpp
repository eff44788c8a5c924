/*
 * Works out from the workstation folder and the settings where issuing keeps its files, and builds
 * the link that carries packages to the authority. The settings are consulted at each call, not at
 * construction, so a changed queue folder or copy option counts from the next call on.
 */
#include "core/issuing/IssuingSetup.h"

#include "core/config/WorkstationSettings.h"
#include "core/issuing/IssuingWorkFolder.h"
#include "core/issuing/PendingQueue.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"

#include <QDir>

namespace tessaly {

// Holds SETTINGS by reference, so the settings must outlive this object.
IssuingSetup::IssuingSetup(QString workstationFolder, ICFSessionManager& settings)
    : m_workstationFolder(std::move(workstationFolder)), m_settings(settings) {}

QString IssuingSetup::pendingFolder() const {
    return PendingQueue::folderFrom(m_settings, m_workstationFolder);
}

QString IssuingSetup::secureFolder() const {
    return QDir(m_workstationFolder).filePath(QStringLiteral("SeguridadPeticion"));
}

bool IssuingSetup::keepsSecuredCopies() const {
    return readSetting(m_settings, SettingKey::SecuredCopy) == QLatin1String("1");
}

TIssuingFolders IssuingSetup::folders(const QString& work) const {
    TIssuingFolders folders;
    folders.pending = pendingFolder();
    folders.secure = secureFolder();
    folders.keepSecureCopy = keepsSecuredCopies();
    folders.work = work;
    return folders;
}

// Belongs before a new run: a package still set aside is not listed by the queue until it is
// settled here.
void IssuingSetup::recoverInterruptedRuns() const {
    IssuingWorkFolder::removeLeftovers(m_workstationFolder);
    PendingQueue(pendingFolder()).settleSetAside();
}

TWebServiceEndpoints IssuingSetup::webServiceEndpoints(const TServiceSettings& services) const {
    return TWebServiceEndpoints::from(services, WorkstationSettings(&m_settings).sites(),
                                      readSetting(m_settings, SettingKey::CaFile));
}

// m_submission is built from m_cipher and m_mail, so the class must go on declaring it after both:
// members are constructed in declaration order, whatever the order of this list.
AuthorityLink::AuthorityLink(const QString& workstationFolder, ICFSessionManager& settings, IOperator& op)
    : m_mail(TAuthorityAddresses::fromSettings(settings), httpsMailerPost(settings)),
      m_submission(settings, &m_cipher, op, m_mail, QDir(workstationFolder).filePath(QStringLiteral("app.ini"))) {}

}  // namespace tessaly
