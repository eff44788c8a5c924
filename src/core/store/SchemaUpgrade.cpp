#include "core/store/SchemaUpgrade.h"

#include "core/history/HistoryChain.h"
#include "core/shared/Trace.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DossierSchema.h"
#include "core/store/ReferenceRows.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"

#include <QRegularExpression>
#include <QSet>

namespace tessaly {
namespace {

// The key data fields the upgrade adds after the first 31 fields of extensiontitular.
QList<FieldDef> keyDataLayout() {
    // The order of the calls below is the column order in the store, because SQLite appends each
    // added column at the end of the table. The type words are layout names that
    // FieldDef::fromLayout translates, not SQL types.
    QList<FieldDef> fields;
    const auto add = [&fields](const char* name, const char* type) {
        fields.append(FieldDef::fromLayout(QString::fromLatin1(name), QString::fromLatin1(type)));
    };
    for (const char* name : {"KEY_KeyLength", "KEY_Algorithm", "PRUEBA_TipoCertificado", "AR_Nivel", "AR_TipoEntidad"})
        add(name, "text(255)");
    add("AR_OtrosDatos", "memo");
    for (const char* name : {"ACC_TipoAplicacion", "ACC_TipoFirmaCodigo", "ACC_TipoCifrado"}) add(name, "boolean");
    add("ACC_NombreAplicacion", "text(255)");
    for (const char* name : {"SSL_TipoSSL", "SSL_TipoSSLEV"}) add(name, "boolean");
    add("SSL_Dominio1", "text(255)");
    for (const char* name : {"SSL_PoderesMancomunados", "SSL_TipoSedeNivelMedio", "SSL_TipoSedeNivelAlto",
                             "SSL_TipoSedeNivelMedioEV", "SSL_TipoSedeNivelAltoEV"})
        add(name, "boolean");
    for (const char* name : {"SSL_NombreEntidad", "SSL_CIFEntidad", "SSL_DescripcionEntidad", "SSL_DominioEntidad"})
        add(name, "text(255)");
    return fields;
}

// These are the full codes of every row in kOidExtensionRows except "82", "821" and "822", which
// firstBlock adds in a step of its own. They are matched before being cut, so the four-digit ones
// must be written out in full.
const QStringList kExtraFieldExtensions = {"291", "292", "293", "294",  "295",  "297",  "101", "102", "103", "104",
                                           "105", "106", "107", "3211", "3212", "3213", "311", "306", "307", "301",
                                           "302", "303", "304", "305",  "308",  "309",  "310", "312", "341", "342",
                                           "330", "331", "332", "333",  "334",  "335",  "336"};

}  // namespace

SchemaUpgrade::SchemaUpgrade(SqlCipherDatabase& database, QString documentsAddress)
    : m_db(database), m_documentsAddress(std::move(documentsAddress)) {}

bool SchemaUpgrade::tableExist(const QString& table) {
    return m_db.tableExists(table);
}

// A missing table is an error and not a "no", so callers that can meet one test tableExist first
// or run inside ignoringErrors. Column names compare without regard to case, as SQLite treats
// them: a search for "ORDEN" finds "Orden".
bool SchemaUpgrade::fieldExist(const QString& table, const QString& field) {
    if (!tableExist(table)) throw StoreError(QStringLiteral("the table %1 cannot be opened").arg(table));
    const QStringList columns = m_db.columns(table);
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&field](const QString& column) { return column.compare(field, Qt::CaseInsensitive) == 0; });
}

// Table and field names cannot be bound as parameters, so they are quoted into the text, while the
// value is bound.
bool SchemaUpgrade::hasRow(const QString& table, const QString& field, const QString& value) {
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                           .arg(quoteIdentifier(table), quoteIdentifier(field)),
                       {value})
               .toLongLong() > 0;
}

// Runs an optional step whose failure must not stop the upgrade. Only StoreError is absorbed;
// other exceptions pass through to the caller. A step that returns early counts as done and its
// savepoint is released normally.
void SchemaUpgrade::ignoringErrors(const char* step, const std::function<void()>& work) {
    // A savepoint keeps a failed step from leaving half its changes behind.
    m_db.exec(QStringLiteral("SAVEPOINT upgrade_step"));
    try {
        work();
        m_db.exec(QStringLiteral("RELEASE upgrade_step"));
    } catch (const StoreError& error) {
        m_db.exec(QStringLiteral("ROLLBACK TO upgrade_step"));
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it still has to be
        // released before the next step opens one with the same name.
        m_db.exec(QStringLiteral("RELEASE upgrade_step"));
        trace(QStringLiteral("upgrade step %1 skipped: %2").arg(QString::fromLatin1(step), error.message()));
    }
}

