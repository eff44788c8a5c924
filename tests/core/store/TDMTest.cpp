#include "core/store/DossierProfiles.h"
#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/StoreMaintenance.h"
#include "core/store/TDM.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// The fixture takes the open store (tdm), its settings, the authority and newDossier from
// TempStore. GoogleTest builds a new fixture object for each test, so codes, counters and rows
// made by one test do not reach the next. The two helpers read the database directly, so a check
// does not depend on the view that did the writing.
class TDMTest : public ::testing::Test, protected test::TempStore {
protected:
    // Table and condition are pasted into the SQL text, as names cannot be bound; the values are
    // bound to the placeholders in the condition. The default condition "1" is true for every row,
    // so the call then counts the whole table.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1"), const QVariantList& values = {}) {
        return tdm->store()
            .database()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), values)
            .toLongLong();
    }
    // Returns the single value of a query. A column holding NULL compares equal to QVariant(),
    // which the history test relies on.
    QVariant valueOf(const QString& sql, const QVariantList& values = {}) {
        return tdm->store().database().scalar(sql, values);
    }
};

// Writes one field after another through setField and reads each back with SQL. Two pairs in the
// table aim at the same row on purpose: both acreditation fields, and the same profile with "Jefe"
// then "Jefa". The second write of a pair must update the row made or found by the first, which
// the row counts after the loop confirm.
TEST_F(TDMTest, SetFieldWritesEveryChildTableTheWindowEdits) {
    const qint64 code = newDossier(QStringLiteral("AB"));
    const qint64 other = newDossier(QStringLiteral("AB"));
    // The other dossier was created last, so the cursor has to return to the first one: setField
    // gets no code and writes to the dossier ViewMain stands on, while the checks bind this code.
    ASSERT_TRUE(tdm->ViewMain().locate(QStringLiteral("Codigo"), code));
    // For two tables the field is not a column name. In perfiles it is the profile's identifier,
    // stored in perfil with the text in valor; in subvencion2007 it is the number stored in idKEY,
    // with the text in VALUE. Their check queries therefore name the key as well as the dossier.
    const struct {
        const char* table;
        const char* field;
        const char* value;
        const char* check;  // the stored value, read back with the dossier's code
    } cases[] = {
        {"extratitular", "NIFMandatario", "12345678Z", "SELECT NIFMandatario FROM extratitular WHERE id = ?"},
        {"extensiontitular", "KEY_KeyLength", "4096", "SELECT KEY_KeyLength FROM extensiontitular WHERE id = ?"},
        {"acreditation", "documento", "Escritura", "SELECT documento FROM acreditation WHERE Codigo = ?"},
        {"acreditation", "entidad", "Notar\u00eda", "SELECT entidad FROM acreditation WHERE Codigo = ?"},
        {"INCLUDEFIELDS", "movil", "1", "SELECT movil FROM INCLUDEFIELDS WHERE Codigo = ?"},
        {"facturacion", "Nombre", "ACME", "SELECT Nombre FROM facturacion WHERE id = ?"},
        {"perfiles", "2.999.1.3", "Jefe", "SELECT valor FROM perfiles WHERE id = ? AND perfil = '2.999.1.3'"},
        {"perfiles", "2.999.1.3", "Jefa", "SELECT valor FROM perfiles WHERE id = ? AND perfil = '2.999.1.3'"},
        {"subvencion2007", "12", "si", "SELECT VALUE FROM subvencion2007 WHERE id = ? AND idKEY = 12"},
    };
    for (const auto& c : cases) {
        // Table and field names are plain ASCII, but a value may hold accents, as "Notaría" does,
        // so the value goes through fromUtf8 both here and in the comparison.
        tdm->setField(QString::fromLatin1(c.table), QString::fromLatin1(c.field), QString::fromUtf8(c.value));
        EXPECT_EQ(valueOf(QString::fromLatin1(c.check), {code}).toString(), QString::fromUtf8(c.value))
            << c.table << "." << c.field;
    }
    EXPECT_EQ(count(QStringLiteral("acreditation"), QStringLiteral("Codigo = ?"), {code}), 1)
        << "one row, edited twice";
    EXPECT_EQ(count(QStringLiteral("perfiles"), QStringLiteral("id = ?"), {code}), 1) << "one row per profile";
    EXPECT_EQ(count(QStringLiteral("perfiles"), QStringLiteral("id = ?"), {other}), 0)
        << "the other dossier is untouched";

    // Three kinds of refusal, each by exception and not by a silent no-op: the table ExtensionDoc,
    // an unknown field of a table that is otherwise writable, and an unknown table.
    EXPECT_THROW(tdm->setField(QStringLiteral("ExtensionDoc"), QStringLiteral("Documento"), QStringLiteral("x")),
                 StoreError);
    EXPECT_THROW(tdm->setField(QStringLiteral("acreditation"), QStringLiteral("nada"), QStringLiteral("x")),
                 StoreError);
    EXPECT_THROW(tdm->setField(QStringLiteral("tabla"), QStringLiteral("x"), QStringLiteral("x")), StoreError);
}

