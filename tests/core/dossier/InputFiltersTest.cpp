/*
 * Checks the input rules at three levels: a single key, a pasted text, and the whole text of a
 * field. filterKey and acceptsPaste only judge, by kind of field, while applyFieldInput returns
 * the corrected text. The rule for a field is found by table and field name through fieldInput,
 * and the country can change the outcome.
 */
#include "core/dossier/InputFilters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(InputFilters, KeysByFieldKind) {
    const QString es = QStringLiteral("es");
    EXPECT_TRUE(filterKey(TKeyFilter::PostalCode, QLatin1Char('E'), es).accepted);
    EXPECT_FALSE(filterKey(TKeyFilter::PostalCode, QLatin1Char('A'), es).accepted);
    EXPECT_TRUE(filterKey(TKeyFilter::Telephone, QLatin1Char('+'), es).accepted);
    EXPECT_FALSE(filterKey(TKeyFilter::Telephone, QLatin1Char(' '), es).accepted);
    // Accepting 0 does not mean that digits pass in names: 7 is refused. Letters beyond ASCII are
    // also decided one by one, ñ in and ç out.
    EXPECT_TRUE(filterKey(TKeyFilter::Names, QLatin1Char('0'), es).accepted);
    EXPECT_FALSE(filterKey(TKeyFilter::Names, QLatin1Char('7'), es).accepted);
    EXPECT_FALSE(filterKey(TKeyFilter::Names, QChar(0xE7), es).accepted) << "ç";
    EXPECT_TRUE(filterKey(TKeyFilter::Names, QChar(0xF1), es).accepted) << "ñ";

    const TKeyDecision comma = filterKey(TKeyFilter::CompanyName, QLatin1Char(','), es);
    EXPECT_FALSE(comma.accepted);
    // The message ends with the kind of field, so the same refusal reads differently for a company
    // name and for a NIF.
    EXPECT_EQ(comma.message, QStringLiteral("El caracter introducido no es válido en el Razón Social"));
    const TKeyDecision dot = filterKey(TKeyFilter::Nif, QLatin1Char('.'), es);
    EXPECT_EQ(dot.message, QStringLiteral("El caracter introducido no es válido en el NIF"));
    EXPECT_TRUE(filterKey(TKeyFilter::Nif, QLatin1Char('.'), QStringLiteral("ec")).accepted) << "Spain only";
    // Backspace arrives as a character like the others and has to pass, or the operator could not
    // delete.
    EXPECT_TRUE(filterKey(TKeyFilter::Nif, QChar(kBackspace), es).accepted);
}

TEST(InputFilters, PastesAndWholeTexts) {
    // One refused character refuses the whole paste: the digits are fine, the spaces are not.
    EXPECT_FALSE(acceptsPaste(TKeyFilter::Telephone, QStringLiteral("910 000 000")));
    EXPECT_TRUE(acceptsPaste(TKeyFilter::Telephone, QStringLiteral("+34910000000")));

    QString message;
    // The field is found although its name is written in another case. The two dots and the hyphen
    // are dropped and z becomes Z, so twelve characters become nine.
    EXPECT_EQ(applyFieldInput(fieldInput(QStringLiteral("titular"), QStringLiteral("nifTITULAR")),
                              QStringLiteral("12.345.678-z"), QStringLiteral("es"), &message),
              QStringLiteral("12345678Z"));
    EXPECT_EQ(message, QStringLiteral("Alguno de los carácteres introducidos en el NIF no es válido "))
        << "a pasted NIF is told by the NIF rule, not the key's";
    EXPECT_EQ(applyFieldInput(fieldInput(QStringLiteral("titular"), QStringLiteral("email")),
                              QStringLiteral("Ana@Ejemplo.ES"), QStringLiteral("es")),
              QStringLiteral("ana@ejemplo.es"));
    // This field keeps eleven characters, so the last four of the fifteen digits are cut.
    EXPECT_EQ(applyFieldInput(fieldInput(QStringLiteral("extratitular"), QStringLiteral("C294")),
                              QStringLiteral("123456789012345"), QStringLiteral("es")),
              QStringLiteral("12345678901"));
    EXPECT_EQ(applyFieldInput(fieldInput(QStringLiteral("titular"), QStringLiteral("Poblacion")),
                              QStringLiteral("Alcalá"), QStringLiteral("es")),
              QStringLiteral("ALCALÁ"))
        << "no filter, upper case";
}

TEST(InputFilters, CaseAndLengthByField) {
    // Each row covers one rule. ß and µ stay as they are, since the full upper case of ß is two
    // letters, while ÿ does become Ÿ. Document names and file paths keep their case; a path in
    // another case may name another file. In the last row the tab becomes one space, and so does
    // the pair \r\n.
    const struct {
        const char* table;
        const char* field;
        QString typed;
        QString kept;
    } cases[] = {
        {"titular", "mpEntBanc", QStringLiteral("123456"), QStringLiteral("1234")},
        {"titular", "mpAgencia", QStringLiteral("98765"), QStringLiteral("9876")},
        {"titular", "mpControl", QStringLiteral("123"), QStringLiteral("12")},
        {"ExtensionDoc", "Documento", QStringLiteral("Escritura de poder"), QStringLiteral("Escritura de poder")},
        {"ExtensionDoc", "Archivo", QStringLiteral("/home/ana/Poder.pdf"), QStringLiteral("/home/ana/Poder.pdf")},
        {"titular", "Apellido1", QStringLiteral("straße"), QStringLiteral("STRAßE")},
        {"titular", "Poblacion", QStringLiteral("µnica ñoño ÿ"), QStringLiteral("µNICA ÑOÑO Ÿ")},
        {"titular", "email", QStringLiteral("ÀNA@X.ES"), QStringLiteral("àna@x.es")},
        {"titular", "DirFiscal", QString(300, QLatin1Char('a')), QString(100, QLatin1Char('A'))},
        {"titular", "Nombre", QStringLiteral("Ana\tMaría\r\n"), QStringLiteral("ANA MARÍA ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyFieldInput(fieldInput(QString::fromLatin1(c.table), QString::fromLatin1(c.field)), c.typed,
                                  QStringLiteral("es")),
                  c.kept)
            << c.table << "." << c.field;
}

}  // namespace
}  // namespace tessaly
