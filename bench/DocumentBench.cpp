// The printed documents: filling a contract template with a dossier, and
// laying it out as a PDF, as the viewer's "Guardar Como .." does.

#include "OffscreenApplication.h"
#include "core/documents/TImprimirFormularios.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "render/DocumentPages.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

// A store with one filled company dossier, and the GUI side of Qt off screen.
class DocumentSetup {
public:
    // Both benchmarks share this setup. The first call builds it, before that benchmark's timed
    // loop begins, and later calls return the same object.
    static DocumentSetup& instance() {
        static DocumentSetup setup;
        return setup;
    }
    TRequestDossier dossier;
    TDocumentContext context;
    QString contract;

private:
    DocumentSetup() {
        // Qt needs the application object before any fonts or pages are used, so it comes first,
        // even when only the filling benchmark is run.
        bench::ensureOffscreenApplication();
        settings.appDir = m_dir.path();
        settings.workstationFolder = m_dir.path();
        settings.storePassword = QStringLiteral("quorbelmintaxes");
        TDM::createStore(settings);
        // This handle is needed only while the constructor runs: what the benchmarks use is read
        // into the members before it goes out of scope.
        TDM tdm(settings, m_authority);
        tdm.initDataBase();
        tdm.appendDossier();
        TableHandle& main = tdm.ViewMain();
        main.setValue(QStringLiteral("TipoCert"), QStringLiteral("AB"));
        main.setValue(QStringLiteral("Denominacion"), QStringLiteral("Construcciones Ñandú SL"));
        main.setValue(QStringLiteral("CommonName"), QStringLiteral("Construcciones Ñandú SL"));
        main.setValue(QStringLiteral("NIFtitular"), QStringLiteral("B12345674"));
        main.post();
        // Read after post(), so that the dossier is taken from the saved row and not from one
        // still being edited.
        dossier = readRequestDossier(tdm);
        context.operatorCertificate.commonName = QStringLiteral("MARIA NUÑEZ IBAÑEZ - 12345678Z");
        contract = *templateText(QStringLiteral("CONTRATOPJUR_ES_ESP"));
    }

    // The directory lives as long as the static setup, and QTemporaryDir deletes it with the store
    // when the program ends.
    QTemporaryDir m_dir;
    TDMSettings settings;
    FixedRegistrationAuthority m_authority{7, QStringLiteral("7")};
};

void BM_DocumentFill(benchmark::State& state) {
    DocumentSetup& setup = DocumentSetup::instance();
    for (auto _ : state) benchmark::DoNotOptimize(replaceValues(setup.contract, setup.dossier, setup.context));
}
BENCHMARK(BM_DocumentFill)->Unit(benchmark::kMicrosecond);

void BM_DocumentContractPdf(benchmark::State& state) {
    DocumentSetup& setup = DocumentSetup::instance();
    // Filled once outside the loop, so only the page layout and the PDF writing are timed. The
    // DocumentPages object is made anew in each iteration, so no layout is carried over from the
    // last one.
    const QString html = replaceValues(setup.contract, setup.dossier, setup.context);
    for (auto _ : state) benchmark::DoNotOptimize(DocumentPages(html).toPdf());
}
BENCHMARK(BM_DocumentContractPdf)->Unit(benchmark::kMillisecond);

}  // namespace
