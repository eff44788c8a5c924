#pragma once

#include <QString>

#include <optional>

namespace tessaly {

// Checks of identity numbers, tax codes, e-mail addresses and Spanish bank
// accounts. Pure functions on text; the dossier rules, the window and the
// spreadsheet import all use them.
class TValidaciones {
public:
    static constexpr char kNifLetters[] = "TRWAGMYFPDXBNJZSQVHLCKET";

    // The two CCC check digits d1 * 10 + d2 of BANCO (bank and branch, 8
    // digits) and CUENTA (10 digits); empty optional when a character is not a digit.
    static std::optional<int> CalculaDCbanco(const QString& Banco, const QString& Cuenta);
    // The characters of VALUE that occur in FILTER, in order.
    static QString FilterText(const QString& value, const QString& filter);
    // A non-negative decimal integer that fits a signed 32-bit integer.
    static bool isNumber(const QString& value);
    static int StrToIntValidate(const QString& value, int defaultValue);
    static QString CadCambioCar(const QString& Cadena, QChar CarOrig, const QString& CarCambio);
    // The control letter of a NIF number; a number isNumber rejects counts as 0.
    static QChar LetraNIF(const QString& dni);
    static bool isValidNIF(const QString& nif);
    static bool isValidNIE(const QString& nie);
    static bool isValidCIFNuevo(const QString& cif);
    static bool isValidMail(const QString& email);

    // True when the typed check digits CONTROL are wrong for bank ENTBANC,
    // branch AGENCIA and account CUENTA. With an incomplete number (not 8 and
    // 10 digits) the answer is FORZAR; a character that is not a digit is an error.
    static bool ValidaErrorBanco(const QString& entBanc, const QString& agencia, const QString& control,
                                 const QString& cuenta, bool forzar);
    // All five account fields are filled (holder, bank, branch, check digits, number).
    static bool checkCompleateBanckAccount(const QString& titular, const QString& entBanc, const QString& agencia,
                                           const QString& control, const QString& cuenta);
    // The message shown for a type code that is not known; empty for a known or empty code.
    static QString unknownTypeMessage(const QString& code);
};

// The characters of TEXTO whose upper-case form (ASCII letters only) occurs in FILTRO, as typed.
QString ParseaTexto(const QString& texto, const QString& filtro);

// The alphabet of identity numbers.
inline const QString kNifAlphabet = QStringLiteral("ABCDEFGHIJKLMNÑñOPQRSTVUWXYZ1234567890");
// What a typed tax number keeps: only the characters of the alphabet, as typed.
// REMOVED tells whether anything went (the typist is then shown kInvalidNifCharacter).
QString keepNifCharacters(const QString& text, bool* removed);
inline const QString kInvalidNifCharacter =
    QStringLiteral("Alguno de los carácteres introducidos no es válido en el NIF");

}  // namespace tessaly
