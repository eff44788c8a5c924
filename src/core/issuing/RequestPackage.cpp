#include "core/issuing/RequestPackage.h"

#include "core/dossier/DocumentLimits.h"

#include "core/crypto/FileCipher.h"
#include "core/documents/DocumentTemplates.h"
#include "core/issuing/ZipArchive.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/XmlText.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <cmath>

namespace tessaly {

// The braces fill the members by position, so the two reads must stay in the order prefix, infix.
TClientCopyAffixes TClientCopyAffixes::fromSettings(ICFSessionManager& settings) {
    return {readSetting(settings, SettingKey::ClientCopyPrefix), readSetting(settings, SettingKey::ClientCopyInfix)};
}

QByteArray clientCopy(const QByteArray& signedRequest, const QString& locator, const QString& password,
                      const TClientCopyAffixes& affixes) {
    // The four pieces are joined with no separator: prefix "P", locator "123-4", infix "Q" and
    // password "00412345" give "P123-4Q00412345". Any change of order or spacing makes a text that
    // no longer opens the copy.
    return filecipher::encipher(signedRequest, affixes.prefix + locator + affixes.infix + password);
}

QString generateClientPassword() {
    QString digits;
    // Each digit is drawn on its own from 0 to 9, so leading zeros occur ("00412345"). The
    // password must stay text, since passing it through a number would shorten it.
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
    return serializeLatin1Xml(document, 5);
}

// The last extension is dropped before filtering, and the upper-case form serves only for the
// test, so the original case survives. "Dni_cara-1.jpg" with locator "123-4" and number 2 gives
// "Dnicara1_123-4_IMG2.slc". Accented letters fall out too, which can make two names equal; the
// number still keeps them apart.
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

namespace {

// Turns the carrier's code into a message for the operator. A refusal by the token does not stop
// the package, and code 0 or an unlisted code adds nothing. The no-container text comes from the
// caller because it differs between a power of attorney and a deed.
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
    // Stays empty both off line and when the PDF signature fails; the two cases then share the
    // exit below, where nothing is stored or uploaded.
    std::optional<QByteArray> signedPdf;
    if (request.online) {
        QString error;
        signedPdf = signer.signPdf(image, request.country, &error);
        if (!signedPdf)
            messages.append(error.trimmed().isEmpty() ? QStringLiteral("Error desconocido durante la firma.")
                                                      : QStringLiteral("Error: ") + error);
    }
    // The entry name already ends in ".slc", so the result looks like "Poder_123-4_IMG2.slc.pdf".
    const QString pdfName = entryName + QStringLiteral(".pdf");
    if (!signedPdf) {
        if (request.powerCarrier) messages.append(QStringLiteral("El archivo con el poder no se encuentra"));
        return;
    }
    // The token and the upload are independent: the upload goes ahead whatever the token answered.
    addToSubscriberToken(request, *signedPdf, pdfName,
                         QStringLiteral("Poder no insertado en el Token ya que este no tiene contenedor"), messages);
    if (request.powerCarrier)
        messages.append(QStringLiteral("Resultado del Envio: ") +
                        request.powerCarrier->upload(*signedPdf, pdfName, request.locator));
}

// The documents of a package, in the order they are signed. Each names its
// place in the archive; the client copy is the signed request enciphered (not
// signed again), and the identification is signed last and left out when its
// signature fails.
enum class PackagePart {
    Request,
    Contract,
    AuditLog,
    Identity,
    Testimony,
    Acta,
    Administrative,
    Course,
    Legends,
    ClientCopy,
    Identification
};
// One row of the signing table. Positions must be distinct, because they are keys of a map and a
// repeated one would replace the earlier entry. The Request row must come before the ClientCopy
// row, which uses its signature.
struct TPackageEntry {
    PackagePart part;
    const char* suffix;
    bool namedByLocatorOnly;  // L + suffix; the others L_B + suffix
    // Independent of the row order: the contract is signed second but stored fourth. Gaps are
    // harmless, since only the relative order counts.
    int archivePosition;
    const char* caption;  // shown while it is signed; none: the caption stays
    // Read only by fixedPackageEntries. What leaves a document out of a real package is
    // signedContent returning no value.
    bool optional;
};
// clang-format off
const TPackageEntry kPackageEntries[] = {
    {PackagePart::Request, ".sig", false, 1, " (petición)", false},
    {PackagePart::Contract, "_contrato.sig", false, 4, " (contrato)", false},
    {PackagePart::AuditLog, "_logAuditor.sig", true, 7, nullptr, false},
    {PackagePart::Identity, "_actaidentidad.sig", false, 5, nullptr, false},
    {PackagePart::Testimony, "_actatestimonio.sig", false, 6, nullptr, true},
    {PackagePart::Acta, "_acta.sig", false, 8, " (Acta)", false},
    {PackagePart::Administrative, "_admin.sig", false, 2, " (doc. administrativa)", false},
    {PackagePart::Course, "_curso.sig", false, 9, " (solicitud formación)", true},
    {PackagePart::Legends, "_leyends.sig", false, 3, " (doc. administrativa)", false},
    {PackagePart::ClientCopy, "_client.sig", false, 10, nullptr, false},
    {PackagePart::Identification, "_identificacion.sig", true, 11, nullptr, false},
};
// clang-format on

QString entryName(const TPackageEntry& entry, const QString& locator, const QString& documentBase) {
    // With locator "123-4" and base "pkcs", the contract is "123-4_pkcs_contrato.sig" and the
    // audit log, named by locator only, is "123-4_logAuditor.sig".
    return (entry.namedByLocatorOnly ? locator : locator + QLatin1Char('_') + documentBase) +
           QLatin1String(entry.suffix);
}

// What is signed for PART; none for an optional document the request does not carry.
std::optional<QByteArray> signedContent(PackagePart part, const TPackageRequest& request) {
    // The documents pointer is dereferenced unchecked, so the caller must have set it.
    const TRequestDocuments& documents = *request.documents;
    switch (part) {
        case PackagePart::Request:
            return documents.ApplicationForm.toBytes();
        case PackagePart::Contract:
            return documentBytes(request.texts.contract);
        case PackagePart::AuditLog:
            return request.auditLog;
        case PackagePart::Identity:
            return documentBytes(request.texts.identification);
        case PackagePart::Testimony:
            if (request.texts.testimony.isEmpty()) return std::nullopt;
            return documentBytes(request.texts.testimony);
        case PackagePart::Acta:
            return documentBytes(request.texts.acta);
        case PackagePart::Administrative:
            return documents.ApplicationExtraForm.toBytes();
        case PackagePart::Course:
            if (!documents.course) return std::nullopt;
            return documents.course->toBytes();
        case PackagePart::Legends:
            return documents.ApplicationLeyendsForm.toBytes();
        case PackagePart::Identification:
            // The locator and the SHA-1 of the client password.
            return request.locator.toLatin1() + "\r\n" +
                   QCryptographicHash::hash(request.clientPassword.toLatin1(), QCryptographicHash::Sha1).toHex() +
                   "\r\n";
        // The client copy has no content to sign; EnziparDocumentos handles that row before it
        // would call this function.
        case PackagePart::ClientCopy:
            break;
    }
    return std::nullopt;
}

}  // namespace

