#include "core/store/TDM.h"

#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DerivedFields.h"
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

struct HandleSpec {
    const char* name;
    const char* table;
    const char* filter = "";
    const char* order = "";
    bool reference = false;
};

// Every view of the data module (names as the program uses them).
const HandleSpec kHandles[] = {
    {"ViewMain", "titular"},
    {"MainSupport", "titular", "", "Codigo"},
    {"toDuplicate", "titular", "", "Codigo"},
    {"duplicateViewMain", "titular", "", "Codigo"},
    {"estado_pendiente", "titular", "estado_expediente like '1____'"},
    {"estado_solicitudweb", "titular", "estado_expediente like '_1___'"},
    {"estado_procesado", "titular", "estado_expediente like '__1__' or estado_expediente like '0____'"},
    {"estado_aceptados", "titular", "estado_expediente like '___1_'"},
    {"estado_alertas", "titular", "estado_expediente like '____1'"},
    {"ttInformesPendientes", "titular"},
    {"ttInformesCompletados", "titular"},
    {"ttInformesTodos", "titular"},
    {"extratitular", "extratitular", "", "", true},
    {"ExtensionTitular", "extensiontitular", "", "", true},
    {"ViewAcreditacion", "acreditation"},
    {"ViewDocument", "ExtensionDoc"},
    {"viewIncludeFIelds", "INCLUDEFIELDS"},
    {"viewperfiles", "perfiles", "", "", true},
    {"perfiles", "perfiles", "", "", true},
    {"facturacion", "facturacion", "", "", true},
    {"Subvencion2007", "subvencion2007", "", "", true},
    {"Alumno", "alumnoscurso"},
    {"ExtensionTitular2", "extensiontitular", "", "", true},
    {"AcreditacionDelete", "acreditation"},
    {"DocumentDelete", "ExtensionDoc"},
    {"IncludeFieldsDelete", "INCLUDEFIELDS"},
    {"Viewhistoricos", "logs"},
    {"tblAR", "ar", "", "", true},
    {"tlbARH", "ar", "", "", true},
    {"tblARModif", "ar", "", "", true},
    {"tblduplicateAR", "ar", "", "", true},
    {"tlbTipoCert", "tipocert", "", "", true},
    {"tlbTipoCertH", "tipocert", "", "", true},
    {"tblduplicatetipocert", "tipocert", "", "", true},
    {"tlbCountry", "isocountry", "", "Orden", true},
    {"tlbCountryH", "isocountry", "", "", true},
    {"tblduplicatecountry", "isocountry", "", "", true},
    {"tlbCountryFact", "isocountry", "", "", true},
    {"tlbtipotarjeta", "tipotarjeta", "", "", true},
    {"tblOIDExtension", "OIDExtension", "", "", true},
    {"tblOIDExtensionAux", "OIDExtension", "", "", true},
    {"detperfil", "detperfil", "", "", true},
    {"detperfil2", "detperfil", "ViewInList=false", "", true},
    {"detperfilList", "detperfil", "ViewInList=true", "", true},
    {"perfiles3", "perfiles", "", "", true},
    {"updatecursos", "cursos"},
    {"cursolookup", "cursos"},
    {"tblFechaPendiente", "extratitular"},
    {"tblFechaSolicitud", "extratitular"},
    {"tblFechaprocesado", "extratitular"},
    {"tblFechaaceptados", "extratitular"},
    {"tblFechaalertas", "extratitular"},
    {"tlbVersion", "version"},
    {"TinyTableAux", "version"},
    {"TinyTableAux2", "version"},
};

// Child views that follow the current dossier, with their link field.
const QList<QPair<QString, QString>> kChildViews = {
    {"extratitular", "id"},     {"ExtensionTitular", "id"},      {"ViewAcreditacion", "Codigo"},
    {"ViewDocument", "Codigo"}, {"viewIncludeFIelds", "Codigo"}, {"viewperfiles", "id"},
    {"perfiles", "id"},         {"facturacion", "id"},           {"Subvencion2007", "id"},
    {"Alumno", "id"},
};

// How a child table's values are set one at a time: the view the window
// edits it in, and for tables with one row per key, the key and value fields.
struct ChildFieldRoute {
    const char* table;
    const char* view;
    const char* keyField = "";
    const char* valueField = "";
};
const ChildFieldRoute kChildFieldRoutes[] = {
    {"extratitular", "extratitular"},
    {"extensiontitular", "ExtensionTitular"},
    {"acreditation", "ViewAcreditacion"},
    {"INCLUDEFIELDS", "viewIncludeFIelds"},
    {"facturacion", "facturacion"},
    {"perfiles", "perfiles", "perfil", "valor"},
    {"subvencion2007", "Subvencion2007", "idKEY", "VALUE"},
};

