/*
 * Exercises the queue of request packages waiting for the authority and the run that signs them
 * again and uploads them. Lambdas in the fixture take the place of mail, upload and the dossier
 * update; they record which request reached them, and each upload uses up one scripted verdict. A
 * publication test queues packages, sets the signer or the verdicts, calls publish(), and then
 * compares those records with the log and with what is left in the folder. Other tests call the
 * queue, the request summary and the name rules directly.
 */
#include "core/issuing/PendingQueue.h"
#include "core/issuing/ZipArchive.h"
#include "support/QueuedPackage.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class PendingQueueTest : public ::testing::Test {
protected:
    // dir is declared before queue, and members are initialised in that order, so the folder path
    // exists by the time queue is built from it.
    PendingQueueTest() : queue(dir.filePath(QStringLiteral("pendientes"))) {
        QDir().mkpath(queue.folder());
        services.signer = &signer;
        services.mailSubscriber = [this](const QString& code, const QString&) {
            // Recorded before the result is decided, so the list shows attempts as well as
            // successes.
            mailed.append(code);
            return !code.isEmpty();
        };
        services.upload = [this](const QString& package, const QString& localizador) {
            uploaded.append(localizador);
            // Overwritten at each upload, so after a run with several packages it holds the
            // entries of the last one uploaded.
            uploadedEntries = *readZip(package, nullptr);
            // With no verdict left the upload is accepted, so a test scripts just the refusals it
            // needs, in upload order.
            return verdicts.isEmpty() ? TSubmissionVerdict{true, {}, {}, {}} : verdicts.takeFirst();
        };
        services.afterSend = [this](const QString& code) { issued.append(code); };
    }
    // A queued package as Generate ID leaves it. FILEDAS: the locator its file is named after, when another.
    QString queuePackage(const QString& localizador, const QList<ZipEntry>& extra = {},
                         const QString& filedAs = QString()) {
        QList<ZipEntry> entries = test::queuedPackage(localizador);
        entries += extra;
        // The entries speak for localizador while the file name may use filedAs, which is how a
        // package filed under another request's name is made.
        const QString path = queue.packagePath(filedAs.isEmpty() ? localizador : filedAs);
        EXPECT_TRUE(writeZip(path, entries, nullptr));
        return path;
    }
    // Copies the log, error count and cancelled flag out because the publication object ends with
    // this call. Verdicts and records are not reset, so a test that publishes several times clears
    // what it compares.
    QList<TPublishedPackage> publish(bool deleteKnown = false) {
        PendingPublication publication(queue, services, op);
        publication.deleteKnown = deleteKnown;
        const QList<TPublishedPackage> outcomes = publication.run();
        log = publication.log();
        errors = publication.errors();
        cancelled = publication.cancelled();
        return outcomes;
    }

    QTemporaryDir dir;
    PendingQueue queue;
    test::SoftwareSigner signer{"Operador RA"};
    test::ScriptedOperator op;
    TPublicationServices services;
    QList<TSubmissionVerdict> verdicts;
    QStringList mailed, uploaded, issued;
    QList<ZipEntry> uploadedEntries;
    QString log;
    int errors = 0;
    bool cancelled = false;
};

TEST_F(PendingQueueTest, NamesSayTheDossierAndTheAuthority) {
    // The locator is what lies between "pkcs_" and ".zip", and the hyphen divides it: 377143561-7
    // gives user 377143561 and operator 7.
    const TPendingName name = TPendingName::of(QStringLiteral("/q/pkcs_377143561-7.zip"));
    EXPECT_EQ(name.localizador, QStringLiteral("377143561-7"));
    EXPECT_EQ(name.usuario, QStringLiteral("377143561"));
    EXPECT_EQ(name.operador, QStringLiteral("7"));
    // Without a hyphen the name cannot be divided, so the user part stays empty instead of taking
    // the whole text.
    EXPECT_EQ(TPendingName::of(QStringLiteral("pkcs_singuion.zip")).usuario, QString());
}

