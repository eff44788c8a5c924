/*
 * Exercises the pages and editors of a dossier over a temporary store. Tests create a dossier with
 * chosen values, load() a page to fill its widgets, act on them by object name, and after commit()
 * read the fields back. The store is what pages share: a change made on one shows on another once
 * it is committed and the other is loaded again. The main view is put in edit() before a page
 * writes, and one edit() can cover several commits.
 */
#include "core/store/TableSchema.h"
#include "gui/dossier/ControlBitsPage.h"
#include "gui/dossier/ExtensionEditor.h"
#include "gui/dossier/FieldPage.h"
#include "gui/dossier/PersonTools.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// TempStore is a base class here, so the tests use its newDossier(), tdm and dir directly.
class DetailPagesTest : public ::testing::Test, protected test::TempStore {
protected:
    template <typename T>
    static T* child(const QWidget& page, const char* name) {
        T* found = page.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    test::ScriptedOperator op;
};

TEST_F(DetailPagesTest, OptionBoxesEnableTheirFieldsAndExclusiveBoxesClearEachOther) {
    // A key with a dot names its table and field, as in "extratitular.seudonimo"; a key without
    // one, used further on, is a field of titular.
    newDossier(QStringLiteral("AA"), {{"extratitular.IncluirSeudonimo", true}, {"extratitular.seudonimo", "Zorro"}});
    FieldPage others(tbsOtros, QStringLiteral("tbsOtros"), *tdm, op, QStringLiteral("es"));
    others.load();
    auto* pseudonymBox = child<QCheckBox>(others, "IncluirSeudonimo");
    auto* pseudonym = child<QLineEdit>(others, "seudonimo");
    // The dossier stores IncluirSeudonimo as true, so an unticked box shows that load() does not
    // take it from the store.
    EXPECT_FALSE(pseudonymBox->isChecked()) << "the include boxes are shown unticked at every load";
    EXPECT_EQ(pseudonym->text(), QStringLiteral("Zorro")) << "the field keeps its stored value";
    EXPECT_FALSE(pseudonym->isEnabled());
    pseudonymBox->click();
    EXPECT_TRUE(pseudonym->isEnabled());
    EXPECT_EQ(others.shownValue(QStringLiteral("IncluirSeudonimo")), QStringLiteral("1"));
    pseudonymBox->click();
    EXPECT_FALSE(pseudonym->isEnabled());

    FieldPage acc(tbsACC, QStringLiteral("tbsACC"), *tdm, op, QStringLiteral("es"));
    acc.load();
    // Three boxes exclude each other here. The ticks go from application to code signing to
    // encryption, and after each click the box ticked before must be clear.
    auto* application = child<QCheckBox>(acc, "ACC_TipoAplicacion");
    auto* name = child<QLineEdit>(acc, "ACC_NombreAplicacion");
    ASSERT_TRUE(application->isChecked()) << "a new dossier is an application certificate";
    EXPECT_TRUE(name->isEnabled());
    child<QCheckBox>(acc, "ACC_TipoFirmaCodigo")->click();
    EXPECT_FALSE(application->isChecked()) << "ticking code signing clears the application box";
    EXPECT_FALSE(name->isEnabled());
    child<QCheckBox>(acc, "ACC_TipoCifrado")->click();
    EXPECT_FALSE(child<QCheckBox>(acc, "ACC_TipoFirmaCodigo")->isChecked());
    // Up to here only widgets have changed. The two fields read after commit() show that the last
    // tick was written and the first one cleared.
    tdm->ViewMain().edit();
    acc.commit();
    EXPECT_FALSE(tdm->fieldValue("extensiontitular", "ACC_TipoAplicacion").toBool());
    EXPECT_TRUE(tdm->fieldValue("extensiontitular", "ACC_TipoCifrado").toBool());
}

TEST_F(DetailPagesTest, TheCompanyNameIsItsCommonNameAndTheLegalFormMayBeTyped) {
    newDossier(QStringLiteral("AB"), {{"FormaJuridica", "S.L."}});
    FieldPage company(tbsTitularJuridica, QStringLiteral("tbsTitularJuridica"), *tdm, op, QStringLiteral("es"));
    company.load();
    EXPECT_FALSE(company.findChild<QWidget*>(QStringLiteral("CommonName")))
        << "the common name has no input of its own";
    // An editable combo box: the list offers the usual forms, while its text may be something
    // else.
    auto* legalForm = child<QComboBox>(company, "FormaJuridica");
    EXPECT_EQ(legalForm->currentText(), QStringLiteral("S.L."));
    // findText() gives -1 when the text is not in the list.
    EXPECT_GE(legalForm->findText(QStringLiteral("Comunidad de Propietarios")), 0);

    tdm->ViewMain().edit();
    // Only Denominacion is typed; commit() has to carry it into CommonName as well.
    child<QLineEdit>(company, "Denominacion")->setText(QStringLiteral("TALLERES RUIZ"));
    // setEditText() changes the text without adding a list item, so commit() must read the text
    // and not the index.
    legalForm->setEditText(QStringLiteral("Sociedad agraria"));
    company.commit();
    EXPECT_EQ(tdm->fieldValue("titular", "CommonName").toString(), QStringLiteral("TALLERES RUIZ"));
    EXPECT_EQ(tdm->fieldValue("titular", "FormaJuridica").toString(), QStringLiteral("Sociedad agraria"))
        << "a form outside the list is stored as typed";
}

TEST_F(DetailPagesTest, TheAccreditationKindMasksItsDataExceptForLegalRepresentatives) {
    newDossier(QStringLiteral("AB"), {{"extensiontitular.TipoDocumetoAcreditacion", "Poder Notarial"},
                                      {"extratitular.NotarioPoderes", "JUAN LOPEZ"}});
    FieldPage company(tbsTitularJuridica, QStringLiteral("tbsTitularJuridica"), *tdm, op, QStringLiteral("es"));
    company.load();
    auto* data = child<QLineEdit>(company, "NotarioPoderes");
    // displayText() includes the fixed characters of the input mask, which is where the "Notario:"
    // caption before the stored name comes from.
    EXPECT_TRUE(data->displayText().startsWith(QStringLiteral("Notario:JUAN LOPEZ")))
        << data->displayText().toStdString();
    EXPECT_EQ(company.shownValue(QStringLiteral("NotarioPoderes")), QStringLiteral("JUAN LOPEZ"))
        << "a notarial power stores what was typed, without the captions";

    auto* kind = child<QComboBox>(company, "TipoDocumetoAcreditacion");
    kind->setCurrentIndex(kind->findText(QStringLiteral("Registro Mercantil")));
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the signal is sent by hand to make the page change the mask.
    emit kind->activated(kind->currentIndex());
    // The bare text is set and the mask adds its caption, so the value to be stored starts with
    // "Reg:MADRID" for this kind.
    data->setText(QStringLiteral("MADRID"));
    EXPECT_TRUE(company.shownValue(QStringLiteral("NotarioPoderes")).startsWith(QStringLiteral("Reg:MADRID")))
        << "the mercantile register keeps its captions";

    // The same page and field are used again for a type RJ dossier. Its kind is the notarial
    // power, which did get a mask for type AB, so load() has to clear the mask because of the
    // type.
    newDossier(QStringLiteral("RJ"), {{"extensiontitular.TipoDocumetoAcreditacion", "Poder Notarial"}});
    company.load();
    EXPECT_TRUE(data->inputMask().isEmpty()) << "a legal representative's data has no mask";
}

TEST_F(DetailPagesTest, NoProcedeEmptiesTheSecondSurnameInEcuadorOnly) {
    newDossier(QStringLiteral("AA"), {{"Apellido2", "ROS"}});
    // The last argument is the country code. Both pages read the same dossier, so what differs
    // between them comes from "es" and "ec".
    FieldPage spain(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("es"));
    spain.load();
    // isHidden() tells whether the box itself was hidden. isVisible() would be false for every
    // widget here, since the page is not shown.
    EXPECT_TRUE(child<QCheckBox>(spain, "NoProcedeApellido2")->isHidden());

    FieldPage ecuador(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("ec"));
    ecuador.load();
    auto* box = child<QCheckBox>(ecuador, "NoProcedeApellido2");
    auto* surname = child<QLineEdit>(ecuador, "Apellido2");
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->isChecked()) << "a dossier with a second surname";
    EXPECT_TRUE(surname->isEnabled());
    // Ticking empties the surname and locks it, so that "ROS" is gone from the field before
    // commit() stores it blank.
    box->click();
    EXPECT_TRUE(surname->text().isEmpty());
    EXPECT_FALSE(surname->isEnabled());
    tdm->ViewMain().edit();
    ecuador.commit();
    EXPECT_TRUE(tdm->fieldValue("titular", "Apellido2").toString().isEmpty());
    // The tick has no expectation of its own in the store: after a reload it follows from the
    // empty Apellido2.
    ecuador.load();
    EXPECT_TRUE(box->isChecked()) << "a blank second surname shows the box ticked";
    box->click();
    EXPECT_TRUE(surname->isEnabled());
}