// Opened with the store, in this order (ViewDocument comes last).
const QStringList kOpenedAtStart = {"perfiles3",      "ViewMain",       "ViewAcreditacion", "viewIncludeFIelds",
                                    "Viewhistoricos", "extratitular",   "ExtensionTitular", "Alumno",
                                    "facturacion",    "Subvencion2007", "perfiles",         "viewperfiles",
                                    "detperfilList"};

// Types whose common name is the subscriber's full name.
const QStringList kPersonNameTypes = {"A1", "F2", "Fi", "PK", "AA", "CO", "RD", "FA", "FC"};
const QStringList kSampleCodes = {"56631191", "CERTIFICADO"};

const QStringList kHistoryFromMain = {
    "Nombre", "Apellido1",    "Apellido2", "NIFtitular", "NIFresponsable", "CommonName", "EMail",
    "Limite", "Telefono1",    "Movil",     "DirFiscal",  "FormaJuridica",  "Poblacion",  "Provincia",
    "CP",     "Denominacion", "iso"};
const QStringList kHistoryFromAccreditation = {"documento", "tipo",     "entidad",    "fecha1",
                                               "fecha2",    "registro", "inscripcion"};

QString text(const TableHandle& view, const QString& field) {
    return view.value(field).toString();
}

}  // namespace

const QStringList& documentTypeTexts() {
    static const QStringList texts = {QStringLiteral("DNI"), QStringLiteral("Tarjeta NIE"),
                                      QStringLiteral("Tarjeta de residencia"), QStringLiteral("Pasaporte")};
    return texts;
}

int documentTypePosition(const QString& text) {
    return qMax(0, int(documentTypeTexts().indexOf(text)));
}

TDM::TDM(TDMSettings settings, IRegistrationAuthority& authority)
    : m_settings(std::move(settings)), m_authority(authority) {}

TDM::~TDM() {
    if (!FdbInicializado) return;
    // Rows left without a dossier by an interrupted edit.
    try {
        // Looked for first: a program that only read the store does not write it when it closes.
        auto& db = m_store->database();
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
        trace(QStringLiteral("TDM: orphan rows not deleted: %1").arg(error.message()));
    }
    finalizeDataBase();
}

QString TDM::storePath(const QString& appDir) {
    return QDir(appDir).filePath(QStringLiteral("DB/flashP.tdb"));
}

