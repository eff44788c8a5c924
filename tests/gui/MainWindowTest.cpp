#include "core/app/ApplicationContext.h"
#include "core/dossier/PageLayout.h"
#include "core/store/DossierSchema.h"
#include "core/store/TDM.h"
#include "gui/MainWindow.h"
#include "gui/dossier/HistoryPage.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Googletest builds a new fixture for each test, so neither stored dossiers nor scripted answers
// carry over. The context and window are locals of the test body and are destroyed before ws and
// op, which they were built from.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        // Where Qt follows the XDG rules, this puts the user's configuration folder inside the
        // temporary workstation, so a run neither reads nor changes real settings. It has to be
        // set before a context is built.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ws.workstation().folder()));
        environment.PasswordsSistema.si_PassEncrip = test::TempWorkstation::kPassPhrase;
        environment.si_ISOCountry = QStringLiteral("pe");
    }
    // A context whose store holds one RD dossier with its subscriber filled in.
    std::unique_ptr<ApplicationContext> contextWithStore() {
        auto context = std::make_unique<ApplicationContext>(ws.workstation(), environment);
        context->open();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a pointer cannot do. A failure is recorded and the code goes on.
        EXPECT_TRUE(context->openStore(op));
        TDM& tdm = context->dataModule();
        tdm.appendDossier();
        // Only these two fields are given, so Nombre, the address and the other required values
        // stay empty. The tests in which issuing or leaving the page is refused depend on that.
        // The new dossier is still the current record on return, and callers read its Codigo from
        // there.
        tdm.ViewMain().setValue(QStringLiteral("TipoCert"), QStringLiteral("RD"));
        tdm.ViewMain().setValue(QStringLiteral("CommonName"), QStringLiteral("ROSA DIAZ"));
        EXPECT_TRUE(tdm.ViewMain().post());
        return context;
    }
    // Adds another RD dossier with VALUES and answers its code; the data module stays on it.
    static qint64 addDossier(TDM& tdm, const QList<QPair<QString, QString>>& values = {}) {
        tdm.appendDossier();
        tdm.ViewMain().setValue(QStringLiteral("TipoCert"), QStringLiteral("RD"));
        // Applied after the default TipoCert, so an entry for that field replaces it: passing
        // TipoCert with SL gives an SL dossier, not an RD one.
        for (const auto& [field, value] : values) tdm.ViewMain().setValue(field, value);
        EXPECT_TRUE(tdm.ViewMain().post());
        return tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    }
    template <typename T>
    T* child(const QWidget& window, const char* name) {
        // Searches all levels below the window, by type as well as by object name. A miss is
        // recorded with the name, but the test is not ended and null is returned.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    test::TempWorkstation ws;
    TEnvironment environment;
    test::ScriptedOperator op;
};

TEST_F(MainWindowTest, ShowsTheCountryAndWorkstationOfTheContext) {
    ApplicationContext context(ws.workstation(), environment);
    // No store is opened in this test: the window has to be built on a context that is merely
    // open.
    context.open();
    MainWindow window(context, op);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessaly"));
    EXPECT_EQ(child<QLabel>(window, "lblCountry")->text(), QStringLiteral("Velor AC Perú"));
    EXPECT_EQ(child<QLabel>(window, "lblWorkstation")->text(), QDir::toNativeSeparators(ws.workstation().folder()));
}

