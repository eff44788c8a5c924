#include "core/app/WorkstationOptions.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "gui/app/OptionsDialog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempWorkstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest() : settings(ws.workstation().openSettings(test::TempWorkstation::kPassPhrase)) {
        context.extrasFile = ws.path(QStringLiteral("extras.xml"));
        context.isoCountry = QStringLiteral("es");
        context.homeFolder = ws.workstation().folder();
        context.operatorNumber = QStringLiteral("7");
        context.lastUserId = 500;
    }
    template <typename T>
    static T* child(const QWidget& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        // A missing widget is reported with its name. EXPECT is used because a fatal gtest
        // assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(found) << name;
        return found;
    }

    // ws must be declared before settings: members are initialised in declaration order, and
    // settings is opened from ws in the constructor.
    test::TempWorkstation ws;
    std::unique_ptr<KCFSessionManager> settings;
    KCFCryptomanager cipher;
    TOptionsContext context;
    test::ScriptedOperator op;
};

TEST_F(OptionsDialogTest, AProxyWithoutPortIsRefusedAndTheRestIsSavedOnlyWhenItPasses) {
    TFormConfigConection options(*settings, cipher, context);
    options.load();
    qint64 raised = 0;
    int compactions = 0;
    // The callbacks stand in for work outside the dialog: one records the raised user identifier,
    // one counts compactions and reports full progress, and the last does nothing.
    OptionsDialog dialog(
        options, op, [&raised](qint64 code) { return (raised = code) > 0; },
        [&compactions](const std::function<void(int)>& progress) {
            ++compactions;
            progress(100);
        },
        [](const std::function<void(int)>&) {});

    auto* host = child<QLineEdit>(dialog, "editProxyHost");
    auto* port = child<QLineEdit>(dialog, "editProxyport");
    EXPECT_FALSE(port->isEnabled()) << "no host, no port";
    host->setText(QStringLiteral("proxy.local"));
    EXPECT_TRUE(port->isEnabled());
    // Typed as key strokes because setText() bypasses a line edit's validator. Of "3a1" the letter
    // is dropped and "31" remains.
    QTest::keyClicks(port, QStringLiteral("3a1"));
    EXPECT_EQ(port->text(), QStringLiteral("31")) << "the port takes digits only";
    // The host stays filled in while the port is emptied, which is the combination accept() has to
    // refuse.
    port->clear();
    child<QCheckBox>(dialog, "chkSegZIP")->setChecked(true);
    child<QRadioButton>(dialog, "GestCobro4")->click();
    // 400 is lower than the 500 in context.lastUserId, so the callback that sets raised must not
    // be given it.
    child<QLineEdit>(dialog, "userid")->setText(QStringLiteral("400"));
    dialog.accept();
    EXPECT_EQ(op.said().last().text, QStringLiteral("No se ha especificado el puerto del servidor Proxy"));
    // The key may not exist yet, so "0" is passed as the default; a "1" here would mean the
    // refused accept() had saved the box.
    EXPECT_EQ(settings->GetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("chkSegZIP"), QStringLiteral("0")),
              QStringLiteral("0"))
        << "nothing is written while a check fails";

    port->setText(QStringLiteral("3128"));
    child<QCheckBox>(dialog, "chksocksAuten")->setChecked(true);
    child<QLineEdit>(dialog, "editsocksusername")->setText(QStringLiteral("ana"));
    child<QLineEdit>(dialog, "editsockspassword")->setText(QStringLiteral("clave"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings->GetSessionValue(QStringLiteral("GENERAL"), QStringLiteral("chkSegZIP"), QString()),
              QStringLiteral("1"));
    // The first four proxy options are host, port, authentication flag and user name. The fifth is
    // the password, kept encrypted, so it is compared apart after decryption.
    EXPECT_EQ(settings->GetProxyoptions().mid(0, 4), (QStringList{QStringLiteral("proxy.local"), QStringLiteral("3128"),
                                                                  QStringLiteral("1"), QStringLiteral("ana")}));
    EXPECT_EQ(cipher.DeCryptString(settings->GetProxyoptions()[4]), QStringLiteral("clave"));
    EXPECT_EQ(settings->GetSessionValue(QStringLiteral("facturacion"), QStringLiteral("gestcobros2_0"), QString()),
              QStringLiteral("4"))
        << "where a new dossier reads its charging mode";
    EXPECT_EQ(raised, 0) << "a lower user identifier is not written back";

    // The button runs the compaction callback once, and the 100 it reports is what the progress
    // bar ends on.
    child<QPushButton>(dialog, "btCompactar")->click();
    EXPECT_EQ(compactions, 1);
    EXPECT_EQ(child<QProgressBar>(dialog, "pbMantenimiento")->value(), 100);

    // Opened again: what was saved is what is shown; a cleared host clears its dependants.
    TFormConfigConection again(*settings, cipher, context);
    again.load();
    EXPECT_EQ(again.value(QStringLiteral("chksocksAuten")), QStringLiteral("1"));
    EXPECT_EQ(again.value(QStringLiteral("editsockspassword")), QStringLiteral("clave"));
    // Only the host is set here; the port and the authentication flag saved above have to be reset
    // by setValue() itself.
    again.setValue(QStringLiteral("editProxyHost"), QString());
    EXPECT_EQ(again.value(QStringLiteral("editProxyport")), QString());
    EXPECT_EQ(again.value(QStringLiteral("chksocksAuten")), QStringLiteral("0"));
}