TEST_F(DetailPagesTest, TheCollectionModeIsStoredAndOpensThePrepaidCode) {
    newDossier(QStringLiteral("AA"), {{"facturacion.cobrador", 1}});
    // Two pages over one store: the mode is chosen on the first, and whether the prepaid code is
    // open shows on the second.
    FieldPage payments(TabSheet2, QStringLiteral("TabSheet2"), *tdm, op, QStringLiteral("es"));
    FieldPage billing(tbsFacturacion, QStringLiteral("tbsFacturacion"), *tdm, op, QStringLiteral("es"));
    payments.load();
    billing.load();
    EXPECT_TRUE(child<QRadioButton>(payments, "cobrador1")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(billing, "CODPREPAGO")->isEnabled());

    tdm->ViewMain().edit();
    child<QRadioButton>(payments, "cobrador3")->click();
    // The commit must come before billing is loaded again, because billing learns the mode from
    // the store and not from the other page.
    payments.commit();
    EXPECT_EQ(tdm->fieldValue("facturacion", "cobrador").toInt(), 3);
    billing.load();
    EXPECT_TRUE(child<QLineEdit>(billing, "CODPREPAGO")->isEnabled()) << "the prepaid mode opens the code";

    // 7 is stored directly, as no radio button stands for it. The page must still show one choice.
    tdm->setField("facturacion", "cobrador", 7);
    payments.load();
    EXPECT_TRUE(child<QRadioButton>(payments, "cobrador1")->isChecked()) << "a mode without a choice shows mode 1";
}

