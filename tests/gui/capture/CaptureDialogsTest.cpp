#include "core/capture/CaptureRecorder.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/DossierViews.h"
#include "gui/capture/TFFormModalEscaner.h"
#include "gui/capture/TFWebcamCapture.h"
#include "gui/capture/TfHuellaCapture.h"
#include "gui/capture/TfrmLoadDocuments.h"
#include "gui/dossier/DocumentsPage.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"
#include "support/TempStore.h"
#include "support/TempWorkstation.h"
#include "support/WaitUntil.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// A page as a scanner delivers it: grey, or colour noise that no JPEG makes small.
TCapturedImage page(int width, int height, bool noise = false) {
    TCapturedImage image;
    image.format = noise ? TCapturedImage::Format::Rgb888 : TCapturedImage::Format::Gray8;
    image.width = width;
    image.height = height;
    image.bytesPerLine = noise ? width * 3 : width;
    image.pixels = QByteArray(image.bytesPerLine * height, '\x80');
    if (noise)
        for (char& pixel : image.pixels) pixel = char(QRandomGenerator::global()->bounded(256));
    return image;
}

class CaptureDialogsTest : public ::testing::Test, protected test::TempStore {
protected:
    CaptureDialogsTest()
        : settings(ws.workstation().openSettings(test::TempWorkstation::kPassPhrase)),
          recorder(*tdm, *settings, signer, op, QStringLiteral("es")),
          captures(recorder) {
        // No scanner backend is probed (the dialogs list the scanners SANE finds): the scans are scripted.
        ws.writePlain(QStringLiteral("dll.conf"), "");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(ws.path()));
        code = newDossier(QStringLiteral("AA"), {{QStringLiteral("NIFtitular"), QStringLiteral("12345678Z")}});
        tdm->ViewMain().locate(QStringLiteral("Codigo"), code);
    }
    QStringList documents(const char* field) {
        QStringList values;
        tdm->view(View::ViewDocument).forEachRow({QLatin1String(field)}, [&](const ListedRow& row) {
            values.append(row.text(QLatin1String(field)));
            return true;
        });
        return values;
    }
    QStringList bio() { return QDir(captures.captureFolder()).entryList(QDir::Files, QDir::Name); }

    test::TempWorkstation ws;
    std::unique_ptr<KCFSessionManager> settings;
    test::ScriptedOperator op;
    test::SoftwareSigner signer;
    DocumentRecorder recorder;
    CaptureRecorder captures;
    qint64 code = 0;
};

TEST_F(CaptureDialogsTest, TheScannerNamesSignsAndNeverOverwrites) {
    QStringList typed = {QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("S")};
    const auto scanner = [&](int pages) {
        auto* dialog = new TFFormModalEscaner(captures, op);
        dialog->setScanner([pages](const TScanRequest&) {
            TScanResult result;
            for (int i = 0; i < pages; ++i) result.pages.append(page(200, 280));
            result.pages.append(page(2400, 2400, true));  // too big for the authority: not kept
            return result;
        });
        dialog->setNameAsker([&typed](const QString&, const QString&) { return typed.takeFirst(); });
        return dialog;
    };
    std::unique_ptr<TFFormModalEscaner> first(scanner(3));
    first->show();
    ASSERT_TRUE(test::waitUntil([&] { return first->pageCount() == 3; })) << first->pageCount();
    EXPECT_TRUE(
        op.texts().contains(QStringLiteral("La imagen es demasiado grande para su posterior envio al servidor"
                                           "\r\nEl tamaño máximo permitido es de 1800 kb")));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("lblPosicion"))->text(), QStringLiteral("3 de 3"));
    EXPECT_FALSE(first->findChild<QPushButton*>(QStringLiteral("btSiguiente"))->isEnabled());
    first->findChild<QPushButton*>(QStringLiteral("btRotar"))->click();
    op.answerYesNo(true);  // named from a root
    first->findChild<QPushButton*>(QStringLiteral("btGuardar"))->click();
    EXPECT_EQ(first->result(), QDialog::Accepted);
    EXPECT_EQ(bio(), (QStringList{QStringLiteral("R_0.slc"), QStringLiteral("R_1.slc"), QStringLiteral("R_2.slc")}));
    captures.recordScans(first->signedFiles(), first->typedName(), QString());
    EXPECT_EQ(documents("Documento"),
              (QStringList{QStringLiteral("R"), QStringLiteral("R(1)"), QStringLiteral("R(2)")}));

    // The same root again: refused, and asked once more.
    std::unique_ptr<TFFormModalEscaner> second(scanner(2));
    second->show();
    ASSERT_TRUE(test::waitUntil([&] { return second->pageCount() == 2; })) << second->pageCount();
    op.answerYesNo(true);
    second->findChild<QPushButton*>(QStringLiteral("btGuardar"))->click();
    EXPECT_TRUE(op.texts().contains(QStringLiteral("Ya existe un documento con este nombre. Indique otro nombre.")));
    EXPECT_EQ(bio().size(), 5);
    EXPECT_TRUE(bio().contains(QStringLiteral("S_1.slc")));
    EXPECT_TRUE(typed.isEmpty());
}

