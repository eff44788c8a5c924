#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/subsidy/SubsidyApplication.h"
#include "gui/subsidy/TFFormModalAltaSubvencion.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"
#include "support/TempWorkstation.h"
#include "support/WaitUntil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class SubsidyWizardTest : public ::testing::Test, protected test::TempStore {
protected:
    SubsidyWizardTest() : settings(ws.workstation().openSettings(test::TempWorkstation::kPassPhrase)) {
        writeSetting(*settings, SettingKey::SubsidyFolder, ws.path(QStringLiteral("solicitudes")));
        code = newDossier(QStringLiteral("AB"), {{QStringLiteral("NIFtitular"), QStringLiteral("B12345674")},
                                                 {QStringLiteral("CommonName"), QStringLiteral("PÉREZ & HIJOS SL")},
                                                 {QStringLiteral("email"), QStringLiteral("info@perez.es")},
                                                 {QStringLiteral("NIFresponsable"), QStringLiteral("12345678Z")},
                                                 {QStringLiteral("Nombre"), QStringLiteral("José")},
                                                 {QStringLiteral("Apellido1"), QStringLiteral("Pérez")},
                                                 {QStringLiteral("Apellido2"), QStringLiteral("Gil")},
                                                 {QStringLiteral("DirFiscal"), QStringLiteral("Calle Mayor 1")},
                                                 {QStringLiteral("Poblacion"), QStringLiteral("Cádiz")},
                                                 {QStringLiteral("Provincia"), QStringLiteral("Cádiz")},
                                                 {QStringLiteral("CP"), QStringLiteral("11001")}});
        tdm->ViewMain().locate(QStringLiteral("Codigo"), code);
        TSubsidyWorkstation workstation;
        workstation.folder = ws.path();
        // Nothing listens there: the upload fails at once.
        workstation.serviceAddress = QStringLiteral("https://127.0.0.1:9/subvencion2007/processARRequest.do");
        workstation.country = QStringLiteral("es");
        workstation.cipher = &cipher;
        application = std::make_unique<SubsidyApplication>(
            *tdm, *settings, TSubsidyOperator{QStringLiteral("María Núñez"), QStringLiteral("ra@ejemplo.es")},
            workstation);
    }

    template <typename T>
    T* find(QWidget& wizard, const QString& name) {
        T* widget = wizard.findChild<T*>(name);
        EXPECT_TRUE(widget) << qPrintable(name);
        return widget;
    }
    int page(QWidget& wizard) { return wizard.findChild<QStackedWidget*>()->currentIndex(); }
    QList<qint64> storedKeys() {
        QList<qint64> keys;
        SqlStatement query = tdm->store().database().prepare(
            QStringLiteral("SELECT idKEY FROM subvencion2007 WHERE id = ? ORDER BY idKEY"));
        query.bind(1, code);
        while (query.next()) keys.append(query.value(0).toLongLong());
        return keys;
    }

    test::TempWorkstation ws;
    std::unique_ptr<KCFSessionManager> settings;
    KCFCryptomanager cipher;
    qint64 code = 0;
    std::unique_ptr<SubsidyApplication> application;
    test::ScriptedOperator op;
};

