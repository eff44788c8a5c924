/*
 * Keeps the fixed table of dossier pages and derives from a certificate type which pages are shown
 * and what the documents page asks for. The table and the list of enabled flags are both indexed
 * by TDossierPage, so a page number means the same in each and in TPageNavigator, which reads
 * captions and flags by that number. The type decides through its row in the certificate table and
 * through its rules; the country changes only the wording of the hint. Apart from the page table,
 * built once, no state is kept between calls.
 */
#include "core/dossier/PageLayout.h"

#include "core/store/CertificateTypes.h"

#include <QStringList>

namespace tessaly {

const QList<TPageInfo>& dossierPages() {
    // The rows must stay in the order of TDossierPage, since they are read by position: a row
    // moved or left out here would shift the caption of each page after it. Representative is 2 in
    // the enum, so its row is the third.
    static const QList<TPageInfo> pages = {
        {"tbsTitularFisica", "Suscriptor"},
        {"tbsTitularJuridica", "Suscriptor"},
        {"tbsRepresentante", "Representante"},
        {"tbsResponsableOld", "Responsable"},
        {"tbsResponsable", "Responsable"},
        {"tbsExtensiones", "Extensiones"},
        {"tbsRDE", "RDE"},
        {"tbsAcreditacion", "Acreditación"},
        {"tbmandatario", "Apoderado"},
        {"tbExtensionExtra", "Ext. Extra"},
        {"TSDocumentos", "Documentos"},
        {"tbCursos", "Cursos"},
        {"Atributos", "Bits de Control"},
        {"tbsExtraRea", "R.E.A"},
        {"tbsSSL", "SSL"},
        {"tbsACC", "Aplicación/Código/Cifrado"},
        {"tbsAR", "Datos AR"},
        {"tbsColegiado", "Colegiado"},
        {"tbsOtros", "Otros"},
        {"tbsOpcionesAvanzadas", "Opciones Avanzadas"},
        {"TabSheet2", "Micropagos"},
        {"tbsFacturacion", "Cobros"},
        {"tbsActa", "Procesar Acta (Generar ID)"},
        {"TSHistorico", "Histórico"},
    };
    return pages;
}

// Compares names exactly, case included. The result can index the flags of enabledPages, but an
// unknown name gives -1, which must be checked before it is used that way.
int dossierPageIndex(const QString& name) {
    const QList<TPageInfo>& pages = dossierPages();
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].name == name) return i;
    return -1;
}

QList<bool> enabledPages(const QString& type, const TLayoutOptions& options) {
    // Starts with each page off and one slot per enum value, so the writes below stay in range.
    // Pages that no step below names, such as tbsAcreditacion and tbCursos, remain disabled for
    // every type.
    QList<bool> enabled(kDossierPageCount, false);
    // Unknown codes show the pages of a row that names none (the legal person's).
    const TCertificateType* entry = certificateType(type);
    // The flags are copied out, so nothing refers to the temporary default row after this
    // statement.
    const TypePages byType = entry ? entry->pages : TCertificateType().pages;
    // Pairs each flag of the type's row with its page. A new flag shows no page until it has a
    // pair here.
    const std::pair<TypePage, TDossierPage> typed[] = {{TypePage::NaturalSubscriber, tbsTitularFisica},
                                                       {TypePage::LegalSubscriber, tbsTitularJuridica},
                                                       {TypePage::Representative, tbsRepresentante},
                                                       {TypePage::Responsible, tbsResponsable},
                                                       {TypePage::Rde, tbsRDE},
                                                       {TypePage::RegistrationAuthority, tbsAR},
                                                       {TypePage::ApplicationCodeCipher, tbsACC},
                                                       {TypePage::Ssl, tbsSSL},
                                                       {TypePage::Professional, tbsColegiado},
                                                       {TypePage::Extensions, tbsExtensiones}};
    for (const auto& [page, shown] : typed) enabled[shown] = byType.testFlag(page);
    enabled[tbExtensionExtra] = options.hasExtensionExtra;
    enabled[Atributos] = options.controlBitsActive;
    enabled[tbsExtraRea] = options.reaProfile;
    enabled[tbsOpcionesAvanzadas] = options.testCertificates;
    // These do not depend on type or options. As tbsActa is among them, the navigator's last
    // enabled page before the history is tbsActa.
    for (TDossierPage always : {TSDocumentos, tbsOtros, TabSheet2, tbsFacturacion, tbsActa, TSHistorico})
        enabled[always] = true;
    return enabled;
}

QString documentsHint(const QString& type, const QString& isoCountry) {
    // Begins with a comma because it is joined straight to the name of the certificate kind.
    const QString legalDocuments = QStringLiteral(
        ", como mínimo se deberá adjuntar el DNI del representante, la tarjeta CIF y las escrituras de la "
        "entidad.");
    const QString prefix = QStringLiteral("En las solicitudes de ");
    const QString code = type.trimmed();
    const QString country = isoCountry.toLower();
    QString hint;
    // The first match wins, so the type's rules and codes come before the country: "CO" in "mx"
    // gets the text for Colegiados, and only a type matched by no earlier branch reaches the
    // country list.
    if (typeHas(code, TypeRule::Individual))
        hint = prefix +
               QStringLiteral("certificados de Persona Física, como mínimo se deberá adjuntar el DNI del titular.");
    else if (code == QLatin1String("CO"))
        hint =
            prefix + QStringLiteral("certificados de Colegiados, como mínimo se deberá adjuntar el DNI del titular.");
    else if (code == QLatin1String("RD"))
        hint = prefix + QStringLiteral("certificados de RDE, como mínimo se deberá adjuntar el DNI del titular.");
    else if (code == QLatin1String("EP"))
        hint = prefix + QStringLiteral("Empleado público") + legalDocuments;
    else if (code == QLatin1String("ES"))
        hint = prefix + QStringLiteral("certificados de Entidad sin Persona Jurídica") + legalDocuments;
    else if (code == QLatin1String("JA"))
        hint = prefix + QStringLiteral("certificados de AR tipo Persona Jurídica") + legalDocuments;
    else if (code == QLatin1String("FA"))
        hint = prefix +
               QStringLiteral(
                   "certificados de AR tipo Persona Física, como mínimo deberá adjuntar el DNI del representante.");
    else if (code == QLatin1String("JC"))
        hint = prefix + QStringLiteral("certificados de Apli/Código/Cifrado tipo Persona Jurídica") + legalDocuments;
    else if (code == QLatin1String("FC"))
        hint = prefix + QStringLiteral(
                            "certificados de Apli/Código/Cifrado tipo Persona Física, como mínimo deberá "
                            "adjuntar el DNI del representante.");
    else if (isServerType(code))
        hint = prefix + QStringLiteral("certificados de SSL") + legalDocuments;
    else if (code == QLatin1String("OA"))
        hint = prefix + QStringLiteral("certificados de Org. Adm.") + legalDocuments;
    else if (QStringList{"ec", "mx", "pe", "do"}.contains(country))
        hint = prefix + QStringLiteral(
                            "certificados de Persona Jurídica, como mínimo se deberá adjuntar el CI del "
                            "representante y las escrituras de la entidad.");
    else
        hint = prefix + QStringLiteral("certificados de Persona Jurídica") + legalDocuments;
    // Runs after the choice so that it covers whichever text was picked: "CO" in "EC" turns "el
    // DNI del titular" into "el CI del titular". The spaces around the word limit the change to
    // the whole word, so new texts need them too.
    if (country == QLatin1String("ec")) hint.replace(QStringLiteral(" DNI "), QStringLiteral(" CI "));
    return hint;
}

}  // namespace tessaly
