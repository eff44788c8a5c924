/*
 * Checks the documents built for a certificate request, from a stored dossier to the finished XML.
 * A test saves a dossier in a temporary store, build() reads it back together with the environment
 * and the stored policies, and the result is compared with a golden file or probed by identifier.
 * Problems surface in two ways: some end the build with a RequestError, others leave a text in the
 * warnings while the documents are still returned. The environment and the store last for one
 * test, so a change made for one build carries over to the next build in that test. The last tests
 * need no store: they work on rows and switches set up in memory.
 */
#include "core/config/ServiceSettings.h"
#include "core/request/RequestDocuments.h"
#include "core/store/DossierSchema.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using Values = test::TempStore::Values;

// The path of the first place where two element trees differ, or empty.
QString firstDifference(const XmlNode& expected, const XmlNode& actual, const QString& path) {
    // The path grows by one name per level and the parent adds the child's index, so a difference
    // in the second child of a root A reads "/A[1]/B: ...". The name is the expected one; what was
    // found follows the colon.
    const QString here = path + QLatin1Char('/') + expected.name();
    if (expected.name() != actual.name()) return here + QStringLiteral(": element ") + actual.name();
    // Attributes are compared as a list of pairs, so the same attributes in another order count as
    // a difference.
    if (expected.attributes() != actual.attributes()) return here + QStringLiteral(": attributes or their order");
    if (expected.text() != actual.text()) return here + QStringLiteral(": text \"%1\"").arg(actual.text());
    const QList<XmlNode> want = expected.children(), got = actual.children();
    // Walks the part both lists share before looking at their sizes, so a missing child is
    // reported where it is missing. With a, b, c expected and a, c found, index 1 gives "[1]/b:
    // element c" instead of a bare count.
    for (int i = 0; i < qMin(want.size(), got.size()); ++i) {
        const QString difference = firstDifference(want[i], got[i], here + QStringLiteral("[%1]").arg(i));
        if (!difference.isEmpty()) return difference;
    }
    // Reached when the shared children agree, so the surplus or missing ones stand at the end of
    // the list.
    if (want.size() != got.size())
        return here + QStringLiteral(": %1 children, not %2").arg(got.size()).arg(want.size());
    return {};
}