TEST_F(DetailPagesTest, ControlBitsAreReadAndWrittenInOrder) {
    // atr0_35 holds one character per box, numbered from 0. "1010" sets boxes 0 and 2, and the 32
    // characters up to box 35 are missing.
    newDossier(QStringLiteral("AA"), {{"atr0_35", "1010"}, {"Moneda", "USD"}, {"Limite", 500}});
    ControlBitsPage page(*tdm);
    page.load();
    EXPECT_TRUE(child<QCheckBox>(page, "BC_Atr_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "BC_Atr_1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "BC_Atr_35")->isChecked()) << "a missing character reads unticked";
    EXPECT_TRUE(child<QCheckBox>(page, "CheckBox1")->isChecked()) << "a stored currency ticks its box";
    // load() shows the bits but leaves the boxes locked; activate() unlocks them and returns true,
    // here because bit 0 is set.
    EXPECT_FALSE(child<QCheckBox>(page, "BC_Atr_0")->isEnabled());
    EXPECT_TRUE(page.activate()) << "a set bit: the boxes are offered at once";
    EXPECT_TRUE(child<QCheckBox>(page, "BC_Atr_0")->isEnabled());

    tdm->ViewMain().edit();
    child<QCheckBox>(page, "BC_Atr_35")->click();
    page.commit();
    // The short text is filled up to 36 characters: the four stored ones, 31 zeros for boxes 4 to
    // 34, and a 1 for box 35.
    EXPECT_EQ(tdm->fieldValue("titular", "atr0_35").toString(), QStringLiteral("1010") + QString(31, '0') + "1");
    child<QCheckBox>(page, "CheckBox2")->click();
    // CheckBox1 was ticked at load because of the stored USD, so this click unticks it, and the
    // commit empties Moneda and sets Limite to 0.
    child<QCheckBox>(page, "CheckBox1")->click();
    page.commit();
    EXPECT_EQ(tdm->fieldValue("titular", "atr0_35").toString(), QString(36, '0')) << "unticking clears every bit";
    EXPECT_TRUE(tdm->fieldValue("titular", "Moneda").toString().isEmpty());
    EXPECT_EQ(tdm->fieldValue("titular", "Limite").toLongLong(), 0);
}

