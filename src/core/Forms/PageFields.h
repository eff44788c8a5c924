#pragma once

#include "core/Forms/PageLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

// How a field of a page is edited.
enum class TFieldKind {
    Text,          // a line of text under the field's input rules
    DocumentType,  // the identity-document selector: DNI, Tarjeta NIE, Tarjeta de residencia, Pasaporte
    Country,       // a country of the store's list, stored as its ISO code
    Choice,        // one of CHOICES; a stored value outside them shows the last one
    Check,         // a box, stored as a boolean
};

// One field of a dossier page: where it is stored, its caption (another in
// Ecuador), the include flag that typing into it ticks (telephone and fax),
// and for which certificate types and countries it is shown.
struct TPageField {
    QString table;
    QString field;
    QString label;
    TFieldKind kind = TFieldKind::Text;
    QString includeTable;  // where the include flag is stored
    QString includeFlag;   // empty when none
    QString ecuadorLabel;  // the caption in Ecuador; empty: the same
    QStringList choices;   // Choice: the entries, in order
    std::function<bool(const QString& type, const QString& isoCountry)> shown;  // none: always

    QString labelIn(const QString& isoCountry) const;
    bool shownFor(const QString& type, const QString& isoCountry) const;
};

// What the operator is reminded of when the subscriber's or the
// representative's document type becomes CHOSEN; empty for none.
QString documentTypeReminder(const QString& chosen);
// The field's document type is one the operator is reminded about (subscriber, representative).
bool remindsOfDocumentType(const TPageField& field);
// The notes above the subscriber and representative pages; empty for the others.
QStringList pageNotes(TDossierPage page);

// The fields of PAGE, in the order of the page; empty for a page whose
// fields are not laid out yet.
const QList<TPageField>& pageFields(TDossierPage page);

}  // namespace tessaly
