// Building the request documents of one dossier, as Generate ID does before
// signing: reading the dossier from the store, the four documents, and their
// bytes. One benchmark per certificate family.

#include "core/request/RequestDocuments.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

// The position in this array is the benchmark's argument and also the index into codes, so the
// store must be filled in this same order.
const char* const kFamilies[] = {"AA", "AB", "RJ", "EP", "SL", "SD", "FC", "PK", "AP"};

// A store with one filled dossier per family.
class RequestStore {
public:
    static RequestStore& instance() {
        static RequestStore store;
        return store;
    }

    TDM& tdm() { return *m_tdm; }
    TRequestEnvironment environment;
    QList<qint64> codes;

private:
    RequestStore() {
        settings.appDir = m_dir.path();
        settings.workstationFolder = m_dir.path();
        settings.storePassword = QStringLiteral("quorbelmintaxes");
        settings.documentsAddress = QStringLiteral("https://www.velorac.test/documentos");
        // The store has to exist before a TDM is opened on it, which is why m_tdm is a pointer
        // filled here and not a plain member.
        TDM::createStore(settings);
        m_tdm = std::make_unique<TDM>(settings, m_authority);
        m_tdm->initDataBase();
        environment.applicationFolder = m_dir.path();
        environment.programVersion = QStringLiteral("2.1.0.7");
        environment.raExtension19_1 = QStringLiteral("007");
        for (const char* family : kFamilies) {
            // Opening for writing is enough to create the file, for example OidsLess_AB.cfg, in
            // the folder that environment names as the application's. Nothing is written, so each
            // list is empty, and it is closed at the end of the loop's pass.
            QFile list(QDir(m_dir.path()).filePath(QStringLiteral("OidsLess_%1.cfg").arg(QLatin1String(family))));
            list.open(QIODevice::WriteOnly);
            m_tdm->appendDossier();
            TableHandle& main = m_tdm->ViewMain();
            main.setValue(QStringLiteral("TipoCert"), QLatin1String(family));
            main.setValue(QStringLiteral("Nombre"), QStringLiteral("Íñigo"));
            main.setValue(QStringLiteral("Apellido1"), QStringLiteral("Muñoz"));
            main.setValue(QStringLiteral("NIFtitular"), QStringLiteral("12345678Z"));
            main.setValue(QStringLiteral("Denominacion"), QStringLiteral("Construcciones Ñandú SL"));
            main.setValue(QStringLiteral("EMail"), QStringLiteral("info@nandu.es"));
            main.post();
            // These two values belong to child tables, so they go through setField with the
            // table's name and not through the main view. Every family gets both, whether or not
            // its documents use them.
            m_tdm->setField(QStringLiteral("extratitular"), QStringLiteral("NombreRepresentante"),
                            QStringLiteral("José"));
            m_tdm->setField(QStringLiteral("extensiontitular"), QStringLiteral("SSL_Dominio1"),
                            QStringLiteral("www.a.es"));
            // Kept in the order of kFamilies: codes[1] is the dossier of family "AB".
            codes.append(main.value(QStringLiteral("Codigo")).toLongLong());
        }
    }

    QTemporaryDir m_dir;
    TDMSettings settings;
    FixedRegistrationAuthority m_authority{7, QStringLiteral("7")};
    // Declared last and so destroyed first, while the authority, the settings and the directory it
    // was opened with still exist.
    std::unique_ptr<TDM> m_tdm;
};

void BM_RequestDocuments(benchmark::State& state) {
    RequestStore& store = RequestStore::instance();
    TDM& tdm = store.tdm();
    // readRequestDossier reads the dossier the store stands on, so the row is chosen here once,
    // and finding it is not timed.
    tdm.ViewMain().locate(QStringLiteral("Codigo"), store.codes[state.range(0)]);
    const CertificatePolicies policies = tdm.policies();
    for (auto _ : state) {
        // The dossier is read again in each iteration, so the store's reads count in the result,
        // while the policies were read before the loop and do not.
        const TRequestDocuments documents = buildRequestDocuments(readRequestDossier(tdm), store.environment, policies);
        benchmark::DoNotOptimize(documents.ApplicationForm.toBytes());
        benchmark::DoNotOptimize(documents.ApplicationExtraForm.toBytes());
        benchmark::DoNotOptimize(documents.ApplicationLeyendsForm.toBytes());
    }
    state.SetLabel(kFamilies[state.range(0)]);
}
// DenseRange includes its upper end, hence the - 1: nine families give the arguments 0 to 8.
BENCHMARK(BM_RequestDocuments)->DenseRange(0, std::size(kFamilies) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
