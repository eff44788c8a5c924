/*
 * Supplies the policy identifier, the address and the user notice of a certificate type from the
 * tipocert table. The three public lookups start in column, which picks the cell by type code,
 * usage and country. They then narrow the cell by assurance level or by site kind where the type
 * needs it. The policy lookup goes further and appends an arc built from type, usage, kind and
 * key.
 */
#include "core/store/CertificatePolicies.h"

#include "core/store/CertificateTypes.h"
#include "core/store/SqlCipherDatabase.h"

#include <QStringList>

#include <array>

namespace tessaly {
namespace {

// Indexed directly by TTipoUsoCertificado, so the order must follow that enumeration and a usage
// must lie within 0 to 2.
const std::array<QString, 3> kUsageParts = {QStringLiteral("Aut"), QStringLiteral("Firma"), QStringLiteral("Cifrado")};

// Takes one named entry from a cell that holds several; a level other than tepAlto reads the
// "MEDIO" entry.
QString levelEntry(const QString& cell, TTipoEp level) {
    return commaTextValue(cell, level == tepAlto ? QStringLiteral("ALTO") : QStringLiteral("MEDIO"));
}

// Arguments go in the order authentication, signature, encryption; a usage that is neither of the
// first two counts as encryption.
template <typename T>
T byUsage(TTipoUsoCertificado usage, T authentication, T signature, T encryption) {
    return usage == tuAutentificacion ? authentication : usage == tuFirma ? signature : encryption;
}

}  // namespace

// The comparison is exact: "es" selects the _ES columns, and other values, "ES" and an empty one
// included, select _EC.
CertificatePolicies::CertificatePolicies(SqlCipherDatabase& database, QString isoCountry)
    : m_db(database),
      m_countrySuffix(isoCountry == QLatin1String("es") ? QStringLiteral("_ES") : QStringLiteral("_EC")) {}

QString CertificatePolicies::column(const QString& code, const QString& prefix, TTipoUsoCertificado usage) const {
    // With the prefix "URL_", the part "Firma" and country "es" the column is URL_Firma_ES. SQL
    // cannot bind a column name as a parameter, so it is quoted into the statement while the code
    // is bound.
    const QString name = prefix + kUsageParts[usage] + m_countrySuffix;
    return m_db
        .scalar(QStringLiteral("SELECT %1 FROM tipocert WHERE codigo = ? LIMIT 1").arg(quoteIdentifier(name)), {code})
        .toString();
}

QString CertificatePolicies::GetPoliticaTipoCertificado(const QString& code, TTipoUsoCertificado usage, TTipoEp level,
                                                        TTipoSSLoSede kind, bool withoutArc,
                                                        const QString& keyAlgorithm, const QString& keyLength) const {
    QString policy = column(code, QStringLiteral("OID_Politica_"), usage);
    QString arc;
    // The order of these steps matters: '=' discards what earlier steps put in arc, while '+='
    // extends it.
    if (!withoutArc) {
        if (code == QLatin1String("EP")) {
            policy = levelEntry(policy, level);
            // The high level takes the odd digits and other levels the even ones: a signature
            // gives 3 at tepAlto and 4 otherwise.
            arc = level == tepAlto ? byUsage(usage, "1", "3", "5") : byUsage(usage, "2", "4", "6");
        }
        if (code == QLatin1String("SL")) {
            // These arcs end in a dot because the digits for algorithm and key length follow. A
            // kind that is not listed leaves arc as it was.
            if (kind == tsslBasico || kind == tsslDV) arc = QStringLiteral("1.");
            if (kind == tsslEV) arc = QStringLiteral("2.");
            if (kind == tsslOV) arc = QStringLiteral("7.");
        }
        if (code == QLatin1String("SD")) {
            if (kind == tsedeMedio) arc = QStringLiteral("3.");
            if (kind == tsedeAlto) arc = QStringLiteral("4.");
            if (kind == tsedeMedioEV) arc = QStringLiteral("5.");
            if (kind == tsedeAltoEV) arc = QStringLiteral("6.");
        }
        if (code == QLatin1String("OA")) arc = QStringLiteral("1.");
        // RJ, RE and RA share the branch "1." and take 1 to 3, 4 to 6 and 7 to 9 in it, so an RE
        // signature gives "1.6".
        if (code == QLatin1String("RJ")) arc = QStringLiteral("1.") + byUsage(usage, "1", "3", "2");
        if (code == QLatin1String("RE")) arc = QStringLiteral("1.") + byUsage(usage, "4", "6", "5");
        if (code == QLatin1String("RA")) arc = QStringLiteral("1.") + byUsage(usage, "7", "9", "8");
        if (typeHas(code, TypeRule::Seal)) arc = QStringLiteral("1.") + byUsage(usage, "1", "2", "3");
        if (code == QLatin1String("PK")) arc += byUsage(usage, "2.", "6.", "5.");
        if (code == QLatin1String("RD")) arc += byUsage(usage, "1.", "4.", "3.");
        if (typeHas(code, TypeRule::PolicyArcByUsage)) arc += byUsage(usage, "1.", "2.", "3.");
        // Must stay after the seal and usage rules, since it replaces whatever they set for ES.
        if (code == QLatin1String("ES")) arc = byUsage(usage, "4.", "5.", "6.");
        // Adds one digit for the algorithm and one for the key length. SHA256WithRSAEncryption
        // with "2048" adds "22", so a tsslOV arc "7." becomes "7.22". The listed EV kinds add 2
        // even with SHA1WithRSAEncryption. Names and lengths are compared exactly, and an unknown
        // one adds nothing.
        if (!typeHas(code, TypeRule::RepresentativeIdentity)) {
            if (kind == tsslEV || kind == tsedeMedioEV || kind == tsedeAltoEV)
                arc += QLatin1Char('2');
            else if (keyAlgorithm == QLatin1String("SHA1WithRSAEncryption"))
                arc += QLatin1Char('1');
            else if (keyAlgorithm == QLatin1String("SHA256WithRSAEncryption"))
                arc += QLatin1Char('2');
            if (keyAlgorithm == QLatin1String("SHA512WithRSAEncryption")) arc += QLatin1Char('3');
            if (keyLength == QLatin1String("1024")) arc += QLatin1Char('1');
            if (keyLength == QLatin1String("2048")) arc += QLatin1Char('2');
        }
    }
    // The dot is written even when arc is empty, so withoutArc returns the cell followed by a dot.
    return policy + QLatin1Char('.') + arc;
}

QString CertificatePolicies::GetURLTipoCertificado(const QString& code, TTipoUsoCertificado usage,
                                                   TTipoEp level) const {
    const QString address = column(code, QStringLiteral("URL_"), usage);
    return code == QLatin1String("EP") ? levelEntry(address, level) : address;
}

QString CertificatePolicies::GetUserNoticeTipoCertificado(const QString& code, TTipoUsoCertificado usage, TTipoEp level,
                                                          TTipoSSLoSede kind) const {
    const QString notice = column(code, QStringLiteral("UserNotice_"), usage);
    if (code == QLatin1String("EP")) return levelEntry(notice, level);
    if (code == QLatin1String("SL")) {
        // Three kinds share the "SSL" entry; a kind matched by neither test falls through and gets
        // the whole cell.
        if (kind == tsslBasico || kind == tsslDV || kind == tsslOV)
            return commaTextValue(notice, QStringLiteral("SSL"));
        if (kind == tsslEV) return commaTextValue(notice, QStringLiteral("SSLEV"));
    }
    if (code == QLatin1String("SD")) {
        static const QStringList keys = {"SedeNivelMedio", "SedeNivelAlto", "SedeNivelMedioEV", "SedeNivelAltoEV"};
        // The subtraction turns the kind into an index from 0 to 3. It relies on the four sede
        // kinds being consecutive from tsedeMedio, in the order of keys, with no enumerator after
        // them.
        if (kind >= tsedeMedio) return commaTextValue(notice, keys[kind - tsedeMedio]);
    }
    return notice;
}

}  // namespace tessaly
