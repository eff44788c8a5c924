#include "core/request/KeyUsages.h"

#include "core/request/RequestDossier.h"
#include "core/request/XmlNode.h"
#include "core/store/CertificateTypes.h"

namespace tessaly {
namespace {

QString usageColumn(const char* prefix, TTipoUsoCertificado usage, const QString& isoCountry) {
    static const char* parts[] = {"Aut", "Firma", "Cifrado"};
    return QLatin1String(prefix) + QLatin1String(parts[usage]) +
           (isoCountry == QLatin1String("es") ? QStringLiteral("_ES") : QStringLiteral("_EC"));
}

// The stored list with blanks kept inside items: blanks become "_" for the split and come back after.
QStringList usageList(const QString& text) {
    QStringList items = commaTextItems(QString(text).replace(QLatin1Char(' '), QLatin1Char('_')));
    for (QString& item : items) item.replace(QLatin1Char('_'), QLatin1Char(' '));
    return items;
}

}  // namespace

QStringList commaTextItems(const QString& text) {
    QStringList items;
    const auto blank = [&text](qsizetype i) { return i < text.size() && text[i] <= QLatin1Char(' '); };
    qsizetype pos = 0;
    while (blank(pos)) ++pos;
    while (pos < text.size()) {
        QString item;
        if (text[pos] == QLatin1Char('"')) {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == QLatin1Char('"')) {
                    if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                        item.append(QLatin1Char('"'));
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item.append(text[pos++]);
            }
        } else {
            while (pos < text.size() && text[pos] > QLatin1Char(' ') && text[pos] != QLatin1Char(','))
                item.append(text[pos++]);
        }
        items.append(item);
        while (blank(pos)) ++pos;
        if (pos < text.size() && text[pos] == QLatin1Char(',')) {
            ++pos;
            while (blank(pos)) ++pos;
            if (pos == text.size()) items.append(QString());
        }
    }
    return items;
}

void InsertarKeyUsages(const RequestRow& tipocert, const QString& code, TTipoUsoCertificado usage,
                       const QString& typecert, TTipoEp level, const QString& isoCountry, XmlNode& applicant) {
    QString text = tipocert.text(usageColumn("KeyUsages_", usage, isoCountry));
    if (code == QLatin1String("EP"))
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
    for (const QString& keyUsage : usageList(text))
        item.addText(QStringLiteral("ExtendedKeyUsage"), keyUsage.trimmed());
}

}  // namespace tessaly
