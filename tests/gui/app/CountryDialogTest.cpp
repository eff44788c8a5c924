/*
 * Opens the country dialog on a temporary workstation, accepts Perú and checks that the choice
 * reaches the startup environment shared by the dialog and the startup sequence.
 */
#include "core/app/StartupSequence.h"
#include "gui/app/CountryDialog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// StartupSequence needs an ICountryDialog. This one refuses and leaves the choice untouched,
// because the test drives the real dialog itself.
class NoDialog : public ICountryDialog {
public:
    bool chooseCountry(CountryChoice&) override { return false; }
};

TEST(CountryDialog, ListsTheAuthoritiesAndAcceptsAValidChoice) {
    test::TempWorkstation ws;
    test::ScriptedOperator op;
    NoDialog unused;
    StartupSequence startup(ws.workstation(), op, unused, [] { return QStringLiteral("-5"); });
    ASSERT_TRUE(startup.loadPassPhrase());
    startup.environment().si_Country = tcMexico;
    CountryChoice choice(startup, op, [] { return QStringLiteral("-5"); });

    CountryDialog dialog(choice);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Selección del País."));
    QComboBox* list = dialog.countryList();
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Velor AC Ecuador"));
    EXPECT_EQ(list->itemText(7), QStringLiteral("Velor AC Panamá"));
    EXPECT_EQ(list->currentIndex(), int(tcMexico));

    // exec() blocks in its own event loop, so the choice is queued beforehand. The zero timer
    // fires once that loop runs, and the click on btAceptar makes exec() return.
    QTimer::singleShot(0, &dialog, [&] {
        list->setCurrentIndex(3);  // Perú, zone -5 as the computer's: no warning
        dialog.findChild<QPushButton*>(QStringLiteral("btAceptar"))->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(startup.environment().si_ISOCountry, QStringLiteral("pe"));
    EXPECT_EQ(startup.environment().si_Country, tcPeru);
}

}  // namespace
}  // namespace tessaly
