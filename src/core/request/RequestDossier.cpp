/*
 * Copies a dossier out of the open views and the database into rows that can be read without them.
 * RequestRow finds fields by name in any letter case and converts them on reading. Rows taken from
 * the views share the dossier's uncarried list, where text() records fields whose value the
 * documents cannot hold, so the list can keep growing while the rows are read.
 */
#include "core/request/RequestDossier.h"

#include "core/request/RequestDocuments.h"
#include "core/shared/Cp1252.h"
#include "core/shared/XmlText.h"
#include "core/store/TDM.h"

namespace tessaly {
namespace {

// A closed or empty view gives no values, and a RequestRow built from that answers every field
// with null instead of throwing.
QHash<QString, QVariant> currentRow(const TableHandle& view) {
    QHash<QString, QVariant> values;
    if (!view.isOpen() || view.isEmpty()) return values;
    for (const FieldDef& field : view.definition().fields) values.insert(field.name, view.value(field.name));
    return values;
}

// Walks the view's own cursor and leaves it on the first row, so the position it had before is
// lost.
QList<RequestRow> allRows(TableHandle& view, const QString& table, const UncarriedFields& uncarried) {
    QList<RequestRow> rows;
    if (!view.isOpen()) return rows;
    for (view.first(); !view.eof(); view.next()) rows.append(RequestRow(table, currentRow(view), uncarried));
    view.first();
    return rows;
}

}  // namespace

// Values are keyed in lower case; m_names keeps the stored spelling for the labels that text()
// reports.
RequestRow::RequestRow(QString table, const QHash<QString, QVariant>& values, UncarriedFields uncarried)
    : m_table(std::move(table)), m_uncarried(std::move(uncarried)) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        m_values.insert(it.key().toLower(), it.value());
        m_names.insert(it.key().toLower(), it.key());
    }
}

QVariant RequestRow::value(const QString& field) const {
    // A name the row does not have is a fault of the reader, never an empty value.
    if (!m_values.isEmpty() && !m_names.contains(field.toLower()))
        throw RequestError(QStringLiteral("%1 has no field %2").arg(m_table, field));
    return m_values.value(field.toLower());
}

// An unencodable value is still returned unchanged; only its label, such as titular.TipoCert, is
// noted, once however often it is read. Booleans become "1" or "0" because QVariant would give
// "true" or "false".
QString RequestRow::text(const QString& field) const {
    const QVariant stored = value(field);
    if (stored.isNull()) return {};
    if (stored.typeId() == QMetaType::Bool) return stored.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    const QString text = stored.toString();
    if (m_uncarried && !(cp1252::canEncode(text) && isXmlText(text))) {
        const QString label = m_table + QLatin1Char('.') + m_names.value(field.toLower(), field);
        if (!m_uncarried->contains(label)) m_uncarried->append(label);
    }
    return text;
}

// Null and any text other than "1" or "true" count as false, so a stored 2 is false too.
bool RequestRow::boolean(const QString& field) const {
    const QVariant stored = value(field);
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    const QString text = stored.toString().trimmed();
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Each format is tried only while nothing has parsed: "31/12/1999" fails as ISO and with a time,
// then reads as midnight of that day. Text that fits no format returns an invalid QDateTime, which
// the caller has to check.
QDateTime RequestRow::dateTime(const QString& field) const {
    const QVariant stored = value(field);
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return QDateTime(stored.toDate(), QTime(0, 0));
    const QString text = stored.toString().trimmed();
    // Stored texts: ISO dates, or the program's short date format of older stores.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")})
        if (!parsed.isValid()) parsed = QDateTime(QDate::fromString(text, format), QTime(0, 0));
    return parsed;
}

bool TRequestDossier::hasProfile(const QString& key) const {
    for (const auto& [profile, value] : profiles)
        if (profile == key) return true;
    return false;
}

// The single rows come from wherever each view's cursor stands, so TDM must already be positioned
// on the wanted dossier.
TRequestDossier readRequestDossier(TDM& tdm) {
    TRequestDossier dossier;
    const auto row = [&dossier](TableHandle& view, const char* table) {
        return RequestRow(QString::fromLatin1(table), currentRow(view), dossier.uncarried);
    };
    dossier.titular = row(tdm.ViewMain(), "titular");
    dossier.extratitular = row(tdm.view(View::extratitular), "extratitular");
    dossier.extensiontitular = row(tdm.view(View::ExtensionTitular), "extensiontitular");
    dossier.facturacion = row(tdm.view(View::facturacion), "facturacion");
    dossier.acreditation = row(tdm.view(View::ViewAcreditacion), "acreditation");
    dossier.includeFields = row(tdm.view(View::viewIncludeFIelds), "INCLUDEFIELDS");
    dossier.typeLabel = tdm.ViewMain().isEmpty() ? QString() : tdm.ViewMain().text(QStringLiteral("LookUpTipoCert"));
    // Keys are trimmed and lower-cased, so look countries up in lower case.
    SqlStatement countries = tdm.store().database().prepare(QStringLiteral("SELECT iso, Country FROM isocountry"));
    while (countries.next())
        dossier.countries.insert(countries.value(0).toString().trimmed().toLower(), countries.value(1).toString());

    // Needs titular loaded above, since its TipoCert is the key. A null or unknown code matches
    // nothing and leaves tipocert as constructed.
    SqlStatement type =
        tdm.store().database().prepare(QStringLiteral("SELECT * FROM tipocert WHERE codigo = ? LIMIT 1"));
    type.bind(1, dossier.titular.value(QStringLiteral("TipoCert")));
    if (type.next()) {
        QHash<QString, QVariant> values;
        for (int i = 0; i < type.columnCount(); ++i) values.insert(type.columnName(i), type.value(i));
        // With no list to report to, text() skips the encoding check for this row.
        dossier.tipocert = RequestRow(QStringLiteral("tipocert"), values, nullptr);
    }
    TableHandle& profiles = tdm.view(View::perfiles);
    profiles.refresh();
    for (const RequestRow& profile : allRows(profiles, QStringLiteral("perfiles"), dossier.uncarried))
        dossier.profiles.append({profile.text(QStringLiteral("perfil")), profile.text(QStringLiteral("valor"))});
    dossier.students = allRows(tdm.view(View::Alumno), QStringLiteral("alumnoscurso"), dossier.uncarried);
    dossier.documents = allRows(tdm.view(View::ViewDocument), QStringLiteral("ExtensionDoc"), dossier.uncarried);
    return dossier;
}

}  // namespace tessaly