TEST_F(PendingQueueTest, APackageSetAsideIsGivenBackOrDroppedAfterACrash) {
    const auto content = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A: the new package was being sent (it waits in the queue): the earlier one goes.
    write(queue.packagePath(QStringLiteral("100-7")), "earlier A");
    // Setting aside frees the queue name, so the write that follows creates a new package and does
    // not replace the earlier one.
    EXPECT_TRUE(queue.setAside(QStringLiteral("100-7")));
    write(queue.packagePath(QStringLiteral("100-7")), "new A");
    // B: the crash came before the new one was queued, or after it was accepted: the earlier one comes back.
    write(queue.packagePath(QStringLiteral("200-7")), "earlier B");
    EXPECT_TRUE(queue.setAside(QStringLiteral("200-7")));
    EXPECT_FALSE(queue.setAside(QStringLiteral("300-7"))) << "nothing to set aside";

    // The presence of a package under the normal name decides: 100-7 has one, so its earlier copy
    // is dropped; 200-7 has none, so its copy returns.
    queue.settleSetAside();
    EXPECT_EQ(content(queue.packagePath(QStringLiteral("100-7"))), QByteArray("new A"));
    EXPECT_EQ(content(queue.packagePath(QStringLiteral("200-7"))), QByteArray("earlier B"));
    EXPECT_EQ(QDir(queue.folder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("pkcs_100-7.zip"), QStringLiteral("pkcs_200-7.zip")}))
        << "nothing is left aside";
}

TEST_F(PendingQueueTest, PublicationSignsAgainUploadsAndEmptiesTheQueue) {
    const QByteArray scan = "%PDF-1.4\n% DNI escaneado\n";
    queuePackage(QStringLiteral("100-7"), {{QStringLiteral("DNI_100-7_IMG1.slc"), scan}});
    const QList<TPublishedPackage> outcomes = publish();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].published);
    // The dossier update and the mail receive the user part alone, 100, and not the whole locator
    // 100-7.
    EXPECT_EQ(issued, QStringList{"100"});
    EXPECT_EQ(mailed, QStringList{"100"});
    EXPECT_TRUE(queue.packages().isEmpty());
    EXPECT_EQ(errors, 0);
    // Entries fall into three groups by suffix: the client copy and attached images must arrive
    // byte for byte, and the rest must carry a signature that verifies.
    for (const auto& [name, bytes] : uploadedEntries) {
        if (name.endsWith(QLatin1String("_client.sig"))) {
            EXPECT_EQ(bytes, QByteArrayLiteral("client copy")) << "the client copy is not signed";
            continue;
        }
        if (name.endsWith(QLatin1String("_IMG1.slc"))) {
            EXPECT_EQ(bytes, scan) << "an attached image travels as it was packed";
            continue;
        }
        // Both signers verify over the unchanged document.
        const auto verified = cmssignature::verify(bytes, QString(), nullptr);
        ASSERT_TRUE(verified.has_value()) << name.toStdString();
        // The identification document is plain text beginning with the locator and a line break,
        // while the other signed documents are XML and begin with "<".
        EXPECT_TRUE(
            verified->document.startsWith(name.endsWith(QLatin1String("_identificacion.sig")) ? "100-7\r\n" : "<"))
            << name.toStdString();
    }
}

TEST_F(PendingQueueTest, FailedSignatureKeepsThatPackageAndTheRunGoesOn) {
    const QString first = queuePackage(QStringLiteral("100-7"));
    queuePackage(QStringLiteral("200-7"));
    signer.failAt = 1;
    // Code 1 concerns this one signature, so the next package is still tried; the codes in the
    // following test stop the whole run.
    signer.failCode = 1;
    // Read before publishing, so a package rewritten halfway through signing would show up as a
    // difference.
    const QByteArray before = [&] {
        QFile file(first);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QList<TPublishedPackage> outcomes = publish();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_FALSE(outcomes[0].published);
    EXPECT_TRUE(outcomes[1].published);
    EXPECT_EQ(issued, QStringList{"200"});
    EXPECT_EQ(queue.packages(), QStringList{first});
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before) << "a package that could not be signed stays untouched";
    // The error is logged and counted once for the package, not once for each document inside it.
    EXPECT_EQ(log.count(QStringLiteral("ERROR : ")), 1);
    EXPECT_EQ(errors, 1);
}

TEST_F(PendingQueueTest, TokenFailuresStopTheRun) {
    // These codes are taken as trouble with the token itself, which would hit the following
    // packages as well, so the run stops at the first one.
    for (const int code : {5, 8, 9}) {
        queuePackage(QStringLiteral("100-7"));
        queuePackage(QStringLiteral("200-7"));
        // The count is put back so that failAt = 1 again means the first signature of this pass.
        signer.signatures = 0;
        signer.failAt = 1;
        signer.failCode = code;
        uploaded.clear();
        // The one outcome belongs to the package that failed; the second package is not attempted
        // and gets none.
        EXPECT_EQ(publish().size(), 1) << code;
        EXPECT_TRUE(cancelled) << code;
        EXPECT_TRUE(uploaded.isEmpty()) << code;
    }
}

