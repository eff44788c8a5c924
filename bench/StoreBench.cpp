// The dossier store at the size of a busy authority: 100,000 dossiers with
// their child rows. Measures opening it, filtering the main list by a part of
// the name and by state, locating a code and saving one dossier.

#include "store/DossierSchema.h"
#include "store/RegistrationAuthority.h"
#include "store/SqlCipherDatabase.h"
#include "store/TDM.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

constexpr int kDossiers = 100000;

// Built once for all benchmarks: filling it through the lifecycle would take
// far longer than what is measured.
class BigStore {
public:
    static BigStore& instance() {
        static BigStore store;
        return store;
    }
    TDMSettings settings;
    FixedRegistrationAuthority authority{7, QStringLiteral("7")};

private:
    BigStore() {
        settings.appDir = m_dir.path();
        settings.workstationFolder = m_dir.path();
        settings.storePassword = QStringLiteral("quorbelmintaxes");
        TDM::createStore(settings);
        SqlCipherDatabase db(TDM::storePath(m_dir.path()), settings.storePassword, SqlCipherDatabase::OpenMode::Existing);
        static const QStringList surnames = {"GARCÍA", "MUÑOZ", "LÓPEZ", "PÉREZ", "SÁNCHEZ", "O'BRIEN", "IBÁÑEZ"};
        const QDateTime now = QDateTime::currentDateTime();
        db.transaction([&] {
            const TableDef& titular = dossierTable(QStringLiteral("titular"));
            for (int i = 1; i <= kDossiers; ++i) {
                const QString name = surnames[i % surnames.size()] + QStringLiteral(", PERSONA %1").arg(i);
                titular.insert(db, {{QStringLiteral("Codigo"), i}, {QStringLiteral("AR"), 7},
                                    {QStringLiteral("CommonName"), name}, {QStringLiteral("TipoCert"), QStringLiteral("AB")},
                                    {QStringLiteral("estado_expediente"), i % 3 ? QStringLiteral("10000") : QStringLiteral("00010")},
                                    {QStringLiteral("chk_cbr_scert"), true}, {QStringLiteral("Transmitido"), now}});
                for (const char* table : {"extratitular", "extensiontitular", "facturacion", "alumnoscurso"})
                    dossierTable(QString::fromLatin1(table)).insert(db, {{QStringLiteral("id"), i}});
                for (const char* table : {"acreditation", "INCLUDEFIELDS"})
                    dossierTable(QString::fromLatin1(table)).insert(db, {{QStringLiteral("Codigo"), i}});
            }
        });
    }
    QTemporaryDir m_dir;
};

std::unique_ptr<TDM> openedStore() {
    BigStore& big = BigStore::instance();
    auto tdm = std::make_unique<TDM>(big.settings, big.authority);
    tdm->initDataBase();
    return tdm;
}

void BM_StoreOpen(benchmark::State& state) {
    BigStore::instance();
    for (auto _ : state) benchmark::DoNotOptimize(openedStore());
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

void BM_StoreFilterByName(benchmark::State& state) {
    auto tdm = openedStore();
    for (auto _ : state) {
        tdm->filterMain(QStringLiteral("muñoz, persona 77"), QString());
        benchmark::DoNotOptimize(tdm->ViewMain().recordCount());
    }
}
BENCHMARK(BM_StoreFilterByName)->Unit(benchmark::kMillisecond);

void BM_StoreFilterByState(benchmark::State& state) {
    auto tdm = openedStore();
    for (auto _ : state) {
        tdm->filterMain(QString(), QStringLiteral("Completado"));
        benchmark::DoNotOptimize(tdm->ViewMain().recordCount());
    }
}
BENCHMARK(BM_StoreFilterByState)->Unit(benchmark::kMillisecond);

void BM_StoreLocateCode(benchmark::State& state) {
    auto tdm = openedStore();
    int code = 1;
    for (auto _ : state) {
        code = (code * 7919) % kDossiers + 1;
        benchmark::DoNotOptimize(tdm->ViewMain().locate(QStringLiteral("Codigo"), code));
    }
}
BENCHMARK(BM_StoreLocateCode)->Unit(benchmark::kMillisecond);

void BM_StoreSaveDossier(benchmark::State& state) {
    auto tdm = openedStore();
    tdm->ViewMain().locate(QStringLiteral("Codigo"), kDossiers / 2);
    int round = 0;
    for (auto _ : state) {
        TableHandle& main = tdm->ViewMain();
        main.edit();
        main.setValue(QStringLiteral("email"), QStringLiteral("persona%1@ejemplo.es").arg(++round));
        main.post();
    }
}
BENCHMARK(BM_StoreSaveDossier)->Unit(benchmark::kMillisecond);

}  // namespace
