#include "gui/dossier/FieldPage.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class FieldPageTest : public ::testing::Test, protected test::TempStore {};

TEST_F(FieldPageTest, FieldsAndCaptionsFollowTheTypeAndTheCountry) {
    struct Case {
        const char* type;
        const char* country;
        TDossierPage page;
        const char* field;
        bool shown;
        const char* label;  // checked when shown
    };
    const Case cases[] = {
        {"SL", "es", tbsTitularFisica, "C974", true, "CIF Razón Social:"},
        {"SL", "ec", tbsTitularFisica, "C974", true, "RUC Razón Social:"},
        {"AA", "es", tbsTitularFisica, "C974", false, ""},
        {"AA", "es", tbsTitularFisica, "C954", true, "Tipo de documento:"},
        {"AA", "ec", tbsTitularFisica, "C954", false, ""},
        {"AA", "ec", tbsTitularFisica, "NIFTitular", true, "CI Titular:"},
        {"AA", "ec", tbsTitularFisica, "Poblacion", true, "Cantón:"},
        {"AA", "es", tbsTitularFisica, "Poblacion", true, "Población:"},
        {"EP", "ec", tbsTitularJuridica, "C964", true, "RUC de la institución:"},
        {"EP", "es", tbsTitularJuridica, "C964", false, ""},
        {"AC", "es", tbsTitularJuridica, "C964", true, "RUC de la institución:"},
        {"EP", "es", tbsResponsable, "RESP_Documento", true, "Documento del responsable:"},
        {"EP", "ec", tbsRepresentante, "DocumentoRepresentante", true, "CI Representante:"},
        {"AB", "es", tbsTitularJuridica, "tratamiento", true, "Tratamiento:"},
        {"AB", "es", tbsRepresentante, "LugarNacimientoRepresentante", true, "Lugar nacimiento:"},
        {"SL", "es", tbsRepresentante, "TratamientoRepresentante", false, ""},
        {"AA", "es", tbsTitularFisica, "tratamiento", true, "Tratamiento:"},
        {"AA", "es", tbsTitularFisica, "LugarNacimiento", true, "Lugar nacimiento:"},
        {"SL", "es", tbsTitularFisica, "tratamiento", false, ""},
        {"AA", "es", tbsOpcionesAvanzadas, "PRUEBA_TipoCertificado", true, "Tipo certificado prueba:"},
    };
    test::ScriptedOperator op;
    for (const Case& c : cases) {
        newDossier(QLatin1String(c.type));
        FieldPage page(c.page, QStringLiteral("page"), *tdm, op, QLatin1String(c.country));
        page.load();
        const std::string name = std::string(c.type) + " " + c.country + " " + c.field;
        auto* editor = page.findChild<QWidget*>(QLatin1String(c.field));
        ASSERT_TRUE(editor) << name;
        EXPECT_EQ(!editor->isHidden(), c.shown) << name;
        if (!c.shown) continue;
        auto* label = qobject_cast<QLabel*>(static_cast<QFormLayout*>(page.layout())->labelForField(editor));
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label)) << name;
    }
}

TEST_F(FieldPageTest, DocumentTypesChosenByTheOperatorRemindOfTheirLimits) {
    newDossier(QStringLiteral("AA"));
    test::ScriptedOperator op;
    FieldPage page(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("es"));
    page.load();
    // load() also sets the combo box, but the reminders belong to a choice made by the operator,
    // so opening a dossier must stay silent.
    EXPECT_TRUE(op.said().isEmpty()) << "loading reminds of nothing";
    auto* documentType = page.findChild<QComboBox*>(QStringLiteral("C954"));
    ASSERT_TRUE(documentType);
    for (const auto& [choice, start] : {std::pair{"Tarjeta NIE", "RECUERDE:  El NIE no contiene fotografía"},
                                        std::pair{"Pasaporte", "RECUERDE: Avise al solicitante"}}) {
        documentType->setCurrentIndex(documentType->findText(QString::fromUtf8(choice)));
        // setCurrentIndex() does not emit activated, which Qt keeps for choices made by the user,
        // so the test emits it by hand.
        emit documentType->activated(documentType->currentIndex());
        ASSERT_FALSE(op.said().isEmpty()) << choice;
        EXPECT_TRUE(op.said().last().text.startsWith(QString::fromUtf8(start))) << choice;
    }
    // The count is compared, not the last text, because the last text would still be the passport
    // reminder.
    const qsizetype said = op.said().size();
    documentType->setCurrentIndex(0);
    emit documentType->activated(0);
    EXPECT_EQ(op.said().size(), said) << "DNI needs no reminder";
    // Both notes carry the same object name, so findChild() would return just one of them.
    EXPECT_EQ(page.findChildren<QLabel*>(QStringLiteral("lblNota")).size(), 2);
}

