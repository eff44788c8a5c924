/*
 * Checks how a start settles the country of operation and what it does with the configuration
 * files it finds. Each test prepares a temporary workstation, scripts the operator's answers and
 * the dialog's choices, and then runs the sequence. A valid stored country goes straight through;
 * otherwise the dialog decides, with warnings about the time zone on the way. Results are read
 * from the environment, the messages said and the files left behind.
 */
#include "core/app/StartupSequence.h"
#include "core/app/StoredCountry.h"
#include "core/shared/XmlText.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QFile>

#include <gtest/gtest.h>

#include <deque>

namespace tessaly {
namespace {

using test::ScriptedOperator;
using test::TempWorkstation;

// Presses "Aceptar" on the scripted entries in turn, then "Cancelar".
class ScriptedCountryDialog : public ICountryDialog {
public:
    // Entry indexes to accept in order; when they run out the dialog counts as cancelled.
    std::deque<int> choices;
    int timesShown = 0;
    int openedOn = -1;

    bool chooseCountry(CountryChoice& choice) override {
        ++timesShown;
        // Noted before any choice is made, so it shows the entry the dialog offered by itself.
        openedOn = choice.initialIndex();
        // Like a dialog that stays open: when accept() refuses an entry the next one is tried, and
        // the first accepted entry closes it. With {0, 5, 1} and two refusals, one showing handles
        // all three.
        while (!choices.empty()) {
            const int index = choices.front();
            choices.pop_front();
            if (choice.accept(index)) return true;
        }
        return false;
    }
};

const QString kCountryError = QStringLiteral(
    "\n\rSe ha producido un error al guardar la configuración del País.\n\r\n\r"
    "Por favor, intente de nuevo la operación");

class StartupSequenceTest : public ::testing::Test {
protected:
    // Addresses exist for "es" and "ec" only, so a start that ends with another country would have
    // no host here.
    StartupSequenceTest() {
        ws.writeEnciphered(QStringLiteral("URLManager.xml"),
                           "<?xml version=\"1.0\"?><u>"
                           "<c><pais>es</pais><urls><host>https://ra.es.test/registry</host></urls></c>"
                           "<c><pais>ec</pais><urls><host>https://ra.ec.test/registry</host></urls></c></u>");
    }
    // The default zone is Spain's, so choosing Spain raises no warning. The lambda copies the zone
    // because the parameter is gone by the time run() asks for it.
    StartupSequence sequence(const QString& zone = QStringLiteral("+1")) {
        return StartupSequence(ws.workstation(), op, dialog, [zone] { return zone; });
    }
    void storeConfig(const QByteArray& root) { ws.writeEnciphered(QStringLiteral("configuracion.xml"), root); }

