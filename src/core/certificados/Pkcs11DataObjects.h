#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <p11-kit/pkcs11.h>

namespace tessaly {

// Files kept on a token as data objects, through the PKCS#11 module's own
// functions (libp11 knows keys and certificates only). The objects are
// public token objects: writing them needs no PIN, so the subscriber's token
// takes them without its holder typing anything.
class Pkcs11DataObjects {
public:
    explicit Pkcs11DataObjects(const QString& module);
    ~Pkcs11DataObjects();
    Pkcs11DataObjects(const Pkcs11DataObjects&) = delete;
    Pkcs11DataObjects& operator=(const Pkcs11DataObjects&) = delete;

    enum class Outcome { Stored, NoToken, NotStored };
    // Stores VALUE under LABEL (application "Tessaly") on the token with SERIAL,
    // replacing an object of the same label.
    Outcome store(const QString& tokenSerial, const QString& label, const QByteArray& value);

private:
    unsigned long slotOf(const QString& tokenSerial, bool* found);

    QLibrary m_module;
    CK_FUNCTION_LIST_PTR m_functions = nullptr;
    bool m_initializedHere = false;
};

}  // namespace tessaly
