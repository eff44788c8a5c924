/*
 * Checks the catalogue of certificate types and the helpers that turn it into stored text. Types
 * are looked up by a two-letter code, and an unknown code such as ZZ has a defined answer in each
 * kind of lookup: 0, an empty list, a null pointer or false. The comma text functions are tested
 * in both directions, because policy columns hold several named texts in one cell. The last test
 * walks the whole catalogue and compares its columns with one another.
 */
#include "core/store/CertificateTypes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaly {
namespace {

TEST(TipoCertificadoI, NumbersTheCatalogue) {
    EXPECT_EQ(TipoCertificadoI(QStringLiteral("AA")), 1);
    // Blanks around the code and its case are ignored, so " sd " is found as SD.
    EXPECT_EQ(TipoCertificadoI(QStringLiteral(" sd ")), 29);
    EXPECT_EQ(TipoCertificadoI(QStringLiteral("fi")), 20);
    EXPECT_EQ(TipoCertificadoI(QStringLiteral("ZZ")), 0);
}

TEST(CommaText, QuotesEntriesAndReadsThemBack) {
    const QString cell = commaText({{QStringLiteral("Alto"), QStringLiteral("texto, con \"comillas\"")},
                                    {QStringLiteral("Medio"), QStringLiteral("2.999.1.4.1")}});
    // The whole name=value entry is quoted, not just the value, and quotes inside it are doubled.
    // Without the quoting, the comma in "texto, con" would split the entry in two.
    EXPECT_EQ(cell, QStringLiteral("\"Alto=texto, con \"\"comillas\"\"\",\"Medio=2.999.1.4.1\""));
    EXPECT_EQ(commaTextValue(cell, QStringLiteral("ALTO")), QStringLiteral("texto, con \"comillas\""));
    EXPECT_EQ(commaTextValue(cell, QStringLiteral("medio")), QStringLiteral("2.999.1.4.1"));
    // A name that is not in the cell reads as an empty string.
    EXPECT_EQ(commaTextValue(cell, QStringLiteral("Bajo")), QString());
    // Entries without quotes are read as well.
    EXPECT_EQ(commaTextValue(QStringLiteral("a=1,b=2"), QStringLiteral("b")), QStringLiteral("2"));
}

// Keep makes the comma the sole separator, so "a b" stays one item where Separate gives two.
// Quoted blanks and commas never split. An empty text has no items, but a trailing comma adds an
// empty one: the last case yields four.
TEST(CommaText, SplitsItemsWithOrWithoutBlanksAsSeparators) {
    const struct {
        const char* text;
        CommaTextBlanks blanks;
        QStringList items;
    } cases[] = {
        {"", CommaTextBlanks::Separate, {}},
        {"firma_digital,no_repudio", CommaTextBlanks::Separate, {"firma_digital", "no_repudio"}},
        {"a b,\"c, d\"", CommaTextBlanks::Separate, {"a", "b", "c, d"}},
        {"a b,\"c, d\"", CommaTextBlanks::Keep, {"a b", "c, d"}},
        {"\"say \"\"hi\"\"\",,x,", CommaTextBlanks::Separate, {"say \"hi\"", "", "x", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(commaTextItems(QString::fromUtf8(c.text), c.blanks), c.items) << c.text;
}

TEST(PolicyColumns, WriteBothCountriesOfEveryColumn) {
    const auto columns = policyColumns(QStringLiteral("FC"), QStringLiteral("https://d.test/documentos"));
    // 23 columns, each written once with the suffix _EC and once with _ES, make 46 entries. The
    // check is fatal because the lookups below mean little on a list of another size.
    ASSERT_EQ(columns.size(), 2 * 23);
    // Answers "<missing>" for an absent column, so that a column present but empty, as
    // ExtendedKeyUsages_Cifrado_EC is here, can be told from one that was not written.
    const auto value = [&columns](const char* field) {
        for (const auto& [name, v] : columns)
            if (name == QLatin1String(field)) return v;
        return QStringLiteral("<missing>");
    };
    EXPECT_EQ(value("OID_Politica_Firma_EC"), QStringLiteral("2.999.1.34.1.1"));
    EXPECT_EQ(value("ExtendedKeyUsages_Firma_ES"), QStringLiteral("firma codigo"));
    EXPECT_EQ(value("ExtendedKeyUsages_Cifrado_EC"), QString());
    EXPECT_EQ(value("URL_Aut_ES"), QStringLiteral("https://d.test/documentos"));
    EXPECT_EQ(value("QcSSCD_EC"), QStringLiteral("true"));
    EXPECT_TRUE(policyColumns(QStringLiteral("ZZ"), QString()).isEmpty());
    for (const char* type : {"A1", "F2", "Fi", "PK", "AC", "PF", "SD"}) {
        const auto delivered = policyColumns(QLatin1String(type), QStringLiteral("D"));
        // The emptiness test comes first and guards the index: an unknown type would give an empty
        // list.
        EXPECT_TRUE(!delivered.isEmpty() && delivered[0].second.startsWith(QLatin1String("2.999.1."))) << type;
    }

    // The columns depend on the type: for OA the address in entry 6 gets a closing slash, which
    // URL_Aut_ES of FC above does not have. The positions 6 and 12 used here rest on the order in
    // which policyColumns lists its entries.
    const auto oa = policyColumns(QStringLiteral("OA"), QStringLiteral("https://d.test/documentos"));
    EXPECT_EQ(oa[6].second, QStringLiteral("https://d.test/documentos/")) << oa[6].first.toStdString();
    const auto sl = policyColumns(QStringLiteral("SL"), QStringLiteral("D"));
    // The address passed in, here just D, is also placed inside the notice texts, which are kept
    // as comma text under their own names.
    EXPECT_EQ(
        commaTextValue(sl[12].second, QStringLiteral("SedeNivelAltoEV")),
        QStringLiteral("Certificado reconocido de sede electrónica, nivel alto. Consulte las condiciones de uso en D"));
}

// The four questions are independent: SL is both natural and server, AB asks forms of address and
// is legal, RD is natural without forms of address. The padded " PK " shows that the code is
// trimmed here too.
TEST(CertificateTypes, FamiliesAnswerForEachType) {
    const struct {
        const char* type;
        bool natural, formsOfAddress, legal, server;
    } cases[] = {{"AA", true, true, false, false},  {"RD", true, false, false, false},
                 {"SL", true, false, false, true},  {"AB", false, true, true, false},
                 {"EP", false, true, false, false}, {" PK ", true, false, false, false}};
    for (const auto& c : cases) {
        const QString type = QLatin1String(c.type);
        EXPECT_EQ(hasNaturalPersonSubscriber(type), c.natural) << c.type;
        EXPECT_EQ(asksFormsOfAddress(type), c.formsOfAddress) << c.type;
        EXPECT_EQ(isLegalPersonSubject(type), c.legal) << c.type;
        EXPECT_EQ(isServerType(type), c.server) << c.type;
    }
}

// The columns of a row say the same thing more than once; a mistyped row breaks one of these.
TEST(CertificateTypes, EveryRowAgreesWithItself) {
    QList<int> offerOrders;
    for (const TCertificateType& type : certificateTypes()) {
        const auto has = [&type](TypeRule rule) { return type.rules.testFlag(rule); };
        const std::string code = type.code.toStdString();
        // Equality ties the two columns both ways: a rule without its page fails, and so does a
        // page without its rule.
        EXPECT_EQ(has(TypeRule::NaturalPersonSubscriber), type.pages.testFlag(TypePage::NaturalSubscriber)) << code;
        EXPECT_FALSE(has(TypeRule::NaturalPersonSubscriber) && has(TypeRule::LegalPersonSubject)) << code;
        EXPECT_EQ(has(TypeRule::Server), type.subscriberList == TSubscriberList::Server) << code;
        EXPECT_EQ(has(TypeRule::RegistrationOperator), type.raLevel != TRaLevel::None) << code;
        // Written as "not A, or B", meaning A requires B. Together with the next check,
        // Representative requires RepresentativeIdentity, which in turn requires
        // LegalPersonSubject, and that one excludes NaturalPersonSubscriber.
        EXPECT_TRUE(!has(TypeRule::Representative) || has(TypeRule::RepresentativeIdentity)) << code;
        EXPECT_TRUE(!has(TypeRule::RepresentativeIdentity) || has(TypeRule::LegalPersonSubject)) << code;
        EXPECT_TRUE(!has(TypeRule::Individual) || has(TypeRule::NaturalPersonSubscriber)) << code;
        EXPECT_FALSE(has(TypeRule::BilledToPerson) && has(TypeRule::BilledToCompany)) << code;
        // Rows with an order of 0 or less take no place in the numbering.
        if (type.offerOrder > 0) offerOrders.append(type.offerOrder);
    }
    std::sort(offerOrders.begin(), offerOrders.end());
    // Once sorted, the orders must be 1, 2, 3 and so on. A duplicate or a gap breaks the run: 1,
    // 2, 2 fails at the third place, where 3 is expected.
    for (int i = 0; i < offerOrders.size(); ++i) EXPECT_EQ(offerOrders[i], i + 1) << "the offered types' order";
    EXPECT_EQ(certificateType(QStringLiteral(" Fi "))->number, 20);
    EXPECT_EQ(certificateType(QStringLiteral("ZZ")), nullptr);
    EXPECT_FALSE(typeHas(QStringLiteral("ZZ"), TypeRule::Server));
}

}  // namespace
}  // namespace tessaly
