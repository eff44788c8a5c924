#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/XmlText.h"
#include "support/QtPrinters.h"
#include "support/TempWorkstation.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::TempWorkstation;

// Gives each test its own folder, so the file is never shared. What a store holds in memory and
// what the file holds can differ, hence the separate ways to look at each.
class XmlSessionTest : public ::testing::Test {
protected:
    // A settings store on configuracion.xml holding ROOT_CONTENT (enciphered).
    std::unique_ptr<KCFSessionManager> storeWith(const QByteArray& rootContent) {
        // The file has to exist before the store is opened, since opening a missing one creates an
        // empty store.
        ws.writeEnciphered(QStringLiteral("configuracion.xml"), "<ROOT>" + rootContent + "</ROOT>");
        return open();
    }
    // Opens a new store on the file as it is now. Tests call it again after a write because a
    // value read through the first store could come from memory and prove nothing about the file.
    // The kind comes first, then the folder, then the name that completes the path.
    std::unique_ptr<KCFSessionManager> open() {
        auto manager = std::make_unique<KCFSessionManager>(TempWorkstation::kPassPhrase);
        manager->SetKind(ksmXML);
        manager->SetBase(ws.path());
        manager->SetBaseProduct(QStringLiteral("configuracion.xml"));
        return manager;
    }
    // Deciphers and parses the file without going through a store, so tests can see the exact
    // spelling and nesting of elements that case-blind lookups would hide.
    QDomElement storedRoot() {
        QDomDocument document;
        EXPECT_TRUE(parseXml(ws.readDeciphered(QStringLiteral("configuracion.xml")), document));
        return document.documentElement();
    }

    TempWorkstation ws;
};

TEST_F(XmlSessionTest, NamesMatchWithoutRegardToCase) {
    auto settings = storeWith("<Others><PROXY_HOST>proxy.local</PROXY_HOST></Others><CONST><Folder>x</Folder></CONST>");
    // The empty section name reads from Others, the default section, so this and the next check
    // reach the same element.
    EXPECT_EQ(settings->GetSessionValue(QString(), QStringLiteral("proxy_host"), QStringLiteral("d")),
              QStringLiteral("proxy.local"));
    EXPECT_EQ(settings->GetSessionValue(QStringLiteral("others"), QStringLiteral("Proxy_Host"), QStringLiteral("d")),
              QStringLiteral("proxy.local"));
    EXPECT_EQ(settings->GetSessionValue(QStringLiteral("const"), QStringLiteral("FOLDER"), QString()),
              QStringLiteral("x"));
}

TEST_F(XmlSessionTest, AbsentKeyGivesTheDefaultAndEmptyKeyGivesEmpty) {
    auto settings = storeWith("<Others><vacio></vacio><mixto>  a <b>c</b> </mixto></Others>");
    EXPECT_EQ(settings->GetSessionValue(QString(), QStringLiteral("nada"), QStringLiteral("def")),
              QStringLiteral("def"));
    // An empty QString equals a null one, so this only shows that the default was not used: a key
    // that is present counts as a value even when empty.
    EXPECT_EQ(settings->GetSessionValue(QString(), QStringLiteral("vacio"), QStringLiteral("def")), QString());
    // Mixed content comes back as markup. The blanks around the text "a" and those after the
    // closing tag are gone.
    EXPECT_EQ(settings->GetSessionValue(QString(), QStringLiteral("mixto"), QString()), QStringLiteral("a<b>c</b>"));
}

