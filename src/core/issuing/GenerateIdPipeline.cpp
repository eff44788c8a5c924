#include "core/issuing/GenerateIdPipeline.h"

#include "core/issuing/ForOneStep.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/PetitionCopy.h"
#include "core/issuing/ZipArchive.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

const QString kAttention = QStringLiteral("Atención");

const QString kMailFailure = QStringLiteral(
    "No se ha podido %1. Posiblemente existen problemas de conexión.\r\nPara evitar otros errores el programa se "
    "cerrará.\r\nEs posible que tenga que duplicar el registro para procesar la solicitud actual.\r\nPara duplicar el "
    "registro vaya a la opción de menú: Ajustes->Duplicar Registro");

// Appends the subscriber token's serial to the request's extensions.
void addTokenSerialExtension(TRequestDocuments& documents, const QString& serial) {
    XmlNode item = documents.ApplicationForm.root()
                       .child(QStringLiteral("Applicant"))
                       .child(QStringLiteral("Extensions"))
                       .add(QStringLiteral("Extension"));
    item.set(QStringLiteral("ExtensionOID"), QStringLiteral("2.999.1.47.1"));
    item.set(QStringLiteral("ExtensionValue"), serial);
    item.child(QStringLiteral("Critical")).setTrueFalse(false);
}

// The entry of the package whose name ends with SUFFIX.
QByteArray entryEndingWith(const QList<ZipEntry>& entries, const QString& suffix) {
    // The first matching entry wins. No match gives an empty array, which copyToDevice cannot tell
    // from an empty entry and treats as a failed copy.
    for (const auto& [name, bytes] : entries)
        if (name.endsWith(suffix)) return bytes;
    return QByteArray();
}

// Traces how long each step of a run took.
class StepTimer {
public:
    // restart() returns the milliseconds since the previous mark and sets the clock to zero, so a
    // traced time covers one step and not the whole run.
    void mark(const char* step) {
        trace(QStringLiteral("Generar ID: %1 in %2 ms").arg(QLatin1String(step)).arg(m_clock.restart()));
    }

private:
    // Started in its initialiser because restart() needs a running clock; the first mark therefore
    // counts from the construction of the timer.
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

}  // namespace

// The label goes into the request and the billing data. NOID doubles as the refusal value:
// prepareSubscriberDevice compares against that exact text, so the two must change together.
QString deviceLabel(int tokenKind) {
    switch (tokenKind) {
        case 0:
        case 3:
            return QStringLiteral("Varek Corvex");
        case 1:
        case 4:
            return QStringLiteral("Varek HSM");
        case 2:
            return QStringLiteral("Varek HSM SIM");
        default:
            return QStringLiteral("NOID");
    }
}

GenerateIdPipeline::GenerateIdPipeline(IIssuingServices& services, IDocumentSigner& signer, IOperator& op,
                                       TIssuingFolders folders)
    : m_services(services), m_signer(signer), m_operator(op), m_folders(std::move(folders)) {}

// The locator shows in step 1 and the online flag matters from step 3 on, so a caller at step 2
// may pass anything for both. Step 1 with locator 123 gives "1 - Generar documento ID (123)".
QString GenerateIdPipeline::stepCaption(int step, bool online, const QString& locator) {
    switch (step) {
        case 1:
            return QStringLiteral("1 - Generar documento ID (") + locator + QLatin1Char(')');
        case 2:
            return QStringLiteral("2 - Firmar documento ID");
        default:
            return online ? QStringLiteral("3 -Enviar documento ID") : QStringLiteral("3 -Preparar documento ID");
    }
}

void GenerateIdPipeline::step(int number, bool online, const QString& locator) {
    // The callbacks are optional, and calling an empty std::function throws, hence the test here
    // and in status.
    if (showStep) showStep(number, stepCaption(number, online, locator));
}

void GenerateIdPipeline::status(const QString& text) {
    if (showStatus) showStatus(text);
}