// Gives the current layout up to and including LASTFIELD, or all of it when no field is named. The
// steps use such prefixes to reproduce the layout of a given stage: a last field at position 30
// becomes mid(0, 31). Inserting a field into the middle of the current layout therefore also
// changes what the earlier steps add.
QList<FieldDef> SchemaUpgrade::currentFields(const QString& table, const QString& lastField) {
    const TableDef& current = dossierTable(table);
    if (lastField.isEmpty()) return current.fields;
    return current.fields.mid(0, current.indexOf(lastField) + 1);
}

void SchemaUpgrade::ensureFields(const QString& table, const QList<FieldDef>& layout) {
    if (!tableExist(table)) {
        TableDef def = dossierTable(table);
        def.fields = layout;
        QList<IndexDef> indexes;
        for (const IndexDef& index : def.indexes)
            if (std::all_of(index.fields.cbegin(), index.fields.cend(),
                            [&def](const QString& f) { return def.hasField(f); }))
                indexes.append(index);
        def.indexes = indexes;
        def.create(m_db);
        return;
    }
    const QString stored =
        m_db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                   "COLLATE NOCASE"),
                    {table})
            .toString();
    // The stored columns are read once: a current store then costs one query a table, not one a field.
    QSet<QString> storedColumns;
    for (const QString& column : m_db.columns(stored)) storedColumns.insert(column.toCaseFolded());
    for (const FieldDef& field : layout) {
        if (storedColumns.contains(field.name.toCaseFolded())) continue;
        if (field.type == FieldType::AutoInc)
            throw StoreError(QStringLiteral("%1.%2 cannot be added to an existing table").arg(stored, field.name));
        m_db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(quoteIdentifier(stored), quoteIdentifier(field.name), field.sqlType()));
        storedColumns.insert(field.name.toCaseFolded());
    }
}

// Inserts without looking for an existing row, so callers check with hasRow first. WITHPOLICY is
// false where a later writePolicy fills the row, and true where the row has to arrive complete.
void SchemaUpgrade::appendType(const QString& code, const QString& concepto, bool withPolicy) {
    QList<QPair<QString, QVariant>> values = {{QStringLiteral("CODIGO"), code}, {QStringLiteral("CONCEPTO"), concepto}};
    if (withPolicy)
        for (const auto& [column, value] : policyColumns(code, m_documentsAddress)) values.append({column, value});
    const TableDef& tipocert = dossierTable(QStringLiteral("tipocert"));
    tipocert.insert(m_db, values);
}

// Fills the policy columns of one type, but only in a row whose EMPTYCOLUMN is NULL or ''. That
// column decides for the whole row: if it is empty, all policy columns are overwritten, including
// those that hold a value. If the code has no row, nothing happens, since this is an UPDATE.
void SchemaUpgrade::writePolicy(const QString& code, const char* emptyColumn) {
    QStringList assignments;
    QVariantList values;
    for (const auto& [column, value] : policyColumns(code, m_documentsAddress)) {
        assignments.append(quoteIdentifier(column) + QStringLiteral(" = ?"));
        values.append(value);
    }
    // Without this, a type that has no policy data would produce an UPDATE with an empty SET list,
    // which is not valid SQL.
    if (assignments.isEmpty()) return;
    // The code is bound last because its placeholder follows those of the assignments. For two
    // columns the statement has three placeholders, filled with value, value, code.
    values.append(code);
    const QString empty = quoteIdentifier(QLatin1String(emptyColumn));
    m_db.prepare(QStringLiteral("UPDATE tipocert SET %1 WHERE codigo = ? AND (%2 IS NULL OR %2 = '')")
                     .arg(assignments.join(QStringLiteral(", ")), empty))
        .bindAll(values)
        .run();
}

