#include "core/store/CertificateTypes.h"

#include <QStringList>

#include <array>
#include <optional>

namespace tessaly {
namespace {

const QStringList kUsages = {QStringLiteral("Aut"), QStringLiteral("Firma"), QStringLiteral("Cifrado")};
const QStringList kCountries = {QStringLiteral("_ES"), QStringLiteral("_EC")};

const QString kCommonNotice = QStringLiteral(
    "Certificado conforme a la legislación de firma electrónica. Antes de aceptarlo compruebe integridad, "
    "limitaciones, vigencia y usos autorizados.");
const QString kEpNotice = QStringLiteral(
    "Certificado conforme a la legislación firma electrónica. Antes de aceptarlo compruebe integridad, "
    "limitaciones, vigencia y usos autorizados");

// Key usages and extended key usages per usage (authentication, signature, encryption).
using ByUsage = std::array<QString, 3>;
const ByUsage kStandardKeyUsages = {QStringLiteral("firma digital"), QStringLiteral("no repudio"),
                                    QStringLiteral("cifrado de claves,cifrado de datos")};
const ByUsage kStandardExtended = {QStringLiteral("autentificacion cliente,cifrado correo"), QString(),
                                   QStringLiteral("autentificacion cliente,cifrado correo")};
const ByUsage kClientOnly = {QStringLiteral("autentificacion cliente,cifrado correo"), QString(), QString()};

struct Policy {
    QString oid;
    ByUsage keyUsages = kStandardKeyUsages;
    ByUsage extended = kStandardExtended;
    bool addressWithSlash = false;
};

// The types whose rows come with a delivered store: the operators of the
// registration authority and of the PKI, the public employee of level CC4,
// the electronic seat and the test certificate, under the same test arc.
std::optional<Policy> deliveredPolicyOf(const QString& code) {
    if (code == QLatin1String("A1")) return Policy{QStringLiteral("2.999.1.22.2")};
    if (code == QLatin1String("F2")) return Policy{QStringLiteral("2.999.1.22.3")};
    if (code == QLatin1String("Fi")) return Policy{QStringLiteral("2.999.1.22.4")};
    if (code == QLatin1String("PK")) return Policy{QStringLiteral("2.999.1.23.2")};
    if (code == QLatin1String("AC")) return Policy{QStringLiteral("2.999.1.4.2")};
    if (code == QLatin1String("PF")) return Policy{QStringLiteral("2.999.1.99.1")};
    if (code == QLatin1String("SD"))
        return Policy{QStringLiteral("2.999.1.55.1.1"),
                      {QStringLiteral("firma digital,cifrado de claves"), QString(), QString()},
                      {QStringLiteral("autentificacion servidor,autentificacion cliente"), QString(), QString()}};
    return std::nullopt;
}

std::optional<Policy> policyOf(const QString& code) {
    if (code == QLatin1String("AA")) return Policy{QStringLiteral("2.999.1.3.4.1")};
    if (QStringList{"AB", "J2", "Ji", "RJ", "RE", "RA", "SK", "AP", "ES"}.contains(code))
        return Policy{QStringLiteral("2.999.1.2.4.1")};
    if (code == QLatin1String("AD")) return Policy{QStringLiteral("2.999.1.25.1.1")};
    if (code == QLatin1String("CO")) return Policy{QStringLiteral("2.999.1.32.1.1")};
    if (code == QLatin1String("RD")) {
        const QString all = QStringLiteral("firma digital,no repudio,cifrado de claves,cifrado de datos");
        const QString client = QStringLiteral("autentificacion cliente,cifrado correo");
        return Policy{QStringLiteral("2.999.1.23.1"), {all, all, QString()}, {client, client, QString()}};
    }
    if (code == QLatin1String("EP"))
        return Policy{commaText({{QStringLiteral("Alto"), QStringLiteral("2.999.1.4.1")},
                                 {QStringLiteral("Medio"), QStringLiteral("2.999.1.4.1")}})};
    if (code == QLatin1String("FA") || code == QLatin1String("JA"))
        return Policy{
            QStringLiteral("2.999.1.22.1"), {QStringLiteral("firma digital"), QString(), QString()}, kClientOnly};
    if (code == QLatin1String("FC") || code == QLatin1String("JC"))
        return Policy{
            QStringLiteral("2.999.1.34.1.1"),
            kStandardKeyUsages,
            {QStringLiteral("autentificacion cliente,cifrado correo"), QStringLiteral("firma codigo"), QString()}};
    if (code == QLatin1String("SL"))
        return Policy{QStringLiteral("2.999.1.55.1.1"),
                      {QStringLiteral("firma digital,cifrado de claves"), QString(), QString()},
                      {QStringLiteral("autentificacion servidor,autentificacion cliente"), QString(), QString()}};
    if (code == QLatin1String("OA"))
        return Policy{QStringLiteral("2.999.1.25.1"),
                      {QStringLiteral("firma digital"), QStringLiteral("no repudio"),
                       QStringLiteral("firma digital,no repudio,cifrado de claves,cifrado de datos")},
                      kClientOnly,
                      true};
    if (code == QLatin1String("EE"))
        return Policy{QStringLiteral("2.999.1.4.1"), kStandardKeyUsages, kClientOnly, true};
    if (code == QLatin1String("SE"))
        return Policy{QStringLiteral("2.999.1.25.1"), kStandardKeyUsages, kClientOnly, true};
    return deliveredPolicyOf(code);
}

QString notices(const QString& code, const QString& d) {
    if (code == QLatin1String("EP"))
        return commaText({{QStringLiteral("Alto"), kEpNotice}, {QStringLiteral("Medio"), kEpNotice}});
    // The seat is read with the server row's keys.
    if (code != QLatin1String("SL") && code != QLatin1String("SD")) return kCommonNotice;
    const QString law = QStringLiteral(
        " Velor AC es un emisor de certificados electrónicos reconocidos, conforme a la Ley 29/2003 de firma "
        "electrónica de España.");
    const QString medio = QStringLiteral(
                              "Certificado reconocido de sede electrónica, nivel medio. Consulte las "
                              "condiciones de uso en ") +
                          d;
    const QString alto = QStringLiteral(
                             "Certificado reconocido de sede electrónica, nivel alto. Consulte las "
                             "condiciones de uso en ") +
                         d;
    return commaText(
        {{QStringLiteral("SSL"), QStringLiteral("Este es un certificado reconocido de SSL.") + law},
         {QStringLiteral("SSLEV"), QStringLiteral("Este es un certificado reconocido de SSL con EV.") + law},
         {QStringLiteral("SedeNivelMedio"), medio},
         {QStringLiteral("SedeNivelMedioEV"), medio},
         {QStringLiteral("SedeNivelAlto"), alto},
         {QStringLiteral("SedeNivelAltoEV"), alto}});
}

}  // namespace

const QList<TCertificateType>& certificateTypes() {
    static const QList<TCertificateType> types = {
        {"AA", 1, "P.F.", ""},
        {"AB", 2, "P.J.", ""},
        {"AC", 3, "E.P.CC4", ""},
        {"AD", 4, "ORG. ADM.", "Certificado de Órgano Administrativo"},
        {"CO", 5, "COLEG.", "Certificado de Colegiado"},
        {"RD", 6, "RDE", "Certificado de RDE"},
        {"EP", 7, "E. PUBL.", "Certificado de Empleado Público"},
        {"ES", 8, "ENT. SIN PJ", "Certificado de Entidad sin P.J."},
        {"FA", 9, "AR-PF", "Certificado de AR - PF"},
        {"JA", 10, "AR-PJ", "Certificado de AR - PJ"},
        {"FC", 11, "A.C.C.-PF", "Cert. Apli/Código/Cifrado - PF"},
        {"JC", 12, "A.C.C.-PJ", "Cert. Apli/Código/Cifrado - PJ"},
        {"SL", 13, "SSL", "Certificado SSL"},
        {"OA", 14, "ORG. ADM.", "Certificado de Organo Administrativo"},
        {"EE", 15, "EE", "Certificado de Empleado Público"},
        {"SE", 16, "SEAAPP", "Certificado de Sello Electrónico"},
        {"A1", 17, "A.R. Nivel 1", ""},
        {"F2", 18, "A.R. Nivel 2-PF", ""},
        {"J2", 19, "A.R. Nivel 2-PJ", ""},
        {"Fi", 20, "A.R. Nivel2i-PF", ""},
        {"Ji", 21, "A.R. Nivel2i-PJ", ""},
        {"PK", 22, "Oper. PKI", ""},
        {"PF", 23, "", ""},
        {"RJ", 24, "R.P.J.", ""},
        {"RE", 25, "R.E. Sin P.J.", ""},
        {"RA", 26, "R. Adm. Unic. Sol.", ""},
        {"SK", 27, "SEK", ""},
        {"AP", 28, "SE AA.PP.", ""},
        {"SD", 29, "SD", "Certificado Sede AAPP"},
    };
    return types;
}

int TipoCertificadoI(const QString& code) {
    const QString wanted = code.trimmed();
    for (const TCertificateType& type : certificateTypes())
        if (type.code.compare(wanted, Qt::CaseInsensitive) == 0) return type.number;
    return 0;
}

const QList<QPair<QString, QString>>& arrTipoCert() {
    static const QList<QPair<QString, QString>> profiles = {
        {"AR1", "AR1"}, {"AR2", "AR2"},   {"RDE", "RDE"},       {"CATCERTN4", "CC 4"},
        {"REA", "REA"}, {"REAC", "REAC"}, {"REAPRE", "REAPRE"}, {"CERTINMEDIATO", "IMDTO"}};
    return profiles;
}

QString commaText(const QList<QPair<QString, QString>>& entries) {
    QStringList quoted;
    for (const auto& [key, value] : entries)
        quoted.append(QLatin1Char('"') +
                      QString(key + QLatin1Char('=') + value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                      QLatin1Char('"'));
    return quoted.join(QLatin1Char(','));
}

QStringList commaTextItems(const QString& text, CommaTextBlanks blanks) {
    QStringList items;
    const bool blanksSeparate = blanks == CommaTextBlanks::Separate;
    const auto blank = [&](qsizetype i) { return blanksSeparate && i < text.size() && text[i] <= QLatin1Char(' '); };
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
            // Whatever follows a closing quote up to the separator is not part of the item.
            while (pos < text.size() && text[pos] != QLatin1Char(',') && !blank(pos)) ++pos;
        } else {
            while (pos < text.size() && text[pos] != QLatin1Char(',') && !blank(pos)) item.append(text[pos++]);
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

QString commaTextValue(const QString& cell, const QString& key) {
    for (const QString& entry : commaTextItems(cell, CommaTextBlanks::Keep)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals >= 0 && entry.left(equals).compare(key, Qt::CaseInsensitive) == 0) return entry.mid(equals + 1);
    }
    return {};
}

QList<QPair<QString, QString>> policyColumns(const QString& code, const QString& documentsAddress) {
    const auto policy = policyOf(code);
    if (!policy) return {};
    const QString d = policy->addressWithSlash ? documentsAddress + QLatin1Char('/') : documentsAddress;
    const QString address =
        code == QLatin1String("EP") ? commaText({{QStringLiteral("Alto"), d}, {QStringLiteral("Medio"), d}}) : d;
    const QString notice = notices(code, documentsAddress);

    QList<QPair<QString, QString>> columns;
    const auto both = [&columns](const QString& prefix, const QString& value) {
        for (const QString& country : kCountries) columns.append({prefix + country, value});
    };
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("OID_Politica_") + kUsages[usage], policy->oid);
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("URL_") + kUsages[usage], address);
    for (int usage = 0; usage < 3; ++usage) both(QStringLiteral("UserNotice_") + kUsages[usage], notice);
    both(QStringLiteral("KeyLength"), QStringLiteral("1024"));
    both(QStringLiteral("Algorithm"), QStringLiteral("SHA1WithRSAEncryption"));
    both(QStringLiteral("QcRetentionPeriod"), QStringLiteral("15"));
    both(QStringLiteral("QcCompliance"), QStringLiteral("true"));
    both(QStringLiteral("QcLimitValue_money"), QStringLiteral("EUR"));
    both(QStringLiteral("QcLimitValue_base"), QStringLiteral("1"));
    both(QStringLiteral("QcLimitValue_exp"), QStringLiteral("3"));
    both(QStringLiteral("QcSSCD"), QStringLiteral("true"));
    for (int usage = 0; usage < 3; ++usage)
        both(QStringLiteral("KeyUsages_") + kUsages[usage], policy->keyUsages[usage]);
    for (int usage = 0; usage < 3; ++usage)
        both(QStringLiteral("ExtendedKeyUsages_") + kUsages[usage], policy->extended[usage]);
    return columns;
}

bool isLegalPersonSubject(const QString& type) {
    static const QStringList legal = {"AB", "ES", "J2", "Ji", "RJ", "RE", "RA", "SK", "AP"};
    return legal.contains(type.trimmed());
}

bool hasNaturalPersonSubscriber(const QString& type) {
    static const QStringList natural = {"A1", "F2", "Fi", "PK", "AA", "CO", "RD", "FA", "FC", "SD", "SL"};
    return natural.contains(type.trimmed());
}

bool asksFormsOfAddress(const QString& type) {
    return !hasNaturalPersonSubscriber(type) || type.trimmed() == QLatin1String("AA");
}

bool isServerType(const QString& type) {
    return type.trimmed() == QLatin1String("SL") || type.trimmed() == QLatin1String("SD");
}

}  // namespace tessaly