TEST_F(MainWindowTest, ToolbarEntriesOpenTheirWorkAndClosingAsksFirst) {
    const auto context = contextWithStore();
    MainWindow window(*context, op);
    // "Importar" opens the spreadsheet import.
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    child<QAction>(window, "btImportar")->trigger();
    EXPECT_EQ(opened, QStringLiteral("TFrmImportarDatos"));
    // The scanner signs what it scans: without the operator's token it says so.
    child<QAction>(window, "btEscanear")->trigger();
    EXPECT_EQ(op.said().last().text, QStringLiteral("No hay certificado de operador con el que firmar el documento."));
    EXPECT_FALSE(child<QAction>(window, "btSalir")->toolTip().isEmpty());
    // The subsidy's menu is made for the dossier on screen: before a signed application, only the two generations.
    QMenu* subsidy = child<QAction>(window, "btSubvencion")->menu();
    ASSERT_TRUE(subsidy);
    emit subsidy->aboutToShow();
    QStringList subsidyEntries;
    for (const QAction* action : subsidy->actions()) subsidyEntries.append(action->text());
    EXPECT_EQ(subsidyEntries,
              (QStringList{QStringLiteral("Generar Solicitud Subvención CIDE-MITYC"),
                           QStringLiteral("Generar Solicitud Subvención CIDE-MITYC (sin firma digital)")}));
    // The reports by state: six to print, the same six to export.
    ASSERT_TRUE(child<QAction>(window, "btImprimir")->menu());
    EXPECT_EQ(child<QAction>(window, "btImprimir")->menu()->actions().size(), 6);
    EXPECT_EQ(child<QAction>(window, "btInformes")->menu()->actions().size(), 6);
    child<QAction>(window, "mnInformealertas")->trigger();
    EXPECT_EQ(op.said().last().text, QStringLiteral("No hay expedientes en el informe «Alertas»."));
    QString previewed;
    QTimer::singleShot(0, [&previewed] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            previewed = modal->objectName();
            modal->close();
        }
    });
    child<QAction>(window, "mnInformetodos")->trigger();
    EXPECT_EQ(previewed, QStringLiteral("ppInforme")) << "the print preview of the report";
    QString support;
    QTimer::singleShot(0, [&support] {
        if (QWidget* help = QApplication::activeModalWidget()) {
            if (auto* link = help->findChild<QLabel*>(QStringLiteral("lnkSoporte"))) support = link->text();
            help->findChild<QPushButton*>(QStringLiteral("btSalirAyuda"))->click();
        }
    });
    child<QAction>(window, "btAyuda")->trigger();
    EXPECT_TRUE(support.contains(QStringLiteral("mailto:soporte@velorac.example"))) << support.toStdString();

    // An incomplete dossier is not issued: the operator is told what is missing.
    child<QTableView>(window, "mGrdSolicitudes")->selectRow(0);
    EXPECT_EQ(child<QAction>(window, "btGenerarID")->menu(), child<QMenu>(window, "popgenerarID"));
    child<QAction>(window, "GenerarID1")->trigger();
    EXPECT_TRUE(op.said().last().text.contains(QStringLiteral("Debe introducir")))
        << op.said().last().text.toStdString();

    window.show();
    op.answerYesNo(false);
    EXPECT_FALSE(window.close()) << "\"No\" keeps the window open";
    EXPECT_EQ(op.said().last().text, QStringLiteral("¿Seguro que desea cerrar el Tessaly?"));
    op.answerYesNo(true);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, OfflineModeIsToggledAndExtrasComeFromTheirFile) {
    // Written and closed before the context and the window exist, so the entries are there
    // whichever of them reads the file.
    QFile extras(QDir(ws.workstation().folder()).filePath(QStringLiteral("extras.xml")));
    ASSERT_TRUE(extras.open(QIODevice::WriteOnly));
    extras.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><extras><item><description>Manual &amp; guía</description>"
        "<path>/tmp/manual.pdf</path></item></extras>");
    extras.close();
    ApplicationContext context(ws.workstation(), environment);
    context.open();
    MainWindow window(context, op);

    auto* offline = child<QAction>(window, "trabajarsinconexin1");
    auto* mode = child<QLabel>(window, "lblConexion");
    EXPECT_EQ(offline->text(), QStringLiteral("Trabajar sin conexión"));
    offline->trigger();
    // The action names the mode that the next click would bring, while the label names the mode in
    // force. After one click they therefore read "con conexión" and "SIN CONEXIÓN".
    EXPECT_EQ(offline->text(), QStringLiteral("Trabajar con conexión"));
    EXPECT_EQ(mode->text(), QStringLiteral("MODO SIN CONEXIÓN"));
    EXPECT_TRUE(context.offline()) << "kept in the settings for the next run";
    offline->trigger();
    EXPECT_FALSE(context.offline());

    const QList<QAction*> entries = child<QMenu>(window, "mnExtras")->actions();
    ASSERT_EQ(entries.size(), 1);
    // The XML entity &amp; is read as a single &, which a Qt menu would take as the mark of a
    // shortcut letter. The caption must double it, so "Manual & guía" becomes "Manual && guía",
    // which is displayed with one &.
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Manual && guía")) << "no accelerator made from the caption";
}

