/*
 * Builds a modal message window from ready-made captions and icons, and lets a button show or hide
 * an optional details box. The constructor lays out everything once, with the details box hidden
 * between message and buttons; toggleDetails later changes only its visibility and the window's
 * height.
 */
#include "gui/shared/MessageDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

MessageDialog::MessageDialog(Kind kind, const QString& title, const QString& message, const QString& details,
                             const DialogResources& resources, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap((kind == Kind::Severe ? resources.stop : resources.information).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);

    auto* ok = new QPushButton(resources.btOk, this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The button and the box are created together, so toggleDetails cannot run while m_details is
    // null.
    if (!details.isEmpty()) {
        auto* more = new QPushButton(resources.btDetails, this);
        more->setObjectName(QStringLiteral("btDetails"));
        connect(more, &QPushButton::clicked, this, &MessageDialog::toggleDetails);
        buttons->addWidget(more);
        m_details = new QPlainTextEdit(details, this);
        m_details->setReadOnly(true);
        m_details->setMinimumHeight(0);
        m_details->hide();
        layout->addWidget(m_details);
    }
    // Added after the optional details button, so the accept button keeps the last place in the
    // row in both layouts.
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void MessageDialog::toggleDetails() {
    // The dialog's own height decides, so it grows and shrinks by exactly the agreed amount.
    const bool show = !m_details->isVisible();
    // Starting at 150 pixels, the first click gives 150 + 120 = 270 and the next 270 - 120 = 150.
    // The fixed height set below keeps the layout from choosing another one, and also ends
    // resizing the height by hand.
    const int height = this->height() + (show ? kDetailsHeight : -kDetailsHeight);
    m_details->setVisible(show);
    setFixedHeight(height);
}

}  // namespace tessaly
