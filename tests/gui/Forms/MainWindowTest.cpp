/*
 * Opens a context on a temporary workstation with the country set to pe, builds the window on it
 * and checks the title and two labels found by object name.
 */
#include "core/app/ApplicationContext.h"
#include "gui/Forms/MainWindow.h"
#include "support/TempWorkstation.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(MainWindow, ShowsTheCountryAndWorkstationOfTheContext) {
    test::TempWorkstation ws;
    TEnvironment environment;
    environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
    environment.si_ISOCountry = QStringLiteral("pe");
    ApplicationContext context(ws.workstation(), environment);
    context.open();
    MainWindow window(context);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessaly"));
    const auto* country = window.findChild<QLabel*>(QStringLiteral("lblCountry"));
    const auto* folder = window.findChild<QLabel*>(QStringLiteral("lblWorkstation"));
    // Checked before either label is used, since findChild gives null when no child has that name
    // and type.
    ASSERT_TRUE(country && folder);
    EXPECT_EQ(country->text(), QStringLiteral("Velor AC Perú"));
    EXPECT_EQ(folder->text(), QDir::toNativeSeparators(ws.workstation().folder()));
}

}  // namespace
}  // namespace tessaly