TEST_F(PendingQueueTest, RefusalClasses) {
    struct Case {
        const char* errorClass;
        bool deleteKnown;
        // Empty means no question is expected for that class, so no answer is queued.
        std::optional<bool> answer;  // the operator's answer to "¿desea continuar?"
        bool runGoesOn;
        bool packageKept;
    };
    const Case cases[] = {
        {"generic", false, true, true, true},
        {"generic", false, false, false, true},
        {"authentication", false, {}, false, true},
        {"authorization", false, {}, false, true},
        {"user", false, {}, true, true},
        {"user", true, {}, true, false},
    };
    for (const Case& c : cases) {
        // Several cases leave packages behind, so the folder is rebuilt to give each case exactly
        // two.
        QDir(queue.folder()).removeRecursively();
        QDir().mkpath(queue.folder());
        queuePackage(QStringLiteral("100-7"));
        queuePackage(QStringLiteral("200-7"));
        uploaded.clear();
        issued.clear();
        // One verdict is scripted, so the first upload is refused and a second one, if reached, is
        // accepted. That is why errors is 1 in every case.
        verdicts = {{false, QLatin1String(c.errorClass), QStringLiteral("ya existe"), {}}};
        if (c.answer) op.answerYesNo(*c.answer);
        publish(c.deleteKnown);
        const std::string name = std::string(c.errorClass) + (c.deleteKnown ? " delete" : "");
        // Two uploads mean the run went on to 200-7 after the refusal; one means it stopped there.
        EXPECT_EQ(uploaded.size(), c.runGoesOn ? 2 : 1) << name;
        // A refused package leaves the queue in just one case, class "user" with deleteKnown set;
        // otherwise it stays to be tried again.
        EXPECT_EQ(queue.contains(QStringLiteral("100-7")), c.packageKept) << name;
        EXPECT_EQ(log.startsWith(QLatin1String("ERROR : pkcs_100-7.zip :ya existe\n")), true) << name;
        EXPECT_EQ(log.contains(QLatin1String("      Eliminado pkcs_100-7.zip")), !c.packageKept) << name;
        EXPECT_EQ(errors, 1) << name;
    }
}

// A request the authority accepted before its dossier was marked (the
// program stopped in between) is answered "localizator": the dossier is sent.
TEST_F(PendingQueueTest, ARequestTheAuthorityKnowsIsRecordedAsSent) {
    queuePackage(QStringLiteral("100-7"));
    // The verdict says not accepted, yet this class counts as published: the dossier is updated,
    // the package leaves the queue and no error is counted.
    verdicts = {{false, QStringLiteral("localizator"), QStringLiteral("ya existe"), {}}};
    const QList<TPublishedPackage> outcomes = publish();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].published);
    EXPECT_EQ(issued, QStringList{"100"});
    EXPECT_FALSE(queue.contains(QStringLiteral("100-7")));
    EXPECT_EQ(errors, 0);
}

// The dossier marked sent is the one the package speaks for, never the one its file is named after.
TEST_F(PendingQueueTest, APackageUnderAnotherRequestsNameIsRefused) {
    queuePackage(QStringLiteral("100-7"), {}, QStringLiteral("200-7"));
    const QList<TPublishedPackage> outcomes = publish();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_FALSE(outcomes[0].published);
    EXPECT_EQ(outcomes[0].error, QStringLiteral("el paquete es de la petición 100-7, no de 200-7"));
    // The mismatch is found before anything is uploaded, so neither request is affected and the
    // file stays for the operator to look at.
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_TRUE(issued.isEmpty());
    EXPECT_TRUE(queue.contains(QStringLiteral("200-7")));
}

