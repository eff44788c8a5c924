#include "core/crypto/Hashes.h"
#include "core/update/CorvexUpdate.h"
#include "gui/update/CorvexUpdateDialog.h"
#include "support/ScriptedOperator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

QString digestOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return generateHash(buffer);
}

// The authority's web server as the dialog sees it: the hash list and the archive.
struct FakeServer {
    QByteArray archive = "the new archive";
    QString listedDigest;
    QString contentType = QStringLiteral("application/zip");
    TUpdateGet get() {
        return [this](const QString& address, qint64, const TGetProgress& progress) {
            if (address.endsWith(QLatin1String(".hsh")))
                return TGetAnswer{200, QStringLiteral("text/plain"), ("corvex.zip=" + listedDigest).toLatin1()};
            if (progress) progress(archive.size(), archive.size());
            return TGetAnswer{200, contentType, archive};
        };
    }
};

class CorvexDialogTest : public ::testing::Test {
protected:
    TCorvexDialogSetup setup() {
        TCorvexDialogSetup made;
        made.get = server.get();
        made.webServer = QStringLiteral("https://www.velorac.example");
        made.FFilename = QDir(folder.path()).filePath(QStringLiteral("corvex.zip"));
        made.appIniPath = QDir(folder.path()).filePath(QStringLiteral("app.ini"));
        made.maxBytes = 1024 * 1024;
        return made;
    }
    QString frameText(TFFormUpdateCorvex& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("LText"))->text(); }

    QTemporaryDir folder;
    FakeServer server;
    test::ScriptedOperator op;
};

TEST_F(CorvexDialogTest, ContinueDownloadsTheVerifiedArchiveOnce) {
    server.listedDigest = digestOf(server.archive);
    TFFormUpdateCorvex dialog(setup(), op);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvex"));
    EXPECT_EQ(
        frameText(dialog),
        QStringLiteral("Se ha detectado una nueva versión del Corvex, pulse \"Continuar\" si desea actualizarse."));
    auto* next = dialog.findChild<QPushButton*>(QStringLiteral("BContinuar"));
    auto* exit = dialog.findChild<QPushButton*>(QStringLiteral("BSalir"));
    next->click();
    EXPECT_EQ(frameText(dialog), QStringLiteral("El proceso ha finalizado con éxito"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lprogress"))->text(), QStringLiteral("15 - 15"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(exit->text(), QStringLiteral("Finalizar"));
    QFile saved(setup().FFilename);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), server.archive);
}

TEST_F(CorvexDialogTest, RefusedDownloadsKeepTheOldArchive) {
    struct Case {
        const char* why;
        QString listed;
        QString contentType;
        QString text;
    };
    const QString right = digestOf(server.archive);
    const QList<Case> cases = {
        {"another digest", digestOf("other"), QStringLiteral("application/zip"),
         QStringLiteral("Se ha producido un error de seguridad, por favor , póngase en contacto con su proveedor")},
        {"the digest in lower case", right.toLower(), QStringLiteral("application/zip"),
         QStringLiteral("Se ha producido un error de seguridad, por favor , póngase en contacto con su proveedor")},
        {"a parameter after the type", right, QStringLiteral("application/zip; charset=binary"),
         QStringLiteral("Error ContentType incorrecto. El proceso ha sido cancelado.")},
    };
    for (const Case& c : cases) {
        QFile old(setup().FFilename);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old archive");
        old.close();
        server.listedDigest = c.listed;
        server.contentType = c.contentType;
        TFFormUpdateCorvex dialog(setup(), op);
        dialog.findChild<QPushButton*>(QStringLiteral("BContinuar"))->click();
        EXPECT_EQ(frameText(dialog), c.text) << c.why;
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("BContinuar"))->isEnabled()) << c.why;
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old archive")) << c.why;
        old.close();
    }
}

TEST_F(CorvexDialogTest, TheCheckAsksOnlyWhenTheArchiveDiffers) {
    server.listedDigest = digestOf("old archive");
    EXPECT_EQ(checkCorvexUpdate(server.get(), QString(), folder.path()).result, TCorvexCheck::Result::Current)
        << "no archive yet";
    QFile old(setup().FFilename);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old archive");
    old.close();
    EXPECT_EQ(checkCorvexUpdate(server.get(), QString(), folder.path()).result, TCorvexCheck::Result::Current);
    server.listedDigest = digestOf(server.archive);
    EXPECT_EQ(checkCorvexUpdate(server.get(), QString(), folder.path()).result, TCorvexCheck::Result::Update);
    const TUpdateGet unreachable = [](const QString&, qint64, const TGetProgress&) {
        return TGetAnswer{10061, QString(), "<ERROR>10061</ERROR>"};
    };
    EXPECT_EQ(checkCorvexUpdate(unreachable, QString(), folder.path()).result, TCorvexCheck::Result::Unavailable);
}

}  // namespace
}  // namespace tessaly
