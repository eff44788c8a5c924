/*
 * Holds the input rules of the dossier fields and applies them to text. buildInputs() lists the
 * fields that differ from the default rule, and fieldInput() looks one up and caps its length by
 * the width in the dossier schema. filterKey() judges a single key and acceptsPaste() a whole
 * clipboard, while applyFieldInput() does the complete job on a text: control characters, filter,
 * case and length, in that order. Country matters to the NIF filters alone, and is compared with
 * lower-case "es".
 */
#include "core/dossier/InputFilters.h"

#include "core/dossier/TValidaciones.h"
#include "core/shared/Cp1252.h"
#include "core/store/DossierSchema.h"

#include <QRegularExpression>

namespace tessaly {
namespace {

const QString kInvalidCharacter = QStringLiteral("El caracter introducido no es válido en el ");
const QString kInvalidNifPaste = QStringLiteral("Alguno de los carácteres introducidos en el NIF no es válido ");
// What a name refuses. Hyphen and apostrophe are in the list, so applyFieldInput() turns
// "O'Brien-Paz" into "OBRIENPAZ" under the Names rule.
const QString kNameExcluded = QStringLiteral("!\"$%&'()*+,-./123456789:;<=>?[\\]^_`{}") + QChar(161) + QChar(168) +
                              QChar(180) + QChar(183) + QChar(191) + QChar(231);

// One row per field. fieldInput() takes the first row that matches, so a second row for the same
// field would have no effect.
QList<TFieldInput> buildInputs() {
    QList<TFieldInput> inputs;
    const auto add = [&inputs](const char* table, std::initializer_list<const char*> fields, TKeyFilter filter,
                               TForcedCase forcedCase, int maxLength = 0) {
        for (const char* field : fields)
            inputs.append({QString::fromLatin1(table), QString::fromLatin1(field), filter, forcedCase, maxLength});
    };
    using F = TKeyFilter;
    using C = TForcedCase;
    add("titular", {"CP"}, F::PostalCode, C::AsTyped);
    add("extratitular", {"CodPostalRepresentante"}, F::PostalCode, C::AsTyped);
    add("extensiontitular", {"RESP_CP"}, F::PostalCode, C::AsTyped);
    add("titular", {"Telefono1", "Movil", "Fax"}, F::Telephone, C::AsTyped);
    add("extratitular", {"TelefonoFijoRepresentante", "TelefonoMovilRepresentante", "FaxRepresentante"}, F::Telephone,
        C::AsTyped);
    add("extensiontitular", {"RESP_TelefonoFijo", "RESP_TelefonoMovil", "RESP_Fax"}, F::Telephone, C::AsTyped);
    add("titular", {"Nombre", "Apellido1", "Apellido2"}, F::Names, C::Upper);
    add("extensiontitular", {"Otorgante_Nombre", "Otorgante_Apellido1", "Otorgante_Apellido2"}, F::Names, C::Upper);
    add("extratitular",
        {"NombreRepresentante", "Apellido1Representante", "Apellido2Representante", "C291", "C292", "C293", "C101",
         "C102", "C103", "NombreMandatario", "Ap1Mandatario", "Ap2Mandatario"},
        F::Names, C::Upper);
    add("extensiontitular", {"RESP_Nombre", "RESP_Apellido1", "RESP_Apellido2"}, F::Names, C::Upper);
    add("facturacion", {"Nombre"}, F::Names, C::Upper);
    add("titular", {"CommonName"}, F::CompanyName, C::Upper);
    add("extensiontitular", {"SSL_NombreEntidad"}, F::CompanyName, C::Upper);
    // A length given here is an upper bound: fieldInput() lowers it when the stored field is
    // narrower.
    add("titular", {"NIFTitular"}, F::Nif, C::Upper, 15);
    add("alumnoscurso", {"NIF", "NISS"}, F::Nif, C::Upper);
    add("facturacion", {"NIF"}, F::Nif, C::Upper);
    add("extratitular", {"C294", "C104"}, F::Nif, C::Upper, 11);
    add("titular", {"C974"}, F::NifKeyUp, C::Upper, 15);
    add("extratitular", {"DocumentoRepresentante"}, F::NifKeyUp, C::Upper, 11);
    add("extensiontitular", {"RESP_Documento"}, F::NifKeyUp, C::Upper, 11);
    add("extratitular", {"NIFMandatario"}, F::NifKeyUp, C::Upper);
    add("extensiontitular", {"SSL_CIFEntidad"}, F::NifKeyUp, C::Upper, 15);
    add("titular", {"email"}, F::None, C::Lower);
    add("extratitular", {"EmailRepresentante", "C295", "C107"}, F::None, C::Lower);
    add("extensiontitular", {"RESP_Email"}, F::None, C::Lower);
    // Rows without a filter are still needed: a field that is not listed is forced to upper case,
    // which would alter web addresses, remarks and the like.
    add("titular", {"url", "observ_estado", "mpNumCuenta", "mpTitularBankAccount"}, F::None, C::AsTyped);
    add("titular", {"mpEntBanc", "mpAgencia"}, F::None, C::AsTyped, 4);
    add("titular", {"mpControl"}, F::None, C::AsTyped, 2);
    add("ExtensionDoc", {"OID", "Documento", "Entidad", "Archivo", "TipoDoc"}, F::None, C::AsTyped);
    add("titular", {"C98", "C99"}, F::None, C::AsTyped, 4);
    add("facturacion", {"CODPREPAGO"}, F::None, C::AsTyped);
    add("extratitular", {"NumeroProtocolo", "C297", "C105", "C3211", "C3212", "ColegiadoOtros", "nombre_marca"},
        F::None, C::AsTyped);
    add("extensiontitular", {"SSL_Dominio1", "C42_1", "AR_OtrosDatos"}, F::None, C::AsTyped);
    add("extensiontitular", {"C42_11", "C42_13"}, F::None, C::AsTyped, 45);
    add("extratitular", {"C822"}, F::None, C::Upper, 15);
    add("extratitular", {"tratamiento", "TratamientoRepresentante"}, F::None, C::Upper, 10);
    add("extensiontitular", {"RESP_Tratamiento", "DIR3", "NRP_NIP", "OUAlterno_VATES_NIF"}, F::None, C::Upper, 10);
    return inputs;
}

// Raises a to z alone, for the alphabet test in filterKey(). The accepted key itself keeps its
// case until applyFieldInput() forces it.
QChar upper(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

// One character for one, as a single-byte case change does: "ß" stays "ß", and
// a letter whose other case is not in Windows-1252 ("µ") stays as typed.
template <typename CaseChange>
QString changeCaseEachCharacter(QString text, CaseChange change) {
    for (QChar& c : text) {
        const QChar changed = change(c);
        // The text keeps its length, so the cut to maxLength that follows counts the same
        // characters.
        if (cp1252::canEncode(QStringView(&changed, 1))) c = changed;
    }
    return text;
}

// The width of a text field of the dossier store; 0 for other fields and names it does not know.
int storedWidth(const QString& table, const QString& field) {
    for (const TableDef& def : dossierSchema()) {
        if (def.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        const int index = def.indexOf(field);
        // An unknown field (index -1) and a field that is not text both give 0, which fieldInput()
        // reads as "no width to apply".
        return index >= 0 && def.fields[index].type == FieldType::Text ? def.fields[index].width : 0;
    }
    return 0;
}

bool isControlPassThrough(QChar key) {
    return key.unicode() == kBackspace || key.unicode() == kCtrlC || key.unicode() == kCtrlV;
}

}  // namespace

const QList<TFieldInput>& dossierFieldInputs() {
    static const QList<TFieldInput> inputs = buildInputs();
    return inputs;
}

TFieldInput fieldInput(const QString& table, const QString& field) {
    // The answer when no row matches. It carries the caller's spelling of table and field; a match
    // replaces it with the spelling of the row.
    TFieldInput found{table, field, TKeyFilter::None, TForcedCase::Upper, 0};
    for (const TFieldInput& input : dossierFieldInputs())
        if (input.table.compare(table, Qt::CaseInsensitive) == 0 &&
            input.field.compare(field, Qt::CaseInsensitive) == 0) {
            found = input;
            break;
        }
    // Never more than the store holds: a longer text would only be refused at the save.
    const int width = storedWidth(table, field);
    // The smaller bound wins, and 0 counts as none. Rule 15 and width 11 give 11, rule 4 and width
    // 10 give 4, rule 0 and width 30 give 30.
    if (width > 0 && (found.maxLength == 0 || found.maxLength > width)) found.maxLength = width;
    return found;
}

TKeyDecision filterKey(TKeyFilter filter, QChar key, const QString& isoCountry) {
    const ushort k = key.unicode();
    switch (filter) {
        case TKeyFilter::None:
        // Passes each key, because this filter works on the whole text, in applyFieldInput().
        case TKeyFilter::NifKeyUp:
            return {};
        case TKeyFilter::PostalCode:
            // Capital "C" and "E" alone: the postal code rows leave the case as typed, so a small
            // "c" is refused, not raised. No message goes with the refusal.
            return {k == kBackspace || k == kEnter || k == kCtrlV || k == '-' || (k >= '0' && k <= '9') || k == 'C' ||
                        k == 'E',
                    {}};
        case TKeyFilter::Telephone:
            // A space is not among them. applyFieldInput() makes "93 123" into "93123", whereas
            // acceptsPaste() refuses the same text as a whole.
            return {k == kCtrlC || k == kBackspace || k == kEnter || k == kCtrlV || k == kCtrlX ||
                        QStringLiteral("()+-0123456789").contains(key),
                    {}};
        case TKeyFilter::Names:
            return {!kNameExcluded.contains(key), {}};
        case TKeyFilter::CompanyName:
            if (isControlPassThrough(key) || !QStringLiteral(".;,").contains(key)) return {};
            return {false, kInvalidCharacter + QStringLiteral("Razón Social")};
        case TKeyFilter::Nif:
            // Outside "es" each key passes, since foreign document numbers need not follow the NIF
            // alphabet. In Spain a small letter is tested as its capital.
            if (isoCountry != QLatin1String("es") || isControlPassThrough(key) || kNifAlphabet.contains(upper(key)))
                return {};
            return {false, kInvalidCharacter + QStringLiteral("NIF")};
    }
    return {};
}

bool acceptsPaste(TKeyFilter filter, const QString& clipboard) {
    // All or nothing, and for telephones alone; the other filters let the paste in. An empty
    // clipboard is accepted.
    if (filter != TKeyFilter::Telephone) return true;
    for (QChar c : clipboard)
        if (c.unicode() != kBackspace && c.unicode() != kEnter && !QStringLiteral("()+-0123456789").contains(c))
            return false;
    return true;
}

QString applyFieldInput(const TFieldInput& input, const QString& entered, const QString& isoCountry, QString* message) {
    // One line: a pasted tab or line break becomes a blank.
    QString text = entered;
    // A run of control characters becomes a single blank, so "A\r\nB" gives "A B" and not two
    // blanks. This comes first, so the key codes that filterKey() lets pass, such as backspace, do
    // not end up in the text.
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]+"));
    text.replace(controls, QStringLiteral(" "));
    QString out;
    const bool nifInSpain =
        (input.filter == TKeyFilter::Nif || input.filter == TKeyFilter::NifKeyUp) && isoCountry == QLatin1String("es");
    if (nifInSpain) {
        // Text that arrives whole (a paste) is cleaned by the NIF alphabet, with its own message.
        const QString upperCase = changeCaseEachCharacter(text, [](QChar c) { return c.toUpper(); });
        // Upper case comes before the cleaning, and the comparison below uses that same text.
        // Small letters alone therefore cause no message; only a character that was removed does.
        out = ParseaTexto(upperCase, kNifAlphabet);
        if (out != upperCase && message) *message = kInvalidNifPaste;
    } else {
        for (QChar c : text) {
            // Characters are judged one by one, as if typed. When several are refused with a
            // message, the last message stays; when none is, the caller's string is left
            // untouched, so it should be empty beforehand.
            const TKeyDecision decision = filterKey(input.filter, c, isoCountry);
            if (decision.accepted)
                out.append(c);
            else if (message && !decision.message.isEmpty())
                *message = decision.message;
        }
    }
    // Not limited to Spain: a foreign NIF passes the filter unchanged and is still raised to upper
    // case here.
    if (input.forcedCase == TForcedCase::Upper) out = changeCaseEachCharacter(out, [](QChar c) { return c.toUpper(); });
    if (input.forcedCase == TForcedCase::Lower) out = changeCaseEachCharacter(out, [](QChar c) { return c.toLower(); });
    if (input.maxLength > 0) out = out.left(input.maxLength);
    return out;
}

}  // namespace tessaly
