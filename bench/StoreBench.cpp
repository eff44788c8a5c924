// The dossier store at the size of a busy authority (BigStore.h): opening it,
// showing, saving and creating one dossier and listing by name and by state,
// each beside the plain SQLCipher statements that do the same work, and the
// window's filters. Run with TESSALY_BENCH_DOSSIERS at 10,000, 100,000 and
// 1,000,000 for the growth table: single-dossier work stays flat.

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

using Clock = std::chrono::steady_clock;

// The program's path and a plain SQLCipher statement doing the same work,
// timed in turn in each iteration; "ratio" is program / plain.
template <typename Program, typename Plain>
void sideBySide(benchmark::State& state, Program program, Plain plain) {
    Clock::duration programTime{}, plainTime{};
    for (auto _ : state) {
        // Three clock readings split the iteration, with middle closing the program's share and
        // opening the plain one. The program always goes first, and callers rely on that: a plain
        // half may use a value the program half has just set.
        const auto start = Clock::now();
        program();
        const auto middle = Clock::now();
        plain();
        const auto end = Clock::now();
        programTime += middle - start;
        plainTime += end - middle;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["dossiers"] = double(kDossiers);
    // kAvgIterations makes the library divide by the number of iterations, so the totals are
    // passed undivided.
    state.counters["program_ms"] = benchmark::Counter(ms(programTime), benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(ms(plainTime), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ms(programTime) / ms(plainTime);
}

// Steps a plain statement to its end, reading every column of every row.
qint64 stepAll(sqlite3* db, const char* sql, qint64 parameter = 0, const char* text = nullptr) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // Text and number share placeholder 1, so a caller gives one or the other. SQLITE_STATIC tells
    // SQLite not to copy the text, which must therefore stay valid until the statement is
    // finalised.
    if (text) sqlite3_bind_text(statement, 1, text, -1, SQLITE_STATIC);
    // Zero stands for "no parameter". Dossier codes start at 1, so no real code is lost by this.
    if (parameter) sqlite3_bind_int64(statement, 1, parameter);
    qint64 rows = 0;
    // Statements that return no rows, such as UPDATE or BEGIN, do their work in the first step and
    // leave the loop at once, with 0 as the result.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite builds a column's value when it is asked for, so stepping alone would leave out
        // part of the cost that the program's path pays.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// A dossier spread over the store: the same codes in every run.
qint64 someCode(qint64& round) {
    // With 100,000 dossiers a start of 1 gives 7,932 and so code 7,933, then 13,521 and code
    // 13,522. The remainder lies between 0 and kDossiers - 1, and adding 1 moves it onto the codes
    // BigStore fills in. The product is computed in 64 bits, so it cannot overflow.
    round = (round * 7919 + 13) % kDossiers;
    return round + 1;
}

void BM_StoreOpen(benchmark::State& state) {
    // Called here so that filling the store, which happens on first use, falls outside the timing.
    BigStore& big = BigStore::instance();
    // Both halves also time the closing: the opened store is a temporary destroyed within its
    // lambda, and the plain database goes at the end of its own.
    sideBySide(
        state, [] { benchmark::DoNotOptimize(openedStore()); },
        [&big] {
            SqlCipherDatabase db(TDM::storePath(big.settings.appDir), big.settings.storePassword,
                                 SqlCipherDatabase::OpenMode::Existing);
            // SQLCipher proves a key only by reading a page, so a small query on the schema makes
            // sure that the plain half really opens the store.
            stepAll(db.handle(), "SELECT count(*) FROM sqlite_master");
        });
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

void BM_StoreShowDossier(benchmark::State& state) {
    auto tdm = openedStore();
    // The plain statements use the program's own connection, and so the same page cache and the
    // same key, which leaves only the work above SQLite as the difference.
    sqlite3* db = tdm->store().database().handle();
    qint64 round = 1;
    qint64 code = 0;
    sideBySide(
        state,
        [&] {
            // The code is drawn here and kept outside the lambda, so that the plain half, which
            // runs next, reads the same dossier.
            code = someCode(round);
            // Locating the dossier moves its child views to it.
            if (!tdm->ViewMain().locate(QStringLiteral("Codigo"), code)) state.SkipWithError("no such dossier");
            benchmark::DoNotOptimize(tdm->fieldValue(QStringLiteral("extratitular"), QStringLiteral("fcreacion")));
        },
        [&] {
            // Seven queries in all: the main row, then one row from each of the six child tables.
            stepAll(db, "SELECT * FROM titular WHERE Codigo = ?", code);
            for (const char* sql :
                 {"SELECT * FROM extratitular WHERE id = ?", "SELECT * FROM extensiontitular WHERE id = ?",
                  "SELECT * FROM facturacion WHERE id = ?", "SELECT * FROM alumnoscurso WHERE id = ?",
                  "SELECT * FROM acreditation WHERE Codigo = ?", "SELECT * FROM INCLUDEFIELDS WHERE Codigo = ?"})
                stepAll(db, sql, code);
        });
}
BENCHMARK(BM_StoreShowDossier)->Unit(benchmark::kMillisecond);

void BM_StoreSaveDossier(benchmark::State& state) {
    auto tdm = openedStore();
    sqlite3* db = tdm->store().database().handle();
    int round = 0;
    // The row is located once, so finding it is not part of a save. With 100,000 dossiers it is
    // number 50,000, while the plain half updates number 33,333, so neither half rewrites the
    // other's row.
    tdm->ViewMain().locate(QStringLiteral("Codigo"), kDossiers / 2);
    sideBySide(
        state,
        [&] {
            TableHandle& main = tdm->ViewMain();
            main.edit();
            // The counter gives a new address in each iteration, persona1, persona2 and so on, so
            // every save has a real change to write.
            main.setValue(QStringLiteral("email"), QStringLiteral("persona%1@ejemplo.es").arg(++round));
            main.post();
        },
        [&] { stepAll(db, "UPDATE titular SET email = 'plain@ejemplo.es' WHERE Codigo = ?", kDossiers / 3); });
}
BENCHMARK(BM_StoreSaveDossier)->Unit(benchmark::kMillisecond);

// Each iteration leaves two more dossiers in the shared store, one from each half, so benchmarks
// run later meet a slightly larger one. The "dossiers" counter still shows the size it was filled
// with. The new name does not match the name filter used below.
void BM_StoreNewDossier(benchmark::State& state) {
    auto tdm = openedStore();
    sqlite3* db = tdm->store().database().handle();
    sideBySide(
        state,
        [&] {
            tdm->appendDossier();
            tdm->ViewMain().setValue(QStringLiteral("CommonName"), QStringLiteral("NUEVA, PERSONA"));
            tdm->ViewMain().post();
        },
        [&] {
            // One transaction around the five inserts means a single commit to disk. Without it
            // each insert would commit by itself and the plain half would look much slower.
            stepAll(db, "BEGIN");
            stepAll(db, "INSERT INTO titular (AR, CommonName, TipoCert) VALUES (7, 'NUEVA, PERSONA', 'AB')");
            // last_insert_rowid() is the new titular row for the first child table. For the next
            // ones it is the row id of the child insert just before, so the code is handed on
            // where id is the table's row id. The encoded SQL text is a temporary that lasts until
            // stepAll returns.
            for (const char* table : {"extratitular", "extensiontitular", "facturacion", "alumnoscurso"})
                stepAll(db, QStringLiteral("INSERT INTO %1 (id) VALUES (last_insert_rowid())")
                                .arg(QLatin1String(table))
                                .toUtf8()
                                .constData());
            stepAll(db, "COMMIT");
        });
}
BENCHMARK(BM_StoreNewDossier)->Unit(benchmark::kMillisecond);

// The window's list after a filter: the filter and the count of the rows it shows.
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
        // The empty name leaves the state as the only condition, the opposite of the benchmark
        // above.
        tdm->filterMain(QString(), QStringLiteral("Completado"));
        benchmark::DoNotOptimize(tdm->ViewMain().recordCount());
    }
}
BENCHMARK(BM_StoreFilterByState)->Unit(benchmark::kMillisecond);

// The program's list path against a plain SQLCipher query that gives the same rows.
void compareWithPlainQuery(benchmark::State& state, const QString& name, const QString& status, const char* plainSql,
                           const char* plainParameter) {
    auto tdm = openedStore();
    sqlite3* db = tdm->store().database().handle();
    // EstadoCalc is the state the program works out, and its counterpart is the third column of
    // each plain query, so both halves produce three values per row.
    const QStringList fields = {QStringLiteral("Codigo"), QStringLiteral("CommonName"), QStringLiteral("EstadoCalc")};
    qint64 programRows = 0, plainRows = 0;
    sideBySide(
        state,
        [&] {
            // Reset in each iteration, so that the count is of one listing and can be compared
            // with plainRows, which is overwritten each time.
            programRows = 0;
            tdm->listMain(name, status, fields, [&programRows, &fields](const ListedRow& row) {
                for (const QString& field : fields) benchmark::DoNotOptimize(row.value(field));
                ++programRows;
                return true;
            });
        },
        [&] { plainRows = stepAll(db, plainSql, 0, plainParameter); });
    // A faster path that lists other rows would make the ratio meaningless. Only the numbers of
    // rows are compared, from the last iteration and after the timing is done.
    if (programRows != plainRows) state.SkipWithError("the two paths listed different rows");
    state.counters["rows"] = double(programRows);
}

void BM_StoreListByNameVsPlain(benchmark::State& state) {
    // SQLite's LIKE ignores case for ASCII letters only, so the plain pattern has to spell Ñ in
    // capitals as it is stored. The closing % lets longer numbers in: dossier 771 matches, since
    // 771 % 7 is 1 and its name is MUÑOZ, while number 77 is a multiple of 7 and is called GARCÍA.
    compareWithPlainQuery(state, QStringLiteral("muñoz, persona 77"), QString(),
                          "SELECT Codigo, CommonName, CASE WHEN ltrim(estado_expediente) LIKE '0%' AND chk_cbr_scert "
                          "THEN 'Completado' ELSE 'Pendiente' END FROM titular WHERE CommonName LIKE ? ORDER BY rowid",
                          "%MUÑOZ, PERSONA 77%");
}
BENCHMARK(BM_StoreListByNameVsPlain)->Unit(benchmark::kMillisecond);

void BM_StoreListByStateVsPlain(benchmark::State& state) {
    // BigStore gives '00010' to the codes divisible by 3, and the leading 0 makes them completed:
    // 33,333 of its 100,000. The plain query has no placeholder, so its parameter is null and
    // nothing is bound.
    compareWithPlainQuery(
        state, QString(), QStringLiteral("Completado"),
        "SELECT Codigo, CommonName, 'Completado' FROM titular WHERE ltrim(estado_expediente) LIKE '0%' "
        "AND chk_cbr_scert = 1 ORDER BY rowid",
        nullptr);
}
BENCHMARK(BM_StoreListByStateVsPlain)->Unit(benchmark::kMillisecond);

}  // namespace
