#include "core/crypto/ExtendedProperties.h"
#include "core/crypto/FileCipher.h"
#include "core/crypto/XmlFileCipher.h"
#include "core/shared/XmlText.h"
#include "support/QtPrinters.h"
#include "support/TempWorkstation.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::TempWorkstation;

const QString kPass = TempWorkstation::kPassPhrase;
const QByteArray kPlainXml = "<?xml version=\"1.0\"?>\n<ROOT><others><country>es</country></others></ROOT>\n";

TEST(EncriptarFichero, EnciphersPlainXmlInPlaceAndLeavesTheRestAlone) {
    TempWorkstation ws;
    const QString path = ws.path(QStringLiteral("configuracion.xml"));
    EXPECT_TRUE(EncriptarFichero(path, kPass)) << "a missing file passes";

    ws.writePlain(QStringLiteral("configuracion.xml"), kPlainXml);
    // False means a file is there but doesn't read as enciphered XML with this pass phrase; plain
    // XML is one such case.
    EXPECT_FALSE(ComprobarEncrip(path, kPass));
    ASSERT_TRUE(EncriptarFichero(path, kPass));
    EXPECT_TRUE(ComprobarEncrip(path, kPass));
    EXPECT_EQ(ws.readDeciphered(QStringLiteral("configuracion.xml")), kPlainXml);

    // Enciphering uses a random salt and IV, so a second pass would change the bytes; equal bytes
    // prove the file was skipped.
    const QByteArray enciphered = ws.readPlain(QStringLiteral("configuracion.xml"));
    EXPECT_TRUE(EncriptarFichero(path, kPass));
    EXPECT_EQ(ws.readPlain(QStringLiteral("configuracion.xml")), enciphered) << "an enciphered file is not touched";

    // Content that isn't XML counts as success and stays as it is, so a true result doesn't mean
    // the file is now enciphered.
    ws.writePlain(QStringLiteral("other.txt"), "not xml at all");
    EXPECT_TRUE(EncriptarFichero(ws.path(QStringLiteral("other.txt")), kPass));
    EXPECT_EQ(ws.readPlain(QStringLiteral("other.txt")), QByteArray("not xml at all"));
}

TEST(ComprobarEncrip, WrongPassPhraseIsNotReadable) {
    TempWorkstation ws;
    ws.writeEnciphered(QStringLiteral("configuracion.xml"), kPlainXml);
    EXPECT_TRUE(ComprobarEncrip(ws.path(QStringLiteral("configuracion.xml")), kPass));
    EXPECT_FALSE(ComprobarEncrip(ws.path(QStringLiteral("configuracion.xml")), QStringLiteral("otra frase")));
    // A missing file passes, so true alone doesn't prove that the file exists.
    EXPECT_TRUE(ComprobarEncrip(ws.path(QStringLiteral("missing.xml")), kPass));
}

TEST(OpenXML, DeciphersOrReadsPlainByPassPhrase) {
    TempWorkstation ws;
    ws.writeEnciphered(QStringLiteral("enc.xml"), kPlainXml);
    ws.writePlain(QStringLiteral("plain.xml"), kPlainXml);
    EXPECT_EQ(OpenXML(ws.path(QStringLiteral("enc.xml")), kPass).documentElement().tagName(), QStringLiteral("ROOT"));
    // A pass phrase of blanks counts as none, and the file is then read as plain XML.
    EXPECT_EQ(OpenXML(ws.path(QStringLiteral("plain.xml")), QStringLiteral("  ")).documentElement().tagName(),
              QStringLiteral("ROOT"));
    // Without a pass phrase the enciphered bytes go to the parser as they are, which fails and
    // leaves a null document.
    EXPECT_TRUE(OpenXML(ws.path(QStringLiteral("enc.xml")), QString()).isNull());
    EXPECT_TRUE(OpenXML(ws.path(QStringLiteral("missing.xml")), kPass).isNull());
}

