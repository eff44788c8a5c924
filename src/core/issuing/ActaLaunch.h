#pragma once

#include "core/request/RequestDocuments.h"

#include <QString>

#include <optional>

namespace tessaly {

class IOperator;
class TDM;
struct TIssuingContext;

// A launch of the request from the window, by the tag of the "Generar ID"
// menu entry used: 1 prepares a device alone, 2 to 5 run the request
// pipeline, the odd ones after preparing the subscriber's device, 4 and 5
// with the representation certificate.
struct TLaunchMode {
    int tag = 2;
    bool pipeline() const { return tag > 1; }
    bool preparation() const { return tag % 2 == 1; }
    bool representation() const { return tag == 4 || tag == 5; }
};

// The choices of the request page's " Procesar acta " group.
enum class TActaChoice { GenerarID, GenerarIDRepresentacion, CopiarPeticion };

// btnProcesarClick: the launch of CHOICE (none for the copy of an issued
// request). A software certificate never prepares a device.
std::optional<TLaunchMode> procesarMode(TActaChoice choice, bool softwareCertificate);

// The dossier's state text says it was processed (its first character is "0"; blank reads "10000").
bool processedState(const QString& stateText);
// CheckHasActivation: the request waits in the queue or the dossier was processed.
bool CheckHasActivation(bool pendingRequestExists, const QString& stateText);

// "Procesar" with the authority field (authorityFieldShown) empty.
QString emptyAuthorityMessage();

// The question before a launch: the acta, the question naming the
// subscriber, and the warnings of a queued or processed request.
QString launchConfirmation(const QString& acta, const QString& commonName, bool pending, bool processed);
// The second question when the operator asked for the testimony record.
QString testimonyDeclaration();
// The launch's questions: CONFIRMATION with its "Testimonio de
// identificación." box, then the declaration when the box was ticked. None
// when the operator declined either; otherwise whether the testimony record
// goes with the request (FboolActaTestimonio).
std::optional<bool> confirmLaunch(IOperator& op, const QString& confirmation);
// What "Procesar" says when the request was processed to its end.
QString processFinishedMessage(bool immediate);

// ValoresPorDefecto: the key values written at every entry to the request
// page, and the communication language when there is none.
void ValoresPorDefecto(TDM& tdm);

// With the feature switch "CertificadosVersion2" on, a launch for TYPE
// gathers its documents on a documentation list and shows them as one at its end.
bool documentationAtTheEnd(bool version2, const QString& type);
// The end of such a launch: the key length and algorithm chosen for the
// product when the dossier was created, each only when there is one, posted.
void storeProductKey(TDM& tdm);
// What the operator reads before the gathered documentation is shown.
QString documentationNotice();

// The gate of every launch, the window's and the tool's: the current dossier
// may be issued when canGenerateID holds and lists no error. Otherwise the
// report the operator reads ("Antes de Generar ID debe corregir ...").
QString generateIdRefusal(TDM& tdm, const QString& isoCountry, const QString& operatorEmail, bool testCertificates);

// The acta of the current dossier for the operator's authority (prepareActa).
QString launchActa(const TIssuingContext& context);
// prepareActaBatch: the acta of a batch of requests (an import), over the current dossier's language.
QString launchActaBatch(const TIssuingContext& context);
// The subscriber's password letter for request LOCATOR and PASSWORD, as HTML in the dossier's language.
QString passwordLetter(const TIssuingContext& context, const QString& locator, const QString& password);

// mBtnReimprimirFormularioContratoClick: the request form and the contract
// of the current dossier shown again, saved by default under the
// workstation's "impresos/docs" folder.
void reprintFormAndContract(const TIssuingContext& context, const TRequestOptions& include);

// executeFacturaProformaREA: the proforma invoice of the current dossier
// with SCANNEDDOCUMENTS digitised documents, paid when the dossier's charging
// mode is 0 or 3 (the authority does not charge it).
void showProformaInvoice(const TIssuingContext& context, int scannedDocuments);

}  // namespace tessaly