// Does not check for rows that are already there, so a second call would double them. The callers
// prevent this by calling it only while the matching column of extratitular (C822 or C291) is
// absent. A code that is not in kOidExtensionRows adds nothing.
void SchemaUpgrade::addOidExtensions(const QStringList& codes) {
    const TableDef& extensions = dossierTable(QStringLiteral("OIDExtension"));
    ensureFields(QStringLiteral("OIDExtension"), extensions.fields);
    for (const QString& code : codes)
        for (const OidExtensionRow& row : kOidExtensionRows)
            if (code == QLatin1String(row.code))
                extensions.insert(m_db, {{QStringLiteral("OID"), QString::fromLatin1(row.oid)},
                                         {QStringLiteral("CODE"), code.left(3)},
                                         {QStringLiteral("Descripcion"), QString::fromUtf8(row.descripcion)}});
}

// Reads all codes before the first update, because countryOrders needs the whole list to number
// it. A store with es, ec, mx and pe ends with 1, 2, 3 and 4.
void SchemaUpgrade::renumberCountries() {
    QStringList isoCodes;
    SqlStatement isos = m_db.prepare(QStringLiteral("SELECT iso FROM isocountry"));
    while (isos.next()) isoCodes.append(isos.value(0).toString());
    const QHash<QString, int> orders = countryOrders(isoCodes);
    for (const QString& iso : isoCodes)
        m_db.prepare(QStringLiteral("UPDATE isocountry SET Orden = ? WHERE iso = ?"))
            .bind(1, orders.value(iso))
            .bind(2, iso)
            .run();
}

// The order is fixed: the numbered steps come first, then the layout, then the policies, which
// read a column the layout step may just have added. A store at 103 skips firstBlock, runs the
// steps for 104, 105 and 106, and has 106 written at the end.
void SchemaUpgrade::run() {
    m_db.transaction([this] {
        // A store without a version table counts as version 100, which is below 101 and so sends
        // it through all the steps.
        if (!tableExist(QStringLiteral("version"))) {
            dossierTable(QStringLiteral("version")).create(m_db);
            dossierTable(QStringLiteral("version")).insert(m_db, {{QStringLiteral("version"), 100}});
        }
        m_startVersion = int(m_db.scalar(QStringLiteral("SELECT version FROM version")).toLongLong());
        m_version = m_startVersion;
        if (m_version < 101) firstBlock();
        laterSteps();
        // Fields are added by their presence, whatever the version says: stores
        // of some installations lack fields that later steps take for granted.
        // A complete store is not written.
        completeLayout();
        completeDeliveredPolicies();
        HistoryChain(m_db).ensure();
        if (m_version != m_startVersion)
            m_db.prepare(QStringLiteral("UPDATE version SET version = ?")).bind(1, m_version).run();
    });
}

