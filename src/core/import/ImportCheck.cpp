#include "core/import/ImportCheck.h"

#include "core/dossier/DocumentLimits.h"
#include "core/dossier/TValidaciones.h"
#include "core/import/ImportColumns.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {
namespace {

using namespace importcolumns;

const QString kErrorBox = QStringLiteral("Hay errores en la validación del fichero. Consulte el log en pantalla");

// The checks of one line, appending to the check's log and marks.
class LineCheck {
public:
    LineCheck(TImportCheck& check, const TImportCheckContext& context, const QStringList& cells, int row)
        : m_check(check), m_context(context), m_cells(cells), m_row(row) {}

    QString cell(int column) const { return m_cells.value(column).trimmed(); }
    void mark(int column, TCellMark mark) { m_check.marks.append({m_row, column, mark}); }
    void invalid(int column) {
        mark(column, TCellMark::Blue);
        m_check.invalidValue = true;
    }
    void log(const QString& line) { m_check.log.append(line); }

    void mandatory(const QList<int>& columns) {
        for (int column : columns)
            if (cell(column).isEmpty()) {
                mark(column, TCellMark::Purple);
                m_check.emptyMandatory = true;
            }
    }

    void rules(bool natural) {
        const QString charging = cell(Charging);
        if (charging == kBilledByAuthority) {
            QList<int> billing;
            for (int column = BillingName; column <= BankAccount; ++column) billing.append(column);
            mandatory(billing);
        } else if (charging == kPrepaid) {
            mandatory({PrepaidCode});
            // The prepaid-codes service is not reachable from this workstation: the code cannot be checked.
            if (!cell(PrepaidCode).isEmpty()) {
                log(QStringLiteral("La línea %1 trae un código de prepago y el servicio que lo comprueba no está "
                                   "disponible en este puesto: no se puede importar")
                        .arg(m_row));
                invalid(PrepaidCode);
            }
        }
        const QString holderType = cell(HolderDocumentType).toUpper();
        if (natural ? holderType != QLatin1String("NIF") && holderType != QLatin1String("NIE")
                    : holderType != QLatin1String("CIF"))
            invalid(HolderDocumentType);
        const QString representativeType = cell(RepresentativeDocumentType).toUpper();
        if (!natural && representativeType != QLatin1String("NIF") && representativeType != QLatin1String("NIE"))
            invalid(RepresentativeDocumentType);
        if (!charging.isEmpty() && charging != kBilledByAuthority && charging != kBilledByRa && charging != kPrepaid)
            invalid(Charging);
        const QString language = cell(Language);
        if (!language.isEmpty() && language != QLatin1String("ESP") && language != QLatin1String("CAT"))
            invalid(Language);
        numbers(natural, holderType, representativeType);
        documents(natural);
        if (!m_context.countries.contains(cell(Country).toLower())) invalid(Country);
        if (!cell(BillingCountry).isEmpty() && !m_context.countries.contains(cell(BillingCountry).toLower()))
            invalid(BillingCountry);
        if (charging == kBilledByAuthority && !cell(BankEntity).isEmpty() && !cell(BankOffice).isEmpty() &&
            !cell(BankControl).isEmpty() && !cell(BankAccount).isEmpty() &&
            TValidaciones::ValidaErrorBanco(cell(BankEntity), cell(BankOffice), cell(BankControl), cell(BankAccount),
                                            true))
            for (int column = BankEntity; column <= BankAccount; ++column) invalid(column);
        if (const auto pending = m_context.pendingByNif.constFind(cell(HolderDocument).toUpper());
            pending != m_context.pendingByNif.cend())
            log(QStringLiteral("Aviso: el titular de la línea %1 (%2) ya tiene el expediente pendiente %3")
                    .arg(m_row)
                    .arg(cell(HolderDocument).toUpper())
                    .arg(*pending));
        if (!m_context.operatorEmail.isEmpty() &&
            cell(Email).compare(m_context.operatorEmail, Qt::CaseInsensitive) == 0) {
            log(QStringLiteral("La línea %1 es errónea, pues tiene el mismo email que el AR").arg(m_row));
            invalid(Email);
        }
    }

private:
    void numbers(bool natural, const QString& holderType, const QString& representativeType) {
        const QString holder = cell(HolderDocument).toUpper();
        const auto wrong = [&](const QString& kind, const QString& who, int column) {
            log(QStringLiteral("El %1 del %2 de la línea %3 es incorrecto.").arg(kind, who).arg(m_row));
            invalid(column);
        };
        if (natural && holderType == QLatin1String("NIF") && !TValidaciones::isValidNIF(holder))
            wrong(QStringLiteral("NIF"), QStringLiteral("titular"), HolderDocument);
        else if (natural && holderType == QLatin1String("NIE") && !TValidaciones::isValidNIE(holder))
            wrong(QStringLiteral("NIE"), QStringLiteral("titular"), HolderDocument);
        else if (!natural && holderType == QLatin1String("CIF") && !TValidaciones::isValidCIFNuevo(holder))
            wrong(QStringLiteral("CIF"), QStringLiteral("titular"), HolderDocument);
        if (natural) return;
        const QString representative = cell(RepresentativeDocument).toUpper();
        if (representativeType == QLatin1String("NIF") && !TValidaciones::isValidNIF(representative))
            wrong(QStringLiteral("NIF"), QStringLiteral("representante"), RepresentativeDocument);
        else if (representativeType == QLatin1String("NIE") && !TValidaciones::isValidNIE(representative))
            wrong(QStringLiteral("NIE"), QStringLiteral("representante"), RepresentativeDocument);
    }

