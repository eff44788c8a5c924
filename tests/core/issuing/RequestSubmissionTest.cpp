/*
 * Checks how a finished package is sent to the authority, how the answer is judged and which mails
 * follow. The first tests call the answer rules and the mail forms directly, with a recording
 * function in place of the network. The fixture then runs RequestSubmission against a loopback
 * server that plays both the registry and the mailer, so its request log shows whether a failed
 * submission also caused a mail. Accepted, refused and failed submissions differ in the alert, the
 * last error and the number of requests.
 */
#include "core/crypto/KCFCryptomanager.h"
#include "core/issuing/RequestSubmission.h"
#include "core/request/RequestDossier.h"
#include "core/settings/KCFSessionManager.h"
#include "support/LoopbackPeers.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(JudgeAnswer, ReadsTheRootElementExactly) {
    QTemporaryDir dir;
    // The file does not exist while the table runs, so error numbers get the fallback text; it is
    // written only afterwards.
    const QString appIni = QDir(dir.path()).filePath(QStringLiteral("app.ini"));
    // Only a root element named exactly OK accepts: "<ok/>" fails on case, and "<OK><sin cerrar>"
    // fails because it is not well-formed. The error class is read from either a class or an error
    // attribute, and a class without a known text keeps its name but gives an empty alert. A
    // number inside ERROR becomes a connection message.
    const struct {
        const char* answer;
        bool accepted;
        const char* errorClass;
        const char* alert;
    } cases[] = {
        {"<OK/>", true, "", ""},
        {"<?xml version=\"1.0\"?><OK>aceptada</OK>", true, "", ""},
        {"<ok/>", false, "", ""},
        {"<Refused class=\"localizator\"/>", false, "localizator",
         "El certificado solicitado ya existe en el servidor.No puede enviarse la solicitud de nuevo"},
        {"<R error=\"xml\" other=\"cms\"/>", false, "xml", "El formato del XML del paquete no es válido."},
        {"<R error=\"nueva\"/>", false, "nueva", ""},
        {"<ERROR>10061</ERROR>", false, "generic", "Error de conexión (10061)"},
        {"no es xml", false, "generic", "No se ha podido conectar con Velor AC al intentar enviar la solicitud"},
        {"<OK><sin cerrar>", false, "generic", "No se ha podido conectar con Velor AC al intentar enviar la solicitud"},
    };
    for (const auto& c : cases) {
        const TSubmissionVerdict verdict =
            judgeAnswer(QByteArray(c.answer), QStringLiteral("admin@velorac.example"), appIni);
        EXPECT_EQ(verdict.accepted, c.accepted) << c.answer;
        EXPECT_EQ(verdict.errorClass, QString::fromUtf8(c.errorClass)) << c.answer;
        EXPECT_EQ(verdict.alert, QString::fromUtf8(c.alert)) << c.answer;
    }
    EXPECT_TRUE(alertSendError(QStringLiteral("cms"), QStringLiteral("admin@velorac.example"))
                    .endsWith(QStringLiteral("contacte con Velor AC en admin@velorac.example")));

    QFile ini(appIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini text is Latin-1, where the single byte F3 is the accented o, so reading it as UTF-8
    // would spoil the message.
    ini.write("[TRANSCEIVER]\r\n10061=Conexi\xf3n rechazada por el servidor\r\n");
    ini.close();
    EXPECT_EQ(connectionMessage(10061, appIni), QStringLiteral("Conexión rechazada por el servidor"));
    // The section now exists but has no key 7, so the numbered fallback still applies.
    EXPECT_EQ(connectionMessage(7, appIni), QStringLiteral("Error de conexión (7)"));
}

