#include "core/store/TDM.h"

#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DerivedFields.h"
#include "core/store/DossierLifecycle.h"
#include "core/store/DossierSchema.h"
#include "core/store/ReferenceRows.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SchemaUpgrade.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// Opened with the store.
constexpr View kOpenedAtStart[] = {
    View::perfiles3,    View::ViewMain,         View::ViewAcreditacion, View::viewIncludeFIelds, View::Viewhistoricos,
    View::extratitular, View::ExtensionTitular, View::Alumno,           View::facturacion,       View::Subvencion2007,
    View::perfiles,     View::viewperfiles,     View::detperfilList,    View::ViewDocument};

QString text(const TableHandle& view, const QString& field) {
    return view.value(field).toString();
}

}  // namespace

TDM::TDM(TDMSettings settings, IRegistrationAuthority& authority)
    : m_settings(std::move(settings)), m_authority(authority) {}

TDM::~TDM() {
    // Without this flag there may be no m_store to clean, and after finalizeDataBase there is
    // nothing left to do.
    if (!FdbInicializado) return;
    // Rows left without a dossier by an interrupted edit.
    try {
        // Looked for first: a program that only read the store does not write it when it closes.
        auto& db = m_store->database();
        // Each pair is a table and the column that links it to its dossier; a link of 0 means it
        // has none. Rows whose link is NULL do not match and stay.
        const QList<QPair<QString, QString>> orphans = {{QStringLiteral("extensiontitular"), QStringLiteral("id")},
                                                        {QStringLiteral("extratitular"), QStringLiteral("id")},
                                                        {QStringLiteral("facturacion"), QStringLiteral("id")},
                                                        {QStringLiteral("acreditation"), QStringLiteral("Codigo")}};
        for (const auto& [table, link] : orphans) {
            const QString where =
                QStringLiteral("FROM %1 WHERE %2 = 0").arg(quoteIdentifier(table), quoteIdentifier(link));
            if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 %1)").arg(where)).toBool())
                db.exec(QStringLiteral("DELETE ") + where);
        }
    } catch (const StoreError& error) {
        // The error stops here because an exception leaving a destructor ends the program. The
        // views are closed below in either case.
        trace(QStringLiteral("TDM: orphan rows not deleted: %1").arg(error.message()));
    }
    finalizeDataBase();
}

QString TDM::storePath(const QString& appDir) {
    // createStore, initDataBase and whileStoreClosed take the path from here, so they agree on one
    // file.
    return QDir(appDir).filePath(QStringLiteral("DB/flashP.tdb"));
}