// Reads the country codes in the order of their Orden column. The list is split after the first
// two entries: those are fixed, and the remainder must already be in alphabetical order.
TEST_F(TDMTest, ANewStoreListsSpainAndEcuadorFirstThenTheCountriesByCode) {
    QStringList isos;
    SqlStatement rows = tdm->store().database().prepare(QStringLiteral("SELECT iso FROM isocountry ORDER BY Orden"));
    while (rows.next()) isos.append(rows.value(0).toString());
    // More than three entries are needed so that at least two remain after the fixed pair; with
    // fewer, the sorted comparison below would prove nothing.
    ASSERT_GT(isos.size(), 3);
    EXPECT_EQ(isos.mid(0, 2), (QStringList{QStringLiteral("es"), QStringLiteral("ec")}));
    // Sorting a copy and comparing it with the untouched part shows that the stored order was
    // already alphabetical.
    QStringList rest = isos.mid(2);
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(isos.mid(2), rest);
    // The first country after the fixed pair has Orden 3, so the numbering runs on from the pair
    // and no other country can slip in front of it.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT min(Orden) FROM isocountry WHERE iso NOT IN ('es', 'ec')")).toInt(), 3);
}

// Follows one row of ar through three registrations. The level-1 reference is preferred when a
// reference must be written, but a row whose stored reference equals the level-2 one passed in is
// left as it is.
TEST_F(TDMTest, TheOperatorsAuthorityIsRegisteredWithItsCertificateReference) {
    const auto reference = [this] {
        return valueOf(QStringLiteral("SELECT idCertificado FROM ar WHERE codigo = 7")).toString();
    };
    tdm->registerOperatorAuthority(7, QString(), QStringLiteral("N2-REF"));
    EXPECT_EQ(reference(), QStringLiteral("N2-REF")) << "without a level-1 reference the level-2 one";
    tdm->registerOperatorAuthority(7, QStringLiteral("N1-REF"), QStringLiteral("N2-REF"));
    EXPECT_EQ(reference(), QStringLiteral("N2-REF")) << "a row that holds the level-2 reference stays";
    // The stored N2-REF now matches neither reference passed in, so the row is rewritten, and the
    // level-1 reference wins over "OTHER".
    tdm->registerOperatorAuthority(7, QStringLiteral("N1-REF"), QStringLiteral("OTHER"));
    EXPECT_EQ(reference(), QStringLiteral("N1-REF"));
    // Three registrations under the same number still give one row: a repeated call updates
    // instead of inserting.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT count(*) FROM ar WHERE codigo = 7")).toInt(), 1);
}

// Walks through what a new dossier holds without the caller having set it: defaults in titular,
// derived fields, one row in each child table checked, and a history row. The second half saves
// the same dossier again to separate what belongs to creation from what belongs to each save.
TEST_F(TDMTest, NewDossierGetsItsDefaultsCodeAndChildRows) {
    // Key length and algorithm must be in the window state before the dossier is created, since
    // the save takes them from there: "2048" and "SHA256WithRSAEncryption" end up as "2048 SHA256"
    // in KKeyLength.
    tdm->windowState.keyLength = QStringLiteral("2048");
    tdm->windowState.algorithm = QStringLiteral("SHA256WithRSAEncryption");
    // Taken before the creation, so it is a lower bound. The code comes from the clock and may be
    // pushed up by codes already used, hence the comparison with "at least" and not with equality.
    const qint64 before = TDM::GenerateIDFromTime();
    const qint64 code = newDossier(QStringLiteral("AB"), {{QStringLiteral("CommonName"), QStringLiteral("ACME SL")}});
    TableHandle& main = tdm->ViewMain();

    EXPECT_GE(code, before);
    // The authority is told the code just given out, so its last identifier keeps step with the
    // store.
    EXPECT_EQ(authority.LastIdUser(), code);
    EXPECT_EQ(main.text(QStringLiteral("AR")), QStringLiteral("7"));
    EXPECT_TRUE(main.value(QStringLiteral("chk_cbr_scert")).toBool());
    EXPECT_FALSE(main.value(QStringLiteral("chk_cbr_satr")).toBool());
    // 30 December 1899 is day zero of Delphi and OLE dates, so this date is how a date of zero
    // reads.
    EXPECT_EQ(main.value(QStringLiteral("C91")).toDate(), QDate(1899, 12, 30));
    EXPECT_TRUE(main.value(QStringLiteral("Transmitido")).toDateTime().isValid());
    EXPECT_EQ(main.text(QStringLiteral("C934")), QStringLiteral("0"));
    EXPECT_EQ(main.text(QStringLiteral("EstadoCalc")), QStringLiteral("Pendiente"));
    // The folder name joins the dossier's code and its AR, 7 here, with a hyphen.
    EXPECT_EQ(main.text(QStringLiteral("CarpetaCalc")), QStringLiteral("%1-7").arg(code));
    EXPECT_EQ(main.text(QStringLiteral("KKeyLength")), QStringLiteral("2048 SHA256"));
    EXPECT_EQ(main.text(QStringLiteral("LookUpTipoCert")), QStringLiteral("P.J."));

    // These tables link to the dossier through id, while acreditation and INCLUDEFIELDS below link
    // through Codigo, so the two groups need different conditions.
    for (const char* table : {"extratitular", "extensiontitular", "facturacion", "alumnoscurso"})
        EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("id = ?"), {code}), 1) << table;
    EXPECT_EQ(count(QStringLiteral("acreditation"), QStringLiteral("Codigo = ?"), {code}), 1);
    EXPECT_EQ(count(QStringLiteral("INCLUDEFIELDS"), QStringLiteral("Codigo = ?"), {code}), 1);
    TableHandle& extra = tdm->view(View::extratitular);
    EXPECT_EQ(extra.text(QStringLiteral("lim_uso_moneda")), QStringLiteral("EUR"));
    EXPECT_EQ(extra.text(QStringLiteral("PaisRepresentante")), QStringLiteral("es"));
    EXPECT_TRUE(extra.value(QStringLiteral("chk_CertReconoc")).toBool());
    TableHandle& billing = tdm->view(View::facturacion);
    EXPECT_TRUE(billing.value(QStringLiteral("USB")).toBool());
    EXPECT_EQ(billing.value(QStringLiteral("cobrador")).toLongLong(), 1);
    // TipoPoder is compared as the text "True", unlike the check boxes above, which are read as
    // booleans.
    EXPECT_EQ(tdm->view(View::ExtensionTitular).text(QStringLiteral("TipoPoder")), QStringLiteral("True"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT TipoAccion FROM logs WHERE Codigo = ?"), {code}).toString(),
              QStringLiteral("Inserción"));

    // A second post of the same dossier takes the update path: it adds a history row marked
    // "Actualización" and must not create the child rows again.
    main.edit();
    main.setValue(QStringLiteral("email"), QStringLiteral("ana@ejemplo.es"));
    main.post();
    EXPECT_EQ(count(QStringLiteral("logs"), QStringLiteral("Codigo = ? AND TipoAccion = 'Actualización'"), {code}), 1);
    EXPECT_EQ(count(QStringLiteral("extratitular"), QStringLiteral("id = ?"), {code}), 1) << "child rows only once";
}

