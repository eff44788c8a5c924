#pragma once

#include <QList>
#include <QString>

namespace tessaly {

// What the dossier window does to what is typed into a field.
enum class TKeyFilter {
    None,         // every key passes
    PostalCode,   // digits, "-", "C" and "E"
    Telephone,    // digits, "(", ")", "+", "-"; a paste only of those
    Names,        // no punctuation, no digits but 0, no ¡ ¨ ´ · ¿ ç
    CompanyName,  // no ".", ";" or ","; with a message
    Nif,          // the NIF alphabet, with a message (Spain only), also after every key release
    NifKeyUp,     // only the key-release cleaning of Nif (pasted text)
};
enum class TForcedCase { AsTyped, Upper, Lower };

// How one dossier field takes its input.
struct TFieldInput {
    QString table;
    QString field;
    TKeyFilter filter = TKeyFilter::None;
    TForcedCase forcedCase = TForcedCase::Upper;
    int maxLength = 0;  // 0: the field's own width
};

// The input rules of the dossier fields, as data the window installs and the import applies.
const QList<TFieldInput>& dossierFieldInputs();
// The rule of a field (table and field without regard to case); the default
// rule (no filter, upper case) for a field that has none listed.
TFieldInput fieldInput(const QString& table, const QString& field);

// The outcome of one typed character.
struct TKeyDecision {
    bool accepted = true;
    // Shown to the operator when not empty.
    QString message;
};

inline constexpr ushort kBackspace = 8, kEnter = 13, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

TKeyDecision filterKey(TKeyFilter filter, QChar key, const QString& isoCountry);
// A paste of CLIPBOARD into a telephone field is accepted only when all of it could be typed.
bool acceptsPaste(TKeyFilter filter, const QString& clipboard);
// The text a field keeps, as the window would leave it after typing TEXT
// (characters filtered, case forced, length cut); MESSAGE gets what the
// operator would be told.
QString applyFieldInput(const TFieldInput& input, const QString& text, const QString& isoCountry,
                        QString* message = nullptr);

}  // namespace tessaly