// Compares DOCUMENT with the golden file NAME node by node, in order. With
// TESSALY_UPDATE_GOLDEN set, writes the file instead (review the diff).
void expectGolden(const RequestDocument& document, const QString& name) {
    const QString path = QDir(QStringLiteral(TESSALY_GOLDEN_DIR)).filePath(name + QStringLiteral(".xml"));
    QFile file(path);
    // Being set is enough, even to an empty value. The function returns before the comparison, so
    // a run with the variable set checks nothing against the golden files.
    if (qEnvironmentVariableIsSet("TESSALY_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.toBytes());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray golden = file.readAll();
    // The declaration is tested on the bytes because the comparison below starts at the root
    // element and would not notice a missing encoding.
    EXPECT_TRUE(document.toBytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << name.toStdString();
    const RequestDocument expected = RequestDocument::fromBytes(golden);
    EXPECT_EQ(firstDifference(expected.root(), document.root(), QString()), QString()) << name.toStdString();
}

// The values of the items of LIST whose identifier is OID ("Extensions", "ExtensionOID", "ExtensionValue").
QStringList itemValues(const RequestDocument& form, const char* list, const char* idField, const char* valueField,
                       const QString& oid) {
    QStringList values;
    const XmlNode items = form.root().find(QStringLiteral("Applicant")).find(QLatin1String(list));
    // A missing list and a list without a match both give an empty result, so a test that expects
    // an empty list cannot tell the two apart.
    if (items.isNull()) return values;
    for (const XmlNode& item : items.children())
        if (item.find(QLatin1String(idField)).text() == oid) values.append(item.find(QLatin1String(valueField)).text());
    return values;
}
QStringList attributeValues(const RequestDocument& form, const QString& oid) {
    return itemValues(form, "Attributes", "AttributeType", "AttributeValue", oid);
}
QStringList extensionValues(const RequestDocument& form, const QString& oid) {
    return itemValues(form, "Extensions", "ExtensionOID", "ExtensionValue", oid);
}
QList<XmlNode> policies(const RequestDocument& form) {
    // As in itemValues, a form without policyinfos reads like one whose policyinfos is empty.
    const XmlNode infos = form.root().find(QStringLiteral("Applicant")).find(QStringLiteral("policyinfos"));
    return infos.isNull() ? QList<XmlNode>() : infos.children();
}

// A person and a company with accents, as most cases share them.
const Values kPerson = {
    {"Nombre", "Ana"},
    {"Apellido1", "Muñoz"},
    {"Apellido2", "Peña"},
    {"NIFtitular", "12345678Z"},
    {"CommonName", "Ana Muñoz Peña"},
    {"EMail", "Ana.Munoz@Ejemplo.ES"},
    {"iso", "es"},
    {"Poblacion", "Logroño"},
    {"Provincia", "La Rioja"},
    {"CP", "26001"},
    {"Telefono1", "941000000"},
    {"DirFiscal", "Calle Mayor 1"},
    {"extratitular.IncluirTelefono", true},
    {"extensiontitular.KEY_KeyLength", "2048"},
    {"extensiontitular.KEY_Algorithm", "SHA256WithRSAEncryption"},
};
// Holds no CommonName, unlike the person above. The common name tests expect one put together from
// the representative's document, name and first surname, followed by the company's NIFtitular.
// Tests override single values by adding a list with the same key on the right.
const Values kCompany = {
    {"Denominacion", "Construcciones Ñandú SL"},
    {"NIFtitular", "B12345674"},
    {"EMail", "info@nandu.es"},
    {"iso", "es"},
    {"Poblacion", "Cádiz"},
    {"Provincia", "Cádiz"},
    {"CP", "11001"},
    {"FormaJuridica", "Sociedad Limitada"},
    {"url", "www.nandu.es"},
    {"extratitular.DocumentoRepresentante", "12345678Z"},
    {"extratitular.NombreRepresentante", "José"},
    {"extratitular.Apellido1Representante", "Álvarez"},
    {"extratitular.Apellido2Representante", "Ibáñez"},
    {"extratitular.CargoRepresentante", "Administrador"},
    {"extensiontitular.KEY_KeyLength", "2048"},
    {"extensiontitular.KEY_Algorithm", "SHA256WithRSAEncryption"},
};

// Gives each test a store and folder of its own. The usual order is newDossier, then changes to
// the suppression list, the rows or the environment, then build; newDossier resets the suppression
// list of its type, so a list written before it is lost.
class RequestDocumentsTest : public ::testing::Test, protected test::TempStore {
protected:
    // The country is left out here, so a test whose result depends on it sets isoCountry itself.
    // The application folder is the temporary folder, which is where suppress writes its lists.
    RequestDocumentsTest() {
        environment.programVersion = QStringLiteral("2.1.0.7");
        environment.applicationFolder = dir.path();
        environment.authorityWebAddress = QStringLiteral("https://www.velorac.test");
        environment.raExtension19_1 = QStringLiteral("AR-0007");
        environment.raExtension42_1 = QStringLiteral("Operador de la AR 7");
        environment.raNif = QStringLiteral("12345678Z");
    }

    // Writes the suppression list of TYPE (an empty one suppresses nothing).
    void suppress(const QString& type, const QByteArray& lines = {}) {
        // The type is part of the file name, so AB has OidsLess_AB.cfg. Opening with WriteOnly
        // truncates the file, so a second call replaces the list instead of adding to it.
        QFile file(QDir(dir.path()).filePath(QStringLiteral("OidsLess_") + type + QStringLiteral(".cfg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }

    // A saved dossier of TYPE, with codes of its own so the locator in the documents does not follow the clock.
    void newDossier(const QString& type, const Values& values) {
        // Even an empty list has to exist: build reports a missing one as a warning, which would
        // upset the tests that expect no warnings.
        suppress(type);
        // The counter starts again with each test, so the first dossier gets 900000001 and the
        // third 900000003. In a table of cases the code therefore depends on the row's position: a
        // row inserted in the middle changes the codes of those below it, and with them the
        // locators in their golden files. New rows belong at the end.
        TempStore::newDossier(type, values, ++m_lastCode);
    }

    // Reads the dossier back from the data module on each call, so it works on the current
    // dossier, the last one newDossier made, and picks up rows added or refreshed since. Two calls
    // in one test give two independent results.
    TRequestDocuments build(const TRequestOptions& options = {}) {
        return buildRequestDocuments(readRequestDossier(*tdm), environment, tdm->policies(), options);
    }

    TRequestEnvironment environment;

private:
    qint64 m_lastCode = 900000000;
};

TEST_F(RequestDocumentsTest, CertificateDefinitionOfEachFamilyMatchesItsGoldenDocument) {
    // Some rows differ in a single detail: the two RJ rows in the spelling of "True", and AA and
    // AA_ecuador in the country alone. The SL row starts its domain list with a blank line, and ZZ
    // shows that an unknown type still yields a form.
    const struct {
        const char* golden;
        const char* type;
        Values values;
        TRequestOptions options;
        const char* country;
    } cases[] = {
        {"AA", "AA", kPerson, {}, "es"},
        {"AA_immediate", "AA", kPerson + Values{{"perfiles.CERTINMEDIATO", ""}}, {}, "es"},
        {"AA_pseudonym",
         "AA",
         kPerson + Values{{"extratitular.seudonimo", "Lunera"}},
         {.includePseudonym = true},
         "es"},
        {"AA_ecuador", "AA", kPerson, {}, "ec"},
        {"AB", "AB", kCompany, {}, "es"},
        {"RJ_power", "RJ", kCompany + Values{{"extensiontitular.TipoPoder", "True"}}, {}, "es"},
        {"RJ_lowercase_power", "RJ", kCompany + Values{{"extensiontitular.TipoPoder", "true"}}, {}, "es"},
        {"EP",
         "EP",
         kCompany + Values{{"extensiontitular.RESP_Nombre", "Íñigo"},
                           {"extensiontitular.RESP_Apellido1", "Sáez"},
                           {"extensiontitular.RESP_Documento", "00000023T"},
                           {"extensiontitular.EP_Departamento", "Hacienda"}},
         {},
         "es"},
        {"SL_ev_physical_person",
         "SL",
         kCompany + Values{{"extensiontitular.SSL_TipoSSL", 1},
                           {"extensiontitular.SSLTipoSuscriptor", "Persona Física"},
                           {"extensiontitular.SSL_Dominio1", " \nwww.nandu.es\nnandu.es"}},
         {},
         "es"},
        {"SD_0",
         "SD",
         kCompany + Values{{"extensiontitular.Sede_TipoSede", 0},
                           {"extensiontitular.SSL_NombreEntidad", "Ayuntamiento"},
                           {"extensiontitular.SSL_Dominio1", "sede.ayto.es"}},
         {},
         "es"},
        {"FC",
         "FC",
         kPerson + Values{{"extensiontitular.ACC_TipoAplicacion", false},
                          {"extensiontitular.ACC_TipoFirmaCodigo", true},
                          {"extensiontitular.ACC_TipoCifrado", true}},
         {},
         "es"},
        {"PK", "PK", kPerson + Values{{"extensiontitular.C42_1", "PKI-7"}}, {}, "es"},
        {"AP", "AP", kCompany + Values{{"extensiontitular.DIR3", "E00001"}}, {}, "es"},
        {"unknown_type", "ZZ", kPerson, {}, "es"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Set anew for each case because the environment outlives the loop pass; otherwise the AB
        // row would be built with the "ec" left behind by AA_ecuador.
        environment.isoCountry = QLatin1String(c.country);
        newDossier(QLatin1String(c.type), c.values);
        const TRequestDocuments documents = build(c.options);
        // Checked before the golden file, since warnings are returned beside the documents and do
        // not show in the form.
        EXPECT_EQ(documents.warnings, QStringList());
        expectGolden(documents.ApplicationForm, QLatin1String(c.golden));
    }
}

TEST_F(RequestDocumentsTest, ALegalPersonOutsideSpainCarriesItsOwnNumber) {
    environment.isoCountry = QStringLiteral("ec");
    newDossier(QStringLiteral("AB"), kCompany + Values{{"extratitular.NIFSuscriptorPJ", "1790012345001"}});
    EXPECT_EQ(attributeValues(build().ApplicationForm, QStringLiteral("2.5.4.5")), QStringList{"1790012345001"});
}

TEST_F(RequestDocumentsTest, ProductFlagsAndPolicyEntriesFollowTheDossier) {
    // Saves and builds a dossier, then returns two strings: the root attributes whose value is
    // "1", in document order, and the typecert of each policy entry. Having both makes it visible
    // where a flag and its entry do not go together.
    const auto flagsAndEntries = [&](const char* type, const Values& values) {
        newDossier(QLatin1String(type), values);
        const RequestDocument form = build().ApplicationForm;
        QStringList set, entries;
        for (const auto& [name, value] : form.root().attributes())
            if (value == QLatin1String("1")) set.append(name);
        for (const XmlNode& entry : policies(form)) entries.append(entry.find(QStringLiteral("typecert")).text());
        return std::make_pair(set.join(QLatin1Char(' ')), entries.join(QLatin1Char(' ')));
    };
    EXPECT_EQ(flagsAndEntries("AA", kPerson + Values{{"perfiles.CERTINMEDIATO", ""}}),
              std::make_pair(QStringLiteral("pfiscifrado pfisaut"), QStringLiteral("pfisaut pfisfirma pfiscifrado")))
        << "an immediate certificate is not a signature product, yet its policy entry stays";
    // The power adds two entries after the usual three, and they repeat names already present,
    // signature before authentication. Code that looks up an entry by its typecert would find the
    // first of the two, so position matters.
    EXPECT_EQ(flagsAndEntries("RJ", kCompany + Values{{"extensiontitular.TipoPoder", "True"}}).second,
              QStringLiteral("replegalpjaut replegalpjfirma replegalpjcifrado replegalpjfirma replegalpjaut"));
    EXPECT_EQ(flagsAndEntries("RJ", kCompany + Values{{"extensiontitular.TipoPoder", "true"}}).second,
              QStringLiteral("replegalpjaut replegalpjfirma replegalpjcifrado"))
        << "only \"True\" adds the power-of-attorney entries";
    // Two flags but one entry: code signing sets its flag here without bringing a policy entry,
    // while encryption has both.
    EXPECT_EQ(flagsAndEntries("FC", {{"extensiontitular.ACC_TipoFirmaCodigo", true},
                                     {"extensiontitular.ACC_TipoCifrado", true},
                                     {"extensiontitular.ACC_TipoAplicacion", false}}),
              std::make_pair(QStringLiteral("firmacodigo cifrado"), QStringLiteral("cifrado")));
    EXPECT_EQ(flagsAndEntries("ZZ", {}), std::make_pair(QString(), QString())) << "an unknown type requests nothing";

    newDossier(QStringLiteral("SL"),
               {{"extensiontitular.SSL_TipoSSL", 1}, {"extensiontitular.SSLTipoSuscriptor", "Persona Física"}});
    const RequestDocument server = build().ApplicationForm;
    // The first entry ends with the identifier for a physical person, as its fifth. value()
    // returns an empty item when the index is out of range, so a shorter list fails the checks
    // instead of crashing the run.
    const QStringList oids = policies(server).value(0).texts(QStringLiteral("oid"));
    EXPECT_EQ(oids.size(), 5);
    EXPECT_EQ(oids.value(4), QStringLiteral("2.23.140.1.2.3"));

    // A length of one blank and an empty algorithm both count as not filled in, and the form gets
    // 1024 and SHA1WithRSAEncryption. Dossiers that carry their own values, like the two shared
    // ones, do not show these defaults.
    newDossier(QStringLiteral("AB"), {{"extensiontitular.KEY_KeyLength", " "}, {"extensiontitular.KEY_Algorithm", ""}});
    const RequestDocument defaults = build().ApplicationForm;
    const XmlNode key = defaults.root().find(QStringLiteral("Applicant")).find(QStringLiteral("key"));
    EXPECT_EQ(key.find(QStringLiteral("KeyLength")).text(), QStringLiteral("1024"));
    EXPECT_EQ(key.find(QStringLiteral("Algorithm")).text(), QStringLiteral("SHA1WithRSAEncryption"));
}

TEST_F(RequestDocumentsTest, EveryOperatorTypeHasAPolicyAndATypeWithoutOneIsRefused) {
    environment.isoCountry = QStringLiteral("es");
    const struct {
        const char* type;
        const char* oid;  // of the first policy entry
    } cases[] = {{"A1", "2.999.1.22.2.1.22"},
                 {"F2", "2.999.1.22.3.1.22"},
                 {"Fi", "2.999.1.22.4.1.22"},
                 {"PK", "2.999.1.23.2.2.22"}};
    for (const auto& c : cases) {
        newDossier(QLatin1String(c.type), kPerson);
        const RequestDocument form = build().ApplicationForm;
        const QList<XmlNode> entries = policies(form);
        // Has to be an ASSERT: entries[0] below would read past the end of an empty list.
        ASSERT_FALSE(entries.isEmpty()) << c.type;
        EXPECT_EQ(entries[0].find(QStringLiteral("oid")).text(), QLatin1String(c.oid)) << c.type;
        EXPECT_FALSE(form.root()
                         .find(QStringLiteral("Applicant"))
                         .find(QStringLiteral("keyusagesnode"))
                         .find(QStringLiteral("keyusages"))
                         .texts(QStringLiteral("keyusage"))
                         .isEmpty())
            << c.type;
    }

    // Runs after the loop because the change stays in this test's store and PK is one of the cases
    // above. The three emptied columns are those for Spain, which is the country this test builds
    // for.
    tdm->store().database().exec(
        QStringLiteral("UPDATE tipocert SET OID_Politica_Aut_ES = '', OID_Politica_Firma_ES = '', "
                       "OID_Politica_Cifrado_ES = '' WHERE codigo = 'PK'"));
    newDossier(QStringLiteral("PK"), kPerson);
    // Caught by hand instead of with EXPECT_THROW so that the start of the message can be checked
    // too; it has to name the type concerned.
    try {
        build();
        FAIL() << "a request without a policy was built";
    } catch (const RequestError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("El tipo de certificado PK no tiene")));
    }
}

TEST_F(RequestDocumentsTest, ThePhysicalPersonPolicyGoesToTheSeatLevelsThatTakeIt) {
    // Builds a seat of the given kind for a physical person and returns each policy entry as its
    // typecert and its last identifier, joined by a colon. The last one is what matters, as the
    // physical person policy is added at the end.
    const auto oidsOf = [this](int kind) {
        newDossier(QStringLiteral("SD"), kCompany + Values{{"extensiontitular.Sede_TipoSede", kind},
                                                           {"extensiontitular.SSLTipoSuscriptor", "PF"},
                                                           {"extensiontitular.SSL_Dominio1", "sede.ayto.es"}});
        QStringList lasts;
        const RequestDocument form = build().ApplicationForm;
        // An entry without identifiers would ask for index -1, for which value() returns an empty
        // string, leaving the typecert with a bare colon.
        for (const XmlNode& entry : policies(form))
            lasts.append(entry.find(QStringLiteral("typecert")).text() + QLatin1Char(':') +
                         entry.texts(QStringLiteral("oid")).value(entry.texts(QStringLiteral("oid")).size() - 1));
        return lasts.join(QLatin1Char(' '));
    };
    // 2.23.140.1.2.3 is the physical person policy. With kind 0 it goes to the high level and the
    // medium one keeps its own last identifier; with kind 1 it is the other way round.
    EXPECT_EQ(oidsOf(0), QStringLiteral("sedemedio:2.16.724.1.3.5.5.2 sedealto:2.23.140.1.2.3"));
    EXPECT_EQ(oidsOf(1), QStringLiteral("sedemedioev:2.23.140.1.2.3 sedealtoev:0.4.0.194112.1.4"));
}

TEST_F(RequestDocumentsTest, APublicEmployeeGetsTheKeyUsagesOfItsLevelOrTheOneListTheStoreKeeps) {
    environment.isoCountry = QStringLiteral("es");
    // Builds again on each call, so the second check sees the changed store. find takes the first
    // keyusages group, which the last check shows to be that of the high level.
    const auto firstUsages = [this] {
        return build()
            .ApplicationForm.root()
            .find(QStringLiteral("Applicant"))
            .find(QStringLiteral("keyusagesnode"))
            .find(QStringLiteral("keyusages"))
            .texts(QStringLiteral("keyusage"));
    };
    newDossier(QStringLiteral("EP"), kCompany);
    EXPECT_EQ(firstUsages(), QStringList{QStringLiteral("firma digital")}) << "one plain list serves both levels";
    // Replaces the plain list with one that has a part for each level. From "ALTO=no repudio" the
    // build has to take what follows the equals sign and leave out the part for MEDIO.
    tdm->store().database().exec(
        QStringLiteral("UPDATE tipocert SET KeyUsages_Aut_ES = '\"ALTO=no repudio\",\"MEDIO=firma digital\"' "
                       "WHERE codigo = 'EP'"));
    newDossier(QStringLiteral("EP"), kCompany);
    EXPECT_EQ(firstUsages(), QStringList{QStringLiteral("no repudio")}) << "the high level's own list";
}

TEST_F(RequestDocumentsTest, BadServerSubtypesAreReportedAndRequestNothing) {
    const struct {
        const char* type;
        const char* field;
        const char* message;
    } cases[] = {{"SD", "extensiontitular.Sede_TipoSede", "Error en tipo de Sede con subtipo: 5"},
                 {"SL", "extensiontitular.SSL_TipoSSL", "Error en tipo de SSL con subtipo: 5"}};
    // The subtype is the one value given, so the warning can come from nothing else. A bad subtype
    // does not throw, unlike a type without a policy: the form is still returned, with no policy
    // entries.
    for (const auto& c : cases) {
        newDossier(QLatin1String(c.type), {{QLatin1String(c.field), 5}});
        const TRequestDocuments documents = build();
        EXPECT_EQ(documents.warnings, QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(policies(documents.ApplicationForm).isEmpty()) << c.type;
    }
}

// The document and its blank take 10 characters and the names up to 31. X1234567890L is cut to
// X123456789 and loses the blank; "María Ángeles Begoña Fernández-" is exactly 31 characters but
// 35 bytes in UTF-8, so a cut by bytes would end sooner. The "(R: ...)" part follows uncut.
TEST_F(RequestDocumentsTest, LegalPersonCommonNameIsCutByCharactersNotBytes) {
    const struct {
        const char* document;
        const char* name;
        const char* surname;
        const char* expected;
    } cases[] = {
        {"12345678Z", "José", "Álvarez", "12345678Z José Álvarez (R: B12345674)"},
        {"X1234567890L", "José", "Álvarez", "X123456789José Álvarez (R: B12345674)"},
        {"12345678Z", "María Ángeles Begoña", "Fernández-Ñúñez",
         "12345678Z María Ángeles Begoña Fernández-(R: B12345674)"},
    };
    for (const auto& c : cases) {
        newDossier(QStringLiteral("AB"), kCompany + Values{{"extratitular.DocumentoRepresentante", c.document},
                                                           {"extratitular.NombreRepresentante", c.name},
                                                           {"extratitular.Apellido1Representante", c.surname}});
        // The form carries the common name twice, hence a list of two equal values.
        EXPECT_EQ(attributeValues(build().ApplicationForm, QStringLiteral("2.5.4.3")),
                  QStringList(2, QString::fromUtf8(c.expected)))
            << c.document << " " << c.name;
    }
}

TEST_F(RequestDocumentsTest, SuppressionListIsASubstringTestAndAMissingListIsReportedOnce) {
    newDossier(QStringLiteral("AB"), kCompany);
    suppress(QStringLiteral("AB"), "2.999.1.19\n2.5.4.1\n");
    const RequestDocument form = build().ApplicationForm;
    for (const char* gone : {"2.5.4.10", "2.5.4.11"})
        EXPECT_EQ(attributeValues(form, QLatin1String(gone)), QStringList()) << gone;
    EXPECT_EQ(extensionValues(form, QStringLiteral("2.999.1.19")).size(), 1)
        << "the request's locators are never suppressed: the authority refuses a request without them";
    EXPECT_EQ(extensionValues(form, QStringLiteral("2.999.1.19.1")).size(), 1);
    EXPECT_EQ(attributeValues(form, QStringLiteral("2.5.4.7")), QStringList{QStringLiteral("Cádiz")});

    // Deleting the file differs from emptying it: nothing is suppressed in either case, but now
    // there is a warning. The comparison with a list of one shows it is given once, however many
    // identifiers are looked up.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("OidsLess_AB.cfg")));
    const TRequestDocuments unlisted = build();
    EXPECT_EQ(unlisted.warnings,
              QStringList{QStringLiteral("Archivo no hallado:") +
                          QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("OidsLess_AB.cfg")))});
    EXPECT_EQ(attributeValues(unlisted.ApplicationForm, QStringLiteral("2.5.4.10")),
              QStringList{QStringLiteral("CONSTRUCCIONES ÑANDÚ SL")});
}

TEST_F(RequestDocumentsTest, ValuesTheAuthorityCannotTakeAreNamedNotChanged) {
    // A store of an older version may hold control characters (no new value
    // takes them), and no XML document can carry them.
    newDossier(QStringLiteral("AA"), kPerson);
    // The row has to be in the database before the UPDATE statements below can find it.
    ASSERT_TRUE(tdm->ViewMain().post());
    SqlCipherDatabase& db = tdm->store().database();
    const qint64 code = tdm->ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    // Written with SQL, past the data module. Below U+0020, XML 1.0 admits just tab, line feed and
    // carriage return, so U+0001 and U+0008 cannot be sent even in escaped form. The same number
    // is the key in both tables, as Codigo in titular and as id in extratitular.
    db.prepare(QStringLiteral("UPDATE titular SET Nombre = ?, CommonName = ? WHERE Codigo = ?"))
        .bind(1, QStringLiteral("An\u0001a"))
        .bind(2, QStringLiteral("An\u0001a RUIZ"))
        .bind(3, code)
        .run();
    db.prepare(QStringLiteral("UPDATE extratitular SET NombreMandatario = ? WHERE id = ?"))
        .bind(1, QStringLiteral("Zoë\u0008"))
        .bind(2, code)
        .run();
    // The SQL went past the views, so they have to load their rows again before build reads the
    // dossier through them.
    tdm->ViewMain().refresh();
    tdm->view(View::extratitular).refresh();
    try {
        build();
        FAIL() << "built a request with control characters";
    } catch (const RequestError& error) {
        // One error lists the three fields, each with its table, so the build goes through the
        // values before it gives up instead of stopping at the first.
        EXPECT_STREQ(error.what(),
                     "Los siguientes campos contienen caracteres que la autoridad no admite: titular.Nombre, "
                     "titular.CommonName, extratitular.NombreMandatario");
    }
}

TEST_F(RequestDocumentsTest, MandataryAttachmentsAndOptionsReachTheDefinition) {
    QFile scan(QDir(dir.path()).filePath(QStringLiteral("scan.pdf")));
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    // The file stays empty; for an attachment to count as found it is enough that it exists.
    scan.close();
    newDossier(QStringLiteral("AA"), kPerson + Values{{"extratitular.NIFMandatario", "x1234567l"},
                                                      {"extratitular.chkNotMandatario", true},
                                                      {"extratitular.nombre_marca", "Marca Uno\nMarca Dos"}});
    // The name in the package comes from TipoDoc and the extension of the original file, not from
    // the original name: scan.pdf of type DNI becomes DNI.pdf, and cif.jpg of type CIF becomes
    // CIF.jpg.
    tdm->addRow(QStringLiteral("ExtensionDoc"), {{"TipoDoc", "DNI"},
                                                 {"Archivo", scan.fileName()},
                                                 {"Documento", "Documento de identidad"},
                                                 {"OID", "2.999.1.20.9"},
                                                 {"Entidad", "Policía"}});
    tdm->addRow(QStringLiteral("ExtensionDoc"),
                {{"TipoDoc", "CIF"}, {"Archivo", QStringLiteral("/nonexistent/cif.jpg")}, {"Documento", "CIF"}});
    const TRequestDocuments documents = build({.includeBrandName = true});
    const RequestDocument& form = documents.ApplicationForm;
    // The document number was stored in lower case and is sent in capitals.
    EXPECT_EQ(extensionValues(form, QStringLiteral("2.999.1.45.1")), QStringList{QStringLiteral("X1234567L")});
    EXPECT_EQ(extensionValues(form, QStringLiteral("2.999.1.45.5")), QStringList{QStringLiteral("1")});
    // The brand name is split by line when includeBrandName is set: the first line becomes the
    // organisation, the second follows C92 in the directory attributes, both in capitals.
    EXPECT_EQ(attributeValues(form, QStringLiteral("2.5.4.10")), QStringList{QStringLiteral("MARCA UNO")});
    EXPECT_EQ(itemValues(form, "SubjectDirectoryAtributes", "DirectoryOID", "DirectoryValue", "2.999.1.92"),
              (QStringList{"C92", "MARCA DOS"}));

    const XmlNode documentation = form.root()
                                      .find(QStringLiteral("Applicant"))
                                      .find(QStringLiteral("Attributes"))
                                      .find(QStringLiteral("Documentation"));
    // Both attachments are listed in the form, although the second file does not exist. Its
    // absence shows in the staging entry and in the warning, so a caller has to look at those
    // before packing.
    ASSERT_EQ(documentation.count(QStringLiteral("Document")), 2);
    EXPECT_EQ(documentation.item(QStringLiteral("Document"), 0).find(QStringLiteral("DocumentoRef")).text(),
              QStringLiteral("DNI.pdf"));
    ASSERT_EQ(documents.staging.size(), 2);
    EXPECT_TRUE(documents.staging[0].exists);
    EXPECT_EQ(documents.staging[1].packageName, QStringLiteral("CIF.jpg"));
    EXPECT_FALSE(documents.staging[1].exists);
    EXPECT_EQ(documents.warnings.size(), 1);
    EXPECT_TRUE(documents.warnings.value(0).startsWith(QStringLiteral(
        "No se ha podido encontrar el archivo: /nonexistent/cif.jpg. El procesamiento no continuará.\n\r")));

    // An unticked box leaves the extension out altogether instead of sending "0".
    newDossier(QStringLiteral("AA"), kPerson + Values{{"extratitular.chkNotMandatario", false}});
    EXPECT_EQ(extensionValues(build().ApplicationForm, QStringLiteral("2.999.1.45.5")), QStringList());
}

TEST_F(RequestDocumentsTest, AdministrativeCourseAndLegendDocuments) {
    // Fills the sections that the three other documents draw on. The dates are fixed, so the
    // golden files do not age. The second student is added below as a row of its own, tied to the
    // first by the same keyCurso.
    newDossier(QStringLiteral("AB"),
               kCompany + Values{{"chk_cbr_scert", true},
                                 {"extratitular.fcreacion", QDateTime(QDate(2026, 12, 1), QTime(9, 30))},
                                 {"acreditation.documento", "Escritura"},
                                 {"acreditation.fecha1", QDate(2020, 2, 29)},
                                 {"facturacion.Nombre", "Ñandú SL"},
                                 {"facturacion.CODPREPAGO", "PRE-1"},
                                 {"perfiles.REAC", ""},
                                 {"alumnoscurso.keyCurso", "C-101"},
                                 {"alumnoscurso.Nombre", "Eva"},
                                 {"alumnoscurso.NIF", "00000000T"}});
    tdm->addRow(QStringLiteral("alumnoscurso"), {{"keyCurso", "C-101"}, {"Nombre", "Iñaki"}, {"Ap1", "Goñi"}});
    environment.partner = QStringLiteral("SOCIO-9");
    const TRequestDocuments documents = build();
    expectGolden(documents.ApplicationExtraForm, QStringLiteral("administrative"));
    // Has to be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(documents.course.has_value());
    expectGolden(*documents.course, QStringLiteral("course"));
    expectGolden(documents.ApplicationLeyendsForm, QStringLiteral("legend"));

    // The partner would otherwise carry over from the first build and defeat the last check.
    environment.partner.reset();
    newDossier(QStringLiteral("AA"), kPerson);
    const TRequestDocuments plain = build();
    EXPECT_FALSE(plain.course.has_value()) << "no student on a course, no course document";
    const QByteArray administrative = plain.ApplicationExtraForm.toBytes();
    // Fields behave differently when empty: the prepaid check is present without any billing data,
    // while the billing name is left out.
    EXPECT_TRUE(administrative.contains("CHECK_CODIGO_PREPAGO"));
    EXPECT_FALSE(administrative.contains("FACTURACION_NOMBRE"));
    EXPECT_FALSE(administrative.contains("PARTNER_SUSCRIPTOR")) << "no session store, no partner";
}

// A stored acreditation row holding VALUES, its other fields empty.
RequestRow acreditationRow(const QHash<QString, QVariant>& values) {
    // Starts with every field of the table set to null, because RequestRow throws on a name it
    // does not hold. Inserting the values afterwards replaces the nulls; in the other order the
    // nulls would wipe them out.
    QHash<QString, QVariant> row;
    for (const FieldDef& field : dossierTable(QStringLiteral("acreditation")).fields)
        row.insert(field.name, QVariant());
    row.insert(values);
    return RequestRow(QStringLiteral("acreditation"), row, nullptr);
}

TEST(RequestDates, AStoredDateThatDoesNotReadEndsTheBuild) {
    TRequestDossier dossier;
    // The text has the day/month/year form but names a day that does not exist, so checking the
    // form alone would let it through. The error repeats the field and the stored text.
    dossier.acreditation = acreditationRow({{"fecha1", "31/02/2020"}, {"documento", "Escritura"}});
    try {
        GenerarXMLExtra(dossier, {});
        FAIL() << "a date that does not exist was sent";
    } catch (const RequestError& error) {
        EXPECT_STREQ(error.what(), "acreditation.fecha1 no es una fecha válida: 31/02/2020");
    }
    // Both stored forms are read, and both are sent as year-month-day.
    for (const char* stored : {"2020-02-29", "29/02/2020"}) {
        dossier.acreditation = acreditationRow({{"fecha1", stored}});
        EXPECT_TRUE(GenerarXMLExtra(dossier, {}).toBytes().contains("<AttributeValue>2020-02-29</AttributeValue>"))
            << stored;
    }
}

TEST(RequestRows, ANameTheRowDoesNotHaveIsAnErrorNotAnEmptyValue) {
    // Three cases are kept apart: a field that is there but null reads as empty, a name the table
    // lacks throws, and a default-constructed row reads as empty although it holds no fields.
    const RequestRow row = acreditationRow({{"documento", "Escritura"}});
    EXPECT_EQ(row.text(QStringLiteral("DOCUMENTO")), QStringLiteral("Escritura")) << "names in any case";
    EXPECT_EQ(row.text(QStringLiteral("tipo")), QString());
    EXPECT_THROW(row.text(QStringLiteral("NIFtitularPJ")), RequestError);
    EXPECT_EQ(RequestRow().text(QStringLiteral("tipo")), QString()) << "a dossier without that row reads empty";
}

TEST(SelectExtraTypeCertificate, OffersWhatTheCertificateAndSwitchesAllow) {
    // Returns the offered profiles in order, as one string. A profile without a key is shown by
    // its caption, which is how "Certificado de Usuario", a single profile, comes to lead each
    // result.
    const auto offered = [](bool level1, bool rea, bool immediate, bool complete) {
        TTiposCertificados switches;
        switches.CertificadoREA = rea;
        switches.CertificadoInmediato = immediate;
        QStringList keys;
        for (const TTypeCertificatesAdd& profile : SelectExtraTypeCertificate(level1, switches, complete))
            keys.append(profile.Key.isEmpty() ? profile.caption : profile.Key);
        return keys.join(QLatin1Char(' '));
    };
    EXPECT_EQ(offered(false, false, false, false), QStringLiteral("Certificado de Usuario CATCERTN4"));
    EXPECT_EQ(offered(true, true, true, true),
              QStringLiteral("Certificado de Usuario CATCERTN4 AR2 REA CERTINMEDIATO REAC REAPRE"));
    // Turning on one switch ties CERTINMEDIATO to it; the case above, with everything on, shows
    // the order but not which switch brings which profile.
    EXPECT_EQ(offered(false, false, true, false), QStringLiteral("Certificado de Usuario CATCERTN4 CERTINMEDIATO"));
}

}  // namespace
}  // namespace tessaly
