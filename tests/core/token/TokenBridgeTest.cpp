/*
 * Runs the token bridge and the classes built on it against software tokens that a global test
 * environment sets up. Tests find a token by its label, take its serial, and use that serial with
 * the bridge directly or through TTokens, TCertificateAR and TSLCSignatureManager. They cover
 * enumeration, certificate values, PIN checks, signing with and without an open TokenSession,
 * storing documents on a token, and the last user code in an ini file on the token's mounted
 * folder. Results are also checked with the openssl and pkcs11-tool programs, which must be
 * installed.
 */
#include "core/config/TokenSerialLookup.h"
#include "core/token/CmsSignature.h"
#include "core/token/PdfSignature.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TSLCCryptoPlatform.h"
#include "core/token/TSLCSignatureManager.h"
#include "core/token/TTokens.h"
#include "core/token/TokenSession.h"
#include "support/QtPrinters.h"
#include "support/SamplePdf.h"
#include "support/TestTokens.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessaly {
namespace {

const QString kModule = test::TestTokens::kModule;
const QString kPin = test::TestTokens::kPin;
using test::TestTokens;
// Registering during static initialization puts the environment in place before the tests are run,
// so the tokens exist when the first fixture is built. GoogleTest owns the object and deletes it;
// nothing here may do so.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new test::TestTokens);

class TokenBridgeTest : public ::testing::Test {
protected:
    // Every test gets its own bridge, so an open session cannot carry over to the next test. The
    // tokens belong to the global environment and are shared, so what a test writes to one is
    // still there for later tests.
    TokenBridgeTest() : bridge(settings()) { bridge.getTokenCount(); }
    static TokenBridgeSettings settings() {
        TokenBridgeSettings s;
        s.module = kModule;
        // Maps this kind of token to type 2, the number that getType() and FTokenType are expected
        // to report below.
        s.kinds.insert(QStringLiteral("SoftHSM v2"), 2);
        return s;
    }
    // Tests know tokens by label because serials are not fixed in the code. A label that is not
    // found gives an empty string, which the first test checks for before it relies on the serial.
    QString serialOf(const QString& label) {
        for (int i = 0; i < bridge.getTokenCount(); ++i)
            if (bridge.getLabel(bridge.getSerialNumber(i)) == label) return bridge.getSerialNumber(i);
        return {};
    }
    QString caFile() const { return TestTokens::dir->filePath(QStringLiteral("ca.pem")); }

    Pkcs11TokenBridge bridge;
    QTemporaryDir work;
};

TEST_F(TokenBridgeTest, EnumeratesTokensCertificatesAndMainAliases) {
    ASSERT_TRUE(bridge.loadError().isEmpty());
    EXPECT_EQ(bridge.getTokenCount(), 3);
    const QString operatorToken = serialOf(QStringLiteral("RA Operador"));
    const QString subscriber = serialOf(QStringLiteral("Suscriptor"));
    ASSERT_FALSE(operatorToken.isEmpty());
    // PKCS#11 pads serial numbers with blanks to a fixed width. The bridge has to strip them, or
    // lookups by serial would miss.
    EXPECT_EQ(operatorToken, operatorToken.trimmed());
    QStringList aliases = bridge.getAliases(operatorToken);
    // The order in which a token returns its certificates is not guaranteed, so the list is sorted
    // before the comparison.
    aliases.sort();
    EXPECT_EQ(aliases, (QStringList{QStringLiteral("ca"), QStringLiteral("ra")}));
    EXPECT_EQ(bridge.getMainAlias(operatorToken), QStringLiteral("ra")) << "the certificate with a key";
    // The subscriber's token holds no certificate, so there is no alias to choose and the answer
    // is empty, not an error.
    EXPECT_EQ(bridge.getMainAlias(subscriber), QString());
    EXPECT_EQ(bridge.getType(operatorToken), 2);
    EXPECT_TRUE(bridge.isSelfSigned(operatorToken, QStringLiteral("ca")));
    EXPECT_FALSE(bridge.isSelfSigned(operatorToken, QStringLiteral("ra")));
    EXPECT_TRUE(bridge.verificarIssuerAR(operatorToken, QStringLiteral("ra")));
    EXPECT_EQ(bridge.getSubjectL(operatorToken, QStringLiteral("ra")), QStringLiteral("Madrid"));
    // The extension is asked for here with an "OID." prefix, while the OID lists and the lookups
    // further down use the bare number. Both spellings have to work.
    EXPECT_EQ(bridge.getExtensionValue(operatorToken, QStringLiteral("ra"), QStringLiteral("OID.2.999.1.19")),
              QStringLiteral("7-OPERADOR"));
    EXPECT_TRUE(bridge.getNonCriticalExtensionOIDs(operatorToken, QStringLiteral("ra"))
                    .contains(QStringLiteral("2.999.1.42.4")));
    EXPECT_TRUE(
        bridge.getCriticalExtensionOIDs(operatorToken, QStringLiteral("ra")).contains(QStringLiteral("2.5.29.15")));
    EXPECT_FALSE(bridge.isConnectedToken(QStringLiteral("nope")));
    EXPECT_EQ(bridge.uploadPdf(QString(), QString(), QString()), ITokenBridge::kNotAvailable);

    TTokens tokens(bridge);
    EXPECT_EQ(tokens.state(), 1);
    ASSERT_EQ(tokens.tokens().size(), 3);
    const TTokenInfo* info = tokens.find(operatorToken);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->mainCertificate(), nullptr);
    EXPECT_EQ(info->mainCertificate()->extension(QStringLiteral("2.999.1.19.1")), QStringLiteral("007"));
    EXPECT_EQ(info->FTokenType, 2);
    TSLCCryptoPlatform platform(bridge, tokens);
    EXPECT_EQ(platform.Get_countUSBCryptoDisks(), 3);
    // The operator's position in tokens() is used as the disk index of the platform, so both must
    // list the tokens in the same order.
    const TSLCCertificateManager* manager = platform.Get_USBCryptoDisks(
        int(tokens.tokens().indexOf(*std::find_if(tokens.tokens().cbegin(), tokens.tokens().cend(),
                                                  [&](const auto& t) { return t->serial() == operatorToken; }))));
    ASSERT_NE(manager, nullptr);
    QString value;
    // The return value is a status, 0 for success; the extension text arrives through the second
    // argument.
    EXPECT_EQ(manager->Get_PrivateKeyCertificateStores(0)->Get_MainCertificate()->getOIDExtensionValue(
                  QStringLiteral("2.999.1.42.2"), value),
              0);
    EXPECT_EQ(value, QStringLiteral("AR Nivel 1 Pruebas Velor"));
}

