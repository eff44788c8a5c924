// The dossier's documents: the authority's limits, attaching and signing files, and capturing them from the
// scanner, the webcam and the fingerprint reader.

#include "tool/CaptureCommands.h"

#include "core/capture/CaptureRecorder.h"
#include "core/capture/DocumentAttachment.h"
#include "core/capture/FingerprintReader.h"
#include "core/capture/SaneScanner.h"
#include "core/capture/V4l2Camera.h"
#include "core/dossier/DocumentLimits.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/DossierViews.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "render/CaptureImages.h"
#include "render/DocumentJoin.h"
#include "tool/ToolContext.h"

#include <QDir>
#include <QFile>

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

// The recording of captures for a signing dossier.
struct CaptureDossier : SigningDossier {
    CaptureDossier(ToolContext& context, const QString& code, const QString& serial)
        : SigningDossier(context, code, serial),
          recorder(tdm, context.settings(), signer, context.op(), context.storedCountry().toLower()),
          captures(recorder) {}
    DocumentRecorder recorder;
    CaptureRecorder captures;
};

void printRow(qint64 row, const QString& description) {
    ToolContext::print(QStringLiteral("row=%1 %2").arg(row).arg(description));
}

// The rows a capture's recording wrote: the documents view stands on the last.
void printRecordedRow(TDM& tdm) {
    TableHandle& documents = tdm.view(View::ViewDocument);
    printRow(documents.rowId(), documents.text(QStringLiteral("Documento")));
}

bool consented(QStringList& args) {
    const QString consent = ToolContext::takeOption(args, QStringLiteral("--consent"));
    if (consent == QLatin1String("yes")) return true;
    // Without the applicant's yes the answer is "No".
    printError(QStringLiteral("Proceso abortado por el usuario."));
    return false;
}

int runDevices() {
    for (const QString& scanner : sanescanner::devices()) ToolContext::print(QStringLiteral("scanner=") + scanner);
    for (const QString& camera : V4l2Camera::devices()) ToolContext::print(QStringLiteral("camera=") + camera);
    for (const QString& reader : fingerprintreader::devices()) ToolContext::print(QStringLiteral("reader=") + reader);
    return 0;
}

// capture scan CODE --serial S [--device D] [--source SOURCE] [--pages N] (--root R|--name N) [--description T]
// [--entity E]
int runScan(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    TScanRequest request;
    request.device = ToolContext::takeOption(args, QStringLiteral("--device"));
    request.source = ToolContext::takeOption(args, QStringLiteral("--source"));
    request.maxPages = ToolContext::takeOption(args, QStringLiteral("--pages")).toInt();
    const QString root = ToolContext::takeOption(args, QStringLiteral("--root"));
    const QString name = ToolContext::takeOption(args, QStringLiteral("--name"));
    const QString description = ToolContext::takeOption(args, QStringLiteral("--description"));
    const QString entity = ToolContext::takeOption(args, QStringLiteral("--entity"));
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty() || root.isEmpty() == name.isEmpty()) throw UsageError();
    const std::optional<QString> typed = capturenames::typedName(root.isEmpty() ? name : root);
    if (!typed) throw ToolError(QStringLiteral("the name of a document cannot be blank, \".\" or \"..\""));
    CaptureDossier dossier(context, args[0], serial);

    const TScanResult scanned = sanescanner::scan(request);
    if (scanned.pages.isEmpty())
        throw ToolError(scanned.message.isEmpty() ? QStringLiteral("nothing scanned") : scanned.message);
    QList<QByteArray> jpegs;
    for (const TCapturedImage& page : scanned.pages) {
        const QByteArray jpeg = captureimages::jpeg(captureimages::toImage(page));
        ToolContext::print(QStringLiteral("status=") + captureimages::sizeText(jpeg.size()));
        if (documentlimits::withinSize(jpeg.size(), false))
            jpegs.append(jpeg);
        else
            printError(QStringLiteral("La imagen es demasiado grande para su posterior envio al servidor\r\nEl tamaño "
                                      "máximo permitido es de %1 kb")
                           .arg(documentlimits::kMaxKilobytes));
    }
    if (jpegs.size() > 1 && root.isEmpty())
        throw ToolError(QStringLiteral("Hay mas de una imagen escaneada: nómbrelas a partir de una raiz (--root)"));
    QStringList names;
    for (qsizetype i = 0; i < jpegs.size(); ++i)
        names.append(root.isEmpty() ? *typed : *typed + QLatin1Char('_') + QString::number(i));
    // No scan overwrites another: the operator gives another root.
    for (const QString& taken : std::as_const(names))
        if (dossier.captures.nameTaken(taken))
            throw ToolError(QStringLiteral("Ya existe un documento con este nombre. Indique otro nombre."));
    const CaptureRecorder::TScansSaved saved = dossier.captures.saveScans(jpegs, names);
    for (const std::optional<QString>& file : saved.signedFiles)
        if (file) ToolContext::print(QStringLiteral("saved=") + *file);
    if (!saved.complete) return 1;
    for (const auto& [row, text] : dossier.captures.recordScans(saved.signedFiles, description, entity))
        printRow(row, text);
    return 0;
}

