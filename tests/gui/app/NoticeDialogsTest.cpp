/*
 * Checks which days the notice query dialog accepts from its calendar.
 */
#include "gui/app/NoticeDialogs.h"
#include "support/QtPrinters.h"

#include <QCalendarWidget>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(NoticeDialogsTest, TheCalendarStartsOnTodayAndNeverGoesPastIt) {
    NoticeQueryDialog query;
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Consulta de avisos"));
    auto* calendar = query.findChild<QCalendarWidget*>(QStringLiteral("calAvisos"));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(query.chosenDay(), QDate::currentDate());
    // Three days ahead is past the limit, so the chosen day stays on today; forty days back, set
    // further on, is taken as it is.
    calendar->setSelectedDate(QDate::currentDate().addDays(3));
    EXPECT_EQ(query.chosenDay(), QDate::currentDate()) << "a day to come cannot be chosen";
    calendar->setSelectedDate(QDate::currentDate().addDays(-40));
    EXPECT_EQ(query.chosenDay(), QDate::currentDate().addDays(-40));
}

}  // namespace
}  // namespace tessaly