TEST_F(MainWindowTest, EditsAreKeptWhenAnotherDossierIsChosen) {
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    // Read before addDossier, which leaves the data module on the record it adds.
    const qint64 first = tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    addDossier(tdm);
    MainWindow window(*context, op);
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Finds a dossier's row by the code in column 0, so the test does not depend on the sort order
    // of the list. A code that is not listed gives -1.
    const auto rowOf = [list](qint64 code) {
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data().toLongLong() == code) return row;
        return -1;
    };
    list->selectRow(rowOf(first));
    // The search starts at the current page, so an editor of the same name on another page cannot
    // be picked up.
    auto* name =
        child<QStackedWidget>(window, "pgcmain")->currentWidget()->findChild<QLineEdit*>(QStringLiteral("Nombre"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, QStringLiteral("Rosa"));
    // Of the two rows this takes the one that is not first: row 1 if first stands at 0, otherwise
    // row 0. Selecting it, with no explicit save, is what must store the typed name.
    list->selectRow(rowOf(first) == 0 ? 1 : 0);
    EXPECT_NE(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong(), first);
    EXPECT_EQ(list->currentIndex().row(), rowOf(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong()))
        << "the list marks the dossier shown";
    // The window has moved to the other dossier, so the data module is taken back to the first to
    // read what was stored. "Rosa" was typed and "ROSA" is expected, since the editor forces upper
    // case.
    ASSERT_TRUE(tdm.ViewMain().locate(QStringLiteral("Codigo"), first));
    EXPECT_EQ(tdm.ViewMain().text(QStringLiteral("Nombre")), QStringLiteral("ROSA")) << "saved before moving";
}

