#include "core/capture/DocumentRecorder.h"

#include "core/dossier/DocumentLimits.h"
#include "core/issuing/RequestPackage.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/FileHelpers.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/store/TDM.h"
#include "core/token/CmsSignature.h"
#include "core/token/PdfSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

bool signedFileHolds(const QByteArray& bytes, QString* error) {
    if (cmssignature::isSignedDocument(bytes)) return cmssignature::verify(bytes, QString(), error).has_value();
    return pdfsignature::verifyLast(bytes, QString(), error).has_value();
}

DocumentRecorder::DocumentRecorder(TDM& tdm, ICFSessionManager& settings, IDocumentSigner& signer, IOperator& op,
                                   QString signingLocation)
    : m_tdm(tdm), m_settings(settings), m_signer(signer), m_operator(op), m_location(std::move(signingLocation)) {}

bool DocumentRecorder::opensRows() const {
    return readSetting(m_settings, SettingKey::NewRowWhenSearch) == QLatin1String("1");
}

bool DocumentRecorder::signAndRecord(const QString& file, const QString& description, TSignatureKind kind,
                                     bool intoRequestFolder, QString* signedPath) {
    const bool wasEditing = m_tdm.view(View::ViewDocument).isEditing();
    if (!documentlimits::fileWithinSize(file, false)) {
        m_operator.ShowMessageOK(kTitle, documentlimits::sizeMessage());
        return false;
    }
    if (!documentlimits::withinNameLimits(file)) {
        m_operator.ShowMessageOK(kTitle, documentlimits::nameMessage());
        return false;
    }
    QString output = file;
    const bool signing = QFileInfo(file).suffix().compare(QLatin1String("slc"), Qt::CaseInsensitive) != 0;
    if (signing) {
        QString folder = QFileInfo(file).absolutePath();
        if (intoRequestFolder) {
            m_tdm.CrearCarpetaSolicitud();
            folder = m_tdm.NombreCarpetaSolicitud();
        }
        const std::optional<QString> signedFile = signFile(file, kind, folder);
        if (!signedFile) return false;
        output = *signedFile;
    } else if (QString error; !signedFileHolds(readAll(file), &error)) {
        // A signed file from elsewhere is recorded only when its signature holds.
        m_operator.ShowMessageSevere(
            kTitle,
            QStringLiteral("La firma del documento %1 no es válida: %2").arg(QFileInfo(file).fileName(), error));
        return false;
    }
    if (signedPath) *signedPath = QFileInfo(output).absoluteFilePath();
    if (!record(QFileInfo(output).absoluteFilePath(), description, wasEditing)) return false;
    return signing;
}

std::optional<QString> DocumentRecorder::signFile(const QString& file, TSignatureKind kind, const QString& folder) {
    const QByteArray bytes = readAll(file);
    QString error;
    const std::optional<QByteArray> signedBytes =
        kind == TSignatureKind::Pdf ? m_signer.signPdf(bytes, m_location, &error) : m_signer.sign(bytes, &error);
    const QString output = freeFileName(QDir(folder), QFileInfo(file).completeBaseName() + QStringLiteral(".slc"));
    if (!signedBytes || !writePrivateFile(output, *signedBytes)) {
        trace(QStringLiteral("%1 was not signed: %2").arg(QFileInfo(file).fileName(), error));
        m_operator.ShowMessageSevere(kTitle,
                                     QStringLiteral("Se ha producido un error durante la firma. Chequear Conexión."));
        return std::nullopt;
    }
    return output;
}

bool DocumentRecorder::record(const QString& signedFile, const QString& description, bool wasEditing) {
    TableHandle& documents = m_tdm.view(View::ViewDocument);
    bool editing = wasEditing;
    if (editing && opensRows()) {
        documents.post();
        editing = false;
    }
    const bool opened = !editing;
    if (opened) {
        if (opensRows()) {
            documents.append();
            documents.setValue(QStringLiteral("Documento"), description);
        } else {
            documents.edit();
        }
    }
    documents.setValue(QStringLiteral("Archivo"), signedFile);
    return !opened || documents.post();
}

}  // namespace tessaly
