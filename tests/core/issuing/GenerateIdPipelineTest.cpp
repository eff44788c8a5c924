/*
 * Runs the whole ID generation against recording services, a software signer and a scripted
 * operator, with real temporary folders for the queue and the secured copies. A run builds the
 * documents, signs them, and then either sends the package or leaves it in the queue; printing,
 * mail and billing follow an accepted send. The services append each call to one list, so the
 * tests can check order as well as presence. Other checks look at the cancel code, the files left
 * on disk and the password digits stored in the dossier.
 */
#include "core/issuing/GenerateIdPipeline.h"
#include "core/issuing/PendingQueue.h"
#include "core/issuing/ZipArchive.h"
#include "core/request/XmlNode.h"
#include "support/RecordingIssuingServices.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::RecordingServices;

class GenerateIdPipelineTest : public ::testing::Test {
protected:
    // Builds a fresh pipeline for each call while services, signer, operator and folders persist,
    // so a second call sees the queue and stored fields left by the first. It also overwrites
    // password, so digits from an earlier run must be saved before calling it again.
    TGenerateIdResult run(const TGenerateIdInputs& inputs = {}) {
        TIssuingFolders folders{dir.filePath(QStringLiteral("pendientes")),
                                dir.filePath(QStringLiteral("SeguridadPeticion")), true, work.path()};
        // Set before the run starts, because the services need the path while the run is going on
        // to tell whether the secured copy exists when the mail is sent.
        services.secureCopy = QDir(folders.secure).filePath(QStringLiteral("pkcs_377143561-7.zip"));
        GenerateIdPipeline pipeline(services, signer, op, folders);
        // Captions pile up over several runs in one test; the step number is dropped because the
        // captions already begin with it.
        pipeline.showStep = [this](int, const QString& caption) { steps.append(caption); };
        const TGenerateIdResult result = pipeline.InitProcess(inputs);
        password = pipeline.clientPassword();
        return result;
    }
    // Matches by prefix because recorded calls carry their arguments after the name, as in "print
    // carta" followed by the password.
    QStringList callsStarting(const QString& prefix) const {
        QStringList found;
        for (const QString& call : services.calls)
            if (call.startsWith(prefix)) found.append(call);
        return found;
    }

    QTemporaryDir dir, work;
    RecordingServices services;
    test::SoftwareSigner signer;
    test::ScriptedOperator op;
    QStringList steps;
    QString password;
};

TEST_F(GenerateIdPipelineTest, OnlineRunSendsMarksSentAndKeepsTheSecuredCopyBeforeTheMail) {
    const TGenerateIdResult result = run();
    ASSERT_EQ(result.end, TGenerateIdResult::End::Sent) << result.message.toStdString();
    EXPECT_EQ(steps, (QStringList{"1 - Generar documento ID (377143561-7)", "2 - Firmar documento ID",
                                  "3 -Enviar documento ID"}));
    // The password is split so that no single channel carries it whole. With 12345678, the prints
    // show 1234****, the dossier stores ****5678 and the mail carries 5678.
    const QString masked = password.left(4) + QStringLiteral("****");
    // The order matters here: markSent comes straight after send, so a failure in printing, mail
    // or billing cannot leave an accepted request looking unsent.
    EXPECT_EQ(services.calls,
              (QStringList{"build ", "store titular.C944=****" + password.mid(4, 4), "send", "markSent",
                           "print formulario " + masked, "print contrato " + masked, "mail " + password.mid(4, 4),
                           "billing", "requestData", "print carta " + masked}));
    EXPECT_TRUE(services.secureCopyBeforeMail)
        << "an accepted request can reach the device even if the mail ends the run";
    EXPECT_EQ(result.securePath, services.secureCopy);
    // A package that was sent must not stay in the queue, or a later publication would send it
    // again.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pendientes/pkcs_377143561-7.zip"))));
}

TEST_F(GenerateIdPipelineTest, CompletedDossierKeepsItsPasswordField) {
    services.isCompleted = true;
    ASSERT_EQ(run().end, TGenerateIdResult::End::Sent);
    // With nothing written to the dossier, the letter is where the full password appears, so it is
    // expected unmasked in the next check.
    EXPECT_EQ(callsStarting(QStringLiteral("store")), QStringList());
    EXPECT_EQ(callsStarting(QStringLiteral("print carta")), QStringList{"print carta " + password});
}

