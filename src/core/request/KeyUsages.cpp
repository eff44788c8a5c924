/*
 * Turns the usage lists of a certificate type's row into XML under the applicant. Both entry
 * points pick a column by usage and country, split its text and add one element per usage to a
 * newly added item. For a public employee the key usages are first narrowed to the requested
 * level.
 */
#include "core/request/KeyUsages.h"

#include "core/request/RequestDossier.h"
#include "core/request/XmlNode.h"
#include "core/store/CertificateTypes.h"

namespace tessaly {
namespace {

// USAGE indexes the table directly, so its values must stay 0 to 2 in this order. Prefix
// "KeyUsages_" with index 1 and "es" gives KeyUsages_Firma_ES; anything but lower-case "es"
// selects _EC.
QString usageColumn(const char* prefix, TTipoUsoCertificado usage, const QString& isoCountry) {
    static const char* parts[] = {"Aut", "Firma", "Cifrado"};
    return QLatin1String(prefix) + QLatin1String(parts[usage]) +
           (isoCountry == QLatin1String("es") ? QStringLiteral("_ES") : QStringLiteral("_EC"));
}

// The stored list with blanks kept inside items: blanks become "_" for the split and come back after.
QStringList usageList(const QString& text) {
    QStringList items =
        commaTextItems(QString(text).replace(QLatin1Char(' '), QLatin1Char('_')), CommaTextBlanks::Separate);
    for (QString& item : items) item.replace(QLatin1Char('_'), QLatin1Char(' '));
    return items;
}

// One entry with either prefix, in any letter case, is enough to treat the whole list as given per
// level.
bool hasLevelEntries(const QString& text) {
    for (const QString& entry : commaTextItems(text, CommaTextBlanks::Keep))
        if (entry.startsWith(QLatin1String("ALTO="), Qt::CaseInsensitive) ||
            entry.startsWith(QLatin1String("MEDIO="), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

void InsertarKeyUsages(const RequestRow& tipocert, const QString& code, TTipoUsoCertificado usage,
                       const QString& typecert, TTipoEp level, const QString& isoCountry, XmlNode& applicant) {
    QString text = tipocert.text(usageColumn("KeyUsages_", usage, isoCountry));
    // A public employee's usages are given per level (ALTO=..., MEDIO=...);
    // a store that keeps one plain list for both gives it to either level.
    if (code == QLatin1String("EP") && hasLevelEntries(text))
        text = commaTextValue(text, level == tepAlto ? QStringLiteral("ALTO") : QStringLiteral("MEDIO"));
    XmlNode item = applicant.child(QStringLiteral("keyusagesnode")).add(QStringLiteral("keyusages"));
    item.set(QStringLiteral("Keyusagestypecert"), typecert);
    for (const QString& keyUsage : usageList(text)) item.addText(QStringLiteral("keyusage"), keyUsage);
}

void InsertarExtendedKeyUsages(const RequestRow& tipocert, TTipoUsoCertificado usage, const QString& typecert,
                               const QString& isoCountry, XmlNode& applicant) {
    const QString text = tipocert.text(usageColumn("ExtendedKeyUsages_", usage, isoCountry));
    XmlNode item = applicant.child(QStringLiteral("ExtendedKeyUsagesnode")).add(QStringLiteral("ExtendedKeyUsages"));
    item.set(QStringLiteral("ExtendedKeyUsageTypeCert"), typecert);
    // A blank after a comma passes the split as "_", so "a, b" yields "a" and " b"; trimming
    // removes that leading blank.
    for (const QString& keyUsage : usageList(text))
        item.addText(QStringLiteral("ExtendedKeyUsage"), keyUsage.trimmed());
}

}  // namespace tessaly
