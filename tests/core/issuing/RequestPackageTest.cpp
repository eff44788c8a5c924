#include "core/crypto/FileCipher.h"
#include "core/issuing/PackageCheck.h"
#include "core/issuing/ZipArchive.h"
#include "core/token/CmsSignature.h"
#include "core/token/PdfSignature.h"
#include "support/QtPrinters.h"
#include "support/SamplePdf.h"
#include "support/SoftwareSigner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using test::SoftwareSigner;

// Records what the package hands to the subscriber's token and to the upload.
class RecordingCarrier : public IPowerOfAttorneyCarrier {
public:
    // The document is recorded before the code is returned, so a call that reports a token failure
    // still leaves its entry in stored.
    int addToToken(const QByteArray& document, const QString& name, const QString& locator) override {
        stored.append({name, document});
        return tokenCode;
    }
    // The locator is echoed in the answer, which lets a test find this exact text again among the
    // package's messages.
    QString upload(const QByteArray& pdf, const QString& name, const QString& locator) override {
        uploaded.append({name, pdf});
        return QStringLiteral("OK ") + locator;
    }
    QList<QPair<QString, QByteArray>> stored, uploaded;
    // Zero lets the token step pass without a message; 1 to 4 select the failure texts checked
    // further down.
    int tokenCode = 0;
};

// GoogleTest creates a new fixture for each test, so changes to the request, the signer's counters
// and the directory do not leak from one test into the next. The directory is declared first and
// therefore removed last.
class RequestPackageTest : public ::testing::Test {
protected:
    RequestPackageTest() {
        request.locator = QStringLiteral("377143561-7");
        // The request keeps a pointer, so a later change to documents.staging or documents.course
        // is seen by the next pack() without assigning it again.
        request.documents = &documents;
        // The third text is empty, and the base package has no testimony entry until a test fills
        // texts.testimony.
        request.texts = {QStringLiteral("<html>contrato</html>"), QStringLiteral("<html>identificación</html>"),
                         QString(), QStringLiteral("acta")};
        request.auditLog = QByteArrayLiteral("<solicitud/>");
        request.clientPassword = QStringLiteral("12345678");
        // The returned value is the trust anchor that the tests pass to verify, verifyLast and
        // checkPackage.
        ca = signer.writeCertificate(dir.filePath(QStringLiteral("ca.pem")));
    }
    // Writes a file of exactly the given size, filled with 'x', so it is no real image, PDF or zip
    // whatever its extension. A second call with the same name truncates and replaces the first
    // file. The data is flushed when the local QFile is destroyed on return.
    QString image(const QString& name, qint64 bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return file.fileName();
    }
    // The output path is fixed, so a second call in the same test meets the archive left by the
    // first.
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
    // Compared as a whole list, so both the names and the order of the entries are part of the
    // expectation.
    const QStringList fixed = {l + "_pkcs.sig",          l + "_pkcs_admin.sig",         l + "_pkcs_leyends.sig",
                               l + "_pkcs_contrato.sig", l + "_pkcs_actaidentidad.sig", l + "_logAuditor.sig",
                               l + "_pkcs_acta.sig",     l + "_pkcs_client.sig",        l + "_identificacion.sig"};
    QStringList captions;
    // The callback stays in the request and keeps appending on later builds, so captions must be
    // checked before the second pack(). Five captions come for nine entries: progress is reported
    // by step, not by entry.
    request.showStatus = [&captions](const QString& caption) { captions.append(caption); };
    TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    EXPECT_EQ(package.entries, fixed) << "nine without testimony and course, the identification included";
    EXPECT_EQ(captions, (QStringList{" (petición)", " (contrato)", " (Acta)", " (doc. administrativa)",
                                     " (doc. administrativa)"}));

    // One testimony and one course add an entry each, taking the count from 9 to 11.
    request.texts.testimony = QStringLiteral("<html>testimonio</html>");
    documents.course = RequestDocument::NewApplicationExtraForm();
    package = pack();
    EXPECT_EQ(package.entries.size(), 11);
    EXPECT_TRUE(package.entries.contains(l + "_pkcs_actatestimonio.sig"));
    EXPECT_TRUE(package.entries.contains(l + "_pkcs_curso.sig"));