TEST_F(FieldPageTest, ADniWhoseLetterDoesNotMatchIsMarkedBesideIt) {
    newDossier(QStringLiteral("AA"));
    test::ScriptedOperator op;
    FieldPage page(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("es"));
    page.load();
    auto* number = page.findChild<QLineEdit*>(QStringLiteral("NIFTitular"));
    auto* warning = page.findChild<QAction*>(QStringLiteral("NIFTitular_aviso"));
    auto* documentType = page.findChild<QComboBox*>(QStringLiteral("C954"));
    ASSERT_TRUE(number && warning && documentType);
    // The control letter of a DNI comes from the number modulo 23: 12345678 leaves 14, which
    // stands for Z, so A is wrong. A number still without its letter is not marked, and under
    // document type 3 the same wrong letter passes because the DNI rule does not apply.
    const struct {
        const char* typed;
        int documentType;
        bool marked;
    } cases[] = {{"12345678", 0, false}, {"12345678A", 0, true}, {"12345678Z", 0, false}, {"12345678A", 3, false}};
    for (const auto& c : cases) {
        // The type is set before typing, so that the number is judged under it, and the field is
        // cleared so that the digits do not join those of the previous case.
        documentType->setCurrentIndex(c.documentType);
        emit documentType->activated(c.documentType);
        number->clear();
        QTest::keyClicks(number, QLatin1String(c.typed));
        // A QAction keeps a visible flag of its own, so isVisible() can be used here although the
        // page is not shown.
        EXPECT_EQ(warning->isVisible(), c.marked) << c.typed << " as document " << c.documentType;
    }
}

TEST_F(FieldPageTest, SubscriberPagesNameTheTypeAndTheProfiles) {
    test::ScriptedOperator op;
    newDossier(QStringLiteral("AC"));
    FieldPage legal(tbsTitularJuridica, QStringLiteral("tbsTitularJuridica"), *tdm, op, QStringLiteral("es"));
    legal.load();
    auto* caption = legal.findChild<QLabel*>(QStringLiteral("lblPerfiles"));
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->text().startsWith(QStringLiteral("Empleado Público "))) << caption->text().toStdString();

    // The second dossier differs in type and has one profile switched on, stored as "1" in the
    // perfiles table.
    newDossier(QStringLiteral("AA"), {{"perfiles.CERTINMEDIATO", QStringLiteral("1")}});
    FieldPage natural(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("es"));
    natural.load();
    caption = natural.findChild<QLabel*>(QStringLiteral("lblPerfiles"));
    ASSERT_TRUE(caption);
    EXPECT_FALSE(caption->text().startsWith(QStringLiteral("Empleado")));
    // In the caption the profile comes last, after a comma; the tooltip holds the profile names
    // without the type.
    EXPECT_TRUE(caption->text().endsWith(QStringLiteral(", CERTINMEDIATO"))) << caption->text().toStdString();
    EXPECT_EQ(caption->toolTip(), QStringLiteral("CERTINMEDIATO"));
}

TEST_F(FieldPageTest, FormsOfAddressAndTheOwnRepresentationBox) {
    test::ScriptedOperator op;
    // "Excmo." is deliberately a form that the combo box does not list.
    newDossier(QStringLiteral("AA"), {{"extratitular.TratamientoRepresentante", QStringLiteral("Excmo.")}});
    FieldPage page(tbsRepresentante, QStringLiteral("tbsRepresentante"), *tdm, op, QStringLiteral("es"));
    page.load();
    EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("TratamientoRepresentante"))->currentText(),
              QStringLiteral("Otros"))
        << "a stored form outside the list shows the last entry";
    // Committing an untouched page must not write the displayed "Otros" over the stored form.
    page.commit();
    EXPECT_EQ(tdm->fieldValue(QStringLiteral("extratitular"), QStringLiteral("TratamientoRepresentante")).toString(),
              QStringLiteral("Excmo."))
        << "kept until the operator chooses another";
    auto* own = page.findChild<QCheckBox*>(QStringLiteral("IncluirPoderOMandamiento"));
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->isHidden()) << "AA acts in its own representation";
    EXPECT_FALSE(own->isChecked());
    own->setChecked(true);
    page.commit();
    // This box is stored in extensiontitular, while the form of address above goes to
    // extratitular: one page writes to more than one table.
    EXPECT_TRUE(
        tdm->fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("IncluirPoderOMandamiento")).toBool());
    // The box is already ticked, so this shows that loading from the store does not clear it.
    page.load();
    EXPECT_TRUE(own->isChecked());
}

TEST_F(FieldPageTest, ResponsibleTelephoneTicksItsOwnIncludeFlag) {
    newDossier(QStringLiteral("EP"));
    test::ScriptedOperator op;
    FieldPage page(tbsResponsable, QStringLiteral("tbsResponsable"), *tdm, op, QStringLiteral("es"));
    page.load();
    auto* telephone = page.findChild<QLineEdit*>(QStringLiteral("RESP_TelefonoFijo"));
    ASSERT_TRUE(telephone);
    telephone->setText(QStringLiteral("912345678"));
    page.commit();
    EXPECT_EQ(tdm->fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("RESP_TelefonoFijo")).toString(),
              QStringLiteral("912345678"));
    // No widget for this flag is touched: entering a telephone is enough for it to be set by the
    // time commit() returns.
    EXPECT_TRUE(tdm->fieldValue(QStringLiteral("extensiontitular"), QStringLiteral("RESP_IncluirTelefono")).toBool());
}

}  // namespace
}  // namespace tessaly