TEST_F(SubsidyWizardTest, FromTheToolbarItStoresTheAnswersAndGenerates) {
    tdm->setField(QStringLiteral("titular"), QStringLiteral("Telefono1"), QStringLiteral("956000000"));
    tdm->ViewMain().post();
    SubsidyAnswersStore(*tdm).store(code, TSubsidyAnswers::fromRows({{ksSECTORACTIVIDAD, QStringLiteral("7486")}}));
    TFFormModalAltaSubvencion wizard(*application, op, TFFormModalAltaSubvencion::Mode::Dossier, {});
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Generación PDF Subvención"));
    EXPECT_EQ(page(wizard), 1) << "the toolbar's wizard starts on the questionnaire";
    EXPECT_TRUE(find<QLabel>(wizard, QStringLiteral("lbAtencion"))->isHidden());
    auto* sector = find<QComboBox>(wizard, QStringLiteral("cbCNAE"));
    EXPECT_EQ(sector->currentText(), QStringLiteral("7486-Actividades de centro de llamadas"));
    auto* next = find<QPushButton>(wizard, QStringLiteral("btSiguiente"));

    next->click();
    EXPECT_EQ(page(wizard), 1);
    EXPECT_EQ(op.texts().last(), QStringLiteral("Introduzca el valor de Código postal de la sede principal"));
    find<QLineEdit>(wizard, QStringLiteral("edKey13"))->setText(QStringLiteral("11001"));
    find<QComboBox>(wizard, QStringLiteral("cbKey8"))->setCurrentText(QStringLiteral("SI"));
    next->click();
    ASSERT_EQ(page(wizard), 2);
    // Aids 1 and 3: typing a granting body declares other aid.
    QTest::keyClicks(find<QLineEdit>(wizard, QStringLiteral("edConcedente1")), QStringLiteral("Junta"));
    EXPECT_TRUE(find<QRadioButton>(wizard, QStringLiteral("rbConAyudas"))->isChecked());
    find<QComboBox>(wizard, QStringLiteral("cbTipo1"))->setCurrentIndex(1);
    find<QLineEdit>(wizard, QStringLiteral("edConcedente3"))->setText(QStringLiteral("Ayuntamiento"));
    next->click();
    ASSERT_EQ(page(wizard), 3);
    find<QPushButton>(wizard, QStringLiteral("btAnterior"))->click();
    EXPECT_EQ(page(wizard), 2) << "Anterior goes back one page";
    next->click();
    find<QLineEdit>(wizard, QStringLiteral("edmpTitularBankAccount"))->setText(QStringLiteral("PÉREZ & HIJOS SL"));
    next->click();

    EXPECT_EQ(page(wizard), 4);
    EXPECT_FALSE(find<QPushButton>(wizard, QStringLiteral("btCancelar"))->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return next->text() == QStringLiteral("Terminar"); }, 20000));
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(find<QLabel>(wizard, QStringLiteral("lbFinalizado"))->text(), QStringLiteral("El proceso ha finalizado"));
    for (const char* step : {"lbPaso1", "lbPaso3"})
        EXPECT_TRUE(find<QLabel>(wizard, QLatin1String(step))->font().bold()) << step;
    EXPECT_FALSE(find<QLabel>(wizard, QStringLiteral("lbPaso2"))->font().bold()) << "no signing asked";
    EXPECT_EQ(storedKeys(), (QList<qint64>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 25, 26, 27, 28}));
    EXPECT_EQ(SubsidyAnswersStore(*tdm).rows(code).value(20), QStringLiteral("S"));
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("mpTitularBankAccount")), QStringLiteral("PÉREZ & HIJOS SL"));
    EXPECT_EQ(wizard.outcome().entries, (QStringList{QStringLiteral("subvencion_%1-7.xmlc").arg(code)}));
    EXPECT_EQ(wizard.outcome().result, TSubsidyOutcome::Result::NotSent) << "nothing listens";
    EXPECT_TRUE(QFile::exists(application->files().package())) << "a failed upload keeps the package";
    next->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(SubsidyWizardTest, ANewDossierStartsOnTheCompanyAndMayWaitToSend) {
    TFFormModalAltaSubvencion wizard(*application, op, TFFormModalAltaSubvencion::Mode::NewDossier, {});
    wizard.show();
    EXPECT_EQ(page(wizard), 0);
    EXPECT_FALSE(find<QLabel>(wizard, QStringLiteral("lbAtencion"))->isHidden());
    auto* next = find<QPushButton>(wizard, QStringLiteral("btSiguiente"));
    EXPECT_FALSE(find<QPushButton>(wizard, QStringLiteral("btAnterior"))->isEnabled());
    next->click();
    EXPECT_EQ(page(wizard), 0);
    EXPECT_EQ(op.texts().last(), QStringLiteral("Introduzca el valor de Teléfono"));
    EXPECT_EQ(wizard.focusWidget(), find<QLineEdit>(wizard, QStringLiteral("edTelefono1")));
    QTest::keyClicks(find<QLineEdit>(wizard, QStringLiteral("edNIFtitular")), QStringLiteral("-"));
    EXPECT_EQ(find<QLineEdit>(wizard, QStringLiteral("edNIFtitular"))->text(), QStringLiteral("B12345674"));
    EXPECT_EQ(op.texts().last(), QStringLiteral("Alguno de los carácteres introducidos no es válido en el NIF"));
    find<QLineEdit>(wizard, QStringLiteral("edTelefono1"))->setText(QStringLiteral("956000000"));
    next->click();
    ASSERT_EQ(page(wizard), 1);
    EXPECT_EQ(tdm->ViewMain().text(QStringLiteral("Telefono1")), QStringLiteral("956000000")) << "the dossier saved";
    next->click();
    EXPECT_EQ(op.texts().last(), QStringLiteral("Introduzca el valor de Sector Actividad"));
    find<QComboBox>(wizard, QStringLiteral("cbCNAE"))->setCurrentIndex(0);
    find<QLineEdit>(wizard, QStringLiteral("edKey13"))->setText(QStringLiteral("11001"));
    next->click();
    next->click();
    op.answerYesNo(false);
    next->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted) << "No: ends the wizard, to send later";
    EXPECT_EQ(storedKeys().size(), 12);
    EXPECT_FALSE(QFile::exists(application->files().package()));
}

TEST_F(SubsidyWizardTest, CancellingANewDossierKeepsTheAnswers) {
    TFFormModalAltaSubvencion wizard(*application, op, TFFormModalAltaSubvencion::Mode::NewDossier, {});
    find<QLineEdit>(wizard, QStringLiteral("edKey4"))->setText(QStringLiteral("12"));
    find<QPushButton>(wizard, QStringLiteral("btCancelar"))->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_EQ(SubsidyAnswersStore(*tdm).rows(code).value(ksNEMPLEADOS), QStringLiteral("12"));
}

}  // namespace
}  // namespace tessaly
