/*
 * Opens the extension dialog over the detperfil table of a temporary store and checks that the
 * accept button follows whether the chosen definition is listed. The extra row is inserted before
 * the view is opened and handed to the dialog.
 */
#include "gui/store/TFFormAddModifyProfile.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(TFFormAddModifyProfile, AcceptsOnlyListedDefinitions) {
    test::TempStore store;
    TDM& tdm = *store.tdm;
    tdm.store().database().exec(
        QStringLiteral("INSERT INTO detperfil (Descripcion, OID, OIDREST, ViewInList) VALUES ('Certificado inmediato', "
                       "'CERTINMEDIATO', 'NONE', 1)"));
    TableHandle& definitions = tdm.view(View::detperfil);
    definitions.open();

    TFFormAddModifyProfile dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Extensión"));
    // The OID is given in lower case and still selects CERTINMEDIATO, so matching ignores case.
    dialog.setDataSetProfile(definitions, QStringLiteral("certinmediato"));
    EXPECT_EQ(dialog.definitionList()->count(), 6);
    EXPECT_EQ(dialog.chosenOid(), QStringLiteral("CERTINMEDIATO"));
    EXPECT_TRUE(dialog.acceptButton()->isEnabled());
    // AR1 can be selected although it is not acceptable.
    dialog.definitionList()->setCurrentIndex(0);
    EXPECT_EQ(dialog.chosenOid(), QStringLiteral("AR1"));
    EXPECT_FALSE(dialog.acceptButton()->isEnabled()) << "a definition that is not listed";
}

}  // namespace
}  // namespace tessaly
