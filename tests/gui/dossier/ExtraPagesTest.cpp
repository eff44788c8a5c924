#include "gui/dossier/ExtraExtensionsPage.h"
#include "gui/dossier/ReaPage.h"
#include "gui/store/TFFormAddModifyProfile.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class ExtraExtensionsPageTest : public ::testing::Test, protected test::TempStore {
protected:
    QStringList listed(const ExtraExtensionsPage& page) const {
        auto* table = page.findChild<QTableWidget*>(QStringLiteral("dbgExtensiones"));
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row)
            rows.append(table->item(row, 1)->text() + QLatin1Char('=') + table->item(row, 2)->text());
        return rows;
    }
    void choose(ExtraExtensionsPage& page, const QString& profile) {
        auto* table = page.findChild<QTableWidget*>(QStringLiteral("dbgExtensiones"));
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 1)->text() == profile) table->setCurrentCell(row, 0);
    }
    static void click(ExtraExtensionsPage& page, const char* name) {
        page.findChild<QPushButton*>(QLatin1String(name))->click();
    }
};

TEST_F(ExtraExtensionsPageTest, OnlyListedExtensionsAreAddedChangedOrRemoved) {
    tdm->store().database().exec(
        QStringLiteral("INSERT INTO detperfil (Descripcion, OID, OIDREST, ViewInList) VALUES ('Certificado inmediato', "
                       "'CERTINMEDIATO', 'NONE', 1)"));
    tdm->view(View::detperfilList).refresh();
    const qint64 code = newDossier(QStringLiteral("AA"));
    tdm->store().database().exec(
        QStringLiteral("INSERT INTO perfiles (id, perfil, valor) VALUES (%1, 'AR1', '7')").arg(code));
    tdm->view(View::viewperfiles).refresh();
    test::ScriptedOperator op;
    ExtraExtensionsPage page(*tdm, op);
    page.load();
    EXPECT_EQ(listed(page), QStringList{QStringLiteral("AR1=7")});

    // "Nuevo": the dialog offers the definitions; the listed one is taken with its value.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFFormAddModifyProfile*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->definitionList()->setCurrentIndex(
            dialog->definitionList()->findText(QStringLiteral("Certificado inmediato")));
        dialog->setValor(QStringLiteral("30"));
        dialog->acceptButton()->click();
    });
    click(page, "btNuevaExtension");
    EXPECT_EQ(listed(page), (QStringList{QStringLiteral("AR1=7"), QStringLiteral("CERTINMEDIATO=30")}));

    choose(page, QStringLiteral("AR1"));
    click(page, "btModificarExtension");
    click(page, "btEliminarExtension");
    EXPECT_EQ(op.texts().mid(op.texts().size() - 2),
              (QStringList{QStringLiteral("Esta extensión no puede ser modificada"),
                           QStringLiteral("Esta extensión no puede ser eliminada")}));

    choose(page, QStringLiteral("CERTINMEDIATO"));
    op.answerAviso(TAvisoAnswer::Aceptar);
    click(page, "btEliminarExtension");
    EXPECT_EQ(listed(page), QStringList{QStringLiteral("AR1=7")}) << "only the chosen extension goes";

    page.setEditable(false);
    EXPECT_FALSE(page.findChild<QPushButton*>(QStringLiteral("btNuevaExtension"))->isEnabled());
}

// The invoice counts the digitised documents as they stand when it is asked for.
TEST(ReaPage, TheInvoiceTakesTheCountShown) {
    int scanned = 2;
    QList<int> invoiced;
    ReaPage page([&scanned] { return scanned; }, [&invoiced](int count) { invoiced.append(count); });
    page.load();
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblDigitalizados"))->text(),
              QStringLiteral("Documentos digitalizados: 2"));
    scanned = 5;
    page.findChild<QPushButton*>(QStringLiteral("btFacturaProforma"))->click();
    EXPECT_EQ(invoiced, QList<int>{5});
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblDigitalizados"))->text(),
              QStringLiteral("Documentos digitalizados: 5"));

    ReaPage without([] { return 0; }, {});
    EXPECT_FALSE(without.findChild<QPushButton*>(QStringLiteral("btFacturaProforma"))->isEnabled());
}

}  // namespace
}  // namespace tessaly
