/*
 * Works out which dossier pages are enabled for a certificate type and lists the pages with their
 * captions. A table of type codes gives ten yes/no columns; enabledPages() spreads them over the
 * full page list, then adds the pages that depend on options and those that are always on.
 * dossierPageIndex() answers with a position in dossierPages(), while enabledPages() is indexed by
 * TDossierPage, so the two orders must agree for one to serve the other.
 */
#include "core/Forms/PageLayout.h"

#include <QStringList>

#include <array>

namespace tessaly {
namespace {

// Enabled by type: natural subscriber, legal subscriber, representative,
// responsible, RDE, Datos AR, App/Code/Cipher, SSL, Colegiado, Extensiones.
struct TypeRow {
    // A code belongs in one row only. The search does not stop at the first match, so with
    // duplicates the last row would win.
    QStringList types;
    std::array<bool, 10> pages;
};

// The columns follow the order of the typed array in enabledPages(). A new column means changing
// the array size, each row, the default row and typed together.
const QList<TypeRow>& typeRows() {
    static const QList<TypeRow> rows = {
        {{"A1", "F2", "Fi", "PK", "AA"}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {{"CO"}, {1, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
        {{"RD"}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {{"FA"}, {1, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {{"FC"}, {1, 0, 1, 1, 0, 0, 1, 0, 0, 0}},
        {{"SL", "SD"}, {1, 0, 1, 1, 0, 0, 0, 1, 0, 0}},
        {{"EP"}, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {{"ES", "OA"}, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {{"JA"}, {0, 1, 1, 0, 0, 1, 0, 0, 0, 0}},
        {{"JC"}, {0, 1, 1, 1, 0, 0, 1, 0, 0, 0}},
        {{"AD"}, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {{"SK"}, {0, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
        {{"J2", "Ji", "RJ", "RE", "RA", "AP", "AB"}, {0, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    return rows;
}

}  // namespace

// Captions repeat ("Suscriptor" and "Responsable" occur twice), so a page is looked up by its name
// and not by its caption.
const QList<TPageInfo>& dossierPages() {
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

// Exact match on the name: "tbsRepresentante" gives 2, an unknown name gives -1, which must be
// checked before it is used as an index.
int dossierPageIndex(const QString& name) {
    const QList<TPageInfo>& pages = dossierPages();
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].name == name) return i;
    return -1;
}

QList<bool> enabledPages(const QString& type, const TLayoutOptions& options) {
    // All pages start disabled. tbsResponsableOld, tbsAcreditacion, tbmandatario and tbCursos are
    // not set below and so stay off for every type.
    QList<bool> enabled(kDossierPageCount, false);
    std::array<bool, 10> byType = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0};  // AC, EE, SE, PF and unknown codes
    // Spaces around the code are ignored but letter case is not: " CO " finds its row, while "co"
    // keeps the default of legal subscriber and representative.
    for (const TypeRow& row : typeRows())
        if (row.types.contains(type.trimmed())) byType = row.pages;
    const TDossierPage typed[10] = {
        tbsTitularFisica, tbsTitularJuridica, tbsRepresentante, tbsResponsable, tbsRDE, tbsAR, tbsACC,
        tbsSSL,           tbsColegiado,       tbsExtensiones};
    // Column order differs from page order, hence the mapping. For A1, columns 0, 2 and 9 are set,
    // which enables tbsTitularFisica, tbsRepresentante and tbsExtensiones.
    for (int i = 0; i < 10; ++i) enabled[typed[i]] = byType[i];
    enabled[tbExtensionExtra] = options.hasExtensionExtra;
    enabled[Atributos] = options.controlBitsActive;
    enabled[tbsExtraRea] = options.reaProfile;
    enabled[tbsOpcionesAvanzadas] = options.testCertificates;
    for (TDossierPage always : {TSDocumentos, tbsOtros, TabSheet2, tbsFacturacion, tbsActa, TSHistorico})
        enabled[always] = true;
    return enabled;
}

}  // namespace tessaly
