/*
 * Shows a notice built from a request and records which button ended it. The constructor creates
 * the buttons of the requested set through addButton, whose click handler stores the answer and
 * closes the dialog; the caller reads outcome() after exec().
 */
#include "gui/shared/TFAviso.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

TFAviso::TFAviso(const TAvisoRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(request.caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(request.text, this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Without a caption m_checkBox stays null, which outcome() reports as unchecked.
    if (!request.checkBoxCaption.isEmpty()) {
        m_checkBox = new QCheckBox(request.checkBoxCaption, this);
        m_checkBox->setChecked(request.checkBoxChecked);
        layout->addWidget(m_checkBox);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    switch (request.buttons) {
        case TAvisoButtons::Aceptar:
            addButton(QStringLiteral("Aceptar"), TAvisoAnswer::Aceptar, row);
            break;
        case TAvisoButtons::AceptarCancelar:
            addButton(QStringLiteral("Aceptar"), TAvisoAnswer::Aceptar, row);
            addButton(QStringLiteral("Cancelar"), TAvisoAnswer::Cancelar, row);
            break;
        case TAvisoButtons::SiNo:
            addButton(QStringLiteral("Sí"), TAvisoAnswer::Si, row);
            addButton(QStringLiteral("No"), TAvisoAnswer::No, row);
            break;
        // Same answers as SiNo, but No comes first in the row and in the tab order.
        case TAvisoButtons::NoSi:
            addButton(QStringLiteral("No"), TAvisoAnswer::No, row);
            addButton(QStringLiteral("Sí"), TAvisoAnswer::Si, row);
            break;
    }
    layout->addLayout(row);
}

void TFAviso::addButton(const QString& caption, TAvisoAnswer answer, QHBoxLayout* row) {
    auto* button = new QPushButton(caption, this);
    connect(button, &QPushButton::clicked, this, [this, answer] {
        // Every button ends in accept(), so the result of exec() cannot tell them apart; m_answer
        // does. It keeps its initial Closed when the window is dismissed without a button.
        m_answer = answer;
        accept();
    });
    row->addWidget(button);
}

TAvisoResult TFAviso::outcome() const {
    // The check box is reported as it stands, whichever way the dialog was closed.
    return {m_answer, m_checkBox && m_checkBox->isChecked()};
}

}  // namespace tessaly
