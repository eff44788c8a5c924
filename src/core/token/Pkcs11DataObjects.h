#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

class Pkcs11Module;

// Files kept on a token as data objects, through the PKCS#11 module's own
// functions (libp11 knows keys and certificates only). The objects are
// public token objects: writing them needs no PIN, so the subscriber's token
// takes them without its holder typing anything.
class Pkcs11DataObjects {
public:
    explicit Pkcs11DataObjects(const Pkcs11Module& module) : m_module(module) {}

    enum class Outcome { Stored, NoToken, NotStored };
    // Stores VALUE under LABEL (application "Tessaly") on the token with SERIAL,
    // replacing an object of the same label.
    Outcome store(const QString& tokenSerial, const QString& label, const QByteArray& value);

private:
    const Pkcs11Module& m_module;
};

}  // namespace tessaly
