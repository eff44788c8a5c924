#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tessaly {

class TDM;

// The three copies of one person's data into another's fields of the dossier.
enum class TPersonCopy { SubscriberToRepresentative, SubscriberToResponsible, RepresentativeToResponsible };

// One field of a copy: where the value is read and where it is written.
struct TFieldCopy {
    const char* sourceTable;
    const char* source;
    const char* targetTable;
    const char* target;
};

// The fields COPY carries over, in the order they are written.
std::span<const TFieldCopy> personCopyFields(TPersonCopy copy);

// "subscriber-representative", "subscriber-responsible", "representative-responsible".
std::optional<TPersonCopy> personCopyNamed(const QString& name);

// Writes the copy's fields into the current dossier as text; the target rows
// are put into edit mode and posted by the next save.
void copyPersonData(TDM& tdm, TPersonCopy copy);

// The subscriber's identity, address and contact written over the
// representative's (a natural person who acts for themself is their own
// representative).
void CopiarDatosSuscriptorADatosRepresentante(TDM& tdm);

}  // namespace tessaly