// Reaches version 101. Much of it is controlled by marker columns: when NIFMandatario, C822 or
// C291 is absent, the whole group of changes belonging to it is made.
void SchemaUpgrade::firstBlock() {
    const auto code = [](const char* c) { return QString::fromLatin1(c); };
    // Comes first because the type rows and policy updates further down write to these columns.
    ignoringErrors("policy columns of tipocert", [&] {
        if (tableExist(code("tipocert")))
            ensureFields(code("tipocert"), currentFields(code("tipocert"), code("ExtendedKeyUsages_Cifrado_EC")));
    });
    if (!fieldExist(code("extratitular"), code("NIFMandatario"))) {
        ensureFields(code("extratitular"), currentFields(code("extratitular"), code("chkNotMandatario")));
        ensureFields(code("perfiles"), currentFields(code("perfiles")));
        if (!tableExist(code("detperfil"))) {
            ensureFields(code("detperfil"), currentFields(code("detperfil")));
            // Stops before the fifth definition, which the CATCERTN4 check below adds. That check
            // also serves stores that already had detperfil but not this row.
            for (int i = 0; i < 4; ++i)
                dossierTable(code("detperfil"))
                    .insert(m_db, {{code("Descripcion"), QString::fromUtf8(kProfileDefinitionRows[i].descripcion)},
                                   {code("OID"), QString::fromLatin1(kProfileDefinitionRows[i].oid)},
                                   {code("OIDREST"), QString::fromLatin1(kProfileDefinitionRows[i].oidRest)},
                                   {code("ViewInList"), false}});
        }
    }
    if (!hasRow(code("detperfil"), code("OID"), code("CATCERTN4")))
        dossierTable(code("detperfil"))
            .insert(m_db, {{code("Descripcion"), code("Certificado de CatCert N4")},
                           {code("OID"), code("CATCERTN4")},
                           {code("OIDREST"), code("NONE")},
                           {code("ViewInList"), false}});
    // The order of the two tests matters, because fieldExist throws when the table does not exist.
    if (!tableExist(code("facturacion")) || !fieldExist(code("facturacion"), code("CODPREPAGO")))
        ensureFields(code("facturacion"), currentFields(code("facturacion")));
    ignoringErrors("subsidy table",
                   [&] { ensureFields(code("subvencion2007"), currentFields(code("subvencion2007"))); });
    ignoringErrors("course tables", [&] {
        ensureFields(code("alumnoscurso"), currentFields(code("alumnoscurso")));
        ensureFields(code("cursos"), currentFields(code("cursos")));
    });
    ignoringErrors("country order", [&] {
        // An order column that is already there keeps its numbers; the countries are renumbered
        // only when the column is new.
        if (fieldExist(code("isocountry"), code("ORDEN"))) return;
        ensureFields(code("isocountry"), currentFields(code("isocountry"), code("Orden")));
        renumberCountries();
    });
    if (!fieldExist(code("extratitular"), code("C822"))) {
        ensureFields(code("extratitular"), currentFields(code("extratitular"), code("C822")));
        addOidExtensions({code("82"), code("821"), code("822")});
    }
    ignoringErrors("extra fields C291 to C336", [&] {
        if (fieldExist(code("extratitular"), code("C291"))) return;
        ensureFields(code("extratitular"), currentFields(code("extratitular"), code("C336")));
        addOidExtensions(kExtraFieldExtensions);
    });
    // Each prefix has its own savepoint, so a failure in one does not undo the columns added by
    // the one before.
    for (const char* last : {"uid_usb", "tratamiento", "ColegiadoOtros"})
        ignoringErrors("extra fields to",
                       [&] { ensureFields(code("extratitular"), currentFields(code("extratitular"), code(last))); });
    // The rows must exist before the writePolicy calls below, which can update a row but not
    // create it.
    for (const TCertificateType& type : certificateTypes())
        if (type.addedAtVersion == 101 && !hasRow(code("tipocert"), code("codigo"), type.code))
            appendType(type.code, type.concepto, false);
    // Two passes in one savepoint: the first completes the older part of the table, the second
    // appends the key data fields after it. If either fails, both are undone.
    ignoringErrors("key data of extensiontitular", [&] {
        ensureFields(code("extensiontitular"), currentFields(code("extensiontitular"), code("EP_Departamento")));
        ensureFields(code("extensiontitular"),
                     currentFields(code("extensiontitular"), code("EP_Departamento")) + keyDataLayout());
    });
    ignoringErrors("AA policy", [&] { writePolicy(code("AA")); });
    // The legal-person types share one policy row: the first present one carries it.
    for (const TCertificateType& type : certificateTypes()) {
        // The first type in certificateTypes order that passes both tests ends the loop, even when
        // its policy was already filled and writePolicy changed nothing. "ES" is passed over and
        // does not count as that first one.
        if (!isLegalPersonSubject(type.code) || type.code == QLatin1String("ES")) continue;
        if (!hasRow(code("tipocert"), code("codigo"), type.code)) continue;
        writePolicy(type.code);
        break;
    }
    for (const TCertificateType& type : certificateTypes())
        if (type.addedAtVersion == 101 && !isServerType(type.code)) writePolicy(type.code);
    // Has to precede the writePolicy call, as clearing the column afterwards would wipe a value
    // that the policy had just written.
    m_db.exec(QStringLiteral("UPDATE tipocert SET ExtendedKeyUsages_Cifrado_ES = '' WHERE codigo = 'SL'"));
    writePolicy(code("SL"));
    m_version = 101;
}