TEST_F(XmlSessionTest, NewSectionNamesFollowWhatRootAlreadyHolds) {
    // ROOT with children: the walk creates the section, lower-cased.
    auto settings = storeWith("<Others/>");
    // Both the section and the key are new here, and both are looked up below in lower case
    // because QDom matches tag names exactly.
    settings->SetSessionValue(QStringLiteral("FiltrarAR"), QStringLiteral("Estado"), QStringLiteral("On"));
    QDomElement section = storedRoot().firstChildElement(QStringLiteral("filtrarar"));
    ASSERT_FALSE(section.isNull());
    EXPECT_EQ(section.firstChildElement(QStringLiteral("estado")).text(), QStringLiteral("On"));

    // An empty ROOT: the whole path is created below it, the section as written.
    settings = storeWith(QByteArray());
    settings->SetSessionValue(QStringLiteral("FiltrarAR"), QStringLiteral("Estado"), QStringLiteral("Off"));
    section = storedRoot().firstChildElement(QStringLiteral("FiltrarAR"));
    ASSERT_FALSE(section.isNull());
    EXPECT_EQ(section.firstChildElement(QStringLiteral("estado")).text(), QStringLiteral("Off"));
    // Either spelling of the stored section can be read back, because lookup ignores case.
    EXPECT_EQ(open()->GetSessionValue(QStringLiteral("filtrarar"), QStringLiteral("ESTADO"), QString()),
              QStringLiteral("Off"));
}

TEST_F(XmlSessionTest, WritesAreEncipheredOwnerOnlyAndNestedSectionsUseBackslashes) {
    auto settings = storeWith("<Others/>");
    settings->SetSessionValue(QStringLiteral("_7001\\Imports"), QStringLiteral("carpeta"), QStringLiteral("/datos"));
    // Looks at the raw bytes: a key name visible there would mean the file was written
    // unenciphered.
    EXPECT_FALSE(ws.readPlain(QStringLiteral("configuracion.xml")).contains("carpeta"));
    const auto permissions = QFile::permissions(ws.path(QStringLiteral("configuracion.xml")));
    EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(permissions &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    // The backslash makes Imports a child of _7001. The value sits one level deeper, in carpeta,
    // but text() gathers the text of all descendants.
    EXPECT_EQ(
        storedRoot().firstChildElement(QStringLiteral("_7001")).firstChildElement(QStringLiteral("Imports")).text(),
        QStringLiteral("/datos"));
    EXPECT_EQ(open()->GetSessionValue(QStringLiteral("_7001\\Imports"), QStringLiteral("carpeta"), QString()),
              QStringLiteral("/datos"));
}

TEST_F(XmlSessionTest, NumberedListsAndProxyOptions) {
    auto settings = storeWith("<Others><url1>a</url1><url2>b</url2><url3>c</url3></Others>");
    settings->SetURlList({QStringLiteral("x"), QStringLiteral("y")});
    // A shorter list overwrites only the numbers it covers: url1 and url2 change, url3 keeps "c".
    // Old entries past the end are not removed.
    EXPECT_EQ(settings->GetUrlList(), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("c")}));

    const QStringList proxy = {QStringLiteral("h"), QStringLiteral("3128"), QStringLiteral("1"), QStringLiteral("u"),
                               QStringLiteral("p"), QStringLiteral("0"),    QStringLiteral("5")};
    // Proxy options are stored as a full set of seven or not at all. With six nothing is written,
    // and reading gives seven empty strings.
    settings->SetProxyoptions(proxy.mid(0, 6));
    EXPECT_EQ(settings->GetProxyoptions(), QStringList(7, QString()));
    settings->SetProxyoptions(proxy);
    EXPECT_EQ(settings->GetProxyoptions(), proxy);
    EXPECT_EQ(open()->GetSessionValue(QString(), QStringLiteral("proxy_port"), QString()), QStringLiteral("3128"));
}

