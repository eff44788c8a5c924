/*
 * Builds the table views from one constant list and wires them together. The constructor first
 * makes each view with its filter and order, then links the child views to ViewMain by Codigo, and
 * last adds the derived fields and row filters, which need the views to exist. Derived fields take
 * their values from the row itself, from lookup tables or from small queries on the store. Those
 * queries run through a reference to the store kept in the lambdas, so the store must outlive the
 * views.
 */
#include "core/store/DossierViews.h"

#include "core/store/CertificateTypes.h"
#include "core/store/DerivedFields.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TableStore.h"

#include <optional>

namespace tessaly {
namespace {

// One row of the view list; an empty filter or order means that none is set. In the state filters
// each underscore stands for exactly one character, so '_1___' tests position 2 of a
// five-character state. The state lists can overlap: "11000" matches both estado_pendiente and
// estado_solicitudweb.
struct ViewEntry {
    View view;
    const char* name;
    const char* table;
    const char* filter = "";
    const char* order = "";
};

// Every view, in the order of View.
constexpr ViewEntry kViews[] = {
    {View::ViewMain, "ViewMain", "titular"},
    {View::MainSupport, "MainSupport", "titular", "", "Codigo"},
    {View::toDuplicate, "toDuplicate", "titular", "", "Codigo"},
    {View::duplicateViewMain, "duplicateViewMain", "titular", "", "Codigo"},
    {View::estado_pendiente, "estado_pendiente", "titular", "estado_expediente like '1____'"},
    {View::estado_solicitudweb, "estado_solicitudweb", "titular", "estado_expediente like '_1___'"},
    {View::estado_procesado, "estado_procesado", "titular",
     "estado_expediente like '__1__' or estado_expediente like '0____'"},
    {View::estado_aceptados, "estado_aceptados", "titular", "estado_expediente like '___1_'"},
    {View::estado_alertas, "estado_alertas", "titular", "estado_expediente like '____1'"},
    {View::ttInformesPendientes, "ttInformesPendientes", "titular"},
    {View::ttInformesCompletados, "ttInformesCompletados", "titular"},
    {View::ttInformesTodos, "ttInformesTodos", "titular"},
    {View::extratitular, "extratitular", "extratitular"},
    {View::ExtensionTitular, "ExtensionTitular", "extensiontitular"},
    {View::ViewAcreditacion, "ViewAcreditacion", "acreditation"},
    {View::ViewDocument, "ViewDocument", "ExtensionDoc"},
    {View::viewIncludeFIelds, "viewIncludeFIelds", "INCLUDEFIELDS"},
    {View::viewperfiles, "viewperfiles", "perfiles"},
    {View::perfiles, "perfiles", "perfiles"},
    {View::facturacion, "facturacion", "facturacion"},
    {View::Subvencion2007, "Subvencion2007", "subvencion2007"},
    {View::Alumno, "Alumno", "alumnoscurso"},
    {View::ExtensionTitular2, "ExtensionTitular2", "extensiontitular"},
    {View::AcreditacionDelete, "AcreditacionDelete", "acreditation"},
    {View::DocumentDelete, "DocumentDelete", "ExtensionDoc"},
    {View::IncludeFieldsDelete, "IncludeFieldsDelete", "INCLUDEFIELDS"},
    {View::Viewhistoricos, "Viewhistoricos", "logs"},
    {View::tblAR, "tblAR", "ar"},
    {View::tlbARH, "tlbARH", "ar"},
    {View::tblARModif, "tblARModif", "ar"},
    {View::tblduplicateAR, "tblduplicateAR", "ar"},
    {View::tlbTipoCert, "tlbTipoCert", "tipocert"},
    {View::tlbTipoCertH, "tlbTipoCertH", "tipocert"},
    {View::tblduplicatetipocert, "tblduplicatetipocert", "tipocert"},
    {View::tlbCountry, "tlbCountry", "isocountry", "", "Orden"},
    {View::tlbCountryH, "tlbCountryH", "isocountry"},
    {View::tblduplicatecountry, "tblduplicatecountry", "isocountry"},
    {View::tlbCountryFact, "tlbCountryFact", "isocountry"},
    {View::tlbtipotarjeta, "tlbtipotarjeta", "tipotarjeta"},
    {View::tblOIDExtension, "tblOIDExtension", "OIDExtension"},
    {View::tblOIDExtensionAux, "tblOIDExtensionAux", "OIDExtension"},
    {View::detperfil, "detperfil", "detperfil"},
    {View::detperfil2, "detperfil2", "detperfil", "ViewInList=false"},
    {View::detperfilList, "detperfilList", "detperfil", "ViewInList=true"},
    {View::perfiles3, "perfiles3", "perfiles"},
    {View::updatecursos, "updatecursos", "cursos"},
    {View::cursolookup, "cursolookup", "cursos"},
    {View::tblFechaPendiente, "tblFechaPendiente", "extratitular"},
    {View::tblFechaSolicitud, "tblFechaSolicitud", "extratitular"},
    {View::tblFechaprocesado, "tblFechaprocesado", "extratitular"},
    {View::tblFechaaceptados, "tblFechaaceptados", "extratitular"},
    {View::tblFechaalertas, "tblFechaalertas", "extratitular"},
    {View::tlbVersion, "tlbVersion", "version"},
    {View::TinyTableAux, "TinyTableAux", "version"},
    {View::TinyTableAux2, "TinyTableAux2", "version"},
};

// Runs at compile time and compares each entry's enum value with its place in the list. A view
// without an entry would leave a null pointer in m_views, which operator[] dereferences without a
// check.
constexpr bool inViewOrder() {
    size_t position = 0;
    for (const ViewEntry& entry : kViews)
        if (static_cast<size_t>(entry.view) != position++) return false;
    // The loop alone would accept a list that stops early; comparing the final position with Count
    // catches entries missing at the end.
    return position == static_cast<size_t>(View::Count);
}
static_assert(inViewOrder(), "kViews lists every View once, in the enum's order");

// Child views that follow the current dossier, with their link field.
constexpr std::pair<View, const char*> kChildViews[] = {
    {View::extratitular, "id"},     {View::ExtensionTitular, "id"},      {View::ViewAcreditacion, "Codigo"},
    {View::ViewDocument, "Codigo"}, {View::viewIncludeFIelds, "Codigo"}, {View::viewperfiles, "id"},
    {View::perfiles, "id"},         {View::facturacion, "id"},           {View::Subvencion2007, "id"},
    {View::Alumno, "id"},
};

QString text(const TableHandle& view, const QString& field) {
    return view.value(field).toString();
}

// Key length and algorithm of a dossier's key data row, when it has one.
std::optional<QPair<QString, QString>> keyData(SqlCipherDatabase& database, const QVariant& code) {
    // Parameters are numbered from 1 and result columns from 0. At most one row is read, even if
    // the dossier has several.
    SqlStatement key = database.prepare(
        QStringLiteral("SELECT KEY_KeyLength, KEY_Algorithm FROM extensiontitular WHERE id = ? LIMIT 1"));
    key.bind(1, code);
    // A missing row is kept apart from a row with empty texts, because KKeyLength is told whether
    // key data exists at all.
    if (!key.next()) return std::nullopt;
    return QPair<QString, QString>(key.value(0).toString(), key.value(1).toString());
}

// The certificate type as the dossier list names it: profile list for "AA",
// validation level for server and seat certificates.
QString typeLabel(SqlCipherDatabase& database, const TableHandle& view) {
    // The code decides the route: "AA" builds its label from the dossier's profiles, any other
    // code takes the label from the certificate type list, with a suffix for two of the types.
    const QString code = text(view, QStringLiteral("TipoCert"));
    const QVariant dossier = view.value(QStringLiteral("Codigo"));
    if (code == QLatin1String("AA")) {
        QString label = QStringLiteral("P.F.");
        // Profiles are added in rowid order, which keeps the label stable between reads. Two known
        // profiles with short labels X and Y give "P.F.-X-Y", and a dossier without profiles shows
        // plain "P.F.".
        SqlStatement profiles =
            database.prepare(QStringLiteral("SELECT perfil FROM perfiles WHERE id = ? ORDER BY rowid"));
        profiles.bind(1, dossier);
        while (profiles.next()) {
            const QString profile = profiles.value(0).toString();
            // A profile that is not in arrTipoCert adds nothing to the label; the first matching
            // entry ends the search.
            for (const auto& [key, shortLabel] : arrTipoCert()) {
                if (key != profile) continue;
                label += QLatin1Char('-') + shortLabel;
                break;
            }
        }
        return label;
    }
    const int number = TipoCertificadoI(code);
    // Zero stands for a code without a type and gives an empty label. It must be handled before
    // the list access below, where the index is number - 1 and would become -1.
    if (number == 0) return {};
    QString label = certificateTypes()[number - 1].label;
    if (number == 13 || number == 29) {
        // The column name is chosen from two constants and placed in the SQL text, since a column
        // cannot be a bound parameter; the dossier code is bound.
        const QVariant kind =
            database.scalar(QStringLiteral("SELECT %1 FROM extensiontitular WHERE id = ? LIMIT 1")
                                .arg(number == 13 ? QStringLiteral("SSL_TipoSSL") : QStringLiteral("Sede_TipoSede")),
                            {dossier});
        if (kind.isValid() && number == 13) {
            static const QStringList suffixes = {QStringLiteral(" DV"), QStringLiteral(" EV"), QStringLiteral(" OV")};
            // The stored number is a position in the suffix list: 0 gives " DV", 1 " EV" and 2 "
            // OV". QStringList::value returns an empty text for a position outside the list, so
            // other numbers leave the label unchanged.
            label += suffixes.value(int(kind.toLongLong()));
        } else if (kind.isValid() && kind.toLongLong() == 1) {
            // For number 29 a stored 1 adds the suffix; other values keep the plain label.
            label += QStringLiteral(" EV");
        }
    }
    return label;
}

}  // namespace

// Each view is stored at the index of its enum value, the same index operator[] uses. ViewMain
// must be in place before the later steps, because the child views keep its address as their
// master; the unique_ptr keeps that address fixed while this object lives.
DossierViews::DossierViews(TableStore& store) {
    for (const ViewEntry& entry : kViews) {
        auto view =
            std::make_unique<TableHandle>(store, QString::fromLatin1(entry.name), QString::fromLatin1(entry.table));
        if (*entry.filter) view->setFilterText(QString::fromLatin1(entry.filter));
        if (*entry.order) view->setOrder({QString::fromLatin1(entry.order)});
        m_views[static_cast<size_t>(entry.view)] = std::move(view);
    }
    // Each child is tied to ViewMain's Codigo through its own link column, which is "id" in some
    // tables and "Codigo" in others.
    for (const auto& [child, link] : kChildViews)
        (*this)[child].setMaster(&main(), QStringLiteral("Codigo"), QString::fromLatin1(link));
    main().setCaseInsensitiveFilter(true);
    // These lists show the full set of derived fields, several of which run a query to get their
    // value. The state lists below get the creation date alone.
    for (View view : {View::ViewMain, View::ttInformesPendientes, View::ttInformesCompletados, View::ttInformesTodos,
                      View::MainSupport})
        addListFields((*this)[view], store);
    // Finds the extratitular row whose id equals the dossier's Codigo and shows its fcreacion
    // under the name Fechacreacion, the name addListFields also uses.
    for (View view : {View::estado_pendiente, View::estado_solicitudweb, View::estado_procesado, View::estado_aceptados,
                      View::estado_alertas})
        (*this)[view].addLookupField(QStringLiteral("Fechacreacion"), QStringLiteral("Codigo"),
                                     QStringLiteral("extratitular"), QStringLiteral("id"), QStringLiteral("fcreacion"));
    // Both report lists share this test, one negated and one as it is, so a dossier belongs to
    // exactly one of them. It calls the same EstadoCalc as the Estado field, so the lists agree
    // with the state shown. ttInformesTodos gets no row filter.
    const auto completed = [](const TableHandle& h) {
        return EstadoCalc(text(h, QStringLiteral("estado_expediente")),
                          h.value(QStringLiteral("chk_cbr_scert")).toBool()) == QLatin1String("Completado");
    };
    (*this)[View::ttInformesPendientes].setRowFilter([completed](const TableHandle& h) { return !completed(h); });
    (*this)[View::ttInformesCompletados].setRowFilter(completed);
    (*this)[View::viewperfiles].addLookupField(QStringLiteral("descripcion"), QStringLiteral("perfil"),
                                               QStringLiteral("detperfil"), QStringLiteral("OID"),
                                               QStringLiteral("Descripcion"));
    (*this)[View::Alumno].addLookupField(QStringLiteral("NombreCurso"), QStringLiteral("keyCurso"),
                                         QStringLiteral("cursos"), QStringLiteral("keycourse"),
                                         QStringLiteral("Nombre"));
    (*this)[View::facturacion].addLookupField(QStringLiteral("Nombrepais"), QStringLiteral("pais"),
                                              QStringLiteral("isocountry"), QStringLiteral("iso"),
                                              QStringLiteral("Country"));
}

DossierViews::~DossierViews() = default;

// Closed views are passed over and stay closed, so this can be called whichever child views are in
// use.
void DossierViews::refreshChildren() {
    for (const auto& [child, link] : kChildViews) {
        TableHandle& view = (*this)[child];
        if (view.isOpen()) view.refresh();
    }
}

// Works in enum order, so ViewMain is closed before the views that follow it.
void DossierViews::closeAll() {
    for (const auto& view : m_views) view->close();
}

// Returns the text from the constant list, not the filter a view may have been given since. A
// value without an entry, such as View::Count, gives an empty text.
QString DossierViews::filterText(View view) {
    for (const ViewEntry& entry : kViews)
        if (entry.view == view) return QString::fromLatin1(entry.filter);
    return QString();
}

// The last argument of each calculated field names the stored columns its lambda reads. Keep the
// two in step when a lambda starts to use another column. The lambdas hold a reference to the
// store and ask it for its database at each call.
void DossierViews::addListFields(TableHandle& view, TableStore& store) {
    // The store, not its connection: maintenance may open the connection again.
    const QStringList state = {QStringLiteral("estado_expediente"), QStringLiteral("chk_cbr_scert")};
    const QStringList code = {QStringLiteral("Codigo")};
    view.addCalculatedField(QStringLiteral("CalcFCreacion"),
                            [](const TableHandle& h) { return h.value(QStringLiteral("Transmitido")); },
                            {QStringLiteral("Transmitido")});
    // One lambda serves two field names, EstadoCalc and Estado, so both give the same text.
    const auto estado = [](const TableHandle& h) {
        return EstadoCalc(text(h, QStringLiteral("estado_expediente")),
                          h.value(QStringLiteral("chk_cbr_scert")).toBool());
    };
    view.addCalculatedField(QStringLiteral("EstadoCalc"), estado, state);
    view.addCalculatedField(QStringLiteral("Estado"), estado, state);
    view.addCalculatedField(QStringLiteral("CarpetaCalc"),
                            [](const TableHandle& h) {
                                return CarpetaCalc(text(h, QStringLiteral("Codigo")), text(h, QStringLiteral("AR")));
                            },
                            {QStringLiteral("Codigo"), QStringLiteral("AR")});
    view.addCalculatedField(
        QStringLiteral("KKeyLength"),
        [&store](const TableHandle& h) {
            // The first argument of KKeyLength says whether a key data row was found; without one,
            // the two texts are passed empty.
            const auto key = keyData(store.database(), h.value(QStringLiteral("Codigo")));
            return KKeyLength(key.has_value(), key ? key->first : QString(), key ? key->second : QString());
        },
        code);
    view.addCalculatedField(
        QStringLiteral("TipoCifrado"),
        [&store](const TableHandle& h) {
            // Here a missing row and a row with empty texts are treated alike: both reach
            // TipoCifrado as two empty texts.
            const auto key =
                keyData(store.database(), h.value(QStringLiteral("Codigo"))).value_or(QPair<QString, QString>());
            return TipoCifrado(key.first, key.second);
        },
        code);
    // The state lists' creation day: when the dossier's extra row was made.
    view.addCalculatedField(
        QStringLiteral("Fechacreacion"),
        [&store](const TableHandle& h) {
            const QVariant made =
                store.database().scalar(QStringLiteral("SELECT fcreacion FROM extratitular WHERE id = ? LIMIT 1"),
                                        {h.value(QStringLiteral("Codigo"))});
            // The query returns the raw stored value, so it is converted with the field definition
            // from the schema.
            return dossierTable(QStringLiteral("extratitular")).field(QStringLiteral("fcreacion")).fromStorage(made);
        },
        code);
    // Depends on Codigo as well as TipoCert, since typeLabel also reads the dossier's profile and
    // key data rows.
    view.addCalculatedField(QStringLiteral("LookUpTipoCert"),
                            [&store](const TableHandle& h) { return typeLabel(store.database(), h); },
                            {QStringLiteral("TipoCert"), QStringLiteral("Codigo")});
    // Each lookup goes from a column of this row to a key in another table and shows a third
    // column: here AR is matched with ar.codigo and idCertificado is shown.
    view.addLookupField(QStringLiteral("LookUpAR"), QStringLiteral("AR"), QStringLiteral("ar"),
                        QStringLiteral("codigo"), QStringLiteral("idCertificado"));
    view.addLookupField(QStringLiteral("LookUpISOCountry"), QStringLiteral("iso"), QStringLiteral("isocountry"),
                        QStringLiteral("iso"), QStringLiteral("Country"));
    view.addLookupField(QStringLiteral("nombretarjeta"), QStringLiteral("tipotarjeta"), QStringLiteral("tipotarjeta"),
                        QStringLiteral("id"), QStringLiteral("Nombre"));
}

}  // namespace tessaly
