#include "core/dossier/TValidaciones.h"

#include "core/store/CertificateTypes.h"

#include <limits>

namespace tessaly {
namespace {

// Weights of the CCC check digits, applied from the last digit backwards.
constexpr int Pesos[10] = {6, 3, 7, 9, 10, 5, 8, 4, 2, 1};

// Takes at most ten digits, one for each weight. For "12345678" the sum from the back is
// 48+21+42+45+40+15+16+4 = 231, a multiple of 11, so d is 11 and the digit 0.
std::optional<int> checkDigit(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits[digits.size() - 1 - i];
        // isDigit also accepts digits of other scripts; the second test refuses those, so the
        // subtraction below stays within 0 to 9.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        sum += (c.unicode() - '0') * Pesos[i];
    }
    // d lies between 1 and 11, and the two values that do not serve as a single digit are mapped
    // to 0 and 1.
    int d = 11 - sum % 11;
    if (d == 11) d = 0;
    if (d == 10) d = 1;
    return d;
}

QChar asciiUpper(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

bool isMailCharacter(QChar c) {
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == '.' ||
           u == '_';
}

}  // namespace

// The cuts to 8 and 10 characters keep checkDigit within its weights. "12345678" gives 0 and
// "1234567890" gives 6 (sum 280, remainder 5), so the result is 6.
std::optional<int> TValidaciones::CalculaDCbanco(const QString& Banco, const QString& Cuenta) {
    const auto d1 = checkDigit(Banco.left(8));
    const auto d2 = checkDigit(Cuenta.left(10));
    if (!d1 || !d2) return std::nullopt;
    return *d1 * 10 + *d2;
}

QString TValidaciones::FilterText(const QString& value, const QString& filter) {
    QString out;
    for (QChar c : value)
        if (filter.contains(c)) out.append(c);
    return out;
}

bool TValidaciones::isNumber(const QString& value) {
    if (value.isEmpty()) return false;
    // The filter keeps out signs and spaces, which toLongLong would accept. A point or comma gets
    // past it but makes the conversion fail, so such a text is still no number.
    if (FilterText(value, QStringLiteral("0123456789.,")) != value) return false;
    if (value.size() > 10) return false;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Both texts have ten characters, so comparing them as text orders them as numbers:
    // "2147483648" is refused. Leading zeros count towards the length limit above.
    if (value.size() == 10 && value > QLatin1String("2147483647")) return false;
    return ok && number <= std::numeric_limits<qint32>::max();
}

int TValidaciones::StrToIntValidate(const QString& value, int defaultValue) {
    return isNumber(value) ? value.toInt() : defaultValue;
}

QString TValidaciones::CadCambioCar(const QString& Cadena, QChar CarOrig, const QString& CarCambio) {
    return QString(Cadena).replace(CarOrig, CarCambio);
}

// The remainder picks one of 23 letters, so the index is in range. For "12345678" it is 14, the
// letter Z.
QChar TValidaciones::LetraNIF(const QString& dni) {
    const int number = StrToIntValidate(dni, 0);
    return QLatin1Char(kNifLetters[number % 23]);
}

bool TValidaciones::isValidNIF(const QString& nif) {
    if (nif.isEmpty()) return false;
    const QString number = nif.chopped(1);
    // A number part that is not made of digits is no NIF (it would read as 0, letter T).
    if (!isNumber(number)) return false;
    // The comparison is case-sensitive, so the letter has to be upper case already.
    return nif.back() == LetraNIF(number);
}

bool TValidaciones::isValidNIE(const QString& nie) {
    if (nie.size() != 9) return false;
    QString number = nie.mid(1, 7);
    const QChar first = nie[0];
    // The leading letter stands for a digit: "X1234567L" is reckoned as 01234567, whose remainder
    // 19 gives L.
    if (first == QLatin1Char('X')) number.prepend(QLatin1Char('0'));
    if (first == QLatin1Char('Y')) number.prepend(QLatin1Char('1'));
    if (first == QLatin1Char('Z')) number.prepend(QLatin1Char('2'));
    return nie[8] == LetraNIF(number);
}

bool TValidaciones::isValidCIFNuevo(const QString& cif) {
    qsizetype begin = 0;
    qsizetype end = cif.size();
    while (begin < end && cif[begin].unicode() <= ' ') ++begin;
    while (end > begin && cif[end - 1].unicode() <= ' ') --end;
    // Separators are removed before the length is tested, so "b-1234567/8" counts as nine
    // characters. The size test below also guards the access to value[0].
    QString value = cif.mid(begin, end - begin).toUpper();
    value.remove(QLatin1Char('-'));
    value.remove(QLatin1Char('/'));
    return value.size() == 9 && !(value[0] >= QLatin1Char('0') && value[0] <= QLatin1Char('9'));
}

bool TValidaciones::isValidMail(const QString& email) {
    // The first @ divides the address. A second one falls into the server part, where
    // isMailCharacter refuses it.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at < 0 || email.contains(QStringLiteral(".."))) return false;
    const QString name = email.left(at);
    const QString server = email.mid(at + 1);
    if (server.size() < 4 || !server.contains(QLatin1Char('.'))) return false;
    if (server.startsWith(QLatin1Char('.')) || server.endsWith(QLatin1Char('.'))) return false;
    // Refuses a last label of one character, as in "mail.x". The length test above guarantees that
    // the index exists.
    if (server[server.size() - 2] == QLatin1Char('.')) return false;
    for (const QString& part : {name, server})
        for (QChar c : part)
            if (!isMailCharacter(c)) return false;
    return true;
}

bool TValidaciones::ValidaErrorBanco(const QString& entBanc, const QString& agencia, const QString& control,
                                     const QString& cuenta, bool forzar) {
    const QString banco = entBanc + agencia;
    if (banco.size() != 8 || cuenta.size() != 10) return forzar;
    const auto digits = CalculaDCbanco(banco, cuenta);
    if (!digits) return true;
    // The number is padded to two places before comparing: a computed 6 matches "06" but not "6".
    return QStringLiteral("%1").arg(*digits, 2, 10, QLatin1Char('0')) != control;
}

bool TValidaciones::checkCompleateBanckAccount(const QString& titular, const QString& entBanc, const QString& agencia,
                                               const QString& control, const QString& cuenta) {
    return !titular.isEmpty() && !entBanc.isEmpty() && !agencia.isEmpty() && !control.isEmpty() && !cuenta.isEmpty();
}

QString TValidaciones::unknownTypeMessage(const QString& code) {
    if (code.trimmed().isEmpty() || TipoCertificadoI(code) != 0) return {};
    return QStringLiteral(
        "Error en la funcion TipoCertificadoIUnitUconst, tipo de certificado no identificado. Posible causa, "
        "modificación externa de la BBDD");
}

// Only a to z are folded, so ñ passes only if FILTRO holds it as typed; kNifAlphabet therefore
// lists both Ñ and ñ.
QString ParseaTexto(const QString& texto, const QString& filtro) {
    QString out;
    for (QChar c : texto)
        if (filtro.contains(asciiUpper(c))) out.append(c);
    return out;
}

QString keepNifCharacters(const QString& text, bool* removed) {
    QString kept;
    for (const QChar ch : text)
        if (kNifAlphabet.contains(ch)) kept.append(ch);
    if (removed) *removed = kept.size() != text.size();
    return kept;
}

}  // namespace tessaly
