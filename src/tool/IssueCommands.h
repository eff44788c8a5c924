#pragma once

#include "core/issuing/GenerateIdPipeline.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class IDocumentSigner;
class TCertificateAR;
class TDM;
class ToolContext;

// How the tool issues a dossier: the pipeline's inputs and where its extras go.
struct TIssueOptions {
    TGenerateIdInputs inputs;
    QString deviceSerial;  // the subscriber's token, when one is prepared
    QString drive;         // where the client's copy goes
    QString printTo;       // where the printed documents are written as PDF (none: not printed)
    // The window's launch gate first; the batch of an import goes without it, its spreadsheet check standing for it.
    bool gate = true;
};

// Generate ID for the dossier TDM stands on, as "issue" runs it: the request
// page's defaults, the launch gate, then the pipeline with SIGNER. PRINTED
// receives the documents written. ToolError when the dossier may not go.
TGenerateIdResult issueCurrentDossier(ToolContext& context, TDM& tdm, TCertificateAR& certificate,
                                      IDocumentSigner& signer, const TIssueOptions& options,
                                      QStringList* printed = nullptr);

}  // namespace tessaly
