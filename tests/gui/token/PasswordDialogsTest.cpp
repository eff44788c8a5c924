/*
 * Runs the password prompts without a window by feeding them scripted answers. ScriptedPrompts
 * hands out two callbacks, one that takes the next answer and one that keeps the notices, and the
 * tests compare these with the returned password. Both callbacks hold a pointer to the script, so
 * it must outlive them.
 */
#include "gui/token/PasswordDialogs.h"
#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>

namespace tessaly {
namespace {

// Answers the prompts from a script and records the notices.
struct ScriptedPrompts {
    // Each prompt removes the front entry, so there must be at least as many answers as prompts;
    // nullopt plays a cancelled prompt.
    std::deque<std::optional<QString>> answers;
    QStringList captions;
    QStringList notices;
    PasswordPrompt ask() {
        return [this](const QString& caption, const QString&) {
            captions.append(caption);
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    PasswordNotice tell() {
        return [this](const QString& message) { notices.append(message); };
    }
};

TEST(getPSW, AsksAgainUntilBothEntriesMatchAndAreLongEnough) {
    ScriptedPrompts script;
    // Three rounds of two entries: abc and abd differ, abc twice matches but has 3 of the 6
    // characters, and abcdef twice passes.
    script.answers = {QStringLiteral("abc"), QStringLiteral("abd"),    QStringLiteral("abc"),
                      QStringLiteral("abc"), QStringLiteral("abcdef"), QStringLiteral("abcdef")};
    EXPECT_EQ(getPSW(QStringLiteral("Nueva"), QStringLiteral("Repita"), 6, script.ask(), script.tell()),
              QStringLiteral("abcdef"));
    EXPECT_EQ(script.notices, (QStringList{QStringLiteral("La contraseña introducida no coincide."),
                                           QStringLiteral("La contraseña debe ser de un mínimo de 6 caractéres")}));
    EXPECT_EQ(script.captions.first(), QStringLiteral("Contraseña"));
}

TEST(getPSW, CancelledOrEmptyFirstEntryGivesNoPassword) {
    ScriptedPrompts script;
    // One answer for each call, so neither call may go on to ask for the repeat.
    script.answers = {std::nullopt, QString()};
    EXPECT_EQ(getPSW(QStringLiteral("Nueva"), QStringLiteral("Repita"), 0, script.ask(), script.tell()), QString());
    EXPECT_EQ(getPSW(QStringLiteral("Nueva"), QStringLiteral("Repita"), 0, script.ask(), script.tell()), QString());
    script.answers = {QStringLiteral("1234")};
    EXPECT_EQ(getPSW_3(QStringLiteral("PIN"), script.ask()), QStringLiteral("1234"));
    EXPECT_EQ(script.captions.last(), QStringLiteral("Introduzca la contraseña del certificado"));
}

}  // namespace
}  // namespace tessaly