// The picture of the webcam: a V4L2 device (the first found when none is named), or "file:IMAGE".
TCapturedImage webcamPicture(const QString& device) {
    if (device.startsWith(QLatin1String("file:"))) return captureimages::fromFile(device.mid(5));
    QString path = device;
    if (path.isEmpty()) path = V4l2Camera::devices().value(0).section(QLatin1Char('\t'), 0, 0);
    V4l2Camera camera;
    QString error;
    std::optional<TCapturedImage> picture;
    // The first frames of a camera are often dark: the exposure settles over a few.
    if (camera.open(path, &error))
        for (int i = 0; i < 5; ++i)
            if (std::optional<TCapturedImage> frame = camera.frame(&error)) picture = frame;
    if (!picture)
        throw ToolError(
            QStringLiteral("No se puedo procesar la operación.\r\nNo se ha encontrado una webcam: %1").arg(error));
    return *picture;
}

// capture webcam CODE --serial S --dni DNI [--device DEV|file:IMAGE] [--now T] [--consent yes]
int runWebcam(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString identity = ToolContext::takeOption(args, QStringLiteral("--dni"));
    const QString device = ToolContext::takeOption(args, QStringLiteral("--device"));
    const QString now = ToolContext::takeOption(args, QStringLiteral("--now"));
    const bool consent = consented(args);
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty() || identity.trimmed().isEmpty()) throw UsageError();
    if (!consent) return 1;
    const QDateTime when = now.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(now, Qt::ISODateWithMs);
    if (!when.isValid()) throw ToolError(QStringLiteral("--now takes YYYY-MM-DDTHH:MM:SS.ZZZ, not %1").arg(now));
    CaptureDossier dossier(context, args[0], serial);
    const QByteArray jpeg = captureimages::jpeg(captureimages::toImage(webcamPicture(device)));
    if (jpeg.isEmpty()) throw ToolError(QStringLiteral("Se ha producido un error al intentar capturar la imagen."));
    ToolContext::print(QStringLiteral("status=") + captureimages::sizeText(jpeg.size()));
    if (!dossier.captures.recordWebcamPicture(identity, when, jpeg)) return 1;
    ToolContext::print(QStringLiteral("saved=") + dossier.tdm.view(View::ViewDocument).text(QStringLiteral("Archivo")));
    printRecordedRow(dossier.tdm);
    return 0;
}

// capture finger CODE --serial S --dni DNI --finger F --hand H [--device D] [--consent yes]
int runFinger(ToolContext& context, QStringList args) {
    static const QStringList fingers = {QStringLiteral("Pulgar"), QStringLiteral("Indice"), QStringLiteral("Medio"),
                                        QStringLiteral("Anular"), QStringLiteral("Meñique")};
    static const QStringList hands = {QStringLiteral("Izquierda"), QStringLiteral("Derecha")};
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const QString identity = ToolContext::takeOption(args, QStringLiteral("--dni"));
    const QString finger = ToolContext::takeOption(args, QStringLiteral("--finger"));
    const QString hand = ToolContext::takeOption(args, QStringLiteral("--hand"));
    const QString device = ToolContext::takeOption(args, QStringLiteral("--device"));
    const bool consent = consented(args);
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty() || !fingers.contains(finger) || !hands.contains(hand)) throw UsageError();
    if (identity.trimmed().isEmpty())
        throw ToolError(QStringLiteral("Por favor, indique el DNI del titular o apoderado."));
    if (!consent) return 1;
    CaptureDossier dossier(context, args[0], serial);
    const TFingerprintReading reading = fingerprintreader::capture(device);
    if (reading.outcome == TFingerprintReading::Outcome::Failed ||
        reading.outcome == TFingerprintReading::Outcome::NoDevice) {
        ToolContext::print(QStringLiteral("status=Cancelado."));
        printError(reading.message);
        return 1;
    }
    ToolContext::print(QStringLiteral("status=") + fingerprintreader::qualityText(reading.quality));
    if (reading.quality < fingerprintreader::kGoodQuality) return 1;
    const QByteArray jpeg = captureimages::jpeg(captureimages::toImage(reading.image), 70);
    if (!dossier.captures.recordFingerprint(identity, finger, hand, jpeg)) return 1;
    ToolContext::print(QStringLiteral("saved=") + dossier.tdm.view(View::ViewDocument).text(QStringLiteral("Archivo")));
    printRecordedRow(dossier.tdm);
    return 0;
}

}  // namespace

int runCaptureCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    const QStringList args = arguments.mid(1);
    if (verb == QLatin1String("devices")) return runDevices();
    if (verb == QLatin1String("scan")) return runScan(context, args);
    if (verb == QLatin1String("webcam")) return runWebcam(context, args);
    if (verb == QLatin1String("finger")) return runFinger(context, args);
    throw UsageError();
}

const std::vector<ToolCommand>& captureCommands() {
    static const std::vector<ToolCommand> commands = {
        {"capture",
         "capture devices | capture scan CODE --serial S [--device D] [--source SOURCE] [--pages N]\n"
         "  (--root R|--name N) [--description T] [--entity E]\n"
         "  capture webcam CODE --serial S --dni DNI [--device DEV|file:IMAGE] [--now T] [--consent yes]\n"
         "  capture finger CODE --serial S --dni DNI --finger F --hand H [--device D] [--consent yes]",
         runCaptureCommand, true},
    };
    return commands;
}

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
