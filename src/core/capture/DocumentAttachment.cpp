#include "core/capture/DocumentAttachment.h"

#include "core/issuing/ZipArchive.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/TDM.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Tessaly");
const QString kRepresentation = QStringLiteral("Documento de representación");

QString workName() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

bool packFiles(const QStringList& files, const QString& output) {
    QList<ZipEntry> entries;
    QSet<QString> names;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        // Two files of the same name from different folders both go in.
        QString name = QFileInfo(path).fileName();
        for (int n = 1; names.contains(name); ++n)
            name = QFileInfo(path).completeBaseName() + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') +
                   QFileInfo(path).suffix();
        names.insert(name);
        entries.append({name, file.readAll()});
    }
    QString error;
    if (writeZip(output, entries, &error)) return true;
    trace(QStringLiteral("the documents were not packed: %1").arg(error));
    return false;
}

}  // namespace

const QStringList& attachedDocumentKinds() {
    static const QStringList kinds = {QStringLiteral("DNI"), QStringLiteral("Poder"), QStringLiteral("Constitución"),
                                      QStringLiteral("OTRO  ")};
    return kinds;
}

bool isAttachableFile(const QString& path) {
    static const QStringList suffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("pdf")};
    const QFileInfo file(path);
    return file.isFile() && suffixes.contains(file.suffix().toLower());
}

QStringList attachableFiles(const QStringList& files) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& file : files) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!isAttachableFile(file) || seen.contains(canonical)) continue;
        seen.insert(canonical);
        kept.append(QFileInfo(file).absoluteFilePath());
    }
    return kept;
}

QString sha256Base64OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(&file);
    return QString::fromLatin1(digest.result().toBase64());
}

TAttachment attachDocuments(DocumentRecorder& recorder, const PdfJoiner& joiner, const QStringList& chosen,
                            const QString& kind, bool representation) {
    TAttachment attachment;
    TDM& tdm = recorder.dataModule();
    IOperator& op = recorder.op();
    const QStringList files = attachableFiles(chosen);
    QTemporaryDir work;
    if (files.isEmpty() || !work.isValid()) return attachment;
    TableHandle& documents = tdm.view(View::ViewDocument);
    const bool callerOpensRow = !recorder.opensRows();
    if (callerOpensRow) documents.append();
    const auto abandon = [&] {
        if (callerOpensRow && documents.state() == TableHandle::State::Insert) documents.cancel();
        return attachment;
    };

    const QString name = workName();
    QString joined = work.filePath(QStringLiteral("PDF_Doc_") + name + QStringLiteral(".pdf"));
    if (!joiner(files, joined)) {
        joined = work.filePath(QStringLiteral("ZIP_Doc_") + name + QStringLiteral(".zip"));
        if (!packFiles(files, joined)) {
            op.ShowMessageSevere(kTitle, QStringLiteral("No ha sido posible concatenar los archivos especificados en "
                                                        "un solo archivo .pdf. ni comprimirlos en un .zip"));
            return abandon();
        }
        attachment.notice = QStringLiteral(
            "No se ha podido realizar la coversion a PDF. Los orignales han sido remitido al dpto. de asistencia "
            "técnica y al dpto. legal.la incidencia no impide continuar con el proceso de emision de certificado.");
        op.ShowMessageOK(kTitle, attachment.notice);
    }
    if (representation) {
        const QString digest = sha256Base64OfFile(joined);
        if (digest.isEmpty()) {
            op.ShowMessageSevere(kTitle, QStringLiteral("Imposible abrir archivo."));
            return abandon();
        }
        attachment.hashActaPoder = QStringLiteral("SHA256-") + digest;
    }
    QString signedPath;
    if (!recorder.signAndRecord(joined, representation ? kRepresentation : QString(),
                                representation ? TSignatureKind::Pdf : TSignatureKind::Cms, true, &signedPath))
        return abandon();

    // The kind goes into the row the recording wrote (posted already when that step opened it).
    attachment.tipoDoc = representation ? kind + QStringLiteral("R.") : kind;
    if (documents.state() == TableHandle::State::Browse) documents.edit();
    if (representation) documents.setValue(QStringLiteral("Documento"), kRepresentation);
    documents.setValue(QStringLiteral("TipoDoc"), attachment.tipoDoc);
    if (representation)
        tdm.setField(QStringLiteral("extensiontitular"), QStringLiteral("HashActaPoder"), attachment.hashActaPoder);
    if (!documents.post()) return attachment;
    attachment.attached = true;
    attachment.archivo = signedPath;
    attachment.row = documents.rowId();
    return attachment;
}

}  // namespace tessaly
