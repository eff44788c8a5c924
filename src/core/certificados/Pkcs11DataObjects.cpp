/*
 * Writes data objects to a token through the function table that the PKCS#11 module itself
 * exports. The constructor fetches the table and initialises the module; if either fails the table
 * pointer stays null and storing answers NotStored. Storing finds the slot by the token's serial,
 * opens a read-write session, removes earlier data objects with the same label and creates the new
 * one.
 */
#include "core/certificados/Pkcs11DataObjects.h"

#include "core/shared/Trace.h"

#include <vector>

namespace tessaly {
namespace {

const QByteArray kApplication = QByteArrayLiteral("Tessaly");

// PKCS#11 gives token texts in fixed-width fields padded with blanks and without a final zero,
// hence the explicit length.
QString paddedText(const unsigned char* text, int length) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length).trimmed();
}

}  // namespace

Pkcs11DataObjects::Pkcs11DataObjects(const QString& module) : m_module(module) {
    // The module is already loaded and initialised by libp11 in this process:
    // loading it again gives the same instance, which answers "already initialised".
    auto getFunctionList = reinterpret_cast<CK_C_GetFunctionList>(m_module.resolve("C_GetFunctionList"));
    if (!getFunctionList || getFunctionList(&m_functions) != CKR_OK) {
        trace(QStringLiteral("token data objects: %1 has no PKCS#11 functions").arg(module));
        m_functions = nullptr;
        return;
    }
    const CK_RV initialised = m_functions->C_Initialize(nullptr);
    // C_Finalize ends the module for the whole process, so the destructor may call it only if this
    // object did the initialising; otherwise libp11 would lose its module too.
    m_initializedHere = initialised == CKR_OK;
    if (!m_initializedHere && initialised != CKR_CRYPTOKI_ALREADY_INITIALIZED) m_functions = nullptr;
}

Pkcs11DataObjects::~Pkcs11DataObjects() {
    if (m_functions && m_initializedHere) m_functions->C_Finalize(nullptr);
}

// FOUND carries the outcome because 0 can be a real slot identifier. The caller must have checked
// m_functions first.
unsigned long Pkcs11DataObjects::slotOf(const QString& tokenSerial, bool* found) {
    *found = false;
    CK_ULONG count = 0;
    // The first call, with a null list, only asks how many slots hold a token; the second fills
    // the list and sets the count again, which is the one the loop uses.
    if (m_functions->C_GetSlotList(CK_TRUE, nullptr, &count) != CKR_OK || count == 0) return 0;
    std::vector<CK_SLOT_ID> slotList(count);
    if (m_functions->C_GetSlotList(CK_TRUE, slotList.data(), &count) != CKR_OK) return 0;
    for (CK_ULONG i = 0; i < count; ++i) {
        CK_TOKEN_INFO info;
        // A token that can't be read is passed over, so that it doesn't hide the others.
        if (m_functions->C_GetTokenInfo(slotList[i], &info) != CKR_OK) continue;
        if (paddedText(info.serialNumber, sizeof info.serialNumber) == tokenSerial.trimmed()) {
            *found = true;
            return slotList[i];
        }
    }
    return 0;
}

Pkcs11DataObjects::Outcome Pkcs11DataObjects::store(const QString& tokenSerial, const QString& label,
                                                    const QByteArray& value) {
    if (!m_functions) return Outcome::NotStored;
    bool found = false;
    const CK_SLOT_ID slot = slotOf(tokenSerial, &found);
    if (!found) return Outcome::NoToken;
    CK_SESSION_HANDLE session = 0;
    // PKCS#11 requires the serial flag on every session, and the read-write flag is needed to
    // create or destroy token objects.
    if (m_functions->C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session) != CKR_OK)
        return Outcome::NotStored;

    QByteArray labelBytes = label.toUtf8();
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    CK_BBOOL yes = CK_TRUE, no = CK_FALSE;
    CK_ATTRIBUTE search[] = {{CKA_CLASS, &dataClass, sizeof dataClass},
                             {CKA_LABEL, labelBytes.data(), CK_ULONG(labelBytes.size())}};
    // An earlier copy of the same document goes first.
    if (m_functions->C_FindObjectsInit(session, search, 2) == CKR_OK) {
        // Up to eight earlier copies are removed. The count starts at 0, so a failed search
        // destroys nothing, and the search is closed before the objects go.
        CK_OBJECT_HANDLE old[8];
        CK_ULONG oldCount = 0;
        m_functions->C_FindObjects(session, old, 8, &oldCount);
        m_functions->C_FindObjectsFinal(session);
        for (CK_ULONG i = 0; i < oldCount; ++i) m_functions->C_DestroyObject(session, old[i]);
    }
    // CK_ATTRIBUTE takes non-const pointers, so the constant and the parameter are copied into
    // local arrays that last until the object is created.
    QByteArray application = kApplication;
    QByteArray bytes = value;
    // CKA_TOKEN keeps the object on the token after the session closes; a session object would
    // vanish with it.
    CK_ATTRIBUTE object[] = {{CKA_CLASS, &dataClass, sizeof dataClass},
                             {CKA_TOKEN, &yes, sizeof yes},
                             {CKA_PRIVATE, &no, sizeof no},
                             {CKA_LABEL, labelBytes.data(), CK_ULONG(labelBytes.size())},
                             {CKA_APPLICATION, application.data(), CK_ULONG(application.size())},
                             {CKA_VALUE, bytes.data(), CK_ULONG(bytes.size())}};
    CK_OBJECT_HANDLE created = 0;
    const CK_RV result = m_functions->C_CreateObject(session, object, 6, &created);
    // Closed before the result is looked at, so that a refusal releases the session as well.
    m_functions->C_CloseSession(session);
    if (result != CKR_OK) {
        trace(QStringLiteral("token data objects: the object was refused (%1)").arg(result, 0, 16));
        return Outcome::NotStored;
    }
    return Outcome::Stored;
}

}  // namespace tessaly
