#pragma once

#include <QString>

namespace tessaly {

// The subscriber's device of the request being issued: its label and token
// serial, set when issuing starts and read by the request documents.
struct TRequestDevice {
    QString label;
    QString serial;
};

}  // namespace tessaly