TEST_F(XmlSessionTest, SectionsCanBeErasedAndQueried) {
    auto settings = storeWith("<NEWS><LASTDATE>2026-01-01</LASTDATE></NEWS>");
    EXPECT_TRUE(settings->ProductSectionExists(QStringLiteral("news")));
    // Erasing changes only the tree in memory, so a store opened now still finds the section in
    // the file.
    settings->EraseProductSection(QStringLiteral("NEWS"));
    EXPECT_FALSE(settings->ProductSectionExists(QStringLiteral("NEWS")));
    EXPECT_TRUE(open()->ProductSectionExists(QStringLiteral("NEWS"))) << "the file changes with the next write";
    // An unrelated write is enough to save the erasure, because the whole tree goes to the file.
    settings->SetSessionValue(QString(), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(open()->ProductSectionExists(QStringLiteral("NEWS")));
}

TEST_F(XmlSessionTest, AMissingFileStartsAsAnEncipheredEmptyStore) {
    auto settings = open();
    // The file is created by opening the store, before any value is set.
    EXPECT_EQ(ws.readDeciphered(QStringLiteral("configuracion.xml")).trimmed(), QByteArray("<ROOT/>"));
    settings->SetUser(QStringLiteral("operador"));
    EXPECT_EQ(open()->GetUser(), QStringLiteral("operador"));
}

TEST_F(XmlSessionTest, AnUnreadableFileIsNeverOverwritten) {
    ws.writeEnciphered(QStringLiteral("configuracion.xml"), "<ROOT><Others><a>1</a></Others></ROOT>");
    // The raw enciphered bytes are kept, since the store with the other pass phrase must leave
    // them exactly as they are.
    const QByteArray before = ws.readPlain(QStringLiteral("configuracion.xml"));
    KCFSessionManager wrongKey(QStringLiteral("otra frase"));
    wrongKey.SetKind(ksmXML);
    wrongKey.SetBase(ws.path());
    wrongKey.SetBaseProduct(QStringLiteral("configuracion.xml"));
    EXPECT_EQ(wrongKey.GetSessionValue(QString(), QStringLiteral("a"), QStringLiteral("def")), QStringLiteral("def"));
    // This store could not read the file and so knows nothing of its content. Saving its own tree
    // would destroy every setting already there, so the write has to be dropped.
    wrongKey.SetSessionValue(QString(), QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(ws.readPlain(QStringLiteral("configuracion.xml")), before);
}

TEST_F(XmlSessionTest, WritesTheFileCannotCarryAreRefusedAndLeaveItAsItWas) {
    struct Case {
        const char* why;
        QString section;
        QString key;
        QString value;
    };
    // U+0001 is outside the characters XML 1.0 allows, even as a character reference.
    const QString control = QString(QChar(0x01));
    // Values fail on characters the file cannot hold, names on text that is no element name.
    // 0xD800 is the first half of a surrogate pair with no second half, and "A\\" splits into "A"
    // and an empty name.
    const Case cases[] = {
        {"a control character XML 1.0 cannot carry", QStringLiteral("Others"), QStringLiteral("a"),
         QStringLiteral("x") + control},
        {"a lone surrogate", QStringLiteral("Others"), QStringLiteral("a"), QString(QChar(0xD800))},
        {"a key with a blank", QStringLiteral("Others"), QStringLiteral("bad key"), QStringLiteral("1")},
        {"a key starting with a digit", QStringLiteral("Others"), QStringLiteral("1abc"), QStringLiteral("1")},
        {"a key with markup", QStringLiteral("Others"), QStringLiteral("a<b"), QStringLiteral("1")},
        {"a key starting with a dot", QStringLiteral("Others"), QStringLiteral(".ab"), QStringLiteral("1")},
        {"a key with an escape of the path", QStringLiteral("Others"), QStringLiteral("a&punto;b"),
         QStringLiteral("1")},
        {"a section with markup", QStringLiteral("A\\b>c"), QStringLiteral("k"), QStringLiteral("1")},
        {"an empty nested section", QStringLiteral("A\\"), QStringLiteral("k"), QStringLiteral("1")},
    };
    // The DB entry is not touched by any case; it is read at the end to show that the refusals
    // lost nothing.
    auto settings = storeWith("<Others><a>1</a></Others><DB><password>clave</password></DB>");
    const QByteArray before = ws.readPlain(QStringLiteral("configuracion.xml"));
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // of a later one.
        QString error;
        EXPECT_FALSE(settings->storeSessionValue(c.section, c.key, c.value, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
        EXPECT_EQ(ws.readPlain(QStringLiteral("configuracion.xml")), before) << c.why;
    }
    // Still readable and writable afterwards.
    EXPECT_TRUE(settings->storeSessionValue(QStringLiteral("Others"), QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(open()->GetSessionValue(QStringLiteral("db"), QStringLiteral("password"), QString()),
              QStringLiteral("clave"));
    EXPECT_EQ(open()->GetSessionValue(QString(), QStringLiteral("a"), QString()), QStringLiteral("1"));
}

// The partner of an RA is kept under a key with a dot ("PARTNER._<NIF>"): it
// is one name, stored as one element, read back after the store is opened again.
TEST_F(XmlSessionTest, AKeyWithADotIsOneName) {
    // An element PARTNER already exists. If the dot were taken as a path step, the value would end
    // up in a child of it instead of in an element beside it.
    auto settings = storeWith("<SUSCRIPCION><PARTNER>otro</PARTNER></SUSCRIPCION>");
    const QString key = QStringLiteral("PARTNER._12345678Z");
    EXPECT_TRUE(settings->storeSessionValue(QStringLiteral("SUSCRIPCION"), key, QStringLiteral("socio")));
    EXPECT_EQ(open()->GetSessionValue(QStringLiteral("SUSCRIPCION"), key, QString()), QStringLiteral("socio"));
    EXPECT_EQ(open()->GetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PARTNER"), QString()),
              QStringLiteral("otro"))
        << "the element named PARTNER is another one";
    // The new element comes last in the section, with its whole name lower-cased, dot included.
    EXPECT_EQ(storedRoot().firstChildElement().lastChildElement().tagName(), QStringLiteral("partner._12345678z"));
}

TEST_F(XmlSessionTest, ValuesKeepEveryCharacterButTheBlanksAroundThem) {
    auto settings = storeWith("<Others/>");
    // A no-break space is not among the blanks that are trimmed, although Unicode counts it as a
    // space.
    const QString nbsp(QChar(0xA0));
    // Outer spaces, tabs and line ends go, inner ones stay. Carriage returns are the delicate
    // case: an XML parser turns a literal "\r\n" or "\r" into "\n", so they survive only if the
    // file holds them escaped.
    const struct {
        QString written;
        QString read;
    } cases[] = {
        {nbsp + QStringLiteral("x") + nbsp, nbsp + QStringLiteral("x") + nbsp},
        {QStringLiteral(" \t x y\r\n"), QStringLiteral("x y")},
        {QStringLiteral("a\r\nb\rc\td"), QStringLiteral("a\r\nb\rc\td")},
        {QStringLiteral("C:\\Corvex & <co>"), QStringLiteral("C:\\Corvex & <co>")},
    };
    // Every value reuses the key v, so each round also replaces the previous one.
    for (const auto& c : cases) {
        ASSERT_TRUE(settings->storeSessionValue(QString(), QStringLiteral("v"), c.written)) << c.written.toStdString();
        EXPECT_EQ(open()->GetSessionValue(QString(), QStringLiteral("v"), QString()), c.read)
            << c.written.toStdString();
    }
}

// Scrambled proxy passwords go through the settings file; every one must come back.
TEST_F(XmlSessionTest, ScrambledSecretsSurviveTheFile) {
    KCFCryptomanager cipher;
    auto settings = storeWith("<Others/>");
    QStringList plain;
    for (int i = 0; i < 300; ++i) {
        QString password;
        // Gives lengths from 1 to 12 over an alphabet of 11 characters, in a fixed sequence so
        // that a failure repeats. For i = 3 the indexes are 10, 2, 5 and 8, which makes "!9-ñ";
        // for i = 2 the password starts with a blank.
        for (int n = 0; n <= i % 12; ++n) password += QChar(u"aZ9 .-_$\u00f1\u00e7!"[(i * 7 + n * 3) % 11]);
        plain.append(password);
        ASSERT_TRUE(settings->storeSessionValue(QString(), QStringLiteral("p%1").arg(i), cipher.CryptString(password)));
    }
    // One store opened after all 300 writes reads them all, so a later write that damaged an
    // earlier value would show too.
    auto reread = open();
    for (int i = 0; i < plain.size(); ++i)
        EXPECT_EQ(cipher.DeCryptString(reread->GetSessionValue(QString(), QStringLiteral("p%1").arg(i), QString())),
                  plain[i])
            << i;
}

TEST_F(XmlSessionTest, AWriteClearsTemporariesLeftByAKilledWriter) {
    auto settings = storeWith("<Others/>");
    ws.writePlain(QStringLiteral("configuracion.xml.Ab12Cd"), "half");
    QFile stale(ws.path(QStringLiteral("configuracion.xml.Ab12Cd")));
    // The file must be open for setFileTime to work.
    stale.open(QIODevice::ReadWrite);
    // Dated an hour back so that it looks abandoned, not like the temporary of a writer still at
    // work.
    stale.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    stale.close();
    ASSERT_TRUE(settings->storeSessionValue(QString(), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(QFile::exists(ws.path(QStringLiteral("configuracion.xml.Ab12Cd"))));
}

TEST(KCFSessionManager, WithoutBackEndDoesNothingAndKindIsChosenOnce) {
    KCFSessionManager none;
    none.SetSessionValue(QString(), QStringLiteral("a"), QStringLiteral("b"));
    // Without a back end the result is empty, not the default passed in. An XML store returns the
    // default for an absent key.
    EXPECT_EQ(none.GetSessionValue(QString(), QStringLiteral("a"), QStringLiteral("def")), QString());
    EXPECT_TRUE(none.GetProxyoptions().isEmpty());
    EXPECT_FALSE(none.ProductSectionExists(QStringLiteral("x")));

    KCFSessionManager manager;
    manager.SetKind(ksmXML);
    // The first kind chosen stays: neither this call nor SetRegistry, which otherwise selects a
    // kind too, may change it.
    manager.SetKind(ksmIni);
    manager.SetRegistry(true);
    EXPECT_EQ(manager.kind(), ksmXML);
    EXPECT_EQ(manager.GetDefaultProductSubsection(), QStringLiteral("Others"));
}

// The program's settings are named by the key table: a stored value wins, an
// absent one reads its default, and every key has exactly one row.
TEST_F(XmlSessionTest, TheKeyTableReadsAndWritesTheStore) {
    QSet<SettingKey> defined;
    for (const TSettingDefinition& definition : settingDefinitions()) {
        EXPECT_FALSE(defined.contains(definition.id)) << definition.key.toStdString();
        defined.insert(definition.id);
    }
    EXPECT_EQ(defined.size(), int(SettingKey::UpdateMaxBytes) + 1) << "a key without a row";

    auto settings =
        storeWith("<PKCS11><module>/opt/token.so</module></PKCS11><GENERAL><chkSegZIP>1</chkSegZIP></GENERAL>");
    EXPECT_EQ(readSetting(*settings, SettingKey::TokenModule), QStringLiteral("/opt/token.so"));
    EXPECT_EQ(readSetting(*settings, SettingKey::SecuredCopy), QStringLiteral("1"));
    EXPECT_EQ(readSetting(*settings, SettingKey::ProxyPort), QStringLiteral("8080"));
    EXPECT_EQ(readSetting(nullptr, SettingKey::TimeServer), QStringLiteral("hora.roa.es"));
    EXPECT_FALSE(settingIsOn(*settings, SettingKey::CertificadosPrueba));
    writeSetting(*settings, SettingKey::CertificadosPrueba, QStringLiteral("On"));
    keepPartnerEntry(*settings, QStringLiteral("B12345678"));

    auto reopened = open();
    EXPECT_TRUE(settingIsOn(*reopened, SettingKey::CertificadosPrueba));
    EXPECT_EQ(readPartner(*reopened, QStringLiteral("B12345678")), QString());
    EXPECT_FALSE(storedRoot()
                     .firstChildElement(QStringLiteral("suscripcion"))
                     .firstChildElement(QStringLiteral("partner._b12345678"))
                     .isNull())
        << "the partner entry exists";
}

}  // namespace
}  // namespace tessaly