TEST(XmlText, SingleByteDeclarationsReadAsWindows1252) {
    QDomDocument document;
    // The literal is split after \xf1 because the following "a" is a hex digit and would join the
    // escape. Byte 0x80 is the euro in Windows-1252 but a control character in ISO 8859-1, so it
    // tells the two apart.
    ASSERT_TRUE(
        parseXml("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>Pe\xf1"
                 "a \x80</a>",
                 document));
    EXPECT_EQ(document.documentElement().text(), QStringLiteral("Peña €"));
    const QByteArray saved = serializeXml(document);
    // Saving replaces the declared encoding with UTF-8; keeping the old declaration over UTF-8
    // bytes would garble the text on the next read.
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QDomDocument again;
    ASSERT_TRUE(parseXml(saved, again));
    EXPECT_EQ(again.documentElement().text(), QStringLiteral("Peña €"));
}

TEST(XmlText, Latin1DocumentsCarryOtherCharactersAsReferences) {
    QDomDocument document;
    ASSERT_TRUE(parseXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", document));
    const QString text = QStringLiteral("Núñez € ") + QString::fromUcs4(U"\U0001F600");
    document.documentElement().appendChild(document.createTextNode(text));
    const QByteArray saved = serializeLatin1Xml(document);
    EXPECT_TRUE(
        saved.contains("N\xfa\xf1"
                       "ez &#8364; &#128512;"))
        << saved.constData();
    QDomDocument again;
    ASSERT_TRUE(parseXml(saved, again));
    EXPECT_EQ(again.documentElement().text(), text);
}

TEST(CrearXMLStream, BuildsADeclaredDocumentFromLines) {
    const QByteArray stream =
        CrearXMLStream({QStringLiteral("<peticion>"), QStringLiteral("<dato>ñ</dato>"), QStringLiteral("</peticion>")});
    EXPECT_TRUE(stream.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QDomDocument document;
    ASSERT_TRUE(parseXml(stream, document));
    EXPECT_EQ(document.documentElement().firstChildElement().text(), QStringLiteral("ñ"));
    // Lines that don't form well-formed XML, here an unclosed element, give an empty stream.
    EXPECT_TRUE(CrearXMLStream({QStringLiteral("<roto>")}).isEmpty());
}

TEST(ExtendedProperties, LastExtendedLineFromTheTenthCharacter) {
    TempWorkstation ws(false);
    // The file doesn't exist yet, and that is reported as no value, unlike the empty string given
    // at the end for a file without the entry.
    const QString path = ws.path(QStringLiteral("extended.properties"));
    EXPECT_FALSE(loadConfigPassPhrase(path).has_value());

    // When the entry is repeated, the last one wins.
    ws.writePlain(QStringLiteral("extended.properties"), "other=1\r\nextended=primera\r\nextended=segunda\r\n");
    EXPECT_EQ(loadConfigPassPhrase(path).value(), QStringLiteral("segunda"));
    for (const char* end : {"\r", "\n", "\r\n"}) {
        ws.writePlain(QStringLiteral("extended.properties"), QByteArray("extended=clave") + end + "other=1" + end);
        EXPECT_EQ(loadConfigPassPhrase(path).value(), QStringLiteral("clave"))
            << "line end " << QByteArray(end).toHex().constData();
    }

    // Position ten counts from the start of the line, wherever "extended=" stands.
    ws.writePlain(QStringLiteral("extended.properties"), "#extended=abc\n");
    EXPECT_EQ(loadConfigPassPhrase(path).value(), QStringLiteral("=abc"));

    // The value is cut at 100 characters, so the last 50 of these are dropped.
    ws.writePlain(QStringLiteral("extended.properties"), "extended=" + QByteArray(150, 'k'));
    EXPECT_EQ(loadConfigPassPhrase(path).value(), QString(100, QLatin1Char('k')));

    ws.writePlain(QStringLiteral("extended.properties"), "nothing here\n");
    EXPECT_EQ(loadConfigPassPhrase(path).value(), QString()) << "readable file, no pass phrase";
}

}  // namespace
}  // namespace tessaly
