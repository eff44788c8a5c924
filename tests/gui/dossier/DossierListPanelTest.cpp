/*
 * Tests the dossier list, its filters and the five-character state text behind them. The fixture
 * stores four dossiers with different states and builds the panel over them. One test narrows the
 * list by name and state; another selects a row and follows it to the signal, the main view and
 * the state boxes. The last test reads and writes TDossierStateFlags without a store or a panel.
 */
#include "core/store/DossierStateFlags.h"
#include "gui/dossier/DossierListModel.h"
#include "gui/dossier/DossierListPanel.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// A store of named dossiers, some of them completed, and the panel over it.
class DossierListPanelTest : public ::testing::Test {
protected:
    DossierListPanelTest() {
        struct Row {
            const char* name;
            const char* state;
            bool box;
        };
        // The names differ in case, accents and an apostrophe. Two have the box ticked and two do
        // not, and three of the four states start with 0, which means processed, so state and box
        // can be told apart.
        for (const Row& row : {Row{"MUÑOZ PÉREZ, ANA", "01010", true}, Row{"O'BRIEN, JOHN", "10000", false},
                               Row{"Muñoz Ruiz, Luis", "01001", false}, Row{"GARCÍA, EVA", "00000", true}}) {
            const qint64 code =
                store.newDossier(QStringLiteral("AB"), {{QStringLiteral("CommonName"), QString::fromUtf8(row.name)}});
            // State and box are written straight to the table by code, past the main view, which
            // is why that view is refreshed before the panel is built.
            store.tdm->store()
                .database()
                .prepare(QStringLiteral("UPDATE titular SET estado_expediente = ?, chk_cbr_scert = ? WHERE Codigo = ?"))
                .bind(1, QString::fromLatin1(row.state))
                .bind(2, row.box)
                .bind(3, code)
                .run();
            codes.append(code);
        }
        store.tdm->ViewMain().refresh();
        panel = std::make_unique<DossierListPanel>(*store.tdm, op);
        name = panel->findChild<QLineEdit*>(QStringLiteral("edFiltrarCommunName"));
        states = panel->findChild<QComboBox*>(QStringLiteral("cmb_estados"));
        list = panel->findChild<QTableView*>(QStringLiteral("mGrdSolicitudes"));
    }
    // Reads column 1 of the list and sorts it, so that the tests do not depend on the order of the
    // rows. The sort is by character code: "MUÑOZ" comes before "Muñoz", as capitals precede small
    // letters.
    QStringList listedNames() const {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names.append(list->model()->index(row, 1).data().toString());
        names.sort();
        return names;
    }
    bool box(const char* objectName) const {
        return panel->findChild<QCheckBox*>(QLatin1String(objectName))->isChecked();
    }

    test::TempStore store;
    test::ScriptedOperator op;
    // Codes are kept in order of creation, so codes[2] is "Muñoz Ruiz, Luis".
    QList<qint64> codes;
    // Declared after store and op, and so destroyed before the two objects it was built on.
    std::unique_ptr<DossierListPanel> panel;
    QLineEdit* name = nullptr;
    QComboBox* states = nullptr;
    QTableView* list = nullptr;
};

TEST_F(DossierListPanelTest, FindsDossiersByNameAndState) {
    ASSERT_TRUE(name && states && list);
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));

    name->setText(QStringLiteral("muñoz"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("MUÑOZ PÉREZ, ANA"), QStringLiteral("Muñoz Ruiz, Luis")}))
        << "Enter filters, without regard to case";

    // Changing the state filters at once and keeps the name filter: of the two Muñoz dossiers only
    // the one with the ticked box remains.
    states->setCurrentIndex(states->findText(QStringLiteral("Completados")));
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("MUÑOZ PÉREZ, ANA")});
    name->clear();
    // The button applies the emptied name while the state stays on Completados, so both dossiers
    // with a ticked box are listed.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("btbuscar")), Qt::LeftButton);
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("GARCÍA, EVA"), QStringLiteral("MUÑOZ PÉREZ, ANA")}));
    states->setCurrentIndex(states->findText(QStringLiteral("Pendientes")));
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("Muñoz Ruiz, Luis"), QStringLiteral("O'BRIEN, JOHN")}))
        << "a processed dossier whose box is not ticked is still pending";
}

TEST_F(DossierListPanelTest, ChoosingARowOpensTheDossierAndShowsItsState) {
    QSignalSpy opened(panel.get(), &DossierListPanel::dossierOpened);
    // Rows may be in any order, so the model is asked for the code of each row until the wanted
    // dossier is found.
    const auto* model = static_cast<const DossierListModel*>(list->model());
    int row = 0;
    while (model->codeAt(row) != codes[2]) ++row;
    list->selectRow(row);
    // Exactly one signal for one selection; the check is fatal because its first entry is read
    // next.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toLongLong(), codes[2]);
    // Choosing a row also moves the main view, so other users of the store see the same dossier as
    // the list.
    EXPECT_EQ(store.tdm->ViewMain().value(QStringLiteral("Codigo")).toLongLong(), codes[2]);
    // Read from the left, 01001 means processed (a 0 in first place), web request, not accepted
    // (fourth) and alert (fifth). The third character has no box here.
    EXPECT_TRUE(box("chkProcesado")) << "state 01001";
    EXPECT_TRUE(box("chkSolicitudWeb"));
    EXPECT_FALSE(box("chkAceptado"));
    EXPECT_TRUE(box("chkAlerta"));
    // The panel is not shown, so isHidden() is asked: it tells whether the box itself was put
    // away.
    EXPECT_FALSE(panel->findChild<QCheckBox*>(QStringLiteral("chkAceptado"))->isHidden());

    // Filtering again stays on the chosen dossier while it is still listed.
    QTest::keyClicks(name, QStringLiteral("ruiz"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(panel->currentCode(), codes[2]);
    // "ruiz" leaves a single dossier, so the chosen one moves to row 0 and has to be found by its
    // code, not by its old row.
    EXPECT_EQ(list->currentIndex().row(), 0);
}

TEST(DossierStateFlags, ReadsAndWritesTheirPositions) {
    // processed is the reverse of the first character: "1" gives false and "00001" gives true. In
    // "1" the missing positions read as unset.
    const struct {
        const char* state;
        bool processed, web, accepted, alert;
    } rows[] = {{"", false, false, false, false},  // blank reads as 10000
                {"01010", true, true, true, false},
                {"00001", true, false, false, true},
                {"1", false, false, false, false}};
    for (const auto& row : rows) {
        const TDossierStateFlags flags = TDossierStateFlags::fromText(QString::fromLatin1(row.state));
        EXPECT_EQ(flags.processed, row.processed) << row.state;
        EXPECT_EQ(flags.webRequest, row.web) << row.state;
        EXPECT_EQ(flags.accepted, row.accepted) << row.state;
        EXPECT_EQ(flags.alert, row.alert) << row.state;
    }
    TDossierStateFlags flags;
    flags.webRequest = flags.alert = true;
    // The web request replaces the 2 with 1, accepted stays 0 and the alert stays 1. The 3 is kept
    // because no flag stands for it.
    EXPECT_EQ(flags.writtenInto(QStringLiteral("02301")), QStringLiteral("01301")) << "positions 1 and 3 stay";
    // Empty text is treated as 10000 before writing, so setting the web request and the alert
    // gives 11001.
    EXPECT_EQ(flags.writtenInto(QString()), QStringLiteral("11001"));
}

}  // namespace
}  // namespace tessaly
