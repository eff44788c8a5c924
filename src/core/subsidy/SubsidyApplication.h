#pragma once

#include "core/subsidy/SubsidyAnswers.h"
#include "core/subsidy/SubsidyGeneration.h"

#include <QString>

#include <optional>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;
class TCertificateAR;
class TDM;
struct TSubsidyField;

// The operator who presents the application, as the information file names them.
struct TSubsidyOperator {
    QString name;  // the given name, a blank and the surnames
    QString email;

    static TSubsidyOperator of(const TCertificateAR& certificate);
};

// Where the workstation sends and keeps applications.
struct TSubsidyWorkstation {
    QString folder;          // the workstation folder
    QString serviceAddress;  // BBDD_VELOR of the service settings
    QString country;         // the country code, in the forms' signatures
    ICryptoImplementor* cipher = nullptr;
};

// The subsidy application of the dossier TDM stands on, as the window and the tool make it.
class SubsidyApplication {
public:
    SubsidyApplication(TDM& tdm, ICFSessionManager& settings, TSubsidyOperator presenter,
                       TSubsidyWorkstation workstation);

    // pdfsubvencion/path, or the workstation's "pdfsubvencion" when none is set.
    static QString outputFolder(ICFSessionManager& settings, const QString& workstationFolder);

    TDM& dataModule() { return m_tdm; }
    qint64 code() const;
    TSubsidyFiles files() const;
    // The first value the dossier lacks, in the check's order.
    std::optional<TSubsidyField> missingData() const;
    // The information file's content for ANSWERS as the store keeps them.
    TSubsidyInformation information(const TSubsidyAnswers& answers, bool denyCertificate, bool denyNotification) const;
    // Everything a generation needs but the signer and the canvas.
    TSubsidyGenerationSetup setup(const TSubsidyAnswers& answers, bool denyCertificate, bool denyNotification) const;

private:
    TDM& m_tdm;
    ICFSessionManager& m_settings;
    TSubsidyOperator m_operator;
    TSubsidyWorkstation m_workstation;
};

}  // namespace tessaly
