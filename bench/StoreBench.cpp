// The dossier store at the size of a busy authority: 100,000 dossiers with
// their child rows. Measures opening it, filtering the main list by a part of
// the name and by state, locating a code and saving one dossier.

#include "BigStore.h"
#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>

namespace {

using namespace tessaly;
using namespace bench;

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

// The program's list path against a plain SQLCipher query that gives the same
// rows, timed in the same run on the same connection; "ratio" is program / plain.
void compareWithPlainQuery(benchmark::State& state, const QString& name, const QString& status, const char* plainSql,
                           const char* plainParameter) {
    auto tdm = openedStore();
    sqlite3* db = tdm->store().database().handle();
    const QStringList fields = {QStringLiteral("Codigo"), QStringLiteral("CommonName"), QStringLiteral("EstadoCalc")};
    using Clock = std::chrono::steady_clock;
    Clock::duration program{}, plain{};
    qint64 rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        qint64 programRows = 0;
        tdm->listMain(name, status, fields, [&programRows, &fields](const ListedRow& row) {
            for (const QString& field : fields) benchmark::DoNotOptimize(row.value(field));
            ++programRows;
            return true;
        });
        const auto middle = Clock::now();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, plainSql, -1, &statement, nullptr);
        if (plainParameter) sqlite3_bind_text(statement, 1, plainParameter, -1, SQLITE_STATIC);
        qint64 plainRows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            ++plainRows;
        }
        sqlite3_finalize(statement);
        const auto end = Clock::now();
        if (programRows != plainRows) state.SkipWithError("the two paths listed different rows");
        program += middle - start;
        plain += end - middle;
        rows = programRows;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["rows"] = double(rows);
    state.counters["program_ms"] = benchmark::Counter(ms(program), benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(ms(plain), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ms(program) / ms(plain);
}

void BM_StoreListByNameVsPlain(benchmark::State& state) {
    compareWithPlainQuery(state, QStringLiteral("muñoz, persona 77"), QString(),
                          "SELECT Codigo, CommonName, CASE WHEN ltrim(estado_expediente) LIKE '0%' AND chk_cbr_scert "
                          "THEN 'Completado' ELSE 'Pendiente' END FROM titular WHERE CommonName LIKE ? ORDER BY rowid",
                          "%MUÑOZ, PERSONA 77%");
}
BENCHMARK(BM_StoreListByNameVsPlain)->Unit(benchmark::kMillisecond);

void BM_StoreListByStateVsPlain(benchmark::State& state) {
    compareWithPlainQuery(
        state, QString(), QStringLiteral("Completado"),
        "SELECT Codigo, CommonName, 'Completado' FROM titular WHERE ltrim(estado_expediente) LIKE '0%' "
        "AND chk_cbr_scert = 1 ORDER BY rowid",
        nullptr);
}
BENCHMARK(BM_StoreListByStateVsPlain)->Unit(benchmark::kMillisecond);

}  // namespace