TEST_F(DetailPagesTest, AnExtensionEditorWritesItsFiveValuesOnlyOnSave) {
    newDossier(QStringLiteral("AA"), {{"C95", "Madrid"}, {"C954", "DNI"}});
    // The group is taken by position, and the check that follows stops the test if index 4 is no
    // longer the C95 group.
    const TExtensionGroup group = extensionGroups()[4];
    ASSERT_EQ(group.field, QStringLiteral("C95"));
    {
        // The first editor is cleared and cancelled without edit() on the main view, as nothing
        // should reach the store. It is closed by the end of the block before a second one opens.
        ExtensionEditor editor(*tdm, op, group);
        EXPECT_EQ(child<QLineEdit>(editor, "C954")->text(), QStringLiteral("DNI")) << "suffix 4 shares its field";
        // btBorrar empties the boxes only. The stored "Madrid" remains, which is what lets
        // btCancelar bring it back.
        child<QPushButton>(editor, "btBorrar")->click();
        EXPECT_TRUE(child<QLineEdit>(editor, "C95")->text().isEmpty());
        child<QPushButton>(editor, "btCancelar")->click();
        EXPECT_EQ(child<QLineEdit>(editor, "C95")->text(), QStringLiteral("Madrid")) << "cancel shows the stored text";
    }
    EXPECT_EQ(tdm->fieldValue("titular", "C95").toString(), QStringLiteral("Madrid"));
    ExtensionEditor editor(*tdm, op, group);
    tdm->ViewMain().edit();
    child<QLineEdit>(editor, "C95")->setText(QStringLiteral("Castilla"));
    child<QLineEdit>(editor, "C951")->setText(QStringLiteral("León"));
    child<QPushButton>(editor, "btGuardar")->click();
    // The dialog was not run with exec(); btGuardar still sets the result when it closes the
    // editor.
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(tdm->fieldValue("titular", "C95").toString(), QStringLiteral("Castilla"));
    EXPECT_EQ(tdm->fieldValue("titular", "C951").toString(), QString::fromUtf8("León"));
}

TEST_F(DetailPagesTest, TheStartDateAndTheCompanyFlagAreStoredAsTheStoreKeepsThem) {
    newDossier(QStringLiteral("AB"));
    FieldPage extensions(tbsExtensiones, QStringLiteral("tbsExtensiones"), *tdm, op, QStringLiteral("es"));
    extensions.load();
    auto* start = child<QDateEdit>(extensions, "C91");
    EXPECT_TRUE(extensions.shownValue(QStringLiteral("C91")).isEmpty()) << "a new dossier has the zero date";
    // Trimmed because a date edit shown as blank may hold spaces: Qt shows its special text only
    // when that text is not empty.
    EXPECT_EQ(start->text().trimmed(), QString()) << "shown blank";
    tdm->ViewMain().edit();
    start->setDate(QDate(2019, 3, 1));
    child<QCheckBox>(extensions, "C934")->click();
    extensions.commit();
    EXPECT_EQ(tdm->fieldValue("titular", "C91").toDate(), QDate(2019, 3, 1));
    EXPECT_EQ(tdm->fieldValue("titular", "C934").toString(), QStringLiteral("1")) << "a flag kept as text";
    // The minimum date of the widget stands for "no date", so committing it must store the zero
    // date and not the minimum itself.
    start->setDate(start->minimumDate());
    // The second click unticks the flag, which is stored as the text "0" and not as an empty
    // field.
    child<QCheckBox>(extensions, "C934")->click();
    extensions.commit();
    EXPECT_EQ(tdm->fieldValue("titular", "C91").toDate(), zeroDateTime().date()) << "blank is the zero date again";
    EXPECT_EQ(tdm->fieldValue("titular", "C934").toString(), QStringLiteral("0"));
}

TEST_F(DetailPagesTest, DerivedAndUnofferedFieldsAreShownNotEditedAndNotesFollowTheType) {
    newDossier(QStringLiteral("AA"), {{"chk_cbr_scert", true}, {"mpNumCreditCard", "4111"}});
    FieldPage payments(TabSheet2, QStringLiteral("TabSheet2"), *tdm, op, QStringLiteral("es"));
    payments.load();
    auto* charged = child<QCheckBox>(payments, "chk_cbr_scert");
    EXPECT_TRUE(charged->isChecked());
    EXPECT_FALSE(charged->isEnabled()) << "the collection mode decides it";
    auto* card = child<QLineEdit>(payments, "mpNumCreditCard");
    EXPECT_EQ(card->text(), QStringLiteral("4111"));
    EXPECT_FALSE(card->isEnabled());
    bool headingShown = false;
    // The heading is searched for by its text among all labels of the page.
    for (const QLabel* label : payments.findChildren<QLabel*>())
        headingShown =
            headingShown || label->text() == QStringLiteral("Datos para cargos Tarjeta Crédito --no disponible--");
    EXPECT_TRUE(headingShown);
    tdm->ViewMain().edit();
    // The field is changed behind the page, whose box still shows the tick from load(). If
    // commit() wrote that box, the stored value would turn true again.
    tdm->setField(QStringLiteral("titular"), QStringLiteral("chk_cbr_scert"), false);
    payments.commit();
    EXPECT_FALSE(tdm->fieldValue("titular", "chk_cbr_scert").toBool()) << "the page never writes what it only shows";

    const struct {
        const char* type;
        const char* note;  // empty: the remark is not asked for
    } cases[] = {
        {"AA", "(Nombre Colegio/Número colegiado/Nombre de asociación, gremio o agrupación a la que pertenece.)"},
        {"PK", "(Denominación de la empresa a la que se encuentra vinculado como empleado.)"},
        {"SD", "(Nombre de la entidad suscriptora del certificado.)"},
        {"AP", "(Comentarios sobre Organizacion)"},
        {"RJ", ""},
    };
    for (const auto& row : cases) {
        // Each row gets a new dossier of its type and a new page, so no remark is left over from
        // the row before.
        newDossier(QLatin1String(row.type));
        FieldPage others(tbsOtros, QStringLiteral("tbsOtros"), *tdm, op, QStringLiteral("es"));
        // A label counts as visible only when its page is shown too, so without this call every
        // note would read as hidden.
        others.show();
        others.load();
        auto* note = child<QLabel>(others, "OrganizacionDetalles_nota");
        // A hidden note is compared as empty text, which lets the RJ row share the check with the
        // types that have a remark.
        EXPECT_EQ(note->isVisible() ? note->text() : QString(), QString::fromUtf8(row.note)) << row.type;
    }
}

