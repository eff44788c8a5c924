/*
 * Checks that initDataBase brings a store of an older layout up to version 106 without losing its
 * rows. Each test starts from a fresh store made by a script in a temporary folder, changes it if
 * the case needs it, and then opens it through TDM. Results are read back by SQL or through the
 * views. Where nothing may change, a hash of the store file is compared before and after.
 */
#include "core/crypto/Hashes.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Stores of older layouts come from a script, as an older program would have left them.
class SchemaUpgradeTest : public ::testing::Test {
protected:
    // Points every folder at the temporary one and has the script build the store there, with the
    // same password the tests open it with. A fatal failure here makes gtest skip the test body,
    // so no test runs on a half-made store.
    void SetUp() override {
        settings.appDir = dir.path();
        settings.workstationFolder = dir.path();
        settings.storePassword = QStringLiteral("quorbelmintaxes");
        settings.documentsAddress = QStringLiteral("https://www.test/documentos");
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(TESSALY_FIXTURES_DIR "/make_old_store.sh"), dir.path(), settings.storePassword});
        ASSERT_TRUE(script.waitForFinished(30000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }
    // Reads a single value past the views, straight from the database that tdm has open.
    QVariant value(TDM& tdm, const QString& sql, const QVariantList& values = {}) {
        return tdm.store().database().scalar(sql, values);
    }
    // Covers the bytes of the file, so it notices writes that a query would not show.
    QString storeHash() { return generateHash(TDM::storePath(dir.path())); }

    QTemporaryDir dir;
    TDMSettings settings;
    FixedRegistrationAuthority authority{7, QStringLiteral("7")};
};

TEST_F(SchemaUpgradeTest, OldStoreReachesTheCurrentLayoutKeepingItsRows) {
    TDM tdm(settings, authority);
    tdm.initDataBase();
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT version FROM version")).toLongLong(), 106);

    // Dossiers survive and open through the current views.
    TableHandle& main = tdm.ViewMain();
    // The old store holds two dossiers. The count is fatal because the checks that follow read the
    // first one.
    ASSERT_EQ(main.recordCount(), 2);
    main.first();
    EXPECT_EQ(main.text(QStringLiteral("CommonName")), QStringLiteral("MUÑOZ, ANA"));
    // EstadoCalc and LookUpTipoCert are worked out by the view, so they show that the lookups
    // function on upgraded rows too.
    EXPECT_EQ(main.text(QStringLiteral("EstadoCalc")), QStringLiteral("Completado"));
    EXPECT_EQ(main.text(QStringLiteral("LookUpTipoCert")), QStringLiteral("P.F.-AR1"));
    EXPECT_EQ(tdm.view(View::extratitular).value(QStringLiteral("fcreacion")).toDateTime(),
              QDateTime(QDate(2014, 5, 6), QTime(10, 0)));
    EXPECT_TRUE(tdm.view(View::extratitular).hasField(QStringLiteral("NIFSuscriptorPJ")));

    // The key-data step kept its own field types; the later fields came with the layout completion.
    const QStringList extension = tdm.store().database().columns(QStringLiteral("extensiontitular"));
    EXPECT_TRUE(extension.contains(QStringLiteral("SSL_TipoSSLEV")));
    EXPECT_TRUE(extension.contains(QStringLiteral("NRP_NIP")));

    // Reference rows and concept fixes.
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT count(*) FROM detperfil")).toLongLong(), 5);
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT count(*) FROM OIDExtension")).toLongLong(), 40);
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT concepto FROM tipocert WHERE codigo = 'AA'")).toString(),
              QStringLiteral("Certificado de persona física"));
    // The stored concept ended in a cut word, which the upgrade completes.
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT concepto FROM tipocert WHERE codigo = 'XX'")).toString(),
              QStringLiteral("Certificado de Organo Administrativo"));
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT OID_Politica_Aut_EC FROM tipocert WHERE codigo = 'AA'")).toString(),
              QStringLiteral("2.999.1.3.4.1"));
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT OID_Politica_Firma_ES FROM tipocert WHERE codigo = 'AB'")).toString(),
              QStringLiteral("2.999.1.2.4.1"));
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT OID_Politica_Firma_ES FROM tipocert WHERE codigo = 'RJ'")).toString(),
              QStringLiteral("2.999.1.2.4.1"))
        << "a row the steps leave without a policy (only the first of its group gets one) is completed";
    // The types must be there exactly once: 0 would mean a row was not added, 2 that it was added
    // again.
    for (const char* code : {"AD", "OA", "EE", "SE", "SL", "SD"})
        EXPECT_EQ(
            value(tdm, QStringLiteral("SELECT count(*) FROM tipocert WHERE codigo = ?"), {QString::fromLatin1(code)})
                .toLongLong(),
            1)
            << code;
    // The subquery sorts first, so the countries are joined by Orden. Each item is a code followed
    // by its position, which checks both in one string.
    EXPECT_EQ(value(tdm, QStringLiteral(
                             "SELECT group_concat(iso || Orden, ' ') FROM (SELECT * FROM isocountry ORDER BY Orden)"))
                  .toString(),
              QStringLiteral("es1 ec2 ar3 pt4"));

    // New dossiers work on the upgraded store.
    tdm.appendDossier();
    // Posting brings the two dossiers of the script to three.
    tdm.ViewMain().post();
    EXPECT_EQ(tdm.ViewMain().recordCount(), 3);
}