// Two ways of deriving CommonName: for type FA it is put together from the name fields in titular,
// for type SL it is taken from the domain text in a child view.
TEST_F(TDMTest, CommonNamesOfPersonAndServerTypes) {
    newDossier(QStringLiteral("FA"), {{QStringLiteral("Nombre"), QStringLiteral("Ana")},
                                      {QStringLiteral("Apellido1"), QStringLiteral("Muñoz")}});
    // With no second surname given, the separator after "Muñoz" stays at the end of the name. Code
    // that compares or searches names has to expect that blank.
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("CommonName")), QStringLiteral("Ana Muñoz ")) << "not trimmed";

    newDossier(QStringLiteral("SL"));
    TableHandle& extension = tdm->view(View::ExtensionTitular);
    tdm->ViewMain().edit();
    extension.setValue(QStringLiteral("SSL_Dominio1"), QStringLiteral("  \n  www.velor.test  \nsecond.test"));
    // The kind of SSL certificate shows in the looked-up label: with 1 stored here, LookUpTipoCert
    // reads "SSL EV".
    extension.setValue(QStringLiteral("SSL_TipoSSL"), 1);
    tdm->ViewMain().post();
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("CommonName")), QStringLiteral("www.velor.test"));
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("LookUpTipoCert")), QStringLiteral("SSL EV"));
}

// A NIFTitular of "DNINUMBER" marks a sample dossier. Saving it leaves AR and Transmitido empty,
// where an ordinary new dossier gets AR 7 and a valid time, as the test of the defaults shows.
TEST_F(TDMTest, SampleDossiersKeepTheirAuthorityAndTime) {
    const qint64 code = newDossier(QStringLiteral("AA"), {{QStringLiteral("NIFTitular"), QStringLiteral("DNINUMBER")}});
    TableHandle& main = tdm->ViewMain();
    EXPECT_EQ(main.value(QStringLiteral("AR")), QVariant()) << code;
    EXPECT_FALSE(main.value(QStringLiteral("Transmitido")).toDateTime().isValid());
}

// Covers both directions between the window's list positions and the stored texts: a save turns a
// position into a text, and moving to a dossier turns the text back into a position.
TEST_F(TDMTest, DocumentTypesAreWrittenFromTheWindowsChoices) {
    newDossier(QStringLiteral("AA"));
    EXPECT_EQ(tdm->windowState.subscriberDocumentType, 0) << "moving to a dossier shows its stored choices";
    // The operator picks other document types in the window and saves.
    tdm->windowState.subscriberDocumentType = 2;
    tdm->windowState.representativeDocumentType = 3;
    // No field is changed between edit and post. The save must still pick up the window's
    // positions and store them as texts, 2 as "Tarjeta de residencia" in titular and 3 as
    // "Pasaporte" in extratitular.
    tdm->ViewMain().edit();
    tdm->ViewMain().post();
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("C954")), QStringLiteral("Tarjeta de residencia"));
    EXPECT_EQ(tdm->view(View::extratitular).text(QStringLiteral("TipoDocumentoRepresentante")),
              QStringLiteral("Pasaporte"));
    // Moving the cursor loads the window state from the row again, so the position 2 checked next
    // is derived from the stored text.
    tdm->ViewMain().first();
    EXPECT_EQ(tdm->windowState.subscriberDocumentType, 2);
    // A dossier with no stored text maps to position 0, so an empty column needs no special
    // handling by the window.
    EXPECT_EQ(documentTypePosition(QString()), 0);
    EXPECT_EQ(documentTypePosition(QStringLiteral("Tarjeta NIE")), 1);
}

