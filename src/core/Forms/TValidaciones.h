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
};

// The characters of TEXTO whose upper-case form (ASCII letters only) occurs in FILTRO, as typed.
QString ParseaTexto(const QString& texto, const QString& filtro);

// The alphabet of identity numbers.
inline const QString kNifAlphabet = QStringLiteral("ABCDEFGHIJKLMNÑñOPQRSTVUWXYZ1234567890");

}  // namespace tessaly
