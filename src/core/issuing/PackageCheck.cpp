/*
 * Reads a request zip into memory and judges each entry by its name and, where it is signed, by
 * its signature. The locator is found first, because the names are tested against it. A bad entry
 * gets a reason and the check goes on, so the result lists each problem; only an unreadable zip
 * ends it early. Missing entries and the client copy are settled last.
 */
#include "core/issuing/PackageCheck.h"

#include "core/crypto/FileCipher.h"
#include "core/issuing/ZipArchive.h"
#include "core/token/CmsSignature.h"

#include <QCryptographicHash>
#include <QSet>

namespace tessaly {

bool TPackageCheck::ok() const {
    // CLIENT equals false only when it holds false; without a password it holds nothing, and the
    // package is not failed for it.
    if (!failure.isEmpty() || client == false) return false;
    return std::all_of(entries.cbegin(), entries.cend(), [](const TEntryCheck& entry) { return entry.ok; });
}

TPackageCheck checkPackage(const QString& zipPath, const QString& caFile, const std::optional<QString>& password,
                           const TClientCopyAffixes& affixes, const QString& documentBase) {
    TPackageCheck check;
    QString error;
    const auto entries = readZip(zipPath, &error);
    if (!entries) {
        check.failure = error;
        return check;
    }
    const QString identificationSuffix = QStringLiteral("_identificacion.sig");
    // "AB12-OP7_identificacion.sig" gives the locator "AB12-OP7". Without such an entry it stays
    // empty, and the locator tests below refuse the images and signed files.
    for (const ZipEntry& entry : *entries)
        if (entry.first.endsWith(identificationSuffix))
            check.locator = entry.first.chopped(identificationSuffix.size());
    const QString l = check.locator, b = documentBase;
    const QString requestName = l + QLatin1Char('_') + b + QStringLiteral(".sig");
    const QString clientName = l + QLatin1Char('_') + b + QStringLiteral("_client.sig");

    QByteArray signedRequest, clientBytes;
    QSet<QString> seen;
    // The first branch that fits decides, so their order matters: the REA document must come
    // before the other ".slc" files, and the images before the prefix test, since neither starts
    // with the locator. An entry begins as not ok, so a branch that only sets a reason refuses it.
    for (const auto& [name, bytes] : *entries) {
        TEntryCheck entry{name, false, {}};
        if (!isPlainEntryName(name)) {
            entry.reason = QStringLiteral("not a plain file name");
        } else if (seen.contains(name)) {
            // Two entries of one name: which one the authority reads is anybody's guess.
            entry.reason = QStringLiteral("a second entry of this name");
        } else if (name.startsWith(QLatin1String("REF_REA_")) && name.endsWith(QLatin1String(".slc"))) {
            // The REA document: signed, named by its date rather than the locator.
            const auto verified = cmssignature::verify(bytes, caFile, &error);
            entry.ok = verified && verified->document.startsWith("NDIGITALIZADOS=");
            if (!entry.ok) entry.reason = verified ? QStringLiteral("not an REA document") : error;
        } else if (name.endsWith(QLatin1String(".slc"))) {
            // An attached image, as scanned: TYPE_LOCATOR_IMGn.slc.
            entry.ok = !l.isEmpty() && name.contains(QLatin1Char('_') + l + QStringLiteral("_IMG"));
            if (!entry.ok) entry.reason = QStringLiteral("not of the request's locator");
        } else if (l.isEmpty() || !name.startsWith(l + QLatin1Char('_'))) {
            entry.reason = QStringLiteral("not of the request's locator");
        } else if (name == clientName) {
            // Accepted by its name alone, as it is enciphered; its content is judged at the end,
            // and only with a password.
            clientBytes = bytes;
            entry.ok = true;
        } else if (!name.endsWith(QLatin1String(".sig"))) {
            entry.reason = QStringLiteral("not an entry of a request");
        } else if (const auto verified = cmssignature::verify(bytes, caFile, &error); !verified) {
            entry.reason = error;
        } else if (name.endsWith(identificationSuffix)) {
            // The first line holds the locator, the second the SHA-1 of the password in
            // hexadecimal. Trimming drops a carriage return, and value() gives an empty line when
            // one is missing, so a short file is refused rather than read out of range.
            const QList<QByteArray> lines = verified->document.split('\n');
            const QByteArray expected =
                password ? QCryptographicHash::hash(password->toLatin1(), QCryptographicHash::Sha1).toHex()
                         : QByteArray();
            if (lines.value(0).trimmed() != l.toLatin1())
                entry.reason = QStringLiteral("the identification names another locator");
            else if (password && lines.value(1).trimmed() != expected)
                entry.reason = QStringLiteral("the identification does not match the password");
            else
                entry.ok = true;
        } else {
            // Kept only once its signature has verified; otherwise it stays empty and the client
            // copy cannot match.
            if (name == requestName) signedRequest = bytes;
            entry.ok = true;
        }
        seen.insert(name);
        check.entries.append(entry);
    }
    check.signerChecked = !caFile.isEmpty();
    // Looks at the names in the zip, not at the verdicts, so an entry refused above is not
    // reported as missing as well.
    for (const QString& required : fixedPackageEntries(l, b))
        if (std::none_of(entries->cbegin(), entries->cend(),
                         [&](const ZipEntry& entry) { return entry.first == required; }))
            check.entries.append({required, false, QStringLiteral("missing")});
    if (password) {
        // The key text joins the locator and the password with the affixes. What comes out must
        // equal the whole signed file byte for byte, not just the document inside it.
        const auto opened = filecipher::decipher(clientBytes, affixes.prefix + l + affixes.infix + *password);
        check.client = opened && !signedRequest.isEmpty() && *opened == signedRequest;
    }
    return check;
}

}  // namespace tessaly
