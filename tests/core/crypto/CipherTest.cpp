/*
 * Checks the ciphers from outside: Rc4 against known vectors, the text cipher by round trip, and
 * the file cipher by its byte layout, by round trip and by exchanging data with the openssl
 * command line. Both exchange tests take openssl's key from deriveKey, so a wrong derivation would
 * agree on both sides and still pass. The digest test at the end is what pins the derivation, with
 * a value from md5sum.
 */
#include "core/crypto/FileCipher.h"
#include "core/crypto/Rc4.h"
#include "core/crypto/TextCipher.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(Rc4, MatchesPublishedVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipherHex;
    };
    const Vector vectors[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                              {"Wiki", "pedia", "1021bf0420"},
                              {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
    for (const auto& v : vectors) EXPECT_EQ(Rc4(v.key).apply(v.plain).toHex(), QByteArray(v.cipherHex)) << v.key;
}

TEST(TextCipher, RoundTripsSingleByteTextAndSaltsEveryCall) {
    // These 18 characters fit one byte each in a single-byte code page but need 23 bytes in UTF-8,
    // so the size check below, 8 + 18 = 26, also proves which encoding was enciphered.
    const QString text = QStringLiteral("contraseña € Ñandú");
    const QString first = encriptText(text, QStringLiteral("clave"));
    const QString second = encriptText(text, QStringLiteral("clave"));
    EXPECT_NE(first, second);
    EXPECT_EQ(decriptText(first, QStringLiteral("clave")), text);
    EXPECT_EQ(decriptText(second, QStringLiteral("clave")), text);
    // 8 salt bytes and one byte per character.
    EXPECT_EQ(QByteArray::fromBase64(first.toLatin1()).size(), 8 + text.size());
    EXPECT_NE(decriptText(first, QStringLiteral("otra")), text);
}

TEST(TextCipher, EmptyOrBrokenInputGivesEmptyText) {
    EXPECT_EQ(encriptText(QString(), QStringLiteral("clave")), QString());
    EXPECT_EQ(decriptText(QString(), QStringLiteral("clave")), QString());
    // A lenient base64 decoder, such as Qt's default, skips the spaces and marks; the nine
    // characters left give 6 bytes, too few to hold the 8-byte salt.
    EXPECT_EQ(decriptText(QStringLiteral("not base64 !!"), QStringLiteral("clave")), QString());
    // Valid base64, but only 3 bytes long, so again shorter than the salt.
    EXPECT_EQ(decriptText(QStringLiteral("AAAA"), QStringLiteral("clave")), QString());
}

TEST(FileCipher, LayoutIsSaltIvAndBodyOfPlainLength) {
    const QByteArray plain = "<ROOT><a>1</a></ROOT>";
    const QByteArray enciphered = filecipher::encipher(plain, QStringLiteral("frase"));
    ASSERT_EQ(enciphered.size(), filecipher::kHeaderLength + plain.size());
    EXPECT_NE(enciphered.mid(filecipher::kHeaderLength), plain);
    EXPECT_EQ(filecipher::decipher(enciphered, QStringLiteral("frase")).value(), plain);
    // A wrong pass phrase still yields a value, just other bytes: the layout has no check field,
    // so callers must judge the content themselves.
    EXPECT_NE(filecipher::decipher(enciphered, QStringLiteral("otra")).value(), plain);
    // One byte short of the 24-byte header, 8 of salt and 16 of IV.
    EXPECT_FALSE(filecipher::decipher(enciphered.left(23), QStringLiteral("frase")).has_value());
    EXPECT_NE(filecipher::encipher(plain, QStringLiteral("frase")), enciphered) << "salt and IV must be random";
}

// The layout is meant to be read and written by other tools as well; the
// openssl command line stands in for them.
class FileCipherInterop : public ::testing::Test {
protected:
    // Closing the write channel gives openssl its end of input; without it the tool would wait for
    // more until the timeout. The checks are EXPECT because ASSERT needs a void function, so a
    // failed run still returns its output.
    QByteArray runOpenssl(const QStringList& args, const QByteArray& input) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), args);
        openssl.write(input);
        openssl.closeWriteChannel();
        EXPECT_TRUE(openssl.waitForFinished(10000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return openssl.readAllStandardOutput();
    }
    // Passing the raw key and IV in hex keeps openssl from deriving its own key or adding a salt
    // header, so its output is the bare body.
    static QStringList encArgs(bool decrypt, const QByteArray& key, const QByteArray& iv) {
        QStringList args = {QStringLiteral("enc"), QStringLiteral("-aes-128-ofb"),
                            QStringLiteral("-K"),  QString::fromLatin1(key.toHex()),
                            QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())};
        if (decrypt) args.append(QStringLiteral("-d"));
        return args;
    }
    const QString passPhrase = QStringLiteral("Contraseña de configuración");
    // Repeated to span many 16-byte blocks, so the OFB feedback is tested past the first one.
    const QByteArray plain =
        QByteArray("<?xml version=\"1.0\"?>\n<ROOT><others><country>es</country></others></ROOT>\n").repeated(40);
};

TEST_F(FileCipherInterop, OpensslReadsOurFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configuracion.xml"));
    ASSERT_TRUE(encriptFile2(plain, path, passPhrase));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    const QByteArray bytes = file.readAll();
    const QByteArray salt = bytes.left(8);
    const QByteArray iv = bytes.mid(8, 16);
    EXPECT_EQ(runOpenssl(encArgs(true, filecipher::deriveKey(salt, passPhrase), iv), bytes.mid(24)), plain);
}

TEST_F(FileCipherInterop, WeReadOpensslFiles) {
    // Fixed values, because openssl emits only the body and the test must build the header itself.
    const QByteArray salt = QByteArray::fromHex("0011223344556677");
    const QByteArray iv = QByteArray::fromHex("8899aabbccddeeff0102030405060708");
    const QByteArray body = runOpenssl(encArgs(false, filecipher::deriveKey(salt, passPhrase), iv), plain);
    EXPECT_EQ(filecipher::decipher(salt + iv + body, passPhrase).value(), plain);
}

TEST(FileCipher, DerivedKeyIsMd5OfSaltAndWindows1252PassPhrase) {
    // md5sum of the bytes "12345678" 'a' 0xF1 'o'.
    EXPECT_EQ(filecipher::deriveKey("12345678", QStringLiteral("año")).toHex(),
              QByteArray("fd8c2228c7a1ba21e2df1d0bd7fef633"));
}

}  // namespace
}  // namespace tessaly
