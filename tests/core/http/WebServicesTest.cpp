/*
 * Checks the form requests sent to the authority's web services and the way their short text
 * answers are read. The fixture stores one dossier and points the services at a loopback server;
 * the calls build their forms from that dossier, and the tests read the recorded requests back as
 * field names and encoded values. Billing has the longest path: an unknown AR is registered first
 * and the billing is then sent again. The scripted operator records the messages, so silence can
 * be checked as well.
 */
#include "core/issuing/WebServiceCalls.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "support/LoopbackPeers.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessaly {
namespace {

using test::LoopbackAuthority;

TEST(FormBody, EncodesValuesButNotNames) {
    // Letters, @, dots and dashes pass as they are, a blank becomes +, and other characters become
    // a percent sign and two small hex digits of their single-byte code. Digits are encoded too: 5
    // is sent as %35. A null value still sends its name with nothing after the equals sign.
    EXPECT_EQ(formBody({{"dir", QStringLiteral("Calle 5")},
                        {"mail", QStringLiteral("ana@ejemplo.es")},
                        {"fp", QStringLiteral("¿fp?")},
                        {"nom", QStringLiteral("Ñoño")},
                        {"vacio", QString()}}),
              QByteArray("dir=Calle+%35&mail=ana@ejemplo.es&fp=%bffp%3f&nom=%d1o%f1o&vacio="));
    EXPECT_EQ(listAnswerItems(QStringLiteral("0,1,1")), (QStringList{"0", "1", "1"}));
    // Blanks separate items just as commas do, except inside quotes, and the quotes themselves are
    // dropped.
    EXPECT_EQ(listAnswerItems(QStringLiteral("0 \"dos palabras\",x")), (QStringList{"0", "dos palabras", "x"}));
    // An empty item is kept, so the items after it do not change their position.
    EXPECT_EQ(listAnswerItems(QStringLiteral("0,,3")), (QStringList{"0", "", "3"}));
}

// The authority's web services on the loopback authority, with a stored dossier.
class WebServicesTest : public ::testing::Test, protected test::TempStore {
protected:
    WebServicesTest() {
        // A proxy named in the environment could take the requests away from the loopback server.
        for (const char* variable : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            ::unsetenv(variable);
        tdm->appendDossier();
        TableHandle& main = tdm->ViewMain();
        main.setValue(QStringLiteral("TipoCert"), QStringLiteral("AA"));
        main.setValue(QStringLiteral("Nombre"), QStringLiteral("Ñoño"));
        main.setValue(QStringLiteral("Apellido1"), QStringLiteral("Pérez"));
        main.setValue(QStringLiteral("DirFiscal"), QStringLiteral("Calle 5"));
        main.setValue(QStringLiteral("email"), QStringLiteral("ana@ejemplo.es"));
        tdm->windowState.subscriberDocumentType = 3;  // "Pasaporte", as chosen in the window
        // BIC and IBAN share one field with a dash between them; the billing form sends them
        // apart, as CodSWIFT and cb.
        main.setValue(QStringLiteral("mpNumCuenta"), QStringLiteral("BICXESMM-ES7620770024003102575766"));
        main.post();
        TableHandle& billing = tdm->view(View::facturacion);
        billing.edit();
        billing.setValue(QStringLiteral("CODPREPAGO"), QStringLiteral("ABCD-1234"));
        billing.setValue(QStringLiteral("cobrador"), 1);
        main.post();
    }
    // The third address has no path: the services add those of kBilling and kInsertAr to it, while
    // the first two are complete addresses. The CA file lets the client accept the loopback
    // server.
    TWebServiceEndpoints endpoints(const LoopbackAuthority& server) const {
        return {server.url(QStringLiteral("/ws/init")), server.url(QStringLiteral("/ws/nuevapeticion")),
                QStringLiteral("https://127.0.0.1:%1").arg(server.port()), test::TestCertificates::instance().caFile()};
    }
    // The values stay encoded, so the tests compare what was really sent. A name that occurs twice
    // would keep its last value.
    static QHash<QString, QString> fieldsOf(const QJsonObject& request) {
        QHash<QString, QString> fields;
        for (const QString& pair : request[QStringLiteral("body")].toString().split(QLatin1Char('&')))
            fields.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return fields;
    }
    // Keeps the order in which the fields were sent, which the hash from fieldsOf loses.
    static QStringList namesOf(const QJsonObject& request) {
        QStringList names;
        for (const QString& pair : request[QStringLiteral("body")].toString().split(QLatin1Char('&')))
            names.append(pair.section(QLatin1Char('='), 0, 0));
        return names;
    }

    test::ScriptedOperator op;
};

const QString kBilling = QStringLiteral("/es/ServiciosWeb/WSfact2016/process.php");
const QString kInsertAr = QStringLiteral("/es/ServiciosWeb/WSinsertAR/index.php");

TEST_F(WebServicesTest, BillingSendsTheFormInOrderAndRegistersAnUnknownAR) {
    // The array is a sequence of answers: the first billing is told that the AR is unknown, the
    // second succeeds. Between them comes the registration, and the three recorded requests below
    // prove that order.
    LoopbackAuthority server(
        QJsonObject{{"routes", QJsonObject{{kBilling, QJsonArray{QJsonObject{{"body", "AR NOT FOUND"}},
                                                                 QJsonObject{{"body", "ok, datos recibidos"}}}},
                                           {kInsertAr, QJsonObject{{"body", "  OK"}}}}}});
    TWebServices services(endpoints(server), op);
    // The module path leads nowhere, so no real token on the machine can affect the test.
    Pkcs11TokenBridge noTokens(TokenBridgeSettings{QStringLiteral("/nonexistent/module.so")});
    TCertificateAR certificate(noTokens);
    EXPECT_TRUE(EnviarDatosFacturacion(services, *tdm, certificate, op,
                                       {QStringLiteral("USB"), QStringLiteral("uid-1")}, false,
                                       QStringLiteral("Tessaly")));
    // Registration and repeat happen without a word to the operator.
    EXPECT_TRUE(op.said().isEmpty());

    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0][QStringLiteral("path")].toString(), kBilling);
    EXPECT_EQ(requests[1][QStringLiteral("path")].toString(), kInsertAr);
    EXPECT_EQ(requests[2][QStringLiteral("path")].toString(), kBilling);
    const QJsonObject headers = requests[0][QStringLiteral("headers")].toObject();
    EXPECT_EQ(headers[QStringLiteral("user-agent")].toString(), QStringLiteral("tiehttp"));
    EXPECT_EQ(headers[QStringLiteral("content-type")].toString(), QStringLiteral("application/x-www-form-urlencoded"));