    const TPackageCheck check = checkPackage(package.path, ca, request.clientPassword, request.affixes);
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.client, true);
    // Masking with the two read bits leaves an empty flag set only if neither the group nor others
    // may read the package.
    EXPECT_EQ(QFile::permissions(package.path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(RequestPackageTest, AFailedBuildLeavesNoOlderPackageBehind) {
    ASSERT_FALSE(pack().path.isEmpty());
    // The signer's counter has already advanced during the first build, so the failing number is
    // set relative to it; a plain 1 would lie in the past and the second build would succeed.
    signer.failAt = signer.signatures + 1;
    const TPackageResult failed = pack();
    EXPECT_TRUE(failed.path.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pkcs_377143561-7.zip"))))
        << "a package of an older client password would be sent for this one";
}

TEST_F(RequestPackageTest, ClientCopyOpensWithTheProtectionTextOnly) {
    const TPackageResult package = pack();
    const auto entries = readZip(package.path, nullptr);
    ASSERT_TRUE(entries.has_value());
    QByteArray signedRequest, client, identification;
    for (const auto& [name, bytes] : *entries) {
        // The suffixes do not overlap: the client entry ends in "_pkcs_client.sig", which
        // "_pkcs.sig" does not match, so each variable takes one entry.
        if (name.endsWith(QLatin1String("_pkcs.sig"))) signedRequest = bytes;
        if (name.endsWith(QLatin1String("_client.sig"))) client = bytes;
        if (name.endsWith(QLatin1String("_identificacion.sig"))) identification = bytes;
    }
    // The client entry is the signed request enciphered, so deciphering must return the bytes of
    // the "_pkcs.sig" entry. The pass phrase combines fixed text, the locator and the client
    // password; changing the last digit is enough to lose the match.
    EXPECT_EQ(filecipher::decipher(client, QStringLiteral("VLR4377143561-7#CPY#12345678")), signedRequest);
    EXPECT_NE(filecipher::decipher(client, QStringLiteral("VLR4377143561-7#CPY#12345679")), signedRequest);
    const auto verified = cmssignature::verify(identification, ca, nullptr);
    ASSERT_TRUE(verified.has_value());
    // The signed content is two CRLF-terminated lines: the locator, then the SHA-1 of the password
    // in lower-case hex. The password itself does not appear.
    EXPECT_EQ(verified->document,
              "377143561-7\r\n" + QCryptographicHash::hash("12345678", QCryptographicHash::Sha1).toHex() + "\r\n");
    EXPECT_EQ(checkPackage(package.path, ca, QStringLiteral("87654321"), request.affixes).client, false);
}

TEST_F(RequestPackageTest, PaperTextsAreSignedInTheCharsetTheyDeclare) {
    const QString name = QStringLiteral("NÚÑEZ");
    // The same name goes into two texts that declare different charsets, so a builder using one
    // encoding for both would fail one of the checks below.
    request.texts.contract = QStringLiteral(
                                 "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                 "charset=windows-1252\"></head><body>%1</body></html>")
                                 .arg(name);
    request.texts.identification =
        QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body>%1</body></html>").arg(name);
    const TPackageResult package = pack();
    const auto entries = readZip(package.path, nullptr);
    ASSERT_TRUE(entries.has_value());
    QHash<QString, QByteArray> signedTexts;
    for (const auto& [entry, bytes] : *entries) {
        const auto verified = cmssignature::verify(bytes, ca, nullptr);
        // Entries that do not verify are skipped, since the client copy is enciphered. The key is
        // the part after the last underscore: "377143561-7_pkcs_contrato.sig" is stored as
        // "contrato.sig".
        if (verified) signedTexts.insert(entry.section(QLatin1Char('_'), -1), verified->document);
    }
    // The literal is split because a hex escape takes as many hex digits as follow: "\xD1EZ" would
    // be read as 0xD1E and then Z.
    EXPECT_TRUE(signedTexts.value(QStringLiteral("contrato.sig"))
                    .contains("N\xDA\xD1"
                              "EZ"))
        << "Windows-1252 as declared: " << signedTexts.value(QStringLiteral("contrato.sig")).toStdString();
    EXPECT_TRUE(signedTexts.value(QStringLiteral("actaidentidad.sig")).contains(name.toUtf8()));
}

TEST_F(RequestPackageTest, ImagesFollowTheSizeRuleAndThePowerOfAttorneyStaysOut) {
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

TEST_F(RequestPackageTest, PowerOfAttorneyGoesSignedToTheTokenAndTheUpload) {
    RecordingCarrier carrier;
    request.powerCarrier = &carrier;
    request.country = QStringLiteral("es");
    QFile pdf(dir.filePath(QStringLiteral("poder.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(test::samplePdf());
    // Closing flushes the bytes to disk before pack() reads the file through its own handle.
    pdf.close();
    documents.staging = {
        {image(QStringLiteral("dni.jpg"), 100), QStringLiteral("DNI.jpg"), true, QStringLiteral("DNI")},
        {pdf.fileName(), QStringLiteral("PoderR..pdf"), true, QStringLiteral("PoderR.")}};

    TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    EXPECT_EQ(package.entries.filter(QStringLiteral("IMG2")), QStringList()) << "the power of attorney is not packed";
    ASSERT_EQ(carrier.stored.size(), 1);
    // The dots of "PoderR." are dropped and ".pdf" is put after ".slc". The name keeps number 2
    // from the staging position although the document is left out of the zip.
    EXPECT_EQ(carrier.stored[0].first, QStringLiteral("PoderR_377143561-7_IMG2.slc.pdf"));
    EXPECT_TRUE(pdfsignature::verifyLast(carrier.stored[0].second, ca, nullptr).has_value());
    ASSERT_EQ(carrier.uploaded.size(), 1);
    // The token and the upload must receive the same signed bytes, not two separate signings.
    EXPECT_EQ(carrier.uploaded[0].second, carrier.stored[0].second);
    EXPECT_EQ(package.messages, QStringList{QStringLiteral("Resultado del Envio: OK 377143561-7")});

    const QStringList tokenMessages = {
        QStringLiteral("Poder no insertado en el Token ya que este no tiene contenedor"),
        QStringLiteral("No se pudeo insertar el documento de poder en el token"),
        QStringLiteral("El archivo con el poder no se encuentra"),
        QStringLiteral("No se pudeo insertar el documento de poder en el token especificado")};
    for (int code = 1; code <= 4; ++code) {
        carrier.tokenCode = code;
        // Code n is matched with index n-1, so code 1 expects the first text. Using value(0)
        // requires the token message to come first and gives an empty string, not a crash, if
        // there are no messages.
        EXPECT_EQ(pack().messages.value(0), tokenMessages[code - 1]) << "addDocument code " << code;
    }

    // Assigning a new object clears both lists and resets the code to 0 in place, so the pointer
    // held by the request stays valid.
    carrier = RecordingCarrier();
    request.online = false;
    package = pack();
    EXPECT_TRUE(carrier.stored.isEmpty() && carrier.uploaded.isEmpty()) << "off line the power is not signed";
    EXPECT_EQ(package.messages, QStringList{QStringLiteral("El archivo con el poder no se encuentra")});

    request.online = true;
    // The staged name still ends in ".pdf" but the content is ten 'x' bytes, so the signing step
    // must report an error without stopping the package.
    documents.staging[1].source = image(QStringLiteral("poder.jpg"), 10);
    package = pack();
    EXPECT_TRUE(package.messages.value(0).startsWith(QStringLiteral("Error: "))) << "a scan that is no PDF";
    EXPECT_FALSE(package.path.isEmpty()) << "the package itself is still built";
}

TEST_F(RequestPackageTest, DeedWithoutPowerTravelsAsItsCopy) {
    RecordingCarrier carrier;
    // A failing token code makes the carrier's result visible: it comes back as a message starting
    // with "Acta", which sets it apart from the one for a power of attorney.
    carrier.tokenCode = 1;
    request.powerCarrier = &carrier;
    documents.staging = {{image(QStringLiteral("escritura.pdf"), 100), QStringLiteral("Constitución.pdf"), true,
                          QStringLiteral("Constitución")}};
    TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    EXPECT_TRUE(package.entries.contains(QStringLiteral("Constitucin_377143561-7_IMG1.slc")));
    // The deed is packed twice, under its own name and as the copy, and both keep number 1. The
    // token receives the copy's name, without the ".pdf" ending a signed power gets.
    EXPECT_TRUE(package.entries.contains(QStringLiteral("PoderyConstitucin_377143561-7_IMG1.slc")));
    ASSERT_EQ(carrier.stored.size(), 1);
    EXPECT_EQ(carrier.stored[0].first, QStringLiteral("PoderyConstitucin_377143561-7_IMG1.slc"));
    EXPECT_EQ(package.messages,
              QStringList{QStringLiteral("Acta Poder no insertado en el Token ya que este no tiene contenedor")});
    EXPECT_TRUE(checkPackage(package.path, ca, request.clientPassword, request.affixes).ok());

    carrier = RecordingCarrier();
    // With a power of attorney staged as well, the deed must no longer produce its copy.
    documents.staging.append(
        {image(QStringLiteral("poder.jpg"), 10), QStringLiteral("PoderR..pdf"), true, QStringLiteral("PoderR.")});
    package = pack();
    EXPECT_EQ(package.entries.filter(QStringLiteral("Podery")), QStringList()) << "a power of attorney stands alone";
}

TEST_F(RequestPackageTest, ReaDocumentAndZipAttachmentsNotice) {
    QStringList notices;
    request.notifySupport = [&notices](const QString& subject, const QString&) { notices.append(subject); };
    request.reaScannedDocuments = 3;
    // Fixing the date makes the entry name predictable: 14 December 2026 gives 20270104, which is
    // 21 days later.
    request.today = QDate(2026, 12, 14);
    documents.staging = {
        {image(QStringLiteral("ZIP_Doc_dni.zip"), 100), QStringLiteral("DNI.zip"), true, QStringLiteral("DNI")}};
    const TPackageResult package = pack();
    ASSERT_EQ(package.failure, QString());
    // The reference entry comes last and takes the number after the one staged attachment, hence
    // IMG2.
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
    // The third signature fails, when the build is already under way. The signer's own text must
    // surface in failure, and no partial archive may stay on disk.
    signer.failAt = 3;
    const TPackageResult package = pack();
    EXPECT_TRUE(package.path.isEmpty());
    EXPECT_TRUE(package.failure.contains(QStringLiteral("token removed")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pkcs_377143561-7.zip"))));
}

TEST_F(RequestPackageTest, TamperedEntriesAndUnsafeNamesAreRefused) {
    const TPackageResult package = pack();
    auto entries = *readZip(package.path, nullptr);
    // One bit flipped in the middle of the second entry keeps its length and name. The entries are
    // then written as a new archive, so the damage lies in the signed content and not in the zip.
    entries[1].second[entries[1].second.size() / 2] ^= 0x01;
    const QString tampered = dir.filePath(QStringLiteral("tampered.zip"));
    ASSERT_TRUE(writeZip(tampered, entries, nullptr));
    const TPackageCheck check = checkPackage(tampered, ca, std::nullopt, request.affixes);
    EXPECT_FALSE(check.ok());
    // The result is looked up by the same index, so checkPackage must report entries in archive
    // order and blame the altered one.
    EXPECT_FALSE(check.entries.value(1).ok) << check.entries.value(1).name.toStdString();

    // Covers a parent path, an absolute path, a backslash, a drive letter, ".." and the empty
    // name. Each is tried on the name test and on writeZip, which must refuse it by itself.
    for (const char* unsafe : {"../evil.sig", "/etc/evil.sig", "a\\b.sig", "C:evil.sig", "..", ""}) {
        EXPECT_FALSE(isPlainEntryName(QString::fromLatin1(unsafe))) << unsafe;
        QString error;
        EXPECT_FALSE(
            writeZip(dir.filePath(QStringLiteral("unsafe.zip")), {{QString::fromLatin1(unsafe), "x"}}, &error));
    }
}

TEST(AuditLog, IsAValidDocumentWhateverTheNames) {
    TRequestDossier dossier;
    // The values hold characters that XML reserves, the "]]>" that would end a CDATA section
    // early, and a euro sign, which ISO-8859-1 has no byte for. All must come back unchanged after
    // parsing.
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
    // The locator is joined from the code 12 and the AR value 7.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("localizador")).text(), QStringLiteral("12-7"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("nombre")).text(), QStringLiteral("Ana & <Eva>"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("apellidos")).text(), QStringLiteral("Muñoz ]]> 5€"));
    // Checked on the raw bytes, because a parser would return the same text for any encoding that
    // matches its declaration.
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
    // Repeats among 50 draws from a hundred million values are very unlikely; the margin tolerates
    // a few, while a constant or poorly varied generator fails.
    EXPECT_GT(seen.size(), 45);
}

}  // namespace
}  // namespace tessaly
