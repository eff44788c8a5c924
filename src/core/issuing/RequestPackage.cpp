#include "core/issuing/RequestPackage.h"

#include "core/crypto/FileCipher.h"
#include "core/documents/DocumentTemplates.h"
#include "core/issuing/ZipArchive.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>

namespace tessaly {

TClientCopyAffixes TClientCopyAffixes::fromSettings(ICFSessionManager& settings) {
    return {readSetting(settings, SettingKey::ClientCopyPrefix), readSetting(settings, SettingKey::ClientCopyInfix)};
}

QByteArray clientCopy(const QByteArray& signedRequest, const QString& locator, const QString& password,
                      const TClientCopyAffixes& affixes) {
    return filecipher::encipher(signedRequest, affixes.prefix + locator + affixes.infix + password);
}

QString generateClientPassword() {
    QString digits;
    for (int i = 0; i < 8; ++i) digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

QByteArray auditLog(const TRequestDossier& dossier, const QString& tokenSerial, const QDateTime& now) {
    const RequestRow& t = dossier.titular;
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"")));
    QDomElement request = document.createElement(QStringLiteral("solicitud"));
    document.appendChild(request);
    const auto add = [&](const char* name, const QString& text, bool cdata = false) {
        QDomElement element = document.createElement(QLatin1String(name));
        // A text that would close the CDATA section goes as plain (escaped) text instead.
        const bool asCdata = cdata && !text.contains(QLatin1String("]]>"));
        element.appendChild(asCdata ? QDomNode(document.createCDATASection(text))
                                    : QDomNode(document.createTextNode(text)));
        request.appendChild(element);
    };
    add("fecha", now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    add("uuid", tokenSerial, true);
    add("localizador",
        t.text(QStringLiteral("Codigo")).trimmed() + QLatin1Char('-') + t.text(QStringLiteral("AR")).trimmed());
    add("nombre", t.text(QStringLiteral("Nombre")));
    add("apellidos", t.text(QStringLiteral("Apellido1")) + QLatin1Char(' ') + t.text(QStringLiteral("Apellido2")));
    add("identificador", t.text(QStringLiteral("NIFTitular")));
    // The declaration says ISO-8859-1: the bytes follow it, and characters
    // beyond it (the euro sign, say) become character references.
    QByteArray bytes;
    for (const QChar ch : document.toString(5))
        bytes += ch.unicode() <= 0xFF ? QByteArray(1, char(ch.unicode()))
                                      : QStringLiteral("&#%1;").arg(ch.unicode()).toLatin1();
    return bytes;
}

QString imageEntryName(const QString& packageName, const QString& locator, int number) {
    QString kept;
    for (const QChar ch : QFileInfo(packageName).completeBaseName()) {
        const QChar upper = ch.toUpper();
        if ((upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) ||
            (upper >= QLatin1Char('0') && upper <= QLatin1Char('9')) || upper == QLatin1Char(' '))
            kept += ch;
    }
    return kept + QLatin1Char('_') + locator + QStringLiteral("_IMG") + QString::number(number) +
           QStringLiteral(".slc");
}

bool imageWithinSize(qint64 bytes) {
    return std::lround(double(bytes) / 1024.0) + 30 < 1800;
}

namespace {

void addToSubscriberToken(const TPackageRequest& request, const QByteArray& document, const QString& name,
                          const QString& noContainerMessage, QStringList& messages) {
    if (!request.powerCarrier) return;
    switch (request.powerCarrier->addToToken(document, name, request.locator)) {
        case 1:
            messages.append(noContainerMessage);
            break;
        case 2:
            messages.append(QStringLiteral("No se pudeo insertar el documento de poder en el token"));
            break;
        case 3:
            messages.append(QStringLiteral("El archivo con el poder no se encuentra"));
            break;
        case 4:
            messages.append(QStringLiteral("No se pudeo insertar el documento de poder en el token especificado"));
            break;
        default:
            break;
    }
}

// On line: the power of attorney signed as a PDF, onto the subscriber's token and to the authority's upload.
void carryPowerOfAttorney(const TPackageRequest& request, IDocumentSigner& signer, const QByteArray& image,
                          const QString& entryName, QStringList& messages) {
    std::optional<QByteArray> signedPdf;
    if (request.online) {
        QString error;
        signedPdf = signer.signPdf(image, request.country, &error);
        if (!signedPdf)
            messages.append(error.trimmed().isEmpty() ? QStringLiteral("Error desconocido durante la firma.")
                                                      : QStringLiteral("Error: ") + error);
    }
    const QString pdfName = entryName + QStringLiteral(".pdf");
    if (!signedPdf) {
        if (request.powerCarrier) messages.append(QStringLiteral("El archivo con el poder no se encuentra"));
        return;
    }
    addToSubscriberToken(request, *signedPdf, pdfName,
                         QStringLiteral("Poder no insertado en el Token ya que este no tiene contenedor"), messages);
    if (request.powerCarrier)
        messages.append(QStringLiteral("Resultado del Envio: ") +
                        request.powerCarrier->upload(*signedPdf, pdfName, request.locator));
}

}  // namespace

