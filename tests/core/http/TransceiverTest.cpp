/*
 * Runs real HTTPS exchanges against servers and proxies on the loopback address, through
 * KCFTransceiverManager and, for the limits, through performHttp directly. The fixture supplies
 * settings that trust the test authority and collects the errors and progress the manager reports.
 * After each exchange the tests compare what the client holds with what the server recorded, so a
 * request that should not have left is noticed. The proxy tests change the shared settings and
 * then send through a manager that reads them.
 */
#include "core/crypto/KCFCryptomanager.h"
#include "core/http/KCFTransceiverManager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/TURL.h"
#include "support/LoopbackPeers.h"
#include "support/QtPrinters.h"
#include "support/TempWorkstation.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::LoopbackAuthority;
using test::LoopbackProxy;
using test::TestCertificates;

class TransceiverTest : public ::testing::Test {
protected:
    // The client verifies servers against the configured cafile, so the test authority has to be
    // named there or the exchanges would fail at the TLS handshake.
    TransceiverTest() : settings(test::TempWorkstation::kPassPhrase) {
        settings.SetKind(ksmXML);
        settings.SetBase(ws.path());
        settings.SetBaseProduct(QStringLiteral("configuracion.xml"));
        settings.SetSessionValue(QStringLiteral("SSL"), QStringLiteral("cafile"),
                                 TestCertificates::instance().caFile());
    }
    // The manager keeps pointers to the fixture's cipher and settings, and its callbacks capture
    // the fixture, so it must not outlive the test. Both lists grow over all its exchanges and are
    // not cleared in between.
    KCFTransceiverManager transceiver() {
        KCFTransceiverManager manager(&cipher, &settings);
        manager.FOnError = [this](int code, const QString&) { errors.append(code); };
        manager.FOnProgres = [this](int direction, qint64 position, qint64) { progress.append({direction, position}); };
        return manager;
    }
    // Maps paths to scripted answers; a path that is not listed is answered with 404, which the
    // failure test uses.
    static QJsonObject script() {
        return QJsonObject{
            {"routes",
             QJsonObject{{"/ra/registryrequest", QJsonObject{{"body", "<RESPUESTA><CODIGO>0</CODIGO></RESPUESTA>"}}},
                         {"/plantillas/contrato.html",
                          QJsonObject{{"body", QString(20000, QLatin1Char('x'))}, {"content_type", "text/html"}}}}}};
    }

    // Declared first so that the folder is still there while the members after it are destroyed.
    test::TempWorkstation ws;
    KCFSessionManager settings;
    KCFCryptomanager cipher;
    QList<int> errors;
    // Pairs of direction and position: 1 is the body being sent, 0 the answer being received.
    QList<QPair<int, qint64>> progress;
};

