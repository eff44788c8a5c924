#pragma once

#include "core/issuing/ForOnePending.h"
#include "core/issuing/RequestPackage.h"
#include "core/issuing/RequestSubmission.h"
#include "core/issuing/SubscriberDevice.h"
#include "core/issuing/WebServiceCalls.h"
#include "core/request/RequestDocuments.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class IOperator;

// The paper documents Generate ID prints, in the order it prints them.
enum class TIssuedDocument { Formulario, Contrato, Carta };

// What Generate ID needs from the world around it: the current dossier, its
// documents, the authority's services and the printer. The program wires the
// real ones (IssuingServices); tests put recording fakes in their place.
class IIssuingServices {
public:
    virtual ~IIssuingServices() = default;

    virtual QString locator() = 0;          // the dossier's request locator (CarpetaCalc)
    virtual QString certificateType() = 0;  // TipoCert
    virtual bool completed() = 0;           // its calculated state is "Completado"
    // Stores FIELD of TABLE in the current dossier at once.
    virtual void storeField(const QString& table, const QString& field, const QString& value) = 0;
    // FIELD of TABLE as the current dossier holds it.
    virtual QString storedField(const QString& table, const QString& field) = 0;

    // The four documents of the request (RequestError when a value cannot be carried).
    virtual TRequestDocuments buildDocuments(const TRequestDevice& device, const TRequestOptions& options) = 0;
    // The contract, identification, testimony (when asked) and RA records.
    virtual TRequestTexts paperTexts(const TRequestDocuments& documents, bool testimony) = 0;
    virtual QByteArray auditLog(const QString& tokenSerial) = 0;
    // The package request with what the installation decides (affixes,
    // country, power-of-attorney carrier, support mail); the pipeline adds the rest.
    virtual TPackageRequest packageRequest(bool online) = 0;

    virtual TSubmissionVerdict send(const QString& packagePath, const QString& locator,
                                    const THttpProgress& progress) = 0;
    // The dossier turned from pending to issued (after the authority accepted).
    virtual void markSent() = 0;
    virtual bool sendPasswordMail(const QString& password, QString* failure) = 0;
    virtual bool sendBilling(const TIssueDevice& device) = 0;
    virtual void sendRequestData() = 0;

    virtual void print(TIssuedDocument document, const TRequestDocuments& documents, const QString& letterPassword) = 0;
    // Removes the request folder's "bio" sub-folder and the dossier's "bio" documents.
    virtual void clearRequestFolder() = 0;
};

// The inputs the window sets before Generate ID runs.
struct TGenerateIdInputs {
    bool WithConexion = true;
    bool CrearCertificadoForOne = false;
    bool GenerateActaSoftware = false;
    bool testimony = false;
    TRequestOptions include;
    QString tokenSerial;  // FSerialNumberSelectedToken: the subscriber's token, empty for none
    QString deviceLabel;  // from the token's kind (deviceLabel())
    QString drive;        // where the client copy goes (a mount path), empty for none
};

// Where Generate ID keeps packages.
struct TIssuingFolders {
    QString pending;             // CONST/FOLDERPENDENT: the off-line queue
    QString secure;              // "SeguridadPeticion": the secured copies
    bool keepSecureCopy = true;  // the secured copy outlives the copy to the device (IssuingSetup)
    QString work;                // where the package is built (a private folder)
};

// "Iniciar proceso": the subscriber's device chosen in the dialog.
struct TDeviceStart {
    QString tokenSerial;  // trimmed serial of the subscriber's token
    int tokenKind = -1;   // the bridge's getType for it
    QString drive;        // the mount path to prepare
    bool copyCompanionPrograms = false;
    TDeviceSources sources;
    // With "El cliente dispone de un codigo de prepago": the dossier's code
    // and the service that validates and consumes it (its answer, "OK" when used).
    QString prepaidCode;
    std::function<QString(const QString& code, const QString& locator)> consumePrepaidCode;
};
enum class TDeviceOutcome { Ready, Stopped, CloseDialog };

// How a run ended.
struct TGenerateIdResult {
    enum class End { Sent, Queued, Cancelled, EndProgram };
    End end = End::Cancelled;
    int cancelCode = 0;  // 1 no package, 2 send failed, 4 too large, 6 queue copy failed
    QString message;     // the last thing told to the operator
    QString locator;
    QString securePath;   // the secured copy
    QString packagePath;  // the package in the work folder, for "Copiar"
    bool copied = false;  // client copy and contract written to the drive
};

// The device label of a token kind (the bridge's getType).
QString deviceLabel(int tokenKind);

// Generar ID: builds, signs and packs the current dossier's request and
// delivers it — to the authority on line, into the pending folder off line —
// then prints the form and contract, mails the client password, posts the
// billing and request data, keeps a secured copy and copies the client's
// files to the drive. Every stop tells the operator and leaves the dossier
// as it was, apart from uid_usb and the masked password in C944.
class GenerateIdPipeline {
public:
    GenerateIdPipeline(IIssuingServices& services, IDocumentSigner& signer, IOperator& op, TIssuingFolders folders);

    // The status line and the bold step ("1 - Generar documento ID", ...).
    std::function<void(const QString& status)> showStatus;
    std::function<void(int step, const QString& caption)> showStep;
    // The package's transfer to the authority.
    THttpProgress showTransfer;
    // The clock of the audit log.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // With CrearCertificadoForOne, after the request went out: the
    // representation certificate of ENTRY made or kept pending (createOrKeepForOne).
    std::function<bool(const TForOneEntry& entry, bool online)> representationStep;

    TGenerateIdResult InitProcess(const TGenerateIdInputs& inputs);

    // Iniciar proceso, before the pipeline: the prepaid code, the device's
    // kind, the write test, uid_usb, the device preparation. Ready fills
    // INPUTS' token serial, device label and drive for the pipeline.
    TDeviceOutcome prepareSubscriberDevice(const TDeviceStart& start, TGenerateIdInputs& inputs);

    // Copiar: the client copy as LOCATOR.sig and the signed contract as
    // LOCATOR_contrato.slc into DRIVE/Halvard/CA/data/4Activate/data; on a
    // failure both go to the secure folder. The package and (unless kept)
    // the secured copy are removed afterwards.
    bool copyToDevice(const QString& drive, const QString& packagePath, const QString& locator);

    // The client password of the last run; empty before.
    const QString& clientPassword() const { return m_password; }
    // "Imprimir carta": the letter of the last processed run again.
    void printLetter();

    // Step captions.
    static QString stepCaption(int step, bool online, const QString& locator);

private:
    TGenerateIdResult cancel(TGenerateIdResult result, int code, const QString& message = QString());
    void step(int number, bool online, const QString& locator);
    void status(const QString& text);
    QString queue(const QString& packagePath, const QString& locator, QString* error);

    IIssuingServices& m_services;
    IDocumentSigner& m_signer;
    IOperator& m_operator;
    TIssuingFolders m_folders;
    QString m_password;
    QString m_letterPassword;
    std::optional<TRequestDocuments> m_documents;
};

}  // namespace tessaly