TEST_F(MainWindowTest, TheListOpensADossierWhosePagesAreWalked) {
    const auto context = contextWithStore();
    MainWindow window(*context, op);
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->selectRow(0);
    auto* caption = child<QLabel>(window, "lblDetalle");
    auto* pages = child<QStackedWidget>(window, "pgcmain");
    EXPECT_EQ(caption->text(), QStringLiteral("Detalle Expediente.Suscriptor. Paso 1 de 7"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tbsTitularFisica"));
    EXPECT_FALSE(child<QPushButton>(window, "btAnterior")->isEnabled());
    auto* whyNot = child<QLabel>(window, "lnkPorQue");
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(whyNot->isHidden()) << "an empty dossier cannot be issued";
    // QLabel sends this signal when a link in its text is clicked. Emitting it directly saves
    // finding the link's position for a mouse click.
    emit whyNot->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(op.said().last().text.contains(QStringLiteral("Debe introducir")))
        << op.said().last().text.toStdString();

    // The subscriber page of an empty dossier may not be left: the report says what is missing.
    child<QPushButton>(window, "btProximo")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tbsTitularFisica"));
    ASSERT_FALSE(op.said().isEmpty());
    EXPECT_TRUE(op.said().last().text.startsWith(QStringLiteral("Antes de continuar debe corregir")))
        << op.said().last().text.toStdString();

    // The same button leads to the history and back again, and the second click must return to the
    // page that was left.
    child<QPushButton>(window, "BHistActual")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TSHistorico"));
    EXPECT_EQ(caption->text(), QStringLiteral("Histórico de movimientos."));
    EXPECT_GE(child<QTableWidget>(window, "grdHistorico")->rowCount(), 1) << "the save that created the dossier";
    child<QPushButton>(window, "BHistActual")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tbsTitularFisica"));

    // Filled in under the input rules, the page may be left, and what was typed is stored.
    auto* subscriber = pages->currentWidget();
    // Types key by key, so the input rules act on each character as they do for an operator;
    // QLineEdit does not check setText against a validator. A failed ASSERT in here leaves only
    // the lambda, not the test.
    const auto type = [&](const char* field, const QString& text) {
        auto* editor = subscriber->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(editor) << field;
        QTest::keyClicks(editor, text);
    };
    type("NIFTitular", QStringLiteral("12345678z"));
    type("Nombre", QStringLiteral("Rosa3"));
    type("Apellido1", QStringLiteral("Diaz"));
    type("Apellido2", QStringLiteral("Soler"));
    type("Movil", QStringLiteral("600 123 456"));
    type("email", QStringLiteral("rosa@correo.test"));
    type("DirFiscal", QStringLiteral("Calle Mayor 1"));
    type("CP", QStringLiteral("28001"));
    type("Poblacion", QStringLiteral("Madrid"));
    type("Provincia", QStringLiteral("Madrid"));
    auto* country = subscriber->findChild<QComboBox*>(QStringLiteral("iso"));
    ASSERT_TRUE(country);
    country->setCurrentIndex(country->findData(QStringLiteral("es")));
    // findData gives -1 for a code that is not in the box, and setting that index clears the
    // choice. The check refuses -1 and also 0, so a box left on its first item does not pass.
    ASSERT_GT(country->currentIndex(), 0);
    EXPECT_EQ(subscriber->findChild<QLineEdit*>(QStringLiteral("NIFTitular"))->text(), QStringLiteral("12345678Z"))
        << "upper case forced";
    EXPECT_EQ(subscriber->findChild<QLineEdit*>(QStringLiteral("Nombre"))->text(), QStringLiteral("ROSA"))
        << "names take no digits";
    EXPECT_EQ(subscriber->findChild<QLineEdit*>(QStringLiteral("Movil"))->text(), QStringLiteral("600123456"))
        << "telephones take digits only";
    // One click has to accept the page, store it and move on, so the page name, the record's state
    // and the stored values are all checked after it.
    child<QPushButton>(window, "btProximo")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tbsRDE")) << op.said().last().text.toStdString();
    EXPECT_EQ(caption->text(), QStringLiteral("Detalle Expediente.RDE. Paso 2 de 7"));
    TDM& tdm = context->dataModule();
    EXPECT_EQ(tdm.ViewMain().state(), TableHandle::State::Browse) << "saved on the page change";
    EXPECT_EQ(tdm.fieldValue(QStringLiteral("titular"), QStringLiteral("NIFTitular")).toString(),
              QStringLiteral("12345678Z"));
    EXPECT_EQ(tdm.fieldValue(QStringLiteral("titular"), QStringLiteral("Apellido2")).toString(),
              QStringLiteral("SOLER"));

    child<QPushButton>(window, "btProximo")->click();
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TSDocumentos"))
        << op.said().last().text.toStdString();
    EXPECT_EQ(child<QLabel>(window, "lblHintDocumentos")->text(),
              QStringLiteral("En las solicitudes de certificados de RDE, como mínimo se deberá adjuntar el DNI del "
                             "titular."));
    EXPECT_EQ(child<QLabel>(window, "lblNumDocumentos")->text(), QStringLiteral("Documentos anexados: 0"));
}

// The detail always shows the dossier the list stands on: a filter that
// hides it moves both, and a save or a delete reaches the dossier shown only.
TEST_F(MainWindowTest, AFilterThatHidesTheShownDossierLetsNoEditOrDeleteReachAnother) {
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    const qint64 rosa = tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    const qint64 luis = addDossier(tdm, {{QStringLiteral("Nombre"), QStringLiteral("LUIS")},
                                         {QStringLiteral("Apellido1"), QStringLiteral("PEREZ")},
                                         {QStringLiteral("DirFiscal"), QStringLiteral("CALLE LUIS")}});
    // addDossier left the data module on Luis. Going back to Rosa before the window is built makes
    // hers the dossier that the pages open with.
    ASSERT_TRUE(tdm.ViewMain().locate(QStringLiteral("Codigo"), rosa));
    MainWindow window(*context, op);
    auto* pages = child<QStackedWidget>(window, "pgcmain");
    // Looked up anew at each call, because the current page may be another widget once the filter
    // has changed the dossier shown.
    const auto address = [pages] { return pages->currentWidget()->findChild<QLineEdit*>(QStringLiteral("DirFiscal")); };
    ASSERT_TRUE(address());
    QTest::keyClicks(address(), QStringLiteral("Calle Rosa"));

    auto* filter = child<QLineEdit>(window, "edFiltrarCommunName");
    filter->setText(QStringLiteral("luis"));
    // Return applies the filter. The text matches LUIS in spite of the lower case and leaves
    // Rosa's dossier out, although hers has an edit not yet saved.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong(), luis);
    EXPECT_EQ(address()->text(), QStringLiteral("CALLE LUIS")) << "the detail follows the list";
    // Cleared first, or the typed text would be added to "CALLE LUIS". The new address differs
    // from both earlier ones, so a save that reached the wrong record would show.
    address()->clear();
    QTest::keyClicks(address(), QStringLiteral("Calle Nueva"));
    child<QAction>(window, "btGuardaCambios")->trigger();

    // Reads an address through listMain and not through locate, which would move the data module
    // off the dossier the window shows. The callback returns true for every row, even after a
    // match, and a code that is not listed gives an empty string.
    const auto stored = [&tdm](qint64 code) {
        QString value;
        tdm.listMain(QString(), QString(), {QStringLiteral("Codigo"), QStringLiteral("DirFiscal")},
                     [&](const ListedRow& row) {
                         if (row.value(QStringLiteral("Codigo")).toLongLong() == code)
                             value = row.text(QStringLiteral("DirFiscal"));
                         return true;
                     });
        return value;
    };
    EXPECT_EQ(stored(rosa), QStringLiteral("CALLE ROSA")) << "saved before the filter moved away";
    EXPECT_EQ(stored(luis), QStringLiteral("CALLE NUEVA"));

    // Scripted before the trigger, as the confirmation is asked while the action runs. The
    // question must carry the code and name of Luis, the dossier on the pages.
    op.answerAviso(TAvisoAnswer::Aceptar);
    child<QAction>(window, "btEliminar")->trigger();
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("¿Desea eliminar el registro?\n\nExpediente %1: LUIS PEREZ").arg(luis));
    filter->clear();
    QTest::keyClick(filter, Qt::Key_Return);
    // With the filter empty the list would hold both dossiers; one row shows that the deletion
    // took exactly one.
    EXPECT_EQ(child<QTableView>(window, "mGrdSolicitudes")->model()->rowCount(), 1);
    EXPECT_EQ(stored(rosa), QStringLiteral("CALLE ROSA")) << "the other dossier is untouched";
    EXPECT_EQ(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong(), rosa);

    // A filter that finds nothing leaves no dossier on the pages to save into.
    filter->setText(QStringLiteral("nadie"));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_FALSE(pages->isVisible() && pages->isEnabled());
}

TEST_F(MainWindowTest, AValueTheStoreRefusesKeepsTheWindowTheEditsAndShowsTheField) {
    const auto context = contextWithStore();
    MainWindow window(*context, op);
    window.show();
    auto* pages = child<QStackedWidget>(window, "pgcmain");
    auto* subscriber = pages->currentWidget();
    auto* name = subscriber->findChild<QLineEdit*>(QStringLiteral("Nombre"));
    auto* address = subscriber->findChild<QLineEdit*>(QStringLiteral("DirFiscal"));
    ASSERT_TRUE(name && address);
    // The limit is compared with the width in the table's schema, not with a fixed number, so the
    // test stays right when the field's width changes.
    EXPECT_EQ(address->maxLength(), dossierTable(QStringLiteral("titular")).field(QStringLiteral("DirFiscal")).width)
        << "an input takes no more than its field holds";
    QTest::keyClicks(name, QStringLiteral("Rosa"));
    address->insert(QStringLiteral("Calle ") + QChar(0x3A9));  // pasted, outside Windows-1252

    // "Yes" is answered on purpose: the window can then stay open only because the save failed,
    // not because the operator declined.
    op.answerYesNo(true);
    EXPECT_FALSE(window.close()) << "a refused save keeps the window open";
    // The message names the field and its page by the captions the operator sees, "Dirección" and
    // "Suscriptor", not by the field name DirFiscal.
    EXPECT_EQ(op.said().last().text,
              QStringLiteral("No se ha guardado el expediente: el campo «Dirección» de la página «Suscriptor» "
                             "contiene caracteres no admitidos."));
    EXPECT_EQ(pages->currentWidget(), subscriber);
    EXPECT_EQ(name->text(), QStringLiteral("ROSA")) << "the edits are kept";

    // Replaces the whole text, the refused character included, so that the same close now goes
    // through.
    address->setText(QStringLiteral("CALLE MAYOR"));
    op.answerYesNo(true);
    EXPECT_TRUE(window.close());
    // The context outlives the closed window, so the stored name can still be read from its data
    // module.
    EXPECT_EQ(context->dataModule().fieldValue(QStringLiteral("titular"), QStringLiteral("Nombre")).toString(),
              QStringLiteral("ROSA"));
}

// At 1024x600 every page is reached by scrolling inside the detail: the
// window never grows. Required values are red; a processed dossier says it
// takes no edits.
TEST_F(MainWindowTest, TheWindowKeepsItsSizeMarksRequiredValuesAndShowsProcessedOnesReadOnly) {
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    const qint64 server = addDossier(tdm, {{QStringLiteral("TipoCert"), QStringLiteral("SL")}});
    // These two values together make the window treat the dossier as processed, and so as
    // read-only.
    const qint64 processed = addDossier(tdm, {{QStringLiteral("estado_expediente"), QStringLiteral("00000")},
                                              {QStringLiteral("chk_cbr_scert"), QStringLiteral("1")}});
    // The window must not start on the processed dossier, since the read-only label is first
    // checked to be absent.
    ASSERT_TRUE(tdm.ViewMain().locate(QStringLiteral("Codigo"), server));
    MainWindow window(*context, op);
    window.resize(1024, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* filter = child<QLineEdit>(window, "edFiltrarCommunName");
    // Sixty characters are more than the box can show at this window size, which would widen the
    // window if the box grew with its text. Return is not pressed, so the list is not filtered by
    // them.
    QTest::keyClicks(filter, QString(60, QLatin1Char('x')));
    // Runs the event loop for a moment, so that pending layout requests are carried out before the
    // sizes are measured.
    QTest::qWait(20);
    EXPECT_EQ(window.size(), QSize(1024, 600)) << "a long page or filter scrolls; the window keeps its size";
    EXPECT_GE(filter->width(), 140);

    auto* subscriber = child<QStackedWidget>(window, "pgcmain")->currentWidget();
    // Finds the caption of an editor through the buddy that links the two, so labels need no
    // object names. An editor without such a label gives null, which the next ASSERT catches for
    // both fields.
    const auto captionOf = [subscriber](const char* field) {
        auto* editor = subscriber->findChild<QWidget*>(QLatin1String(field));
        for (auto* label : subscriber->findChildren<QLabel*>())
            if (label->buddy() == editor) return label;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_TRUE(captionOf("Nombre") && captionOf("Fax"));
    EXPECT_TRUE(captionOf("Nombre")->property("obligatorio").toBool());
    EXPECT_FALSE(captionOf("Fax")->property("obligatorio").toBool());
    // The two captions are compared with each other and not with a fixed colour, so the exact
    // shade can change without breaking the test.
    EXPECT_NE(captionOf("Nombre")->palette().color(QPalette::WindowText),
              captionOf("Fax")->palette().color(QPalette::WindowText));

    auto* readOnly = child<QLabel>(window, "lblSoloLectura");
    EXPECT_FALSE(readOnly->isVisible());
    filter->clear();
    QTest::keyClick(filter, Qt::Key_Return);
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    // The row is chosen by code, as the order is not assumed. If no row matches, nothing is
    // selected and the ASSERT after the loop stops the test.
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toLongLong() == processed) list->selectRow(row);
    ASSERT_EQ(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong(), processed);
    EXPECT_TRUE(readOnly->isVisible());
    EXPECT_TRUE(child<QStackedWidget>(window, "pgcmain")
                    ->currentWidget()
                    ->findChild<QLineEdit*>(QStringLiteral("Nombre"))
                    ->isReadOnly());
}

TEST_F(MainWindowTest, TabLeavesTheListWithoutOpeningAnotherDossier) {
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    const qint64 first = tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    addDossier(tdm);
    ASSERT_TRUE(tdm.ViewMain().locate(QStringLiteral("Codigo"), first));
    MainWindow window(*context, op);
    window.show();
    // A widget gets the keyboard focus only in the active window, and the focus may arrive later,
    // which is why the test waits for it before it sends Tab.
    QApplication::setActiveWindow(&window);
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }));
    // By default a QTableView uses Tab to step from cell to cell, and the step after the last
    // column makes the next row current. Here that would open another dossier, so Tab has to take
    // the focus out of the list.
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus());
    EXPECT_EQ(tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong(), first);
}

