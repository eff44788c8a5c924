#include "core/issuing/PetitionCopy.h"
#include "core/issuing/ZipArchive.h"
#include "gui/issuing/TFFormmodalCopyPetition.h"
#include "support/ScriptedOperator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class CopyPetitionDialogTest : public ::testing::Test {
protected:
    CopyPetitionDialogTest() {
        QDir().mkpath(dir.filePath(QStringLiteral("secure")));
        QString error;
        writeZip(dir.filePath(QStringLiteral("secure/pkcs_") + locator + QStringLiteral(".zip")),
                 {{locator + QStringLiteral("_pkcs.sig"), "solicitud"},
                  {locator + QStringLiteral("_pkcs_client.sig"), "cliente"},
                  {locator + QStringLiteral("_pkcs_contrato.sig"), "contrato"}},
                 &error);
    }
    TUtilsARMarlo utils() const { return TUtilsARMarlo(dir.filePath(QStringLiteral("secure")), {}); }
    QByteArray onDrive(const QString& name) const {
        QFile file(QDir(activationFolder(dir.filePath(QStringLiteral("usb")))).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    const QString locator = QStringLiteral("1234-7");
    test::ScriptedOperator op;
};

TEST_F(CopyPetitionDialogTest, IniciarCopiesOnceToTheChosenDrive) {
    QStringList letters;
    TFFormmodalCopyPetition dialog(utils(), locator, op,
                                   [&letters](const QString& password) { letters.append(password); });
    bool removableAsked = false;
    dialog.setDrives([this, &removableAsked](bool removableOnly) {
        removableAsked = removableAsked || removableOnly;
        return removableOnly ? QStringList() : QStringList{dir.filePath(QStringLiteral("usb"))};
    });
    auto* start = dialog.findChild<QPushButton*>(QStringLiteral("btIniciar"));
    EXPECT_TRUE(removableAsked);
    EXPECT_FALSE(start->isEnabled()) << "no removable drive: nothing to start";
    dialog.findChild<QCheckBox*>(QStringLiteral("chkExtraibles"))->setChecked(false);
    ASSERT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(onDrive(locator + QStringLiteral(".sig")), "cliente");
    EXPECT_EQ(onDrive(locator + QStringLiteral("_contrato.slc")), "contrato");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblResultado"))->text(),
              QStringLiteral("El proceso ha finalizado con éxito."));
    EXPECT_FALSE(start->isEnabled()) << "Iniciar runs once";
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btImprimirCarta"))->isHidden()) << "no new password";
}

TEST_F(CopyPetitionDialogTest, ANewPasswordIsShownWithItsLetter) {
    QStringList letters;
    TFFormmodalCopyPetition dialog(utils(), locator, op,
                                   [&letters](const QString& password) { letters.append(password); });
    dialog.setDrives([this](bool) { return QStringList{dir.filePath(QStringLiteral("usb"))}; });
    dialog.findChild<QCheckBox*>(QStringLiteral("chkNuevaContrasena"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btIniciar"))->click();
    const QString password = dialog.findChild<QLabel*>(QStringLiteral("lblContrasena"))->text();
    EXPECT_EQ(password.size(), 8);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblUsuario"))->text(), locator);
    EXPECT_NE(onDrive(locator + QStringLiteral(".sig")), "cliente") << "the client copy made anew";
    dialog.findChild<QPushButton*>(QStringLiteral("btImprimirCarta"))->click();
    EXPECT_EQ(letters, QStringList{password});
}

}  // namespace
}  // namespace tessaly
