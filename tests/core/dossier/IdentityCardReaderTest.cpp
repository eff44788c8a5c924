/*
 * Passes raw card reader output to parseCardReaderOutput and compares the identity it returns, or
 * the lack of one, with a table. An answer needs exactly four values and a document number;
 * trimming and the removal of control characters are checked on accepted answers.
 */
#include "core/dossier/IdentityCardReader.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The reader's answer: four "|"-separated values fill the fields; anything else changes nothing.
TEST(IdentityCardReaderTest, OnlyFourValuesAreAnAnswer) {
    struct Case {
        const char* output;
        std::optional<TCardIdentity> expected;
        const char* why;
    };
    // The literals are decoded as UTF-8 so that the accented names compare equal to the parsed
    // ones.
    const auto identity = [](const char* document, const char* surname1, const char* surname2, const char* name) {
        return std::optional<TCardIdentity>(TCardIdentity{QString::fromUtf8(document), QString::fromUtf8(surname1),
                                                          QString::fromUtf8(surname2), QString::fromUtf8(name)});
    };
    // In the last row the literal is split after \x01 because a hex escape takes every hex digit
    // that follows, and the C of "CÍA" is one.
    const Case cases[] = {
        {"0", std::nullopt, "no card"},
        {" 0\r\n", std::nullopt, "no card, with a line end"},
        {"", std::nullopt, "no output"},
        {"12345678Z|GARCÍA|LÓPEZ", std::nullopt, "three values"},
        {"12345678Z|GARCÍA|LÓPEZ|ANA|X", std::nullopt, "five values"},
        {"|GARCÍA|LÓPEZ|ANA", std::nullopt, "no document number"},
        {"12345678Z|GARCÍA|LÓPEZ|ANA", identity("12345678Z", "GARCÍA", "LÓPEZ", "ANA"), "the four values"},
        {" 12345678Z | GARCÍA|\tLÓPEZ |MARÍA JOSÉ\n", identity("12345678Z", "GARCÍA", "LÓPEZ", "MARÍA JOSÉ"),
         "each value trimmed"},
        {"12345678Z|GAR\x01"
         "CÍA|LÓ\x1bPEZ|ANA",
         identity("12345678Z", "GARCÍA", "LÓPEZ", "ANA"), "control characters removed"},
    };
    for (const Case& c : cases) {
        const std::optional<TCardIdentity> read = parseCardReaderOutput(QByteArray(c.output));
        // Stops the test on a mismatch, so the field comparisons never read an empty optional.
        // Rows where both sides are empty leave the loop just below.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.why;
        if (!read) continue;
        EXPECT_EQ(read->document, c.expected->document) << c.why;
        EXPECT_EQ(read->surname1, c.expected->surname1) << c.why;
        EXPECT_EQ(read->surname2, c.expected->surname2) << c.why;
        EXPECT_EQ(read->givenName, c.expected->givenName) << c.why;
    }
}

}  // namespace
}  // namespace tessaly