    TempWorkstation ws;
    ScriptedOperator op;
    ScriptedCountryDialog dialog;
};

TEST_F(StartupSequenceTest, MissingPropertiesStopsWithMessageSeven) {
    // Without this file the pass phrase cannot be had, so the start must stop before the dialog is
    // shown.
    QFile::remove(ws.path(QStringLiteral("extended.properties")));
    EXPECT_FALSE(sequence().run());
    ASSERT_EQ(op.said().size(), 1);
    EXPECT_EQ(op.said()[0].title, QStringLiteral("Error al iniciar Tessaly."));
    EXPECT_EQ(op.said()[0].text, QStringLiteral("\n\rError (7). Error en ficheros de configuración.\n\r\n\r"
                                                "Por favor, pongase en contacto con ") +
                                     StartupSequence::kSupportAddress);
    EXPECT_EQ(dialog.timesShown, 0);
}

TEST_F(StartupSequenceTest, StoredValidCountrySkipsTheDialog) {
    storeConfig("<ROOT><others><country>ec</country></others></ROOT>");
    // Kept in a variable because the environment is examined after the run.
    auto startup = sequence();
    ASSERT_TRUE(startup.run());
    EXPECT_EQ(dialog.timesShown, 0);
    EXPECT_EQ(startup.environment().si_ISOCountry, QStringLiteral("ec"));
    EXPECT_EQ(startup.environment().si_Country, tcEcuador);
    // The host must come from the "ec" block of the address file, although the "es" block stands
    // first.
    EXPECT_EQ(startup.environment().services.si_URL.Host, QStringLiteral("https://ra.ec.test/registry"));
    EXPECT_EQ(startup.environment().PasswordsSistema.si_PassEncrip, TempWorkstation::kPassPhrase);
}

TEST_F(StartupSequenceTest, PlainSettingsFileIsEncipheredInPlace) {
    const QByteArray plain = "<ROOT><others><country>es</country></others></ROOT>";
    ws.writePlain(QStringLiteral("configuracion.xml"), plain);
    ASSERT_TRUE(sequence().run());
    // Deciphering gives back the same bytes, so the file was enciphered without its XML being
    // rewritten.
    EXPECT_EQ(ws.readDeciphered(QStringLiteral("configuracion.xml")), plain);
    EXPECT_EQ(dialog.timesShown, 0);
}

TEST_F(StartupSequenceTest, NewWorkstationStoresTheChosenCountry) {
    dialog.choices = {1};  // Velor AC España, zone +1 as the computer's
    auto startup = sequence();
    ASSERT_TRUE(startup.run());
    // With nothing stored, the dialog opens on Spain.
    EXPECT_EQ(dialog.openedOn, int(tcEspana));
    EXPECT_TRUE(op.said().isEmpty());
    EXPECT_EQ(ReadStoredCountry(ws.path(QStringLiteral("configuracion.xml")), TempWorkstation::kPassPhrase),
              QStringLiteral("es"));
    QDomDocument stored;
    ASSERT_TRUE(parseXml(ws.readDeciphered(QStringLiteral("configuracion.xml")), stored));
    // Storing the country also stores the host of that country's block, not just its code.
    EXPECT_EQ(stored.documentElement().firstChildElement(QStringLiteral("sendid")).text(),
              QStringLiteral("https://ra.es.test/registry"));
}

TEST_F(StartupSequenceTest, ZoneWarningNamesTheSelectedEntrysZone) {
    // "us" is not accepted as a stored country, so the dialog appears and the choice of Ecuador is
    // tested.
    storeConfig("<ROOT><others><country>us</country></others></ROOT>");
    dialog.choices = {0};
    op.answerAviso(TAvisoAnswer::Aceptar);
    auto startup = sequence(QStringLiteral("+1"));
    ASSERT_TRUE(startup.run());
    // Ecuador's zone differs from the computer's +1, which gives one warning. Accepting it lets
    // the choice stand, so no error message follows.
    ASSERT_EQ(op.said().size(), 1);
    EXPECT_EQ(op.said()[0].title, QStringLiteral("Advertencia"));
    EXPECT_EQ(op.said()[0].text,
              QStringLiteral("\n\rIMPORTANTE: Al parecer usted se encuentra en una zona horaria diferente a la zona "
                             "horaria de Ecuador peninsular, tenga en  cuenta esta advertencia por si se trata de un "
                             "error."));
    EXPECT_EQ(startup.environment().si_Country, tcEcuador);
}

TEST_F(StartupSequenceTest, CancelledWarningOrInvalidCodeKeepsTheDialogOpen) {
    storeConfig("<ROOT><others><country>us</country></others></ROOT>");
    // The three choices happen within one showing of the dialog. Ecuador gives a warning and an
    // error, Estados Unidos the same, and España is accepted without a message, which makes the
    // four texts counted below.
    dialog.choices = {0, 5, 1};  // Ecuador (warning cancelled), Estados Unidos, España
    op.answerAviso(TAvisoAnswer::Cancelar);
    op.answerAviso(TAvisoAnswer::Aceptar);  // the zone warning for Estados Unidos
    ASSERT_TRUE(sequence(QStringLiteral("+1")).run());
    const QStringList texts = op.texts();
    ASSERT_EQ(texts.size(), 4);
    // Texts 0 and 2 are the zone warnings, and 1 and 3 the errors that follow them.
    EXPECT_EQ(texts[1], kCountryError) << "a cancelled warning stores nothing and the old code is not valid";
    EXPECT_EQ(texts[3], kCountryError) << "\"us\" is stored but not valid";
    // Both scripted answers were needed, so exactly two warnings asked for one.
    EXPECT_TRUE(op.scriptUsedUp());
    EXPECT_EQ(ReadStoredCountry(ws.path(QStringLiteral("configuracion.xml")), TempWorkstation::kPassPhrase),
              QStringLiteral("es"));
}

TEST_F(StartupSequenceTest, OnlyAnExactCodeIsAStoredCountry) {
    // After the exact form come surrounding spaces, a child element, upper case and another
    // element name, none of which may count as a country.
    for (const char* stored : {"<country>ec</country>", "<country> ec </country>", "<country>ec<b/></country>",
                               "<country>EC</country>", "<pais>ec</pais>"}) {
        storeConfig("<ROOT><others>" + QByteArray(stored) + "</others></ROOT>");
        const auto country =
            ReadStoredCountry(ws.path(QStringLiteral("configuracion.xml")), TempWorkstation::kPassPhrase);
        // The expected result is worked out per row: true for the first, false for the other four.
        // Wrapping the text in QByteArray compares contents and not pointers.
        EXPECT_EQ(country.has_value(), QByteArray(stored) == "<country>ec</country>") << stored;
    }
}

TEST_F(StartupSequenceTest, CancelledDialogEndsTheProgram) {
    storeConfig("<ROOT><others><country>us</country></others></ROOT>");
    // No choices are scripted, so the dialog is cancelled at its first showing, and it must not be
    // shown again.
    EXPECT_FALSE(sequence().run());
    EXPECT_EQ(dialog.timesShown, 1);
}

TEST_F(StartupSequenceTest, UnreadableSettingsFileIsNeverReplaced) {
    ws.writePlain(QStringLiteral("configuracion.xml"), "\x01\x02 binary, not XML and not ours");
    // A valid choice is ready, so a start that wrongly went on to the dialog could store a country
    // over the file, and the comparison at the end would notice.
    dialog.choices = {1};
    auto startup = sequence();
    EXPECT_FALSE(startup.run());
    EXPECT_EQ(ws.readPlain(QStringLiteral("configuracion.xml")), QByteArray("\x01\x02 binary, not XML and not ours"));
}

TEST_F(StartupSequenceTest, RunsTheAuxiliaryExecutableInTheWorkstationFolder) {
    storeConfig("<ROOT><others><country>es</country></others></ROOT>");
    // The script writes to a relative path, so finding ran.txt in the workstation folder proves it
    // was started with that folder as its working directory.
    ws.writePlain(QStringLiteral("akernellcom"), "#!/bin/sh\necho started > ran.txt\n");
    QFile::setPermissions(ws.path(QStringLiteral("akernellcom")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(sequence().run());
    // Read as soon as run() returns, so the test relies on the script having finished by then.
    EXPECT_EQ(ws.readPlain(QStringLiteral("ran.txt")), QByteArray("started\n"));

    // Removed first because the permissions set above leave the file without write access.
    QFile::remove(ws.path(QStringLiteral("akernellcom")));
    ws.writePlain(QStringLiteral("akernellcom"), "not a program");
    // Without execute permission the launch fails, which has to produce a message but not stop the
    // start.
    QFile::setPermissions(ws.path(QStringLiteral("akernellcom")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(sequence().run()) << "start-up goes on";
    // The operator is shared by both runs, so a single message also shows that the first run said
    // nothing.
    ASSERT_EQ(op.said().size(), 1);
    EXPECT_TRUE(op.said()[0].text.startsWith(QStringLiteral("CreateProcess error, could not execute file\r\n")));
    // Only the beginning and the closing bracket are compared, leaving the text between them free.
    EXPECT_TRUE(op.said()[0].text.endsWith(QLatin1Char(')')));
}

}  // namespace
}  // namespace tessaly