TEST(AuthorityMail, AnswerRules) {
    // In these samples OK counts in upper or lower case but only with something before it: "xOK\n"
    // is a sent mail, a bare "OK" is not. The network mail follows another rule, where the answer
    // must be 0 alone: "0\n" passes and "0\nmas" does not.
    const struct {
        const char* body;
        bool mailSent;
        bool networkMailSent;
    } cases[] = {
        {"OK", false, false}, {"Enviado OK", true, false}, {"xOK\n", true, false},     {"0", false, true},
        {"0\n", false, true}, {"0\nmas", false, false},    {"correo ok", true, false},
    };
    for (const auto& c : cases) {
        const QString answer = AuthorityMail::answerText(QString::fromLatin1(c.body));
        EXPECT_EQ(AuthorityMail::mailSent(answer), c.mailSent) << c.body;
        EXPECT_EQ(answer == QLatin1String("0"), c.networkMailSent) << c.body;
    }
    // An answer with a space comes back in quotes, so callers must not compare it with the raw
    // body.
    EXPECT_EQ(AuthorityMail::answerText(QStringLiteral("Enviado OK")), QStringLiteral("\"Enviado OK\""));
    // A post that returned no body at all is turned into a fixed word, which neither success rule
    // accepts.
    EXPECT_EQ(AuthorityMail::answerText(std::nullopt), QStringLiteral("error"));
}

TEST(AuthorityMail, FormsCarryTheirFieldsInOrder) {
    TAuthorityAddresses addresses;
    addresses.mailer = QStringLiteral("https://ws.velorac.test/es/ServiciosWeb/tempmailer/index.php");
    addresses.supportEmail = QStringLiteral("soporte@velorac.test");
    addresses.mailerToken = QStringLiteral("482913");
    addresses.signatureKey = QStringLiteral("Vl4rMa1lK3y!");
    QList<QList<QPair<QString, QString>>> posted;
    // The injected function stands between the mail class and the network. It keeps the fields of
    // each post and always answers "0", which one kind of mail takes as success and the other as
    // failure.
    AuthorityMail mail(addresses, [&posted](const QString&, const QList<QPair<QString, QString>>& fields, QString*) {
        posted.append(fields);
        return std::optional<QString>(QStringLiteral("0"));
    });
    EXPECT_TRUE(mail.EnvioEmailErrorRed(QStringLiteral("Error de conexión (7)"), QStringLiteral("12-7"),
                                        QStringLiteral("MARIA NUÑEZ")));
    ASSERT_EQ(posted.size(), 1);
    QStringList names;
    for (const auto& [name, value] : posted[0]) names.append(name);
    // The order is checked too, and the index lookups below depend on it: 5 is Cuerpo and 7 is
    // Firma.
    EXPECT_EQ(names, (QStringList{"token", "destino", "DirEnvio", "Nombre", "Asunto", "Cuerpo", "body", "Firma",
                                  "Localizador", "NombreAR", "Pais", "DNI", "Password", "ComprobarEmail", "Otros"}));
    // The signature is the SHA-1 of the support address followed directly by the key, in
    // upper-case hex; a separator or lower-case digits would change it.
    EXPECT_EQ(
        posted[0][7].second,
        QString::fromLatin1(
            QCryptographicHash::hash("soporte@velorac.testVl4rMa1lK3y!", QCryptographicHash::Sha1).toHex().toUpper()));
    EXPECT_TRUE(posted[0][5].second.contains(QStringLiteral("Localizador: 12-7\nNombre AR: MARIA NUÑEZ\n")));

    // An empty password returns true without posting, so a caller cannot read true as proof that a
    // mail went out.
    EXPECT_TRUE(
        mail.enviarCorreoPassword(QStringLiteral("ana@ejemplo.es"), QString(), QStringLiteral("cuerpo"), nullptr));
    EXPECT_EQ(posted.size(), 1) << "an empty password sends nothing";
    EXPECT_FALSE(mail.enviarCorreoPassword(QStringLiteral("ana@ejemplo.es"), QStringLiteral("5678"),
                                           QStringLiteral("cuerpo"), nullptr))
        << "the answer \"0\" does not hold OK";
}

