/*
 * Drives the notice and message dialogs through their child widgets, as a user would, and checks
 * captions, button order and the outcome left behind. The notice dialog runs modally and its
 * answer is read after exec returns. The message dialog is merely shown, so its height can be
 * compared before and after a click.
 */
#include "gui/shared/DialogResources.h"
#include "gui/shared/MessageDialog.h"
#include "gui/shared/TFAviso.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The captions come in object-tree order, which follows how the buttons were parented and not
// where they are drawn.
QStringList buttonCaptions(const QWidget& dialog) {
    QStringList captions;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) captions.append(button->text());
    return captions;
}

// Gives the first match, or null when no button has the caption.
QPushButton* buttonWithCaption(const QWidget& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    return nullptr;
}

TEST(TFAviso, ButtonSetsInTheirOrder) {
    const std::pair<TAvisoButtons, QStringList> sets[] = {
        {TAvisoButtons::Aceptar, {QStringLiteral("Aceptar")}},
        {TAvisoButtons::AceptarCancelar, {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}},
        {TAvisoButtons::SiNo, {QStringLiteral("Sí"), QStringLiteral("No")}},
        {TAvisoButtons::NoSi, {QStringLiteral("No"), QStringLiteral("Sí")}},
    };
    for (const auto& [buttons, captions] : sets) {
        // No check box text is passed, which is why no QCheckBox is expected below.
        TFAviso dialog({QStringLiteral("AVISO"), QStringLiteral("texto"), buttons});
        EXPECT_EQ(buttonCaptions(dialog), captions);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AVISO"));
        EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty());
    }
}

TEST(TFAviso, ReturnsThePressedButtonAndTheBox) {
    TFAviso dialog({QStringLiteral("AVISO"), QStringLiteral("¿Continuar?"), TAvisoButtons::NoSi,
                    QStringLiteral("Testimonio de identificación.")});
    // exec blocks, so the clicks are queued first and run once its event loop starts.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QCheckBox*>()->setChecked(true);
        buttonWithCaption(dialog, QStringLiteral("Sí"))->click();
    });
    dialog.exec();
    // NoSi puts Sí second, so the answer has to follow the button's meaning and not its position.
    EXPECT_EQ(dialog.outcome().answer, TAvisoAnswer::Si);
    EXPECT_TRUE(dialog.outcome().checkBoxChecked);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("text"))->text(), QStringLiteral("¿Continuar?"));
}

TEST(MessageDialog, DetailsButtonRevealsTheDetailsAndGrowsTheDialog) {
    DialogResources resources;
    MessageDialog dialog(MessageDialog::Kind::Severe, QStringLiteral("Error"), QStringLiteral("Falló"),
                         QStringLiteral("detalle técnico"), resources);
    // isVisible also depends on the parents, so the dialog must be shown before the details box
    // can count as visible.
    dialog.show();
    auto* details = dialog.findChild<QPlainTextEdit*>();
    ASSERT_NE(details, nullptr);
    EXPECT_FALSE(details->isVisible());
    const int before = dialog.height();
    dialog.findChild<QPushButton*>(QStringLiteral("btDetails"))->click();
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->toPlainText(), QStringLiteral("detalle técnico"));
    EXPECT_EQ(dialog.height(), before + MessageDialog::kDetailsHeight);

    MessageDialog plain(MessageDialog::Kind::Information, QStringLiteral("Info"), QStringLiteral("Hecho"), QString(),
                        resources);
    // Empty details leave the button out, and Aceptar stands alone.
    EXPECT_EQ(plain.findChild<QPushButton*>(QStringLiteral("btDetails")), nullptr);
    EXPECT_EQ(buttonCaptions(plain), QStringList{QStringLiteral("Aceptar")});
}

}  // namespace
}  // namespace tessaly
