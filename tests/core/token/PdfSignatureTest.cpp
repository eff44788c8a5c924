/*
 * Signs a sample PDF with a throwaway test key and checks the result with the verifier, using that
 * key's certificate as the CA file. The fixture's sign() and verifies() wrap the two library calls
 * and share one error text, which each clears first, so a message read after a call belongs to
 * that call. The tests cover the appended update, altered or extended files, a second signature on
 * top of the first, and options or input that must be refused.
 */
#include "core/token/PdfSignature.h"
#include "support/QtPrinters.h"
#include "support/SamplePdf.h"
#include "support/TestKey.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class PdfSignatureTest : public ::testing::Test {
protected:
    // dir and key are members with their own initializers, so both are ready when this body writes
    // the certificate. The file lasts as long as dir, which deletes its folder when the test ends.
    PdfSignatureTest() { ca = key.writeCertificate(dir.filePath(QStringLiteral("ca.pem"))); }
    std::optional<QByteArray> sign(const QByteArray& pdf, TPdfSignatureOptions options = {}) {
        error.clear();
        return pdfsignature::sign(pdf, options, key.certificate(), key.key(), {}, &error);
    }
    bool verifies(const QByteArray& pdf) {
        error.clear();
        return pdfsignature::verifyLast(pdf, ca, &error).has_value();
    }

    QTemporaryDir dir;
    test::TestKey key{"Firmante Pruebas"};
    QString ca;
    QString error;
};

TEST_F(PdfSignatureTest, AnIncrementalUpdateWhoseRangesCoverTheWholeFile) {
    const QByteArray original = test::samplePdf();
    TPdfSignatureOptions options;
    options.reason = QStringLiteral("Poder (copia)");
    options.location = QStringLiteral("es");
    options.signerName = QStringLiteral("Firmante Pruebas");
    const auto signedPdf = sign(original, options);
    ASSERT_TRUE(signedPdf.has_value()) << error.toStdString();
    EXPECT_TRUE(signedPdf->startsWith(original)) << "the original bytes are never rewritten";
    EXPECT_TRUE(signedPdf->contains("/SubFilter /ETSI.CAdES.detached"));
    // An appended PDF section reaches the older objects through /Prev. Without it a reader would
    // find only what the update itself lists.
    EXPECT_TRUE(signedPdf->contains("/Prev ")) << "the update points back to the original's cross-reference";
    EXPECT_TRUE(verifies(*signedPdf)) << error.toStdString();
    const auto verified = pdfsignature::verifyLast(*signedPdf, ca, nullptr);
    EXPECT_TRUE(verified->signerSubject.contains(QStringLiteral("Firmante Pruebas")));
}

TEST_F(PdfSignatureTest, TamperingAndAppendedBytesAreRefused) {
    const QByteArray signedPdf = *sign(test::samplePdf());
    QByteArray tampered = signedPdf;
    // The replacement has the same length, so all offsets and byte ranges stay valid and only the
    // digest can reveal the change.
    tampered.replace("Poder notarial", "Poder notariaX");
    EXPECT_FALSE(verifies(tampered)) << "a changed byte inside the ranges";
    EXPECT_FALSE(verifies(signedPdf + "% more\n")) << "bytes after the signed ranges";
    EXPECT_FALSE(verifies(test::samplePdf())) << "no signature at all";
    // A different key writes its own CA file here. The PDF is intact, so the refusal must come
    // from the certificate chain alone.
    test::TestKey other{"Otro"};
    error.clear();
    EXPECT_FALSE(
        pdfsignature::verifyLast(signedPdf, other.writeCertificate(dir.filePath(QStringLiteral("o.pem"))), &error))
        << "a signer outside the CA";
}

TEST_F(PdfSignatureTest, ASecondSignatureKeepsTheFirstOne) {
    const QByteArray once = *sign(test::samplePdf());
    const auto twice = sign(once);
    ASSERT_TRUE(twice.has_value()) << error.toStdString();
    EXPECT_TRUE(twice->startsWith(once));
    EXPECT_TRUE(twice->contains("/T (Firma2)"));
    EXPECT_TRUE(verifies(*twice)) << error.toStdString();
    // Since twice starts with once, cutting it to that size gives back the first revision byte for
    // byte, ending where the first signature's ranges end.
    EXPECT_TRUE(verifies(twice->left(once.size()))) << "the first signature still covers its revision";
}

TEST_F(PdfSignatureTest, OptionsAndUnreadableInput) {
    TPdfSignatureOptions invisible;
    invisible.visible = false;
    invisible.hashName = QStringLiteral("SHA_384");
    const auto signedPdf = sign(test::samplePdf(), invisible);
    ASSERT_TRUE(signedPdf.has_value()) << error.toStdString();
    // An invisible signature still has a widget, but its rectangle has no area and no form object
    // is drawn for it, hence the missing /Subtype /Form below.
    EXPECT_TRUE(signedPdf->contains("/Rect [0 0 0 0]"));
    EXPECT_FALSE(signedPdf->contains("/Subtype /Form"));
    EXPECT_TRUE(verifies(*signedPdf));

    // Each row fails for one reason: the first two carry a known digest with a bad file, the last
    // a readable file with an unsupported digest.
    const struct {
        QByteArray input;
        QString hash;
        const char* why;
    } refused[] = {{"not a pdf at all", QStringLiteral("SHA_256"), "no startxref"},
                   {"%PDF-1.4\ngarbage\nstartxref\n9\n%%EOF\n", QStringLiteral("SHA_256"), "nothing readable"},
                   {test::samplePdf(), QStringLiteral("MD5"), "an unknown digest"}};
    for (const auto& row : refused) {
        TPdfSignatureOptions options;
        options.hashName = row.hash;
        EXPECT_FALSE(sign(row.input, options).has_value()) << row.why;
        // sign() cleared the text before this attempt, so it cannot be left over from the previous
        // row.
        EXPECT_FALSE(error.isEmpty()) << row.why;
    }
}

}  // namespace
}  // namespace tessaly
