#include "core/import/ImportColumns.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/SqlCipherDatabase.h"
#include "gui/import/ImportSheetModel.h"
#include "gui/import/TFrmImportarDatos.h"
#include "support/ScriptedOperator.h"
#include "support/SoftwareSigner.h"
#include "support/TempStore.h"
#include "support/TempWorkstation.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#ifndef TESSALY_FIXTURES_DIR
#error "TESSALY_FIXTURES_DIR names tests/fixtures"
#endif

namespace tessaly {
namespace {

class ImportWindowTest : public ::testing::Test, protected test::TempStore {
protected:
    ImportWindowTest() : settings(ws.workstation().openSettings(test::TempWorkstation::kPassPhrase)) {
        QFile::copy(QStringLiteral(TESSALY_FIXTURES_DIR "/import/lote.csv"), ws.path(QStringLiteral("lote.csv")));
        QImage(120, 80, QImage::Format_RGB888).save(ws.path(QStringLiteral("dni.jpg")));
        ws.writePlain(QStringLiteral("escritura.pdf"), "%PDF-1.4\n");
        services.tdm = tdm.get();
        services.settings = settings.get();
        services.signer = [] { return std::make_unique<test::SoftwareSigner>(); };
        services.operatorEmail = QStringLiteral("operador.ra@ejemplo.es");
        services.authority = QStringLiteral("7");
        services.signingLocation = QStringLiteral("es");
        services.issue = [this] {
            issued.append(tdm->ViewMain().value(QStringLiteral("Codigo")).toLongLong());
            return true;
        };
    }
    qint64 dossiers() {
        return tdm->store().database().scalar(QStringLiteral("SELECT count(*) FROM titular")).toLongLong();
    }
    template <typename T>
    T* find(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    test::TempWorkstation ws;
    std::unique_ptr<KCFSessionManager> settings;
    TImportServices services;
    QList<qint64> issued;
    test::ScriptedOperator op;
};

TEST_F(ImportWindowTest, ALineWithAHoleIsMarkedAndNothingIsImported) {
    // The legal person's representative without a name: purple, shown as "(vacío)", and "Procesar" stays off.
    QFile file(ws.path(QStringLiteral("lote.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QList<QByteArray> cells = lines[2].split(';');
    cells[importcolumns::RepresentativeName] = QByteArray();
    lines[2] = cells.join(';');
    ws.writePlain(QStringLiteral("hueco.csv"), lines.join('\n'));

    TFrmImportarDatos window(services, op);
    window.setFile(ws.path(QStringLiteral("hueco.csv")));
    auto* check = find<QPushButton>(window, "btComprobar");
    EXPECT_FALSE(check->isEnabled()) << "a file is read before it is checked";
    window.previsualizar();
    ASSERT_TRUE(check->isEnabled());
    window.comprobar();
    auto* grid = find<QTableView>(window, "grdDatos");
    const QModelIndex hole = grid->model()->index(2, importcolumns::RepresentativeName);
    EXPECT_EQ(hole.data().toString(), QStringLiteral("(vacío)"));
    EXPECT_EQ(hole.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 128));
    EXPECT_FALSE(find<QPushButton>(window, "btProcesar")->isEnabled());
    EXPECT_EQ(op.texts().last(),
              QStringLiteral("Hay errores en la validación del fichero. Consulte el log en pantalla"));
    // Checked again, the hole is still a hole: the mark is shown, never written.
    window.comprobar();
    EXPECT_FALSE(find<QPushButton>(window, "btProcesar")->isEnabled());
    EXPECT_EQ(dossiers(), 0);
}

TEST_F(ImportWindowTest, TheFixtureIsImportedAndIssuedOnce) {
    TFrmImportarDatos window(services, op);
    window.setFile(ws.path(QStringLiteral("lote.csv")));
    window.previsualizar();
    window.comprobar();
    ASSERT_TRUE(find<QPushButton>(window, "btProcesar")->isEnabled());
    op.answerYesNo(true);              // send them now
    op.answerAviso(TAvisoAnswer::Si);  // the batch acta
    window.procesar();
    EXPECT_EQ(dossiers(), 2);
    EXPECT_EQ(issued.size(), 2);
    EXPECT_EQ(op.texts().last(), QStringLiteral("Proceso finalizado con éxito"));
    EXPECT_TRUE(QFile::exists(ws.path(QStringLiteral("lote_resultado.csv"))));
    EXPECT_FALSE(find<QPushButton>(window, "btPrevisualizar")->isEnabled()) << "the window is empty again";

    // The same file again: the journal knows it, nothing is imported or sent twice.
    window.setFile(ws.path(QStringLiteral("lote.csv")));
    window.previsualizar();
    window.comprobar();
    op.answerYesNo(true);  // go on where it was
    op.answerYesNo(true);  // send
    op.answerAviso(TAvisoAnswer::Si);
    window.procesar();
    EXPECT_EQ(dossiers(), 2);
    EXPECT_EQ(issued.size(), 2);
}

TEST_F(ImportWindowTest, PendingRequestsAreNotIssued) {
    TFrmImportarDatos window(services, op);
    find<QCheckBox>(window, "chkPendientes")->setChecked(true);
    window.setFile(ws.path(QStringLiteral("lote.csv")));
    window.previsualizar();
    window.comprobar();
    window.procesar();
    EXPECT_EQ(dossiers(), 2);
    EXPECT_TRUE(issued.isEmpty());
}

}  // namespace
}  // namespace tessaly
