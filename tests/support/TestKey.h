#pragma once

#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

namespace tessaly::test {

// An RSA key and a self-signed certificate made for a test, standing in for
// the token's key; the certificate doubles as the "CA" checks are made against.
class TestKey {
public:
    explicit TestKey(const char* commonName = "RA Pruebas")
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))), m_certificate(X509_new()) {
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0);
        X509_set_issuer_name(m_certificate, name);
        X509_sign(m_certificate, m_key, EVP_sha256());
    }
    ~TestKey() {
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    EVP_PKEY* key() const { return m_key; }
    X509* certificate() const { return m_certificate; }
    // The certificate as a PEM file at PATH.
    QString writeCertificate(const QString& path) const {
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        PEM_write_X509(file, m_certificate);
        std::fclose(file);
        return path;
    }

private:
    EVP_PKEY* m_key;
    X509* m_certificate;
};

}  // namespace tessaly::test
