#pragma once

#include "core/documents/PdfForms.h"
#include "core/subsidy/SubsidyInformation.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;
class IDocumentSigner;

// The files of one application, in its output folder ("subvencion_" + the request locator).
struct TSubsidyFiles {
    QString folder;
    QString locator;

    QString application() const { return path(QStringLiteral(".pdf")); }
    QString minimis() const { return path(QStringLiteral("_minimis.pdf")); }
    QString information() const { return path(QStringLiteral(".xmlc")); }
    QString package() const { return path(QStringLiteral(".zip")); }
    QString signedApplication() const { return path(QStringLiteral("_signed.pdf")); }
    QString signedMinimis() const { return path(QStringLiteral("_minimis_signed.pdf")); }

private:
    QString path(const QString& suffix) const;
};

// Where the package goes and how the answer is read.
struct TSubsidyUpload {
    QString address;  // the subsidy service (BBDD_VELOR)
    ICFSessionManager* settings = nullptr;
    ICryptoImplementor* cipher = nullptr;
    QString appIniPath;  // the transport codes' texts
    QString adminEmail;  // named by the refusal of a bad signature
};

// What one generation needs.
struct TSubsidyGenerationSetup {
    TSubsidyFiles files;
    TSubsidyInformation information;
    QString passPhrase;                 // of the information file
    IDocumentSigner* signer = nullptr;  // none: the forms are not signed
    QString signingLocation;            // the country code, in the forms' signatures
    std::function<std::unique_ptr<IPdfCanvas>()> canvas;
    QString programFolder;  // where the templates' image paths are taken from
    bool send = true;
    TSubsidyUpload upload;
    QDate today = QDate::currentDate();
};

// What the generation shows while it works.
class ISubsidyProgress {
public:
    virtual ~ISubsidyProgress() = default;
    // Step 1 generating, 2 signing, 3 sending.
    virtual void stepReached(int step) = 0;
    virtual void stepFailed(int step) = 0;
    // The upload's bytes (direction 1 sending, 0 receiving).
    virtual void transfer(int direction, qint64 position, qint64 total) = 0;
};

struct TSubsidyOutcome {
    enum class Result { NotSent, Accepted, Refused };
    bool packaged = false;
    QStringList entries;      // the package's entries, in order
    QStringList signedForms;  // the signed forms written
    Result result = Result::NotSent;
    QString message;  // what the operator is told (empty when nothing was sent)
};

// The steps of an application: the two forms filled over their base PDFs, the
// enciphered information file, the forms signed (when a signer is given: both
// signatures or nothing is sent), the package and its upload. Every file is
// the owner's only, in an owner-only folder; the scratch copy of a base PDF
// lives in a private work folder.
TSubsidyOutcome generateSubsidyApplication(const TSubsidyGenerationSetup& setup, ISubsidyProgress& progress);

// What the operator is told of the service's answer: accepted, the transport
// code's text, or the refusal class's text ("generic" reads "Error de conexión").
struct TSubsidyVerdict {
    bool accepted = false;
    QString message;
};
TSubsidyVerdict judgeSubsidyAnswer(const QByteArray& answer, const QString& adminEmail, const QString& appIniPath);

}  // namespace tessaly