TEST_F(GenerateIdPipelineTest, TokenSerialTravelsAsAnExtensionExceptForServerCertificates) {
    // The number is how often the extension must appear: exactly once for AA and SD, and not at
    // all for SL, although the same serial is supplied in all three runs.
    for (const auto& [type, expected] : {std::pair{"AA", 1}, std::pair{"SD", 1}, std::pair{"SL", 0}}) {
        services.type = QLatin1String(type);
        TGenerateIdInputs inputs;
        inputs.tokenSerial = QStringLiteral("A1B2C3");
        ASSERT_EQ(run(inputs).end, TGenerateIdResult::End::Sent) << type;
        QByteArray request;
        // The entry is found by its suffix because the front of the name varies with the request.
        for (const auto& [name, bytes] : services.sentPackage)
            if (name.endsWith(QLatin1String("_pkcs.sig"))) request = bytes;
        const QByteArray document = cmssignature::verify(request, QString(), nullptr)->document;
        // simplified() reduces each run of whitespace to one space, so line breaks and indentation
        // between the two elements do not affect the match.
        EXPECT_EQ(document.simplified().count(
                      "<ExtensionOID>2.999.1.47.1</ExtensionOID> <ExtensionValue>A1B2C3</ExtensionValue>"),
                  expected)
            << type;
    }
}

TEST_F(GenerateIdPipelineTest, CancelCodesLeaveTheDossierUnsent) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int code;
    };
    // Code 1 covers both failing to build and failing to sign, while 2 means the authority said
    // no. The oversized and unwritable-queue tests below cover codes 4 and 6.
    const QList<Case> cases = {
        {"documents cannot be built", [this] { services.buildError = QStringLiteral("fecha"); }, 1},
        {"a document is not signed", [this] { signer.failAt = 2; }, 1},
        {"the authority refuses", [this] { services.accept = false; }, 2},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so whatever an earlier case arranged is put back first. The
        // signature count goes back to zero together with failAt, which picks the signature that
        // fails.
        services.calls.clear();
        signer.failAt = 0;
        signer.signatures = 0;
        services.buildError.clear();
        services.accept = true;
        c.arrange();
        const TGenerateIdResult result = run();
        EXPECT_EQ(result.end, TGenerateIdResult::End::Cancelled) << c.name;
        EXPECT_EQ(result.cancelCode, c.code) << c.name;
        EXPECT_EQ(callsStarting(QStringLiteral("markSent")), QStringList()) << c.name;
        EXPECT_EQ(callsStarting(QStringLiteral("print")), QStringList()) << c.name;
        // In a normal run the digits are stored before the send, so a refusal has to undo that
        // store. For a dossier that had none, the field must read empty again.
        EXPECT_EQ(services.stored.value(QStringLiteral("titular.C944")), QString())
            << c.name << ": the dossier keeps no digits the authority never saw";
        EXPECT_EQ(PendingQueue(dir.filePath(QStringLiteral("pendientes"))).packages(), QStringList()) << c.name;
    }
}

// An earlier queued package of the same request, and the digits that went
// with it, survive a refused re-issue; the digits of an accepted one replace them.
TEST_F(GenerateIdPipelineTest, ARefusedReissueKeepsTheQueuedRequestAndItsDigits) {
    // Queuing first gives the dossier a package and digits that the refused run could damage,
    // since that run uses the same locator and so the same file name.
    TGenerateIdInputs offline;
    offline.WithConexion = false;
    ASSERT_EQ(run(offline).end, TGenerateIdResult::End::Queued);
    const QString queued = PendingQueue(dir.filePath(QStringLiteral("pendientes"))).packagePath(services.locator());
    // The bytes are read inside a lambda so that the file is closed again before the next run
    // works on the same path.
    const QByteArray queuedBytes = [&] {
        QFile file(queued);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString queuedDigits = services.stored.value(QStringLiteral("titular.C944"));
    EXPECT_EQ(queuedDigits, QStringLiteral("****") + password.mid(4, 4));

    services.accept = false;
    EXPECT_EQ(run().cancelCode, 2);
    // The refused run made a password of its own, so the comparison is with the digits saved
    // earlier and not with the current password.
    EXPECT_EQ(services.stored.value(QStringLiteral("titular.C944")), queuedDigits);
    QFile kept(queued);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), queuedBytes) << "the queued package is the earlier one, untouched";

    services.accept = true;
    ASSERT_EQ(run().end, TGenerateIdResult::End::Sent);
    EXPECT_EQ(services.stored.value(QStringLiteral("titular.C944")), QStringLiteral("****") + password.mid(4, 4));
    EXPECT_FALSE(QFile::exists(queued)) << "an accepted request leaves the queue";
}