TEST(AuthorityMail, PasswordMailFillsItsTemplate) {
    TRequestDossier dossier;
    // Both a common name and a first name are given, to show that the common name wins as
    // subscriber.
    dossier.titular = RequestRow(
        QStringLiteral("titular"),
        {{"TipoCert", "AB"}, {"Codigo", 12}, {"AR", 7}, {"CommonName", "Ñandú SL"}, {"Nombre", "Ana"}}, nullptr);
    dossier.extratitular = RequestRow(
        QStringLiteral("extratitular"),
        {{"NombreRepresentante", "José"}, {"Apellido1Representante", "Ruiz"}, {"Apellido2Representante", "Gil"}},
        nullptr);
    const TPasswordMail mail = passwordMailOf(dossier, QStringLiteral("MARIA"), QStringLiteral("Persona Jurídica Ñ Á"),
                                              QStringLiteral("ana@ejemplo.es"));
    EXPECT_EQ(mail.subscriber, QStringLiteral("Ñandú SL"));
    EXPECT_EQ(mail.responsible, QStringLiteral("José Ruiz Gil")) << "no responsible person: the applicant";
    // Only the accented i of the certificate type becomes an HTML entity; the other accented
    // letters, in that field and in the names, stay as they are. The locator is again code and AR
    // value, and the time given fills two separate fields.
    EXPECT_EQ(
        passwordMailBody(QStringLiteral("{OperadorAR}|{Contrasenyacorreo}|{TipoCertificado}|{Titular}|{Solicitante}|"
                                        "{Responsable}|{Localizador}|{FechaConclusion}|{HoraConclusion}"),
                         mail, QStringLiteral("5678"), QDateTime(QDate(2026, 12, 14), QTime(9, 5, 1))),
        QStringLiteral(
            "MARIA|5678|Persona Jur&iacute;dica Ñ Á|Ñandú SL|José Ruiz Gil|José Ruiz Gil|12-7|14/12/2026|09:05:01"));
}

// Sets up a workstation directory, settings and a package file, then sends through the real HTTPS
// code to a local server. The directory is the first member, so it outlives the settings that
// point into it.
class SubmissionTest : public ::testing::Test {
protected:
    SubmissionTest() : settings(test::TempWorkstation::kPassPhrase) {
        settings.SetKind(ksmXML);
        settings.SetBase(ws.path());
        settings.SetBaseProduct(QStringLiteral("configuracion.xml"));
        // The client must trust the loopback server's test certificate, or each request would fail
        // in the TLS handshake before reaching a route.
        settings.SetSessionValue(QStringLiteral("SSL"), QStringLiteral("cafile"),
                                 test::TestCertificates::instance().caFile());
        // The content only starts like a zip and is never unpacked here; the tests need
        // recognisable bytes, including control characters. The file is closed when the local
        // object goes out of scope, before any send().
        QFile package(QDir(ws.path()).filePath(QStringLiteral("pkcs_12-7.zip")));
        package.open(QIODevice::WriteOnly);
        package.write(QByteArrayLiteral("PK\x03\x04 paquete"));
        packagePath = package.fileName();
    }
    // Registry and mailer addresses lead to the same server, so requests() lists the submission
    // and any mail in order of arrival. The submission object is local, so its last error is
    // copied out before it is destroyed.
    bool send(test::LoopbackAuthority& authority, QString* alert) {
        TAuthorityAddresses addresses;
        addresses.registryRequest = authority.url(QStringLiteral("/ra/registryrequest"));
        addresses.mailer = authority.url(QStringLiteral("/es/ServiciosWeb/tempmailer/index.php"));
        addresses.supportEmail = QStringLiteral("soporte@velorac.test");
        AuthorityMail mail(addresses, httpsMailerPost(settings));
        RequestSubmission submission(settings, &cipher, op, mail, QDir(ws.path()).filePath(QStringLiteral("app.ini")));
        const bool accepted =
            submission.SendToServer(packagePath, QStringLiteral("12-7"), QStringLiteral("MARIA"), alert, false);
        lastError = submission.FLastError();
        return accepted;
    }
    // Only the registry answer varies between tests. The mailer always answers "0", the one reply
    // that the network error mail counts as delivered.
    static QJsonObject answering(const QJsonObject& registry) {
        return QJsonObject{
            {"routes", QJsonObject{{"/ra/registryrequest", registry},
                                   {"/es/ServiciosWeb/tempmailer/index.php", QJsonObject{{"body", "0"}}}}}};
    }

