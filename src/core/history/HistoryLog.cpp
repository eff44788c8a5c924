/*
 * Builds the row that records one action on a dossier, and stores it. historyRow puts the time,
 * action and code first, then copies values through the caller's reader functions, shaped by the
 * logs table's own definition. appendHistory inserts such a row and seals it; nothing reaches the
 * database before that call.
 */
#include "core/history/HistoryLog.h"

#include "core/history/HistoryChain.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"

#include <QDateTime>

namespace tessaly {
namespace {

const char* const kFromMain[] = {
    "Nombre", "Apellido1",    "Apellido2", "NIFtitular", "NIFresponsable", "CommonName", "EMail",
    "Limite", "Telefono1",    "Movil",     "DirFiscal",  "FormaJuridica",  "Poblacion",  "Provincia",
    "CP",     "Denominacion", "iso"};
// The dossier's field and the history's, where their names differ.
const std::pair<const char*, const char*> kRenamedFromMain[] = {
    {"Fax", "FAX"},           {"LookUpISOCountry", "Country"}, {"LookUpTipoCert", "lookupTipoCert"},
    {"LookUpAR", "lookupAR"}, {"atr0_35", "atr0_35"},          {"Moneda", "Moneda"}};
const char* const kFromAccreditation[] = {"documento", "tipo",     "entidad",    "fecha1",
                                          "fecha2",    "registro", "inscripcion"};

// Takes a C, a digit and at most two more characters: C1 and C123 pass, CP, Codigo and C1234 do
// not.
bool isAttributeField(const QString& name) {
    return name.startsWith(QLatin1Char('C')) && name.size() <= 4 && name.size() > 1 && name[1].isDigit();
}

}  // namespace

QList<QPair<QString, QVariant>> historyRow(const QString& action, const QVariant& code, const THistorySource& main,
                                           const THistorySource& accreditation) {
    const TableDef& logs = dossierTable(QStringLiteral("logs"));
    QList<QPair<QString, QVariant>> row = {{QStringLiteral("IDFecha"), QDateTime::currentDateTime()},
                                           {QStringLiteral("TipoAccion"), action},
                                           {QStringLiteral("Codigo"), code}};
    const auto copy = [&](const THistorySource& source, const QString& from, const QString& to) {
        const FieldDef& field = logs.field(to);
        // The source is asked by the dossier's name, but type and width come from the history's
        // field; a text width of 5 turns ABCDEFG into ABCDE.
        QString value = source(from);
        if (field.type == FieldType::Text) value = value.left(field.width);
        row.append({to, value});
    };
    for (const char* field : kFromMain) copy(main, QLatin1String(field), QLatin1String(field));
    for (const auto& [from, to] : kRenamedFromMain) copy(main, QLatin1String(from), QLatin1String(to));
    for (const FieldDef& field : logs.fields)
        if (isAttributeField(field.name)) copy(main, field.name, field.name);
    // Without a reader these fields are left out of the row, not added empty; calling an empty
    // std::function would throw.
    if (accreditation)
        for (const char* field : kFromAccreditation) copy(accreditation, QLatin1String(field), QLatin1String(field));
    return row;
}

void appendHistory(SqlCipherDatabase& database, const QList<QPair<QString, QVariant>>& row) {
    database.transaction([&] {
        dossierTable(QStringLiteral("logs")).insert(database, row);
        // Must directly follow the insert: the row to seal is found by the last inserted id.
        HistoryChain(database).seal(database.lastInsertRowId());
    });
}

}  // namespace tessaly
