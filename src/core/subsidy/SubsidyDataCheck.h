#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

// A dossier value the subsidy application cannot go without, and its name for the operator.
struct TSubsidyField {
    QString field;
    QString label;
};

// The values checked before the wizard opens and on its company page, in order.
const QList<TSubsidyField>& subsidyDataFields();
// The first of them that FIELD (the dossier's text of a field) leaves empty; none when all are given.
std::optional<TSubsidyField> firstMissingSubsidyField(const std::function<QString(const QString& field)>& field);
// "Introduzca el valor de " + the label.
QString missingValueMessage(const TSubsidyField& missing);

}  // namespace tessaly
