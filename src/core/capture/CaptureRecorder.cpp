#include "core/capture/CaptureRecorder.h"

#include "core/dossier/DocumentLimits.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/FileHelpers.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/store/TDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

QString captureTitle(TPersonalCapture capture) {
    return capture == TPersonalCapture::Webcam ? QStringLiteral("Capturar foto desde Webcam")
                                               : QStringLiteral("Captura de huella dactilar");
}

}  // namespace

bool askCaptureConsent(IOperator& op, TPersonalCapture capture) {
    TAvisoRequest request;
    request.caption = QStringLiteral("Aviso - Consentimiento.");
    request.buttons = TAvisoButtons::SiNo;
    request.text = capture == TPersonalCapture::Webcam
                       ? QStringLiteral(
                             "El solicitante del certificado electrónico consiente la captura fotográfica de su imagen "
                             "personal y su almacenamiento en la base de datos de la aplicación TESSALY, a efectos de "
                             "prestación de los servicios de certificación electrónica solicitados  y sin que puedan "
                             "ser utilizados para otros fines sin consentimiento previo del interesado.")
                       : QStringLiteral(
                             "El solicitante del certificado electrónico consiente la captura de sus huellas "
                             "dactilares  y su almacenamiento en la base de datos de la aplicación TESSALY, a efectos "
                             "de la prestación de los servicios de certificación electrónica  solicitados y sin que "
                             "puedan ser utilizados para otros fines sin consentimiento previo del interesado.");
    if (op.TFAviso(request).answer == TAvisoAnswer::Si) return true;
    op.ShowMessageSevere(kTitle, QStringLiteral("Proceso abortado por el usuario."));
    return false;
}

namespace capturenames {

std::optional<QString> typedName(const QString& typed) {
    const QString name = fu_NormalizaParaFichero(typed.trimmed());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return std::nullopt;
    return name;
}

QString webcamFile(const QString& identity, const QDateTime& when) {
    return fu_NormalizaParaFichero(identity.trimmed()) + QLatin1Char('_') +
           when.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".jpg");
}

QString fingerprintFile(const QString& identity, const QString& finger, const QString& hand) {
    return QStringLiteral("bio") +
           fu_NormalizaParaFichero(identity.trimmed() + QLatin1Char('_') + finger + QLatin1Char('_') + hand.left(1)) +
           QStringLiteral(".jpg");
}

}  // namespace capturenames

