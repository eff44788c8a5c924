// The ciphers on the sizes they meet: settings files of tens of kilobytes,
// installer archives of megabytes (hash lists), single setting values.

#include "core/crypto/FileCipher.h"
#include "core/crypto/Hashes.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/crypto/TextCipher.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

void BM_FileCipherRoundTrip(benchmark::State& state) {
    const QByteArray plain(int(state.range(0)), 'x');
    for (auto _ : state) {
        const QByteArray enciphered = filecipher::encipher(plain, QStringLiteral("frase"));
        benchmark::DoNotOptimize(filecipher::decipher(enciphered, QStringLiteral("frase")));
    }
    // Each iteration handles the plain size twice, once enciphering and once deciphering, hence
    // the factor 2: the 16 << 10 run counts 32,768 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FileCipherRoundTrip)->Arg(16 << 10)->Arg(1 << 20);

void BM_GenerateHash(benchmark::State& state) {
    QByteArray content(int(state.range(0)), 'x');
    for (auto _ : state) {
        // A new buffer each time starts reading at position 0, wherever the last hash left its
        // own. It refers to content without copying it, so the pass stays cheap beside the
        // hashing.
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(generateHash(buffer));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenerateHash)->Arg(8 << 20);

// The cipher object is built before the loop, so its construction is not timed. Each iteration
// feeds the scrambled text straight back, so the figure covers both directions.
void BM_ScrambleValue(benchmark::State& state) {
    KCFCryptomanager cipher;
    const QString password = QStringLiteral("Contraseña del proxy 2026");
    for (auto _ : state) benchmark::DoNotOptimize(cipher.DeCryptString(cipher.CryptString(password)));
}
BENCHMARK(BM_ScrambleValue);

// The figure is for one encryption and one decryption of 200 characters together.
void BM_TextCipher(benchmark::State& state) {
    const QString text(200, QLatin1Char('a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(decriptText(encriptText(text, QStringLiteral("clave")), QStringLiteral("clave")));
}
BENCHMARK(BM_TextCipher);

}  // namespace
