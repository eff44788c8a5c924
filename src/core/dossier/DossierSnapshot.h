#pragma once

#include "core/dossier/DossierValidation.h"

namespace tessaly {

class TDM;

// The current dossier of the data module as the validation rules read it.
TDossierRecord readDossierRecord(TDM& tdm, const QString& isoCountry, const QString& operatorEmail);
// The window choices a stored dossier implies (what the window would show on
// loading it). TESTCERTIFICATES is the feature switch "CertificadosPrueba".
TWindowChoices windowChoicesFromDossier(TDM& tdm, const TDossierRecord& record, bool testCertificates);

// loadPerfiles: the caption above the subscriber pages (the type's name, then
// ", " and each profile's title; "Empleado Público " first for AC) and its
// hint (the titles one per line).
struct TProfilesCaption {
    QString text;
    QString hint;
};
TProfilesCaption profilesCaption(TDM& tdm);

}  // namespace tessaly
