#pragma once

#include "core/Forms/PageLayout.h"

#include <QList>
#include <QString>

namespace tessaly {

// How a field of a page is edited.
enum class TFieldKind {
    Text,          // a line of text under the field's input rules
    DocumentType,  // the identity-document selector: DNI, Tarjeta NIE, Tarjeta de residencia, Pasaporte
    Country,       // a country of the store's list, stored as its ISO code
};

// One field of a dossier page: where it is stored, its caption, and the
// include flag that typing into it ticks (telephone and fax).
struct TPageField {
    QString table;
    QString field;
    QString label;
    TFieldKind kind = TFieldKind::Text;
    QString includeFlag;  // extratitular field; empty when none
};

// The fields of PAGE, in the order of the page; empty for a page whose
// fields are not laid out yet.
const QList<TPageField>& pageFields(TDossierPage page);

}  // namespace tessaly