void TDM::createStore(const TDMSettings& settings) {
    const QString path = storePath(settings.appDir);
    // This test must stay ahead of the try block: the handler there removes the file at this path,
    // and without the test a failed creation would delete an existing store.
    if (QFileInfo::exists(path)) throw StoreError(QStringLiteral("the store %1 exists already").arg(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StoreError(QStringLiteral("cannot create the folder of %1").arg(path));
    try {
        // The connection lives only inside the try block, so it is closed before the file is
        // removed on failure or its permissions are set on success.
        SqlCipherDatabase database(path, settings.storePassword, SqlCipherDatabase::OpenMode::Create);
        createCurrentStore(database, settings.documentsAddress);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TDM::registerOperatorAuthority(int number, const QString& level1, const QString& level2) {
    const QVariant stored = scalar(QStringLiteral("select idCertificado from ar where codigo = ?"), {number});
    // An invalid value means that the number has no row, or a NULL in it; both lead to the write
    // below.
    if (stored.isValid() && stored.toString() == level2) return;
    SqlCipherDatabase& database = m_store->database();
    database.transaction([&] {
        database.prepare(QStringLiteral("insert or replace into ar (codigo, idCertificado) values (?, ?)"))
            .bindAll({number, level1.isEmpty() ? level2 : level1})
            .run();
    });
}

QVariant TDM::scalar(const QString& sql, const QVariantList& values) const {
    return m_store->database().scalar(sql, values);
}

// --- opening and closing ---------------------------------------------------------

void TDM::initDataBase() {
    // Existing makes a missing file an error instead of quietly starting an empty store.
    m_store = std::make_unique<TableStore>(storePath(m_settings.appDir), m_settings.storePassword,
                                           SqlCipherDatabase::OpenMode::Existing);
    // The upgrade comes before the tables are registered and the views opened, so both meet the
    // current layout.
    SchemaUpgrade(m_store->database(), m_settings.documentsAddress).run();
    for (const TableDef& table : dossierSchema()) m_store->registerTable(table);
    m_views = std::make_unique<DossierViews>(*m_store);
    m_lifecycle = std::make_unique<DossierLifecycle>(*m_views, *m_store, m_settings, m_authority, windowState);
    // Handlers are wired before the views open. The main view's save and scroll handlers test
    // FdbInicializado and so ignore events while it is false.
    wireMainView();
    for (View name : kOpenedAtStart) view(name).open();
    // Needs the loop above, since detperfilList is among the views it opens.
    HasExtensionExtra = !view(View::detperfilList).isEmpty();
    TableHandle& main = ViewMain();
    // The comma expression moves the main view to its last row and then reads the code there; an
    // empty view gives 0.
    FLastIdBD = main.isEmpty() ? 0 : (main.last(), main.value(QStringLiteral("Codigo")).toLongLong());
    // Comes last, so an opening that throws on the way never gets here.
    FdbInicializado = true;
}

void TDM::whileStoreClosed(const std::function<void(const QString& path)>& work) {
    const QString path = storePath(m_settings.appDir);
    m_store->whileClosed([&] { work(path); });
    // The work may have replaced the file, as repairStore does with its rename, so rows read
    // earlier are read again: the main view first, then its children.
    ViewMain().refresh();
    m_views->refreshChildren();
}

void TDM::finalizeDataBase() {
    // m_views is still null if opening failed before making it.
    if (m_views) m_views->closeAll();
    FdbInicializado = false;
}

// --- the window's events ------------------------------------------------------------

void TDM::wireMainView() {
    TableHandle& main = ViewMain();
    // Defaults for a new dossier, set when the row is made, so they are there before the operator
    // types.
    main.events.OnNewRecord = [this](TableHandle& h) {
        h.setValue(QStringLiteral("C91"), zeroDateTime().date());
        h.setValue(QStringLiteral("TipoCert"), QStringLiteral("AB"));
        h.setValue(QStringLiteral("chk_cbr_scert"), true);
        h.setValue(QStringLiteral("chk_cbr_satr"), false);
        if (m_settings.isoCountry == QLatin1String("ec")) h.setValue(QStringLiteral("CP"), QStringLiteral(" "));
    };
    main.events.BeforePost = [this](TableHandle& h) {
        if (!FdbInicializado) return;
        m_lifecycle->beforeSave(h);
    };
    main.events.AfterPost = [this](TableHandle& h) {
        if (!FdbInicializado) return;
        m_lifecycle->afterSave(h);
    };
    main.events.AfterScroll = [this](TableHandle& h) {
        if (!FdbInicializado) return;
        // An empty view has no row to load from; the window state then keeps its last values.
        if (!h.isEmpty()) syncWindowStateFromDossier();
    };
    // Editing the dossier takes its open, non-empty child rows into edit as well. Each of those
    // calls can fire the child's BeforeEdit below, which does nothing once the dossier has left
    // Browse, so the two handlers do not chase each other.
    main.events.AfterEdit = [this](TableHandle&) {
        for (View child : {View::extratitular, View::ExtensionTitular, View::facturacion, View::Alumno}) {
            TableHandle& row = view(child);
            if (row.isOpen() && !row.isEmpty()) row.edit();
        }
    };
    // Editing a child row edits the dossier.
    for (View child : {View::extratitular, View::facturacion, View::Subvencion2007, View::ExtensionTitular,
                       View::ExtensionTitular2, View::Alumno}) {
        // This list is longer than the one in AfterEdit: Subvencion2007 and ExtensionTitular2 put
        // the dossier into edit but are not put into edit by it.
        view(child).events.BeforeEdit = [this](TableHandle&) {
            TableHandle& dossier = ViewMain();
            if (dossier.state() == TableHandle::State::Browse && !dossier.isEmpty()) dossier.edit();
        };
    }
    wireChildRules();
}

void TDM::wireChildRules() {
    TableHandle& extra = view(View::extratitular);
    // The date is kept as long as either the notary or the protocol number is filled; with both
    // blank it is cleared.
    extra.events.BeforePost = [](TableHandle& h) {
        if (text(h, QStringLiteral("NotarioPoderes")).trimmed().isEmpty() &&
            text(h, QStringLiteral("NumeroProtocolo")).trimmed().isEmpty())
            h.setValue(QStringLiteral("FechaPoderes"), QVariant());
    };
    // Both texts are cut on a change of whichever field: 40 characters in lim_uso_texto become the
    // first 35. Cutting again changes nothing, so repeated changes give the same result.
    extra.events.OnFieldChange = [](TableHandle& h, const QString&) {
        h.setValue(QStringLiteral("lim_uso_texto"), text(h, QStringLiteral("lim_uso_texto")).left(35));
        h.setValue(QStringLiteral("lim_uso_importe"), text(h, QStringLiteral("lim_uso_importe")).left(8));
    };
    TableHandle& documents = view(View::ViewDocument);
    // Throwing before the post keeps a new row without a file name out of the store. The test
    // covers inserts only; a row already stored may be saved with Archivo blank.
    documents.events.BeforePost = [](TableHandle& h) {
        if (h.state() == TableHandle::State::Insert && text(h, QStringLiteral("Archivo")).trimmed().isEmpty())
            throw OperationAborted{};
    };
}

bool TDM::deleteDocument(IOperator* op) {
    return m_lifecycle->deleteDocument(op, vForzarBorradoDoc);
}

void TDM::setField(const QString& table, const QString& field, const QVariant& value) {
    m_lifecycle->setField(table, field, value);
}

QVariant TDM::fieldValue(const QString& table, const QString& field) {
    return m_lifecycle->fieldValue(table, field);
}

void TDM::addRow(const QString& table, const QList<QPair<QString, QVariant>>& values) {
    m_lifecycle->addRow(table, values);
}

TDuplicate TDM::DuplicateRecord(qint64 code) {
    // The copying is done by duplicateDossier on the database. The first callback gives it a
    // time-based code to number from, the second the folder that belongs to a code and its
    // authority.
    const TDuplicate made = duplicateDossier(
        m_store->database(), code,
        [this] {
            m_authority.SetLastIdUser(GenerateIDFromTime());
            updateCodeUnique(m_authority.LastIdUser());
        },
        [this](qint64 newCode, const QString& authority) {
            return requestFolder(QString::number(newCode), authority);
        });
    // Leaves the authority with the code the copy got, not the one the callback set.
    m_authority.SetLastIdUser(made.code);
    // The copy was written past the view, so the view must read its rows again before it can find
    // the new code.
    ViewMain().refresh();
    ViewMain().locate(QStringLiteral("Codigo"), made.code);
    return made;
}

bool TDM::deleteDossier(IOperator* op) {
    return m_lifecycle->deleteDossier(op);
}

void TDM::setFilterRecordMain(TableHandle::RowFilter accept) {
    // Copied before the move below empties the parameter. listMainWhere uses this copy, so lists
    // leave out the same rows as the window.
    m_mainRowFilter = accept;
    ViewMain().setRowFilter(std::move(accept));
}

// --- codes and folders ------------------------------------------------------------

qint64 TDM::GenerateIDFromTime(const QDateTime& now) {
    // Seconds since the start of 2015: ten seconds past midnight on 2 January 2015 gives 86400 +
    // 10 = 86410. Two calls within one second give the same number.
    return QDateTime(QDate(2015, 1, 1), QTime(0, 0)).secsTo(now);
}

bool TDM::updateCodeUnique(qint64 code) {
    // With no dossiers max() is NULL and reads as 0, so 0 is refused as a code too.
    const qint64 highest = scalar(QStringLiteral("SELECT max(Codigo) FROM titular")).toLongLong();
    // With 500 as the highest code, 500 is refused and 501 accepted. The upper bound is
    // 2147483647, which the clock-based codes reach in 2083.
    if (code <= highest || code < 0 || code > std::numeric_limits<qint32>::max()) return false;
    SqlCipherDatabase& db = m_store->database();
    // The store's next automatic code follows the highest ever given, so
    // raising that mark is enough; codes of deleted dossiers stay used.
    db.transaction([&] {
        // SQLite adds the row for titular at the first automatic insert, so it may be missing and
        // is then made here. Reading it inside the transaction keeps another program from moving
        // the mark between the read and the write.
        const QVariant seq = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'titular'"));
        if (!seq.isValid())
            db.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('titular', ?)"))
                .bind(1, code)
                .run();
        else if (seq.toLongLong() < code)
            db.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'titular'")).bind(1, code).run();
    });
    // Also true when the mark was already at or above the code and nothing was written.
    return true;
}

void TDM::updateLastIDAR() {
    const qint64 highest = scalar(QStringLiteral("SELECT max(Codigo) FROM titular")).toLongLong();
    // Only ever raises the authority's last code; a higher one that it already holds stays.
    if (m_authority.LastIdUser() < highest) m_authority.SetLastIdUser(highest);
}

void TDM::appendDossier() {
    // The mark is raised before the row is appended, so that the new dossier is numbered from it.
    // If updateCodeUnique refuses the code, the store's own numbering simply goes on.
    m_authority.SetLastIdUser(GenerateIDFromTime());
    updateCodeUnique(m_authority.LastIdUser());
    ViewMain().append();
}

QString TDM::requestFolder(const QString& code, const QString& authority) const {
    // Code 1234 under authority 7 gives the folder "1234-7" in the workstation folder.
    return QDir(m_settings.workstationFolder).filePath(code + QLatin1Char('-') + authority);
}

QString TDM::NombreCarpetaSolicitud() {
    return requestFolder(text(ViewMain(), QStringLiteral("Codigo")), text(ViewMain(), QStringLiteral("AR")));
}

void TDM::CrearCarpetaSolicitud() {
    CrearCarpetaSolicitudDpl(text(ViewMain(), QStringLiteral("Codigo")), text(ViewMain(), QStringLiteral("AR")));
}

void TDM::CrearCarpetaSolicitudDpl(const QString& code, const QString& authority) {
    const QString folder = requestFolder(code, authority);
    // Making "bio" also makes the request folder above it, and folders that exist already count as
    // success. A failure is only traced, so callers get no sign of it.
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("bio"))))
        trace(QStringLiteral("cannot create %1").arg(folder));
}

void TDM::syncWindowStateFromDossier() {
    windowState.loadFrom(ViewMain(), view(View::extratitular), view(View::ExtensionTitular));
}

// Algorithm and key length come from the row ExtensionTitular stands on, so the answer depends on
// the current dossier as well as on the arguments.
QString TDM::GetPoliticaTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind,
                                        TTipoSSLoSede sslOrSeatKind, bool withoutArc) {
    TableHandle& key = view(View::ExtensionTitular);
    return policies().GetPoliticaTipoCertificado(certificateType, usage, epKind, sslOrSeatKind, withoutArc,
                                                 text(key, QStringLiteral("KEY_Algorithm")),
                                                 text(key, QStringLiteral("KEY_KeyLength")));
}

