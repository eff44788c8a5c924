/*
 * Installs the Spanish translator on the running application and checks button texts and the
 * default locale.
 */
#include "gui/app/SpanishTranslations.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Qt's standard buttons speak Spanish, as the program's own texts do.
TEST(SpanishTranslations, StandardButtonsSpeakSpanish) {
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const QLocale before;
    QTranslator* translator = installSpanishTranslations(*QApplication::instance());
    ASSERT_TRUE(translator) << "the system's Spanish translation of Qt (qt6-translations-l10n)";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // The ampersand marks the keyboard shortcut and its place may vary, so it is removed before
    // comparing.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    // The translator is taken out of the application before it is deleted, so that no lookup
    // reaches a freed object.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace tessaly