TEST_F(MainWindowTest, TheChoicesThePagesHoldAreWhatTheSaveWrites) {
    environment.si_ISOCountry = QStringLiteral("es");  // where the document types are written at every save
    // The country is changed before this call because contextWithStore hands the environment to
    // the context it creates.
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    MainWindow window(*context, op);
    child<QTableView>(window, "mGrdSolicitudes")->selectRow(0);
    auto* pages = child<QStackedWidget>(window, "pgcmain");
    // The page's constant serves as its index in the stack, so a page can be reached without
    // walking to it.
    auto* documentType = pages->widget(tbsTitularFisica)->findChild<QComboBox*>(QStringLiteral("C954"));
    ASSERT_TRUE(documentType);
    documentType->setCurrentIndex(documentType->findData(QStringLiteral("Pasaporte")));
    // This page is not the one on display, so the save must also gather values from pages the
    // operator is not looking at.
    auto* companyData = pages->widget(tbsExtensiones)->findChild<QCheckBox*>(QStringLiteral("C934"));
    ASSERT_TRUE(companyData);
    companyData->click();
    child<QAction>(window, "btGuardaCambios")->trigger();
    EXPECT_EQ(tdm.ViewMain().text(QStringLiteral("C954")), QStringLiteral("Pasaporte"));
    // A ticked box is stored as the text "1", while the document type above is stored as the data
    // of the chosen item.
    EXPECT_EQ(tdm.ViewMain().text(QStringLiteral("C934")), QStringLiteral("1"));
}