    // The whole list is compared, so a field that is added, renamed or moved fails here.
    EXPECT_EQ(namesOf(requests[0]), (QStringList{"ar_id",         "loc",         "nom",        "ape",
                                                 "tipo_doc",      "nif",         "dir",        "pob",
                                                 "prov",          "cp",          "pais",       "fp",
                                                 "TitularCuenta", "cb",          "CodSWIFT",   "CCCCuenta",
                                                 "CodigoPrepago", "tipo_cert",   "tc",         "tipocobro",
                                                 "estado",        "fecha",       "fechasol",   "ds",
                                                 "tipodisp",      "id_producto", "mail",       "SOL_UIDDispositivo",
                                                 "SOL_Inmediato", "Cobrado",     "OID_2999146"}));
    const auto billing = fieldsOf(requests[0]);
    // The digit 7 in encoded form; the other values with digits below follow the same rule.
    EXPECT_EQ(billing["ar_id"], QStringLiteral("%37"));
    EXPECT_EQ(billing["nom"], QStringLiteral("%d1o%f1o"));
    // First and second surname are joined by a blank; the second is not filled in, so the blank
    // remains and is sent as a plus sign.
    EXPECT_EQ(billing["ape"], QStringLiteral("P%e9rez+"));
    EXPECT_EQ(billing["dir"], QStringLiteral("Calle+%35"));
    // Comes from the document type 3 kept in the window state, not from a column of the dossier.
    EXPECT_EQ(billing["tipo_doc"], QStringLiteral("PAS"));
    EXPECT_EQ(billing["CodSWIFT"], QStringLiteral("BICXESMM"));
    EXPECT_EQ(billing["cb"], QStringLiteral("ES%37%36%32%30%37%37%30%30%32%34%30%30%33%31%30%32%35%37%35%37%36%36"));
    // The stored code is ABCD-1234; the dash is removed before sending.
    EXPECT_EQ(billing["CodigoPrepago"], QStringLiteral("ABCD%31%32%33%34"));
    EXPECT_EQ(billing["tc"], QStringLiteral("COBRA_VELOR"));
    EXPECT_EQ(billing["Cobrado"], QStringLiteral("%30"));
    EXPECT_EQ(billing["id_producto"], QStringLiteral("%31"));
    EXPECT_EQ(billing["mail"], QStringLiteral("ana@ejemplo.es"));
    EXPECT_EQ(billing["estado"], QStringLiteral("PTE"));

