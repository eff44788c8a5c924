/*
 * Signs a PDF by appending to it, and checks the last signature of a signed one. Signing uses qpdf
 * just to learn the document's structure; the output is text built here: new objects for the
 * signature, its widget, the form and an optional stamp, then new versions of the catalog and
 * first page, all behind the input's bytes. The signature starts with placeholders for its byte
 * ranges and contents, and the real values later replace them at equal width, so recorded offsets
 * stay true. Verification reads the ranges back, cuts the contents out and passes the rest to the
 * CMS check.
 */
#include "core/token/PdfSignature.h"

#include <QRegularExpression>

#include <openssl/evp.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <string>
#include <vector>

namespace tessaly::pdfsignature {
namespace {

// Room kept for the CMS in the signature dictionary (bytes; twice as many hex digits).
constexpr int kSignatureRoom = 16384;
// Ten digits per ByteRange number: enough for any file the program signs.
constexpr int kRangeDigits = 10;
// The stamp of a visible signature, in points, and its margin from the page corner.
constexpr int kStampWidth = 240;
constexpr int kStampHeight = 60;
constexpr int kStampMargin = 36;

// Case, underscores and hyphens do not matter: "SHA_256", "sha-256" and "Sha256" all become
// "SHA256". Any other name gives null, which sign() turns into an error before it reads the
// document.
const EVP_MD* digestNamed(const QString& name) {
    const QString normal = name.toUpper().remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (normal == QLatin1String("SHA1")) return EVP_sha1();
    if (normal == QLatin1String("SHA256")) return EVP_sha256();
    if (normal == QLatin1String("SHA384")) return EVP_sha384();
    if (normal == QLatin1String("SHA512")) return EVP_sha512();
    return nullptr;
}

// The result is a complete PDF string token with its delimiters, so callers place it straight
// after a key and add no parentheses of their own.
QByteArray pdfText(const QString& text) {
    return QByteArray::fromStdString(QPDFObjectHandle::newUnicodeString(text.toStdString()).unparse());
}

// Writes an indirect reference: number 31 gives "31 0 R". Generation 0 suits the objects created
// here; the existing page and catalog pass their own.
QByteArray reference(int number, int generation = 0) {
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

// DICTIONARY without the keys DROPPED, with EXTRA entries added.
QByteArray dictionaryWith(QPDFObjectHandle dictionary, const std::vector<std::string>& dropped,
                          const QByteArray& extra) {
    // The shallow copy is a direct object even when the dictionary was an indirect one, so
    // unparse() below writes its entries rather than a bare "n g R", and removing keys leaves the
    // reader's object alone. Anything that is not a dictionary, such as a missing form, starts
    // from an empty one.
    QPDFObjectHandle copy = dictionary.isDictionary() ? dictionary.shallowCopy() : QPDFObjectHandle::newDictionary();
    for (const std::string& key : dropped) copy.removeKey(key);
    QByteArray text = QByteArray::fromStdString(copy.unparse()).trimmed();
    text.chop(2);  // the closing ">>"
    return text + ' ' + extra + " >>";
}

// The items of an array entry (direct or not) followed by ADDED.
QByteArray arrayWith(QPDFObjectHandle array, const QByteArray& added) {
    QByteArray text = "[";
    // Items that are references stay references: an array holding 12 0 R with 31 0 R added becomes
    // "[12 0 R 31 0 R]". A missing or null entry gives just "[31 0 R]".
    if (array.isArray())
        for (QPDFObjectHandle item : array.getArrayAsVector()) text += QByteArray::fromStdString(item.unparse()) + ' ';
    return text + added + ']';
}

// Latin-1 text for a stamp line, with the string delimiters escaped.
QByteArray stampText(const QString& text) {
    QByteArray bytes = text.toLatin1();
    // Backslashes are doubled first; done last, that step would also double the ones put in front
    // of the parentheses. The text a(b) comes out as (a\(b\)).
    bytes.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + bytes + ')';
}

// Draws a filled box of the stamp's size and four lines of 8 point text over it. The first
// baseline is at 48 and T* moves down by the leading of 10, so the lines sit at 48, 38, 28 and 18
// inside the 60 point height; more lines or a larger leading need a taller stamp.
QByteArray stampContent(const TPdfSignatureOptions& options) {
    QByteArray content = "q 0.94 0.95 0.98 rg 0 0 " + QByteArray::number(kStampWidth) + ' ' +
                         QByteArray::number(kStampHeight) + " re f Q\nBT /F1 8 Tf 0 g 6 48 Td 10 TL\n";
    // The fourth line shows the location, or the reason when there is no location; with both set,
    // the reason is left to the signature dictionary.
    const QStringList lines = {
        QStringLiteral("Firmado digitalmente por"), options.signerName,
        QStringLiteral("Fecha: ") + options.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")),
        options.location.isEmpty() ? options.reason : options.location};
    for (const QString& line : lines) content += stampText(line) + " Tj T*\n";
    return content + "ET\n";
}

// The offset after the last "startxref": where the original's last cross-reference section starts.
std::optional<qint64> lastCrossReference(const QByteArray& pdf) {
    // The search runs from the end because a file that was already updated incrementally has one
    // "startxref" per update, and the new section must chain to the latest.
    const qint64 at = pdf.lastIndexOf("startxref");
    if (at < 0) return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    // The 9 skips the word "startxref" itself; 32 bytes leave room for the line break and the
    // number. No number there means no usable PDF, and sign() refuses it.
    const auto match = number.match(QString::fromLatin1(pdf.mid(at + 9, 32)));
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

// The incremental update: new objects, their cross-reference section and trailer.
class IncrementalUpdate {
public:
    IncrementalUpdate(QByteArray original) : m_output(std::move(original)) {
        // Makes sure the first new object begins on its own line. This happens before any offset
        // is taken, so the extra byte is counted in all of them.
        if (!m_output.endsWith('\n')) m_output += '\n';
    }
    void add(int number, int generation, const QByteArray& body) {
        // The offset has to be taken before the body is appended: the cross-reference entry must
        // point at the "n g obj" header.
        m_entries.append({number, generation, m_output.size()});
        m_output += QByteArray::number(number) + ' ' + QByteArray::number(generation) + " obj\n" + body + "\nendobj\n";
    }
    // Call it once, after the last add(): it appends the table and trailer to the same buffer that
    // add() writes to. The trailer text must be a complete dictionary.
    QByteArray finish(const QByteArray& trailer) {
        const qint64 crossReference = m_output.size();
        m_output += "xref\n";
        // Each object gets a subsection of its own ("31 1"), so the numbers need not be
        // consecutive or sorted. An entry must be exactly 20 bytes: 10 digits, a space, 5 digits,
        // a space, "n" and the two line-end characters.
        for (const Entry& entry : m_entries)
            m_output += QByteArray::number(entry.number) + " 1\n" +
                        QByteArray::number(entry.offset).rightJustified(10, '0') + ' ' +
                        QByteArray::number(entry.generation).rightJustified(5, '0') + " n\r\n";
        m_output += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(crossReference) + "\n%%EOF\n";
        return m_output;
    }

private:
    struct Entry {
        int number;
        int generation;
        qint64 offset;
    };
    QByteArray m_output;
    QList<Entry> m_entries;
};

// Pads with blanks on the right, so 50000 takes ten characters just as 0 does. A longer number is
// not cut and would shift the bytes after it, hence the limit on file size.
QByteArray paddedNumber(qint64 value) {
    return QByteArray::number(value).leftJustified(kRangeDigits, ' ');
}

// Lets sign() report and leave in one statement; a null ERROR is allowed and drops the text.
std::optional<QByteArray> failure(QString* error, const QString& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> sign(const QByteArray& pdf, const TPdfSignatureOptions& options, X509* signer, EVP_PKEY* key,
                               const QList<X509*>& chain, QString* error) {
    const EVP_MD* digest = digestNamed(options.hashName);
    if (!digest) return failure(error, QStringLiteral("algoritmo de resumen desconocido: ") + options.hashName);
    // Taken from the raw bytes, because the new trailer's /Prev needs the position of the section
    // in this very file.
    const auto previous = lastCrossReference(pdf);
    if (!previous) return failure(error, QStringLiteral("el documento no es un PDF completo"));

    QByteArray document;
    try {
        QPDF reader;
        reader.setSuppressWarnings(true);
        reader.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        // The new objects are written as plain text, so a document whose strings and streams are
        // encrypted cannot be extended this way.
        if (reader.isEncrypted()) return failure(error, QStringLiteral("el PDF está cifrado"));
        const std::vector<QPDFObjectHandle>& pages = reader.getAllPages();
        if (pages.empty()) return failure(error, QStringLiteral("el PDF no tiene páginas"));
        QPDFObjectHandle trailer = reader.getTrailer();
        QPDFObjectHandle catalog = trailer.getKey("/Root");
        QPDFObjectHandle page = pages.front();
        // Both objects are replaced under their own object numbers, which a direct object does not
        // have.
        if (!catalog.isIndirect() || !page.isIndirect())
            return failure(error, QStringLiteral("el PDF no tiene catálogo"));

        // The first free number is the larger of the trailer's /Size and the object count plus
        // one. With /Size 30 and 28 objects it is 30: signature 30, widget 31, form 32, stamp 33.
        // The new /Size is one past the highest number used, so 34 with a stamp and 33 without.
        const int firstNew =
            std::max<int>(trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValueAsInt() : 0,
                          int(reader.getObjectCount()) + 1);
        const int signatureNumber = firstNew;
        const int widgetNumber = firstNew + 1;
        const int formNumber = firstNew + 2;
        const int stampNumber = firstNew + 3;
        const int size = options.visible ? firstNew + 4 : firstNew + 3;

        QPDFObjectHandle oldForm = catalog.getKey("/AcroForm");
        QPDFObjectHandle oldFields = oldForm.isDictionary() ? oldForm.getKey("/Fields") : QPDFObjectHandle::newNull();
        // Counts the fields already in the form. It numbers the new field's name and decides how
        // high the stamp sits.
        const int fieldCount = oldFields.isArray() ? oldFields.getArrayNItems() : 0;

        QByteArray rectangle = "[0 0 0 0]";
        if (options.visible) {
            // The corner comes from the page's own /MediaBox, or 0,0 when that is not an array of
            // four with numbers in those places. With a corner at 0,0 the first stamp starts at
            // 36,36; with one field already in the form the next starts at 36,102, which is 36
            // plus a height of 60 and a gap of 6.
            QPDFObjectHandle box = page.getKey("/MediaBox");
            const double left = box.isArray() && box.getArrayNItems() == 4 && box.getArrayItem(0).isNumber()
                                    ? box.getArrayItem(0).getNumericValue()
                                    : 0.0;
            const double bottom = box.isArray() && box.getArrayNItems() == 4 && box.getArrayItem(1).isNumber()
                                      ? box.getArrayItem(1).getNumericValue()
                                      : 0.0;
            // Each later signature's stamp above the earlier ones.
            const double x = left + kStampMargin, y = bottom + kStampMargin + fieldCount * (kStampHeight + 6);
            rectangle = '[' + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
                        QByteArray::number(x + kStampWidth) + ' ' + QByteArray::number(y + kStampHeight) + ']';
        }

        // Three blank-padded zeros hold the place of numbers that are known once the whole file
        // has been laid out.
        const QByteArray rangePlaceholder =
            "[0 " + paddedNumber(0) + ' ' + paddedNumber(0) + ' ' + paddedNumber(0) + ']';
        QByteArray signature = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached /ByteRange " +
                               rangePlaceholder + " /Contents <" + QByteArray(2 * kSignatureRoom, '0') + "> /M " +
                               pdfText(options.when.toUTC().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")));
        if (!options.reason.isEmpty()) signature += " /Reason " + pdfText(options.reason);
        if (!options.location.isEmpty()) signature += " /Location " + pdfText(options.location);
        if (!options.signerName.isEmpty()) signature += " /Name " + pdfText(options.signerName);
        signature += " >>";

        QByteArray widget = "<< /Type /Annot /Subtype /Widget /FT /Sig /T " +
                            pdfText(QStringLiteral("Firma%1").arg(fieldCount + 1)) + " /V " +
                            reference(signatureNumber) + " /F 132 /Rect " + rectangle + " /P " +
                            reference(page.getObjectID(), page.getGeneration());
        if (options.visible) widget += " /AP << /N " + reference(stampNumber) + " >>";
        widget += " >>";

        // The form is written as a new object even if the document had one. Its other entries are
        // carried over, while the old fields are copied into the new list so that they remain
        // reachable.
        const QByteArray form =
            dictionaryWith(oldForm, {"/Fields", "/SigFlags"},
                           "/Fields " + arrayWith(oldFields, reference(widgetNumber)) + " /SigFlags 3");
        const QByteArray newCatalog = dictionaryWith(catalog, {"/AcroForm"}, "/AcroForm " + reference(formNumber));
        const QByteArray newPage =
            dictionaryWith(page, {"/Annots"}, "/Annots " + arrayWith(page.getKey("/Annots"), reference(widgetNumber)));

        IncrementalUpdate update(pdf);
        update.add(signatureNumber, 0, signature);
        update.add(widgetNumber, 0, widget);
        update.add(formNumber, 0, form);
        if (options.visible) {
            const QByteArray content = stampContent(options);
            update.add(stampNumber, 0,
                       "<< /Type /XObject /Subtype /Form /BBox [0 0 " + QByteArray::number(kStampWidth) + ' ' +
                           QByteArray::number(kStampHeight) +
                           "] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                           "/Encoding /WinAnsiEncoding >> >> >> /Length " +
                           QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
        }
        // Reusing the number and generation makes these the current versions of catalog and page:
        // readers take the newest entry and follow /Prev for objects not listed here.
        update.add(catalog.getObjectID(), catalog.getGeneration(), newCatalog);
        update.add(page.getObjectID(), page.getGeneration(), newPage);

        QByteArray trailerText = "<< /Size " + QByteArray::number(size) + " /Root " +
                                 reference(catalog.getObjectID(), catalog.getGeneration()) + " /Prev " +
                                 QByteArray::number(*previous);
        // /Info may be a reference and is then copied as one; the object it names is still found
        // through /Prev.
        for (const char* kept : {"/Info", "/ID"})
            if (trailer.hasKey(kept))
                trailerText += ' ' + QByteArray(kept) + ' ' + QByteArray::fromStdString(trailer.getKey(kept).unparse());
        document = update.finish(trailerText + " >>");
    } catch (const std::exception& problem) {
        return failure(error, QStringLiteral("el PDF no se puede leer: ") + QString::fromLocal8Bit(problem.what()));
    }

    // Fill in the byte ranges around the contents, then sign what they cover.
    const qint64 contentsAt = document.lastIndexOf("/Contents <" + QByteArray(2 * kSignatureRoom, '0') + '>');
    // "/Contents " is 10 characters long, so this lands on the '<'. The hole is 2 * 16384 digits
    // plus both brackets, 32770 bytes. With holeStart 50000 in a file of 90000 bytes, holeEnd is
    // 82770 and the ranges read 0 50000 82770 7230.
    const qint64 holeStart = contentsAt + 10;                   // the '<'
    const qint64 holeEnd = holeStart + 2 * kSignatureRoom + 2;  // after the '>'
    const QByteArray ranges = "[0 " + paddedNumber(holeStart) + ' ' + paddedNumber(holeEnd) + ' ' +
                              paddedNumber(document.size() - holeEnd) + ']';
    const qint64 rangesAt = document.lastIndexOf("/ByteRange [0 " + paddedNumber(0));
    // The 11 skips "/ByteRange ". The new array is as long as the placeholder, so holeStart and
    // holeEnd still hold. It must be in place before signing, since the ranges are themselves part
    // of the signed bytes.
    document.replace(rangesAt + 11, ranges.size(), ranges);

    const QByteArray covered = document.left(holeStart) + document.mid(holeEnd);
    const auto cms = cmssignature::signDetached(covered, digest, signer, key, chain, error);
    if (!cms) return std::nullopt;
    if (cms->size() > kSignatureRoom) return failure(error, QStringLiteral("la firma no cabe en el documento"));
    const QByteArray hex = cms->toHex().toUpper();
    // A shorter CMS leaves the remaining zeros in place, so the file keeps its length. Nothing
    // outside the hole may change from here on, or the digest no longer matches.
    document.replace(holeStart + 1, hex.size(), hex);
    return document;
}

// The messages from here are short English texts, unlike those of sign(); errors of the CMS check
// itself come from verifyDetached.
std::optional<cmssignature::Verified> verifyLast(const QByteArray& pdf, const QString& caFile, QString* error) {
    const auto fail = [error](const QString& reason) -> std::optional<cmssignature::Verified> {
        if (error) *error = reason;
        return std::nullopt;
    };
    const qint64 at = pdf.lastIndexOf("/ByteRange");
    if (at < 0) return fail(QStringLiteral("no signature"));
    static const QRegularExpression pattern(
        QStringLiteral("^/ByteRange\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]"));
    const auto match = pattern.match(QString::fromLatin1(pdf.mid(at, 80)));
    if (!match.hasMatch()) return fail(QStringLiteral("unreadable byte range"));
    const qint64 start = match.captured(1).toLongLong(), firstLength = match.captured(2).toLongLong(),
                 secondStart = match.captured(3).toLongLong(), secondLength = match.captured(4).toLongLong();
    // The ranges must begin at 0, leave one gap and end at the last byte, and the gap must run
    // from '<' to '>'. Bytes appended after signing make the sum differ from the file size, so
    // such a file is refused here. The size comparison also comes before the two at() calls, which
    // need their positions to lie inside the file.
    if (start != 0 || firstLength <= 0 || secondStart <= firstLength || secondStart + secondLength != pdf.size() ||
        pdf.at(firstLength) != '<' || pdf.at(secondStart - 1) != '>')
        return fail(QStringLiteral("the byte range does not cover the whole file"));
    // Takes the digits between the brackets: for 50000 and 82770 that is 32768 digits from 50001.
    // The zero padding is decoded too and follows the CMS as zero bytes.
    const QByteArray cms = QByteArray::fromHex(pdf.mid(firstLength + 1, secondStart - firstLength - 2));
    return cmssignature::verifyDetached(cms, pdf.left(firstLength) + pdf.mid(secondStart, secondLength), caFile, error);
}

}  // namespace tessaly::pdfsignature
