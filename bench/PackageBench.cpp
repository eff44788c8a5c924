// Building, signing and packing one request on a SoftHSM2 token, beside the
// floor: OpenSSL's CMS signing of the same documents with the same token key
// (through libp11, logged in once) and libzip writing the same entries.

#include "core/issuing/TokenDocumentSigner.h"
#include "core/issuing/ZipArchive.h"
#include "core/token/CmsSignature.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TTokens.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libp11.h>

#include <chrono>

#ifndef TESSALY_PEERS_DIR
#error "TESSALY_PEERS_DIR names tests/peers"
#endif

namespace {

using namespace tessaly;

const QString kModule = QStringLiteral("/usr/lib/softhsm/libsofthsm2.so");

// Test tokens made once, and one request's documents.
class TokenSetup {
public:
    // The script that makes the tokens runs on the first call only. Its outcome is kept for the
    // whole run, so after a failure later calls find ready still false.
    static TokenSetup& instance() {
        static TokenSetup setup;
        return setup;
    }
    QString dir() const { return m_dir.path(); }
    TRequestDocuments documents;
    bool ready = false;

private:
    TokenSetup() {
        QProcess make;
        make.start(QStringLiteral("bash"), {QStringLiteral(TESSALY_PEERS_DIR "/make_test_tokens.sh"), m_dir.path()});
        make.waitForFinished(120000);
        // SoftHSM2 reads this variable when its module is initialised, so it must be set before
        // the bridge or libp11 loads the module. Set later, the module would look at the machine's
        // own token configuration.
        qputenv("SOFTHSM2_CONF", QDir(m_dir.path()).filePath(QStringLiteral("softhsm2.conf")).toLocal8Bit());
        ready = make.exitCode() == 0;
        // Documents of about the sizes of a real request.
        XmlNode applicant = documents.ApplicationForm.root().child(QStringLiteral("Applicant"));
        // Sixty attributes, "valor 0" to "valor 59", give the application form its bulk.
        for (int i = 0; i < 60; ++i)
            applicant.child(QStringLiteral("Attributes"))
                .add(QStringLiteral("Attribute"))
                .set(QStringLiteral("AttributeValue"), QStringLiteral("valor %1").arg(i));
    }
    QTemporaryDir m_dir;
};

// The request keeps a pointer to the documents, not a copy, so they must outlive it. Here they
// belong to the static TokenSetup, which lasts until the program ends.
TPackageRequest packageRequest(const TRequestDocuments& documents) {
    TPackageRequest request;
    request.locator = QStringLiteral("377143561-7");
    request.documents = &documents;
    const QString page =
        QStringLiteral("<html><body>") + QString(6000, QLatin1Char('x')) + QStringLiteral("</body></html>");
    // The third text is deliberately empty, while the first two are pages of a little over 6,000
    // characters each.
    request.texts = {page, page, QString(), QStringLiteral("acta")};
    request.auditLog = QByteArray(400, 'a');
    request.clientPassword = QStringLiteral("12345678");
    return request;
}

void BM_PackageOnTokenVsFloor(benchmark::State& state) {
    TokenSetup& setup = TokenSetup::instance();
    if (!setup.ready) {
        state.SkipWithError("no test tokens");
        return;
    }
    TokenBridgeSettings settings;
    settings.module = kModule;
    Pkcs11TokenBridge bridge(settings);
    TTokens tokens(bridge);
    TCertificateAR certificate(bridge);
    const TTokenInfo* token = nullptr;
    // The token is found by its label, as slot order is not fixed. Without a match the pointer
    // stays null and the benchmark is skipped before any libp11 object exists that would have to
    // be released.
    for (int i = 0; i < bridge.getTokenCount(); ++i)
        if (bridge.getLabel(bridge.getSerialNumber(i)) == QLatin1String("RA Operador"))
            token = tokens.find(bridge.getSerialNumber(i));
    if (!token) {
        state.SkipWithError("no RA token");
        return;
    }
    // The certificate must be set before the session below is opened, because the session takes
    // the token's serial number and the key's alias from it.
    certificate.SetCertificate(*token);
    const TPackageRequest request = packageRequest(setup.documents);
    const QString path = QDir(setup.dir()).filePath(QStringLiteral("pkcs_bench.zip"));

    // The floor: one login, the same key, OpenSSL's CMS signing, libzip.
    PKCS11_CTX* ctx = PKCS11_CTX_new();
    PKCS11_CTX_load(ctx, kModule.toLocal8Bit().constData());
    PKCS11_SLOT* slotList = nullptr;
    unsigned int count = 0;
    PKCS11_enumerate_slots(ctx, &slotList, &count);
    PKCS11_SLOT* slot = nullptr;
    // An empty slot has a null token pointer, so that is tested before the label is read.
    for (unsigned int i = 0; i < count; ++i)
        if (slotList[i].token && QLatin1String(slotList[i].token->label) == QLatin1String("RA Operador"))
            slot = &slotList[i];
    // The 0 asks for a login as the ordinary user, not as the security officer. It precedes the
    // key search because a token shows its private keys only after login.
    PKCS11_login(slot, 0, "1234");
    PKCS11_CERT* certs = nullptr;
    unsigned int certCount = 0;
    PKCS11_enumerate_certs(slot->token, &certs, &certCount);
    PKCS11_CERT* signerCert = nullptr;
    for (unsigned int i = 0; i < certCount; ++i)
        if (QLatin1String(certs[i].label) == QLatin1String("ra")) signerCert = &certs[i];
    // The key is found through its certificate, and libp11 wraps it as an EVP_PKEY. OpenSSL can
    // then sign with it while the private key stays on the token.
    EVP_PKEY* key = PKCS11_get_private_key(PKCS11_find_key(signerCert));
    // These eight contents are turned into bytes before the loop, so the floor's time holds only
    // signing and zip writing. The program's half is handed the request itself.
    const QList<QByteArray> contents = {request.documents->ApplicationForm.toBytes(),
                                        request.texts.contract.toUtf8(),
                                        request.auditLog,
                                        request.texts.identification.toUtf8(),
                                        request.texts.acta.toUtf8(),
                                        request.documents->ApplicationExtraForm.toBytes(),
                                        request.documents->ApplicationLeyendsForm.toBytes(),
                                        QByteArray(60, 'i')};

    using Clock = std::chrono::steady_clock;
    // Two separate sums are kept because the library's own timer covers both halves of an
    // iteration together.
    Clock::duration program{}, floor{};
    // The program logs in once, when the operator gives the PIN at start-up.
    const TokenSession session(bridge, certificate.getCertificate()->tokenSerial(),
                               certificate.getCertificate()->alias(), QStringLiteral("1234"));
    // The halves run in turn within each iteration, so a slow spell of the machine tends to touch
    // both. The middle reading ends one and starts the other, leaving no gap. Making the signer
    // counts as the program's time.
    for (auto _ : state) {
        const auto start = Clock::now();
        TokenDocumentSigner signer(certificate);
        benchmark::DoNotOptimize(EnziparDocumentos(request, signer, path));
        const auto middle = Clock::now();
        QList<ZipEntry> entries;
        for (const QByteArray& content : contents) {
            // A floor whose signatures fail would be no floor at all.
            const auto signature = cmssignature::sign(content, signerCert->x509, key, {}, nullptr);
            if (!signature) {
                state.SkipWithError("the floor's signature failed");
                break;
            }
            // The name uses the list's size before the append, so the entries run from e0.sig to
            // e7.sig.
            entries.append({QStringLiteral("e%1.sig").arg(entries.size()), *signature});
        }
        writeZip(path, entries, nullptr);
        const auto end = Clock::now();
        program += middle - start;
        floor += end - middle;
    }
    // Release goes from the inside out: the key first, then the slots with the certificates they
    // own, then the module, and the context last, since the earlier objects depend on it.
    EVP_PKEY_free(key);
    PKCS11_release_all_slots(ctx, slotList, count);
    PKCS11_CTX_unload(ctx);
    PKCS11_CTX_free(ctx);
    // The sum is divided by the iterations to give a mean: 500 ms over 20 iterations is reported
    // as 25.
    state.counters["program_ms"] =
        std::chrono::duration<double, std::milli>(program).count() / double(state.iterations());
    state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / double(state.iterations());
    // Both sums have the same unit and the same number of iterations, so the raw ticks can be
    // divided: 300 ms against 200 ms gives 1.5, and 1 would mean no cost above the floor.
    state.counters["ratio"] = double(program.count()) / double(floor.count());
}
BENCHMARK(BM_PackageOnTokenVsFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