TEST_F(PendingQueueTest, ClimbingEntryIsRefusedWithoutWritingOutside) {
    queuePackage(QStringLiteral("100-7"), {{QStringLiteral("..%2Fescaped"), QByteArrayLiteral("x")}});
    // writeZip refuses unsafe names itself, so the hostile entry is patched into the file.
    QFile package(queue.packagePath(QStringLiteral("100-7")));
    ASSERT_TRUE(package.open(QIODevice::ReadWrite));
    QByteArray bytes = package.readAll();
    // Both names are 12 bytes long, so the sizes and offsets recorded in the archive stay valid.
    // replace() changes each occurrence, which covers the name in the entry's own header and in
    // the central directory.
    bytes.replace("..%2Fescaped", "../escaped.x");
    package.seek(0);
    package.write(bytes);
    package.close();

    const QList<TPublishedPackage> outcomes = publish();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_FALSE(outcomes[0].published);
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_TRUE(log.contains(QLatin1String("refused entry name: ../escaped.x")));
    // From a working folder directly inside the temporary directory, "../" leads to that
    // directory, so this is where the file would have landed.
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("escaped.x"))));
    EXPECT_TRUE(queue.contains(QStringLiteral("100-7")));
}

TEST_F(PendingQueueTest, SummaryNamesTheSubscriberOrTheEntityAndItsRepresentative) {
    // Builds the smallest request that can hold extensions; the summary is read from these OID and
    // value pairs.
    const auto requestWith = [](const QList<QPair<const char*, const char*>>& extensions) {
        QByteArray xml = "<ApplicationForm><Applicant><Extensions>";
        for (const auto& [oid, value] : extensions)
            xml += QByteArray("<Extension><ExtensionOID>") + oid + "</ExtensionOID><ExtensionValue>" + value +
                   "</ExtensionValue></Extension>";
        return xml + "</Extensions></Applicant></ApplicationForm>";
    };
    // The summary takes its fields from the document inside the signed entry, so the request must
    // be properly signed and not stored as bare XML.
    test::SoftwareSigner subscriberSide;
    const QString person = queue.packagePath(QStringLiteral("100-7"));
    writeZip(person,
             {{"100-7_pkcs.sig", *subscriberSide.sign(requestWith({{"2.999.1.20.3", "Ana"},
                                                                   {"2.999.1.20.4", "Ruiz"},
                                                                   {"2.999.1.20.5", ""},
                                                                   {"2.999.1.20.6", "12345678Z"}}),
                                                      nullptr)}},
             nullptr);
    const QString entity = queue.packagePath(QStringLiteral("200-7"));
    writeZip(entity,
             {{"200-7_pkcs.sig", *subscriberSide.sign(requestWith({{"2.999.1.20.1", "Nandu SL"},
                                                                   {"2.999.1.20.2", "B12345674"},
                                                                   {"2.999.1.10.1", "Jose"},
                                                                   {"2.999.1.10.2", "Alvarez"},
                                                                   {"2.999.1.10.3", "Gil"},
                                                                   {"2.999.1.10.4", "87654321X"}}),
                                                      nullptr)}},
             nullptr);
    // The second surname is empty here, and the expected text shows no trailing space after "Ana
    // Ruiz".
    EXPECT_EQ(pendingRequestSummary(person, QStringLiteral("es"), nullptr),
              QStringLiteral("Resumen solicitud 100-7:\r\n\r\nTitular:Ana Ruiz\r\nNIF:12345678Z"));
    // The country code changes the labels: "ec" gives RUC for the entity and CI for the
    // representative, where "es" gave NIF for the person.
    EXPECT_EQ(pendingRequestSummary(entity, QStringLiteral("ec"), nullptr),
              QStringLiteral("Resumen solicitud 200-7:\r\n\r\nTitular:Nandu SL\r\nRUC:B12345674\r\n"
                             "Representante:Jose Alvarez Gil\r\nCI:87654321X"));
    QString error;
    // A package that cannot be read gives an empty summary, and the reason is returned through the
    // error pointer.
    EXPECT_EQ(pendingRequestSummary(dir.filePath(QStringLiteral("none.zip")), QStringLiteral("es"), &error), QString());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PackageEntryNames, OnlyPlainNamesOfTheAlphabet) {
    // Accented letters, spaces and "~" are allowed, since entity names can form part of an entry
    // name. fromUtf8 is needed to decode them correctly.
    for (const char* good : {"377143561-7_pkcs.sig", "Construcciones Ñandú SL_377-7_IMG1.slc", "a~"})
        EXPECT_TRUE(isPackageEntryName(QString::fromUtf8(good))) << good;
    // The refused names cover path separators, a leading dot, a drive-like colon, the empty name
    // and characters with a meaning to a shell.
    for (const char* bad : {"../x", "a/b", "a\\b", ".hidden", "c:x", "", "a;b", "$(x)"})
        EXPECT_FALSE(isPackageEntryName(QString::fromUtf8(bad))) << bad;
}

}  // namespace
}  // namespace tessaly
