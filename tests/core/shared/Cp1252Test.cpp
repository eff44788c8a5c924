/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, including text
 * the code page cannot hold.
 */
#include "core/shared/Cp1252.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    // Includes the five bytes the code page leaves undefined, which must survive too.
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(cp1252::fromUnicode(cp1252::toUnicode(all)), all);
}

TEST(Cp1252, MapsTheWindowsRangeAndReplacesTheRest) {
    EXPECT_EQ(cp1252::toUnicode("\x80\x8a\x9f\xf1"), QStringLiteral("€ŠŸñ"));
    EXPECT_EQ(cp1252::fromUnicode(QStringLiteral("€ñ‘’")), QByteArray("\x80\xf1\x91\x92"));
    // The emoji takes two UTF-16 units and gives two question marks.
    EXPECT_EQ(cp1252::fromUnicode(QStringLiteral("a😀ł")), QByteArray("a???"));
    EXPECT_TRUE(cp1252::canEncode(QStringLiteral("Peña €")));
    EXPECT_FALSE(cp1252::canEncode(QStringLiteral("Łódź")));
}

}  // namespace
}  // namespace tessaly
