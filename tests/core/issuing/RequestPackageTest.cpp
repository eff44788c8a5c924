#include "core/certificados/CmsSignature.h"
#include "core/certificados/PdfSignature.h"
#include "core/encriptacio/FileCipher.h"
#include "core/issuing/PackageCheck.h"
#include "core/issuing/ZipArchive.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Signs with a key and self-signed certificate made for the test, as the token would.
class SoftwareSigner : public IDocumentSigner {
public:
    SoftwareSigner() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))), m_certificate(X509_new()) {
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("RA Pruebas"), -1,
                                   -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509_sign(m_certificate, m_key, EVP_sha256());
    }
    ~SoftwareSigner() override {
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }
    std::optional<QByteArray> sign(const QByteArray& document, QString* error) override {
        ++signatures;
        if (failAt == signatures) {
            *error = QStringLiteral("token removed");
            return std::nullopt;
        }
        return cmssignature::sign(document, m_certificate, m_key, {}, error);
    }
    std::optional<QByteArray> signPdf(const QByteArray& pdf, const QString& location, QString* error) override {
        TPdfSignatureOptions options;
        options.location = location;
        return pdfsignature::sign(pdf, options, m_certificate, m_key, {}, error);
    }
    // The certificate as a PEM file, the "CA" the package is checked against.
    QString writeCertificate(const QString& path) const {
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        PEM_write_X509(file, m_certificate);
        std::fclose(file);
        return path;
    }
    int signatures = 0;
    int failAt = 0;

private:
    EVP_PKEY* m_key;
    X509* m_certificate;
};

class RequestPackageTest : public ::testing::Test {
protected:
    RequestPackageTest() {
        request.locator = QStringLiteral("377143561-7");
        request.documents = &documents;
        request.texts = {QStringLiteral("<html>contrato</html>"), QStringLiteral("<html>identificación</html>"),
                         QString(), QStringLiteral("acta")};
        request.auditLog = QByteArrayLiteral("<solicitud/>");
        request.clientPassword = QStringLiteral("12345678");
        ca = signer.writeCertificate(dir.filePath(QStringLiteral("ca.pem")));
    }
    QString image(const QString& name, qint64 bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return file.fileName();
    }
    TPackageResult pack() {
        return EnziparDocumentos(request, signer, dir.filePath(QStringLiteral("pkcs_377143561-7.zip")));
    }

    QTemporaryDir dir;
    TRequestDocuments documents;
    TPackageRequest request;
    SoftwareSigner signer;
    QString ca;
};