void TDM::createStore(const TDMSettings& settings) {
    const QString path = storePath(settings.appDir);
    if (QFileInfo::exists(path)) throw StoreError(QStringLiteral("the store %1 exists already").arg(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StoreError(QStringLiteral("cannot create the folder of %1").arg(path));
    try {
        SqlCipherDatabase database(path, settings.storePassword, SqlCipherDatabase::OpenMode::Create);
        createCurrentStore(database, settings.documentsAddress);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TableHandle& TDM::handle(const QString& name) {
    const auto it = m_byName.constFind(name.toLower());
    if (it == m_byName.constEnd()) throw StoreError(QStringLiteral("no view %1").arg(name));
    return **it;
}

QStringList TDM::handleNames() const {
    QStringList names;
    for (const auto& h : m_handles) names.append(h->name());
    return names;
}

QVariant TDM::scalar(const QString& sql, const QVariantList& values) const {
    return m_store->database().scalar(sql, values);
}

// --- opening and closing ---------------------------------------------------------

void TDM::initDataBase() {
    m_store = std::make_unique<TableStore>(storePath(m_settings.appDir), m_settings.storePassword,
                                           SqlCipherDatabase::OpenMode::Existing);
    SchemaUpgrade(m_store->database(), m_settings.documentsAddress).run();
    for (const TableDef& table : dossierSchema()) m_store->registerTable(table);
    createHandles();
    for (const QString& name : kOpenedAtStart) handle(name).open();
    HasExtensionExtra = !handle(QStringLiteral("detperfilList")).isEmpty();
    handle(QStringLiteral("ViewDocument")).open();
    handle(QStringLiteral("Viewhistoricos")).open();
    TableHandle& main = ViewMain();
    FLastIdBD = main.isEmpty() ? 0 : (main.last(), main.value(QStringLiteral("Codigo")).toLongLong());
    FdbInicializado = true;
}

void TDM::finalizeDataBase() {
    for (const auto& h : m_handles) h->close();
    FdbInicializado = false;
}

void TDM::createHandles() {
    m_handles.clear();
    m_byName.clear();
    for (const HandleSpec& entry : kHandles) {
        auto h =
            std::make_unique<TableHandle>(*m_store, QString::fromLatin1(entry.name), QString::fromLatin1(entry.table));
        if (*entry.filter) h->setFilterText(QString::fromLatin1(entry.filter));
        if (*entry.order) h->setOrder({QString::fromLatin1(entry.order)});
        m_byName.insert(h->name().toLower(), h.get());
        m_handles.push_back(std::move(h));
    }
    for (const auto& [view, link] : kChildViews) handle(view).setMaster(&ViewMain(), QStringLiteral("Codigo"), link);
    ViewMain().setCaseInsensitiveFilter(true);
    for (const char* name :
         {"ViewMain", "ttInformesPendientes", "ttInformesCompletados", "ttInformesTodos", "MainSupport"})
        addDerivedFields(handle(QString::fromLatin1(name)));
    for (const char* name :
         {"estado_pendiente", "estado_solicitudweb", "estado_procesado", "estado_aceptados", "estado_alertas"})
        handle(QString::fromLatin1(name))
            .addLookupField(QStringLiteral("Fechacreacion"), QStringLiteral("Codigo"), QStringLiteral("extratitular"),
                            QStringLiteral("id"), QStringLiteral("fcreacion"));
    const auto completed = [](const TableHandle& h) {
        return EstadoCalc(text(h, QStringLiteral("estado_expediente")),
                          h.value(QStringLiteral("chk_cbr_scert")).toBool()) == QLatin1String("Completado");
    };
    handle(QStringLiteral("ttInformesPendientes")).setRowFilter([completed](const TableHandle& h) {
        return !completed(h);
    });
    handle(QStringLiteral("ttInformesCompletados")).setRowFilter(completed);
    handle(QStringLiteral("viewperfiles"))
        .addLookupField(QStringLiteral("descripcion"), QStringLiteral("perfil"), QStringLiteral("detperfil"),
                        QStringLiteral("OID"), QStringLiteral("Descripcion"));
    handle(QStringLiteral("Alumno"))
        .addLookupField(QStringLiteral("NombreCurso"), QStringLiteral("keyCurso"), QStringLiteral("cursos"),
                        QStringLiteral("keycourse"), QStringLiteral("Nombre"));
    handle(QStringLiteral("facturacion"))
        .addLookupField(QStringLiteral("Nombrepais"), QStringLiteral("pais"), QStringLiteral("isocountry"),
                        QStringLiteral("iso"), QStringLiteral("Country"));
    wireMainView();
}

void TDM::addDerivedFields(TableHandle& view) {
    const QStringList state = {QStringLiteral("estado_expediente"), QStringLiteral("chk_cbr_scert")};
    const QStringList code = {QStringLiteral("Codigo")};
    view.addCalculatedField(QStringLiteral("CalcFCreacion"),
                            [](const TableHandle& h) { return h.value(QStringLiteral("Transmitido")); },
                            {QStringLiteral("Transmitido")});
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
        [this](const TableHandle& h) {
            const auto key = keyData(h.value(QStringLiteral("Codigo")));
            return KKeyLength(key.has_value(), key ? key->first : QString(), key ? key->second : QString());
        },
        code);
    view.addCalculatedField(
        QStringLiteral("TipoCifrado"),
        [this](const TableHandle& h) {
            const auto key = keyData(h.value(QStringLiteral("Codigo"))).value_or(QPair<QString, QString>());
            return TipoCifrado(key.first, key.second);
        },
        code);
    view.addCalculatedField(QStringLiteral("LookUpTipoCert"), [this](const TableHandle& h) { return typeLabel(h); },
                            {QStringLiteral("TipoCert"), QStringLiteral("Codigo")});
    view.addLookupField(QStringLiteral("LookUpAR"), QStringLiteral("AR"), QStringLiteral("ar"),
                        QStringLiteral("codigo"), QStringLiteral("idCertificado"));
    view.addLookupField(QStringLiteral("LookUpISOCountry"), QStringLiteral("iso"), QStringLiteral("isocountry"),
                        QStringLiteral("iso"), QStringLiteral("Country"));
    view.addLookupField(QStringLiteral("nombretarjeta"), QStringLiteral("tipotarjeta"), QStringLiteral("tipotarjeta"),
                        QStringLiteral("id"), QStringLiteral("Nombre"));
}

std::optional<QPair<QString, QString>> TDM::keyData(const QVariant& code) const {
    SqlStatement key = m_store->database().prepare(
        QStringLiteral("SELECT KEY_KeyLength, KEY_Algorithm FROM extensiontitular WHERE id = ? LIMIT 1"));
    key.bind(1, code);
    if (!key.next()) return std::nullopt;
    return QPair<QString, QString>(key.value(0).toString(), key.value(1).toString());
}

QString TDM::typeLabel(const TableHandle& view) const {
    const QString code = text(view, QStringLiteral("TipoCert"));
    const QVariant dossier = view.value(QStringLiteral("Codigo"));
    if (code == QLatin1String("AA")) {
        QString label = QStringLiteral("P.F.");
        SqlStatement profiles =
            m_store->database().prepare(QStringLiteral("SELECT perfil FROM perfiles WHERE id = ? ORDER BY rowid"));
        profiles.bind(1, dossier);
        while (profiles.next()) {
            const QString profile = profiles.value(0).toString();
            for (const auto& [key, shortLabel] : arrTipoCert()) {
                if (key != profile) continue;
                label += QLatin1Char('-') + shortLabel;
                break;
            }
        }
        return label;
    }
    const int number = TipoCertificadoI(code);
    if (number == 0) return {};
    QString label = certificateTypes()[number - 1].label;
    if (number == 13 || number == 29) {
        const QVariant kind =
            scalar(QStringLiteral("SELECT %1 FROM extensiontitular WHERE id = ? LIMIT 1")
                       .arg(number == 13 ? QStringLiteral("SSL_TipoSSL") : QStringLiteral("Sede_TipoSede")),
                   {dossier});
        if (kind.isValid() && number == 13) {
            static const QStringList suffixes = {QStringLiteral(" DV"), QStringLiteral(" EV"), QStringLiteral(" OV")};
            label += suffixes.value(int(kind.toLongLong()));
        } else if (kind.isValid() && kind.toLongLong() == 1) {
            label += QStringLiteral(" EV");
        }
    }
    return label;
}

// --- the dossier lifecycle ------------------------------------------------------------

void TDM::wireMainView() {
    TableHandle& main = ViewMain();
    main.events.OnNewRecord = [this](TableHandle& h) {
        if (InicializandoProgram) return;
        h.setValue(QStringLiteral("C91"), zeroDateTime().date());
        h.setValue(QStringLiteral("TipoCert"), QStringLiteral("AB"));
        h.setValue(QStringLiteral("chk_cbr_scert"), true);
        h.setValue(QStringLiteral("chk_cbr_satr"), false);
        if (OnNewRecord) OnNewRecord(h);
        if (m_settings.isoCountry == QLatin1String("ec")) h.setValue(QStringLiteral("CP"), QStringLiteral(" "));
    };
    main.events.BeforePost = [this](TableHandle& h) { beforeSave(h); };
    main.events.AfterPost = [this](TableHandle& h) { afterSave(h); };
    main.events.AfterScroll = [this](TableHandle& h) {
        if (!FdbInicializado) return;
        const qint64 code = h.isEmpty() ? -1 : h.value(QStringLiteral("Codigo")).toLongLong();
        if (!h.isEmpty()) syncWindowStateFromDossier();
        if (code != m_lastLoadedCode && OnLoadData) OnLoadData(h);
        m_lastLoadedCode = code;
    };
    main.events.AfterEdit = [this](TableHandle&) {
        for (const char* child : {"extratitular", "ExtensionTitular", "facturacion", "Alumno"}) {
            TableHandle& view = handle(QString::fromLatin1(child));
            if (view.isOpen() && !view.isEmpty()) view.edit();
        }
    };
    main.events.OnFieldChange = [this](TableHandle& h, const QString&) {
        if (OnChangeStatus) OnChangeStatus(h);
    };
    // Editing a child row edits the dossier.
    for (const char* child :
         {"extratitular", "facturacion", "Subvencion2007", "ExtensionTitular", "ExtensionTitular2", "Alumno"}) {
        handle(QString::fromLatin1(child)).events.BeforeEdit = [this](TableHandle&) {
            TableHandle& dossier = ViewMain();
            if (dossier.state() == TableHandle::State::Browse && !dossier.isEmpty()) dossier.edit();
        };
    }
    wireChildRules();
}

void TDM::wireChildRules() {
    TableHandle& extra = handle(QStringLiteral("extratitular"));
    extra.events.BeforePost = [](TableHandle& h) {
        if (text(h, QStringLiteral("NotarioPoderes")).trimmed().isEmpty() &&
            text(h, QStringLiteral("NumeroProtocolo")).trimmed().isEmpty())
            h.setValue(QStringLiteral("FechaPoderes"), QVariant());
    };
    extra.events.OnFieldChange = [](TableHandle& h, const QString&) {
        h.setValue(QStringLiteral("lim_uso_texto"), text(h, QStringLiteral("lim_uso_texto")).left(35));
        h.setValue(QStringLiteral("lim_uso_importe"), text(h, QStringLiteral("lim_uso_importe")).left(8));
    };
    TableHandle& documents = handle(QStringLiteral("ViewDocument"));
    documents.events.BeforePost = [](TableHandle& h) {
        if (h.state() == TableHandle::State::Insert && text(h, QStringLiteral("Archivo")).trimmed().isEmpty())
            throw OperationAborted{};
    };
    documents.events.OnFieldChange = [this](TableHandle& h, const QString&) {
        if (OnChangeStatus) OnChangeStatus(h);
    };
}

bool TDM::deleteDocument(IOperator* op) {
    TableHandle& documents = handle(QStringLiteral("ViewDocument"));
    if (documents.isEmpty()) return false;
    if (!vForzarBorradoDoc && op &&
        op->TFAviso({QStringLiteral("Confirmación."), QStringLiteral("¿Desea eliminar el documento seleccionado?"),
                     TAvisoButtons::SiNo})
                .answer != TAvisoAnswer::Si)
        return false;
    try {
        documents.deleteRecord();
    } catch (const StoreError& error) {
        trace(QStringLiteral("document not deleted: %1").arg(error.message()));
    }
    documents.close();
    documents.open();
    return true;
}

void TDM::setField(const QString& table, const QString& field, const QVariant& value) {
    TableHandle& main = ViewMain();
    if (table.compare(QLatin1String("titular"), Qt::CaseInsensitive) == 0) {
        if (main.state() == TableHandle::State::Browse) main.edit();
        main.setValue(field, value);
        return;
    }
    const auto route = std::find_if(
        std::begin(kChildFieldRoutes), std::end(kChildFieldRoutes),
        [&table](const auto& r) { return table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0; });
    if (route == std::end(kChildFieldRoutes))
        throw StoreError(QStringLiteral("the rows of %1 are not set one field at a time").arg(table));
    if (main.isEmpty() || main.state() == TableHandle::State::Insert)
        throw StoreError(QStringLiteral("the dossier must be saved before its %1 row").arg(table));

    TableHandle& view = handle(QString::fromLatin1(route->view));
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
        if (view.isEmpty())
            view.append();
        else
            view.edit();
        view.setValue(field, value);
    }
    if (!view.post()) throw StoreError(QStringLiteral("the %1 row of the dossier was not saved").arg(table));
}

void TDM::setFilterRecordMain(TableHandle::RowFilter accept) {
    m_mainRowFilter = accept;
    ViewMain().setRowFilter(std::move(accept));
}

void TDM::beforeSave(TableHandle& main) {
    if (!FdbInicializado) return;
    FState = main.state() == TableHandle::State::Insert ? EditKind::Insert : EditKind::Update;
    for (const char* child :
         {"viewIncludeFIelds", "extratitular", "ExtensionTitular", "Alumno", "facturacion", "Subvencion2007"}) {
        try {
            handle(QString::fromLatin1(child)).post();
        } catch (const StoreError& error) {
            trace(QStringLiteral("before save: %1 not posted: %2").arg(QString::fromLatin1(child), error.message()));
        }
    }
    const QString type = text(main, QStringLiteral("TipoCert"));
    if (kPersonNameTypes.contains(type))
        main.setValue(QStringLiteral("CommonName"), text(main, QStringLiteral("Nombre")) + QLatin1Char(' ') +
                                                        text(main, QStringLiteral("Apellido1")) + QLatin1Char(' ') +
                                                        text(main, QStringLiteral("Apellido2")));
    if (type == QLatin1String("SL") || type == QLatin1String("SD")) {
        TableHandle& extension = handle(QStringLiteral("ExtensionTitular"));
        if (extension.isOpen() && !extension.isEmpty()) {
            for (const QString& line : text(extension, QStringLiteral("SSL_Dominio1")).split(QLatin1Char('\n'))) {
                if (line.trimmed().isEmpty()) continue;
                main.setValue(QStringLiteral("CommonName"), line.trimmed());
                break;
            }
        }
    }
    const bool sample = kSampleCodes.contains(text(main, QStringLiteral("Codigo"))) ||
                        text(main, QStringLiteral("AR")) == QLatin1String("29614407") ||
                        text(main, QStringLiteral("Apellido1")) == QLatin1String("EJEMPLO") ||
                        text(main, QStringLiteral("NIFTitular")) == QLatin1String("DNINUMBER");
    if (m_authority.authorityNumber() != -1 && !sample) {
        main.setValue(QStringLiteral("AR"), m_authority.locator());
        main.setValue(QStringLiteral("Transmitido"), QDateTime::currentDateTime());
    }
    if (m_settings.isoCountry == QLatin1String("es")) {
        const auto choice = [](int position) { return documentTypeTexts().value(position); };
        const auto writeChild = [this](const char* view, const char* field, const QString& value) {
            if (value.isEmpty()) return;
            TableHandle& child = handle(QString::fromLatin1(view));
            if (!child.isOpen() || child.isEmpty()) return;
            child.edit();
            child.setValue(QString::fromLatin1(field), value);
            child.post();
        };
        const QString representative = choice(windowState.representativeDocumentType);
        if (QStringList{"AB", "RJ", "SK", "AP", "RE", "OA", "RA"}.contains(type)) {
            writeChild("extratitular", "TipoDocumentoRepresentante", representative);
        } else if (QStringList{"A1", "F2", "Fi", "PK", "AA", "CO", "RD", "FA", "FC", "SD", "SL"}.contains(type)) {
            const QString subscriber = choice(windowState.subscriberDocumentType);
            if (!subscriber.isEmpty()) main.setValue(QStringLiteral("C954"), subscriber);
            writeChild("extratitular", "TipoDocumentoRepresentante", representative);
        } else if (type == QLatin1String("EP")) {
            writeChild("ExtensionTitular", "RESP_TipoDocumento", choice(windowState.responsibleDocumentType));
        }
    }
    main.setValue(QStringLiteral("C934"), windowState.includeCompanyData ? QStringLiteral("1") : QStringLiteral("0"));
    if (OnSaveData) OnSaveData(main);
}

void TDM::afterSave(TableHandle& main) {
    if (!FdbInicializado) return;
    const qint64 code = main.value(QStringLiteral("Codigo")).toLongLong();
    if (FState == EditKind::Insert || FState == EditKind::Update)
        writeHistory(FState == EditKind::Insert ? QStringLiteral("Inserción") : QStringLiteral("Actualización"));
    if (FState == EditKind::Insert) {
        dossierTable(QStringLiteral("acreditation")).insert(m_store->database(), {{QStringLiteral("Codigo"), code}});
        dossierTable(QStringLiteral("INCLUDEFIELDS")).insert(m_store->database(), {{QStringLiteral("Codigo"), code}});
        createChildRows(code);
    }
    FState = EditKind::None;
    if (OnAfterSaveData) OnAfterSaveData(main);
}

void TDM::createChildRows(qint64 code) {
    SqlCipherDatabase& db = m_store->database();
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
    QList<QPair<QString, QVariant>> student = {{QStringLiteral("id"), code}};
    if (windowState.Perfil && !windowState.FKeyCursoDefault.isEmpty() &&
        std::any_of(windowState.Perfil->cbegin(), windowState.Perfil->cend(), [](const auto& entry) {
            return entry.first == QLatin1String("REAC") || entry.first == QLatin1String("REAPRE");
        }))
        student.append({QStringLiteral("keyCurso"), windowState.FKeyCursoDefault});
    dossierTable(QStringLiteral("alumnoscurso")).insert(db, student);
    dossierTable(QStringLiteral("facturacion"))
        .insert(db, {{QStringLiteral("id"), code},
                     {QStringLiteral("pais"), QStringLiteral("es")},
                     {QStringLiteral("USB"), m_settings.chkusb == QLatin1String("1")},
                     {QStringLiteral("cobrador"), m_settings.gestcobros2_0.toInt()}});
    if (windowState.Perfil)
        for (const auto& [name, value] : *windowState.Perfil)
            dossierTable(QStringLiteral("perfiles"))
                .insert(db, {{QStringLiteral("id"), code}, {QStringLiteral("perfil"), name}});
    if (windowState.FNewExpress != 0 && !windowState.FDocExpress.isEmpty())
        dossierTable(QStringLiteral("ExtensionDoc"))
            .insert(db, {{QStringLiteral("Codigo"), code},
                         {QStringLiteral("Documento"), QStringLiteral("DNI")},
                         {QStringLiteral("Archivo"), windowState.FDocExpress}});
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
        {QStringLiteral("SSL_TipoSSL"), windowState.serverCertificateKind},
        {QStringLiteral("Sede_TipoSede"), windowState.serverCertificateKind},
        {QStringLiteral("KEY_KeyLength"), windowState.keyLength}};
    if (!windowState.algorithm.trimmed().isEmpty())
        extension.append({QStringLiteral("KEY_Algorithm"), windowState.algorithm});
    dossierTable(QStringLiteral("extensiontitular")).insert(db, extension);
    for (const auto& [view, link] : kChildViews) {
        TableHandle& child = handle(view);
        if (child.isOpen()) child.refresh();
    }
}

void TDM::writeHistory(const QString& action) {
    if (!handle(QStringLiteral("Viewhistoricos")).isOpen()) return;
    const TableDef& logs = dossierTable(QStringLiteral("logs"));
    TableHandle& main = ViewMain();
    QList<QPair<QString, QVariant>> values = {{QStringLiteral("IDFecha"), QDateTime::currentDateTime()},
                                              {QStringLiteral("TipoAccion"), action},
                                              {QStringLiteral("Codigo"), main.value(QStringLiteral("Codigo"))}};
    const auto copy = [&](const TableHandle& source, const QString& from, const QString& to) {
        const FieldDef& field = logs.field(to);
        QString value = text(source, from);
        if (field.type == FieldType::Text) value = value.left(field.width);
        values.append({to, value});
    };
    for (const QString& field : kHistoryFromMain) copy(main, field, field);
    copy(main, QStringLiteral("Fax"), QStringLiteral("FAX"));
    copy(main, QStringLiteral("LookUpISOCountry"), QStringLiteral("Country"));
    copy(main, QStringLiteral("LookUpTipoCert"), QStringLiteral("lookupTipoCert"));
    copy(main, QStringLiteral("LookUpAR"), QStringLiteral("lookupAR"));
    for (const FieldDef& field : logs.fields)
        if (field.name.startsWith(QLatin1Char('C')) && field.name.size() <= 4 && field.name[1].isDigit())
            copy(main, field.name, field.name);
    copy(main, QStringLiteral("atr0_35"), QStringLiteral("atr0_35"));
    copy(main, QStringLiteral("Moneda"), QStringLiteral("Moneda"));
    TableHandle& accreditation = handle(QStringLiteral("ViewAcreditacion"));
    if (accreditation.isOpen() && !accreditation.isEmpty())
        for (const QString& field : kHistoryFromAccreditation) copy(accreditation, field, field);
    logs.insert(m_store->database(), values);
    handle(QStringLiteral("Viewhistoricos")).refresh();
}

void TDM::deleteChildRows(qint64 code) {
    SqlCipherDatabase& db = m_store->database();
    for (const char* table : {"acreditation", "INCLUDEFIELDS", "ExtensionDoc"})
        db.prepare(QStringLiteral("DELETE FROM %1 WHERE Codigo = ?").arg(quoteIdentifier(QString::fromLatin1(table))))
            .bind(1, code)
            .run();
    for (const char* table : {"extensiontitular", "extratitular", "facturacion"})
        db.prepare(
              QStringLiteral("DELETE FROM %1 WHERE id = ? OR id = 0").arg(quoteIdentifier(QString::fromLatin1(table))))
            .bind(1, code)
            .run();
    db.exec(QStringLiteral("DELETE FROM acreditation WHERE Codigo = 0"));
}

bool TDM::deleteDossier(IOperator* op) {
    TableHandle& main = ViewMain();
    if (main.isEmpty()) return false;
    if (op && op->TFAviso({QStringLiteral("Aviso"), QStringLiteral("¿Desea eliminar el registro?"),
                           TAvisoButtons::AceptarCancelar})
                      .answer != TAvisoAnswer::Aceptar)
        return false;
    const qint64 code = main.value(QStringLiteral("Codigo")).toLongLong();
    main.events.BeforeDelete = [this, code](TableHandle&) {
        FState = EditKind::Delete;
        writeHistory(QStringLiteral("Borrado"));
        deleteChildRows(code);
    };
    try {
        main.deleteRecord();
    } catch (...) {
        main.events.BeforeDelete = nullptr;
        FState = EditKind::None;
        throw;
    }
    main.events.BeforeDelete = nullptr;
    FState = EditKind::None;
    for (const auto& [view, link] : kChildViews) {
        TableHandle& child = handle(view);
        if (child.isOpen()) child.refresh();
    }
    return true;
}

// --- codes and folders ------------------------------------------------------------

qint64 TDM::GenerateIDFromTime(const QDateTime& now) {
    return QDateTime(QDate(2015, 1, 1), QTime(0, 0)).secsTo(now);
}

bool TDM::updateCodeUnique(qint64 code) {
    const qint64 highest = scalar(QStringLiteral("SELECT max(Codigo) FROM titular")).toLongLong();
    if (code <= highest || code < 0 || code > std::numeric_limits<qint32>::max()) return false;
    SqlCipherDatabase& db = m_store->database();
    // The store's next automatic code follows the highest ever given, so
    // raising that mark is enough; codes of deleted dossiers stay used.
    db.transaction([&] {
        const QVariant seq = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'titular'"));
        if (!seq.isValid())
            db.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('titular', ?)"))
                .bind(1, code)
                .run();
        else if (seq.toLongLong() < code)
            db.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'titular'")).bind(1, code).run();
    });
    return true;
}

void TDM::updateLastIDAR() {
    const qint64 highest = scalar(QStringLiteral("SELECT max(Codigo) FROM titular")).toLongLong();
    if (m_authority.LastIdUser() < highest) m_authority.SetLastIdUser(highest);
}

void TDM::appendDossier() {
    m_authority.SetLastIdUser(GenerateIDFromTime());
    updateCodeUnique(m_authority.LastIdUser());
    ViewMain().append();
}

QString TDM::NombreCarpetaSolicitud() {
    TableHandle& main = ViewMain();
    return QDir(m_settings.workstationFolder)
        .filePath(text(main, QStringLiteral("Codigo")) + QLatin1Char('-') + text(main, QStringLiteral("AR")));
}

void TDM::CrearCarpetaSolicitud() {
    CrearCarpetaSolicitudDpl(text(ViewMain(), QStringLiteral("Codigo")), text(ViewMain(), QStringLiteral("AR")));
}

void TDM::CrearCarpetaSolicitudDpl(const QString& code, const QString& authority) {
    const QString folder = QDir(m_settings.workstationFolder).filePath(code + QLatin1Char('-') + authority);
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("bio"))))
        trace(QStringLiteral("cannot create %1").arg(folder));
}

