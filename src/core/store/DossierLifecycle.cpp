/*
 * Carries a dossier through saving and deletion, and reads and writes its fields by table name.
 * beforeSave settles the derived values of the main row and notes in m_edit whether this is an
 * insert or an update; afterSave relies on that note to write history and, for a new dossier, to
 * create its first child rows. Deletion puts a temporary hook on the main view that records
 * history and clears the child rows. Single-field access picks its view from the route tables and
 * refuses a table without a route.
 */
#include "core/store/DossierLifecycle.h"

#include "core/store/CertificateTypes.h"

#include "core/history/HistoryLog.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/DossierSchema.h"
#include "core/store/DossierViews.h"
#include "core/store/DossierWindowState.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"
#include "core/store/TableStore.h"

#include <QDateTime>

#include <algorithm>

namespace tessaly {
namespace {

// How a child table's values are set one at a time: the view the window
// edits it in, and for tables with one row per key, the key and value fields.
struct ChildFieldRoute {
    const char* table;
    View view;
    // Empty when the table is handled as one row whose columns are the fields. When set, the field
    // name asked for is looked up as a value in this column, and valueField names the column that
    // holds its content.
    const char* keyField = "";
    const char* valueField = "";
};
// Table names are matched without regard to case. ExtensionDoc has no entry, so fieldValue and
// setField throw for it; its rows are added through kFreeRowRoutes.
const ChildFieldRoute kChildFieldRoutes[] = {
    {"extratitular", View::extratitular},
    {"extensiontitular", View::ExtensionTitular},
    {"acreditation", View::ViewAcreditacion},
    {"INCLUDEFIELDS", View::viewIncludeFIelds},
    {"facturacion", View::facturacion},
    {"alumnoscurso", View::Alumno},
    {"perfiles", View::perfiles, "perfil", "valor"},
    {"subvencion2007", View::Subvencion2007, "idKEY", "VALUE"},
};

// Child tables whose rows are added one by one, and the view that adds them.
const std::pair<const char*, View> kFreeRowRoutes[] = {{"ExtensionDoc", View::ViewDocument},
                                                       {"alumnoscurso", View::Alumno}};

// Compared with Codigo as text, exact and case-sensitive; beforeSave uses it as one of its tests
// for a sample dossier.
const QStringList kSampleCodes = {"56631191", "CERTIFICADO"};

QString text(const TableHandle& view, const QString& field) {
    return view.value(field).toString();
}

}  // namespace

DossierLifecycle::DossierLifecycle(DossierViews& views, TableStore& store, const TDMSettings& settings,
                                   IRegistrationAuthority& authority, const TDossierWindowState& windowState)
    : m_views(views), m_store(store), m_settings(settings), m_authority(authority), m_windowState(windowState) {}

SqlCipherDatabase& DossierLifecycle::database() {
    return m_store.database();
}

// Has to run before the main row is posted: it changes that row's fields and sets m_edit, without
// which afterSave writes no history and creates no child rows.
void DossierLifecycle::beforeSave(TableHandle& main) {
    m_edit = main.state() == TableHandle::State::Insert ? EditKind::Insert : EditKind::Update;
    for (View child : {View::viewIncludeFIelds, View::extratitular, View::ExtensionTitular, View::Alumno,
                       View::facturacion, View::Subvencion2007}) {
        // Each child is posted on its own, so a StoreError in one is traced and neither holds back
        // the others nor stops the save of the main row.
        try {
            m_views[child].post();
        } catch (const StoreError& error) {
            trace(QStringLiteral("before save: %1 not posted: %2").arg(m_views[child].name(), error.message()));
        }
    }
    const QString type = text(main, QStringLiteral("TipoCert"));
    // The common name of a natural person's certificate is the subscriber's full name.
    if (hasNaturalPersonSubscriber(type) && !isServerType(type))
        main.setValue(QStringLiteral("CommonName"), text(main, QStringLiteral("Nombre")) + QLatin1Char(' ') +
                                                        text(main, QStringLiteral("Apellido1")) + QLatin1Char(' ') +
                                                        text(main, QStringLiteral("Apellido2")));
    // The first line of SSL_Dominio1 that is not blank becomes the common name, trimmed: "\n alfa
    // \nbeta" gives "alfa". With only blank lines, or no extension row, CommonName keeps the value
    // it had.
    if (isServerType(type)) {
        TableHandle& extension = m_views[View::ExtensionTitular];
        if (extension.isOpen() && !extension.isEmpty()) {
            for (const QString& line : text(extension, QStringLiteral("SSL_Dominio1")).split(QLatin1Char('\n'))) {
                if (line.trimmed().isEmpty()) continue;
                main.setValue(QStringLiteral("CommonName"), line.trimmed());
                break;
            }
        }
    }
    // One match out of the four is enough. A sample dossier keeps its stored AR and Transmitido,
    // which the next step would otherwise overwrite.
    const bool sample = kSampleCodes.contains(text(main, QStringLiteral("Codigo"))) ||
                        text(main, QStringLiteral("AR")) == QLatin1String("29614407") ||
                        text(main, QStringLiteral("Apellido1")) == QLatin1String("EJEMPLO") ||
                        text(main, QStringLiteral("NIFTitular")) == QLatin1String("DNINUMBER");
    // An authority number of -1 also leaves both fields alone. Otherwise they are set together on
    // updates as well as inserts, so Transmitido moves forward with each such save.
    if (m_authority.authorityNumber() != -1 && !sample) {
        main.setValue(QStringLiteral("AR"), m_authority.locator());
        main.setValue(QStringLiteral("Transmitido"), QDateTime::currentDateTime());
    }
    if (m_settings.isoCountry == QLatin1String("es")) {
        // A position without an entry gives an empty text. Empty texts are not written below, so
        // the stored value stays instead of being blanked.
        const auto choice = [](int position) { return documentTypeTexts().value(position); };
        // Changes an existing child row only: with the view closed or empty it does nothing and
        // creates no row. Errors are not caught here, so unlike in the loop above a StoreError
        // ends beforeSave.
        const auto writeChild = [this](View view, const char* field, const QString& value) {
            if (value.isEmpty()) return;
            TableHandle& child = m_views[view];
            if (!child.isOpen() || child.isEmpty()) return;
            child.edit();
            child.setValue(QString::fromLatin1(field), value);
            child.post();
        };
        const QString representative = choice(m_windowState.representativeDocumentType);
        // The first matching branch wins. A type under the RepresentativeDocumentType rule gets
        // only the representative's document and leaves C954 alone, even if its subscriber is a
        // natural person; the second branch writes both.
        if (typeHas(type, TypeRule::RepresentativeDocumentType)) {
            writeChild(View::extratitular, "TipoDocumentoRepresentante", representative);
        } else if (hasNaturalPersonSubscriber(type)) {
            const QString subscriber = choice(m_windowState.subscriberDocumentType);
            if (!subscriber.isEmpty()) main.setValue(QStringLiteral("C954"), subscriber);
            writeChild(View::extratitular, "TipoDocumentoRepresentante", representative);
        } else if (type == QLatin1String("EP")) {
            writeChild(View::ExtensionTitular, "RESP_TipoDocumento", choice(m_windowState.responsibleDocumentType));
        }
    }
    // Outside the country test, so it is written for each save as "1" or "0", never left empty.
    main.setValue(QStringLiteral("C934"), m_windowState.includeCompanyData ? QStringLiteral("1") : QStringLiteral("0"));
}

// Runs once the main row is stored, when a new dossier has its code. With m_edit at None it writes
// nothing. The history row goes in before the child rows of a new dossier are created.
void DossierLifecycle::afterSave(TableHandle& main) {
    const qint64 code = main.value(QStringLiteral("Codigo")).toLongLong();
    if (m_edit == EditKind::Insert || m_edit == EditKind::Update)
        writeHistory(m_edit == EditKind::Insert ? QStringLiteral("Inserción") : QStringLiteral("Actualización"));
    if (m_edit == EditKind::Insert) {
        // These two tables get a bare row that holds only the link; createChildRows adds the
        // others with their starting values.
        dossierTable(QStringLiteral("acreditation")).insert(database(), {{QStringLiteral("Codigo"), code}});
        dossierTable(QStringLiteral("INCLUDEFIELDS")).insert(database(), {{QStringLiteral("Codigo"), code}});
        createChildRows(code);
    }
    // Cleared so that a later call without its own beforeSave does not repeat the history or the
    // child rows.
    m_edit = EditKind::None;
}

// Writes straight to the database, not through the child views, with defaults taken from the
// settings and the window state. It inserts without looking for existing rows, so it belongs to
// the first save only.
void DossierLifecycle::createChildRows(qint64 code) {
    SqlCipherDatabase& db = database();
    const QString country = m_settings.isoCountry;
    m_authority.SetLastIdUser(code);
    dossierTable(QStringLiteral("extratitular"))
        .insert(db, {{QStringLiteral("id"), code},
                     {QStringLiteral("fcreacion"), QDateTime::currentDateTime()},
                     {QStringLiteral("LugarNacimiento"), country},
                     {QStringLiteral("LugarNacimientoRepresentante"), country},
                     {QStringLiteral("PaisRepresentante"), country},
                     {QStringLiteral("lim_uso_moneda"), QStringLiteral("EUR")},
                     {QStringLiteral("chk_CertReconoc"), true}});
    // The student row is always created. The default course is added only if one is set and the
    // profile has an entry named "REAC" or "REAPRE"; otherwise keyCurso is left out of the insert.
    QList<QPair<QString, QVariant>> student = {{QStringLiteral("id"), code}};
    if (m_windowState.Perfil && !m_windowState.FKeyCursoDefault.isEmpty() &&
        std::any_of(m_windowState.Perfil->cbegin(), m_windowState.Perfil->cend(), [](const auto& entry) {
            return entry.first == QLatin1String("REAC") || entry.first == QLatin1String("REAPRE");
        }))
        student.append({QStringLiteral("keyCurso"), m_windowState.FKeyCursoDefault});
    dossierTable(QStringLiteral("alumnoscurso")).insert(db, student);
    // The billing country is fixed at "es" and does not follow the configured country used in the
    // other rows. USB is true only for the exact text "1", and toInt turns a gestcobros2_0 that is
    // not a number into 0.
    dossierTable(QStringLiteral("facturacion"))
        .insert(db, {{QStringLiteral("id"), code},
                     {QStringLiteral("pais"), QStringLiteral("es")},
                     {QStringLiteral("USB"), m_settings.chkusb == QLatin1String("1")},
                     {QStringLiteral("cobrador"), m_settings.gestcobros2_0.toInt()}});
    // One row per profile entry, holding its name in perfil, the key by which setField and
    // fieldValue find the row again.
    if (m_windowState.Perfil)
        for (const auto& [name, value] : *m_windowState.Perfil)
            dossierTable(QStringLiteral("perfiles"))
                .insert(db, {{QStringLiteral("id"), code}, {QStringLiteral("perfil"), name}});
    // Both the express flag and a document path are needed. The path is stored as given; the file
    // itself is not copied or checked.
    if (m_windowState.FNewExpress != 0 && !m_windowState.FDocExpress.isEmpty())
        dossierTable(QStringLiteral("ExtensionDoc"))
            .insert(db, {{QStringLiteral("Codigo"), code},
                         {QStringLiteral("Documento"), QStringLiteral("DNI")},
                         {QStringLiteral("Archivo"), m_windowState.FDocExpress}});
    // The server certificate kind goes into both SSL_TipoSSL and Sede_TipoSede, whatever the
    // certificate type.
    QList<QPair<QString, QVariant>> extension = {
        {QStringLiteral("id"), code},
        {QStringLiteral("RESP_LugarNacimiento"), country},
        {QStringLiteral("RESP_Pais"), country},
        {QStringLiteral("NacionalidadResp"), country},
        {QStringLiteral("NacionalidadTitularSuscriptor"), country},
        {QStringLiteral("AR_TipoEntidad"), QStringLiteral("Organización privada")},
        {QStringLiteral("TipoPoder"), QStringLiteral("True")},
        {QStringLiteral("ACC_TipoAplicacion"), true},
        {QStringLiteral("ACC_TipoFirmaCodigo"), false},
        {QStringLiteral("ACC_TipoCifrado"), false},
        {QStringLiteral("SSL_TipoSSL"), m_windowState.serverCertificateKind},
        {QStringLiteral("Sede_TipoSede"), m_windowState.serverCertificateKind},
        {QStringLiteral("KEY_KeyLength"), m_windowState.keyLength}};
    // An algorithm of nothing but spaces is left out of the insert and not stored as blank text.
    if (!m_windowState.algorithm.trimmed().isEmpty())
        extension.append({QStringLiteral("KEY_Algorithm"), m_windowState.algorithm});
    dossierTable(QStringLiteral("extensiontitular")).insert(db, extension);
    // The views have not seen the rows inserted above, so they are refreshed last.
    m_views.refreshChildren();
}

// Records nothing, deletions included, while the history view is closed. The values come from the
// rows the views stand on, not from a query, so for a deletion it must be called while the main
// row is still there. Without an accreditation row an empty source is passed.
void DossierLifecycle::writeHistory(const QString& action) {
    if (!m_views[View::Viewhistoricos].isOpen()) return;
    TableHandle& main = m_views.main();
    TableHandle& accreditation = m_views[View::ViewAcreditacion];
    const bool accredited = accreditation.isOpen() && !accreditation.isEmpty();
    appendHistory(
        database(),
        historyRow(
            action, main.value(QStringLiteral("Codigo")), [&main](const QString& field) { return text(main, field); },
            accredited ? THistorySource([&accreditation](const QString& field) { return text(accreditation, field); })
                       : THistorySource()));
    m_views[View::Viewhistoricos].refresh();
}

// The tables fall into two groups by link column, Codigo or id. A table name cannot be a bound
// parameter, so it is quoted into the SQL from a fixed list, while the code is bound.
void DossierLifecycle::deleteChildRows(qint64 code) {
    SqlCipherDatabase& db = database();
    for (const char* table : {"acreditation", "INCLUDEFIELDS", "ExtensionDoc"})
        db.prepare(QStringLiteral("DELETE FROM %1 WHERE Codigo = ?").arg(quoteIdentifier(QString::fromLatin1(table))))
            .bind(1, code)
            .run();
    // Rows linked to 0 are strays of failed saves; they go with any deletion.
    for (const char* table :
         {"extensiontitular", "extratitular", "facturacion", "perfiles", "alumnoscurso", "subvencion2007"})
        db.prepare(
              QStringLiteral("DELETE FROM %1 WHERE id = ? OR id = 0").arg(quoteIdentifier(QString::fromLatin1(table))))
            .bind(1, code)
            .run();
    // acreditation links by Codigo, so its rows at 0 are not reached by the loop over the id
    // tables and need their own statement.
    db.exec(QStringLiteral("DELETE FROM acreditation WHERE Codigo = 0"));
}

// Answers false when there is no dossier or the operator declines, and true after the deletion; a
// failed deletion throws. A null OP means no question is asked.
bool DossierLifecycle::deleteDossier(IOperator* op) {
    TableHandle& main = m_views.main();
    if (main.isEmpty()) return false;
    const qint64 code = main.value(QStringLiteral("Codigo")).toLongLong();
    // The question names the dossier, so the operator sees which one goes.
    const QString question = QStringLiteral("¿Desea eliminar el registro?\n\nExpediente %1: %2")
                                 .arg(code)
                                 .arg(main.text(QStringLiteral("CommonName")).trimmed());
    if (op && op->TFAviso({QStringLiteral("Aviso"), question, TAvisoButtons::AceptarCancelar}).answer !=
                  TAvisoAnswer::Aceptar)
        return false;
    // Being tied to the deletion itself, history and child rows are handled while the main row can
    // still be read. The code is captured by value, since the view no longer stands on this
    // dossier afterwards.
    main.events.BeforeDelete = [this, code](TableHandle&) {
        m_edit = EditKind::Delete;
        writeHistory(QStringLiteral("Borrado"));
        deleteChildRows(code);
    };
    try {
        main.deleteRecord();
    } catch (...) {
        // The hook must go on failure as well as on success. Left in place, it would run at the
        // next deletion of another dossier with the code of this one.
        main.events.BeforeDelete = nullptr;
        m_edit = EditKind::None;
        throw;
    }
    main.events.BeforeDelete = nullptr;
    m_edit = EditKind::None;
    m_views.refreshChildren();
    return true;
}

// FORCED or a null OP skips the question. False means there was no document or the operator said
// no. True means the deletion was attempted: a StoreError is only traced and the answer is still
// true.
bool DossierLifecycle::deleteDocument(IOperator* op, bool forced) {
    TableHandle& documents = m_views[View::ViewDocument];
    if (documents.isEmpty()) return false;
    if (!forced && op &&
        op->TFAviso({QStringLiteral("Confirmación."), QStringLiteral("¿Desea eliminar el documento seleccionado?"),
                     TAvisoButtons::SiNo})
                .answer != TAvisoAnswer::Si)
        return false;
    try {
        documents.deleteRecord();
    } catch (const StoreError& error) {
        trace(QStringLiteral("document not deleted: %1").arg(error.message()));
    }
    // Closing and reopening reads the rows again, whether or not the deletion went through.
    documents.close();
    documents.open();
    return true;
}

// An invalid QVariant stands for a closed or empty view, or for a key with no row; only a table
// without a route throws. Values come from the views, so for the main row an edit not yet saved
// can be what is returned.
QVariant DossierLifecycle::fieldValue(const QString& table, const QString& field) {
    TableHandle& main = m_views.main();
    if (table.compare(QLatin1String("titular"), Qt::CaseInsensitive) == 0)
        return main.isOpen() && !main.isEmpty() ? main.value(field) : QVariant();
    const auto route = std::find_if(
        std::begin(kChildFieldRoutes), std::end(kChildFieldRoutes),
        [&table](const auto& r) { return table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0; });
    if (route == std::end(kChildFieldRoutes))
        throw StoreError(QStringLiteral("the rows of %1 are not read one field at a time").arg(table));
    TableHandle& view = m_views[route->view];
    if (!view.isOpen() || view.isEmpty()) return {};
    // Tests the first character, so an empty key name means a plain column read.
    if (!*route->keyField) return view.value(field);
    // A read by key also moves the view: locate leaves it on the row found. For perfiles, the
    // field "REAC" is sought in perfil and the answer comes from valor.
    return view.locate(QString::fromLatin1(route->keyField), field, true)
               ? view.value(QString::fromLatin1(route->valueField))
               : QVariant();
}

// A main row value is only set, and waits for the caller to save the dossier. A child row value is
// posted at once.
void DossierLifecycle::setField(const QString& table, const QString& field, const QVariant& value) {
    TableHandle& main = m_views.main();
    if (table.compare(QLatin1String("titular"), Qt::CaseInsensitive) == 0) {
        // Only a row at rest is switched to editing; one already being inserted or edited keeps
        // its state and its other pending values.
        if (main.state() == TableHandle::State::Browse) main.edit();
        main.setValue(field, value);
        return;
    }
    const auto route = std::find_if(
        std::begin(kChildFieldRoutes), std::end(kChildFieldRoutes),
        [&table](const auto& r) { return table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0; });
    if (route == std::end(kChildFieldRoutes))
        throw StoreError(QStringLiteral("the rows of %1 are not set one field at a time").arg(table));
    // Child rows are linked by the dossier's code, so the main row has to be stored first. The
    // main row branch above returns earlier and is free of this rule.
    if (main.isEmpty() || main.state() == TableHandle::State::Insert)
        throw StoreError(QStringLiteral("the dossier must be saved before its %1 row").arg(table));

    TableHandle& view = m_views[route->view];
    // With a key the call updates or creates: setting "REAC" in perfiles edits the row whose
    // perfil is "REAC", or appends one with that key, then writes VALUE to valor. The key is set
    // only on a new row.
    if (*route->keyField) {
        const QString key = QString::fromLatin1(route->keyField);
        if (view.locate(key, field, true)) {
            view.edit();
        } else {
            view.append();
            view.setValue(key, field);
        }
        view.setValue(QString::fromLatin1(route->valueField), value);
    } else {
        // Without a key the row the view stands on is edited, and a first row is appended only
        // when there is none.
        if (view.isEmpty())
            view.append();
        else
            view.edit();
        view.setValue(field, value);
    }
    if (!view.post()) throw StoreError(QStringLiteral("the %1 row of the dossier was not saved").arg(table));
}

// Appends a new row on each call and never looks for an existing one. That is the difference for
// alumnoscurso, which has a route here and in setField: there the current row is changed, here
// another is added.
void DossierLifecycle::addRow(const QString& table, const QList<QPair<QString, QVariant>>& values) {
    const auto route = std::find_if(std::begin(kFreeRowRoutes), std::end(kFreeRowRoutes), [&table](const auto& r) {
        return table.compare(QLatin1String(r.first), Qt::CaseInsensitive) == 0;
    });
    if (route == std::end(kFreeRowRoutes))
        throw StoreError(QStringLiteral("rows of %1 are not added one at a time").arg(table));
    TableHandle& main = m_views.main();
    if (main.isEmpty() || main.state() == TableHandle::State::Insert)
        throw StoreError(QStringLiteral("the dossier must be saved before its %1 rows").arg(table));
    TableHandle& view = m_views[route->second];
    view.append();
    // A post that answers false is turned into an exception inside the try, so it takes the same
    // path as a failing setValue: the half-filled row is cancelled and does not stay pending in
    // the view.
    try {
        for (const auto& [field, value] : values) view.setValue(field, value);
        if (!view.post()) throw StoreError(QStringLiteral("the %1 row of the dossier was not saved").arg(table));
    } catch (...) {
        view.cancel();
        throw;
    }
}

}  // namespace tessaly