    void documents(bool natural) {
        int good = 0;
        for (int document = 0; document < kDocuments; ++document) {
            const int column = documentColumn(document);
            const QString location = cell(column);
            if (location.isEmpty()) break;  // the first empty location ends the documents
            const QString path = documentPath(location, m_context.sheetFolder);
            if (!QFileInfo(path).isFile()) {
                log(QStringLiteral("El fichero %1 de la línea %2 no existe").arg(location).arg(m_row));
                invalid(column);
            } else if (!documentlimits::fileWithinSize(path, false)) {
                log(documentlimits::sizeMessage());
                invalid(column);
            } else if (!documentlimits::withinNameLimits(path)) {
                log(documentlimits::nameMessage());
                invalid(column);
            } else {
                ++good;
            }
        }
        if (good < (natural ? 1 : 3)) {
            log(QStringLiteral("La línea %1 no tiene el número suficiente de documentos para proceder con la "
                               "importación")
                    .arg(m_row));
            invalid(Type);
        }
    }

    TImportCheck& m_check;
    const TImportCheckContext& m_context;
    const QStringList& m_cells;
    int m_row;
};

}  // namespace

QString documentPath(const QString& location, const QString& sheetFolder) {
    const QString path = QDir::fromNativeSeparators(location.trimmed());
    return QDir::isRelativePath(path) ? QDir(sheetFolder).filePath(path) : path;
}

TImportCheck checkSheet(TSheet& sheet, const TImportCheckContext& context) {
    TImportCheck check;
    if (sheet.columnCount() != kColumnCount) {
        check.log.append(QStringLiteral("Formato incorrecto: Número de columnas diferente."));
        check.errorBox = kErrorBox;
        return check;
    }
    check.log.append(QStringLiteral("Número de columnas correcto"));
    bool headersRight = true;
    for (int column = 0; column < kColumnCount; ++column)
        if (comparable(sheet.rows[0].value(column)) != comparable(headers()[column])) {
            check.marks.append({0, column, TCellMark::Red});
            headersRight = false;
        }
    if (!headersRight) {
        check.log.append(QStringLiteral(
            "Formato incorrecto: La primera fila no contiene las cabeceras, o estas son incorrectas. En la parrila "
            "de visualización se marcan en rojo todas las columnas que no son válidas"));
        check.errorBox = kErrorBox;
        return check;
    }
    check.log.append(QStringLiteral("Nombre de los campos correcto"));
    for (int row = 1; row < sheet.rows.size();) {
        QStringList& cells = sheet.rows[row];
        while (cells.size() < kColumnCount) cells.append(QString());
        const QString type = cells[Type];
        if (type.trimmed().isEmpty()) {
            sheet.rows.removeAt(row);  // an empty line is no request; the next takes its place
            continue;
        }
        LineCheck line(check, context, cells, row);
        const bool natural = type == kNaturalPerson;
        if (!natural && type != kLegalPerson) {
            line.mark(Type, TCellMark::Red);
            check.unsupportedType = true;
        } else {
            line.mandatory(natural ? naturalPersonMandatory() : legalPersonMandatory());
            // After a line of a type the program does not take, later lines are checked for empty cells only.
            if (!check.unsupportedType) line.rules(natural);
        }
        ++row;
    }
    const bool linesRight = !check.unsupportedType && !check.emptyMandatory && !check.invalidValue;
    check.log.append(linesRight ? QStringLiteral("Datos correctos")
                                : QStringLiteral("Formato incorrecto: Algún dato no está en el formato correcto"));
    if (check.unsupportedType)
        check.log.append(QStringLiteral(
            "Hay líneas que indican un tipo de certificado no soportado por la aplicación. Están marcadas en rojo"));
    if (check.emptyMandatory)
        check.log.append(QStringLiteral("Hay campos obligatorios vacíos. Están coloreados en púrpura"));
    if (check.invalidValue)
        check.log.append(QStringLiteral("Hay campos con valores inadecuados. Están coloreados en azul"));
    if (!linesRight) check.errorBox = kErrorBox;
    return check;
}

}  // namespace tessaly
