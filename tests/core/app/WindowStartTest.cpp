/*
 * Exercises what is settled when the main window starts: feature switches and the offline flag,
 * the proxy for the token library, the reachability of a list of servers, and the entries of the
 * extras menu. The settings tests open a context on a temporary workstation and read back what was
 * stored through its session manager. The server test replaces the network with a probe function
 * that returns scripted status codes. The other inputs are small files written to a temporary
 * folder.
 */
#include "core/app/ApplicationContext.h"
#include "core/app/ExtrasMenu.h"
#include "core/app/ServerCheck.h"
#include "core/app/WindowSwitches.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "support/QtPrinters.h"
#include "support/TempWorkstation.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly {
namespace {

// Returns the full path. The content is surely on disk for the caller because the local QFile is
// closed when the function ends.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& content) {
    QFile file(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

// The context of a new workstation, its settings open.
std::unique_ptr<ApplicationContext> openedContext(const test::TempWorkstation& ws) {
    // The pass phrase must be in the environment before the context is built from it. Opening the
    // context here lets each test use settings() at once.
    TEnvironment environment;
    environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
    auto context = std::make_unique<ApplicationContext>(ws.workstation(), environment);
    context->open();
    return context;
}

TEST(WindowStart, FeatureSwitchesAreWrittenWithTheirDefaultsAndKeptWhenSet) {
    test::TempWorkstation ws;
    const auto context = openedContext(ws);
    ICFSessionManager& settings = context->settings();
    // Stored before the defaults are written, the order that the rule of keeping existing values
    // is about.
    settings.SetSessionValue(QStringLiteral("FiltrarAR"), QStringLiteral("Estado"), QStringLiteral("On"));

    writeFeatureSwitchDefaults(settings);
    // The fallback is a text no switch holds, so a key that was never written shows up as
    // "(missing)" and not as an empty value.
    const auto stored = [&settings](const char* section, const char* key) {
        return settings.GetSessionValue(QLatin1String(section), QLatin1String(key), QStringLiteral("(missing)"));
    };
    EXPECT_EQ(stored("CertificadosPrueba", "Estado"), QStringLiteral("Off"));
    EXPECT_EQ(stored("DescargarDocumentos", "Estado"), QStringLiteral("On"));
    EXPECT_EQ(stored("CertificadosVersion2", "Estado"), QStringLiteral("On"));
    EXPECT_EQ(stored("IdiomaComunicacion", "Idioma"), QStringLiteral("ESP"));
    EXPECT_EQ(stored("FiltrarAR", "Estado"), QStringLiteral("On")) << "a value already set stays";
    EXPECT_TRUE(settingIsOn(settings, SettingKey::FiltrarAR));
    EXPECT_FALSE(settingIsOn(settings, SettingKey::CertificadosPrueba));

    // Without a call to storeOffline the flag reads as false. Setting it stores the text "1" under
    // the empty section.
    EXPECT_FALSE(storedOffline(settings));
    storeOffline(settings, true);
    EXPECT_EQ(settings.GetSessionValue(QString(), QStringLiteral("WithoutConexion"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(storedOffline(settings));
}

TEST(WindowStart, TheTokenLibrarysProxyComesFromTheWorkstationOrTheSystem) {
    test::TempWorkstation ws;
    const auto context = openedContext(ws);
    ICFSessionManager& settings = context->settings();
    KCFCryptomanager cipher;
    EXPECT_EQ(cryptoPlatformProxy(settings, cipher).httpHost, QString()) << "none set";

    const auto set = [&settings](const char* key, const QString& value) {
        settings.SetSessionValue(QString(), QLatin1String(key), value);
    };
    set("proxy_host", QStringLiteral("proxy.oficina"));
    set("proxy_user", QStringLiteral("ra"));
    set("proxy_password", cipher.CryptString(QStringLiteral("secreto")));
    TBridgeProxy proxy = cryptoPlatformProxy(settings, cipher);
    EXPECT_EQ(proxy.httpHost, QStringLiteral("proxy.oficina"));
    // No port was set above, so 8080 is what a host without one gets.
    EXPECT_EQ(proxy.httpPort, QStringLiteral("8080"));
    // The stored user "ra" is held back until proxy_auten turns authentication on.
    EXPECT_EQ(proxy.user, QString()) << "no authentication unless proxy_auten is 1";
    set("proxy_auten", QStringLiteral("1"));
    proxy = cryptoPlatformProxy(settings, cipher);
    EXPECT_EQ(proxy.user, QStringLiteral("ra"));
    // The setting holds the output of CryptString, so getting "secreto" back shows that the
    // password is deciphered with the cipher passed in.
    EXPECT_EQ(proxy.password, QStringLiteral("secreto"));

    set("chkConfigIE", QStringLiteral("1"));
    // With chkConfigIE on, the system's proxy wins over the stored proxy.oficina, and the host
    // comes without scheme or port. The variable belongs to the whole process, so it is removed at
    // the end to keep it from reaching later tests.
    qputenv("https_proxy", "http://sistema.proxy:3128");
    EXPECT_EQ(cryptoPlatformProxy(settings, cipher).httpHost, QStringLiteral("sistema.proxy"));
    qunsetenv("https_proxy");
}

TEST(WindowStart, ServersAreTriedTwiceAndNamedByTheirLine) {
    QTemporaryDir dir;
    const QString list = writeFile(dir, "ListUrlToCheck.cfg",
                                   "www.caido.test\nhttps://lento.test/ping\n\nHTTP://bien.test\nwww.cerrado.test\n");
    QHash<QString, int> tries;
    const StatusProbe probe = [&tries](const QString& url) {
        const int attempt = ++tries[url];
        // The first try yields 0 and the second 302, so this server passes only if it is tried
        // again.
        if (url == QLatin1String("https://lento.test/ping")) return attempt == 1 ? 0 : 302;
        if (url == QLatin1String("HTTP://bien.test")) return 200;
        return 503;
    };
    EXPECT_EQ(CheckVelorACURLs(list, probe), QStringLiteral("- Servidor #0\r\n  - Servidor #4"));
    EXPECT_EQ(tries.value(QStringLiteral("http://www.caido.test")), 2) << "\"http://\" put in front, tried twice";
    EXPECT_EQ(tries.value(QStringLiteral("https://lento.test/ping")), 2) << "a second answer of 302 will do";
    // The scheme is recognised in upper case, so no prefix is added, and a 200 ends the tries at
    // once.
    EXPECT_EQ(tries.value(QStringLiteral("HTTP://bien.test")), 1);
    EXPECT_EQ(CheckVelorACURLs(dir.filePath(QStringLiteral("none.cfg")), probe), QString()) << "no file, no test";

    const QString question = offlineQuestion(QStringLiteral("- Servidor #0"));
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("No se ha podido realizar una conexión con los siguientes servidores de Velor AC: \r\n"
                       "  - Servidor #0\r\n\r\nPor favor chequee")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("¿Desea continuar en el modo \"Fuera de línea\"?")));
}

TEST(WindowStart, ExtrasAreReadInOrderAndABadFileGivesNone) {
    QTemporaryDir dir;
    const QString good =
        writeFile(dir, "extras.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><extras>"
                  "<item><description>Manual del operador</description><path>/usr/share/doc/x.pdf</path></item>"
                  "<item><description>Calculadora</description><path>/usr/bin/gnome-calculator</path></item>"
                  "</extras>");
    const QList<TExtraItem> items = readExtras(good);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].description, QStringLiteral("Manual del operador"));
    EXPECT_EQ(items[1].path, QStringLiteral("/usr/bin/gnome-calculator"));
    EXPECT_TRUE(readExtras(dir.filePath(QStringLiteral("missing.xml"))).isEmpty());
    // The XML breaks off after a complete description, yet no partial item may come back.
    EXPECT_TRUE(readExtras(writeFile(dir, "bad.xml", "<extras><item><description>x</description>")).isEmpty());
}

}  // namespace
}  // namespace tessaly
