#pragma once

#include "core/store/TableHandle.h"

#include <array>
#include <memory>

namespace tessaly {

class SqlCipherDatabase;
class TableStore;

// The data module's views, by the names the program gives them. A view is
// reached through this list, so a misspelt name does not compile.
enum class View {
    ViewMain,
    MainSupport,
    toDuplicate,
    duplicateViewMain,
    estado_pendiente,
    estado_solicitudweb,
    estado_procesado,
    estado_aceptados,
    estado_alertas,
    ttInformesPendientes,
    ttInformesCompletados,
    ttInformesTodos,
    extratitular,
    ExtensionTitular,
    ViewAcreditacion,
    ViewDocument,
    viewIncludeFIelds,
    viewperfiles,
    perfiles,
    facturacion,
    Subvencion2007,
    Alumno,
    ExtensionTitular2,
    AcreditacionDelete,
    DocumentDelete,
    IncludeFieldsDelete,
    Viewhistoricos,
    tblAR,
    tlbARH,
    tblARModif,
    tblduplicateAR,
    tlbTipoCert,
    tlbTipoCertH,
    tblduplicatetipocert,
    tlbCountry,
    tlbCountryH,
    tblduplicatecountry,
    tlbCountryFact,
    tlbtipotarjeta,
    tblOIDExtension,
    tblOIDExtensionAux,
    detperfil,
    detperfil2,
    detperfilList,
    perfiles3,
    updatecursos,
    cursolookup,
    tblFechaPendiente,
    tblFechaSolicitud,
    tblFechaprocesado,
    tblFechaaceptados,
    tblFechaalertas,
    tlbVersion,
    TinyTableAux,
    TinyTableAux2,
    Count
};

// Every view of the store, made closed with its table, filter, order, link to
// the current dossier and derived fields; opening them is the caller's choice.
class DossierViews {
public:
    explicit DossierViews(TableStore& store);
    ~DossierViews();
    DossierViews(const DossierViews&) = delete;
    DossierViews& operator=(const DossierViews&) = delete;

    TableHandle& operator[](View view) { return *m_views[static_cast<size_t>(view)]; }
    TableHandle& main() { return (*this)[View::ViewMain]; }

    // Re-reads the open views that follow the current dossier (after its child
    // rows were written or deleted behind them).
    void refreshChildren();
    void closeAll();

    // The fields a dossier list shows beside the stored ones (state, folder,
    // key data, type label, authority, country and card names).
    static void addListFields(TableHandle& view, TableStore& store);
    // The constant filter of VIEW ("estado_expediente like '_1___'"); empty for none.
    static QString filterText(View view);

private:
    static constexpr size_t kCount = static_cast<size_t>(View::Count);
    std::array<std::unique_ptr<TableHandle>, kCount> m_views;
};

}  // namespace tessaly