TEST_F(TransceiverTest, PostsAndGetsOverVerifiedTls) {
    LoopbackAuthority authority(script());
    KCFTransceiverManager manager = transceiver();
    QDomDocument answer;
    // The length is given because the body is binary: seven letters and two control bytes make
    // nine, and the server must receive just those.
    manager.PostStreamXML(TURL(authority.url(QStringLiteral("/ra/registryrequest"))), answer,
                          QByteArray("paquete\x01\x02", 9));
    EXPECT_EQ(manager.FResultCode, 200);
    EXPECT_FALSE(manager.FHasError);
    EXPECT_EQ(answer.documentElement().firstChildElement(QStringLiteral("CODIGO")).text(), QStringLiteral("0"));

    QByteArray page;
    manager.GetStream(TURL(authority.url(QStringLiteral("/plantillas/contrato.html"))), page);
    EXPECT_EQ(page.size(), 20000);
    EXPECT_EQ(manager.FContentTypeResponse, QStringLiteral("text/html"));
    EXPECT_TRUE(errors.isEmpty());
    // The callback may report many steps; one of them has to reach the full size, 9 bytes here and
    // 20000 for the page below.
    EXPECT_TRUE(std::any_of(progress.cbegin(), progress.cend(), [](const auto& p) {
        return p.first == 1 && p.second == 9;
    })) << "the sent body shows in the progress";
    EXPECT_TRUE(std::any_of(progress.cbegin(), progress.cend(),
                            [](const auto& p) { return p.first == 0 && p.second == 20000; }));

    const QList<QJsonObject> requests = authority.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0][QStringLiteral("method")].toString(), QStringLiteral("POST"));
    // The server reports the body as text with one character for each byte, so toLatin1 restores
    // the bytes.
    EXPECT_EQ(requests[0][QStringLiteral("body")].toString().toLatin1(), QByteArray("paquete\x01\x02", 9));
    EXPECT_EQ(requests[1][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(requests[1][QStringLiteral("peer")].toInt(), requests[0][QStringLiteral("peer")].toInt())
        << "the second exchange reuses the first one's connection";
}

TEST_F(TransceiverTest, FailuresLeaveAnErrorAnswer) {
    LoopbackAuthority authority(script());
    KCFTransceiverManager manager = transceiver();
    QByteArray page;
    manager.GetStream(TURL(authority.url(QStringLiteral("/no/existe"))), page);
    // The server's own error page is replaced by this small document, so a caller finds the code
    // in the answer as well as in FResultCode.
    EXPECT_EQ(page, QByteArray("<ERROR>404</ERROR>"));
    EXPECT_EQ(manager.FResultCode, 404);
    EXPECT_TRUE(manager.FHasError);
    // One failure calls FOnError once; the exchange further down would add to this list.
    EXPECT_EQ(errors, QList<int>{404});

    QDomDocument answer;
    // Nothing listens on this port. The refused connection is reported as 10061, the Winsock
    // number, and the XML answer carries it in the same ERROR form as a 404.
    manager.PostStreamXML(TURL(QStringLiteral("https://127.0.0.1:%1/ra").arg(test::unusedPort())), answer, "x");
    EXPECT_EQ(manager.FResultCode, 10061);
    EXPECT_EQ(answer.documentElement().tagName(), QStringLiteral("ERROR"));
    EXPECT_EQ(answer.documentElement().text(), QStringLiteral("10061"));
}

TEST_F(TransceiverTest, UntrustedOrMisnamedServersGetNothing) {
    // The first server has a certificate that the trusted authority does not vouch for, the second
    // one for another host name.
    for (const char* certificate : {"untrusted", "wronghost"}) {
        LoopbackAuthority authority(script(), QString::fromLatin1(certificate));
        KCFTransceiverManager manager = transceiver();
        QDomDocument answer;
        manager.PostStreamXML(TURL(authority.url(QStringLiteral("/ra/registryrequest"))), answer, "datos personales");
        EXPECT_EQ(manager.FResultCode, 21009) << certificate;
        // The result code alone would not show this: the check must fail during the handshake,
        // before the personal data is sent.
        EXPECT_TRUE(authority.requests().isEmpty()) << certificate << ": no request reaches the server";
    }
}

TEST_F(TransceiverTest, ThroughAnHttpProxyWithBasicCredentials) {
    LoopbackAuthority authority(script());
    LoopbackProxy proxy(LoopbackProxy::Kind::HttpBasic, QStringLiteral("usuario"), QStringLiteral("clave"));
    // The seven settings are host, port, authentication on or off, user, enciphered password,
    // SOCKS on or off, and SOCKS version. The password has to go in through CryptString, since the
    // route deciphers it before use.
    settings.SetProxyoptions({QStringLiteral("127.0.0.1"), QString::number(proxy.port()), QStringLiteral("S"),
                              QStringLiteral("usuario"), cipher.CryptString(QStringLiteral("clave")), QString(),
                              QString()});
    KCFTransceiverManager manager = transceiver();
    QByteArray page;
    manager.GetStream(TURL(authority.url(QStringLiteral("/plantillas/contrato.html"))), page);
    EXPECT_EQ(manager.FResultCode, 200);
    EXPECT_EQ(authority.requests().size(), 1);

    // The manager is not rebuilt, so this shows that the settings are read again for each exchange
    // and that the connection opened with the right password is not used for the wrong one.
    settings.SetProxyoptions({QStringLiteral("127.0.0.1"), QString::number(proxy.port()), QStringLiteral("S"),
                              QStringLiteral("usuario"), cipher.CryptString(QStringLiteral("mala")), QString(),
                              QString()});
    manager.GetStream(TURL(authority.url(QStringLiteral("/plantillas/contrato.html"))), page);
    EXPECT_NE(manager.FResultCode, 200);
    // Still the one request from the first exchange.
    EXPECT_EQ(authority.requests().size(), 1) << "a refused proxy passes nothing on";
}

TEST_F(TransceiverTest, ThroughSocks5WithUserAndPassword) {
    LoopbackAuthority authority(script());
    LoopbackProxy proxy(LoopbackProxy::Kind::Socks5, QStringLiteral("usuario"), QStringLiteral("clave"));
    // With the sixth setting on, the seventh chooses the SOCKS version, here 5; "1" switches
    // authentication on just as "S" does.
    settings.SetProxyoptions({QStringLiteral("127.0.0.1"), QString::number(proxy.port()), QStringLiteral("1"),
                              QStringLiteral("usuario"), cipher.CryptString(QStringLiteral("clave")),
                              QStringLiteral("1"), QStringLiteral("5")});
    KCFTransceiverManager manager = transceiver();
    QDomDocument answer;
    manager.PostStreamXML(TURL(authority.url(QStringLiteral("/ra/registryrequest"))), answer, "x");
    EXPECT_EQ(manager.FResultCode, 200);
    EXPECT_EQ(authority.requests().size(), 1);
}

TEST(TProxyRoute, ReadsTheSevenProxySettings) {
    KCFCryptomanager cipher;
    // Builds a route straight from the settings, without a connection.
    const auto route = [&cipher](QStringList options) { return TProxyRoute::fromOptions(options, &cipher); };
    // An empty host means a direct connection, whatever the port says.
    EXPECT_EQ(route({"", "8080", "", "", "", "", ""}).kind, TProxyRoute::Kind::Direct);
    // A port that is not a number falls back to 80, whereas a port of 0 below switches the proxy
    // off.
    EXPECT_EQ(route({"proxy", "abc", "", "", "", "", ""}).port, 80);
    EXPECT_EQ(route({"proxy", "0", "", "", "", "", ""}).kind, TProxyRoute::Kind::Direct) << "port 0: no proxy";
    // User and password are given but authentication is off, so neither may reach the route. The
    // password is plain text here, which does no harm because it is dropped.
    const TProxyRoute basic = route({"proxy", "3128", "0", "u", "p", "", ""});
    EXPECT_EQ(basic.kind, TProxyRoute::Kind::Http);
    EXPECT_TRUE(basic.user.isEmpty() && basic.password.isEmpty()) << "authentication 0: empty credentials";
    const TProxyRoute socks =
        route({"proxy", "1080", "s", "u", cipher.CryptString(QStringLiteral("secreta")), "1", "4a"});
    EXPECT_EQ(socks.kind, TProxyRoute::Kind::Socks4a);
    EXPECT_EQ(socks.password, QStringLiteral("secreta")) << "deciphered in memory";
    // An unknown SOCKS version falls back to an HTTP proxy.
    EXPECT_EQ(route({"proxy", "1080", "1", "u", "p", "1", "6"}).kind, TProxyRoute::Kind::Http);
    EXPECT_EQ(route({"proxy", "1080"}).kind, TProxyRoute::Kind::Direct) << "not the seven settings";
}

TEST_F(TransceiverTest, DroppedConnectionsAndAnswersThatAreNotXml) {
    LoopbackAuthority authority(
        QJsonObject{{"routes", QJsonObject{{"/drop", QJsonObject{{"drop", true}}},
                                           {"/texto", QJsonObject{{"body", "esto no es XML"}}}}}});
    KCFTransceiverManager manager = transceiver();
    QDomDocument answer;
    // The server closes the connection without an answer, reported as 10054, the Winsock number
    // for a connection reset.
    manager.PostStreamXML(TURL(authority.url(QStringLiteral("/drop"))), answer, "x");
    EXPECT_EQ(manager.FResultCode, 10054);
    EXPECT_EQ(answer.documentElement().text(), QStringLiteral("10054"));

    // The same document still holds the ERROR answer from the exchange above, so the null check at
    // the end also proves that the old content is cleared. The result code stays 200 because the
    // transport worked; FHasError alone tells the caller that the answer is of no use.
    manager.PostStreamXML(TURL(authority.url(QStringLiteral("/texto"))), answer, "x");
    EXPECT_EQ(manager.FResultCode, 200);
    EXPECT_TRUE(manager.FHasError) << "an answer that is not XML is not taken as one";
    EXPECT_TRUE(answer.isNull());
}

TEST(HttpExchange, SlowServersAreGivenUp) {
    LoopbackAuthority authority(
        QJsonObject{{"routes", QJsonObject{{"/lento", QJsonObject{{"delay", 5}, {"body", "tarde"}}}}}});
    THttpRequest request;
    request.url = authority.url(QStringLiteral("/lento"));
    request.caFile = TestCertificates::instance().caFile();
    // The server waits 5 seconds before it answers, and one second without enough data is the
    // limit, so the exchange ends with 10060, the Winsock number for a timeout, long before the
    // answer is due.
    request.lowSpeedSeconds = 1;
    const THttpResponse response = performHttp(request);
    EXPECT_EQ(response.resultCode, 10060);
}

TEST(HttpExchange, EveryExchangeHasAnOverallLimitAndASizeLimit) {
    // The limit in fetch is 1 MiB. The bodies of /grande and /bomba are 1024 x 2048 bytes, 2 MiB,
    // and /justo is 1024 x 512 bytes, half the limit. /goteo is tiny but slow, so just the overall
    // time can stop it.
    LoopbackAuthority authority(QJsonObject{
        {"routes",
         QJsonObject{
             {"/goteo", QJsonObject{{"body", QString(200, QLatin1Char('x'))}, {"trickle", 20}}},
             {"/grande", QJsonObject{{"body", QString(1024, QLatin1Char('x'))}, {"repeat", 2048}}},
             {"/bomba", QJsonObject{{"body", QString(1024, QLatin1Char('x'))}, {"repeat", 2048}, {"gzip", true}}},
             {"/justo", QJsonObject{{"body", QString(1024, QLatin1Char('x'))}, {"repeat", 512}, {"gzip", true}}}}}});
    const auto fetch = [&authority](const char* path) {
        THttpRequest request;
        request.url = authority.url(QString::fromLatin1(path));
        request.caFile = TestCertificates::instance().caFile();
        // Needed for the gzip routes: a run of one letter shrinks to a few kilobytes, so /bomba
        // passes the limit only when the unpacked bytes are counted.
        request.acceptCompressed = true;
        request.timeoutSeconds = 2;
        request.maxResponseBytes = 1024 * 1024;
        return performHttp(request);
    };
    EXPECT_EQ(fetch("/goteo").resultCode, 10060) << "a body trickled faster than the low-speed limit still ends";
    for (const char* path : {"/grande", "/bomba"}) {
        const THttpResponse response = fetch(path);
        EXPECT_TRUE(response.transportFailed()) << path;
        // The part received before the limit is not handed over, so a caller cannot take a cut-off
        // body for a whole one.
        EXPECT_TRUE(response.body.isEmpty()) << path;
        EXPECT_TRUE(response.message.contains(QStringLiteral("larger than")))
            << path << " " << response.message.toStdString();
    }
    const THttpResponse inLimit = fetch("/justo");
    EXPECT_EQ(inLimit.resultCode, 200);
    // The size is that of the unpacked body, which shows that gzip answers under the limit still
    // arrive complete.
    EXPECT_EQ(inLimit.body.size(), 512 * 1024);
}

TEST(HttpExchange, OnlyHttpsAddressesAreUsed) {
    // No server runs for these addresses; the message is checked because a failed connection would
    // also count as a transport failure. An address without a scheme is refused too and not
    // completed to https.
    for (const char* url : {"http://127.0.0.1:9/", "ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1/"}) {
        THttpRequest request;
        request.url = QString::fromLatin1(url);
        const THttpResponse response = performHttp(request);
        EXPECT_TRUE(response.transportFailed()) << url;
        EXPECT_TRUE(response.message.contains(QStringLiteral("only https"))) << url;
    }
}

}  // namespace
}  // namespace tessaly