// Takes the result by value, so what the run has filled in so far, such as the locator, survives
// into the cancelled result. With an empty message no box is shown and result.message stays as the
// caller set it.
TGenerateIdResult GenerateIdPipeline::cancel(TGenerateIdResult result, int code, const QString& message) {
    if (!message.isEmpty()) {
        m_operator.ShowMessageOK(kAttention, message);
        result.message = message;
    }
    result.end = TGenerateIdResult::End::Cancelled;
    result.cancelCode = code;
    status(QStringLiteral("Proceso cancelado"));
    trace(QStringLiteral("Generar ID: cancelled with code %1").arg(code));
    return result;
}

// Answers the queued package's path, or an empty string with the reason in ERROR. InitProcess
// tests the answer for emptiness and does not use the path itself.
QString GenerateIdPipeline::queue(const QString& packagePath, const QString& locator, QString* error) {
    PendingQueue pending(m_folders.pending);
    return pending.enqueue(packagePath, error) ? pending.packagePath(locator) : QString();
}

TGenerateIdResult GenerateIdPipeline::InitProcess(const TGenerateIdInputs& inputs) {
    StepTimer timer;
    TGenerateIdResult result;
    const bool online = inputs.WithConexion;
    result.locator = m_services.locator();
    const QString& locator = result.locator;
    m_password = generateClientPassword();
    // Neither the client password nor any digest of it is traced: eight digits fall to a search in seconds.
    trace(QStringLiteral("Generar ID %1: started").arg(locator));

    step(1, online, locator);
    TRequestDocuments documents;
    TRequestTexts texts;
    QByteArray audit;
    try {
        documents = m_services.buildDocuments({inputs.deviceLabel, inputs.tokenSerial}, inputs.include);
        if (!inputs.tokenSerial.isEmpty() && documents.tokenSerialExtensions == 0 &&
            m_services.certificateType() != QLatin1String("SL"))
            addTokenSerialExtension(documents, inputs.tokenSerial);
        texts = m_services.paperTexts(documents, inputs.testimony);
        audit = m_services.auditLog(inputs.tokenSerial);
    } catch (const RequestError& error) {
        return cancel(result, 1, QString::fromStdString(error.what()));
    }
    for (const QString& warning : documents.warnings) m_operator.ShowMessageOK(kAttention, warning);
    timer.mark("documents");

    step(2, online, locator);
    // A completed dossier keeps its password field; a pending one takes the
    // new digits once its package is queued, and gives them back when the
    // authority refuses it.
    const bool keepsDigits = !m_services.completed();
    const QString letterPassword = keepsDigits ? m_password.left(4) + QStringLiteral("****") : m_password;
    TPackageRequest request = m_services.packageRequest(online);
    request.locator = locator;
    request.documents = &documents;
    request.texts = texts;
    request.auditLog = audit;
    request.clientPassword = m_password;
    request.showStatus = [this](const QString& caption) { status(stepCaption(2, true, QString()) + caption); };
    const QString packagePath =
        QDir(m_folders.work).filePath(request.documentBase + QLatin1Char('_') + locator + QStringLiteral(".zip"));
    const TPackageResult package = EnziparDocumentos(request, m_signer, packagePath);
    for (const QString& message : package.messages) m_operator.ShowMessageOK(kAttention, message);
    timer.mark("signing and packing");

    step(3, online, locator);
    if (package.path.isEmpty()) return cancel(result, 1, package.failure);
    if (!package.withinSize)
        return cancel(result, 4,
                      QStringLiteral("Existen documentos demasiado grandes para ser procesados por el servidor.\r\nEl "
                                     "tamaño máximo permitido es de ") +
                          QStringLiteral("1800") + QStringLiteral(" kb"));
    const QString securePath = QDir(m_folders.secure).filePath(QFileInfo(packagePath).fileName());
    const QString digitsField = QStringLiteral("C944");
    const QString earlierDigits =
        keepsDigits ? m_services.storedField(QStringLiteral("titular"), digitsField) : QString();
    const auto storeDigits = [&](const QString& digits) {
        if (keepsDigits) m_services.storeField(QStringLiteral("titular"), digitsField, digits);
    };
    if (online) {
        // The package waits in the queue while it is sent (an earlier one of
        // the same request is held aside): a crash after the authority
        // accepted it leaves it queued, and publishing it records the dossier as sent.
        const PendingQueue pending(m_folders.pending);
        pending.setAside(locator);
        QString error;
        if (queue(packagePath, locator, &error).isEmpty())
            trace(QStringLiteral("Generar ID: the package is sent without a queued copy: ") + error);
        storeDigits(QStringLiteral("****") + m_password.mid(4, 4));
        const TSubmissionVerdict verdict = m_services.send(packagePath, locator, showTransfer);
        timer.mark("sending");
        if (!verdict.accepted) {
            pending.remove(locator);
            pending.giveBack(locator);
            storeDigits(earlierDigits);
            // The submission has shown the authority's alert already.
            result.message = verdict.alert;
            return cancel(result, 2);
        }
        result.end = TGenerateIdResult::End::Sent;
        m_services.markSent();
        pending.remove(locator);
        pending.dropSetAside(locator);
    } else {
        QString error;
        if (queue(packagePath, locator, &error).isEmpty()) {
            trace(QStringLiteral("Generar ID: queueing failed: ") + error);
            return cancel(result, 6,
                          QStringLiteral("Se ha producido un error al copiar como peticion pendiente:") + packagePath);
        }
        storeDigits(QStringLiteral("****") + m_password.mid(4, 4));
        result.end = TGenerateIdResult::End::Queued;
    }
    // The secured copy is written at once, before the mails and posts that
    // may end the program, so an accepted request can always reach the device later.
    QDir().mkpath(m_folders.secure);
    if (copyPrivateFile(packagePath, securePath))
        result.securePath = securePath;
    else
        trace(QStringLiteral("Generar ID: no secured copy at ") + securePath);

    if (inputs.CrearCertificadoForOne && representationStep) {
        TForOneEntry entry;
        entry.localizador = locator;
        entry.commonName = applicantCommonName(documents.ApplicationForm);
        entry.signedRequest = securedSignedRequest(QFileInfo(packagePath).path(), locator);
        if (!representationStep(entry, online))
            trace(QStringLiteral("Generar ID %1: no representation certificate").arg(locator));
    }

    m_services.print(TIssuedDocument::Formulario, documents, letterPassword);
    m_services.print(TIssuedDocument::Contrato, documents, letterPassword);
    if (online) {
        QString failure;
        if (!m_services.sendPasswordMail(m_password.mid(4, 4), &failure)) {
            result.end = TGenerateIdResult::End::EndProgram;
            result.message = kMailFailure.arg(QStringLiteral("enviar el correo con la clave"));
            m_operator.ShowMessageSevere(kAttention, result.message, failure);
            return result;
        }
        if (!m_services.sendBilling({inputs.deviceLabel, inputs.tokenSerial})) {
            result.end = TGenerateIdResult::End::EndProgram;
            result.message = kMailFailure.arg(QStringLiteral("enviar los datos a facturación"));
            m_operator.ShowMessageSevere(kAttention, result.message);
            return result;
        }
        m_services.sendRequestData();
        timer.mark("mail and posts");
    }
    m_documents = std::move(documents);
    m_letterPassword = letterPassword;
    printLetter();
    timer.mark("printing");

    // Without a drive the package stays in the work folder for a later "Copiar".
    result.packagePath = packagePath;
    if (!inputs.drive.isEmpty())
        result.copied = copyToDevice(inputs.drive, packagePath, locator);
    else if (inputs.GenerateActaSoftware)
        m_services.clearRequestFolder();
    status(online ? QStringLiteral("Petición enviada") : QStringLiteral("Petición preparada como pendiente"));
    return result;
}

