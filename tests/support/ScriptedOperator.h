#pragma once

#include "core/shared/IOperator.h"

#include <QList>
#include <QString>

#include <deque>

namespace tessaly::test {

// Stands in for the operator: records everything the core says and answers
// questions from a script. A question with no scripted answer fails the test.
class ScriptedOperator : public IOperator {
public:
    struct Said {
        QString kind;  // "ok", "severe", "question", "aviso"
        QString title;
        QString text;
    };

    // A test whose script still holds answers when it ends asked for a
    // question the code never put: that fails the test.
    ~ScriptedOperator() override;

    void answerAviso(TAvisoAnswer answer, bool checkBox = false) { m_avisoAnswers.push_back({answer, checkBox}); }
    void answerYesNo(bool yes) { m_yesNoAnswers.push_back(yes); }

    void ShowMessageOK(const QString& title, const QString& message, const QString& details = {}) override;
    void ShowMessageSevere(const QString& title, const QString& message, const QString& details = {}) override;
    bool askYesNo(const QString& title, const QString& question) override;
    TAvisoResult TFAviso(const TAvisoRequest& request) override;

    const QList<Said>& said() const { return m_said; }
    QStringList texts() const;
    bool scriptUsedUp() const { return m_avisoAnswers.empty() && m_yesNoAnswers.empty(); }

private:
    QList<Said> m_said;
    std::deque<TAvisoResult> m_avisoAnswers;
    std::deque<bool> m_yesNoAnswers;
};

}  // namespace tessaly::test