// A code starts from the clock but also has to lie above the highest code used so far.
// updateCodeUnique raises that mark, and creation continues from it.
TEST_F(TDMTest, CodesComeFromTheClockAndAreNeverReused) {
    // The code is a count of seconds from the start of 2015: 2 January at 00:00:05 is one day of
    // 86400 seconds plus 5, so 86405.
    EXPECT_EQ(TDM::GenerateIDFromTime(QDateTime(QDate(2015, 1, 2), QTime(0, 0, 5))), 86405);
    const qint64 first = newDossier(QStringLiteral("AB"));
    // The mark can move up but not back, so a code below the last one used is refused. A negative
    // number and one above 2147483647, the largest signed 32-bit value, are refused too.
    EXPECT_FALSE(tdm->updateCodeUnique(first - 1));
    EXPECT_FALSE(tdm->updateCodeUnique(-5));
    EXPECT_FALSE(tdm->updateCodeUnique(qint64(std::numeric_limits<qint32>::max()) + 1));
    // Lifts the mark about a quarter of an hour ahead of the clock. The next code is then decided
    // by the mark and not by the time: first + 1001.
    ASSERT_TRUE(tdm->updateCodeUnique(first + 1000));

    tdm->ViewMain().append();
    tdm->ViewMain().post();
    const qint64 second = tdm->ViewMain().value(QStringLiteral("Codigo")).toLongLong();
    EXPECT_EQ(second, first + 1001);
    // With no operator passed, the deletion goes ahead without a question. Deleting the newest
    // dossier is the hard case, since a code taken from the highest remaining row would come back
    // here.
    tdm->deleteDossier(nullptr);
    tdm->ViewMain().append();
    tdm->ViewMain().post();
    EXPECT_EQ(tdm->ViewMain().value(QStringLiteral("Codigo")).toLongLong(), second + 1) << "a deleted code stays used";
    // The new dossier starts without profile rows, so nothing of the deleted one shows up under
    // its code.
    EXPECT_EQ(count(QStringLiteral("perfiles"), QStringLiteral("id = ?"), {second + 1}), 0);
}

// Runs the same deletion twice, first refused and then accepted by the operator, to show that a
// refusal changes nothing and that an accepted deletion clears the child tables but leaves the
// history.
TEST_F(TDMTest, DeletionRemovesChildRowsKeepsHistoryAndAsksFirst) {
    // The window's profile list is copied into the new dossier, so it has a perfiles row to lose
    // later. The label shows the profile as well: "P.F." becomes "P.F.-AR1".
    tdm->windowState.Perfil = QList<QPair<QString, QString>>{{QStringLiteral("AR1"), QString()}};
    const qint64 code = newDossier(QStringLiteral("AA"));
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("LookUpTipoCert")), QStringLiteral("P.F.-AR1"));

    test::ScriptedOperator op;
    op.answerAviso(TAvisoAnswer::Cancelar);
    EXPECT_FALSE(tdm->deleteDossier(&op));
    EXPECT_EQ(count(QStringLiteral("titular")), 1);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("¿Desea eliminar el registro?\n\nExpediente %1: ").arg(code)})
        << "the question names the dossier";

    op.answerAviso(TAvisoAnswer::Aceptar);
    ASSERT_TRUE(tdm->deleteDossier(&op));
    EXPECT_EQ(count(QStringLiteral("titular")), 0);
    // Every child row goes: none is left holding a deleted dossier's personal data.
    for (const char* table : {"extratitular", "extensiontitular", "facturacion", "perfiles", "alumnoscurso"})
        EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("id = ?"), {code}), 0) << table;
    // These three tables hold the dossier's code in Codigo instead of id.
    for (const char* table : {"acreditation", "INCLUDEFIELDS", "ExtensionDoc"})
        EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("Codigo = ?"), {code}), 0) << table;
    // Two history rows remain, one from the creation and one from the deletion. The refused
    // attempt added none.
    EXPECT_EQ(count(QStringLiteral("logs"), QStringLiteral("Codigo = ?"), {code}), 2);
    EXPECT_EQ(count(QStringLiteral("logs"), QStringLiteral("TipoAccion = 'Borrado'")), 1);
}

// Compaction and repair need the store file to themselves, so whileStoreClosed closes the store,
// hands the path to the task and opens the store again. The loop runs both tasks on the same store
// and then checks that views, lookups, child rows and new saves work on the new connection.
TEST_F(TDMTest, TheStoreIsCompactedAndRepairedClosedAndReadAgainAfter) {
    const qint64 code = newDossier(QStringLiteral("AB"), {{QStringLiteral("Nombre"), QStringLiteral("ANA")}});
    // The two lambdas have different types, and a loop over a braced list needs one common type,
    // so both are wrapped in std::function.
    for (const auto& work : {std::function<void(const QString&)>(
                                 [this](const QString& path) { compactStore(path, settings.storePassword, {}); }),
                             std::function<void(const QString&)>(
                                 [this](const QString& path) { repairStore(path, settings.storePassword, {}); })}) {
        tdm->whileStoreClosed(work);
        // The cursor's place is not relied on after reopening; the dossier is searched for again
        // before its fields are read.
        ASSERT_TRUE(tdm->ViewMain().locate(QStringLiteral("Codigo"), code));
        EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("Nombre")), QStringLiteral("ANA"));
        EXPECT_FALSE(tdm->ViewMain().text(QStringLiteral("LookUpTipoCert")).isEmpty())
            << "looked up on the new connection";
        // Reading a child field shows that the child view follows the located dossier on the new
        // connection too.
        EXPECT_EQ(tdm->fieldValue(QStringLiteral("extratitular"), QStringLiteral("id")).toLongLong(), code);
        // A save proves that the reopened store can be written. It adds one dossier per pass, so
        // with the first one there are three at the end.
        newDossier(QStringLiteral("AB"));
    }
    // The task's own exception reaches the caller, but the store has to be opened again before it
    // does; otherwise the count below could not run.
    EXPECT_THROW(tdm->whileStoreClosed([](const QString&) { throw StoreError(QStringLiteral("falla")); }), StoreError);
    EXPECT_EQ(count(QStringLiteral("titular")), 3) << "a failed task leaves the store open";
}