void GenerateIdPipeline::printLetter() {
    // Until a run has got as far as storing its documents there is nothing to print, and the call
    // does nothing.
    if (m_documents) m_services.print(TIssuedDocument::Carta, *m_documents, m_letterPassword);
}

// Goes from the prepaid code to the device checks and stops at the first failure. INPUTS is filled
// at the very end, so a Stopped or CloseDialog outcome leaves it unchanged.
TDeviceOutcome GenerateIdPipeline::prepareSubscriberDevice(const TDeviceStart& start, TGenerateIdInputs& inputs) {
    if (start.consumePrepaidCode) {
        const QString response = start.consumePrepaidCode(start.prepaidCode, m_services.locator());
        // An empty message means the code was accepted. Otherwise the service's raw answer is
        // shown first and its explanation second, and the dialog closes before the device is
        // touched.
        if (const QString message = prepaidCodeMessage(response, start.prepaidCode); !message.isEmpty()) {
            m_operator.ShowMessageOK(kAttention, QStringLiteral("respuesta=") + response);
            m_operator.ShowMessageOK(kAttention, message);
            return TDeviceOutcome::CloseDialog;
        }
    }
    const QString label = deviceLabel(start.tokenKind);
    if (label == QLatin1String("NOID")) {
        m_operator.ShowMessageOK(kAttention, QStringLiteral("No se reconoce el tipo de dispositivo conectado en la "
                                                            "unidad ") +
                                                 start.drive + QLatin1Char('.'));
        return TDeviceOutcome::Stopped;
    }
    if (!checkWriteInUSB(start.drive)) {
        m_operator.ShowMessageOK(
            kAttention, QStringLiteral("Se ha producido un error durante la verificación del dispositivo de la "
                                       "unidad ") +
                            start.drive + QStringLiteral(" , asegúrese que dispone de permisos de escritura."));
        return TDeviceOutcome::Stopped;
    }
    // Saved before the device is prepared, so uid_usb keeps the new serial even when prepareDevice
    // fails.
    m_services.storeField(QStringLiteral("extratitular"), QStringLiteral("uid_usb"), start.tokenSerial);
    if (!prepareDevice(start.drive, start.sources, start.copyCompanionPrograms, m_operator, showStatus))
        return TDeviceOutcome::Stopped;
    inputs.tokenSerial = start.tokenSerial;
    inputs.deviceLabel = label;
    inputs.drive = start.drive;
    return TDeviceOutcome::Ready;
}

