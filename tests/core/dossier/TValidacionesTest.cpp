#include "core/dossier/TValidaciones.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(TValidaciones, isNumberBoundaries) {
    // Digits alone are accepted, and the value must fit a signed 32-bit integer: 2147483647 passes
    // and 2147483648 does not. Leading zeros do not count against the size, so "0012345678" passes
    // with ten digits while "9999999999" fails.
    const std::pair<const char*, bool> cases[] = {
        {"0", true},         {"2147483647", true},  {"2147483648", false}, {"0012345678", true}, {"99999999999", false},
        {"", false},         {"12a", false},        {"1.5", false},        {"-1", false},        {"1,5", false},
        {"000000000", true}, {"9999999999", false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TValidaciones::isNumber(QString::fromLatin1(value)), expected) << value;
    // Text that is not a number gives back the default passed in.
    EXPECT_EQ(TValidaciones::StrToIntValidate(QStringLiteral("x"), 7), 7);
}

TEST(TValidaciones, IdentityNumbers) {
    // The function pointer lets one table drive three checks with the same signature.
    struct Case {
        const char* value;
        bool (*check)(const QString&);
        bool valid;
    };
    // The control letter comes from the number mod 23: 12345678 leaves 14, which is Z, and 0
    // leaves 0, which is T. For an NIE the prefix X adds nothing, so 1234567 leaves 19, L; Y puts
    // a 1 in front, and 11234567 leaves 10, X. The CIF check takes lower case, outer blanks and a
    // separator after the letter, but wants eight digits.
    const Case cases[] = {
        {"12345678Z", TValidaciones::isValidNIF, true},
        {"12345678z", TValidaciones::isValidNIF, false},
        {"Z", TValidaciones::isValidNIF, false},
        {"T", TValidaciones::isValidNIF, false},
        {"AAAAAAAAT", TValidaciones::isValidNIF, false},
        {"", TValidaciones::isValidNIF, false},
        {"00000000T", TValidaciones::isValidNIF, true},
        {"X1234567L", TValidaciones::isValidNIE, true},
        {"X01234567L", TValidaciones::isValidNIE, false},
        {"Y1234567X", TValidaciones::isValidNIE, true},
        {"A1234567L", TValidaciones::isValidNIE, true},  // no prefix: the seven middle digits alone
        {"B-12345678", TValidaciones::isValidCIFNuevo, true},
        {" b/12345678 ", TValidaciones::isValidCIFNuevo, true},
        {"12345678A", TValidaciones::isValidCIFNuevo, false},
        {"B1234567", TValidaciones::isValidCIFNuevo, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.check(QString::fromUtf8(c.value)), c.valid) << c.value;
    EXPECT_EQ(TValidaciones::LetraNIF(QStringLiteral("12345678")), QLatin1Char('Z'));
    // Text that is no number gets T, so isValidNIF cannot rely on the letter alone: "AAAAAAAAT"
    // above has to fail on its digits.
    EXPECT_EQ(TValidaciones::LetraNIF(QStringLiteral("abc")), QLatin1Char('T'));
    // NIE prefix: Y adds 1, so 11234567 mod 23 = 21 (X); a middle-only number for other letters.
    EXPECT_EQ(TValidaciones::LetraNIF(QStringLiteral("11234567")), QLatin1Char('X'));
}

TEST(TValidaciones, MailAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"ana@ejemplo.es", true},
        {"@ejemplo.es", true},
        {"ana.ruiz_1-x@sub.ejemplo.com", true},
        {"ana@e.s", false},
        {"ana@ejemplo.e", false},
        {"ana@.ejemplo.es", false},
        {"ana@ejemplo.es.", false},
        {"ana..r@ejemplo.es", false},
        {"ana@ej@emplo.es", false},
        {"ana ruiz@ejemplo.es", false},
        {"muñoz@ejemplo.es", false},
        {"anaejemplo.es", false},
        {"ana@abcd", false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TValidaciones::isValidMail(QString::fromUtf8(value)), expected) << value;
}