QStringList fixedPackageEntries(const QString& locator, const QString& documentBase) {
    const QString document = locator + QLatin1Char('_') + documentBase;
    return {document + QStringLiteral(".sig"),
            document + QStringLiteral("_admin.sig"),
            document + QStringLiteral("_leyends.sig"),
            document + QStringLiteral("_contrato.sig"),
            document + QStringLiteral("_actaidentidad.sig"),
            locator + QStringLiteral("_logAuditor.sig"),
            document + QStringLiteral("_acta.sig"),
            document + QStringLiteral("_client.sig"),
            locator + QStringLiteral("_identificacion.sig")};
}

TPackageResult EnziparDocumentos(const TPackageRequest& request, IDocumentSigner& signer, const QString& packagePath) {
    TPackageResult result;
    const TRequestDocuments& documents = *request.documents;
    const QString l = request.locator, b = request.documentBase;
    QList<ZipEntry> entries;
    QString error;
    // An old package (another client password) must never outlive a build that fails.
    if (QFile::exists(packagePath) && !QFile::remove(packagePath)) {
        result.failure = QStringLiteral("No se puede eliminar el paquete anterior ") + packagePath;
        return result;
    }
    // Signs in the product's order; the first document that is not signed stops the package.
    const auto signedEntry = [&](const QByteArray& document, const QString& name) -> std::optional<QByteArray> {
        std::optional<QByteArray> signature = signer.sign(document, &error);
        if (!signature) result.failure = QStringLiteral("%1 no firmado: %2").arg(name, error);
        return signature;
    };
    const auto html = [](const QString& text) { return documentBytes(text); };

    const auto status = [&request](const char* caption) {
        if (request.showStatus) request.showStatus(QString::fromUtf8(caption));
    };
    status(" (petición)");
    const auto requestSig =
        signedEntry(documents.ApplicationForm.toBytes(), l + QLatin1Char('_') + b + QStringLiteral(".sig"));
    if (!requestSig) return result;
    const QByteArray client = clientCopy(*requestSig, l, request.clientPassword, request.affixes);
    // Each document with the status caption shown while it is signed (none: the caption stays).
    struct Part {
        QByteArray content;
        QString name;
        const char* caption;
    };
    QList<Part> parts = {
        {html(request.texts.contract), l + QLatin1Char('_') + b + QStringLiteral("_contrato.sig"), " (contrato)"},
        {request.auditLog, l + QStringLiteral("_logAuditor.sig"), nullptr},
        {html(request.texts.identification), l + QLatin1Char('_') + b + QStringLiteral("_actaidentidad.sig"), nullptr}};
    if (!request.texts.testimony.isEmpty())
        parts.append(
            {html(request.texts.testimony), l + QLatin1Char('_') + b + QStringLiteral("_actatestimonio.sig"), nullptr});
    parts.append({html(request.texts.acta), l + QLatin1Char('_') + b + QStringLiteral("_acta.sig"), " (Acta)"});
    parts.append({documents.ApplicationExtraForm.toBytes(), l + QLatin1Char('_') + b + QStringLiteral("_admin.sig"),
                  " (doc. administrativa)"});
    if (documents.course)
        parts.append({documents.course->toBytes(), l + QLatin1Char('_') + b + QStringLiteral("_curso.sig"),
                      " (solicitud formación)"});
    parts.append({documents.ApplicationLeyendsForm.toBytes(), l + QLatin1Char('_') + b + QStringLiteral("_leyends.sig"),
                  " (doc. administrativa)"});
    QHash<QString, QByteArray> signatures;
    for (const Part& part : parts) {
        if (part.caption) status(part.caption);
        const auto signature = signedEntry(part.content, part.name);
        if (!signature) return result;
        signatures.insert(part.name, *signature);
    }

    // The archive's order: request, administrative data, legend, contract, records, audit log, acta, course, client
    // copy.
    entries.append({l + QLatin1Char('_') + b + QStringLiteral(".sig"), *requestSig});
    for (const char* suffix :
         {"_admin.sig", "_leyends.sig", "_contrato.sig", "_actaidentidad.sig", "_actatestimonio.sig"}) {
        const QString name = l + QLatin1Char('_') + b + QLatin1String(suffix);
        if (signatures.contains(name)) entries.append({name, signatures.value(name)});
    }
    entries.append({l + QStringLiteral("_logAuditor.sig"), signatures.value(l + QStringLiteral("_logAuditor.sig"))});
    for (const char* suffix : {"_acta.sig", "_curso.sig"}) {
        const QString name = l + QLatin1Char('_') + b + QLatin1String(suffix);
        if (signatures.contains(name)) entries.append({name, signatures.value(name)});
    }
    entries.append({l + QLatin1Char('_') + b + QStringLiteral("_client.sig"), client});

    // The identification: the locator and the SHA-1 of the client password, signed.
    const QByteArray identification =
        l.toLatin1() + "\r\n" +
        QCryptographicHash::hash(request.clientPassword.toLatin1(), QCryptographicHash::Sha1).toHex() + "\r\n";
    if (const auto signature = signer.sign(identification, &error))
        entries.append({l + QStringLiteral("_identificacion.sig"), *signature});

    bool complete = true;
    bool power = false;
    std::optional<ZipEntry> deed;
    int number = 0;
    for (const TStagedFile& image : documents.staging) {
        ++number;
        QFile file(image.source);
        if (!image.exists || !file.open(QIODevice::ReadOnly)) {
            result.messages.append(QStringLiteral("No se encuentra el documento ") + image.source +
                                   QStringLiteral("\r\nVuelva a la pestaña de documentos asociados y revise que estén "
                                                  "todos disponibles"));
            complete = false;
            continue;
        }
        if (image.source.contains(QLatin1String("ZIP_Doc_")) && request.notifySupport)
            request.notifySupport(
                QStringLiteral("Correo enviado automaticamente por el ZEQA al procesar el loc:") + l,
                QStringLiteral(
                    "Posible error en conversion de documentos a PDF.\r\n Los documentos llegaran al servidor en "
                    "un .zip, en lugar de en un .pdf.\r\nDe ser posible dichos archivos deben ser analizados "
                    "para determinar la causa por la cual no pudieron convertirse a .pdf\r\n\r\nTeam de "
                    "desarrollo del ZEQA, CA y la VELORCT"));
        if (result.withinSize && !imageWithinSize(file.size())) result.withinSize = false;
        const QByteArray bytes = file.readAll();
        const QString entryName = imageEntryName(image.packageName, l, number);
        if (image.documentType == QLatin1String("PoderR.")) {
            // The power of attorney travels on the subscriber's token and to the authority's upload, not in the
            // package.
            power = true;
            carryPowerOfAttorney(request, signer, bytes, entryName, result.messages);
            continue;
        }
        if (image.documentType == QStringLiteral("Constitución")) deed = ZipEntry{entryName, bytes};
        entries.append({entryName, bytes});
    }
    if (deed && !power) {
        // A company's deed stands for the power of attorney when there is none.
        const QString copyName = QStringLiteral("Poder") + QStringLiteral("y") + deed->first;
        entries.append({copyName, deed->second});
        addToSubscriberToken(request, deed->second, copyName,
                             QStringLiteral("Acta Poder no insertado en el Token ya que este no tiene contenedor"),
                             result.messages);
    }
    if (!complete) {
        result.failure = QStringLiteral("Faltan documentos asociados");
        return result;
    }
    if (request.reaScannedDocuments) {
        // The REA document: the number of scanned documents, signed.
        const QString name = QStringLiteral("REF_REA_") +
                             request.today.addDays(21).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_IMG") +
                             QString::number(documents.staging.size() + 1) + QStringLiteral(".slc");
        const auto signature =
            signer.sign("NDIGITALIZADOS=" + QByteArray::number(*request.reaScannedDocuments) + "\r\n", &error);
        if (!signature) {
            result.failure = QStringLiteral("%1 no firmado: %2").arg(name, error);
            return result;
        }
        entries.append({name, *signature});
    }
    if (!writeZip(packagePath, entries, &error)) {
        result.failure = error;
        return result;
    }
    result.path = packagePath;
    for (const ZipEntry& entry : entries) result.entries.append(entry.first);
    return result;
}

}  // namespace tessaly