// Each step tests the version itself and then raises it, so a store enters at the first step it
// lacks and runs through the rest in order. No step here is optional: an error ends the upgrade.
void SchemaUpgrade::laterSteps() {
    if (m_version < 102) {
        const QList<QPair<QString, QString>> sl = policyColumns(QStringLiteral("SL"), m_documentsAddress);
        // Replaces the notice texts of SL even when they are filled, which writePolicy would not
        // do. The column name is part of the SQL, so each column needs its own statement.
        for (const auto& [column, value] : sl)
            if (column.startsWith(QLatin1String("UserNotice_")))
                m_db.prepare(
                        QStringLiteral("UPDATE tipocert SET %1 = ? WHERE codigo = 'SL'").arg(quoteIdentifier(column)))
                    .bind(1, value)
                    .run();
        m_version = 102;
    }
    if (m_version < 103) {
        for (const QString& usage : {QStringLiteral("Aut"), QStringLiteral("Firma"), QStringLiteral("Cifrado")})
            for (const QString& country : {QStringLiteral("_ES"), QStringLiteral("_EC")}) {
                // The two loops form six names, from UserNotice_Aut_ES to UserNotice_Cifrado_EC.
                // Texts without either misspelling come out unchanged, and NULL stays NULL.
                const QString column = quoteIdentifier(QStringLiteral("UserNotice_") + usage + country);
                m_db.exec(
                    QStringLiteral("UPDATE tipocert SET %1 = replace(replace(%1, 'Firmaorizados', 'autorizados'), "
                                   "'Cifradoorizados', 'autorizados')")
                        .arg(column));
            }
        m_version = 103;
    }
    if (m_version < 104) {
        SqlStatement rows = m_db.prepare(QStringLiteral("SELECT rowid, concepto FROM tipocert"));
        // Changes are gathered first and written after the loop, so the table is not modified
        // while the SELECT is still walking through it. Rows are addressed by rowid, which is
        // unique whatever the codes are.
        QList<QPair<qint64, QString>> changes;
        while (rows.next()) {
            QString concepto = rows.value(1).toString();
            const QString before = concepto;
            concepto.replace(QStringLiteral("juridica"), QStringLiteral("jurídica"));
            concepto.replace(QStringLiteral("fisica"), QStringLiteral("física"));
            // Only the cut word: "Administrativa" and "Administrativo" stay as they are.
            static const QRegularExpression truncated(QStringLiteral("Administrativ(?!\\w)"),
                                                      QRegularExpression::UseUnicodePropertiesOption);
            // The lookahead consumes nothing, so what follows the word is kept: "Administrativ
            // (EC)" becomes "Administrativo (EC)". The Unicode option makes an accented letter
            // count as part of the word too.
            concepto.replace(truncated, QStringLiteral("Administrativo"));
            if (concepto != before) changes.append({rows.value(0).toLongLong(), concepto});
        }
        for (const auto& [rowId, concepto] : changes)
            m_db.prepare(QStringLiteral("UPDATE tipocert SET concepto = ? WHERE rowid = ?"))
                .bind(1, concepto)
                .bind(2, rowId)
                .run();
        m_version = 104;
    }
    // The last two steps add their types only once, even on a store that has them already.
    for (const int version : {105, 106}) {
        // A store at 105 skips the first round and still runs the second. The types are added with
        // their policy, because the writePolicy calls of firstBlock do not run for a store that is
        // past 101.
        if (m_version >= version) continue;
        for (const TCertificateType& type : certificateTypes())
            if (type.addedAtVersion == version &&
                !hasRow(QStringLiteral("tipocert"), QStringLiteral("codigo"), type.code))
                appendType(type.code, type.concepto, true);
        m_version = version;
    }
}

// Runs at every upgrade, whatever the version, and looks for types whose signature policy OID is
// still empty. The same column is handed to writePolicy as its condition, so rows that have the
// OID are not touched. Codes without policy data stay as they are.
void SchemaUpgrade::completeDeliveredPolicies() {
    QStringList withoutPolicy;
    SqlStatement rows = m_db.prepare(QStringLiteral(
        "SELECT codigo FROM tipocert WHERE OID_Politica_Firma_ES IS NULL OR OID_Politica_Firma_ES = ''"));
    while (rows.next()) withoutPolicy.append(rows.value(0).toString().trimmed());
    for (const QString& code : std::as_const(withoutPolicy)) writePolicy(code, "OID_Politica_Firma_ES");
}

void SchemaUpgrade::completeLayout() {
    // Fields that only a delivered store carried: the program reads them, so a
    // store that went through the steps gets them too, with their indexes.
    for (const TableDef& table : dossierSchema()) {
        // Not wrapped in ignoringErrors, so a table that cannot be completed stops the upgrade.
        ensureFields(table.name, table.fields);
        for (const IndexDef& index : table.indexes) {
            // Every index is a step of its own: one that cannot be built, such as a unique index
            // over duplicate rows, is traced and skipped while the others are still created.
            ignoringErrors("index", [&] {
                const QString name = table.name + QLatin1Char('_') + index.name;
                if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                {name})
                        .toLongLong() > 0)
                    return;
                // A copy of the table with this single index keeps createIndexes from trying the
                // others again.
                TableDef one = table;
                one.indexes = {index};
                one.createIndexes(m_db);
            });
        }
    }
}

}  // namespace tessaly
