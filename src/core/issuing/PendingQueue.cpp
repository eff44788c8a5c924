#include "core/issuing/PendingQueue.h"

#include "core/Sessionmanager/ICFSessionManager.h"
#include "core/certificados/CmsSignature.h"
#include "core/issuing/RequestPackage.h"
#include "core/issuing/ZipArchive.h"
#include "core/request/XmlNode.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace tessaly {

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
    const QString folder =
        settings.GetSessionValue(QStringLiteral("CONST"), QStringLiteral("FOLDERPENDENT"), QString());
    return folder.isEmpty() ? QDir(workstationFolder).filePath(QStringLiteral("pendientes")) : folder;
}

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

QString PendingQueue::packagePath(const QString& localizador) const {
    return QDir(m_folder).filePath(QStringLiteral("pkcs_") + localizador + QStringLiteral(".zip"));
}

bool PendingQueue::contains(const QString& localizador) const {
    return QFileInfo::exists(packagePath(localizador));
}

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
    const auto extension = [&request](const char* oid) {
        for (const XmlNode& item :
             request.root().find(QStringLiteral("Applicant")).find(QStringLiteral("Extensions")).children())
            if (item.find(QStringLiteral("ExtensionOID")).text().trimmed() == QLatin1String(oid))
                return item.find(QStringLiteral("ExtensionValue")).text();
        return QString();
    };
    const bool ecuador = isoCountry.toLower() == QLatin1String("ec");
    const QString personLabel = ecuador ? QStringLiteral("CI:") : QStringLiteral("NIF:");
    const QString entityLabel = ecuador ? QStringLiteral("RUC:") : QStringLiteral("CIF:");
    const QString lineBreak = QStringLiteral("\r\n");
    QString summary = QStringLiteral("Resumen solicitud ") + caption + QLatin1Char(':') + lineBreak + lineBreak;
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

bool isKnownRequestClass(const QString& errorClass) {
    return errorClass == QLatin1String("localizator") || errorClass == QLatin1String("user");
}

PendingPublication::PendingPublication(const PendingQueue& queue, TPublicationServices services, IOperator& op)
    : m_queue(queue), m_services(std::move(services)), m_operator(op) {}

void PendingPublication::logLine(const QString& line) {
    m_log += line + QLatin1Char('\n');
    trace(QStringLiteral("Publicar pendientes: ") + line);
}

void PendingPublication::status(const QString& text) {
    if (showStatus) showStatus(text);
}

QList<TPublishedPackage> PendingPublication::run() {
    m_errors = 0;
    QList<TPublishedPackage> outcomes;
    // One private work folder per run: nothing of another run or user is read or overwritten.
    QTemporaryDir work;
    if (!work.isValid()) {
        logLine(QStringLiteral("ERROR : no work folder"));
        ++m_errors;
        return outcomes;
    }
    const QStringList packages = m_queue.packages([this] { return m_cancelled; });
    for (qsizetype i = 0; i < packages.size() && !m_cancelled; ++i) {
        const QString localizador = TPendingName::of(packages[i]).localizador;
        status(QStringLiteral("Usuario : ") + localizador);
        status(QStringLiteral("Procesando ...\n(%1 de %2)").arg(i + 1).arg(packages.size()));
        if (showProgress) showProgress(int(i + 1), int(packages.size()));
        outcomes.append(publish(packages[i], work.path()));
    }
    return outcomes;
}

QString PendingPublication::resign(const QString& packagePath, const QString& workFolder) {
    const QString fileName = QFileInfo(packagePath).fileName();
    QString error;
    const auto extracted = extractZip(packagePath, workFolder, &error);
    if (!extracted) {
        logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + error);
        return QString();
    }
    bool signedAll = true;
    for (qsizetype i = extracted->size() - 1; i >= 0 && signedAll; --i) {
        const QString& file = extracted->at(i);
        const QString name = QFileInfo(file).fileName();
        if (name.contains(QStringLiteral("_client.sig"))) continue;
        QFile document(file);
        const QByteArray bytes = document.open(QIODevice::ReadOnly) ? document.readAll() : QByteArray();
        document.close();
        // The attached images travel unsigned, as in a package sent on line; only signed documents gain a signer.
        if (!cmssignature::isSignedDocument(bytes)) continue;
        status(QStringLiteral("Procesando firma ...(") + name + QLatin1Char(')'));
        const TAddedSignature added = m_services.signer->firmarDocumentoFirmado(bytes);
        if (added.signature && writePrivateFile(file, *added.signature)) continue;
        signedAll = false;
        logLine(QStringLiteral("ERROR : ") + name + QStringLiteral(" :") + added.error);
        if (added.code == 5 || added.code == 8 || added.code == 9) m_cancelled = true;
    }
    QList<ZipEntry> entries;
    for (const QString& file : *extracted) {
        QFile document(file);
        if (signedAll && document.open(QIODevice::ReadOnly))
            entries.append({QFileInfo(file).fileName(), document.readAll()});
        document.close();
        QFile::remove(file);
        QFile::remove(file + QLatin1Char('~'));
    }
    if (!signedAll) return QString();
    const QString repacked = QDir(workFolder).filePath(fileName);
    if (!writeZip(repacked, entries, &error)) {
        logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + error);
        return QString();
    }
    return repacked;
}

TPublishedPackage PendingPublication::publish(const QString& packagePath, const QString& workFolder) {
    const TPendingName name = TPendingName::of(packagePath);
    const QString fileName = QFileInfo(packagePath).fileName();
    TPublishedPackage outcome{name.localizador, false, QString()};

    const QString repacked = resign(packagePath, workFolder);
    if (repacked.isEmpty()) {
        ++m_errors;
        outcome.error = QStringLiteral("no se ha podido firmar");
        return outcome;
    }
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
        if (!secureFolder.isEmpty() && QDir().mkpath(secureFolder))
            copyPrivateFile(repacked, QDir(secureFolder).filePath(fileName));
        try {
            if (m_services.afterSend) m_services.afterSend(name.usuario);
        } catch (const std::exception& error) {
            trace(QStringLiteral("Publicar pendientes: after-send of %1 failed: %2")
                      .arg(name.usuario, QString::fromStdString(error.what())));
        }
        if (QFile::remove(repacked)) QFile::remove(packagePath);
        outcome.published = true;
        return outcome;
    }

    if (verdict.errorClass == QLatin1String("generic")) {
        if (!m_operator.askYesNo(QStringLiteral("AVISO"), verdict.alert + QStringLiteral("¿desea continuar?")))
            m_cancelled = true;
    } else if (verdict.errorClass == QLatin1String("authentication") ||
               verdict.errorClass == QLatin1String("authorization")) {
        m_operator.ShowMessageOK(QStringLiteral("AVISO"), verdict.alert);
        m_cancelled = true;
    }
    bool deleted = false;
    if (isKnownRequestClass(verdict.errorClass) && deleteKnown && QFile::remove(repacked))
        deleted = QFile::remove(packagePath);
    QFile::remove(repacked);
    logLine(QStringLiteral("ERROR : ") + fileName + QStringLiteral(" :") + verdict.alert);
    if (deleted) logLine(QStringLiteral("      Eliminado ") + fileName);
    ++m_errors;
    outcome.error = verdict.alert.isEmpty() ? verdict.errorClass : verdict.alert;
    return outcome;
}

}  // namespace tessaly
