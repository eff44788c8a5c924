#include "core/issuing/SubscriberDevice.h"
#include "core/issuing/ZipArchive.h"
#include "support/ScriptedOperator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(SubscriberDevice, PrepaidAnswersInTheOperatorsWords) {
    // KO100 begins like ko1 but has its own message, so an answer has to be matched whole and not
    // by its beginning. The KO8 text quotes the code passed in, here ABC-1.
    const QList<QPair<const char*, const char*>> cases = {
        {"OK", ""},
        {"ko1", "Datos de usuario incorrectos."},
        {"KO7", "Código inexistente."},
        {"KO8", "El código prepago \"ABC-1\", ya ha sido usado."},
        {"KO100", "Error al conectar con el servicio de prepago. Chequee su conexión a Internet."},
        {"KO", "El código de prepago introducido ya ha sido consumido."},
        {"whatever", "El código de prepago introducido no es válido o ya ha sido consumido."},
    };
    for (const auto& [response, message] : cases)
        EXPECT_EQ(prepaidCodeMessage(QString::fromUtf8(response), QStringLiteral("ABC-1")), QString::fromUtf8(message))
            << response;
}

TEST(SubscriberDevice, WriteTestLeavesNothingBehind) {
    QTemporaryDir drive;
    EXPECT_TRUE(checkWriteInUSB(drive.path()));
    EXPECT_TRUE(QDir(drive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(checkWriteInUSB(drive.filePath(QStringLiteral("missing"))));
}

TEST(SubscriberDevice, DrivesAreMountedWritableVolumes) {
    // With no writable volume on the machine this loop runs zero times and checks nothing.
    for (const TDrive& drive : writableDrives(false)) {
        EXPECT_TRUE(QFileInfo(drive.path).isDir()) << drive.path.toStdString();
        EXPECT_GT(drive.totalBytes, 0);
    }
    for (const TDrive& drive : writableDrives(true)) EXPECT_TRUE(drive.removable);
    QTemporaryDir folder;
    EXPECT_FALSE(driveAt(folder.path()).path.isEmpty());
}

TEST(SubscriberDevice, PreparationCopiesTheInstallationOrSaysWhatIsMissing) {
    QTemporaryDir data, drive;
    test::ScriptedOperator op;
    // The data folder is still empty here, so the copy stops at the missing archive and the
    // operator gets exactly one text.
    EXPECT_FALSE(prepareDevice(drive.path(), {data.path(), "es", "ES"}, true, op));
    EXPECT_EQ(op.texts(), QStringList{"No encontrado archivo comprimido del Halvard. No se ha podido preparar el "
                                      "dispositivo completamente"});

    const QDir source(data.path());
    source.mkpath(QStringLiteral("ca"));
    source.mkpath(QStringLiteral("Instalacion/ES/Halvard/CA/data/lib"));
    // ASSERT_TRUE returns from the function around it; here that ends the lambda, not the test.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(source.filePath(QStringLiteral("ca/ca.zip")), QByteArray());
    write(source.filePath(QStringLiteral("Instalacion/ES/Halvard/CA/data/lib/extended.properties")),
          "pkcs10=x\r\ncountry=XX\r\n");
    EXPECT_TRUE(prepareDevice(drive.path(), {data.path(), "es", "ES"}, false, op));
    const QDir device(drive.filePath(QStringLiteral("Halvard/CA/data")));
    for (const char* folder : {"4Activate", "Actived", "data"}) EXPECT_TRUE(QFileInfo(device.filePath(folder)).isDir());
    QFile properties(device.filePath(QStringLiteral("lib/extended.properties")));
    ASSERT_TRUE(properties.open(QIODevice::ReadOnly));
    // XX has become the ES passed in; the other line and the CRLF endings must survive the
    // rewrite.
    EXPECT_EQ(properties.readAll(), QByteArray("pkcs10=x\r\ncountry=ES\r\n"));
    EXPECT_EQ(op.texts().last(), QStringLiteral("El proceso ha finalizado"));
}

// "Preparar dispositivo": the archive always unpacked with its progress, then the companion's answer decides.
TEST(SubscriberDevice, DrivePreparationUnpacksWithProgressAndTellsTheOutcome) {
    QTemporaryDir data, drive;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("ca")));
    QString error;
    ASSERT_TRUE(writeZip(data.filePath(QStringLiteral("ca/bin.zip")),
                         {{QStringLiteral("a.txt"), QByteArray(3000, 'a')}, {QStringLiteral("b.bin"), "bb"}}, &error))
        << error.toStdString();
    test::ScriptedOperator op;
    QList<QPair<qint64, qint64>> progress;
    QStringList prepared;
    const auto companion = [&prepared](bool answer) {
        return [&prepared, answer](const QString& path) {
            prepared.append(path);
            return answer;
        };
    };
    EXPECT_TRUE(prepareDriveForCompanion(drive.path(), {data.path()}, companion(true), op,
                                         [&progress](qint64 position, qint64 maximum) {
                                             progress.append({position, maximum});
                                         }));
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{3000, 3002}, {3002, 3002}}));
    EXPECT_EQ(QFile(drive.filePath(QStringLiteral("Halvard/CA/a.txt"))).size(), 3000);
    EXPECT_TRUE(QFileInfo(drive.filePath(QStringLiteral("Halvard/CA/data/4Activate"))).isDir());
    EXPECT_EQ(prepared, QStringList{drive.path()});
    EXPECT_EQ(op.texts().last(), QStringLiteral("La preparación del dispositivo ha finalizado correctamente."));

    const qsizetype told = op.texts().size();
    EXPECT_FALSE(prepareDriveForCompanion(drive.path(), {data.path()}, companion(false), op));
    EXPECT_EQ(op.texts().size(), told) << "a refusal of the companion's preparation is not told";
}

}  // namespace
}  // namespace tessaly