TEST_F(SchemaUpgradeTest, ACurrentStoreIsNotTouchedAndNothingIsAddedTwice) {
    { TDM(settings, authority).initDataBase(); }
    // Taken once the temporary TDM above is gone, so it describes the file as a finished first
    // opening leaves it.
    const QString afterFirst = storeHash();
    {
        TDM again(settings, authority);
        again.initDataBase();
        // A row that the upgrade adds, counted after a second opening.
        EXPECT_EQ(value(again, QStringLiteral("SELECT count(*) FROM detperfil WHERE OID = 'CATCERTN4'")).toLongLong(),
                  1);
        EXPECT_EQ(value(again, QStringLiteral("SELECT count(*) FROM tipocert WHERE codigo = 'OA'")).toLongLong(), 1);
    }
    // The same hash means the second opening wrote nothing to the file, not even equal values.
    EXPECT_EQ(storeHash(), afterFirst);
}

TEST_F(SchemaUpgradeTest, AStoreThatSaysItIsCurrentStillGetsTheFieldsItLacks) {
    // Some installations reached version 106 without the fields only a delivered store carried.
    {
        // The inner block closes this connection before TDM opens the same file. The version table
        // is written by hand, so the store claims 106 while its tables are still the old ones.
        SqlCipherDatabase db(TDM::storePath(dir.path()), settings.storePassword, SqlCipherDatabase::OpenMode::Existing);
        db.exec(QStringLiteral("CREATE TABLE version (version INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO version VALUES (106)"));
    }
    TDM tdm(settings, authority);
    tdm.initDataBase();
    // The missing fields must be found by looking at the columns, since the version number alone
    // would say there is nothing to do.
    for (const auto& [table, field] :
         {std::pair{"extratitular", "chk_CertReconoc"}, std::pair{"extratitular", "NIFSuscriptorPJ"},
          std::pair{"extensiontitular", "NRP_NIP"}})
        EXPECT_TRUE(tdm.store().database().columns(QString::fromLatin1(table)).contains(QString::fromLatin1(field)))
            << field;
    // A dossier that can be posted shows that the completed tables are usable, not just that their
    // columns exist.
    tdm.appendDossier();
    EXPECT_TRUE(tdm.ViewMain().post());
    EXPECT_EQ(value(tdm, QStringLiteral("SELECT version FROM version")).toLongLong(), 106);
}

TEST_F(SchemaUpgradeTest, TheConceptFixCompletesOnlyTheCutWord) {
    {
        // Rows of two values fit because tipocert still has two columns here; after the upgrade
        // this INSERT would no longer match the table.
        SqlCipherDatabase db(TDM::storePath(dir.path()), settings.storePassword, SqlCipherDatabase::OpenMode::Existing);
        db.exec(QStringLiteral(
            "INSERT INTO tipocert VALUES ('Y1', 'Unidad Administrativa'), ('Y2', 'Acto Administrativo'), "
            "('Y3', 'Administrativ y más')"));
    }
    TDM tdm(settings, authority);
    tdm.initDataBase();
    // XX comes with the script's store. Adding the missing letter wherever "Administrativ" occurs
    // would spoil Y1 and Y2 into "Administrativoa" and "Administrativoo", so the fix must apply
    // only where the word stops. Y3 has it in mid text.
    const struct {
        const char* code;
        QString concepto;
    } cases[] = {{"XX", QStringLiteral("Certificado de Organo Administrativo")},
                 {"Y1", QStringLiteral("Unidad Administrativa")},
                 {"Y2", QStringLiteral("Acto Administrativo")},
                 {"Y3", QStringLiteral("Administrativo y más")}};
    for (const auto& c : cases)
        EXPECT_EQ(
            value(tdm, QStringLiteral("SELECT concepto FROM tipocert WHERE codigo = ?"), {QString::fromLatin1(c.code)})
                .toString(),
            c.concepto)
            << c.code;
}

TEST_F(SchemaUpgradeTest, AFieldMissingFromTheFileIsAnErrorNotItsName) {
    // Opened directly, without TDM, so the field is still missing.
    SqlCipherDatabase db(TDM::storePath(dir.path()), settings.storePassword, SqlCipherDatabase::OpenMode::Existing);
    // SQLite can take an unknown name in double quotes for a text and return the name itself as
    // the value. The quoting must avoid that, or a missing field would pass for data.
    EXPECT_THROW(
        db.scalar(QStringLiteral("SELECT %1 FROM titular").arg(quoteIdentifier(QStringLiteral("NIFSuscriptorPJ")))),
        StoreError);
}

TEST_F(SchemaUpgradeTest, AFailingStepLeavesTheStoreAsItWas) {
    // Without extratitular the test for the mandatary fields cannot run: the opening fails.
    QProcess drop;
    drop.start(QStringLiteral("sqlcipher"), {TDM::storePath(dir.path())});
    // The key has to be the first statement, or the tool could not read the encrypted file in
    // order to drop the table.
    drop.write(QStringLiteral("PRAGMA key = '%1';\nDROP TABLE extratitular;\n").arg(settings.storePassword).toUtf8());
    // Ends the tool's input, which is what makes it quit.
    drop.closeWriteChannel();
    ASSERT_TRUE(drop.waitForFinished(10000));
    // Taken after the drop, so it stands for the store as the failing opening finds it.
    const QString before = storeHash();
    TDM tdm(settings, authority);
    EXPECT_THROW(tdm.initDataBase(), StoreError);
    // Steps that ran before the failure must leave no trace in the file.
    EXPECT_EQ(storeHash(), before);
}

}  // namespace
}  // namespace tessaly
