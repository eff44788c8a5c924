#pragma once

#include "core/dossier/PageLayout.h"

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
    Options,       // exclusive choices among CHOICES, stored as the chosen one's position
    Index,         // a selector of CHOICES, stored as the chosen one's position
    Lines,         // a text of several lines
    Suggested,     // free text, with CHOICES offered (the legal forms)
    Date,          // a day; the store's zero date shows blank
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
    QStringList choices;   // Choice, Options, Index: the entries, in order
    std::function<bool(const QString& type, const QString& isoCountry)> shown;  // none: always
    // The field is enabled only while this field (of the page, else as
    // stored) holds ENABLEDWHEN: the box that asks for it, or the option.
    QString enabledByTable;
    QString enabledBy;
    QString enabledWhen = QStringLiteral("1");
    // The boxes of one group exclude each other: ticking one clears the others.
    QString exclusiveGroup;
    // A box shown unticked at every load (its field keeps the stored value until ticked again).
    bool clearedOnLoad = false;
    // Another field of the same table that always holds this one's value (its own input is not shown).
    QString copiedInto;
    // The selector of the page whose choice gives this field its edit mask (accreditationMask).
    QString maskedBy;
    // The page's identity-document selector that says what this number is:
    // the check letter of a Spanish DNI is checked (a warning, never a block).
    QString documentTypeBy;
    // A box of the window only (nothing stored) that empties this field of
    // the page while ticked; it shows ticked when the field is blank.
    QString empties;
    // The explanation shown under the field for a certificate type; none: no explanation.
    std::function<QString(const QString& type)> note;
    // The caption of the group this field opens.
    QString heading;
    // Shown and never edited: a value the program derives, or an input the authority does not offer yet.
    bool readOnly = false;

    QString labelIn(const QString& isoCountry) const;
    bool shownFor(const QString& type, const QString& isoCountry) const;
};

// What the operator is reminded of when the subscriber's or the
// representative's document type becomes CHOSEN; empty for none.
QString documentTypeReminder(const QString& chosen);
// The field's document type is one the operator is reminded about (subscriber, representative).
bool remindsOfDocumentType(const TPageField& field);
// The authority field (C42_1) of the request page is shown, and required by "Procesar", for TYPE.
bool authorityFieldShown(const QString& type);
// The notes above the subscriber and representative pages; empty for the others.
QStringList pageNotes(TDossierPage page);

// The fields of PAGE, in the order of the page; empty for a page whose
// fields are not laid out yet.
const QList<TPageField>& pageFields(TDossierPage page);

}  // namespace tessaly
