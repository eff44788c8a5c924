/*
 * Checks how service addresses, certificate types and payment data are loaded from an enciphered
 * XML file with one block per country, and how the built-in defaults take over when the file or
 * the country is missing. The fixture writes the file, builds a manager on it and collects the
 * result in settings, while a ScriptedOperator records any message. Separate tests cover the small
 * helpers for on/off texts and node chains, and the rewriting of a Java properties file.
 */
#include "core/config/URLManager.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::ScriptedOperator;
using test::TempWorkstation;

// Holds what a load needs and fills. Since settings stays the same object through a test, a second
// load in that test works on what the first one left.
class URLManagerTest : public ::testing::Test {
protected:
    // Wraps the country blocks in the root element, writes them enciphered and loads them at once.
    // The result is that of LoadURLManager: true only when a block was read.
    bool load(const QByteArray& blocks, const QString& country = QStringLiteral("es")) {
        ws.writeEnciphered(QStringLiteral("URLManager.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlmanager>" + blocks + "</urlmanager>");
        return manager().LoadURLManager(country, settings);
    }
    // A new manager is built on each call, so a change to sites must be made before calling it.
    URLManager manager() {
        return URLManager(ws.path(QStringLiteral("URLManager.xml")), TempWorkstation::kPassPhrase, sites, op);
    }

    TempWorkstation ws;
    ScriptedOperator op;
    TServiceSites sites = TServiceSites::defaults();
    TServiceSettings settings;
};

TEST_F(URLManagerTest, MissingFileKeepsTheDefaultsOnTheConfiguredSites) {
    // Only the update site is changed, so the checks below show which defaults are built on it and
    // which stay on the webservices site.
    sites.update = QStringLiteral("https://upd.test");
    EXPECT_FALSE(manager().LoadURLManager(QStringLiteral("es"), settings));
    ASSERT_EQ(op.texts().size(), 1);
    EXPECT_EQ(op.texts()[0], QStringLiteral("No se ha encontrado el fichero de configuración URLManager.xml\r"
                                            "Se tomarán los valores por defecto."));
    EXPECT_EQ(settings.si_URL.update_mono,
              QStringLiteral("https://upd.test/security/recursos/updates/updatearmono2.exe"));
    EXPECT_EQ(settings.si_URL.Contrato, QStringLiteral("https://upd.test/velor/logos/AR/"));
    EXPECT_EQ(settings.si_URL.WS2SendMail, sites.webservices + QStringLiteral("/es/ServiciosWeb/tempmailer/index.php"));
    EXPECT_EQ(settings.si_URL.Host, QString());
    EXPECT_FALSE(settings.TiposCertificados.Clase2PerFisica);
}

TEST_F(URLManagerTest, ReadsTheCountryBlockWithItsFallbacks) {
    // The EC block comes first to show that the block is chosen by its pais value and not by
    // position. The es block leaves out several addresses on purpose, to test what a missing
    // element does.
    ASSERT_TRUE(
        load("<c><pais>EC</pais><urls/></c>"
             "<c><pais>es</pais><urls>"
             "<host>https://ra.test/registry</host><url_avisos>https://avisos.test/avisos</url_avisos>"
             "<nif_contrato>https://s.test/x?nif= +nif</nif_contrato><url_corta>envio</url_corta>"
             "<documentacion><d>uno</d><d>dos</d></documentacion></urls>"
             "<tipos><a>On</a><b>on</b><c>Off</c><d>1</d><e>ON</e></tipos>"
             "<corvex><service_properties><pkcs10>p10</pkcs10></service_properties></corvex>"
             "</c>"));
    const TURLAddresses& url = settings.si_URL;
    EXPECT_EQ(url.update_mono, QString()) << "a missing element replaces the default";
    // These two are also absent from the block but keep their defaults, unlike update_mono.
    // URLManagerIni gives the defaults without a file, so an empty path and pass phrase will do.
    EXPECT_EQ(url.update_ar, URLManager(QString(), QString(), sites, op).URLManagerIni().update_ar);
    EXPECT_EQ(url.update_hash_nuevo, URLManager(QString(), QString(), sites, op).URLManagerIni().update_hash_nuevo);
    EXPECT_EQ(url.Host, QStringLiteral("https://ra.test/registry"));
    // A closing slash is added when the element has none.
    EXPECT_EQ(url.url_avisos, QStringLiteral("https://avisos.test/avisos/"));
    EXPECT_EQ(url.nif_contrato, QStringLiteral("https://s.test/x?nif="));
    EXPECT_EQ(url.documentos, (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
    // The text of url_corta is not kept as an address here: it becomes the pass phrase field.
    EXPECT_EQ(settings.passEncripEnvioDatos, QStringLiteral("envio"));
    // Types by position: the fifth is CertRDE; the rest stay off.
    const TTiposCertificados& tipos = settings.TiposCertificados;
    // The element names a to e do not matter, only their order. Their values On, on, Off, 1 and ON
    // give true, true, false, false, true, since "1" does not count as on.
    EXPECT_TRUE(tipos.Clase2PerFisica);
    EXPECT_TRUE(tipos.Clase2PerJuridica);
    EXPECT_FALSE(tipos.CertOrganoAdministrativo);
    EXPECT_FALSE(tipos.CertColegiado);
    EXPECT_TRUE(tipos.CertRDE);
    EXPECT_FALSE(tipos.CertEmpleadoPublico);
    EXPECT_FALSE(tipos.CertSSL);
    EXPECT_FALSE(tipos.CertificadoREA);
    EXPECT_EQ(settings.ConfigExtendedAndService.ServicePropertiesPkcs10, QStringLiteral("p10"));
    EXPECT_TRUE(op.said().isEmpty());
}

TEST_F(URLManagerTest, UnknownCountryOrUnreadableFile) {
    // The file is readable but holds only mx, so asking for pe returns false without a message.
    EXPECT_FALSE(load("<c><pais>mx</pais></c>", QStringLiteral("pe")));
    EXPECT_TRUE(op.said().isEmpty()) << "no block for the country: silently the defaults";
    EXPECT_EQ(settings.si_URL.update_mono, manager().URLManagerIni().update_mono);

    // Replaces the same file with text that cannot be deciphered into XML. This time the operator
    // is told, and only the start of the message is compared because more may follow.
    ws.writePlain(QStringLiteral("URLManager.xml"), "plain, not enciphered");
    EXPECT_FALSE(manager().LoadURLManager(QStringLiteral("es"), settings));
    ASSERT_EQ(op.texts().size(), 1);
    EXPECT_TRUE(
        op.texts()[0].startsWith(QStringLiteral("Se ha producido un error al intentar cargar el fichero de "
                                                "configuración URLManager.xml\rSe tomarán los valores por "
                                                "defecto.\r\r")));
}

TEST_F(URLManagerTest, ProfilesAndPaymentConnection) {
    // Inside perfiles the entries are found by name, unlike the types read by position. ARNivel2
    // sets its flag from the es block too, whatever the field's name suggests.
    ASSERT_TRUE(
        load("<c><pais>es</pais><tipos><perfiles><REA>On</REA><ARNivel2>on</ARNivel2></perfiles></tipos>"
             "<conexion_pago><codigo_comercio>99</codigo_comercio><clave>s3cr3t</clave>"
             "<precio_juridico>30</precio_juridico></conexion_pago></c>"));
    EXPECT_EQ(settings.regConexionPago.strCodigoComercio, QStringLiteral("99"));
    EXPECT_EQ(settings.regConexionPago.strClave, QStringLiteral("s3cr3t"));
    EXPECT_EQ(settings.regConexionPago.strPrecioJuridico, QStringLiteral("30"));
    EXPECT_TRUE(settings.TiposCertificados.CertificadoREA);
    EXPECT_TRUE(settings.PuedecertificadoARNivel2Ecuador);
}

TEST(OnOffToBoolean, OnlyOnInAnyCase) {
    EXPECT_TRUE(OnOffToBoolean(QStringLiteral("on")));
    EXPECT_TRUE(OnOffToBoolean(QStringLiteral("ON")));
    EXPECT_FALSE(OnOffToBoolean(QStringLiteral("1")));
    // The text is not trimmed, so a leading space makes it false.
    EXPECT_FALSE(OnOffToBoolean(QStringLiteral(" on")));
}

TEST(ExisteNodo, FollowsTheChain) {
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<a><b><c/></b></a>")));
    const QDomElement a = document.documentElement();
    // The chain starts below the given element: b must be a child of a, and c a child of b. One
    // missing link, like x, makes the whole answer false.
    EXPECT_TRUE(ExisteNodo(a, {QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(ExisteNodo(a, {QStringLiteral("b"), QStringLiteral("x")}));
}

TEST(ActualizarServicePropJava, RewritesChangedLinesOnly) {
    TempWorkstation ws(false);
    const QString path = ws.path(QStringLiteral("Service.properties"));
    // The fields are filled by position; the second to fourth values are those for pkcs10, pkcs7
    // and ocsp.
    TConfigExtendedAndService properties{QStringLiteral("es"), QStringLiteral("https://p10"),
                                         QStringLiteral("https://p7"), QStringLiteral("https://ocsp"), QString()};
    EXPECT_FALSE(ActualizarServicePropJava(path, properties)) << "missing file: nothing written";
    EXPECT_FALSE(QFile::exists(path));

    ws.writePlain(QStringLiteral("Service.properties"),
                  "# servicio\r\npkcs10=viejo\r\npkcs7=https://p7\r\nocsp=x\r\nkeep=1\r\n");
    // The lines for pkcs10 and ocsp get new values, and pkcs7 already matches. The comment, the
    // unknown key "keep", the order of the lines and the CRLF endings must come through unchanged.
    ASSERT_TRUE(ActualizarServicePropJava(path, properties));
    EXPECT_EQ(ws.readPlain(QStringLiteral("Service.properties")),
              QByteArray("# servicio\r\npkcs10=https://p10\r\npkcs7=https://p7\r\nocsp=https://ocsp\r\nkeep=1\r\n"));

    // A value of spaces alone counts as none, so the call returns false and the old "viejo" stays
    // in the file.
    properties.ServicePropertiesPkcs10 = QStringLiteral("  ");
    ws.writePlain(QStringLiteral("Service.properties"), "pkcs10=viejo\n");
    EXPECT_FALSE(ActualizarServicePropJava(path, properties));
    EXPECT_EQ(ws.readPlain(QStringLiteral("Service.properties")), QByteArray("pkcs10=viejo\n"));
}

}  // namespace
}  // namespace tessaly
