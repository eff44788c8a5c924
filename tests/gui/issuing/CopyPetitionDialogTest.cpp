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

TEST_F(CopyPetitionDialogTest, RepresentationCertificateFromTheSecuredRequest) {
    struct Recorder : IForOneCreator {
        QStringList calls;
        int CreateCertificateForOne(const QByteArray& request, const QString& localizador, const QString& password,
                                    bool connected) override {
            calls.append(QString::fromLatin1(request) + '|' + localizador + '|' + password + '|' +
                         QString::number(connected));
            return 2;
        }
    } creator;
    QStringList asked;
    const PasswordPrompt ask = [&asked](const QString&, const QString& text) -> std::optional<QString> {
        asked.append(text);
        return QStringLiteral("secreto99");
    };
    TFFormmodalCopyPetition dialog(utils(), locator, op, {});
    auto* copy = dialog.findChild<QPushButton*>(QStringLiteral("btCopiarCertRepresentacion"));
    EXPECT_TRUE(copy->isHidden()) << "offered only when the caller enables it";
    dialog.enableRepresentation(creator, ask, [](const QString&) {});
    ASSERT_FALSE(copy->isHidden());
    copy->click();
    EXPECT_EQ(asked,
              (QStringList{"Introduzca la contraseña que desea para el certificado de representación",
                           "Introduzca de nuevo la contraseña que desea para el certificado de representación"}));
    EXPECT_EQ(creator.calls, QStringList{"solicitud|1234-7|secreto99|1"});
    EXPECT_EQ(op.texts().last(), "No se ha podido conectar con el servidor.");

    // The loose layout holds no signed request: refused before any password.
    QDir(dir.filePath(QStringLiteral("secure"))).removeRecursively();
    QDir().mkpath(dir.filePath(QStringLiteral("secure")));
    QFile loose(dir.filePath(QStringLiteral("secure/1234-7.sig")));
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write("cliente");
    loose.close();
    copy->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(creator.calls.size(), 1);
    EXPECT_TRUE(op.texts().last().startsWith("La copia de seguridad de la petición no contiene"));
}

}  // namespace
}  // namespace tessaly
