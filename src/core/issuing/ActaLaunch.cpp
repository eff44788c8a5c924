#include "core/issuing/ActaLaunch.h"

#include "core/documents/TImprimirFormularios.h"
#include "core/dossier/DossierSnapshot.h"
#include "core/dossier/DossierValidation.h"
#include "core/issuing/IssuingServices.h"
#include "core/request/RequestEnvironment.h"
#include "core/shared/FileHelpers.h"
#include "core/shared/IOperator.h"
#include "core/store/CertificateTypes.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"

#include <functional>

namespace tessaly {
namespace {

const QString kExtension = QStringLiteral("extensiontitular");
const QString kExtra = QStringLiteral("extratitular");

// The language depends on the country and on C334 of the dossier. ValoresPorDefecto puts ESP in a
// blank C334, so after it has run this read finds a value.
QString language(const TIssuingContext& context) {
    return documentLanguage(context.country, context.tdm->fieldValue(kExtra, QStringLiteral("C334")).toString());
}

}  // namespace

// TLaunchMode takes an odd tag as device preparation, so a software certificate gets the even tag
// of each pair: GenerarIDRepresentacion gives 4 with one and 5 without. Renumbering here would
// change what preparation() and representation() answer.
std::optional<TLaunchMode> procesarMode(TActaChoice choice, bool softwareCertificate) {
    switch (choice) {
        case TActaChoice::GenerarID:
            return TLaunchMode{softwareCertificate ? 2 : 3};
        case TActaChoice::GenerarIDRepresentacion:
            return TLaunchMode{softwareCertificate ? 4 : 5};
        case TActaChoice::CopiarPeticion:
            break;
    }
    return std::nullopt;
}

bool processedState(const QString& stateText) {
    const QString state = stateText.trimmed().isEmpty() ? QStringLiteral("10000") : stateText;
    return state.startsWith(QLatin1Char('0'));
}

bool CheckHasActivation(bool pendingRequestExists, const QString& stateText) {
    return pendingRequestExists || processedState(stateText);
}

QString emptyAuthorityMessage() {
    return QStringLiteral("El campo \"Autoridad de Registro\" no puede estar vacio.");
}

QString launchConfirmation(const QString& acta, const QString& commonName, bool pending, bool processed) {
    QString text = acta + QStringLiteral("\r\n\r\n¿Está seguro que desea generar el ID del usuario ") +
                   commonName.toUpper() + QLatin1Char('?');
    // The two warnings are independent: a request both queued and processed shows both, the queue
    // warning first.
    if (pending) text += QStringLiteral("\r\nATENCION : Esta petición está pendiente de envio.");
    if (processed)
        text += QStringLiteral("\r\nATENCION : El Tessaly ha detectado que este expediente ha sido procesado.");
    return text;
}

QString testimonyDeclaration() {
    return QStringLiteral(
        "Testimonio de identificación\r\n\r\n"
        "La Autoridad de Registro declara bajo su responsabilidad que la persona solicitante del presente "
        "certificado electrónico, a la que tiene en su presencia, responde a la identidad y en caso de certificado "
        "de persona jurídica, ostenta la representación, de conformidad a los datos consignados en la solicitud. "
        "Realiza estas manifestaciones por conocer a la persona solicitante de anteriores relaciones, a sabiendas "
        "de que la falsedad en documentos privados puede conllevar penas de prisión de 6 meses a 2 años,con "
        "arreglo a lo dispuesto en el art. 395 y siguientes del vigente Código Penal, aprobado por la Ley Orgánica "
        "10/1995, de 23 de noviembre.");
}

// The result has three values that callers must keep apart: none cancels the launch, false
// launches without the testimony record and true launches with it. Testing the optional as if it
// were the bool would treat false as true.
std::optional<bool> confirmLaunch(IOperator& op, const QString& confirmation) {
    TAvisoRequest question{QStringLiteral("AVISO"), confirmation, TAvisoButtons::NoSi,
                           QStringLiteral("Testimonio de identificación."), false};
    const TAvisoResult answer = op.TFAviso(question);
    if (answer.answer != TAvisoAnswer::Si) return std::nullopt;
    if (!answer.checkBoxChecked) return false;
    const TAvisoRequest declaration{QStringLiteral("AVISO"), testimonyDeclaration(), TAvisoButtons::NoSi, {}, false};
    // Declining the declaration cancels the whole launch; it does not fall back to a launch
    // without the testimony.
    if (op.TFAviso(declaration).answer != TAvisoAnswer::Si) return std::nullopt;
    return true;
}

QString processFinishedMessage(bool immediate) {
    const QString finished = QStringLiteral("El proceso ha finalizado correctamente.");
    // The line about removing the device is left out for an immediate certificate.
    return immediate ? finished : finished + QStringLiteral("\r\nYa puede extraer el dispositivo de forma segura.");
}

void ValoresPorDefecto(TDM& tdm) {
    // Only what differs is written: a dossier that already holds the values is not edited for them.
    const auto write = [&tdm](const QString& table, const char* field, const QString& value) {
        if (tdm.fieldValue(table, QLatin1String(field)).toString() != value)
            tdm.setField(table, QLatin1String(field), value);
    };
    // Key length and algorithm are overwritten whatever the dossier held, unlike C334 below, which
    // keeps a language already chosen. A different key chosen for the product therefore has to be
    // written again later, as storeProductKey does from the window state.
    write(kExtension, "KEY_KeyLength", QStringLiteral("2048"));
    write(kExtension, "KEY_Algorithm", QStringLiteral("SHA1WithRSAEncryption"));
    if (tdm.fieldValue(kExtra, QStringLiteral("C334")).toString().trimmed().isEmpty())
        write(kExtra, "C334", QStringLiteral("ESP"));
}

bool documentationAtTheEnd(bool version2, const QString& type) {
    return version2 && typeHas(type, TypeRule::DocumentationAtTheEnd);
}

void storeProductKey(TDM& tdm) {
    const TDossierWindowState& chosen = tdm.windowState;
    bool written = false;
    const auto write = [&](const char* field, const QString& value) {
        if (value.trimmed().isEmpty()) return;
        tdm.setField(kExtension, QLatin1String(field), value);
        written = true;
    };
    write("KEY_KeyLength", chosen.keyLength);
    write("KEY_Algorithm", chosen.algorithm);
    TableHandle& main = tdm.ViewMain();
    if (written && main.isEditing()) main.post();
}

QString documentationNotice() {
    return QStringLiteral(
        "Información\r\nSe ha generado una solicitud de certificado digital.\r\nA continuación se mostrará la "
        "documentación de dicha petición, la cual podrá imprimir.");
}

QString generateIdRefusal(TDM& tdm, const QString& isoCountry, const QString& operatorEmail, bool testCertificates) {
    const TDossierRecord record = readDossierRecord(tdm, isoCountry, operatorEmail);
    TDossierValidation review(record, windowChoicesFromDossier(tdm, record, testCertificates));
    // An empty result is the permission to issue, so callers test for emptiness. All three
    // conditions must hold: a dossier that passes canGenerateID() is still refused while the link
    // is shown or an error is listed.
    if (review.canGenerateID() && !review.generateIdLinkShown() && review.errors().isEmpty()) return QString();
    return review.errorReport(TDossierValidation::kBaseGenerateID);
}

namespace {

// The acta of the current dossier, for itself or for a batch, in the dossier's language.
QString actaText(const TIssuingContext& context, bool batch) {
    const TRequestDossier dossier = readRequestDossier(*context.tdm);
    const QString lang = language(context);
    TImprimirFormularios printing(
        dossier, issuingDocumentContext(*context.settings, *context.certificate, context.country, lang, nullptr),
        *context.op);
    const TCertificateAR& certificate = *context.certificate;
    const QString authority =
        QString::number(certificate.getAR()) + QStringLiteral(", ") + certificate.getRazonSocial();
    return batch ? printing.prepareActaBatch(authority, lang) : printing.prepareActa(authority, lang);
}

}  // namespace

QString launchActa(const TIssuingContext& context) {
    return actaText(context, false);
}

QString launchActaBatch(const TIssuingContext& context) {
    return actaText(context, true);
}

QString passwordLetter(const TIssuingContext& context, const QString& locator, const QString& password) {
    const TRequestDossier dossier = readRequestDossier(*context.tdm);
    const QString lang = language(context);
    TImprimirFormularios printing(
        dossier, issuingDocumentContext(*context.settings, *context.certificate, context.country, lang, nullptr),
        *context.op);
    // getUsuarioCarta: the subscriber signs in with the request's locator.
    return printing.fillCarta(locator, password, lang, false);
}

namespace {

// The current dossier's documents as the window shows them again: WORK gets
// the filler (saving by default under "impresos/docs"), the dossier and the language.
void withShownDocuments(
    const TIssuingContext& context, const TRequestOptions& options,
    const std::function<void(TImprimirFormularios&, const TRequestDossier&, const QString& language)>& work) {
    const TRequestDossier dossier = readRequestDossier(*context.tdm);
    const TApplicationFormBuild request =
        GenerarXMLID(dossier,
                     requestEnvironment(context.workstationFolder, *context.settings, *context.certificate,
                                        context.country, context.programPath),
                     context.tdm->policies(), options);
    const QString lang = language(context);
    TDocumentContext documents = issuingDocumentContext(*context.settings, *context.certificate, context.country, lang,
                                                        &request.ApplicationForm);
    documents.connected = true;
    TImprimirFormularios printing(dossier, documents, *context.op, context.viewer);
    printing.setSaveAs(GetPathDefPDFDocumentacion(context.workstationFolder), QString());
    work(printing, dossier, lang);
}

}  // namespace

void reprintFormAndContract(const TIssuingContext& context, const TRequestOptions& include) {
    TRequestOptions options = include;
    options.includeAllData = false;
    withShownDocuments(context, options,
                       [](TImprimirFormularios& printing, const TRequestDossier&, const QString& lang) {
                           printing.executeFormulario(lang);
                           printing.executeContrato(lang);
                       });
}

void showProformaInvoice(const TIssuingContext& context, int scannedDocuments) {
    withShownDocuments(
        context, {},
        [scannedDocuments](TImprimirFormularios& printing, const TRequestDossier& dossier, const QString&) {
            const int charging = dossier.facturacion.text(QStringLiteral("cobrador")).toInt();
            printing.executeFacturaProformaREA(scannedDocuments, charging == 0 || charging == 3);
        });
}

}  // namespace tessaly