QString CaptureRecorder::captureFolder() {
    TDM& tdm = m_recorder.dataModule();
    tdm.CrearCarpetaSolicitud();
    const QString folder = QDir(tdm.NombreCarpetaSolicitud()).filePath(QStringLiteral("bio"));
    // Pictures and prints of a person: the owner's only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

bool CaptureRecorder::nameTaken(const QString& name) {
    const QDir folder(captureFolder());
    return folder.exists(name + QStringLiteral(".jpg")) || folder.exists(name + QStringLiteral(".slc"));
}

bool CaptureRecorder::saveCapture(const QString& file, const QByteArray& jpeg) {
    const QDir folder(captureFolder());
    const QString name = QFileInfo(file).completeBaseName();
    // The name is the capture's own, never a path: it stays in the capture folder.
    if (QFileInfo(file).fileName() != file || nameTaken(name)) {
        m_recorder.op().ShowMessageOK(kTitle,
                                      QStringLiteral("Ya existe un documento con este nombre. Indique otro nombre."));
        return false;
    }
    if (writePrivateFile(folder.filePath(file), jpeg)) return true;
    m_recorder.op().ShowMessageSevere(kTitle, QStringLiteral("No se ha podido guardar %1").arg(file));
    return false;
}

CaptureRecorder::TScansSaved CaptureRecorder::saveScans(const QList<QByteArray>& jpegs, const QStringList& names) {
    TScansSaved saved;
    const QDir folder(captureFolder());
    for (qsizetype i = 0; i < jpegs.size(); ++i) {
        saved.signedFiles.append(std::nullopt);
        if (!documentlimits::withinSize(jpegs[i].size(), false)) continue;  // over the limit: skipped
        const QString jpeg = names.value(i) + QStringLiteral(".jpg");
        if (!saveCapture(jpeg, jpegs[i])) return saved;
        const std::optional<QString> signedFile =
            m_recorder.signFile(folder.filePath(jpeg), TSignatureKind::Cms, folder.path());
        QFile::remove(folder.filePath(jpeg));
        if (!signedFile) {
            m_recorder.op().ShowMessageSevere(
                kTitle, QStringLiteral("No se ha podido firmar el documento. Debe escanearlo de nuevo."));
            return saved;
        }
        saved.signedFiles.last() = signedFile;
    }
    saved.complete = true;
    return saved;
}

QList<QPair<qint64, QString>> CaptureRecorder::recordScans(const QList<std::optional<QString>>& signedFiles,
                                                           const QString& description, const QString& entity) {
    QList<QPair<qint64, QString>> rows;
    if (signedFiles.isEmpty() || !signedFiles.first()) return rows;
    TableHandle& documents = m_recorder.dataModule().view(View::ViewDocument);
    const bool rowPerScan = readSetting(m_recorder.settings(), SettingKey::NewRowWhenScan) == QLatin1String("1");
    bool editing = documents.isEditing();
    if (editing && rowPerScan) {
        documents.post();
        editing = false;
    }
    if (!editing) {
        documents.append();
        if (!description.isEmpty()) documents.setValue(QStringLiteral("Documento"), description);
        if (!entity.isEmpty()) documents.setValue(QStringLiteral("Entidad"), entity);
    }
    documents.setValue(QStringLiteral("Archivo"), *signedFiles.first());
    const QString firstDescription = documents.text(QStringLiteral("Documento"));
    const QString firstEntity = documents.text(QStringLiteral("Entidad"));
    if (!editing || signedFiles.size() > 1) documents.post();
    rows.append({documents.rowId(), firstDescription});
    for (qsizetype i = 1; i < signedFiles.size(); ++i) {
        if (!signedFiles[i]) continue;
        documents.append();
        const QString further = firstDescription + QStringLiteral("(%1)").arg(i);
        documents.setValue(QStringLiteral("Documento"), further);
        documents.setValue(QStringLiteral("Entidad"), firstEntity);
        documents.setValue(QStringLiteral("Archivo"), *signedFiles[i]);
        documents.post();
        rows.append({documents.rowId(), further});
    }
    return rows;
}

bool CaptureRecorder::signAndRecordCapture(const QString& file, TPersonalCapture capture) {
    IOperator& op = m_recorder.op();
    const QString description = QFileInfo(file).completeBaseName();
    if (!QFileInfo::exists(file)) {
        op.ShowMessageSevere(kTitle, QStringLiteral("No se ha podido firmar el fichero \"%1\". \rNo se ha encontrado "
                                                    "el fichero \"%2\".")
                                         .arg(captureTitle(capture), QFileInfo(file).fileName()));
        return false;
    }
    TableHandle& documents = m_recorder.dataModule().view(View::ViewDocument);
    if (!m_recorder.opensRows()) {
        documents.append();
        documents.setValue(QStringLiteral("Documento"), description);
    }
    const bool recorded = m_recorder.signAndRecord(file, description, TSignatureKind::Cms, false);
    if (documents.isEditing()) {
        if (recorded)
            documents.post();
        else
            documents.cancel();
    }
    return recorded;
}

bool CaptureRecorder::recordWebcamPicture(const QString& identity, const QDateTime& when, const QByteArray& jpeg) {
    const QString file = capturenames::webcamFile(identity, when);
    if (!saveCapture(file, jpeg)) return false;
    const QString path = QDir(captureFolder()).filePath(file);
    const bool recorded = signAndRecordCapture(path, TPersonalCapture::Webcam);
    // The picture itself never stays: only its signed file does.
    QFile::remove(path);
    return recorded;
}

bool CaptureRecorder::recordFingerprint(const QString& identity, const QString& finger, const QString& hand,
                                        const QByteArray& jpeg) {
    const QString file = capturenames::fingerprintFile(identity, finger, hand);
    return saveCapture(file, jpeg) &&
           signAndRecordCapture(QDir(captureFolder()).filePath(file), TPersonalCapture::Fingerprint);
}

}  // namespace tessaly