TEST_F(CaptureDialogsTest, NothingScannedClosesTheScanner) {
    TFFormModalEscaner dialog(captures, op);
    dialog.setScanner([](const TScanRequest&) {
        TScanResult result;
        result.condition = 5;
        result.message = sanescanner::conditionMessage(5);
        return result;
    });
    dialog.show();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.isHidden(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(op.texts().last(), QStringLiteral("Invalid source or manager state to perform operation."));
}

TEST_F(CaptureDialogsTest, TheWebcamPictureIsSignedAndItsJpegGoes) {
    const QString source = ws.path(QStringLiteral("camara.png"));
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(source));
    TFWebcamCapture dialog(captures, op, QStringLiteral("12345678Z"), QStringLiteral("file:") + source);
    QString proposed;
    dialog.setTextAsker([&proposed](const QString&, const QString&, const QString& offered) {
        proposed = offered;
        return QStringLiteral("12/34");
    });
    dialog.show();
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("btGuardar"));
    EXPECT_FALSE(save->isEnabled());
    dialog.findChild<QPushButton*>(QStringLiteral("btCapturarDeNuevo"))->click();
    ASSERT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(proposed, QStringLiteral("12345678Z")) << "the holder's NIF is proposed";
    ASSERT_EQ(bio().size(), 1);
    EXPECT_TRUE(bio().first().startsWith(QStringLiteral("12_34_"))) << qPrintable(bio().first());
    EXPECT_TRUE(bio().first().endsWith(QStringLiteral(".slc")));
    EXPECT_EQ(documents("Documento"), QStringList{QFileInfo(bio().first()).completeBaseName()});
}

TEST_F(CaptureDialogsTest, TheFingerprintNeedsAGoodReadingAndASignature) {
    TfHuellaCapture dialog(captures, op, QStringLiteral("es"), QStringLiteral("12/34"));
    int quality = 59;
    dialog.setReader([&quality] {
        TFingerprintReading reading;
        reading.outcome = TFingerprintReading::Outcome::Captured;
        reading.quality = quality;
        reading.image = page(120, 160);
        return reading;
    });
    dialog.show();
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("btHuella"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("lblEstado"));
    EXPECT_EQ(button->text(), QStringLiteral("Capturar Huella"));
    button->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.step() == 3; })) << dialog.step();
    EXPECT_EQ(status->text(), QStringLiteral("Captura de baja calidad (59 %)"));
    EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("pbCalidad"))->value(), 59);
    EXPECT_TRUE(bio().isEmpty());

    quality = 60;
    button->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.step() == 2; })) << dialog.step();
    EXPECT_EQ(status->text(), QStringLiteral("Correcto (60 %)"));
    signer.failAt = signer.signatures + 1;  // the token is taken away before the print is saved
    button->click();
    EXPECT_EQ(dialog.step(), 3);
    EXPECT_EQ(status->text(), QStringLiteral("Error al fimar el fichero."));
    EXPECT_TRUE(documents("Archivo").isEmpty()) << "a failed signature records nothing";

    signer.failAt = 0;
    QFile::remove(QDir(captures.captureFolder()).filePath(QStringLiteral("bio12_34_Indice_D.jpg")));
    button->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.step() == 2; })) << dialog.step();
    op.answerYesNo(false);  // no other finger
    button->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(bio(), (QStringList{QStringLiteral("bio12_34_Indice_D.jpg"), QStringLiteral("bio12_34_Indice_D.slc")}));
    EXPECT_EQ(documents("Documento"), QStringList{QStringLiteral("bio12_34_Indice_D")});
}