    const auto registration = fieldsOf(requests[1]);
    EXPECT_EQ(namesOf(requests[1]).size(), 39);
    EXPECT_EQ(registration["fp"], QStringLiteral("%bffp%3f"));
    EXPECT_EQ(registration["nota"], QStringLiteral("Insertado+por+Tessaly+de+Escritorio."));
    EXPECT_EQ(registration["loc"], QStringLiteral("%30%30%30%30")) << "a blank locator is sent as 0000";
    // The value is -1: the dash passes as it is and the digit is encoded.
    EXPECT_EQ(registration["nivelar"], QStringLiteral("-%31"));
}

TEST_F(WebServicesTest, AnErrorPageIsAConnectionFailure) {
    // The body resembles the answer for an unknown AR, but the 404 status decides: no registration
    // may follow.
    LoopbackAuthority server(
        QJsonObject{{"routes", QJsonObject{{kBilling, QJsonObject{{"status", 404}, {"body", "NOT FOUND"}}}}}});
    TWebServices services(endpoints(server), op);
    Pkcs11TokenBridge noTokens(TokenBridgeSettings{QStringLiteral("/nonexistent/module.so")});
    TCertificateAR certificate(noTokens);
    EXPECT_FALSE(EnviarDatosFacturacion(services, *tdm, certificate, op, {}, false, QStringLiteral("Tessaly")));
    EXPECT_EQ(server.requests().size(), 1) << "no registration after a 404";
    ASSERT_EQ(op.texts().size(), 1);
    // The text is compared whole, including its line break, which is written as \n\r.
    EXPECT_EQ(op.texts()[0],
              QStringLiteral(
                  "Se ha producido un error al intentar conectar con los servidores de Velor AC.\n\rRevise si tiene "
                  "conexión a Internet"));
}

TEST_F(WebServicesTest, TextAnswersByTheirFirstLetters) {
    struct Case {
        const char* answer;
        bool gzip;
        int result;
    };
    // An answer that starts with "ok" in either case gives 0, packed or not. A blank in front
    // already spoils it: " ok" gives -3, as other text does, and "not found" further on gives -2.
    const Case cases[] = {
        {"ok-1234", false, 0}, {"OK", true, 0}, {" ok", false, -3}, {" ok not found", false, -2}, {"ERROR", false, -3}};
    for (const Case& c : cases) {
        // A new server for each case, since the route holds a single scripted answer.
        LoopbackAuthority server(
            QJsonObject{{"routes", QJsonObject{{kBilling, QJsonObject{{"body", c.answer}, {"gzip", c.gzip}}}}}});
        TWebServices services(endpoints(server), op);
        EXPECT_EQ(services.WebService_DatosFacturacion({{"ar_id", "7"}}), c.result) << c.answer;
    }
}

TEST_F(WebServicesTest, ListAnswersOfInitAndRequestData) {
    // The first item tells success, 0 here for init, while the 1 of the second route makes that
    // call fail. The text after the line break must not end up in inmediatos.
    LoopbackAuthority server(
        QJsonObject{{"routes", QJsonObject{{"/ws/init", QJsonObject{{"body", "0,1,1\r\nmas"}}},
                                           {"/ws/nuevapeticion", QJsonObject{{"body", "1,error"}}}}}});
    TWebServices services(endpoints(server), op);
    bool valid = false;
    QString inmediatos;
    EXPECT_TRUE(services.WebService_Init(QStringLiteral("María"), QStringLiteral("Núñez Ibáñez"),
                                         QStringLiteral("12345678Z"), valid, QStringLiteral("7"), 7, inmediatos,
                                         QStringLiteral("1.0.0.0"), QStringLiteral("RA SL"), false));
    EXPECT_TRUE(valid);
    EXPECT_EQ(inmediatos, QStringLiteral("1"));
    EXPECT_EQ(namesOf(server.requests()[0]),
              (QStringList{"Nombre", "Apellidos", "NIFCIFNIE", "DenominacionSocial", "VersionAR",
                           "InmediatosAutorizados", "NumeroSerieCertificado", "Localizador"}));

    EXPECT_FALSE(EnviarDatosBasicosSolicitud(services, *tdm, false));
    const auto request = fieldsOf(server.requests()[1]);
    // This form sends the name in capitals, ÑOÑO, where billing sent it as typed.
    EXPECT_EQ(request["Nombre"], QStringLiteral("%d1O%d1O"));
    EXPECT_EQ(request["TipoDispositivo"], QStringLiteral("USB"));
    // The message ends with the result of the failed call, -1, after the name of the process.
    EXPECT_TRUE(op.texts().last().endsWith(QStringLiteral("Proceso: WS - Datos Solicitud\n\r-1")));
}

}  // namespace
}  // namespace tessaly
