/*
 * Builds a tab control with an ordinary page and one named tbsActa, then switches the controls off
 * and on again and checks which widgets followed.
 */
#include "gui/shared/EstadoControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(EstadoControls, SwitchesControlsButNotPagesNorTheActPage) {
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* datos = new QWidget;
    auto* nombre = new QLineEdit(datos);
    auto* group = new QGroupBox(datos);
    auto* box = new QCheckBox(group);
    tabs->addTab(datos, QStringLiteral("Datos"));
    auto* acta = new QWidget;
    acta->setObjectName(QStringLiteral("tbsActa"));
    auto* actaText = new QLineEdit(acta);
    tabs->addTab(acta, QStringLiteral("Acta"));

    EstadoControls(tabs, false);
    // With the direct parent as argument, isEnabledTo reports the widget's own flag and leaves out
    // what it would inherit from a disabled ancestor.
    EXPECT_FALSE(nombre->isEnabledTo(datos));
    EXPECT_FALSE(group->isEnabledTo(datos));
    EXPECT_FALSE(box->isEnabledTo(group));
    EXPECT_TRUE(tabs->isEnabled()) << "the page control stays enabled";
    EXPECT_TRUE(datos->isEnabledTo(tabs)) << "tab pages stay enabled";
    EXPECT_TRUE(acta->isEnabledTo(tabs));
    EXPECT_TRUE(actaText->isEnabledTo(acta)) << "the act page keeps its content";

    EstadoControls(tabs, true);
    EXPECT_TRUE(nombre->isEnabled());
    // isEnabled is the effective state, so the group, the page and the tabs must be enabled too.
    EXPECT_TRUE(box->isEnabled());
}

}  // namespace
}  // namespace tessaly
