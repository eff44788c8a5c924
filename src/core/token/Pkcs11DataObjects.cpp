/*
 * Writes a named block of bytes to a token as a data object, calling the PKCS#11 functions
 * directly. store() finds the token's slot through the module, opens a session of its own, removes
 * objects with the same label, creates the new one and closes the session again.
 */
#include "core/token/Pkcs11DataObjects.h"

#include "core/shared/Trace.h"
#include "core/token/Pkcs11Module.h"

namespace tessaly {
namespace {

const QByteArray kApplication = QByteArrayLiteral("Tessaly");

}  // namespace

Pkcs11DataObjects::Outcome Pkcs11DataObjects::store(const QString& tokenSerial, const QString& label,
                                                    const QByteArray& value) {
    // A module that did not load is reported as NotStored, and NoToken is kept for a serial number
    // that no slot answers to.
    CK_FUNCTION_LIST_PTR functions = m_module.functions();
    if (!functions) return Outcome::NotStored;
    const std::optional<CK_SLOT_ID> slot = m_module.slotOf(tokenSerial);
    if (!slot) return Outcome::NoToken;
    CK_SESSION_HANDLE session = 0;
    if (functions->C_OpenSession(*slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session) != CKR_OK)
        return Outcome::NotStored;

    // The attribute templates below hold bare pointers into these local variables, so they must
    // stay alive and unchanged until the last call that uses them.
    QByteArray labelBytes = label.toUtf8();
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    CK_BBOOL yes = CK_TRUE, no = CK_FALSE;
    CK_ATTRIBUTE search[] = {{CKA_CLASS, &dataClass, sizeof dataClass},
                             {CKA_LABEL, labelBytes.data(), CK_ULONG(labelBytes.size())}};
    // An earlier copy of the same document goes first.
    if (functions->C_FindObjectsInit(session, search, 2) == CKR_OK) {
        // One call removes at most eight matches. The count starts at 0, and the search is ended
        // before the first deletion because it belongs to the session. The application name is not
        // part of the search, so the label alone decides what is replaced.
        CK_OBJECT_HANDLE old[8];
        CK_ULONG oldCount = 0;
        functions->C_FindObjects(session, old, 8, &oldCount);
        functions->C_FindObjectsFinal(session);
        for (CK_ULONG i = 0; i < oldCount; ++i) functions->C_DestroyObject(session, old[i]);
    }
    QByteArray application = kApplication;
    QByteArray bytes = value;
    // CKA_TOKEN makes the object outlive the session, and CKA_PRIVATE false keeps it readable
    // without a log-in. The 6 passed to C_CreateObject must match the number of entries.
    CK_ATTRIBUTE object[] = {{CKA_CLASS, &dataClass, sizeof dataClass},
                             {CKA_TOKEN, &yes, sizeof yes},
                             {CKA_PRIVATE, &no, sizeof no},
                             {CKA_LABEL, labelBytes.data(), CK_ULONG(labelBytes.size())},
                             {CKA_APPLICATION, application.data(), CK_ULONG(application.size())},
                             {CKA_VALUE, bytes.data(), CK_ULONG(bytes.size())}};
    CK_OBJECT_HANDLE created = 0;
    const CK_RV result = functions->C_CreateObject(session, object, 6, &created);
    // Closed before the result is looked at, so success and refusal both leave no session behind.
    functions->C_CloseSession(session);
    if (result != CKR_OK) {
        trace(QStringLiteral("token data objects: the object was refused (%1)").arg(result, 0, 16));
        return Outcome::NotStored;
    }
    return Outcome::Stored;
}

}  // namespace tessaly
