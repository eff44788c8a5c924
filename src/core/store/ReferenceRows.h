#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tessaly {

class SqlCipherDatabase;

// The list order of the countries: "es" 1, "ec" 2, then the others from 3 in
// ascending order of their codes.
QHash<QString, int> countryOrders(QStringList isoCodes);

// Creates every table of the current layout in an empty store and fills the
// reference tables (version, certificate types with their policy data,
// countries, card types, extension codes, profile definitions), in one
// transaction. DOCUMENTSADDRESS is the address of the authority's policy documents.
void createCurrentStore(SqlCipherDatabase& database, const QString& documentsAddress);

// The extension codes of the dossier fields, and the first profile
// definitions; the schema upgrade adds them to older stores as well.
struct OidExtensionRow {
    const char* oid;
    const char* code;
    const char* descripcion;
};
struct ProfileDefinitionRow {
    const char* descripcion;
    const char* oid;
    const char* oidRest;
};
extern const OidExtensionRow kOidExtensionRows[40];
extern const ProfileDefinitionRow kProfileDefinitionRows[5];

}  // namespace tessaly