TEST_F(TokenBridgeTest, ReadsTheRaValuesOfBothCertificateFamilies) {
    TTokens tokens(bridge);
    TCertificateAR person(bridge);
    person.SetCertificate(*tokens.find(serialOf(QStringLiteral("RA Operador"))));
    // The number comes out as 7 while the locator below keeps its zeros as "007", so the two are
    // not interchangeable as text.
    EXPECT_EQ(person.getAR(), 7);
    EXPECT_EQ(person.getLocalizadorDelAR(), QStringLiteral("007")) << "the own locator as written";
    EXPECT_EQ(person.getNombre(), QStringLiteral("María"));
    EXPECT_EQ(person.getApellidos(), QStringLiteral("Núñez Ibáñez"));
    EXPECT_EQ(person.getNIF(), QStringLiteral("12345678Z"));
    EXPECT_EQ(person.getEMail(), QStringLiteral("operador.ra@ejemplo.es"));
    EXPECT_EQ(person.getRazonSocial(), QStringLiteral("MARIA NUÑEZ IBAÑEZ - 12345678Z")) << "the subject CN";
    EXPECT_EQ(person.getARRecNivel2(), QStringLiteral("AR Nivel 2 Pruebas Velor")) << "unwrapped from its set";
    EXPECT_EQ(person.getTelefono(), QStringLiteral("+34910000000"));

    TCertificateAR representative(bridge);
    representative.SetCertificate(*tokens.find(serialOf(QStringLiteral("RA Representante"))));
    EXPECT_EQ(representative.getAR(), 12);
    // A locator of 0 counts as absent. The text before the dash is then used, just as the 7 would
    // be taken from "7-OPERADOR" on the other token.
    EXPECT_EQ(representative.getLocalizadorDelAR(), QStringLiteral("12")) << "own locator 0: the part before the dash";
    EXPECT_EQ(representative.getNombre(), QStringLiteral("Jorge"));
    EXPECT_EQ(representative.getApellidos(), QStringLiteral("Peña Gómez"));
    EXPECT_EQ(representative.getNIFPersona(), QStringLiteral("87654321X"));
    // For a representative this is the organisation's name, whereas for the person above the same
    // getter falls back on the subject CN.
    EXPECT_EQ(representative.getRazonSocial(), QStringLiteral("Representaciones Pruebas SA"));

    EXPECT_FALSE(person.issuedByRetiredIntermediate(QStringLiteral("00112233")));
    // The certificate's own issuer identifier must match when passed in lower case, whatever case
    // issuerKeyIdentifier() returns it in.
    EXPECT_TRUE(person.issuedByRetiredIntermediate(person.issuerKeyIdentifier().toLower()));
}