// Forces a failure in the middle of a save and checks that the rows already written in the same
// save are taken back.
TEST_F(TDMTest, ASaveWithItsChildRowsHappensWholeOrNotAtAll) {
    // The child rows of a new dossier cannot all be written: the table of its include flags is gone.
    tdm->store().database().exec(QStringLiteral("ALTER TABLE INCLUDEFIELDS RENAME TO INCLUDEFIELDS_aparte"));
    tdm->appendDossier();
    EXPECT_THROW(tdm->ViewMain().post(), StoreError);
    // The tables checked include titular itself and logs, so neither the main row nor its history
    // survives. INCLUDEFIELDS is left out because no table has that name after the renaming.
    for (const char* table : {"titular", "extratitular", "extensiontitular", "facturacion", "logs", "acreditation"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

// The history table has narrower columns than the dossier. A name of 60 letters stays whole in
// titular, and its first 50 go into logs; refusing the long text there would make the whole save
// fail.
TEST_F(TDMTest, HistoryRowsCutTextsToTheirWidth) {
    const QString longName(60, QLatin1Char('N'));
    newDossier(QStringLiteral("AB"), {{QStringLiteral("Nombre"), longName}});
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("Nombre")), longName);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Nombre FROM logs")).toString(), longName.left(50));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT documento FROM logs")), QVariant()) << "no accreditation data yet";
}

TEST_F(TDMTest, StateFilterListsExactlyTheDossiersOfThatDerivedState) {
    const struct {
        const char* estado;  // as stored, blanks and all
        QVariant box;        // chk_cbr_scert
    } rows[] = {{"00000", 1},
                {" 00000", 1},
                {"\t0", 1},
                {"00000", 0},
                {"00000", QVariant()},
                {"10000", 1},
                {"", 1},
                {" ", 1},
                {"01000", 1},
                {"\x1f"
                 "0",
                 1},
                {"!0", 1}};
    for (const auto& row : rows) {
        const qint64 code = newDossier(QStringLiteral("AB"));
        tdm->store()
            .database()
            .prepare(QStringLiteral("UPDATE titular SET estado_expediente = ?, chk_cbr_scert = ? WHERE Codigo = ?"))
            .bind(1, QString::fromLatin1(row.estado))
            .bind(2, row.box)
            .bind(3, code)
            .run();
    }
    TableHandle& main = tdm->ViewMain();
    for (const QString& state : {QStringLiteral("Completado"), QStringLiteral("Pendiente")}) {
        tdm->filterMain(QString(), QString());
        QSet<QString> expected;
        for (main.first(); !main.eof(); main.next())
            if (main.text(QStringLiteral("EstadoCalc")) == state) expected.insert(main.text(QStringLiteral("Codigo")));
        tdm->filterMain(QString(), state);
        QSet<QString> listed;
        for (main.first(); !main.eof(); main.next()) listed.insert(main.text(QStringLiteral("Codigo")));
        EXPECT_EQ(listed, expected) << state.toStdString();

        // The list walk gives the same rows and derived values, and leaves ViewMain where it was.
        main.last();
        const QString current = main.text(QStringLiteral("Codigo"));
        QSet<QString> walked;
        tdm->listMain(QString(), state,
                      {QStringLiteral("Codigo"), QStringLiteral("EstadoCalc"), QStringLiteral("CarpetaCalc")},
                      [&](const ListedRow& row) {
                          const QString code = row.text(QStringLiteral("Codigo"));
                          walked.insert(code);
                          EXPECT_EQ(row.text(QStringLiteral("EstadoCalc")), state);
                          EXPECT_EQ(row.text(QStringLiteral("carpetacalc")), code + QStringLiteral("-7"))
                              << "field names in any case";
                          EXPECT_THROW(row.value(QStringLiteral("CommonName")), StoreError) << "not read";
                          return true;
                      });
        EXPECT_EQ(walked, expected) << state.toStdString();
        EXPECT_EQ(main.text(QStringLiteral("Codigo")), current);
    }
    EXPECT_THROW(tdm->filterMain(QString(), QStringLiteral("Borrado")), StoreError);

    // The operator's authority narrows the list; FiltrarAR adds the authority number.
    tdm->store()
        .database()
        .prepare(QStringLiteral("UPDATE titular SET AR = 8 WHERE Codigo = ?"))
        .bind(1, main.value(QStringLiteral("Codigo")))
        .run();
    const auto listed = [&] {
        tdm->filterMain(QString(), QString());
        return main.recordCount();
    };
    const int all = listed();
    tdm->setListAuthority(QStringLiteral("007"), std::nullopt);
    EXPECT_EQ(listed(), all - 1) << "AR = 7 only";
    tdm->setListAuthority(QStringLiteral("007"), 8);
    EXPECT_EQ(listed(), 0) << "AR = 7 and AR = 8: nothing";
    tdm->setListAuthority(QString(), std::nullopt);
    EXPECT_EQ(listed(), all);
}

