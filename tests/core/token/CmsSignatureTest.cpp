#include "core/token/CmsSignature.h"
#include "support/TestKey.h"

#include <openssl/bio.h>
#include <openssl/cms.h>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The same signature streamed as BER, with indefinite lengths, as some signers write it.
QByteArray streamedSignature(test::TestKey& key, const QByteArray& document) {
    BIO* content = BIO_new_mem_buf(document.constData(), int(document.size()));
    CMS_ContentInfo* cms = CMS_sign(key.certificate(), key.key(), nullptr, content, CMS_BINARY | CMS_STREAM);
    BIO* output = BIO_new(BIO_s_mem());
    i2d_CMS_bio_stream(output, cms, content, CMS_BINARY | CMS_STREAM);
    char* data = nullptr;
    const long length = BIO_get_mem_data(output, &data);
    const QByteArray streamed(data, int(length));
    BIO_free(output);
    CMS_ContentInfo_free(cms);
    BIO_free(content);
    return streamed;
}

// Only a SignedData with its document enclosed takes one more signer; the
// headers answer for DER, anything else is parsed whole.
TEST(CmsSignature, SignedDocumentsWithTheirContentAreToldApart) {
    test::TestKey key;
    QString error;
    const QByteArray document("documento firmado");
    const QByteArray enclosed = *cmssignature::sign(document, key.certificate(), key.key(), {}, &error);
    const QByteArray detached =
        *cmssignature::signDetached(document, EVP_sha256(), key.certificate(), key.key(), {}, &error);
    const QByteArray streamed = streamedSignature(key, document);
    ASSERT_FALSE(streamed.isEmpty());
    const struct {
        const char* what;
        QByteArray bytes;
        bool signedDocument;
    } cases[] = {
        {"a signature with its document", enclosed, true},
        {"the same streamed with indefinite lengths", streamed, true},
        {"a detached signature", detached, false},
        {"cut short", enclosed.left(enclosed.size() - 10), false},
        {"a JPEG", QByteArray::fromHex("ffd8ffe000104a46494600"), false},
        {"nothing", QByteArray(), false},
        {"a sequence of another type", QByteArray::fromHex("300d06092a864886f70d010701a000"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmssignature::isSignedDocument(c.bytes), c.signedDocument) << c.what;
        EXPECT_EQ(cmssignature::addSigner(c.bytes, key.certificate(), key.key(), {}, &error).has_value(),
                  c.signedDocument)
            << c.what << ": what takes a signer is what is told signed";
    }
}

}  // namespace
}  // namespace tessaly