TEST(TValidaciones, BankCheckDigits) {
    // With the usual bank weights the first eight digits sum to 231, remainder 0 mod 11, digit 0;
    // the account sums to 280, remainder 5, digit 11 - 5 = 6. The pair 06 comes back as the
    // integer 6.
    EXPECT_EQ(TValidaciones::CalculaDCbanco(QStringLiteral("12345678"), QStringLiteral("1234567890")), 6);
    EXPECT_EQ(TValidaciones::CalculaDCbanco(QStringLiteral("00000000"), QStringLiteral("0000000000")), 0);
    // Seven digits still give a result, so the length is left to the caller; a letter gives none.
    EXPECT_EQ(TValidaciones::CalculaDCbanco(QStringLiteral("2100041"), QStringLiteral("1234567890")).has_value(), true);
    EXPECT_FALSE(TValidaciones::CalculaDCbanco(QStringLiteral("1234567A"), QStringLiteral("1234567890")).has_value());
}

TEST(TValidaciones, TextHelpers) {
    EXPECT_EQ(ParseaTexto(QStringLiteral("12.345-678z"), kNifAlphabet), QStringLiteral("12345678z"));
    EXPECT_EQ(TValidaciones::FilterText(QStringLiteral("a1b2"), QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(TValidaciones::CadCambioCar(QStringLiteral("a-b-c"), QLatin1Char('-'), QString()), QStringLiteral("abc"));
    // A typed tax number keeps its alphabet as typed (no upper-casing: "z" goes, "ñ" stays).
    bool removed = false;
    EXPECT_EQ(keepNifCharacters(QStringLiteral("12.345-678z"), &removed), QStringLiteral("12345678"));
    EXPECT_TRUE(removed);
    EXPECT_EQ(keepNifCharacters(QStringLiteral("X1234567Lñ"), &removed), QStringLiteral("X1234567Lñ"));
    EXPECT_FALSE(removed);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(TValidaciones, BankErrorNotice) {
    // True means that a notice is due. The check digits are the 06 computed in BankCheckDigits.
    EXPECT_FALSE(TValidaciones::ValidaErrorBanco(QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("06"),
                                                 QStringLiteral("1234567890"), false));
    // The same value without its leading zero is an error: the field needs both digits.
    EXPECT_TRUE(TValidaciones::ValidaErrorBanco(QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("6"),
                                                QStringLiteral("1234567890"), false));
    EXPECT_FALSE(TValidaciones::ValidaErrorBanco(QStringLiteral("123"), QStringLiteral("5678"), QStringLiteral("99"),
                                                 QStringLiteral("1234567890"), false))
        << "an incomplete number shows no notice";
    // Here the bank code has its full four characters, so the letter counts as an error and not as
    // a number still being typed.
    EXPECT_TRUE(TValidaciones::ValidaErrorBanco(QStringLiteral("12A4"), QStringLiteral("5678"), QStringLiteral("06"),
                                                QStringLiteral("1234567890"), false));
    // The second bank field is empty, which makes the account incomplete although the others are
    // filled.
    EXPECT_FALSE(TValidaciones::checkCompleateBanckAccount(QStringLiteral("ANA"), QStringLiteral("1234"), QString(),
                                                           QStringLiteral("06"), QStringLiteral("1234567890")));
    EXPECT_FALSE(TValidaciones::unknownTypeMessage(QStringLiteral("ZZ")).isEmpty());
    // An empty message means nothing to report, both for a known code and for no code at all.
    EXPECT_TRUE(TValidaciones::unknownTypeMessage(QStringLiteral("AB")).isEmpty());
    EXPECT_TRUE(TValidaciones::unknownTypeMessage(QString()).isEmpty());
}

}  // namespace
}  // namespace tessaly
