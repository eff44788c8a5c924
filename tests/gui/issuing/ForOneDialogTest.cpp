#include "core/issuing/ForOneStep.h"
#include "gui/issuing/TFFormModalForOne.h"
#include "support/ScriptedOperator.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace tessaly {
namespace {

// A platform that fails the localizadores it is told to and records the rest.
class FakeCreator : public IForOneCreator {
public:
    QStringList failing;
    QStringList created;
    int CreateCertificateForOne(const QByteArray&, const QString& localizador, const QString& password,
                                bool connected) override {
        if (failing.contains(localizador) || !connected) return 2;
        created.append(localizador + QLatin1Char(':') + password);
        return 0;
    }
};

class ForOneDialogTest : public ::testing::Test {
protected:
    ForOneDialogTest() {
        list.add({QStringLiteral("30-1"), QStringLiteral("Zoe Ruiz"), QByteArray("a\0b", 3)});
        list.add({QStringLiteral("10-2"), QStringLiteral("Ana Gil"), "c"});
        list.add({QStringLiteral("20-3"), QStringLiteral("Luis Paz"), "d"});
        list.save();
    }
    // The password prompt answers from a script; an empty script cancels.
    PasswordPrompt prompt() {
        return [this](const QString&, const QString& text) -> std::optional<QString> {
            asked.append(text);
            if (answers.empty()) return std::nullopt;
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    PasswordNotice notice() {
        return [this](const QString& message) { notices.append(message); };
    }
    QStringList listed(TFFormModalForOne& dialog) const {
        QStringList items;
        auto* entries = dialog.findChild<QListWidget*>(QStringLiteral("lstPendientes"));
        for (int row = 0; row < entries->count(); ++row) items.append(entries->item(row)->text());
        return items;
    }
    TForOnePendingList reread() const {
        TForOnePendingList again(dir.path(), QStringLiteral("clave"));
        again.load();
        return again;
    }

    QTemporaryDir dir;
    TForOnePendingList list{dir.path(), QStringLiteral("clave")};
    FakeCreator creator;
    test::ScriptedOperator op;
    std::deque<QString> answers;
    QStringList asked, notices;
};

TEST_F(ForOneDialogTest, ProcessAllWithOneFailureLeavesOnlyThatEntry) {
    creator.failing = {QStringLiteral("20-3")};
    TFFormModalForOne dialog(list, creator, op, prompt(), notice());
    EXPECT_EQ(listed(dialog), (QStringList{"Ana Gil(10-2)", "Luis Paz(20-3)", "Zoe Ruiz(30-1)"}));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblPendientes"))->text(), "Tiene 3 certificado/s pendiente/s");

    // Seven characters, then two different entries, then a good pair.
    answers = {"1234567", "1234567", "12345678", "87654321", "secreto99", "secreto99"};
    dialog.findChild<QPushButton*>(QStringLiteral("btnProcesarTodos"))->click();
    EXPECT_EQ(notices, (QStringList{"La contraseña debe ser de un mínimo de 8 caractéres",
                                    "La contraseña introducida no coincide."}));
    EXPECT_EQ(asked.first(), forOneAllPasswordText(false));
    EXPECT_EQ(creator.created, (QStringList{"10-2:secreto99", "30-1:secreto99"}));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("memErrores"))->toPlainText(),
              "(20-3)ERROR : No se ha podido conectar con el servidor.");
    EXPECT_EQ(listed(dialog), QStringList{"Luis Paz(20-3)"});
    EXPECT_EQ(reread().entries().size(), 1) << "the made ones left the file";
    EXPECT_EQ(op.texts().last(), "El proceso ha finalizado");
}

TEST_F(ForOneDialogTest, SelectedOneCancelledOrDeleted) {
    TFFormModalForOne dialog(list, creator, op, prompt(), notice());
    dialog.findChild<QPushButton*>(QStringLiteral("btnProcesarSeleccionado"))->click();
    EXPECT_EQ(asked, QStringList{forOnePasswordText(false, "Ana Gil(10-2)")});
    EXPECT_EQ(op.texts().last(), "El proceso ha sido cancelado");
    EXPECT_TRUE(creator.created.isEmpty());

    op.answerYesNo(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btnEliminarSeleccionado"))->click();
    EXPECT_EQ(op.texts().last(),
              "¿Esta seguro que desea eliminar la peticion del certificado de representación a "
              "nombre de Ana Gil(10-2)?");
    EXPECT_EQ(listed(dialog), (QStringList{"Luis Paz(20-3)", "Zoe Ruiz(30-1)"}));
    EXPECT_EQ(reread().pending().size(), 3) << "deleted entries leave the file when the dialog closes";
    dialog.accept();
    EXPECT_EQ(reread().entries().size(), 2);
    EXPECT_TRUE(op.scriptUsedUp());
}

TEST(ForOneStep, GenerateIdCreatesOrKeepsAsTheOperatorSays) {
    QTemporaryDir dir;
    TForOnePendingList list(dir.path(), QStringLiteral("clave"));
    FakeCreator creator;
    test::ScriptedOperator op;
    QString password;
    TForOneStepServices step{creator, list, op, [&password] { return password; }};
    const TForOneEntry entry{QStringLiteral("40-1"), QStringLiteral("Cliente"), "firma"};

    EXPECT_TRUE(createOrKeepForOne(entry, false, step)) << "off line: kept without asking";
    EXPECT_EQ(list.pending().size(), 1);
    list.markDeleted(entry.localizador);

    op.answerYesNo(false);
    EXPECT_FALSE(createOrKeepForOne(entry, true, step)) << "cancelled and not kept";
    EXPECT_EQ(op.texts().last(),
              "Ha cancelado el proceso.\r\n¿Desea incluir la peticion del certificado de "
              "representación como pendiente?");
    EXPECT_TRUE(list.pending().isEmpty());

    password = QStringLiteral("secreto99");
    creator.failing = {entry.localizador};
    op.answerYesNo(true);
    EXPECT_TRUE(createOrKeepForOne(entry, true, step)) << "failed and kept";
    EXPECT_EQ(op.texts().last(),
              "No se ha podido conectar con el servidor.\r\n¿Desea incluir la peticion del "
              "certificado de representación como pendiente?");
    EXPECT_EQ(list.pending().size(), 1);

    creator.failing.clear();
    EXPECT_TRUE(createOrKeepForOne(entry, true, step));
    EXPECT_EQ(creator.created, QStringList{"40-1:secreto99"});
    EXPECT_TRUE(op.scriptUsedUp());
}

}  // namespace
}  // namespace tessaly
