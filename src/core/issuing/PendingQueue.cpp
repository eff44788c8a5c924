/*
 * Keeps the off-line queue of request packages as files in a folder and publishes them to the
 * authority. A package's state is its file name alone: "pkcs_<localizador>.zip" waits, and the
 * same name with ".held" is set aside, so the state survives a killed process. A publication takes
 * the packages one after another through identity check, added signature, subscriber mail, upload,
 * and then record and removal. The steps share m_cancelled, which ends the run after the current
 * package, and m_errors, which counts the failures.
 */
#include "core/issuing/PendingQueue.h"

#include "core/issuing/IssuingWorkFolder.h"
#include "core/issuing/RequestPackage.h"
#include "core/issuing/ZipArchive.h"
#include "core/request/XmlNode.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/token/CmsSignature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace tessaly {
namespace {

// The value of extension OID in a request document.
QString requestExtension(const RequestDocument& request, const QString& oid) {
    // Returns the first match as written, so callers trim where spaces matter. An absent extension
    // and an empty one look the same to them.
    for (const XmlNode& item :
         request.root().find(QStringLiteral("Applicant")).find(QStringLiteral("Extensions")).children())
        if (item.find(QStringLiteral("ExtensionOID")).text().trimmed() == oid)
            return item.find(QStringLiteral("ExtensionValue")).text();
    return QString();
}

}  // namespace

// "pkcs_AB12-OP7.zip" gives localizador "AB12-OP7", usuario "AB12" and operador "OP7". The split
// is at the first dash, so a further dash stays in operador; without a dash both parts are left
// unset. Only the last extension is dropped, so a set-aside name must lose its ".held" first.
TPendingName TPendingName::of(const QString& packagePath) {
    TPendingName name;
    name.localizador = QFileInfo(packagePath).completeBaseName().remove(QStringLiteral("pkcs_"));
    const qsizetype dash = name.localizador.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        name.usuario = name.localizador.left(dash);
        name.operador = name.localizador.mid(dash + 1);
    }
    return name;
}

PendingQueue::PendingQueue(QString folder) : m_folder(std::move(folder)) {}

QString PendingQueue::folderFrom(ICFSessionManager& settings, const QString& workstationFolder) {
    const QString folder = readSetting(settings, SettingKey::FolderPendent);
    return folder.isEmpty() ? QDir(workstationFolder).filePath(QStringLiteral("pendientes")) : folder;
}