// Takes the two signed files out of the package and renames them. For locator 123 the entry ending
// in _client.sig becomes 123.sig, and the one ending in _contrato.sig becomes 123_contrato.slc.
bool GenerateIdPipeline::copyToDevice(const QString& drive, const QString& packagePath, const QString& locator) {
    QString error;
    // An unreadable package gives no entries, so both contents stay empty and the failure branch
    // runs.
    const auto entries = readZip(packagePath, &error);
    const QByteArray client = entries ? entryEndingWith(*entries, QStringLiteral("_client.sig")) : QByteArray();
    const QByteArray contract = entries ? entryEndingWith(*entries, QStringLiteral("_contrato.sig")) : QByteArray();
    const QString clientName = locator + QStringLiteral(".sig");
    const QString contractName = locator + QStringLiteral("_contrato.slc");

    const QDir target(QDir(drive).filePath(QStringLiteral("Halvard/CA/data/4Activate/data")));
    // The conditions are evaluated in order: both contents must be present before the folder is
    // made, and the folder must exist before the files are written.
    const bool copied = !client.isEmpty() && !contract.isEmpty() && QDir().mkpath(target.path()) &&
                        writePrivateFile(target.filePath(clientName), client) &&
                        writePrivateFile(target.filePath(contractName), contract);
    if (!copied) {
        trace(QStringLiteral("Generar ID: copy to %1 failed %2").arg(drive, error));
        QDir().mkpath(m_folders.secure);
        const QDir secure(m_folders.secure);
        // Whichever of the two files could be read is saved here. The package itself is left where
        // it is, so the copy can be tried again from it.
        if (!client.isEmpty()) writePrivateFile(secure.filePath(clientName), client);
        if (!contract.isEmpty()) writePrivateFile(secure.filePath(contractName), contract);
        m_operator.ShowMessageOK(
            kAttention,
            QStringLiteral("Se ha producido un error en la copia en el dispositivo.\r\n\r\nPara traspasar la "
                           "peticion del certificado , debe pulsar la opción de Copiar Petición del botón "
                           "Generar ID"));
    } else {
        // Reached once both files are on the drive, when the package is no longer needed for
        // another attempt.
        QFile::remove(packagePath);
        if (!m_folders.keepSecureCopy)
            QFile::remove(QDir(m_folders.secure).filePath(QFileInfo(packagePath).fileName()));
    }
    m_services.clearRequestFolder();
    return copied;
}

}  // namespace tessaly
