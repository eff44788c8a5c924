/*
 * Decodes parts of an X.509 certificate into text. The extension, subject and issuer lookups turn
 * a dotted identifier into an OpenSSL object with objectOf, find the entry by that object and
 * decode it through utf8Of, hexOf or the recursive textOfDer. Names, dates and keys taken whole
 * are printed into a memory BIO through bioText instead. The certificate stays the caller's
 * throughout.
 */
#include "core/token/CertificateText.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace tessaly::certificatetext {
namespace {

// One deleter for all the OpenSSL types used here: Owned<T> picks the matching free function by
// overload, so a further type needs its own overload.
struct Free {
    void operator()(ASN1_OBJECT* p) const { ASN1_OBJECT_free(p); }
    void operator()(ASN1_TYPE* p) const { ASN1_TYPE_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(GENERAL_NAMES* p) const { GENERAL_NAMES_free(p); }
    void operator()(AUTHORITY_KEYID* p) const { AUTHORITY_KEYID_free(p); }
    void operator()(ASN1_OCTET_STRING* p) const { ASN1_OCTET_STRING_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

Owned<ASN1_OBJECT> objectOf(const QString& oid) {
    QString dotted = oid.trimmed();
    if (dotted.startsWith(QLatin1String("OID."), Qt::CaseInsensitive)) dotted = dotted.mid(4);
    return Owned<ASN1_OBJECT>(OBJ_txt2obj(dotted.toLatin1().constData(), 1));
}

QString utf8Of(const ASN1_STRING* string) {
    unsigned char* out = nullptr;
    const int length = ASN1_STRING_to_UTF8(&out, string);
    if (length < 0) return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(out), length);
    OPENSSL_free(out);
    return text;
}

QString bioText(const std::function<void(BIO*)>& write) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    write(bio.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, int(length));
}

QString hexOf(const ASN1_OCTET_STRING* octets) {
    if (!octets) return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(octets)), ASN1_STRING_length(octets))
            .toHex()
            .toUpper());
}

// The text of a DER value: strings as they are, the first text inside a
// sequence or set, numbers and identifiers in decimal and dotted form.
QString textOfDer(const unsigned char* der, long length, int depth = 0) {
    const unsigned char* p = der;
    Owned<ASN1_TYPE> value(d2i_ASN1_TYPE(nullptr, &p, length));
    if (!value) return {};
    switch (value->type) {
        case V_ASN1_UTF8STRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_IA5STRING:
        case V_ASN1_T61STRING:
        case V_ASN1_BMPSTRING:
        case V_ASN1_VISIBLESTRING:
        case V_ASN1_NUMERICSTRING:
        case V_ASN1_UNIVERSALSTRING:
        case V_ASN1_GENERALSTRING:
            return utf8Of(value->value.asn1_string);
        case V_ASN1_INTEGER: {
            const long number = ASN1_INTEGER_get(value->value.integer);
            return QString::number(number);
        }
        case V_ASN1_BOOLEAN:
            return value->value.boolean ? QStringLiteral("true") : QStringLiteral("false");
        case V_ASN1_OBJECT: {
            char buffer[128];
            OBJ_obj2txt(buffer, sizeof buffer, value->value.object, 1);
            return QString::fromLatin1(buffer);
        }
        case V_ASN1_SEQUENCE:
        case V_ASN1_SET: {
            // The outermost value has depth 0, so containers are opened at depths 0 to 4 and one
            // at depth 5 reads as empty, which bounds the recursion.
            if (depth > 4) return {};
            const ASN1_STRING* content = value->value.sequence;
            // The content is the whole encoding; step past its own tag and length.
            const unsigned char* inner = ASN1_STRING_get0_data(content);
            long innerLength = 0;
            int tag = 0;
            int xclass = 0;
            if (ASN1_get_object(&inner, &innerLength, &tag, &xclass, ASN1_STRING_length(content)) & 0x80) return {};
            const unsigned char* end = inner + innerLength;
            while (inner < end) {
                const unsigned char* element = inner;
                long elementLength = 0;
                if (ASN1_get_object(&inner, &elementLength, &tag, &xclass, end - inner) & 0x80) return {};
                // Header plus content: in 30 05 0C 03 61 62 63 the element 0C 03 61 62 63 has a
                // 2-byte header and 3 bytes of content, so whole is 5 and the recursive call gets
                // a complete value, here "abc".
                const long whole = (inner - element) + elementLength;
                const QString text = textOfDer(element, whole, depth + 1);
                // An element without readable text, such as a context-tagged one, is passed over
                // and the next one is tried.
                if (!text.isEmpty()) return text;
                inner = element + whole;
            }
            return {};
        }
        default:
            return {};
    }
}

}  // namespace

