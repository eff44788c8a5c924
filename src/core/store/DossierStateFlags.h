#pragma once

#include <QString>

namespace tessaly {

// The state boxes of the dossier list, read from and written into the
// dossier's estado_expediente: position 1 is "0" once processed, positions
// 2, 4 and 5 are "1" for a web request, an accepted request and an alert.
// A blank state reads as "10000".
struct TDossierStateFlags {
    bool processed = false;
    bool webRequest = false;
    bool accepted = false;
    bool alert = false;

    static TDossierStateFlags fromText(const QString& estadoExpediente);
    // STATE with positions 2, 4 and 5 set from the boxes, the others as they were.
    QString writtenInto(const QString& estadoExpediente) const;
};

}  // namespace tessaly
