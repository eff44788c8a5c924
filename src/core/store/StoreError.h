#pragma once

#include <QString>

#include <stdexcept>

namespace tessaly {

// A failure of the dossier store: the store cannot be opened, SQL failed, a
// value does not fit its field. The message is meant for the operator's
// "details" and for the trace; it never carries the store password.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace tessaly
