#pragma once

#include "core/issuing/ForOneCreation.h"

#include <functional>

namespace tessaly {

class IOperator;
class RequestDocument;

// The applicant's common name (attribute 2.5.4.3) of a certificate-definition document.
QString applicantCommonName(const RequestDocument& applicationForm);

// What the Generate-ID step for a representation certificate stands on.
struct TForOneStepServices {
    IForOneCreator& creator;
    TForOnePendingList& list;
    IOperator& op;
    // The password for the new certificate, asked twice; empty when the operator cancelled.
    std::function<QString()> askPassword;
};

// After the request was sent: creates the representation certificate of
// ENTRY at once when CONNECTED (the operator may keep the request pending
// when the password is cancelled or the creation fails), else keeps it in
// the pending list. True when it was created or kept.
bool createOrKeepForOne(const TForOneEntry& entry, bool connected, TForOneStepServices& services);

// The password questions of a representation certificate: for one entry
// (DESCRIPTION, empty from Generate ID) or for "Procesar todos".
QString forOnePasswordText(bool again, const QString& description);
QString forOneAllPasswordText(bool again);
constexpr int kForOneMinimumPassword = 8;

}  // namespace tessaly