QStringList fixedPackageEntries(const QString& locator, const QString& documentBase) {
    // The map sorts by position, so the names come back in archive order rather than signing
    // order. With two of the eleven rows optional, nine names result.
    QMap<int, QString> byPosition;
    for (const TPackageEntry& entry : kPackageEntries)
        if (!entry.optional) byPosition.insert(entry.archivePosition, entryName(entry, locator, documentBase));
    return byPosition.values();
}

TPackageResult EnziparDocumentos(const TPackageRequest& request, IDocumentSigner& signer, const QString& packagePath) {
    TPackageResult result;
    const TRequestDocuments& documents = *request.documents;
    const QString l = request.locator;
    QString error;
    // An old package (another client password) must never outlive a build that fails.
    if (QFile::exists(packagePath) && !QFile::remove(packagePath)) {
        result.failure = QStringLiteral("No se puede eliminar el paquete anterior ") + packagePath;
        return result;
    }
    // Signs in the table's order; the first document that is not signed stops the package.
    QMap<int, ZipEntry> signedEntries;
    QByteArray requestSignature;
    for (const TPackageEntry& entry : kPackageEntries) {
        const QString name = entryName(entry, l, request.documentBase);
        if (entry.part == PackagePart::ClientCopy) {
            signedEntries.insert(entry.archivePosition,
                                 {name, clientCopy(requestSignature, l, request.clientPassword, request.affixes)});
            continue;
        }
        const std::optional<QByteArray> content = signedContent(entry.part, request);
        if (!content) continue;
        if (entry.caption && request.showStatus) request.showStatus(QString::fromUtf8(entry.caption));
        const std::optional<QByteArray> signature = signer.sign(*content, &error);
        if (!signature) {
            if (entry.part == PackagePart::Identification) continue;
            result.failure = QStringLiteral("%1 no firmado: %2").arg(name, error);
            return result;
        }
        if (entry.part == PackagePart::Request) requestSignature = *signature;
        signedEntries.insert(entry.archivePosition, {name, *signature});
    }
    QList<ZipEntry> entries = signedEntries.values();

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
        if (result.withinSize && !documentlimits::withinSize(file.size(), false)) result.withinSize = false;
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
