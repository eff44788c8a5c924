/*
 * Fills a newly created store with its tables and the fixed rows the program looks things up in.
 * The constant arrays hold the literal data, and createCurrentStore writes them inside a single
 * transaction: tables first, then the history chain, the version row, the certificate types and
 * the smaller lists. The country positions are not stored in the data but computed by
 * countryOrders. That function and the two exported arrays are also used by the schema upgrade, so
 * a change to them alters what older stores receive as well as new ones.
 */
#include "core/store/ReferenceRows.h"

#include "core/history/HistoryChain.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"

#include <algorithm>

namespace tessaly {

// The bound 40 is repeated in the header and has to grow with the list: one entry too many does
// not compile, while one too few leaves null pointers, which the insert loop would turn into a row
// of empty texts. The second value is the full code the upgrade searches by. It can have four
// digits, but only its first three characters reach the CODE column, so "3211", "3212" and "3213"
// are all stored as "321" and differ by OID alone.
const OidExtensionRow kOidExtensionRows[40] = {
    {"2.999.1.82", "82", "Asociación Profesional de Peritos Informáticos"},
    {"2.999.1.82.1", "821", "Asociación Profesional de Peritos Informáticos"},
    {"2.999.1.82.2", "822", "Asociación Profesional de Peritos Informáticos. Número de asociado"},
    {"2.999.1.29.1", "291", "Nombre del Responsable del Certificado"},
    {"2.999.1.29.2", "292", "Primer Apellido del Responsable del Certificado"},
    {"2.999.1.29.3", "293", "Segundo Apellido del Responsable del Certificado"},
    {"2.999.1.29.4", "294", "Documento de Identificación Personal Responsable"},
    {"2.999.1.29.5", "295", "Correo electrónico del Responsable del Certificado"},
    {"2.999.1.29.7", "297", "Departamento al que está adscripto Responsable"},
    {"2.999.1.10.1", "101", "Nombre del Representante legal"},
    {"2.999.1.10.2", "102", "Primer Apellido del Representante legal"},
    {"2.999.1.10.3", "103", "Segundo Apellido del Representante legal"},
    {"2.999.1.10.4", "104", "Documento de Identificación Personal Representante legal"},
    {"2.999.1.10.5", "105", "Documento acreditativo Representante legal"},
    {"2.999.1.10.6", "106", "Si los poderes son mancomunados"},
    {"2.999.1.10.7", "107", "Dirección correo electrónico representante legal"},
    {"1.3.6.1.4.1.311.60.2.1.1", "3211", "Localidad en la que está registrada"},
    {"1.3.6.1.4.1.311.60.2.1.2", "3212", "Provincia en la que está registrada la empresa"},
    {"1.3.6.1.4.1.311.60.2.1.3", "3213", "País en el que está registrada la empresa"},
    {"2.999.2.3.11", "311", "RUC TITULAR"},
    {"2.999.2.3.6", "306", "RUC institución"},
    {"2.999.2.3.7", "307", "Dirección Fiscal"},
    {"2.999.2.3.1", "301", "Cédula del Suscriptor"},
    {"2.999.2.3.2", "302", "Nombres del Suscriptor"},
    {"2.999.2.3.3", "303", "Primer Apellido Suscriptor"},
    {"2.999.2.3.4", "304", "Segundo Apellido Suscriptor"},
    {"2.999.2.3.5", "305", "Cargo"},
    {"2.999.2.3.8", "308", "Teléfono"},
    {"2.999.2.3.9", "309", "Ciudad"},
    {"2.999.2.3.10", "310", "Razón Social"},
    {"2.999.2.3.12", "312", "País"},
    {"2.999.2.3.41", "341", "Correo electrónico del Responsable del Certificado"},
    {"2.999.2.3.42", "342", "Departamento al que está adscripto Responsable"},
    {"2.999.2.3.30", "330", "Nombre del Representante legal"},
    {"2.999.2.3.31", "331", "Primer apellido del Representante legal"},
    {"2.999.2.3.32", "332", "Segundo Apellido del Representante legal"},
    {"2.999.2.3.33", "333", "Cédula de Identificación Personal Representante legal"},
    {"2.999.2.3.34", "334", "Documento acreditativo Representante legal"},
    {"2.999.2.3.35", "335", "Si los poderes son mancomunados"},
    {"2.999.2.3.36", "336", "Dirección correo electrónico representante legal"},
};

// The position of a row matters: the upgrade inserts the first four by index when it creates
// detperfil, and adds CATCERTN4 separately after looking for it by OID. A new row placed among the
// first four would push another one out of that loop. A new store gets all five.
const ProfileDefinitionRow kProfileDefinitionRows[5] = {
    {"Operador de AR Nivel 1", "AR1", "2.999.1.42.2"},    {"Certificado de AR Nivel 1", "AR1", "NONE"},
    {"Certificado de AR Nivel 2", "AR2", "2.999.1.42.4"}, {"Certificado de RDE", "2.999.1.42.3", "NONE"},
    {"Certificado de CatCert N4", "CATCERTN4", "NONE"},
};

namespace {

struct Country {
    const char* iso;
    const char* name;
    const char* nationality;
};
// The sequence here has no effect on the list order, because createCurrentStore passes the codes
// through countryOrders. With these 24 entries "es" gets 1, "ec" 2, and the other 22 get 3 ("ar")
// to 24 ("ve"). Adding a country shifts the numbers of those that sort after it. Names and
// nationalities contain accented letters and are therefore read as UTF-8, the codes as Latin-1.
const Country kCountries[] = {
    {"es", "España", "Española"},
    {"ec", "Ecuador", "Ecuatoriana"},
    {"mx", "México", "Mexicana"},
    {"pe", "Perú", "Peruana"},
    {"do", "Rep. Dominicana", "Dominicana"},
    {"ar", "Argentina", "Argentina"},
    {"bo", "Bolivia", "Boliviana"},
    {"br", "Brasil", "Brasileña"},
    {"cl", "Chile", "Chilena"},
    {"co", "Colombia", "Colombiana"},
    {"cu", "Cuba", "Cubana"},
    {"de", "Alemania", "Alemana"},
    {"fr", "Francia", "Francesa"},
    {"gb", "Reino Unido", "Británica"},
    {"it", "Italia", "Italiana"},
    {"ma", "Marruecos", "Marroquí"},
    {"mt", "Malta", "Maltesa"},
    {"pa", "Panamá", "Panameña"},
    {"pt", "Portugal", "Portuguesa"},
    {"py", "Paraguay", "Paraguaya"},
    {"ro", "Rumanía", "Rumana"},
    {"us", "Estados Unidos", "Estadounidense"},
    {"uy", "Uruguay", "Uruguaya"},
    {"ve", "Venezuela", "Venezolana"},
};

// Writes one tipocert row per known certificate type. The policy columns go into the same INSERT
// as the code, so a type for which policyColumns returns nothing still gets its row, with just the
// three base values.
void insertTypes(SqlCipherDatabase& database, const QString& documentsAddress) {
    const TableDef& tipocert = dossierTable(QStringLiteral("tipocert"));
    for (const TCertificateType& type : certificateTypes()) {
        QList<QPair<QString, QVariant>> values = {{QStringLiteral("codigo"), type.code},
                                                  {QStringLiteral("concepto"), type.concepto},
                                                  {QStringLiteral("Order2Show"), type.offerOrder}};
        for (const auto& [column, value] : policyColumns(type.code, documentsAddress)) values.append({column, value});
        tipocert.insert(database, values);
    }
}

}  // namespace

// Takes the list by value because it sorts it, leaving the caller's list as it was. The counter
// advances only for codes other than "es" and "ec": {"us", "es", "ar", "ec"} is sorted to ar, ec,
// es, us and yields ar 3, ec 2, es 1, us 4. The comparison is case-sensitive, and an empty list
// gives an empty hash.
QHash<QString, int> countryOrders(QStringList isoCodes) {
    std::sort(isoCodes.begin(), isoCodes.end());
    QHash<QString, int> orders;
    int next = 3;
    for (const QString& iso : isoCodes)
        orders.insert(iso, iso == QLatin1String("es") ? 1 : iso == QLatin1String("ec") ? 2 : next++);
    return orders;
}

void createCurrentStore(SqlCipherDatabase& database, const QString& documentsAddress) {
    database.transaction([&] {
        // The tables have to exist before anything else in this block, since each later step
        // inserts into them or builds on them.
        for (const TableDef& table : dossierSchema()) table.create(database);
        HistoryChain(database).ensure();
        // SchemaUpgrade::run reads this number as the version to start from, so it decides which
        // numbered steps a new store skips.
        dossierTable(QStringLiteral("version")).insert(database, {{QStringLiteral("version"), kCurrentSchemaVersion}});
        insertTypes(database, documentsAddress);

        const TableDef& isocountry = dossierTable(QStringLiteral("isocountry"));
        QStringList isoCodes;
        for (const Country& country : kCountries) isoCodes.append(QString::fromLatin1(country.iso));
        // All codes must be collected before numbering, because the position of one country
        // depends on how many others sort before it.
        const QHash<QString, int> orders = countryOrders(isoCodes);
        for (const Country& country : kCountries) {
            const QString iso = QString::fromLatin1(country.iso);
            isocountry.insert(database, {{QStringLiteral("iso"), iso},
                                         {QStringLiteral("Country"), QString::fromUtf8(country.name)},
                                         {QStringLiteral("Orden"), orders.value(iso)},
                                         {QStringLiteral("Nacionalidad"), QString::fromUtf8(country.nationality)}});
        }
        const TableDef& cards = dossierTable(QStringLiteral("tipotarjeta"));
        for (const char* card : {"VISA", "MasterCard", "American Express"})
            cards.insert(database, {{QStringLiteral("Nombre"), QString::fromLatin1(card)}});
        const TableDef& extensions = dossierTable(QStringLiteral("OIDExtension"));
        // The code is cut to three characters exactly as addOidExtensions does in the upgrade, so
        // new and upgraded stores hold the same CODE values.
        for (const OidExtensionRow& row : kOidExtensionRows)
            extensions.insert(database, {{QStringLiteral("OID"), QString::fromLatin1(row.oid)},
                                         {QStringLiteral("CODE"), QString::fromLatin1(row.code).left(3)},
                                         {QStringLiteral("Descripcion"), QString::fromUtf8(row.descripcion)}});
        const TableDef& profiles = dossierTable(QStringLiteral("detperfil"));
        for (const ProfileDefinitionRow& row : kProfileDefinitionRows)
            profiles.insert(database, {{QStringLiteral("Descripcion"), QString::fromUtf8(row.descripcion)},
                                       {QStringLiteral("OID"), QString::fromLatin1(row.oid)},
                                       {QStringLiteral("OIDREST"), QString::fromLatin1(row.oidRest)},
                                       {QStringLiteral("ViewInList"), false}});
    });
}

}  // namespace tessaly