// Three dossiers cover the hard parts of the name search, accents in both cases and an apostrophe,
// and the three ways a state can be stored: the default, "00000" and an empty text.
TEST_F(TDMTest, MainListFiltersByNameAndState) {
    newDossier(QStringLiteral("AB"), {{QStringLiteral("CommonName"), QStringLiteral("MUÑOZ PÉREZ, ANA")}});
    newDossier(QStringLiteral("AB"), {{QStringLiteral("CommonName"), QStringLiteral("O'Brien")},
                                      {QStringLiteral("estado_expediente"), QStringLiteral("00000")}});
    newDossier(QStringLiteral("AB"), {{QStringLiteral("CommonName"), QStringLiteral("muñoz ruiz")}});
    tdm->store().database().exec(
        QStringLiteral("UPDATE titular SET estado_expediente = ''"
                       " WHERE CommonName = 'muñoz ruiz'"));
    const auto listed = [this] {
        QStringList names;
        TableHandle& main = tdm->ViewMain();
        for (main.first(); !main.eof(); main.next()) names.append(main.text(QStringLiteral("CommonName")));
        return names;
    };
    // The search ignores case for accented letters too: "Muñoz" finds both "MUÑOZ" and "muñoz",
    // which SQLite's built-in LIKE would not do, as it folds ASCII letters only.
    tdm->filterMain(QStringLiteral("Muñoz"), QString());
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("MUÑOZ PÉREZ, ANA"), QStringLiteral("muñoz ruiz")}));
    // The apostrophe in the search text must be taken as data and must not end a string in the
    // SQL.
    tdm->filterMain(QStringLiteral("o'b"), QString());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("O'Brien")});
    // "O'Brien" counts as completed because its state is "00000" and a new dossier has
    // chk_cbr_scert set by default.
    tdm->filterMain(QString(), QStringLiteral("Completado"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("O'Brien")});
    tdm->filterMain(QString(), QStringLiteral("Pendiente"));
    EXPECT_EQ(listed().size(), 2);
    // The two report views select by state on their own, without filterMain, and must split the
    // three dossiers in the same way: two pending, one completed.
    tdm->view(View::estado_pendiente).open();
    tdm->view(View::ttInformesCompletados).open();
    EXPECT_EQ(tdm->view(View::estado_pendiente).recordCount(), 2) << "the empty state is pending";
    EXPECT_EQ(tdm->view(View::ttInformesCompletados).recordCount(), 1);
}

