#include "gui/dossier/FieldInputFilter.h"

#include "core/shared/IOperator.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tessaly {

FieldInputFilter::FieldInputFilter(QLineEdit* editor, TFieldInput input, QString isoCountry, IOperator& op)
    : QObject(editor), m_editor(editor), m_input(std::move(input)), m_isoCountry(std::move(isoCountry)), m_op(op) {
    if (m_input.maxLength > 0) m_editor->setMaxLength(m_input.maxLength);
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, &FieldInputFilter::clean);
}

bool FieldInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_editor || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts and keys without text (arrows, deletion) are the editor's own.
    if (key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QChar typed = key->text().at(0);
    if (!typed.isPrint()) return false;
    const TKeyDecision decision = filterKey(m_input.filter, typed, m_isoCountry);
    if (!decision.message.isEmpty()) m_op.ShowMessageOK(QStringLiteral("Tessaly"), decision.message);
    return !decision.accepted;
}

void FieldInputFilter::clean(const QString& text) {
    // A telephone takes a paste whole or not at all: the keys were filtered,
    // so characters it does not take came in together, and go out together.
    if (!acceptsPaste(m_input.filter, text) && m_editor->isUndoAvailable()) {
        m_editor->undo();
        return;
    }
    QString message;
    const QString kept = applyFieldInput(m_input, text, m_isoCountry, &message);
    if (kept == text) return;
    const int cursor = m_editor->cursorPosition() - int(text.size() - kept.size());
    m_editor->setText(kept);
    m_editor->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
    if (!message.isEmpty()) m_op.ShowMessageOK(QStringLiteral("Tessaly"), message);
}

}  // namespace tessaly