// Searches subfolders too. The "*.zip" filter passes over packages set aside, as their names end
// in ".held". The result is sorted because the directory walk promises no order. When CANCELLED
// turns true, the packages found so far are returned.
QStringList PendingQueue::packages(const std::function<bool()>& cancelled) const {
    QStringList found;
    QDirIterator walk(m_folder, {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        if (cancelled && cancelled()) break;
        found.append(walk.next());
    }
    found.sort();
    return found;
}

// Points into the top folder only. A package that packages() finds in a subfolder is not seen by
// contains() or remove(), which is why publishing works with full paths.
QString PendingQueue::packagePath(const QString& localizador) const {
    return QDir(m_folder).filePath(QStringLiteral("pkcs_") + localizador + QStringLiteral(".zip"));
}

bool PendingQueue::contains(const QString& localizador) const {
    return QFileInfo::exists(packagePath(localizador));
}

// The file name is kept, so PACKAGE must already be called "pkcs_<localizador>.zip" for contains()
// to find it afterwards. ERROR may be null.
bool PendingQueue::enqueue(const QString& package, QString* error) const {
    if (!QDir().mkpath(m_folder)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(m_folder);
        return false;
    }
    const QString target = QDir(m_folder).filePath(QFileInfo(package).fileName());
    if (!copyPrivateFile(package, target)) {
        if (error) *error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

bool PendingQueue::remove(const QString& localizador) const {
    return QFile::remove(packagePath(localizador));
}

QString PendingQueue::setAsidePath(const QString& localizador) const {
    return packagePath(localizador) + QStringLiteral(".held");
}

// An earlier held file is removed first, because QFile::rename does not overwrite and would fail
// on it. False means that nothing was queued under this name or that the rename failed.
bool PendingQueue::setAside(const QString& localizador) const {
    if (!contains(localizador)) return false;
    QFile::remove(setAsidePath(localizador));
    return QFile::rename(packagePath(localizador), setAsidePath(localizador));
}

// Leaves a package queued meanwhile under the same name in place; the held one then stays until
// dropSetAside().
void PendingQueue::giveBack(const QString& localizador) const {
    if (QFileInfo::exists(setAsidePath(localizador)) && !contains(localizador))
        QFile::rename(setAsidePath(localizador), packagePath(localizador));
}

void PendingQueue::dropSetAside(const QString& localizador) const {
    QFile::remove(setAsidePath(localizador));
}

void PendingQueue::settleSetAside() const {
    const QString held = QStringLiteral(".held");
    // "pkcs_AB12-OP7.zip.held" loses ".held" before its localizador is read. If the queue already
    // has that request again, the held file is dropped; if not, it goes back, so one package per
    // request remains.
    for (const QString& name : QDir(m_folder).entryList({QStringLiteral("pkcs_*.zip") + held}, QDir::Files)) {
        const QString localizador = TPendingName::of(name.chopped(held.size())).localizador;
        if (contains(localizador))
            dropSetAside(localizador);
        else
            giveBack(localizador);
    }
}

// Shows what was signed: the data comes from the request inside the package, not from the store.
// The signature is checked without a CA, so this does not vouch for who signed. An empty result
// means failure.
QString pendingRequestSummary(const QString& packagePath, const QString& isoCountry, QString* error) {
    const QString caption = TPendingName::of(packagePath).localizador;
    const auto entries = readZip(packagePath, error);
    if (!entries) return QString();
    QByteArray signedRequest;
    for (const auto& [name, bytes] : *entries)
        if (name == caption + QStringLiteral("_pkcs.sig")) signedRequest = bytes;
    const auto verified = cmssignature::verify(signedRequest, QString(), error);
    if (!verified) return QString();
    const RequestDocument request = RequestDocument::fromBytes(verified->document);
    const auto extension = [&request](const char* oid) { return requestExtension(request, QLatin1String(oid)); };
    // "EC" and "ec" both select "CI:" and "RUC:"; any other country gets "NIF:" and "CIF:".
    const bool ecuador = isoCountry.toLower() == QLatin1String("ec");
    const QString personLabel = ecuador ? QStringLiteral("CI:") : QStringLiteral("NIF:");
    const QString entityLabel = ecuador ? QStringLiteral("RUC:") : QStringLiteral("CIF:");
    const QString lineBreak = QStringLiteral("\r\n");
    QString summary = QStringLiteral("Resumen solicitud ") + caption + QLatin1Char(':') + lineBreak + lineBreak;
    // The representative's number decides the layout. When present, the holder is an entity, shown
    // with its own number and followed by the representative; when absent, the holder is a person
    // with name and number only.
    if (!extension("2.999.1.10.4").isEmpty()) {
        summary += QStringLiteral("Titular:") + extension("2.999.1.20.1") + lineBreak + entityLabel +
                   extension("2.999.1.20.2") + lineBreak + QStringLiteral("Representante:") +
                   extension("2.999.1.10.1").trimmed() + QLatin1Char(' ') +
                   (extension("2.999.1.10.2") + QLatin1Char(' ') + extension("2.999.1.10.3")).trimmed() + lineBreak +
                   personLabel + extension("2.999.1.10.4");
    } else {
        summary += QStringLiteral("Titular:") +
                   (extension("2.999.1.20.3") + QLatin1Char(' ') + extension("2.999.1.20.4") + QLatin1Char(' ') +
                    extension("2.999.1.20.5"))
                       .trimmed() +
                   lineBreak + personLabel + extension("2.999.1.20.6");
    }
    return summary;
}

// Returns a locator only when three places agree: the entry names, the first line of the signed
// identification and the locator extension of the signed request. For entries named "AB12-OP7_..."
// with an identification that says "AB13-OP7", it returns nothing and ERROR gives all three
// values.
QString packageLocator(const QString& packagePath, QString* error) {
    const auto entries = readZip(packagePath, error);
    if (!entries) return QString();
    const QString identificationSuffix = QStringLiteral("_identificacion.sig");
    QString named;
    QByteArray identification;
    for (const auto& [name, bytes] : *entries)
        if (name.endsWith(identificationSuffix)) {
            named = name.chopped(identificationSuffix.size());
            identification = bytes;
        }
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    if (named.isEmpty()) return fail(QStringLiteral("el paquete no tiene identificación"));
    const auto verified = cmssignature::verify(identification, QString(), error);
    if (!verified) return QString();
    // Takes the text before the first CRLF; without a CRLF the whole document is compared, so an
    // identification with more in it would not match.
    const QString signedLocator = QString::fromLatin1(verified->document).section(QStringLiteral("\r\n"), 0, 0);
    QByteArray signedRequest;
    for (const auto& [name, bytes] : *entries)
        if (name == named + QStringLiteral("_pkcs.sig")) signedRequest = bytes;
    const auto request = cmssignature::verify(signedRequest, QString(), error);
    if (!request) return QString();
    const QString requestLocator =
        requestExtension(RequestDocument::fromBytes(request->document), QStringLiteral("2.999.1.19")).trimmed();
    if (signedLocator != named || requestLocator != named)
        return fail(QStringLiteral("la identificación (%1), el nombre de sus entradas (%2) y la petición (%3) no "
                                   "coinciden")
                        .arg(signedLocator, named, requestLocator));
    return named;
}

// The refusals after which publish() may delete the queued package, provided deleteKnown is set.
bool isKnownRequestClass(const QString& errorClass) {
    return errorClass == QLatin1String("localizator") || errorClass == QLatin1String("user");
}

PendingPublication::PendingPublication(const PendingQueue& queue, TPublicationServices services, IOperator& op)
    : m_queue(queue), m_services(std::move(services)), m_operator(op) {}

// Each line goes to the log kept for the caller and to the program's trace.
void PendingPublication::logLine(const QString& line) {
    m_log += line + QLatin1Char('\n');
    trace(QStringLiteral("Publicar pendientes: ") + line);
}

void PendingPublication::status(const QString& text) {
    if (showStatus) showStatus(text);
}

// Returns one outcome per package attempted, so a cancelled run gives fewer than were listed. The
// error count starts afresh, but m_cancelled is not reset: a cancellation asked for beforehand
// ends the run before its first package.
QList<TPublishedPackage> PendingPublication::run() {
    m_errors = 0;
    QList<TPublishedPackage> outcomes;
    // One private work folder per run: nothing of another run or user is read or overwritten.
    const IssuingWorkFolder work(m_services.workstationFolder);
    // The work folder must stay in scope until the loop ends, as its destructor deletes the folder
    // that the repacked archives are written to.
    const QString workPath = work.path();
    if (!work.isValid()) {
        logLine(QStringLiteral("ERROR : no work folder"));
        ++m_errors;
        return outcomes;
    }
    // Listed once, so the total shown to the operator stays steady and packages queued during the
    // run wait for the next one.
    const QStringList packages = m_queue.packages([this] { return m_cancelled; });
    for (qsizetype i = 0; i < packages.size() && !m_cancelled; ++i) {
        const QString localizador = TPendingName::of(packages[i]).localizador;
        status(QStringLiteral("Usuario : ") + localizador);
        status(QStringLiteral("Procesando ...\n(%1 de %2)").arg(i + 1).arg(packages.size()));
        if (showProgress) showProgress(int(i + 1), int(packages.size()));
        outcomes.append(publish(packages[i], workPath));
    }
    return outcomes;
}

// Returns the path of the newly signed archive, or an empty string with the reason in WHY, which
// must not be null. One failed signature gives up the whole package; the queued file is only read
// here, so it can be tried again.
QString PendingPublication::resign(const QString& packagePath, const QString& workFolder, QString* why) {
    const QString fileName = QFileInfo(packagePath).fileName();
    QString error;
    // The documents are signed again in memory: the repacked archive is the only file written.
    auto entries = readPackage(packagePath, &error);
    if (!entries) {
        logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + error);
        *why = error;
        return QString();
    }
    for (qsizetype i = entries->size() - 1; i >= 0; --i) {
        auto& [name, bytes] = (*entries)[i];
        // The client copy is enciphered under the password, so it offers no signed document to add
        // a signature to.
        if (name.contains(QStringLiteral("_client.sig"))) continue;
        // The attached images travel unsigned, as in a package sent on line; only signed documents gain a signer.
        if (!cmssignature::isSignedDocument(bytes)) continue;
        status(QStringLiteral("Procesando firma ...(") + name + QLatin1Char(')'));
        const TAddedSignature added = m_services.signer->firmarDocumentoFirmado(bytes);
        if (added.signature) {
            bytes = *added.signature;
            continue;
        }
        *why = QStringLiteral("no se ha podido firmar %1: %2").arg(name, added.error);
        logLine(QStringLiteral("ERROR : ") + name + QStringLiteral(" :") + added.error);
        // These three codes end the whole run; any other failure costs only this package.
        if (added.code == 5 || added.code == 8 || added.code == 9) m_cancelled = true;
        return QString();
    }
    // Keeps the queue's file name, which the secured copy then bears too.
    const QString repacked = QDir(workFolder).filePath(fileName);
    if (!writeZip(repacked, *entries, &error)) {
        logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + error);
        *why = error;
        return QString();
    }
    return repacked;
}

// Runs when the authority already has the request, so a failure of the store is traced and not
// passed on: an exception leaving here would skip the removal of the package and end the run.
void PendingPublication::recordSent(const QString& code) {
    try {
        if (m_services.afterSend) m_services.afterSend(code);
    } catch (const std::exception& error) {
        trace(QStringLiteral("Publicar pendientes: after-send of %1 failed: %2")
                  .arg(code, QString::fromStdString(error.what())));
    }
}

// Nothing leaves the workstation until the identity check and the signing have both succeeded. The
// package leaves the queue when it is accepted, when the authority already has it, or when
// deleteKnown allows its deletion after a refusal; otherwise it stays for a later run.
TPublishedPackage PendingPublication::publish(const QString& packagePath, const QString& workFolder) {
    const TPendingName name = TPendingName::of(packagePath);
    const QString fileName = QFileInfo(packagePath).fileName();
    TPublishedPackage outcome{name.localizador, false, QString()};
    const auto refuse = [&](const QString& why) {
        ++m_errors;
        outcome.error = why;
        return outcome;
    };

    // The dossier marked sent is the package's own: a package under another
    // request's name is never published.
    QString why;
    const QString own = packageLocator(packagePath, &why);
    if (own != name.localizador) {
        if (!own.isEmpty())
            why = QStringLiteral("el paquete es de la petición %1, no de %2").arg(own, name.localizador);
        logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + why);
        return refuse(why);
    }
    const QString repacked = resign(packagePath, workFolder, &why);
    if (repacked.isEmpty()) return refuse(why);
    // A mail that fails, or a missing mail service, is only reported to the operator; the upload
    // goes ahead all the same.
    if (!m_services.mailSubscriber || !m_services.mailSubscriber(name.usuario, name.localizador))
        m_operator.ShowMessageOK(
            QStringLiteral("Atención"),
            QStringLiteral(
                "Atención: existen problemas en el envío del correo.\n\r\n\rContacte con el servicio técnico "
                "de Velor AC en:\n\r") +
                supportAddress + QStringLiteral(" y facilite el número de localizador ") + name.localizador +
                QLatin1Char('.'));

    status(QStringLiteral("Enviando petición ..."));
    const TSubmissionVerdict verdict = m_services.upload(repacked, name.localizador);
    if (verdict.accepted) {
        // Must come before the repacked archive is deleted, as that is the file copied. A failed
        // copy does not change the outcome, because the request is already accepted.
        if (!secureFolder.isEmpty() && QDir().mkpath(secureFolder))
            copyPrivateFile(repacked, QDir(secureFolder).filePath(fileName));
        // Recorded before the package is removed: if the program stops between the two, the
        // package is still queued, and the next run ends in the "localizator" case below, which
        // records it again and clears it.
        recordSent(name.usuario);
        if (QFile::remove(repacked)) QFile::remove(packagePath);
        outcome.published = true;
        return outcome;
    }
    if (verdict.errorClass == QLatin1String("localizator")) {
        // The authority knows this very request (its own locator, checked
        // above): it was accepted before the dossier could be marked, as when
        // the program stopped right after a send. The dossier is marked now.
        QFile::remove(repacked);
        recordSent(name.usuario);
        QFile::remove(packagePath);
        logLine(fileName + QStringLiteral(" : ya estaba en el servidor; el expediente queda enviado"));
        outcome.published = true;
        return outcome;
    }

    // Answering no ends the run; answering yes goes on to the next package, and this one counts as
    // an error either way. Authentication and authorization refusals end the run without asking,
    // and other classes fail this package alone.
    if (verdict.errorClass == QLatin1String("generic")) {
        if (!m_operator.askYesNo(QStringLiteral("AVISO"), verdict.alert + QStringLiteral("¿desea continuar?")))
            m_cancelled = true;
    } else if (verdict.errorClass == QLatin1String("authentication") ||
               verdict.errorClass == QLatin1String("authorization")) {
        m_operator.ShowMessageOK(QStringLiteral("AVISO"), verdict.alert);
        m_cancelled = true;
    }
    // "localizator" has already returned above, so of the two known classes only "user" can lead
    // to a deletion here.
    bool deleted = false;
    if (isKnownRequestClass(verdict.errorClass) && deleteKnown && QFile::remove(repacked))
        deleted = QFile::remove(packagePath);
    // Clears the archive from the work folder in the remaining cases; if it is already gone,
    // QFile::remove just returns false.
    QFile::remove(repacked);
    logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + verdict.alert);
    if (deleted) logLine(QStringLiteral("      Eliminado ") + fileName);
    ++m_errors;
    // Falls back on the error class, so that a refusal without a text still tells the caller
    // something.
    outcome.error = verdict.alert.isEmpty() ? verdict.errorClass : verdict.alert;
    return outcome;
}

}  // namespace tessaly
