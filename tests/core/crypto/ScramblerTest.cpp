/*
 * Tests the scrambler in layers: the number sequences, the alphabets with their two-way index
 * mapping, the byte scrambler, and the manager that applies it to strings and files. Scrambled
 * output varies from call to call, so those tests compare lengths and round trips instead of fixed
 * bytes. Exact text comes back only for characters of the chosen alphabet; others turn into
 * question marks.
 */
#include "core/crypto/KCFCryptomanager.h"
#include "core/crypto/TEncriptacio.h"
#include "core/crypto/TSecuence.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tessaly {
namespace {

// The sequence is taken by value, so drawing numbers here doesn't advance the caller's object.
std::vector<int> firstValues(TSecuence sequence, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(sequence.next());
    return values;
}

TEST(TSecuence, KindsGiveTheirSequences) {
    EXPECT_EQ(firstValues(TSecuence(100, TSecuence::NATURAL), 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(firstValues(TSecuence(100, TSecuence::FIBONACCI), 7), (std::vector<int>{1, 1, 2, 3, 5, 8, 13}));
    // Each value is the Fibonacci number plus its position: 1+1, 1+2, 2+3, 3+4, 5+5, 8+6.
    EXPECT_EQ(firstValues(TSecuence(100, TSecuence::FIB_NAT), 6), (std::vector<int>{2, 3, 5, 7, 10, 14}));
    EXPECT_EQ(firstValues(TSecuence(7, TSecuence::CONSTANT), 3), (std::vector<int>{7, 7, 7}));
    // An unknown kind gives -1 on every call tried here, not an error.
    EXPECT_EQ(firstValues(TSecuence(7, 9), 2), (std::vector<int>{-1, -1}));
    // Reduced by the maximum: 1 1 2 3 5 8 13 21 34 55 89 144 -> mod 10.
    EXPECT_EQ(firstValues(TSecuence(10, TSecuence::FIBONACCI), 12),
              (std::vector<int>{1, 1, 2, 3, 5, 8, 3, 1, 4, 5, 9, 4}));
}

TEST(TEncriptacio, AlphabetSizesAndIndexes) {
    const TEncriptacio euro(TEncriptacio::TIPO_EURO);
    const TEncriptacio full(TEncriptacio::TIPO_EURO_TAB_NL_CR);
    // The 95 characters from space to ~ hold indexes 0 to 94 and the 96 from 0xA0 to 0xFF follow;
    // the euro makes 192, and tab, NL and CR make 195.
    EXPECT_EQ(euro.numChar(), 192);
    EXPECT_EQ(full.numChar(), 195);
    EXPECT_EQ(TEncriptacio(5).numChar(), 0);
    EXPECT_EQ(full.indexOf(' '), 0);
    EXPECT_EQ(full.indexOf('~'), 94);
    EXPECT_EQ(full.indexOf(0xA0), 95);
    EXPECT_EQ(full.indexOf(0xFF), 190);
    // '?' is 0x3F, 31 places after the space at index 0.
    EXPECT_EQ(full.indexOf(0x7F), 31) << "outside the alphabet reads as '?'";
    EXPECT_EQ(euro.indexOf('\t'), 31) << "type 1 has no tab";
    for (int index = 0; index < full.numChar(); ++index) EXPECT_EQ(full.indexOf(full.charOf(index)), index) << index;
    for (int index = 0; index < euro.numChar(); ++index) EXPECT_EQ(euro.indexOf(euro.charOf(index)), index) << index;
}

TEST(TEncriptacio, EmptyTexts) {
    const TEncriptacio scrambler(TEncriptacio::TIPO_EURO_TAB_NL_CR);
    // Scrambled text is one byte longer than the plain text, so even an empty text gives one byte.
    EXPECT_EQ(scrambler.encrypt(QByteArray()).size(), 1);
    EXPECT_EQ(scrambler.decrypt(QByteArray()), QByteArray());
    EXPECT_EQ(scrambler.decrypt(scrambler.encrypt(QByteArray())), QByteArray());
}

TEST(TEncriptacio, RoundTripsEveryLengthAndCharacter) {
    auto* random = QRandomGenerator::global();
    for (int type : {TEncriptacio::TIPO_EURO, TEncriptacio::TIPO_EURO_TAB_NL_CR}) {
        const TEncriptacio scrambler(type);
        for (int length = 0; length < 60; ++length) {
            QByteArray text;
            // Characters are drawn through charOf, so each belongs to the alphabet under test and
            // must survive the round trip unchanged.
            for (int i = 0; i < length; ++i) text.append(char(scrambler.charOf(random->bounded(scrambler.numChar()))));
            const QByteArray scrambled = scrambler.encrypt(text);
            EXPECT_EQ(scrambled.size(), length + 1);
            EXPECT_EQ(scrambler.decrypt(scrambled), text) << "type " << type << " length " << length;
        }
    }
}

TEST(TEncriptacio, CharactersOutsideTheAlphabetComeBackAsQuestionMarks) {
    const TEncriptacio scrambler(TEncriptacio::TIPO_EURO_TAB_NL_CR);
    // The literal is split because a hex escape takes every hex digit after it: "\x7fb" would be
    // read as one escape. The length, 7, is given explicitly for the bytes a, 7F, b, 81, 9F, c,
    // 01.
    EXPECT_EQ(scrambler.decrypt(scrambler.encrypt(QByteArray("a\x7f"
                                                             "b\x81\x9f"
                                                             "c\x01",
                                                             7))),
              QByteArray("a?b??c?"));
}

TEST(KCFCryptomanager, ScramblesDifferentlyEachTimeAndUnscrambles) {
    KCFCryptomanager cipher;
    // The tab and line ends belong only to the larger alphabet, so this fails if the manager uses
    // the smaller one.
    const QString password = QStringLiteral("Contraseña\t€ 2024\r\n");
    const QString first = cipher.CryptString(password);
    const QString second = cipher.CryptString(password);
    EXPECT_NE(first, second);
    EXPECT_EQ(cipher.DeCryptString(first), password);
    EXPECT_EQ(cipher.DeCryptString(second), password);
}

TEST(KCFCryptomanager, FileScramblingNamesTheFilesAsAgreed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datos.txt"));
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("linea uno\r\nlínea dos");
    plain.close();

    KCFCryptomanager cipher;
    ASSERT_TRUE(cipher.CryptFile(path));
    // With the original gone, the file read below can only come from DeCryptFile.
    ASSERT_TRUE(QFile::remove(path));
    // CryptFile writes beside the original with a "c" added to the name; DeCryptFile takes that
    // name and restores the one without it.
    ASSERT_TRUE(cipher.DeCryptFile(path + QLatin1Char('c')));
    QFile restored(path);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), QByteArray("linea uno\r\nlínea dos"));
    EXPECT_FALSE(cipher.CryptFile(dir.filePath(QStringLiteral("missing"))));
}

}  // namespace
}  // namespace tessaly