TEST_F(CaptureDialogsTest, TheFilesToJoinAreListedOnceInOrder) {
    const QString jpeg = ws.path(QStringLiteral("a.jpg"));
    const QString pdf = ws.path(QStringLiteral("b.pdf"));
    QImage(40, 30, QImage::Format_RGB888).save(jpeg);
    ws.writePlain(QStringLiteral("b.pdf"), "%PDF-1.4\n");
    ws.writePlain(QStringLiteral("c.txt"), "no");
    TfrmLoadDocuments dialog(op, false, ws.path());
    auto* accept = dialog.findChild<QPushButton*>(QStringLiteral("btAceptar"));
    EXPECT_FALSE(accept->isEnabled());
    dialog.addFiles({jpeg, pdf, ws.path(QStringLiteral("c.txt")), ws.path(QStringLiteral("none.jpg"))});
    dialog.addFiles({jpeg});
    EXPECT_EQ(dialog.files(), (QStringList{jpeg, pdf})) << "only what exists and may be joined, once";
    EXPECT_TRUE(accept->isEnabled());
    dialog.findChild<QListWidget*>(QStringLiteral("lstArchivos"))->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("btSubir"))->click();
    EXPECT_EQ(dialog.files(), (QStringList{pdf, jpeg}));
    EXPECT_EQ(dialog.GetTipoDocuments(), QStringLiteral("DNI"));

    TfrmLoadDocuments representation(op, true, ws.path());
    EXPECT_EQ(representation.GetTipoDocuments(), QStringLiteral("Poder"));
    EXPECT_FALSE(representation.findChild<QComboBox*>(QStringLiteral("cbTipoDocumento"))->isEnabled());
}

TEST_F(CaptureDialogsTest, TheDocumentsPageSignsWhatItAttachesAndShowsWhetherItHolds) {
    const QString jpeg = ws.path(QStringLiteral("dni.jpg"));
    QImage(60, 40, QImage::Format_RGB888).save(jpeg);
    TDocumentServices services;
    services.settings = settings.get();
    services.signer = [] { return std::make_unique<test::SoftwareSigner>(); };
    services.signingLocation = QStringLiteral("es");
    writeSetting(*settings, SettingKey::ImageFolder, ws.path());
    DocumentsPage page(*tdm, op, services, QStringLiteral("es"));
    page.setGatherer([&jpeg](bool) { return std::optional<TGatheredFiles>({{jpeg}, QStringLiteral("DNI")}); });
    page.load();
    page.findChild<QPushButton*>(QStringLiteral("btAnexarDocumento"))->click();
    auto* grid = page.findChild<QTableWidget*>(QStringLiteral("grdDocumentos"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("DNI"));
    EXPECT_TRUE(grid->item(0, 2)->text().endsWith(QStringLiteral(".slc")));
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("Válida"));
    QFile::remove(grid->item(0, 2)->text());
    page.load();
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("Falta el archivo"));

    writeSetting(*settings, SettingKey::ImageFolder, ws.path(QStringLiteral("no-existe")));
    page.findChild<QPushButton*>(QStringLiteral("btAnexarDocumento"))->click();
    EXPECT_EQ(op.texts().last(),
              QStringLiteral("Para asignar una imagen debe configurar la ubicación de las imagenes."));
    EXPECT_EQ(grid->rowCount(), 1);
}

}  // namespace
}  // namespace tessaly
