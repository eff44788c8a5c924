/*
 * Checks the descriptions looked up for certificate OIDs. One lookup takes an OID and a language
 * code, the other an OID alone and gives a text with accents partly removed for use in
 * certificates.
 */
#include "core/config/OidDescriptions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(getDescOID, LooksUpByTrimmedOidAndLanguage) {
    struct Case {
        QString oid;
        QString language;
        QString description;
    };
    // Spaces around the OID are ignored, but the language must match exactly: "CAT" gives
    // "Cognoms", while "cat", "ENG" and an empty language all give the Spanish "Apellidos". An
    // unknown OID gives an empty string, not an error.
    const Case cases[] = {
        {QStringLiteral(" 2.5.4.4 "), QStringLiteral("CAT"), QStringLiteral("Cognoms")},
        {QStringLiteral("2.5.4.4"), QStringLiteral("ENG"), QStringLiteral("Apellidos")},
        {QStringLiteral("2.5.4.4"), QString(), QStringLiteral("Apellidos")},
        {QStringLiteral("2.5.4.4"), QStringLiteral("cat"), QStringLiteral("Apellidos")},
        {QStringLiteral("2.999.1.60.4"), QStringLiteral("ESP"), QStringLiteral("Importe Limite Firma")},
        {QStringLiteral("2.999.1.60.4"), QStringLiteral("CAT"), QStringLiteral("Import Límit Signatura")},
        {QStringLiteral("2.5.4.42"), QStringLiteral("CAT"), QStringLiteral("Nom")},
        {QStringLiteral("2.999.1.47.1"), QStringLiteral("CAT"), QStringLiteral("UUID Dispositiu CX")},
        {QStringLiteral("2.999.1.82.2"), QStringLiteral("CAT"),
         QStringLiteral("Associació Professional de Perits Informàtics. Número de associat")},
        {QStringLiteral("2.16.724.1.3.5.1.2.5"), QStringLiteral("CAT"),
         QStringLiteral("Denominació de nom de domini IP")},
        {QStringLiteral("1.2.3.4"), QStringLiteral("ESP"), QString()},
    };
    // The OID is added to the message because the cases share this one check.
    for (const Case& c : cases) EXPECT_EQ(getDescOID(c.oid, c.language), c.description) << c.oid.toStdString();
}

TEST(getDescOIDCertificate, DropsAccentsOfLowerCaseVowels) {
    EXPECT_EQ(getDescOIDCertificate(QStringLiteral("2.999.1.45.4")), QStringLiteral("Segundo apellido apoderado"));
    EXPECT_EQ(getDescOIDCertificate(QStringLiteral("2.5.4.7")), QStringLiteral("Poblacion"));
    // The capital "Á" keeps its accent while "geografico" is written without one, so only
    // lower-case vowels are changed.
    EXPECT_EQ(getDescOIDCertificate(QStringLiteral("2.999.1.93")),
              QStringLiteral("Ámbito geografico en que desarrolla su actividad"));
    EXPECT_EQ(getDescOIDCertificate(QStringLiteral("2.999.2.3.1")), QStringLiteral("Cedula del Suscriptor"));
}

}  // namespace
}  // namespace tessaly
