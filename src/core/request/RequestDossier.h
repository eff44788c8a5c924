#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tessaly {

class TDM;

// The fields a request document could not carry, by label ("titular.Nombre").
// Shared by the rows of one dossier so a build can report them all at once.
using UncarriedFields = std::shared_ptr<QStringList>;

// One stored row of the dossier, read by field name in any case. Every text
// handed out is checked: a character outside Windows-1252 or XML text cannot
// travel to the authority, so its field is listed instead of being changed.
class RequestRow {
public:
    RequestRow() = default;
    // VALUES by field name as stored.
    RequestRow(QString table, const QHash<QString, QVariant>& values, UncarriedFields uncarried);

    bool exists() const { return !m_values.isEmpty(); }
    // RequestError for a field the row does not have (a stored row has all of its table's).
    QVariant value(const QString& field) const;
    // Booleans as "1"/"0", nulls as "", everything else as its text.
    QString text(const QString& field) const;
    bool boolean(const QString& field) const;
    // A stored date (or date and time, ISO or dd/MM/yyyy); invalid when empty or unreadable.
    QDateTime dateTime(const QString& field) const;

private:
    QString m_table;
    QHash<QString, QVariant> m_values;  // by lower-cased name
    QHash<QString, QString> m_names;    // the stored name of each
    UncarriedFields m_uncarried;
};

// What the request builders read of the current dossier, taken from the data
// module in one go so the builders never touch the store.
struct TRequestDossier {
    UncarriedFields uncarried = std::make_shared<QStringList>();
    RequestRow titular, extratitular, extensiontitular, facturacion, acreditation;
    RequestRow tipocert;                      // the row of the dossier's certificate type
    RequestRow includeFields;                 // INCLUDEFIELDS: what the certificate shows
    QString typeLabel;                        // LookUpTipoCert, as the dossier list shows it
    QHash<QString, QString> countries;        // isocountry: name by lower-case code
    QList<QPair<QString, QString>> profiles;  // perfiles: (perfil, valor) in stored order
    QList<RequestRow> students;               // alumnoscurso
    QList<RequestRow> documents;              // ExtensionDoc

    QString type() const { return titular.text(QStringLiteral("TipoCert")); }
    bool hasProfile(const QString& key) const;
    // "CERTINMEDIATO" among the profiles.
    bool isImmediate() const { return hasProfile(QStringLiteral("CERTINMEDIATO")); }
    // The name of the country whose code ROW's FIELD holds.
    QString countryOf(const RequestRow& row, const QString& field) const {
        return countries.value(row.text(field).trimmed().toLower());
    }
};

// Reads the current dossier of TDM (its views as they stand).
TRequestDossier readRequestDossier(TDM& tdm);

}  // namespace tessaly