TEST_F(RequestPackageTest, FixedEntriesWithAndWithoutTestimonyAndCourse) {
    const QString l = request.locator;
    const QStringList fixed = {l + "_pkcs.sig",          l + "_pkcs_admin.sig",         l + "_pkcs_leyends.sig",
                               l + "_pkcs_contrato.sig", l + "_pkcs_actaidentidad.sig", l + "_logAuditor.sig",
                               l + "_pkcs_acta.sig",     l + "_pkcs_client.sig",        l + "_identificacion.sig"};
    TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    EXPECT_EQ(package.entries, fixed) << "nine without testimony and course, the identification included";

    request.texts.testimony = QStringLiteral("<html>testimonio</html>");
    documents.course = RequestDocument::NewApplicationExtraForm();
    package = pack();
    EXPECT_EQ(package.entries.size(), 11);
    EXPECT_TRUE(package.entries.contains(l + "_pkcs_actatestimonio.sig"));
    EXPECT_TRUE(package.entries.contains(l + "_pkcs_curso.sig"));

    const TPackageCheck check = checkPackage(package.path, ca, request.clientPassword, request.affixes);
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.client, true);
    EXPECT_EQ(QFile::permissions(package.path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(RequestPackageTest, ClientCopyOpensWithTheProtectionTextOnly) {
    const TPackageResult package = pack();
    const auto entries = readZip(package.path, nullptr);
    ASSERT_TRUE(entries.has_value());
    QByteArray signedRequest, client, identification;
    for (const auto& [name, bytes] : *entries) {
        if (name.endsWith(QLatin1String("_pkcs.sig"))) signedRequest = bytes;
        if (name.endsWith(QLatin1String("_client.sig"))) client = bytes;
        if (name.endsWith(QLatin1String("_identificacion.sig"))) identification = bytes;
    }
    EXPECT_EQ(filecipher::decipher(client, QStringLiteral("VLR4377143561-7#CPY#12345678")), signedRequest);
    EXPECT_NE(filecipher::decipher(client, QStringLiteral("VLR4377143561-7#CPY#12345679")), signedRequest);
    const auto verified = cmssignature::verify(identification, ca, nullptr);
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(verified->document,
              "377143561-7\r\n" + QCryptographicHash::hash("12345678", QCryptographicHash::Sha1).toHex() + "\r\n");
    EXPECT_EQ(checkPackage(package.path, ca, QStringLiteral("87654321"), request.affixes).client, false);
}

TEST_F(RequestPackageTest, ImagesFollowTheSizeRuleAndThePowerOfAttorneyStaysOut) {
    EXPECT_TRUE(imageWithinSize(1769 * 1024));
    EXPECT_FALSE(imageWithinSize(1770 * 1024));
    EXPECT_TRUE(imageWithinSize(1769 * 1024 + 511)) << "sizes are rounded to whole KB";
    EXPECT_EQ(imageEntryName(QStringLiteral("Constitución.pdf"), QStringLiteral("1-7"), 3),
              QStringLiteral("Constitucin_1-7_IMG3.slc"));

    documents.staging = {
        {image(QStringLiteral("dni.jpg"), 1769 * 1024), QStringLiteral("DNI.jpg"), true, QStringLiteral("DNI")},
        {image(QStringLiteral("poder.pdf"), 10), QStringLiteral("PoderR..pdf"), true, QStringLiteral("PoderR.")}};
    TPackageResult package = pack();
    EXPECT_TRUE(package.withinSize);
    EXPECT_TRUE(package.entries.contains(QStringLiteral("DNI_377143561-7_IMG1.slc")));
    EXPECT_EQ(package.entries.filter(QStringLiteral("IMG2")), QStringList()) << "the power of attorney is not packed";

    documents.staging[0].source = image(QStringLiteral("dni.jpg"), 1770 * 1024);
    EXPECT_FALSE(pack().withinSize);

    documents.staging.append(
        {dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("CIF.jpg"), false, QStringLiteral("CIF")});
    package = pack();
    EXPECT_TRUE(package.path.isEmpty()) << "a missing attachment builds no package";
    EXPECT_EQ(package.messages.filter(QStringLiteral("No se encuentra el documento ")).size(), 1);
}

TEST_F(RequestPackageTest, ReaDocumentAndZipAttachmentsNotice) {
    QStringList notices;
    request.notifySupport = [&notices](const QString& subject, const QString&) { notices.append(subject); };
    request.reaScannedDocuments = 3;
    request.today = QDate(2026, 12, 14);
    documents.staging = {
        {image(QStringLiteral("ZIP_Doc_dni.zip"), 100), QStringLiteral("DNI.zip"), true, QStringLiteral("DNI")}};
    const TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    EXPECT_EQ(package.entries.last(), QStringLiteral("REF_REA_20270104_IMG2.slc"));
    EXPECT_EQ(notices,
              QStringList{QStringLiteral("Correo enviado automaticamente por el ZEQA al procesar el loc:377143561-7")});
    const auto entries = *readZip(package.path, nullptr);
    const auto verified = cmssignature::verify(entries.last().second, ca, nullptr);
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(verified->document, QByteArray("NDIGITALIZADOS=3\r\n"));
    EXPECT_TRUE(checkPackage(package.path, ca, request.clientPassword, request.affixes).ok());
}

TEST_F(RequestPackageTest, AnUnsignedDocumentStopsThePackage) {
    signer.failAt = 3;
    const TPackageResult package = pack();
    EXPECT_TRUE(package.path.isEmpty());
    EXPECT_TRUE(package.failure.contains(QStringLiteral("token removed")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pkcs_377143561-7.zip"))));
}

TEST_F(RequestPackageTest, TamperedEntriesAndUnsafeNamesAreRefused) {
    const TPackageResult package = pack();
    auto entries = *readZip(package.path, nullptr);
    entries[1].second[entries[1].second.size() / 2] ^= 0x01;
    const QString tampered = dir.filePath(QStringLiteral("tampered.zip"));
    ASSERT_TRUE(writeZip(tampered, entries, nullptr));
    const TPackageCheck check = checkPackage(tampered, ca, std::nullopt, request.affixes);
    EXPECT_FALSE(check.ok());
    EXPECT_FALSE(check.entries.value(1).ok) << check.entries.value(1).name.toStdString();

    for (const char* unsafe : {"../evil.sig", "/etc/evil.sig", "a\\b.sig", "C:evil.sig", "..", ""}) {
        EXPECT_FALSE(isPlainEntryName(QString::fromLatin1(unsafe))) << unsafe;
        QString error;
        EXPECT_FALSE(
            writeZip(dir.filePath(QStringLiteral("unsafe.zip")), {{QString::fromLatin1(unsafe), "x"}}, &error));
    }
}

TEST(AuditLog, IsAValidDocumentWhateverTheNames) {
    TRequestDossier dossier;
    dossier.titular = RequestRow(QStringLiteral("titular"),
                                 {{"Codigo", 12},
                                  {"AR", 7},
                                  {"Nombre", "Ana & <Eva>"},
                                  {"Apellido1", "Muñoz"},
                                  {"Apellido2", "]]> 5€"},
                                  {"NIFTitular", "12345678Z"}},
                                 nullptr);
    const QByteArray log =
        auditLog(dossier, QStringLiteral("serial]]>x"), QDateTime(QDate(2026, 12, 14), QTime(9, 5, 1)));
    EXPECT_TRUE(log.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(log));
    const QDomElement root = parsed.documentElement();
    EXPECT_EQ(root.firstChildElement(QStringLiteral("fecha")).text(), QStringLiteral("14/12/2026 09:05:01"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("uuid")).text(), QStringLiteral("serial]]>x"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("localizador")).text(), QStringLiteral("12-7"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("nombre")).text(), QStringLiteral("Ana & <Eva>"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("apellidos")).text(), QStringLiteral("Muñoz ]]> 5€"));
    EXPECT_TRUE(log.contains("Mu\xf1oz")) << "Latin-1 bytes, as declared";
}

TEST(ClientPassword, IsEightDigits) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString password = generateClientPassword();
        EXPECT_EQ(password.size(), 8);
        EXPECT_TRUE(std::all_of(password.cbegin(), password.cend(), [](QChar c) { return c.isDigit(); }));
        seen.insert(password);
    }
    EXPECT_GT(seen.size(), 45);
}

}  // namespace
}  // namespace tessaly
