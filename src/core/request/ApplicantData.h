#pragma once

#include "core/request/ApplicantWriter.h"

namespace tessaly {

// prepareXMLAppicant: the subject, directory attributes, alternative names,
// extensions and attached documents of the dossier, in the authority's order.
void prepareXMLAppicant(ApplicantWriter& writer, const TRequestDossier& dossier, const TRequestEnvironment& environment,
                        const TRequestOptions& options);

}  // namespace tessaly
