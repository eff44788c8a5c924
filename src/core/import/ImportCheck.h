#pragma once

#include "core/import/SpreadsheetReader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// How the grid marks a cell: a type or header the program does not take (red), a
// mandatory cell left empty (purple, shown as "(vacío)"), a value that breaks a rule (blue).
enum class TCellMark { Red, Purple, Blue };

struct TMarkedCell {
    int row = 0;
    int column = 0;
    TCellMark mark = TCellMark::Blue;
};

// What the check reads besides the sheet.
struct TImportCheckContext {
    QString operatorEmail;  // a subscriber may not share the operator's e-mail
    QStringList countries;  // the iso codes of table isocountry
    QString sheetFolder;    // relative document paths are the spreadsheet's
    // The pending dossiers of the holders' tax numbers (upper-cased): a line for one is told, not refused.
    QHash<QString, qint64> pendingByNif;
};

// The result of "Comprobar Excel".
struct TImportCheck {
    QStringList log;
    QList<TMarkedCell> marks;
    bool unsupportedType = false;
    bool emptyMandatory = false;
    bool invalidValue = false;
    // When the check stopped or found anything: the error box's text.
    QString errorBox;
    // "Procesar" may run.
    bool passed() const { return errorBox.isEmpty(); }
};

// A document location of a line, as a path (relative ones against the spreadsheet's folder).
QString documentPath(const QString& location, const QString& sheetFolder);

// Checks the columns, the headers and every line (ComprobarCamposObligatorios).
// Lines whose type is empty leave SHEET. Marks count rows of SHEET as left.
TImportCheck checkSheet(TSheet& sheet, const TImportCheckContext& context);

}  // namespace tessaly
