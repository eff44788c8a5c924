#pragma once

#include "core/shared/IOperator.h"

class QWidget;

namespace tessaly {

class ICFSessionManager;

// Talks to the operator with modal Qt dialogs.
class DialogOperator : public IOperator {
public:
    explicit DialogOperator(QWidget* parent = nullptr) : m_parent(parent) {}

    // Once the settings store exists the message dialogs take their captions
    // and icons from its resource file; before, plain message boxes are shown.
    void setSettings(ICFSessionManager* settings) { m_settings = settings; }
    void setParent(QWidget* parent) { m_parent = parent; }

    void ShowMessageOK(const QString& title, const QString& message, const QString& details = {}) override;
    void ShowMessageSevere(const QString& title, const QString& message, const QString& details = {}) override;
    bool askYesNo(const QString& title, const QString& question) override;
    TAvisoResult TFAviso(const TAvisoRequest& request) override;

private:
    enum class Kind { Information, Severe };
    void showMessage(Kind kind, const QString& title, const QString& message, const QString& details);

    QWidget* m_parent;
    ICFSessionManager* m_settings = nullptr;
};

}  // namespace tessaly
