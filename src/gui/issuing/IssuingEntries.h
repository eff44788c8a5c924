#pragma once

#include "core/issuing/ActaLaunch.h"
#include "core/issuing/SubscriberDevice.h"

#include <functional>

class QWidget;

namespace tessaly {

class ApplicationContext;
class IOperator;
class TDocumentationList;

// The main window's issuing entries, each over the program's context: the
// current dossier of its data module and the operator's certificate with the
// token session opened at the start.
namespace issuingentries {

// What the window hands to the "Generar ID" dialog for a launch.
struct TLaunchRequest {
    TLaunchMode mode;
    bool testimony = false;  // FboolActaTestimonio
    bool software = false;   // GenerateActaSoftware
    TRequestOptions include;
    QString typeDescription;  // the dossier's profiles caption
    // Batch mode: the documents are gathered here instead of shown one by one.
    TDocumentationList* documentation = nullptr;
};

// How the dialog closed.
struct TLaunchOutcome {
    bool sent = false;        // accepted on line
    bool completed = false;   // the pipeline ran to its end (sent or queued), not cancelled
    bool processed = false;   // procesofinalizadook: processed to its end
    bool endProgram = false;  // a post after the acceptance failed: the program ends
};

// A launch of "Generar ID" for the current dossier (on line or off line as
// the window works) in the "Generar ID" dialog, with the subscriber's device
// panel when the mode prepares one; AFTERWARDS refreshes the window's list.
TLaunchOutcome generateId(ApplicationContext& context, IOperator& op, QWidget* parent,
                          const std::function<void()>& afterwards, const TLaunchRequest& launch);

// Where the secured copies of the requests are kept ("SeguridadPeticion").
QString secureFolder(ApplicationContext& context);

// What a device preparation copies: the program's data folder (beside its own folder) and the country.
TDeviceSources deviceSources(ApplicationContext& context);

// mBtnReimprimirFormularioContratoClick: the request form and the contract of
// the current dossier shown again with the window's INCLUDE options.
void reprint(ApplicationContext& context, IOperator& op, QWidget* parent, const TRequestOptions& include);

// "Factura Proforma" of the R.E.A page: the current dossier's proforma
// invoice with SCANNED digitised documents, in the document viewer.
void proformaInvoice(ApplicationContext& context, IOperator& op, QWidget* parent, int scanned);

// "Enviar Pendientes": the publication dialog over the pending folder;
// AFTERWARDS refreshes the window's list.
void sendPending(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards);

// "Procesar certificados de representación pendientes": the dialog over the
// operator's list, or the notice that it holds nothing.
void processForOne(ApplicationContext& context, IOperator& op, QWidget* parent);

// "Lista Pendientes": the maintenance dialog of the pending folder.
void listPending(ApplicationContext& context, IOperator& op, QWidget* parent);

// "Copiar Petición": the secured request of the current dossier onto a drive, in the "Peticion" dialog.
void copyRequest(ApplicationContext& context, IOperator& op, QWidget* parent);

// The acta of a batch of requests over the current dossier (the import's question before issuing them).
QString batchActa(ApplicationContext& context, IOperator& op);

}  // namespace issuingentries
}  // namespace tessaly
