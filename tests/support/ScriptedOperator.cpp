/*
 * Calls made to the operator are appended to one list in the order they arrive, while answers come
 * from the front of two separate queues, one for notices and one for yes/no questions. A test
 * therefore queues its answers before it runs the code that asks.
 */
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

namespace tessaly::test {

ScriptedOperator::~ScriptedOperator() {
    if (!scriptUsedUp())
        ADD_FAILURE() << "the operator's script still holds " << m_avisoAnswers.size() << " notice and "
                      << m_yesNoAnswers.size() << " yes/no answers nobody asked for";
}

void ScriptedOperator::ShowMessageOK(const QString& title, const QString& message, const QString&) {
    m_said.append({QStringLiteral("ok"), title, message});
}

void ScriptedOperator::ShowMessageSevere(const QString& title, const QString& message, const QString&) {
    m_said.append({QStringLiteral("severe"), title, message});
}

bool ScriptedOperator::askYesNo(const QString& title, const QString& question) {
    m_said.append({QStringLiteral("question"), title, question});
    if (m_yesNoAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.toStdString();
        // ADD_FAILURE does not stop the test, so the caller still needs a reply, and it gets "no".
        return false;
    }
    const bool answer = m_yesNoAnswers.front();
    m_yesNoAnswers.pop_front();
    return answer;
}

TAvisoResult ScriptedOperator::TFAviso(const TAvisoRequest& request) {
    m_said.append({QStringLiteral("aviso"), request.caption, request.text});
    // A notice whose buttons are Aceptar answers itself and echoes the check box as it was
    // requested. It takes nothing from the script: an answer queued for it would go to the next
    // notice that does consult the queue.
    if (request.buttons == TAvisoButtons::Aceptar) return {TAvisoAnswer::Aceptar, request.checkBoxChecked};
    if (m_avisoAnswers.empty()) {
        ADD_FAILURE() << "unexpected notice: " << request.caption.toStdString();
        return {};
    }
    const TAvisoResult answer = m_avisoAnswers.front();
    m_avisoAnswers.pop_front();
    return answer;
}

QStringList ScriptedOperator::texts() const {
    QStringList out;
    for (const Said& s : m_said) out.append(s.text);
    return out;
}

}  // namespace tessaly::test
