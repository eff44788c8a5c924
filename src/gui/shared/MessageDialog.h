#pragma once

#include "gui/shared/DialogResources.h"

#include <QDialog>

class QPlainTextEdit;

namespace tessaly {

// A message with an icon, a title and, when given, a details text that a
// button reveals; the dialog grows by 120 pixels to show it.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Information, Severe };

    MessageDialog(Kind kind, const QString& title, const QString& message, const QString& details,
                  const DialogResources& resources, QWidget* parent = nullptr);

    static constexpr int kDetailsHeight = 120;

private:
    void toggleDetails();

    QPlainTextEdit* m_details = nullptr;
};

}  // namespace tessaly
