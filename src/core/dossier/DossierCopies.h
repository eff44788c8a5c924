#pragma once

namespace tessaly {

class TDM;

// CopiarDatosSuscriptorADatosRepresentante: the subscriber's identity,
// address and contact written over the representative's (a natural person
// who acts for themself is their own representative). The dossier is posted
// by the next save.
void CopiarDatosSuscriptorADatosRepresentante(TDM& tdm);

}  // namespace tessaly
