#pragma once

#include <QLibrary>
#include <QString>

#include <optional>

#include <p11-kit/pkcs11.h>

namespace tessaly {

// The PKCS#11 module's own functions, for what libp11 does not offer: data
// objects, and asking whether a token is present without reading the token
// list again (which would end the open session). The module is the one
// libp11 loaded and initialised: loading it again gives the same instance.
class Pkcs11Module {
public:
    explicit Pkcs11Module(const QString& path);
    ~Pkcs11Module();
    Pkcs11Module(const Pkcs11Module&) = delete;
    Pkcs11Module& operator=(const Pkcs11Module&) = delete;

    bool isValid() const { return m_functions != nullptr; }
    CK_FUNCTION_LIST_PTR functions() const { return m_functions; }
    // The slot holding the token with SERIAL (trimmed), when one is present.
    std::optional<CK_SLOT_ID> slotOf(const QString& tokenSerial) const;

private:
    QLibrary m_library;
    CK_FUNCTION_LIST_PTR m_functions = nullptr;
    bool m_initializedHere = false;
};

}  // namespace tessaly