// The partner page offers the local list by name and hands back the chosen ID.
TEST_F(OptionsDialogTest, ThePartnerIsChosenFromTheLocalListByName) {
    const QString nif = QStringLiteral("B12345674");
    context.operatorNif = nif;
    context.partnersFolder = ws.workstation().folder();
    TXMLPARTNERS list;
    list.partners = {{QStringLiteral("P1"), QStringLiteral("Distribuciones Núñez")},
                     {QStringLiteral("P2"), QStringLiteral("Otro")}};
    QFile file(ws.path(partnersFileName(nif)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list.toXml());
    file.close();
    const auto partner = [&] {
        return settings->GetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PARTNER._") + nif, QString());
    };
    const auto question = [&] {
        return settings->GetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PREGUNTARPARTNER._") + nif,
                                         QString());
    };
    const auto open = [&](const std::function<void(OptionsDialog&)>& work) {
        TFormConfigConection options(*settings, cipher, context);
        options.load();
        OptionsDialog dialog(
            options, op, [](qint64) { return true; }, [](const std::function<void(int)>&) {},
            [](const std::function<void(int)>&) {});
        work(dialog);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };

    settings->SetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PARTNER._") + nif, QStringLiteral("P2"));
    open([&](OptionsDialog& dialog) {
        auto* choice = child<QComboBox>(dialog, "Partner");
        ASSERT_EQ(choice->count(), 2);
        EXPECT_EQ(choice->itemText(0), QStringLiteral("Distribuciones Núñez"));
        EXPECT_EQ(choice->currentText(), QStringLiteral("Otro")) << "the stored partner is selected";
        EXPECT_FALSE(child<QCheckBox>(dialog, "NoVolverAPreguntar")->isChecked()) << "asked by default";
        choice->setCurrentIndex(0);
        child<QCheckBox>(dialog, "NoVolverAPreguntar")->setChecked(true);
    });
    EXPECT_EQ(partner(), QStringLiteral("P1")) << "the ID of the name chosen";
    EXPECT_EQ(question(), QStringLiteral("0"));

    settings->SetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PARTNER._") + nif, QStringLiteral("P9"));
    open([&](OptionsDialog& dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "Partner")->currentIndex(), 0) << "an unknown partner selects the first";
        EXPECT_TRUE(child<QCheckBox>(dialog, "NoVolverAPreguntar")->isChecked());
    });
    EXPECT_EQ(partner(), QStringLiteral("P1"));

    // Without a local list there is nothing to choose: the stored value stays.
    ASSERT_TRUE(QFile::remove(file.fileName()));
    settings->SetSessionValue(QStringLiteral("SUSCRIPCION"), QStringLiteral("PARTNER._") + nif, QStringLiteral("P9"));
    open([&](OptionsDialog& dialog) {
        EXPECT_FALSE(dialog.findChild<QComboBox*>(QStringLiteral("Partner")));
        EXPECT_TRUE(child<QCheckBox>(dialog, "NoVolverAPreguntar"));
    });
    EXPECT_EQ(partner(), QStringLiteral("P9"));
}

}  // namespace
}  // namespace tessaly
