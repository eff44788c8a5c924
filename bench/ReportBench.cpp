// The "Todos" report of dossiers by state, painted as a PDF from the big store
// (100,000 dossiers by default): the rows are read as they are painted, so the
// resident memory stays bounded whatever the store's size.

#include "BigStore.h"
#include "OffscreenApplication.h"
#include "render/StateReportPages.h"

#include <QPdfWriter>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace tessaly;

void BM_StateReportAllToPdf(benchmark::State& state) {
    bench::ensureOffscreenApplication();
    auto tdm = bench::openedStore();
    qint64 rows = 0;
    for (auto _ : state) {
        // To a file, as the tool writes it: the PDF does not sit in memory either.
        QTemporaryFile file;
        file.open();
        QPdfWriter writer(&file);
        writer.setResolution(300);
        rows = paintStateReport(*tdm, TStateReport::Todos, writer);
        benchmark::DoNotOptimize(file.size());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows"] = double(rows);
    state.counters["maxrss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StateReportAllToPdf)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