void TDM::setListAuthority(const QString& locator, std::optional<int> number) {
    // A blank locator means no restriction. The values are only stored; the main view follows them
    // at the next filterMain.
    m_listLocator = locator.trimmed();
    m_listAuthorityNumber = number;
}

Filter TDM::mainListFilter(const QString& name, const QString& state) const {
    QList<Filter> parts;
    if (!m_listLocator.isEmpty()) {
        bool numeric = false;
        const int locator = m_listLocator.toInt(&numeric);
        parts.append(Filter::where(QStringLiteral("AR"), Filter::Op::Equal,
                                   numeric ? QVariant(locator) : QVariant(m_listLocator)));
    }
    if (m_listAuthorityNumber)
        parts.append(Filter::where(QStringLiteral("AR"), Filter::Op::Equal, *m_listAuthorityNumber));
    if (!name.isEmpty())
        parts.append(
            Filter::where(QStringLiteral("CommonName"), Filter::Op::Like, QLatin1Char('%') + name + QLatin1Char('%')));
    if (!state.isEmpty()) {
        // EstadoCalc in SQL: "Completado" when the trimmed state starts with '0' and the box is ticked.
        const Filter completed = Filter::allOf(
            {Filter::where(QStringLiteral("estado_expediente"), Filter::Op::TrimmedLike, QStringLiteral("0%")),
             Filter::where(QStringLiteral("chk_cbr_scert"), Filter::Op::Equal, true)});
        const QString named = EstadoNamed(state);
        if (named.isEmpty())
            throw StoreError(QStringLiteral("no dossier state %1: it is Pendiente or Completado").arg(state));
        parts.append(named == QLatin1String("Completado") ? completed : Filter::negate(completed));
    }
    return parts.isEmpty() ? Filter() : Filter::allOf(parts);
}

void TDM::filterMain(const QString& name, const QString& state) {
    ViewMain().setFilter(mainListFilter(name, state));
}

void TDM::listMain(const QString& name, const QString& state, const QStringList& fields,
                   const TableHandle::RowVisitor& visit) {
    // The authority conditions are in this filter and are added again by listMainWhere; the
    // repetition does not change which rows match.
    listMainWhere(mainListFilter(name, state), fields, visit);
}

void TDM::listMainWhere(const Filter& also, const QStringList& fields, const TableHandle::RowVisitor& visit) {
    // A handle of its own: the walk neither moves ViewMain nor makes its child views follow.
    TableHandle list(*m_store, QStringLiteral("MainList"), QStringLiteral("titular"));
    DossierViews::addListFields(list, *m_store);
    list.setCaseInsensitiveFilter(true);
    // The authority filter keeps nearly every dossier of the store: its index would only add a look-up a row.
    list.setWalkScansTable(true);
    const Filter authority = mainListFilter(QString(), QString());
    list.setFilter(authority.isEmpty() ? also : also.isEmpty() ? authority : Filter::allOf({authority, also}));
    list.setRowFilter(m_mainRowFilter);
    list.forEachRow(fields, visit);
}

}  // namespace tessaly
