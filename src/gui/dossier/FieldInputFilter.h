#pragma once

#include "core/dossier/InputFilters.h"

#include <QObject>

class QLineEdit;

namespace tessaly {

class IOperator;

// The input rules of one dossier field on its editor: keys the field does
// not take are refused (with the rule's message), and whatever reaches the
// text by other roads (a paste, a drop) is cleaned the same way, with the
// case forced and the length cut.
class FieldInputFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on EDITOR (its parent).
    FieldInputFilter(QLineEdit* editor, TFieldInput input, QString isoCountry, IOperator& op);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clean(const QString& text);

    QLineEdit* m_editor;
    TFieldInput m_input;
    QString m_isoCountry;
    IOperator& m_op;
};

}  // namespace tessaly