TEST_F(GenerateIdPipelineTest, OversizedImageCancelsWithCodeFour) {
    // An attachment over the size limit: the package is built but may not be sent.
    QFile image(dir.filePath(QStringLiteral("scan.jpg")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // 1900 * 1024 is 1,945,600 bytes, against a limit of 1800 kb, or 1,843,200 bytes.
    image.write(QByteArray(1900 * 1024, 'x'));
    // Closing flushes the data, so the pipeline finds the full size on disk.
    image.close();
    // Adds the large image to the normal documents, so the size is the only thing that differs
    // from a run that succeeds.
    struct OversizedServices : RecordingServices {
        QString path;
        TRequestDocuments buildDocuments(const TRequestDevice& device, const TRequestOptions& options) override {
            TRequestDocuments documents = RecordingServices::buildDocuments(device, options);
            documents.staging.append({path, QStringLiteral("Escaneo"), true, QStringLiteral("DNI")});
            return documents;
        }
    } oversized;
    oversized.path = image.fileName();
    GenerateIdPipeline pipeline(oversized, signer, op, {dir.filePath("p"), dir.filePath("s"), true, work.path()});
    const TGenerateIdResult result = pipeline.InitProcess({});
    EXPECT_EQ(result.cancelCode, 4);
    EXPECT_TRUE(result.message.endsWith(QString::fromUtf8("El tamaño máximo permitido es de 1800 kb")));
    EXPECT_FALSE(oversized.calls.contains(QStringLiteral("send")));
}

TEST_F(GenerateIdPipelineTest, OfflineRunQueuesThePackageWhole) {
    TGenerateIdInputs inputs;
    inputs.WithConexion = false;
    const TGenerateIdResult result = run(inputs);
    ASSERT_EQ(result.end, TGenerateIdResult::End::Queued);
    EXPECT_EQ(steps.last(), QStringLiteral("3 -Preparar documento ID"));
    // Hidden files are listed too, so a temporary file left beside the finished package would fail
    // the check.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("pendientes"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"pkcs_377143561-7.zip"});
    EXPECT_FALSE(services.calls.contains(QStringLiteral("send")));
    EXPECT_FALSE(services.calls.contains(QStringLiteral("markSent"))) << "a queued request is still pending";
    EXPECT_EQ(callsStarting(QStringLiteral("mail")), QStringList()) << "nothing reaches the authority off line";

    // A queue that cannot be written cancels with code 6.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // An ordinary file takes the path given as the queue folder, so no folder can be created there
    // and no package can be written inside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GenerateIdPipeline pipeline(services, signer, op, {blocker.fileName(), dir.filePath("s"), true, work.path()});
    EXPECT_EQ(pipeline.InitProcess(inputs).cancelCode, 6);
}

TEST_F(GenerateIdPipelineTest, FailedMailOrBillingEndsTheProgramAfterTheSend) {
    services.mailWorks = false;
    TGenerateIdResult result = run();
    EXPECT_EQ(result.end, TGenerateIdResult::End::EndProgram);
    EXPECT_TRUE(result.message.startsWith(QLatin1String("No se ha podido enviar el correo con la clave.")));
    // The authority already has the request when the mail fails, so the dossier stays marked as
    // sent even though the run ends the program.
    EXPECT_TRUE(services.calls.contains(QStringLiteral("markSent")));

    // Mail has to work again here, because billing comes after it and would otherwise not be
    // reached.
    services.mailWorks = true;
    services.billingWorks = false;
    result = run();
    EXPECT_EQ(result.end, TGenerateIdResult::End::EndProgram);
    EXPECT_TRUE(result.message.startsWith(QString::fromUtf8("No se ha podido enviar los datos a facturación.")));
}

TEST_F(GenerateIdPipelineTest, DeviceCopyWritesTheClientFilesOrFallsBackToTheSecureFolder) {
    TGenerateIdInputs inputs;
    // The test does not create this folder; the copy is expected to make the whole path below it.
    inputs.drive = dir.filePath(QStringLiteral("usb"));
    TGenerateIdResult result = run(inputs);
    EXPECT_TRUE(result.copied);
    const QDir data(inputs.drive + QStringLiteral("/Halvard/CA/data/4Activate/data"));
    EXPECT_EQ(data.entryList(QDir::Files), (QStringList{"377143561-7.sig", "377143561-7_contrato.slc"}));
    EXPECT_TRUE(services.calls.contains(QStringLiteral("clear")));

    // A drive that cannot be written: both files land in the secure folder.
    QFile readOnly(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // A plain file stands where the drive root should be, so creating folders below it fails
    // whatever the user's permissions are.
    inputs.drive = readOnly.fileName();
    result = run(inputs);
    EXPECT_FALSE(result.copied);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("SeguridadPeticion/377143561-7.sig"))));
    EXPECT_TRUE(op.texts().last().startsWith(QLatin1String("Se ha producido un error en la copia en el dispositivo.")));
}

// Kinds 0 and 3 share a label, as do 1 and 4. The values 15, -1 and 7 all give NOID, so an unknown
// kind still gets a printable label.
TEST(DeviceLabel, TokenKinds) {
    for (const auto& [kind, label] : {std::pair{0, "Varek Corvex"},
                                      {3, "Varek Corvex"},
                                      {1, "Varek HSM"},
                                      {4, "Varek HSM"},
                                      {2, "Varek HSM SIM"},
                                      {15, "NOID"},
                                      {-1, "NOID"},
                                      {7, "NOID"}})
        EXPECT_EQ(deviceLabel(kind), QLatin1String(label)) << kind;
}

}  // namespace
}  // namespace tessaly