TEST_F(MainWindowTest, TheWindowStartsInSearchModeAndCerrarDetallePutsTheDossierAway) {
    const auto context = contextWithStore();
    addDossier(context->dataModule(), {{"Nombre", "LUIS"}, {"Apellido1", "PEREZ"}});
    MainWindow window(*context, op);
    window.show();
    auto* detail = child<QWidget>(window, "DossierDetail");
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    EXPECT_FALSE(detail->isVisible()) << "the list alone until a dossier is opened";

    auto* name = child<QLineEdit>(window, "edFiltrarCommunName");
    name->setText(QStringLiteral("luis"));
    // The button applies the filter as Return does in the box. Of the two dossiers only the one
    // named LUIS stays.
    child<QPushButton>(window, "btbuscar")->click();
    EXPECT_TRUE(detail->isVisible()) << "Filtrar opens the dossier found";
    ASSERT_EQ(list->model()->rowCount(), 1);

    // The history is the shown dossier's: the list waits while it is shown.
    child<QPushButton>(window, "BHistActual")->click();
    EXPECT_FALSE(list->isEnabled());
    child<QPushButton>(window, "BHistActual")->click();
    EXPECT_TRUE(list->isEnabled());

    // Besides hiding the detail, this must empty the filter box and apply the empty filter, which
    // brings the list from one row back to two.
    child<QAction>(window, "CerrarDetalle1")->trigger();
    EXPECT_FALSE(detail->isVisible());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(list->model()->rowCount(), 2) << "the list shows all the operator's dossiers again";
    list->selectRow(0);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(child<QAction>(window, "SeleccionarPais1")->isEnabled());
}