TEST_F(TDMTest, TheStoreIsRefusedWithAnotherPassword) {
    // Closes the fixture's own connection first, so the refusal below comes from the password and
    // not from a store still in use.
    tdm.reset();
    TDMSettings wrong = settings;
    wrong.storePassword = QStringLiteral("otra");
    TDM other(wrong, authority);
    EXPECT_THROW(other.initDataBase(), StoreError);
    // The settings are the right ones here; creation fails because the file is already there.
    EXPECT_THROW(TDM::createStore(settings), StoreError) << "an existing store is never replaced";
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// Runs compaction and repair on the file directly, without whileStoreClosed, and then opens the
// result with a new TDM.
TEST_F(TDMTest, CompactAndRepairKeepEveryDossier) {
    for (int i = 0; i < 3; ++i) newDossier(QStringLiteral("AB"));
    // Both functions take a path and a password, not an open store, so the fixture's connection
    // has to be gone before they work on the file.
    tdm.reset();
    const QString path = TDM::storePath(dir.path());
    QList<int> steps;
    compactStore(path, settings.storePassword, [&steps](int percent) { steps.append(percent); });
    // Progress must be reported at least once and end at 100; last() may not be called on an empty
    // list.
    EXPECT_EQ(steps.last(), 100);
    // The repair names a file it has kept, and that file must still exist after the call returns.
    const QString kept = repairStore(path, settings.storePassword, {}).keptPath;
    EXPECT_TRUE(QFile::exists(kept));
    TDM reopened(settings, authority);
    reopened.initDataBase();
    EXPECT_EQ(reopened.ViewMain().recordCount(), 3);
    // SQLite answers an integrity check with the single row "ok" when it finds no damage, so the
    // list must hold exactly that.
    EXPECT_EQ(reopened.store().database().integrityCheck(), QStringList{QStringLiteral("ok")});
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A policy identifier is a base for the certificate type followed by an arc for usage, level,
// kind, algorithm and key length. The test reads the base from the function itself and checks the
// arc against a table.
TEST_F(TDMTest, PolicyOidsCarryTheArcOfTheirVariant) {
    // The first six members are the arguments of a call, and arc is the ending expected from them.
    struct Case {
        const char* code;
        TTipoUsoCertificado usage;
        TTipoEp level;
        TTipoSSLoSede kind;
        const char* algorithm;
        const char* length;
        const char* arc;
    };
    // The two SL rows differ in the algorithm alone: SHA256 gives 2.22 and SHA512 gives 2.232. The
    // AD row with MD5 has an empty arc, so its expected identifier ends right after the dot.
    const Case cases[] = {
        {"A1", tuFirma, tepAlto, tsslBasico, "SHA256WithRSAEncryption", "2048", "2.22"},
        {"ES", tuFirma, tepAlto, tsslBasico, "SHA1WithRSAEncryption", "1024", "5.11"},
        {"EP", tuFirma, tepAlto, tsslBasico, "SHA1WithRSAEncryption", "1024", "311"},
        {"EP", tuCifrado, tepMedio, tsslBasico, "SHA256WithRSAEncryption", "2048", "622"},
        {"RJ", tuFirma, tepAlto, tsslBasico, "SHA512WithRSAEncryption", "2048", "1.3"},
        {"SL", tuAutentificacion, tepAlto, tsslEV, "SHA256WithRSAEncryption", "2048", "2.22"},
        {"SL", tuAutentificacion, tepAlto, tsslEV, "SHA512WithRSAEncryption", "2048", "2.232"},
        {"SD", tuFirma, tepAlto, tsedeAlto, "SHA256WithRSAEncryption", "1024", "4.21"},
        {"OA", tuAutentificacion, tepAlto, tsslBasico, "SHA1WithRSAEncryption", "1024", "1.1.11"},
        {"AD", tuCifrado, tepAlto, tsslBasico, "SHA1WithRSAEncryption", "1024", "11"},
        {"AD", tuFirma, tepAlto, tsslBasico, "MD5WithRSAEncryption", "4096", ""},
        {"PK", tuFirma, tepAlto, tsslBasico, "SHA1WithRSAEncryption", "2048", "6.12"},
    };
    const CertificatePolicies policies = tdm->policies();
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        QString policy =
            policies.GetPoliticaTipoCertificado(code, c.usage, c.level, c.kind, true, QString(), QString());
        // With the flag true the function returns the base with a dot at the end, such as
        // "2.999.1.3.4.1." for AA. The dot is cut here because the comparison adds its own.
        policy.chop(1);
        // For EP the expected identifier is built on a fixed base, not on the one just read; the
        // first EP row thus expects "2.999.1.4.1.311".
        if (code == QLatin1String("EP")) policy = QStringLiteral("2.999.1.4.1");
        EXPECT_EQ(policies.GetPoliticaTipoCertificado(code, c.usage, c.level, c.kind, false,
                                                      QString::fromLatin1(c.algorithm), QString::fromLatin1(c.length)),
                  policy + QLatin1Char('.') + QString::fromLatin1(c.arc))
            << c.code << " " << c.arc;
    }
    EXPECT_EQ(policies.GetPoliticaTipoCertificado(QStringLiteral("AA"), tuFirma, tepAlto, tsslBasico, true, QString(),
                                                  QString()),
              QStringLiteral("2.999.1.3.4.1."));
    EXPECT_EQ(policies.GetURLTipoCertificado(QStringLiteral("EP"), tuFirma, tepMedio),
              QStringLiteral("https://www.test/documentos"));
    EXPECT_TRUE(policies.GetUserNoticeTipoCertificado(QStringLiteral("EP"), tuFirma, tepMedio, tsslBasico)
                    .startsWith(QStringLiteral("Certificado conforme a la legislación firma")));
    EXPECT_TRUE(policies.GetUserNoticeTipoCertificado(QStringLiteral("SL"), tuAutentificacion, tepAlto, tsslEV)
                    .startsWith(QStringLiteral("Este es un certificado reconocido de SSL con EV.")));
    EXPECT_TRUE(policies.GetUserNoticeTipoCertificado(QStringLiteral("SL"), tuAutentificacion, tepAlto, tsedeAlto)
                    .startsWith(QStringLiteral("\"SSL=")))
        << "another kind gets the whole list";
}

// Answers the profile dialog with values set beforehand, so profile code runs without a window.
// Both outputs are filled whatever accept says, and the table of offered profiles is not looked
// at.
class ScriptedProfileDialog : public IProfileDialog {
public:
    QString oid;
    QString valor;
    bool accept = true;
    bool chooseProfile(TableHandle&, QString& chosenOid, QString& chosenValor) override {
        chosenOid = oid;
        chosenValor = valor;
        return accept;
    }
};

// A profile can be changed or removed by the operator if it is in the offered list. CERTINMEDIATO
// is put on that list and AR1 is not, so the same calls succeed for one and are refused for the
// other.
TEST_F(TDMTest, OnlyListedProfilesCanBeAddedChangedOrRemoved) {
    tdm->store().database().exec(
        QStringLiteral("INSERT INTO detperfil (Descripcion, OID, OIDREST, ViewInList) VALUES ('Certificado inmediato', "
                       "'CERTINMEDIATO', 'NONE', 1)"));
    // The row was inserted with SQL behind the handle's back, so the offered list has to be read
    // again to contain it.
    tdm->view(View::detperfilList).refresh();
    // Gives the new dossier a profile that is not on the offered list, for the refusals further
    // down.
    tdm->windowState.Perfil = QList<QPair<QString, QString>>{{QStringLiteral("AR1"), QString()}};
    newDossier(QStringLiteral("AA"));

    test::ScriptedOperator op;
    DossierProfiles profiles(*tdm, op);
    ScriptedProfileDialog dialog;
    dialog.oid = QStringLiteral("CERTINMEDIATO");
    dialog.valor = QStringLiteral("sí");
    EXPECT_FALSE(profiles.isCertificadoInmediato());
    ASSERT_TRUE(profiles.addProfile(dialog));
    EXPECT_TRUE(profiles.isCertificadoInmediato());
    // Adding the profile changes the label at once, without a save by the test: "-IMDTO" follows
    // the existing "-AR1".
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("LookUpTipoCert")), QStringLiteral("P.F.-AR1-IMDTO"));

    // The dialog still returns the same identifier, so this is a second row for one profile; it is
    // refused with a message and not with an exception.
    EXPECT_FALSE(profiles.addProfile(dialog));
    EXPECT_EQ(op.texts().last(), QStringLiteral("No puede publicar dos veces una misma extensión"));

    TableHandle& view = tdm->view(View::viewperfiles);
    // Editing and deleting take no profile argument and act on the row this view stands on, so the
    // cursor is placed first.
    ASSERT_TRUE(view.locate(QStringLiteral("perfil"), QStringLiteral("AR1")));
    EXPECT_FALSE(profiles.editProfile(dialog));
    EXPECT_EQ(op.texts().last(), QStringLiteral("Esta extensión no puede ser modificada"));
    EXPECT_FALSE(profiles.deleteProfile());
    EXPECT_EQ(op.texts().last(), QStringLiteral("Esta extensión no puede ser eliminada"));

    // The last argument makes the search ignore case, so the lower-case text finds the stored
    // CERTINMEDIATO.
    ASSERT_TRUE(view.locate(QStringLiteral("perfil"), QStringLiteral("certinmediato"), true));
    op.answerAviso(TAvisoAnswer::Cancelar);
    EXPECT_FALSE(profiles.deleteProfile());
    op.answerAviso(TAvisoAnswer::Aceptar);
    EXPECT_TRUE(profiles.deleteProfile());
    EXPECT_FALSE(profiles.isCertificadoInmediato());
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// Collects the rules child views follow when they are saved with their dossier: cutting to width,
// clearing a date that lacks its companions, refusing incomplete documents and taking over the
// dossier's code.
TEST_F(TDMTest, ChildViewRules) {
    newDossier(QStringLiteral("AB"));
    TableHandle& extra = tdm->view(View::extratitular);
    extra.edit();
    EXPECT_EQ(tdm->ViewMain().state(), TableHandle::State::Edit) << "editing a child row edits the dossier";
    extra.setValue(QStringLiteral("lim_uso_texto"), QString(50, QLatin1Char('t')));
    extra.setValue(QStringLiteral("lim_uso_importe"), QStringLiteral("1234567890"));
    extra.setValue(QStringLiteral("FechaPoderes"), QDate(2020, 1, 1));
    // Posting the dossier saves the open child row with it. The 50 letters are cut to 35, and the
    // amount loses its last two digits, since it is cut as text and not rounded as a number.
    tdm->ViewMain().post();
    EXPECT_EQ(extra.text(QStringLiteral("lim_uso_texto")).size(), 35);
    EXPECT_EQ(extra.text(QStringLiteral("lim_uso_importe")), QStringLiteral("12345678"));
    EXPECT_FALSE(extra.value(QStringLiteral("FechaPoderes")).isValid()) << "no notary and no protocol: no date";

    TableHandle& documents = tdm->view(View::ViewDocument);
    documents.append();
    documents.setValue(QStringLiteral("Documento"), QStringLiteral("DNI"));
    // An incomplete document is turned down by a false result, not an exception, and the appended
    // row is dropped, so a new append is needed below.
    EXPECT_FALSE(documents.post()) << "a document without a file is not saved";
    EXPECT_EQ(documents.recordCount(), 0);
    documents.append();
    documents.setValue(QStringLiteral("Archivo"), QStringLiteral("/tmp/dni.pdf"));
    documents.setValue(QStringLiteral("TipoDoc"), QStringLiteral("OTRO  "));
    ASSERT_TRUE(documents.post());
    // The test did not set Codigo; the row gets it from the dossier the view is linked to.
    EXPECT_EQ(documents.value(QStringLiteral("Codigo")), tdm->ViewMain().value(QStringLiteral("Codigo")));
    EXPECT_EQ(documents.text(QStringLiteral("TipoDoc")), QStringLiteral("OTRO  ")) << "blanks are kept";

    test::ScriptedOperator op;
    op.answerAviso(TAvisoAnswer::No);
    EXPECT_FALSE(tdm->deleteDocument(&op));
    op.answerAviso(TAvisoAnswer::Si);
    EXPECT_TRUE(tdm->deleteDocument(&op));
    EXPECT_EQ(documents.recordCount(), 0);
    // The first thing said to the operator is the confirmation question, recognised by its title.
    EXPECT_EQ(op.said().first().title, QStringLiteral("Confirmación."));

    // Creating the request folder also creates its bio subfolder, so one check on the subfolder
    // covers both.
    tdm->CrearCarpetaSolicitud();
    EXPECT_TRUE(QDir(tdm->NombreCarpetaSolicitud() + QStringLiteral("/bio")).exists());
}

}  // namespace
}  // namespace tessaly