TEST_F(TokenBridgeTest, PinChecksLogInForReal) {
    TTokens tokens(bridge);
    TCertificateAR certificate(bridge);
    certificate.SetCertificate(*tokens.find(serialOf(QStringLiteral("RA Operador"))));
    // The codes are 0 for an accepted PIN, 1 for a wrong one and, at the end of this test, 8 when
    // no certificate has been set.
    EXPECT_EQ(certificate.checkPassword(kPin), 0);
    EXPECT_EQ(certificate.checkPassword(QStringLiteral("0000")), 1);
    EXPECT_EQ(ConvertSLCResponse(1), QStringLiteral("Password incorrecto."));
    EXPECT_EQ(certificate.checkPassword(kPin), 0) << "a wrong PIN leaves the token usable";
    // Logging in and out makes the token library drop its certificates: the ones read before stay readable.
    EXPECT_EQ(bridge.getExtensionValue(serialOf(QStringLiteral("RA Operador")), QStringLiteral("ra"),
                                       QStringLiteral("OID.2.999.1.19")),
              QStringLiteral("7-OPERADOR"));
    TCertificateAR none(bridge);
    EXPECT_EQ(none.checkPassword(kPin), 8);
}

TEST_F(TokenBridgeTest, SignaturesVerifyAndTamperingIsRefused) {
    const QString serial = serialOf(QStringLiteral("RA Operador"));
    const QString source = work.filePath(QStringLiteral("solicitud.xml"));
    // The digits 4711 occur once in the document, which lets the end of the test find them inside
    // the signature file and change them.
    const QByteArray document = "<solicitud>documento de prueba unico 4711</solicitud>";
    {
        // The block closes the file, and so flushes it, before the signature manager reads it by
        // path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    TTokens tokens(bridge);
    TSLCSignatureManager signatures(bridge);
    const TTkCert& main = *tokens.find(serial)->mainCertificate();
    // The test does not create the "firmados" folder, so Signed() has to do it.
    const QString signature = work.filePath(QStringLiteral("firmados/solicitud.xml.p7s"));
    ASSERT_EQ(signatures.Signed(source, signature, kPin, main), 0) << signatures.lastAnswer().toStdString();
    // Verify() returns the signed document itself, because the signature embeds it. That is also
    // why the openssl call below needs no separate content file.
    EXPECT_EQ(signatures.Verify(signature, caFile()).value(), document);
    // A wrong PIN gives 6 here but 1 from checkPassword(). The codes differ by class while the
    // message is the same.
    EXPECT_EQ(signatures.Signed(source, work.filePath(QStringLiteral("otra.p7s")), QStringLiteral("0000"), main), 6);
    EXPECT_EQ(signatures.lastAnswer(), QStringLiteral("Password incorrecto."));

    // A second implementation checks the file, so an error shared by Signed() and Verify() cannot
    // hide. The -binary option keeps openssl from translating line ends, which lets its output be
    // compared byte for byte.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-inform"), QStringLiteral("DER"),
                   QStringLiteral("-in"), signature, QStringLiteral("-CAfile"), caFile(), QStringLiteral("-binary")});
    ASSERT_TRUE(openssl.waitForFinished(10000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    EXPECT_EQ(openssl.readAllStandardOutput(), document);

    QFile file(signature);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("4711");
    ASSERT_GE(at, 0);
    // 4711 becomes 5711. The length stays the same, so the DER structure still parses and the
    // refusal must come from the digest.
    bytes[at] = '5';
    // readAll() left the position at the end of the file; without going back, the bytes would be
    // appended instead of overwriting the original.
    file.seek(0);
    file.write(bytes);
    // Closing flushes the changed bytes; Verify() opens the file by path and could otherwise still
    // read the old ones.
    file.close();
    QString error;
    EXPECT_FALSE(signatures.Verify(signature, caFile(), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(TokenBridgeTest, ASessionSignsWithoutThePinUntilItEnds) {
    const QString serial = serialOf(QStringLiteral("RA Operador"));
    const QString alias = bridge.getMainAlias(serial);
    const QString source = work.filePath(QStringLiteral("poder.pdf"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::samplePdf());
    }
    const QString cms = work.filePath(QStringLiteral("a.slc"));
    const QString pdf = work.filePath(QStringLiteral("firmado.pdf"));
    // The call is identical each time, so a different outcome before and during the session can
    // only come from the session.
    const auto signPdf = [&] {
        return bridge.signPades(serial, alias, source, pdf, QString(), QStringLiteral("es"), true,
                                QStringLiteral("SHA_256"), true);
    };
    // Both signing calls return the target path on success and something else on failure. Compare
    // that result, not the file's existence: the target stays on disk after one success and would
    // hide later failures.
    EXPECT_NE(bridge.signAR(serial, alias, source, cms, true, QString()), cms) << "no session, no PIN: no signature";
    EXPECT_NE(signPdf(), pdf);

    {
        // A session with a wrong PIN can still be constructed. It does not open, keeps the reason
        // in check(), and gives the bridge no key to sign with.
        const TokenSession wrong(bridge, serial, alias, QStringLiteral("0000"));
        EXPECT_EQ(wrong.check(), TPinCheck::WrongPin);
        EXPECT_EQ(pinCheckMessage(wrong.check()), QStringLiteral("Password incorrecto."));
        EXPECT_NE(bridge.signAR(serial, alias, source, cms, true, QString()), cms);
    }
    {
        // Construction logs in and destruction ends the session, so the braces decide how long
        // signing without a PIN works. Widening this block would break the check right after it.
        const TokenSession session(bridge, serial, alias, kPin);
        ASSERT_TRUE(session.isOpen());
        EXPECT_TRUE(bridge.isConnectedToken(serial));
        EXPECT_EQ(bridge.signAR(serial, alias, source, cms, true, QString()), cms)
            << "asking whether the token is there keeps the session";
        EXPECT_EQ(signPdf(), pdf);
        EXPECT_NE(bridge.signAR(serial, QStringLiteral("ca"), source, cms, true, QString()), cms)
            << "the session holds one certificate's key";
    }
    EXPECT_NE(bridge.signAR(serial, alias, source, cms, true, QString()), cms) << "the session ended with its scope";

    QFile signedPdf(pdf);
    // The PDF was signed inside the session that has now ended. Verifying it takes the CA file
    // only, not the token.
    ASSERT_TRUE(signedPdf.open(QIODevice::ReadOnly));
    QString error;
    EXPECT_TRUE(pdfsignature::verifyLast(signedPdf.readAll(), caFile(), &error).has_value()) << error.toStdString();

    {
        const TokenSession session(bridge, serial, alias, kPin);
        EXPECT_EQ(bridge.getPrivateKey(serial, alias, kPin), TPinCheck::Granted);
        EXPECT_EQ(bridge.signAR(serial, alias, source, cms, true, QString()), cms)
            << "a PIN check on the session's token keeps the session";
        // The session object is still in scope here, but a failed PIN check has ended its access
        // to the key. An existing TokenSession is therefore no proof that signing will work.
        EXPECT_EQ(bridge.getPrivateKey(serial, alias, QStringLiteral("0000")), TPinCheck::WrongPin);
        EXPECT_NE(bridge.signAR(serial, alias, source, cms, true, QString()), cms) << "a wrong PIN ends it";
    }
    {
        const TokenSession session(bridge, serial, alias, kPin);
        // Asked twice, because one repeated listing might pass while a second one drops the login.
        EXPECT_EQ(bridge.getTokenCount(), 3);
        EXPECT_EQ(bridge.getTokenCount(), 3);
        EXPECT_EQ(bridge.signAR(serial, alias, source, cms, true, QString()), cms)
            << "reading the token list again (the subscriber's device panel) keeps the session";
    }
    // The previous session saw the token list read again while it was open. If its end left the
    // login state wrong, this new one would fail to open.
    const TokenSession again(bridge, serial, alias, kPin);
    ASSERT_TRUE(again.isOpen()) << "a session opens after one that outlived a token list";
    EXPECT_EQ(bridge.getSerialNumber(0).isEmpty(), false);
    EXPECT_EQ(bridge.signAR(serial, alias, source, cms, true, QString()), cms);
}

TEST_F(TokenBridgeTest, DocumentsAreStoredAsDataObjects) {
    const QString document = work.filePath(QStringLiteral("PoderR_1-7_IMG2.slc.pdf"));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::samplePdf("Poder del titular"));
    }
    // addDocument() tells the failures apart: 3 for a missing file, 4 for a serial with no token,
    // 1 for a token without a certificate, and 0 when stored. Each call here has one thing wrong,
    // so the order of the checks does not matter.
    EXPECT_EQ(bridge.addDocument(work.filePath(QStringLiteral("missing.pdf")), QStringLiteral("1-7"),
                                 serialOf(QStringLiteral("RA Representante"))),
              3);
    EXPECT_EQ(bridge.addDocument(document, QStringLiteral("1-7"), QStringLiteral("0000000000000000")), 4);
    EXPECT_EQ(bridge.addDocument(document, QStringLiteral("1-7"), serialOf(QStringLiteral("Suscriptor"))), 1)
        << "a token without a certificate has no container";
    const QString holder = serialOf(QStringLiteral("RA Representante"));
    // The object's label is the given id, an underscore and the file name: "1-7" and
    // "PoderR_1-7_IMG2.slc.pdf" give "1-7_PoderR_1-7_IMG2.slc.pdf", the label searched for below.
    ASSERT_EQ(bridge.addDocument(document, QStringLiteral("1-7"), holder), 0);
    ASSERT_EQ(bridge.addDocument(document, QStringLiteral("1-7"), holder), 0) << "a second copy replaces the first";

    // A separate process reads the token, so the result cannot come from anything the bridge holds
    // in memory. No PIN is passed, so the object must be visible without logging in.
    QProcess tool;
    tool.start(QStringLiteral("pkcs11-tool"), {QStringLiteral("--module"), kModule, QStringLiteral("--token-label"),
                                               QStringLiteral("RA Representante"), QStringLiteral("--list-objects"),
                                               QStringLiteral("--type"), QStringLiteral("data")});
    ASSERT_TRUE(tool.waitForFinished(20000));
    const QString listing = QString::fromUtf8(tool.readAllStandardOutput());
    // Exactly one entry after two calls shows that the second replaced the first; a plain add
    // would leave two objects with the same label.
    EXPECT_EQ(listing.count(QStringLiteral("1-7_PoderR_1-7_IMG2.slc.pdf")), 1) << listing.toStdString();
    tool.start(QStringLiteral("pkcs11-tool"),
               {QStringLiteral("--module"), kModule, QStringLiteral("--token-label"),
                QStringLiteral("RA Representante"), QStringLiteral("--read-object"), QStringLiteral("--type"),
                QStringLiteral("data"), QStringLiteral("--label"), QStringLiteral("1-7_PoderR_1-7_IMG2.slc.pdf")});
    ASSERT_TRUE(tool.waitForFinished(20000));
    // The bytes read back must equal the source PDF, which a matching label alone would not prove.
    EXPECT_EQ(tool.readAllStandardOutput(), test::samplePdf("Poder del titular"));
}

TEST_F(TokenBridgeTest, LastCodeLivesInTheTokensCorvexIni) {
    const QString serial = serialOf(QStringLiteral("RA Operador"));
    // The fixture's bridge knows no mounted folders, so this test builds its own. It maps the
    // operator's serial to the temporary folder, and GetUIDCorvex() has to find the way back from
    // folder to serial.
    TokenBridgeSettings mounted = settings();
    mounted.mounts.insert(serial, work.path());
    Pkcs11TokenBridge withMount(mounted);
    EXPECT_EQ(GetUIDCorvex(work.path(), &withMount), serial);

    TTokens tokens(withMount);
    TCertificateAR certificate(withMount);
    certificate.SetCertificate(*tokens.find(serial));
    certificate.SetLastIdUser(100);
    EXPECT_FALSE(QFile::exists(certificate.corvexIniPath())) << "only an existing file is written";
    // Opening a QFile for writing creates the file but not the folders above it.
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("Halvard/CA/data"))));
    QFile ini(certificate.corvexIniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The key 7 under [AR] is the number getAR() reads from this certificate. The comment, the
    // other section, the backslashes and the CRLF line ends are there to show whether a write
    // disturbs them.
    ini.write("; Corvex\r\n[Rutas]\r\nexe=C:\\Corvex\\corvex.exe\r\n[AR]\r\n7=500\r\n");
    ini.close();
    EXPECT_EQ(certificate.GetLastIdUser(), 500);
    // 400 is below the stored 500 and is ignored, while 900 further down is higher and replaces
    // it. Lowering the value could hand out codes already used.
    certificate.SetLastIdUser(400);
    EXPECT_EQ(certificate.GetLastIdUser(), 500) << "never lowered";
    certificate.SetLastIdUser(900);
    EXPECT_EQ(certificate.GetLastIdUser(), 900);
    // Opened without text mode, so the CRLF line ends reach the comparison unchanged. Only 500 may
    // have become 900.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("; Corvex\r\n[Rutas]\r\nexe=C:\\Corvex\\corvex.exe\r\n[AR]\r\n7=900\r\n"))
        << "the rest of the token's file is kept as it was";
}

}  // namespace
}  // namespace tessaly