TEST_F(MainWindowTest, DuplicarRegistroEliminarExpAndTheHistoryExport) {
    const auto context = contextWithStore();
    TDM& tdm = context->dataModule();
    const qint64 source = tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    MainWindow window(*context, op);
    auto* list = child<QTableView>(window, "mGrdSolicitudes");
    list->selectRow(0);
    // Counts the table's rows with SQL, so neither a filter nor a list that has not been refreshed
    // can change the result.
    const auto dossiers = [&tdm] {
        return tdm.store().database().scalar(QStringLiteral("SELECT count(*) FROM titular")).toLongLong();
    };

    child<QAction>(window, "DuplicarRegistro1")->trigger();
    EXPECT_EQ(dossiers(), 2);
    // The data module must have moved to the copy, whose code is higher than the source's. The
    // deletion below relies on it: it has to take the copy and leave the source.
    const qint64 copy = tdm.ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    EXPECT_GT(copy, source) << "the window stands on the copy";

    op.answerAviso(TAvisoAnswer::Aceptar);
    child<QPushButton>(window, "btEliminarExp")->click();
    EXPECT_EQ(dossiers(), 1);
    EXPECT_TRUE(
        op.said().last().text.startsWith(QStringLiteral("¿Desea eliminar el registro?\n\nExpediente %1").arg(copy)))
        << op.said().last().text.toStdString();

    auto* history = window.findChild<HistoryPage*>(QStringLiteral("TSHistorico"));
    ASSERT_TRUE(history);
    const QString out = QDir(ws.workstation().folder()).filePath(QStringLiteral("historico.csv"));
    // Counted before the export, which empties this table, as the later check for 0 shows.
    const qint64 logged = tdm.store().database().scalar(QStringLiteral("SELECT count(*) FROM logs")).toLongLong();
    EXPECT_GE(logged, 3) << "two insertions and a deletion at least";
    // Supplies the export's options from the test instead of asking for them. The lambda holds out
    // by reference, so the path must live until the last click on the button.
    history->setExportChoice([&out] { return THistoryExportChoice{out, std::nullopt, true}; });
    child<QPushButton>(window, "bexporthist")->click();
    EXPECT_EQ(op.said().last().text, QStringLiteral("El proceso ha finalizado con exito"));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Lines end in CR LF and the first holds the column names, so 3 logged rows would give 4 line
    // ends.
    EXPECT_EQ(written.readAll().count("\r\n"), logged + 1) << "the names, then every row";
    EXPECT_EQ(tdm.store().database().scalar(QStringLiteral("SELECT count(*) FROM logs")).toLongLong(), 0);
    // The first export left no rows, so a second one must end in the message that nothing was
    // found.
    child<QPushButton>(window, "bexporthist")->click();
    EXPECT_EQ(op.said().last().text, QStringLiteral("No se han localizado registros."));
}

}  // namespace
}  // namespace tessaly
