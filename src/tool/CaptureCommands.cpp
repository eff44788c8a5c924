// The dossier's documents: the authority's limits, attaching and signing files, and capturing them from the
// scanner, the webcam and the fingerprint reader.

#include "tool/CaptureCommands.h"

#include "core/capture/DocumentAttachment.h"
#include "core/dossier/DocumentLimits.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "render/DocumentJoin.h"
#include "tool/ToolContext.h"

#include <cstdio>

namespace tessaly {
namespace {

void printError(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The store on dossier CODE and the operator's signer on token SERIAL (the PIN read once).
struct SigningDossier {
    SigningDossier(ToolContext& context, const QString& code, const QString& serial)
        : tdm(context.storeSettings(), nobody), signer(context.operatorCertificate(serial), ToolContext::readPin()) {
        tdm.initDataBase();
        ToolContext::locateDossier(tdm, code);
        if (const QString failure = signer.sessionFailure(); !failure.isEmpty()) throw ToolError(failure);
    }
    FixedRegistrationAuthority nobody{-1, QString()};
    TDM tdm;
    TokenDocumentSigner signer;
};

}  // namespace

int runDocumentLimits(const QStringList& arguments) {
    QStringList args = arguments;
    const bool alreadySigned = args.removeAll(QStringLiteral("--signed")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (!documentlimits::fileWithinSize(args[0], alreadySigned)) {
        printError(documentlimits::sizeMessage());
        return 1;
    }
    if (!documentlimits::withinNameLimits(args[0])) {
        printError(documentlimits::nameMessage());
        return 1;
    }
    ToolContext::print(QStringLiteral("ok"));
    return 0;
}

int runDocumentAttach(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    QString kind = ToolContext::takeOption(args, QStringLiteral("--kind"));
    const bool representation = args.removeAll(QStringLiteral("--representation")) > 0;
    if (serial.isEmpty() || args.size() < 2) throw UsageError();
    if (representation) kind = QStringLiteral("Poder");
    if (kind.isEmpty()) kind = attachedDocumentKinds().first();
    if (!attachedDocumentKinds().contains(kind))
        throw ToolError(QStringLiteral("the kinds are %1").arg(attachedDocumentKinds().join(QStringLiteral(", "))));
    SigningDossier dossier(context, args.takeFirst(), serial);
    DocumentRecorder recorder(dossier.tdm, context.settings(), dossier.signer, context.op(),
                              context.storedCountry().toLower());
    const TAttachment attachment = attachDocuments(recorder, joinIntoPdf, args, kind, representation);
    if (!attachment.attached) return 1;
    ToolContext::print(QStringLiteral("archivo=") + attachment.archivo);
    ToolContext::print(QStringLiteral("tipodoc=") + attachment.tipoDoc);
    ToolContext::print(QStringLiteral("row=%1").arg(attachment.row));
    ToolContext::print(QStringLiteral("notice=") + attachment.notice);
    ToolContext::print(QStringLiteral("hashactapoder=") + attachment.hashActaPoder);
    return 0;
}

}  // namespace tessaly
