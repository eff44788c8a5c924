/*
 * Connects the issuing pipeline to the current dossier, the settings, the operator's certificate,
 * the authority and the printer. Most methods read the dossier afresh from the TDM, so they work
 * on whichever record its main view stands on. The free functions hold what the pipeline shares
 * with the later publication of queued packages: mailing the digits and marking a dossier sent.
 * The Authority struct keeps the mailer, the submission and the power carrier alive between calls.
 * buildDocuments must run before print, because it remembers the device whose serial is printed.
 */
#include "core/issuing/IssuingServices.h"

#include "core/crypto/KCFCryptomanager.h"
#include "core/dossier/ReaScanCount.h"
#include "core/issuing/AuthorityMail.h"
#include "core/issuing/DocumentUpload.h"
#include "core/issuing/RequestSubmission.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/issuing/WebServiceCalls.h"
#include "core/request/RequestEnvironment.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"

#include <QDir>

#include <optional>

namespace tessaly {

// Gathers what the printed forms and the mail take from the settings and the operator's
// certificate. REQUEST is a pointer the caller keeps alive while the context is in use; the
// password mail has no request and passes null.
TDocumentContext issuingDocumentContext(ICFSessionManager& settings, const TCertificateAR& certificate,
                                        const QString& country, const QString& language,
                                        const RequestDocument* request) {
    TDocumentContext context;
    context.isoCountry = country;
    context.language = language;
    context.request = request;
    context.operatorCertificate = TOperatorCertificate::from(certificate);
    context.operatorLocator = certificate.getLocalizadorDelAR();
    context.imagesAddress = readSetting(settings, SettingKey::ContractImages);
    context.companyImage = readSetting(settings, SettingKey::CompanyImage);
    context.signatureCaption = readSetting(settings, SettingKey::SignatureCaption);
    context.signatureCaptionCatalan = readSetting(settings, SettingKey::SignatureCaptionCatalan);
    return context;
}

// Works on the dossier the TDM stands on, so a caller after another one must locate it first.
// DIGITS is the part of the password to mail. FAILURE may be null, as the publication passes it.
bool sendSubscriberPasswordMail(const TIssuingContext& context, const QString& digits, QString* failure) {
    const TRequestDossier dossier = readRequestDossier(*context.tdm);
    const QString address = dossier.titular.text(QStringLiteral("email")).trimmed();
    // Tested before the mail is composed: without an address nothing is sent, and the caller gets
    // the reason if it asked for one.
    if (address.isEmpty()) {
        if (failure) *failure = QStringLiteral("the dossier has no e-mail address");
        return false;
    }
    const QString language = documentLanguage(context.country, dossier.extratitular.text(QStringLiteral("C334")));
    TImprimirFormularios printing(
        dossier, issuingDocumentContext(*context.settings, *context.certificate, context.country, language, nullptr),
        *context.op);
    // The template is prepared in the dossier's language, then filled with the dossier's details,
    // the operator's name, the digits and the present time.
    const QString body = passwordMailBody(
        printing.prepareCorreo(context.country, language),
        passwordMailOf(dossier, context.certificate->getCertificateName(), context.typeDescription, address), digits,
        QDateTime::currentDateTime());
    AuthorityMail mail(TAuthorityAddresses::fromSettings(*context.settings), httpsMailerPost(*context.settings));
    return mail.enviarCorreoPassword(address, digits, body, failure);
}

// Answers false when the dossier cannot be found or the record cannot be saved. It may leave the
// main view on another record, since it moves there when CODE is not the current one.
bool markDossierSent(TDM& tdm, const QString& code) {
    TableHandle& main = tdm.ViewMain();
    if (main.text(QStringLiteral("Codigo")).trimmed() != code.trimmed() &&
        !main.locate(QStringLiteral("Codigo"), code.trimmed()))
        return false;
    // Replaces the first two characters of the state and keeps the rest: 12345 becomes 00345. An
    // empty state starts as 10000, so it ends as 00000.
    QString state = main.text(QStringLiteral("estado_expediente"));
    if (state.trimmed().isEmpty()) state = QStringLiteral("10000");
    state.replace(0, 2, QStringLiteral("00"));
    // A record already being edited is not put into edit again; post() then saves it as it stands,
    // with the new state.
    if (main.state() == TableHandle::State::Browse) main.edit();
    tdm.setField(QStringLiteral("titular"), QStringLiteral("estado_expediente"), state);
    return main.post();
}

// The callbacks outlive this call. They hold a copy of the context, whose pointers must stay
// valid, and refer to SUBMISSION and SIGNER directly, so both must live as long as the returned
// services.
TPublicationServices publicationServices(const TIssuingContext& context, RequestSubmission& submission,
                                         IDocumentSigner& signer) {
    TPublicationServices services;
    services.signer = &signer;
    services.mailSubscriber = [context](const QString& code, const QString&) {
        TDM& tdm = *context.tdm;
        // The digits and the address are read from the current record, so the dossier has to be
        // located first; a code that is empty or unknown sends no mail.
        if (code.isEmpty() || !tdm.ViewMain().locate(QStringLiteral("Codigo"), code)) return false;
        // Takes the last four of eight characters, which works for both forms of C944: ****5678
        // and 12345678 each give 5678.
        const QString digits = tdm.fieldValue(QStringLiteral("titular"), QStringLiteral("C944")).toString().mid(4, 4);
        return sendSubscriberPasswordMail(context, digits, nullptr);
    };
    services.upload = [&submission, certificate = context.certificate](const QString& package,
                                                                       const QString& localizador) {
        TSubmissionVerdict verdict;
        verdict.accepted =
            submission.SendToServer(package, localizador, certificate->fullName(), &verdict.alert, false);
        verdict.errorClass = submission.FLastError();
        return verdict;
    };
    // The answer is dropped here, so a dossier that could not be marked is not reported by this
    // callback.
    services.afterSend = [tdm = context.tdm](const QString& code) { markDossierSent(*tdm, code); };
    services.workstationFolder = context.workstationFolder;
    return services;
}

// The authority's side of one run: the mailer and the registry-request service.
struct IssuingServices::Authority {
    // The submission is given the address of the cipher and the mailer, both members of this same
    // struct.
    explicit Authority(const TIssuingContext& context)
        : mail(TAuthorityAddresses::fromSettings(*context.settings), httpsMailerPost(*context.settings)),
          submission(*context.settings, &cipher, *context.op, mail,
                     QDir(context.workstationFolder).filePath(QStringLiteral("app.ini"))) {}
    // Keep this order. Members are built as declared and destroyed in reverse, so the cipher and
    // the mailer exist before the submission receives them and outlast it.
    KCFCryptomanager cipher;
    AuthorityMail mail;
    RequestSubmission submission;
    // Empty until packageRequest finds a subscriber token serial. It is held here because the
    // package request carries a bare pointer to it.
    std::optional<TokenPowerCarrier> carrier;
};

// Authority is built from the member, as the parameter has been moved from by then. This needs
// m_context to be declared before m_authority in the class.
IssuingServices::IssuingServices(TIssuingContext context)
    : m_context(std::move(context)), m_authority(std::make_unique<Authority>(m_context)) {}

// Defined here, where Authority is a complete type, because the unique_ptr must be able to delete
// it.
IssuingServices::~IssuingServices() = default;

QString IssuingServices::locator() {
    return m_context.tdm->ViewMain().text(QStringLiteral("CarpetaCalc"));
}

QString IssuingServices::certificateType() {
    return readRequestDossier(*m_context.tdm).type();
}

bool IssuingServices::completed() {
    return m_context.tdm->ViewMain().text(QStringLiteral("EstadoCalc")) == QLatin1String("Completado");
}

// Saves the value at once instead of leaving the record open. A record that was already being
// edited is posted as well, with its other changes. A failed save is traced and the caller is not
// told.
void IssuingServices::storeField(const QString& table, const QString& field, const QString& value) {
    TableHandle& main = m_context.tdm->ViewMain();
    if (main.state() == TableHandle::State::Browse) main.edit();
    m_context.tdm->setField(table, field, value);
    // The state is asked again because there is nothing left to post if the record is back in
    // browse.
    if (main.state() != TableHandle::State::Browse && !main.post())
        trace(QStringLiteral("Generar ID: %1.%2 not saved").arg(table, field));
}

QString IssuingServices::storedField(const QString& table, const QString& field) {
    return m_context.tdm->fieldValue(table, field).toString();
}

QString IssuingServices::language() {
    return documentLanguage(
        m_context.country,
        m_context.tdm->fieldValue(QStringLiteral("extratitular"), QStringLiteral("C334")).toString());
}

bool IssuingServices::immediate() {
    return DossierProfiles(*m_context.tdm, *m_context.op).isCertificadoInmediato();
}

TRequestDocuments IssuingServices::buildDocuments(const TRequestDevice& device, const TRequestOptions& options) {
    // Remembered for print, which shows this serial on the paper documents.
    m_device = device;
    TRequestEnvironment environment =
        requestEnvironment(m_context.workstationFolder, *m_context.settings, *m_context.certificate, m_context.country,
                           m_context.programPath);
    // The environment comes from the installation and knows nothing of the chosen device, so it is
    // added before the documents are built.
    environment.device = device;
    return buildRequestDocuments(readRequestDossier(*m_context.tdm), environment, m_context.tdm->policies(), options);
}

// Prepares the texts from the dossier together with the application form just built, so paper and
// request agree. The printing object gets no viewer here, since the texts are returned and not
// shown.
TRequestTexts IssuingServices::paperTexts(const TRequestDocuments& documents, bool testimony) {
    const TRequestDossier dossier = readRequestDossier(*m_context.tdm);
    const QString lang = language();
    TImprimirFormularios printing(dossier,
                                  issuingDocumentContext(*m_context.settings, *m_context.certificate, m_context.country,
                                                         lang, &documents.ApplicationForm),
                                  *m_context.op);
    const TCertificateAR& certificate = *m_context.certificate;
    // The order follows the fields of TRequestTexts: contract, identification, testimony, RA
    // record. An unwanted testimony stays an empty string. The RA record is headed by number and
    // company name, in the form "12, Name".
    TRequestTexts texts{
        printing.prepareContrato(lang), printing.prepareActaIden(lang),
        testimony ? printing.prepareActaTest(lang) : QString(),
        printing.prepareActa(QString::number(certificate.getAR()) + QStringLiteral(", ") + certificate.getRazonSocial(),
                             lang)};
    // An empty contract means that the certificate type has none. The pipeline catches this
    // RequestError and cancels with code 1.
    if (texts.contract.isEmpty()) throw RequestError(QStringLiteral("TIPO NO CONTROLADO"));
    return texts;
}

QByteArray IssuingServices::auditLog(const QString& tokenSerial) {
    // The namespace is spelled out because inside the class the plain name would find this method
    // and not the free function.
    return tessaly::auditLog(readRequestDossier(*m_context.tdm), tokenSerial, QDateTime::currentDateTime());
}

// Fills in the installation's part of the request; InitProcess adds the locator, documents, texts
// and password. The result refers to objects owned by m_authority, so it may not outlive this
// object.
TPackageRequest IssuingServices::packageRequest(bool online) {
    TPackageRequest request;
    request.affixes = TClientCopyAffixes::fromSettings(*m_context.settings);
    request.online = online;
    request.country = m_context.country;
    AuthorityMail& mail = m_authority->mail;
    const QString locatorText = locator();
    // The mailer is held by reference, but the locator is copied as text now, so the notice names
    // this request even if the main view moves on.
    request.notifySupport = [&mail, locatorText](const QString& subject, const QString& text) {
        mail.EnvioEmailError2(mail.addresses().supportEmail, subject, text, locatorText);
    };
    // A REA dossier carries the number of documents scanned for it.
    DossierProfiles profiles(*m_context.tdm, *m_context.op);
    if (profiles.hasProfile(QStringLiteral("REAPRE")) || profiles.hasProfile(QStringLiteral("REAC")))
        request.reaScannedDocuments =
            ReaScanCount(m_context.reaScanFile).of(m_context.tdm->ViewMain().text(QStringLiteral("Codigo")));
    if (!m_context.subscriberTokenSerial.isEmpty()) {
        // emplace destroys the carrier of an earlier run, which makes the pointer in that run's
        // request invalid. The new pointer is good until the next such call or the end of this
        // object.
        m_authority->carrier.emplace(m_context.certificate->getSignatureManager().bridge(),
                                     m_context.subscriberTokenSerial, systemHttpProxy());
        request.powerCarrier = &*m_authority->carrier;
    }
    return request;
}

TSubmissionVerdict IssuingServices::send(const QString& packagePath, const QString& locator,
                                         const THttpProgress& progress) {
    TSubmissionVerdict verdict;
    // Set before sending, so the transfer reports to this run's progress callback and not to one
    // left from an earlier run.
    m_authority->submission.onProgress = progress;
    verdict.accepted = m_authority->submission.SendToServer(packagePath, locator, m_context.certificate->fullName(),
                                                            &verdict.alert, true);
    // Read after SendToServer has returned, so that it belongs to this transfer. The alert was
    // filled in by the call itself.
    verdict.errorClass = m_authority->submission.FLastError();
    return verdict;
}

void IssuingServices::markSent() {
    const QString code = m_context.tdm->ViewMain().text(QStringLiteral("Codigo"));
    // A failure is traced and goes no further: the authority has accepted the package by now, and
    // the pipeline carries on with its mails and prints.
    if (!markDossierSent(*m_context.tdm, code))
        trace(QStringLiteral("Generar ID: dossier %1 not marked sent").arg(code));
}

bool IssuingServices::sendPasswordMail(const QString& digits, QString* failure) {
    return sendSubscriberPasswordMail(m_context, digits, failure);
}

bool IssuingServices::sendBilling(const TIssueDevice& device) {
    // Without web services the answer is false, which InitProcess treats like a failed post and
    // ends the run as EndProgram. sendRequestData, by contrast, skips quietly, since it returns
    // nothing.
    if (!m_context.webServices) return false;
    return EnviarDatosFacturacion(*m_context.webServices, *m_context.tdm, *m_context.certificate, *m_context.op, device,
                                  immediate(), QStringLiteral("Tessaly"));
}

void IssuingServices::sendRequestData() {
    if (m_context.webServices) EnviarDatosBasicosSolicitud(*m_context.webServices, *m_context.tdm, immediate());
}

void IssuingServices::print(TIssuedDocument document, const TRequestDocuments& documents,
                            const QString& letterPassword) {
    // Without a viewer printing is left out and the run continues normally.
    if (!m_context.viewer) return;
    const TRequestDossier dossier = readRequestDossier(*m_context.tdm);
    const QString lang = language();
    TDocumentContext context = issuingDocumentContext(*m_context.settings, *m_context.certificate, m_context.country,
                                                      lang, &documents.ApplicationForm);
    // The serial comes from the last buildDocuments call, so it is the device the request was made
    // for.
    context.deviceId = m_device.serial;
    context.connected = true;
    TImprimirFormularios printing(dossier, context, *m_context.op, m_context.viewer);
    switch (document) {
        case TIssuedDocument::Formulario:
            // Each document sets its own save name before it is printed, in the workstation
            // folder.
            printing.setSaveAs(m_context.workstationFolder, QStringLiteral("formulario"));
            printing.executeFormulario(lang);
            break;
        case TIssuedDocument::Contrato:
            printing.setSaveAs(m_context.workstationFolder, QStringLiteral("contrato"));
            printing.executeContrato(lang);
            break;
        case TIssuedDocument::Carta:
            printing.setSaveAs(m_context.workstationFolder, QStringLiteral("carta"));
            // getUsuarioCarta: the subscriber signs in with the request's locator.
            printing.executeCarta(locator(), letterPassword, lang, false);
            break;
    }
}

// Removes the files first and then their records in the dossier. A bio folder that does not exist
// is no error, so the call can be repeated.
void IssuingServices::clearRequestFolder() {
    TDM& tdm = *m_context.tdm;
    QDir(QDir(tdm.NombreCarpetaSolicitud()).filePath(QStringLiteral("bio"))).removeRecursively();
    TableHandle& documents = tdm.view(View::ViewDocument);
    // With the document view closed there are no records to walk, and just the folder is removed.
    if (!documents.isOpen()) return;
    documents.first();
    while (!documents.eof()) {
        if (documents.text(QStringLiteral("archivo")).contains(QStringLiteral("bio")))
            documents.deleteRecord();
        else
            documents.next();
    }
}

}  // namespace tessaly
