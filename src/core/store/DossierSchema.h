#pragma once

#include "core/store/TableSchema.h"

#include <QList>

namespace tessaly {

// The current layout of the dossier store: every table with its fields in
// order and its indexes, in the order they are created.
inline constexpr int kCurrentSchemaVersion = 106;
inline const QString kEmptyDossierState = QStringLiteral("10000");

const QList<TableDef>& dossierSchema();
const TableDef& dossierTable(const QString& name);

}  // namespace tessaly
