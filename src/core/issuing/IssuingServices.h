#pragma once

#include "core/documents/TImprimirFormularios.h"
#include "core/issuing/GenerateIdPipeline.h"
#include "core/issuing/PendingQueue.h"

#include <memory>

namespace tessaly {

class ICFSessionManager;
class TCertificateAR;
class TDM;
class TWebServices;

// What the real issuing services stand on: the open store positioned on the
// dossier, the operator's certificate, the settings and the authority.
struct TIssuingContext {
    QString workstationFolder;
    QString programPath;  // the program file (its version goes into the request)
    QString reaScanFile;  // where the scanned documents of REA dossiers are counted (ReaScanCount)
    QString country;      // chosen at start-up, lower case
    ICFSessionManager* settings = nullptr;
    TDM* tdm = nullptr;
    TCertificateAR* certificate = nullptr;
    IOperator* op = nullptr;
    TWebServices* webServices = nullptr;  // billing and request-data posts
    IDocumentViewer* viewer = nullptr;    // where printed documents go; none prints nothing
    QString subscriberTokenSerial;        // the power of attorney goes onto this token (empty: nowhere)
    QString typeDescription;              // fDescripcionTipoCertificado, for the password mail
};

// The document context of the paper side for the operator's certificate.
TDocumentContext issuingDocumentContext(ICFSessionManager& settings, const TCertificateAR& certificate,
                                        const QString& country, const QString& language,
                                        const RequestDocument* request);

// The subscriber's password mail of the current dossier with the four DIGITS
// (characters 5 to 8 of the client password): false when the dossier has no
// address or the mail failed (FAILURE then says why).
bool sendSubscriberPasswordMail(const TIssuingContext& context, const QString& digits, QString* failure);

// The issuing services of the program over the store, the token, the
// authority's services and the document viewer.
class IssuingServices : public IIssuingServices {
public:
    explicit IssuingServices(TIssuingContext context);
    ~IssuingServices() override;

    QString locator() override;
    QString certificateType() override;
    bool completed() override;
    void storeField(const QString& table, const QString& field, const QString& value) override;
    QString storedField(const QString& table, const QString& field) override;
    TRequestDocuments buildDocuments(const TRequestDevice& device, const TRequestOptions& options) override;
    TRequestTexts paperTexts(const TRequestDocuments& documents, bool testimony) override;
    QByteArray auditLog(const QString& tokenSerial) override;
    TPackageRequest packageRequest(bool online) override;
    TSubmissionVerdict send(const QString& packagePath, const QString& locator, const THttpProgress& progress) override;
    void markSent() override;
    bool sendPasswordMail(const QString& digits, QString* failure) override;
    bool sendBilling(const TIssueDevice& device) override;
    void sendRequestData() override;
    void print(TIssuedDocument document, const TRequestDocuments& documents, const QString& letterPassword) override;
    void clearRequestFolder() override;

private:
    QString language();
    bool immediate();

    TIssuingContext m_context;
    TRequestDevice m_device;
    struct Authority;
    std::unique_ptr<Authority> m_authority;
};

// What the queue's publication calls for each package, over the store and
// the authority: the subscriber's password mail (the dossier found by its
// code, the digits from its C944), the upload through SUBMISSION, and the
// dossier marked sent. SIGNER adds the operator's signature.
TPublicationServices publicationServices(const TIssuingContext& context, RequestSubmission& submission,
                                         IDocumentSigner& signer);

// cambiarestadoEnviado: dossier CODE's state turned from pending to issued
// (the first two characters of estado_expediente set to "00") and saved.
// False when there is no such dossier.
bool markDossierSent(TDM& tdm, const QString& code);

}  // namespace tessaly
