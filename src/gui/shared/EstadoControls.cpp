/*
 * Switches a widget tree on or off by recursion, children before their parent. Two predicates
 * steer the walk: one stops the descent at finished controls, the other exempts the parts of a tab
 * widget from being switched.
 */
#include "gui/shared/EstadoControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace tessaly {
namespace {

// Controls whose inside is theirs alone.
bool isLeafControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// A tab widget, its tab bar and page stack, and the pages themselves.
bool isPageControl(const QWidget* w) {
    if (qobject_cast<const QTabWidget*>(w)) return true;
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    if (qobject_cast<const QTabWidget*>(parent))
        return qobject_cast<const QTabBar*>(w) || qobject_cast<const QStackedWidget*>(w);
    // A page's parent is the stack and its grandparent the tab widget; pages of a QStackedWidget
    // used alone do not match and are switched normally.
    return qobject_cast<const QStackedWidget*>(parent) && qobject_cast<const QTabWidget*>(parent->parentWidget());
}

}  // namespace

void EstadoControls(QWidget* control, bool enabled) {
    if (!control) return;
    if (!isLeafControl(control) && control->objectName() != QLatin1String("tbsActa"))
        for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EstadoControls(child, enabled);
    // Qt disables all descendants of a disabled widget, so switching a tab widget off would also
    // stop the operator from changing tabs.
    if (!isPageControl(control)) control->setEnabled(enabled);
}

}  // namespace tessaly