TEST_F(DetailPagesTest, TheResponsiblePersonIsCopiedOrReadFromTheCard) {
    newDossier(QStringLiteral("EP"), {{"Nombre", "ANA"},
                                      {"Apellido1", "RUIZ"},
                                      {"NIFTitular", "12345678Z"},
                                      {"extratitular.NombreRepresentante", "LUIS"}});
    // A shell script plays the card reader. It prints one line with the document number, first
    // surname, second surname and given name, separated by bars.
    const QString reader = dir.filePath(QStringLiteral("reader.sh"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The text is split after the last hexadecimal escape: the "A" that follows is itself a
    // hexadecimal digit and would be read as part of it.
    script.write(
        "#!/bin/sh\necho '22222222J|P\xc3\x89REZ|GIL|MAR\xc3\x8d"
        "A'\n");
    // Closed before use so that the text is written out; Linux also refuses to run a file that is
    // still open for writing.
    script.close();
    // The interpreter has to read the script as well as the system run it, so the owner gets both
    // permissions.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FieldPage responsible(tbsResponsable, QStringLiteral("tbsResponsable"), *tdm, op, QStringLiteral("es"));
    PersonTools* tools =
        PersonTools::forPage(tbsResponsable, responsible, *tdm, op, TCardReaderProgram{reader, QString(), dir.path()});
    ASSERT_TRUE(tools);
    // The tools are placed in the page and the page is loaded before any button is clicked.
    responsible.addSection(tools);
    responsible.load();
    tdm->ViewMain().edit();

    // Three sources fill the same fields in turn, each over the last: RESP_Nombre goes from ANA,
    // the subscriber, to LUIS, the representative, and then to MARÍA, read from the card.
    child<QPushButton>(responsible, "MChkCopiarDeSuscriptorAResponsable")->click();
    EXPECT_EQ(child<QLineEdit>(responsible, "RESP_Nombre")->text(), QStringLiteral("ANA"));
    EXPECT_EQ(child<QLineEdit>(responsible, "RESP_Documento")->text(), QStringLiteral("12345678Z"));
    child<QPushButton>(responsible, "MChkCopiarDeRepresentanteAResponsable")->click();
    EXPECT_EQ(child<QLineEdit>(responsible, "RESP_Nombre")->text(), QStringLiteral("LUIS"));
    child<QPushButton>(responsible, "sbDNIResponsable")->click();
    EXPECT_EQ(child<QLineEdit>(responsible, "RESP_Documento")->text(), QStringLiteral("22222222J"));
    EXPECT_EQ(child<QLineEdit>(responsible, "RESP_Nombre")->text(), QStringLiteral("MARÍA"));
    EXPECT_EQ(tdm->fieldValue("extratitular", "NombreRepresentante").toString(), QStringLiteral("LUIS"))
        << "the responsible person's card fills the responsible person only";

    FieldPage subscriber(tbsTitularFisica, QStringLiteral("tbsTitularFisica"), *tdm, op, QStringLiteral("es"));
    // std::nullopt means there is no reader program. forPage() then returns null for this page, so
    // its result has to be checked before it is used.
    EXPECT_FALSE(PersonTools::forPage(tbsTitularFisica, subscriber, *tdm, op, std::nullopt))
        << "without a card reader the subscriber page has no buttons";
}

}  // namespace
}  // namespace tessaly
