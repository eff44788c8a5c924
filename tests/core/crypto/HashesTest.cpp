/*
 * Pins the exact output of the URL encoder and the digest helpers. The expected strings are
 * literal, so a change of character set, letter case or salt shows up as a failure. The digest
 * calls are also tried with an unknown kind, a long stream and a file that can't be opened.
 */
#include "core/crypto/Hashes.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(HTTP_Encode, KeepsOnlyTheAgreedCharacters) {
    // Letters and *-.@_ pass, a space becomes +, and the rest, digits included, becomes % with
    // lower-case hex of the Windows-1252 byte: ñ gives %f1 and € gives %80.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a b1"), QStringLiteral("a+b%31")},
        {QStringLiteral("*-.@_AZaz"), QStringLiteral("*-.@_AZaz")},
        {QStringLiteral("0/9?&="), QStringLiteral("%30%2f%39%3f%26%3d")},
        {QStringLiteral("ñ€"), QStringLiteral("%f1%80")},
        {QString(), QString()},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(HTTP_Encode(text), encoded) << text.toStdString();
}

TEST(CalcHash, Md5AndSha1AsLowerCaseHex) {
    EXPECT_EQ(CalcHash2(QStringLiteral("abc"), 0), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(CalcHash2(QStringLiteral("abc"), 1), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // A kind that is neither 0 nor 1 falls back to SHA-1.
    EXPECT_EQ(CalcHash2(QStringLiteral("abc"), 7), CalcHash2(QStringLiteral("abc"), 1));

    // A stream longer than one read block gives the digest of the whole.
    QByteArray content(25000, 'x');
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(CalcHash(buffer, 0), CalcHash2(QString(25000, QLatin1Char('x')), 0));
}

TEST(generateHash, IsSaltedSha512InUpperCaseHex) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("contenido del instalador");
    // generateHash opens the file by name, so bytes still in this object's buffer would be missing
    // from the digest.
    file.flush();
    const QString hash = generateHash(file.fileName());
    EXPECT_EQ(hash.size(), 128);
    EXPECT_EQ(hash, hash.toUpper());
    // The salt is shared with the publisher of the hash lists: this value must never change.
    EXPECT_EQ(hash, QStringLiteral("147377E421058B5315BFB35729611E69E1629B7ACA0EE5B07A017254EB75D84988E777F1EF1D51B34EB"
                                   "D89BF78CA4CBAC25DA98733CE71A8CEB4A044CFE47B27"));
    // A file that can't be read gives an empty string, not the digest of no data.
    EXPECT_EQ(generateHash(QStringLiteral("/nonexistent/file")), QString());
}

}  // namespace
}  // namespace tessaly
