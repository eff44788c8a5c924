// The settings store: every read walks the document, every write re-enciphers
// the whole file. Measured on a store the size of a busy workstation's.

#include "core/settings/KCFSessionManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

// The store works on files in dir, so the directory must outlive it. Both callers declare dir
// first, which makes the store go first.
std::unique_ptr<KCFSessionManager> filledStore(const QTemporaryDir& dir) {
    auto settings = std::make_unique<KCFSessionManager>(QStringLiteral("frase"));
    settings->SetKind(ksmXML);
    settings->SetBase(dir.path());
    settings->SetBaseProduct(QStringLiteral("configuracion.xml"));
    // 40 sections of 10 keys make 400 values, each one set through the normal write path.
    for (int section = 0; section < 40; ++section)
        for (int key = 0; key < 10; ++key)
            settings->SetSessionValue(QStringLiteral("SECTION%1").arg(section), QStringLiteral("key%1").arg(key),
                                      QStringLiteral("value %1").arg(key));
    return settings;
}

// The value asked for is the last one added, the far end for a read that walks the document. Its
// names are in another letter case than the stored SECTION39 and key9.
void BM_SettingsRead(benchmark::State& state) {
    QTemporaryDir dir;
    auto settings = filledStore(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            settings->GetSessionValue(QStringLiteral("section39"), QStringLiteral("KEY9"), QString()));
}
BENCHMARK(BM_SettingsRead);

// The same key is set each time, so the store gains one value at most and every later write meets
// a file of the same size.
void BM_SettingsWrite(benchmark::State& state) {
    QTemporaryDir dir;
    auto settings = filledStore(dir);
    for (auto _ : state)
        settings->SetSessionValue(QStringLiteral("NEWS"), QStringLiteral("LASTDATE"), QStringLiteral("x"));
}
BENCHMARK(BM_SettingsWrite);

}  // namespace