void TDM::syncWindowStateFromDossier() {
    TableHandle& main = ViewMain();
    windowState.subscriberDocumentType = documentTypePosition(text(main, QStringLiteral("C954")));
    TableHandle& extra = handle(QStringLiteral("extratitular"));
    windowState.representativeDocumentType =
        extra.isEmpty() ? 0 : documentTypePosition(text(extra, QStringLiteral("TipoDocumentoRepresentante")));
    TableHandle& extension = handle(QStringLiteral("ExtensionTitular"));
    windowState.responsibleDocumentType =
        extension.isEmpty() ? 0 : documentTypePosition(text(extension, QStringLiteral("RESP_TipoDocumento")));
    windowState.includeCompanyData = text(main, QStringLiteral("C934")) == QLatin1String("1");
}

QString TDM::GetPoliticaTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind,
                                        TTipoSSLoSede sslOrSeatKind, bool withoutArc) {
    TableHandle& key = handle(QStringLiteral("ExtensionTitular"));
    return policies().GetPoliticaTipoCertificado(certificateType, usage, epKind, sslOrSeatKind, withoutArc,
                                                 text(key, QStringLiteral("KEY_Algorithm")),
                                                 text(key, QStringLiteral("KEY_KeyLength")));
}

Filter TDM::mainListFilter(const QString& name, const QString& state) {
    QList<Filter> parts;
    if (!name.isEmpty())
        parts.append(
            Filter::where(QStringLiteral("CommonName"), Filter::Op::Like, QLatin1Char('%') + name + QLatin1Char('%')));
    if (!state.isEmpty()) {
        // EstadoCalc in SQL: "Completado" when the trimmed state starts with '0' and the box is ticked.
        const Filter completed = Filter::allOf(
            {Filter::where(QStringLiteral("estado_expediente"), Filter::Op::TrimmedLike, QStringLiteral("0%")),
             Filter::where(QStringLiteral("chk_cbr_scert"), Filter::Op::Equal, true)});
        if (state.compare(QLatin1String("Completado"), Qt::CaseInsensitive) == 0)
            parts.append(completed);
        else if (state.compare(QLatin1String("Pendiente"), Qt::CaseInsensitive) == 0)
            parts.append(Filter::negate(completed));
        else
            throw StoreError(QStringLiteral("no dossier state %1: it is Pendiente or Completado").arg(state));
    }
    return parts.isEmpty() ? Filter() : Filter::allOf(parts);
}

void TDM::filterMain(const QString& name, const QString& state) {
    ViewMain().setFilter(mainListFilter(name, state));
}

void TDM::listMain(const QString& name, const QString& state, const QStringList& fields,
                   const TableHandle::RowVisitor& visit) {
    // A handle of its own: the walk neither moves ViewMain nor makes its child views follow.
    TableHandle list(*m_store, QStringLiteral("MainList"), QStringLiteral("titular"));
    addDerivedFields(list);
    list.setCaseInsensitiveFilter(true);
    list.setFilter(mainListFilter(name, state));
    list.setRowFilter(m_mainRowFilter);
    list.forEachRow(fields, visit);
}

}  // namespace tessaly