    test::TempWorkstation ws;
    KCFSessionManager settings;
    KCFCryptomanager cipher;
    test::ScriptedOperator op;
    QString packagePath, lastError;
};

TEST_F(SubmissionTest, PostsTheRawPackageAndJudgesTheAnswer) {
    test::LoopbackAuthority authority(answering(QJsonObject{{"body", "<OK/>"}}));
    // Starting from a known text shows that an accepted submission leaves the caller's alert
    // untouched.
    QString alert = QStringLiteral("kept");
    EXPECT_TRUE(send(authority, &alert));
    EXPECT_EQ(alert, QStringLiteral("kept"));
    const QList<QJsonObject> requests = authority.requests();
    ASSERT_EQ(requests.size(), 1);
    // The server logs the body as text, and converting back to Latin-1 restores one byte per
    // character for the comparison.
    EXPECT_EQ(requests[0][QStringLiteral("body")].toString().toLatin1(), QByteArrayLiteral("PK\x03\x04 paquete"));
    EXPECT_FALSE(requests[0][QStringLiteral("headers")].toObject().contains(QStringLiteral("content-type")))
        << "the package goes as it is, with no form type";

    // A refusal is a valid answer: its class becomes the last error, and the single logged request
    // proves that support was not mailed.
    test::LoopbackAuthority refusing(answering(QJsonObject{{"body", "<RESPUESTA class=\"localizator\"/>"}}));
    EXPECT_FALSE(send(refusing, &alert));
    EXPECT_EQ(lastError, QStringLiteral("localizator"));
    EXPECT_EQ(refusing.requests().size(), 1) << "a refusal mails nobody";
}

TEST_F(SubmissionTest, TransportFailuresMailSupportOnce) {
    // A dropped connection and an HTTP status of 500 are treated alike, even though the second one
    // delivers a body.
    for (const QJsonObject& failing : {QJsonObject{{"drop", true}}, QJsonObject{{"status", 500}, {"body", "x"}}}) {
        test::LoopbackAuthority authority(answering(failing));
        QString alert;
        EXPECT_FALSE(send(authority, &alert));
        EXPECT_EQ(lastError, QStringLiteral("generic"));
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Error de conexión ("))) << alert.toStdString();
        const QList<QJsonObject> requests = authority.requests();
        // Exactly two requests means one submission and one mail: the package is not sent again
        // after the failure, and support is told once.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[1][QStringLiteral("path")].toString(),
                  QStringLiteral("/es/ServiciosWeb/tempmailer/index.php"));
        const QUrlQuery form(requests[1][QStringLiteral("body")].toString());
        EXPECT_EQ(form.queryItemValue(QStringLiteral("Localizador")), QStringLiteral("12-7"));
    }
    // This answer arrives normally but cannot be parsed. It shares the generic class with the
    // transport failures, so only the alert text and the absence of a mail tell the two apart.
    test::LoopbackAuthority notXml(answering(QJsonObject{{"body", "<html>mantenimiento"}}));
    QString alert;
    EXPECT_FALSE(send(notXml, &alert));
    EXPECT_EQ(lastError, QStringLiteral("generic"));
    EXPECT_EQ(alert, QStringLiteral("No se ha podido conectar con Velor AC al intentar enviar la solicitud"));
    EXPECT_EQ(notXml.requests().size(), 1) << "an answer that is not XML is a refusal, not a transport failure";
    EXPECT_TRUE(QFile::exists(packagePath)) << "the package is kept";
}

}  // namespace
}  // namespace tessaly