// Three standard extensions are decoded to their own OpenSSL types first; others go to textOfDer.
// Each of the three branches is final: alternative names without an e-mail give empty text, not a
// generic reading.
QString extensionValue(X509* certificate, const QString& oid) {
    const auto object = objectOf(oid);
    if (!certificate || !object) return {};
    const int nid = OBJ_obj2nid(object.get());
    if (nid == NID_subject_alt_name) {
        Owned<GENERAL_NAMES> names(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, nid, nullptr, nullptr)));
        for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
            if (name->type == GEN_EMAIL) return utf8Of(name->d.rfc822Name);
        }
        return {};
    }
    if (nid == NID_authority_key_identifier) {
        Owned<AUTHORITY_KEYID> keyId(
            static_cast<AUTHORITY_KEYID*>(X509_get_ext_d2i(certificate, nid, nullptr, nullptr)));
        // This extension may carry only an issuer and serial number; keyid is then null and hexOf
        // gives empty text.
        return keyId ? hexOf(keyId->keyid) : QString();
    }
    if (nid == NID_subject_key_identifier) {
        Owned<ASN1_OCTET_STRING> keyId(
            static_cast<ASN1_OCTET_STRING*>(X509_get_ext_d2i(certificate, nid, nullptr, nullptr)));
        return hexOf(keyId.get());
    }
    // The search compares identifiers, so private extensions absent from OpenSSL's own tables are
    // found too.
    const int index = X509_get_ext_by_OBJ(certificate, object.get(), -1);
    if (index < 0) return {};
    const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(X509_get_ext(certificate, index));
    return textOfDer(ASN1_STRING_get0_data(data), ASN1_STRING_length(data));
}

namespace {

QString nameValue(X509_NAME* name, const QString& oid) {
    const auto object = objectOf(oid);
    if (!name || !object) return {};
    // An attribute that occurs more than once gives its first value only.
    const int index = X509_NAME_get_index_by_OBJ(name, object.get(), -1);
    if (index < 0) return {};
    return utf8Of(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
}

}  // namespace

QString subjectValue(X509* certificate, const QString& oid) {
    return certificate ? nameValue(X509_get_subject_name(certificate), oid) : QString();
}

QString issuerValue(X509* certificate, const QString& oid) {
    return certificate ? nameValue(X509_get_issuer_name(certificate), oid) : QString();
}

QStringList extensionOids(X509* certificate, bool critical) {
    QStringList oids;
    for (int i = 0; certificate && i < X509_get_ext_count(certificate); ++i) {
        X509_EXTENSION* extension = X509_get_ext(certificate, i);
        if (bool(X509_EXTENSION_get_critical(extension)) != critical) continue;
        char buffer[128];
        // The final 1 asks for the dotted form even where OpenSSL knows a name.
        OBJ_obj2txt(buffer, sizeof buffer, X509_EXTENSION_get_object(extension), 1);
        oids.append(QString::fromLatin1(buffer));
    }
    return oids;
}

// The RFC 2253 flags print the name's parts in reverse order, separated by commas. Clearing
// ESC_MSB leaves non-ASCII characters as UTF-8: "é" stays "é" and is not written as "\C3\A9".
QString subject(X509* certificate) {
    if (!certificate) return {};
    return bioText([certificate](BIO* bio) {
        X509_NAME_print_ex(bio, X509_get_subject_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    });
}

// Uses the same flags as subject, so equal names give equal texts.
QString issuer(X509* certificate) {
    if (!certificate) return {};
    return bioText([certificate](BIO* bio) {
        X509_NAME_print_ex(bio, X509_get_issuer_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    });
}

// The hexadecimal is upper-case with two digits for each byte, so 2748 reads as "0ABC". Both the
// number and its text are allocated by OpenSSL and freed here.
QString serialNumber(X509* certificate) {
    if (!certificate) return {};
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
    char* hex = BN_bn2hex(number);
    const QString text = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    BN_free(number);
    return text;
}

QString publicKeyPem(X509* certificate) {
    if (!certificate) return {};
    return bioText([certificate](BIO* bio) { PEM_write_bio_PUBKEY(bio, X509_get0_pubkey(certificate)); });
}

QString notAfter(X509* certificate) {
    if (!certificate) return {};
    return bioText([certificate](BIO* bio) { ASN1_TIME_print(bio, X509_get0_notAfter(certificate)); });
}

// A null certificate stops here and counts as not self-signed, so issuedBy gets a real pointer for
// both roles.
bool isSelfSigned(X509* certificate) {
    return certificate && issuedBy(certificate, certificate);
}

// The first check only compares the certificates' fields, such as issuer and subject names; the
// second proves the signature with the issuer's key. X509_verify returns a negative number on
// errors, hence the comparison with 1.
bool issuedBy(X509* certificate, X509* issuer) {
    return X509_check_issued(issuer, certificate) == X509_V_OK &&
           X509_verify(certificate, X509_get0_pubkey(issuer)) == 1;
}

}  // namespace tessaly::certificatetext
