#include "core/store/DossierDuplicate.h"

#include "core/shared/FileHelpers.h"

#include "core/history/HistoryLog.h"
#include "core/shared/PrivateFile.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tessaly {
namespace {

// The child tables a duplicate copies, in the order it copies them, and their link to the dossier.
const std::pair<const char*, const char*> kChildTables[] = {
    {"extensiontitular", "id"}, {"perfiles", "id"},         {"INCLUDEFIELDS", "Codigo"},
    {"extratitular", "id"},     {"ExtensionDoc", "Codigo"}, {"acreditation", "Codigo"},
    {"alumnoscurso", "id"},     {"facturacion", "id"},      {"subvencion2007", "id"}};

const QString kPendingState = QStringLiteral("10000");

// Copies the rows of TABLE linked to SOURCE, linked to TARGET, every stored
// field but the automatic keys; the main row's state starts pending. Answers the rows copied.
qint64 copyRows(SqlCipherDatabase& database, const QString& table, const QString& link, qint64 source, qint64 target) {
    QStringList columns;
    QStringList values;
    QVariantList bound;
    for (const FieldDef& field : dossierTable(table).fields) {
        // The automatic key is passed over before the link test. For titular, whose key Codigo is
        // also its link, TARGET is therefore never bound and the insert draws a new key.
        if (field.type == FieldType::AutoInc) continue;
        columns.append(quoteIdentifier(field.name));
        if (field.name == link) {
            values.append(QStringLiteral("?"));
            bound.append(target);
        } else if (table == QLatin1String("titular") && field.name == QLatin1String("estado_expediente")) {
            values.append(QStringLiteral("?"));
            bound.append(kPendingState);
        } else {
            values.append(quoteIdentifier(field.name));
        }
    }
    // The WHERE placeholder stands after those of the SELECT list, so SOURCE must be bound last.
    // For titular the list ends up as {"10000", source}.
    bound.append(source);
    database
        .prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
                     .arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                          quoteIdentifier(link)))
        .bindAll(bound)
        .run();
    // changes() reports the latest completed write on the connection, so it is read before another
    // one runs. A child table with no linked rows gives 0, which is not an error.
    return database.scalar(QStringLiteral("SELECT changes()")).toLongLong();
}

// The stored texts of the row of TABLE whose LINK is CODE (none: empty).
QHash<QString, QString> rowTexts(SqlCipherDatabase& database, const QString& table, const QString& link, qint64 code) {
    QHash<QString, QString> texts;
    const TableDef& definition = dossierTable(table);
    SqlStatement row = database.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteIdentifier(table), quoteIdentifier(link)));
    row.bind(1, code);
    if (!row.next()) return texts;
    for (int column = 0; column < row.columnCount(); ++column) {
        const QString name = row.columnName(column);
        const int at = definition.indexOf(name);
        // Fields the schema knows are decoded from their storage form; other columns pass as they
        // come. Keys are stored in lower case, so a lookup has to lower the field name first, as
        // the reader in duplicateDossier does.
        const QVariant value = at < 0 ? row.value(column) : definition.fields[at].fromStorage(row.value(column));
        texts.insert(name.toLower(), value.toString());
    }
    return texts;
}

}  // namespace

TDuplicate duplicateDossier(SqlCipherDatabase& database, qint64 source, const std::function<void()>& newCode,
                            const std::function<QString(qint64 code, const QString& authority)>& folderOf) {
    TDuplicate made;
    bool folderMade = false;
    try {
        database.transaction([&] {
            if (database.scalar(QStringLiteral("SELECT count(*) FROM titular WHERE Codigo = ?"), {source})
                    .toLongLong() == 0)
                throw StoreError(QStringLiteral("no dossier %1").arg(source));
            const QString authority =
                database.scalar(QStringLiteral("SELECT AR FROM titular WHERE Codigo = ?"), {source}).toString();
            newCode();
            // The main row's code is its own automatic key: the store gives the copy the next one.
            copyRows(database, QStringLiteral("titular"), QStringLiteral("Codigo"), source, 0);
            made.code = database.lastInsertRowId();
            for (const auto& [table, link] : kChildTables)
                made.copied.append({QLatin1String(table),
                                    copyRows(database, QLatin1String(table), QLatin1String(link), source, made.code)});

            const QHash<QString, QString> main =
                rowTexts(database, QStringLiteral("titular"), QStringLiteral("Codigo"), made.code);
            const QHash<QString, QString> accreditation =
                rowTexts(database, QStringLiteral("acreditation"), QStringLiteral("Codigo"), made.code);
            const auto reader = [](const QHash<QString, QString>& row) {
                return [&row](const QString& field) { return row.value(field.toLower()); };
            };
            appendHistory(database, historyRow(QStringLiteral("Inserción"), made.code, reader(main),
                                               accreditation.isEmpty() ? THistorySource() : reader(accreditation)));

            made.folder = folderOf(made.code, authority);
            folderMade = !QFileInfo::exists(made.folder);
            if (!QDir().mkpath(QDir(made.folder).filePath(QStringLiteral("bio"))))
                throw StoreError(QStringLiteral("No se puede crear la carpeta %1").arg(made.folder));
            SqlStatement documents =
                database.prepare(QStringLiteral("SELECT id, Archivo FROM ExtensionDoc WHERE Codigo = ? ORDER BY id"));
            documents.bind(1, made.code);
            QList<QPair<qint64, QString>> attachments;
            while (documents.next())
                attachments.append({documents.value(0).toLongLong(), documents.value(1).toString()});
            for (const auto& [id, file] : std::as_const(attachments)) {
                if (file.isEmpty()) continue;
                if (!QFileInfo(file).isFile()) {
                    made.missing.append(file);
                    continue;
                }
                const QString copy = freeFileName(QDir(made.folder), QFileInfo(file).fileName());
                if (!copyPrivateFile(file, copy))
                    throw StoreError(QStringLiteral("No se puede copiar %1 a %2").arg(file, copy));
                made.files.append(copy);
                const FieldDef& archivo = dossierTable(QStringLiteral("ExtensionDoc")).field(QStringLiteral("Archivo"));
                database.prepare(QStringLiteral("UPDATE ExtensionDoc SET Archivo = ? WHERE id = ?"))
                    .bindAll({archivo.toStorage(copy), id})
                    .run();
            }
        });
    } catch (...) {
        if (folderMade) QDir(made.folder).removeRecursively();
        throw;
    }
    return made;
}

}  // namespace tessaly
