#pragma once

#include "core/crypto/KCFCryptomanager.h"
#include "core/http/WebServices.h"
#include "core/issuing/AuthorityMail.h"
#include "core/issuing/GenerateIdPipeline.h"
#include "core/issuing/RequestSubmission.h"

#include <QString>

namespace tessaly {

class ICFSessionManager;
class IOperator;
struct TServiceSettings;

// Where the program issues requests and what it keeps, read once from the
// workstation and its settings: the window and the tool issue through it.
class IssuingSetup {
public:
    IssuingSetup(QString workstationFolder, ICFSessionManager& settings);

    // The off-line queue: CONST/FOLDERPENDENT, else the workstation's "pendientes".
    QString pendingFolder() const;
    // The secured copies of the requests sent: the workstation's "SeguridadPeticion".
    QString secureFolder() const;
    // "Mantener una copia del envío" (GENERAL/chkSegZIP), ticked only by "1"
    // (unset reads as its default, unticked): secured copies outlive the copy
    // to the device, and published packages are kept.
    bool keepsSecuredCopies() const;
    // Where a Generate ID run keeps its packages, building in WORK.
    TIssuingFolders folders(const QString& work) const;
    // What runs killed half-way left behind, put right before a new run.
    void recoverInterruptedRuns() const;
    // The billing and request-data services of SERVICES' country.
    TWebServiceEndpoints webServiceEndpoints(const TServiceSettings& services) const;

private:
    QString m_workstationFolder;
    ICFSessionManager& m_settings;
};

// The road of a package to the authority: its mail and the submission of
// packages, over the workstation's settings and "app.ini" texts.
class AuthorityLink {
public:
    AuthorityLink(const QString& workstationFolder, ICFSessionManager& settings, IOperator& op);
    AuthorityMail& mail() { return m_mail; }
    RequestSubmission& submission() { return m_submission; }

private:
    AuthorityMail m_mail;
    KCFCryptomanager m_cipher;
    RequestSubmission m_submission;
};

}  // namespace tessaly
