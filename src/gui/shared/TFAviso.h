#pragma once

#include "core/shared/IOperator.h"

#include <QDialog>

class QCheckBox;
class QHBoxLayout;

namespace tessaly {

// The notice dialog: a caption, a text, an optional check box and one of the
// four button sets. exec() runs it; outcome() tells the button and the box.
class TFAviso : public QDialog {
    Q_OBJECT
public:
    explicit TFAviso(const TAvisoRequest& request, QWidget* parent = nullptr);

    TAvisoResult outcome() const;

private:
    void addButton(const QString& caption, TAvisoAnswer answer, QHBoxLayout* row);

    QCheckBox* m_checkBox = nullptr;
    TAvisoAnswer m_answer = TAvisoAnswer::Closed;
};

}  // namespace tessaly
