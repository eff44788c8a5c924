/*
 * Gives access to a PKCS#11 module's function table and finds the slot of a token by its serial
 * number. The constructor fetches the table and initialises the module if nobody has; when either
 * fails the table pointer stays null, and slotOf() then finds nothing.
 */
#include "core/token/Pkcs11Module.h"

#include "core/shared/Trace.h"

#include <vector>

namespace tessaly {
namespace {

// Token information fields have a fixed width, are filled with blanks and carry no terminating
// zero, so the length must be passed.
QString paddedText(const unsigned char* text, int length) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length).trimmed();
}

}  // namespace

Pkcs11Module::Pkcs11Module(const QString& path) : m_library(path) {
    auto getFunctionList = reinterpret_cast<CK_C_GetFunctionList>(m_library.resolve("C_GetFunctionList"));
    if (!getFunctionList || getFunctionList(&m_functions) != CKR_OK) {
        trace(QStringLiteral("PKCS#11: %1 has no function list").arg(path));
        m_functions = nullptr;
        return;
    }
    const CK_RV initialised = m_functions->C_Initialize(nullptr);
    // Remembers who initialised the module. When it was running already, finalising it in the
    // destructor would take it away from the other user, here libp11.
    m_initializedHere = initialised == CKR_OK;
    if (!m_initializedHere && initialised != CKR_CRYPTOKI_ALREADY_INITIALIZED) m_functions = nullptr;
}

Pkcs11Module::~Pkcs11Module() {
    if (m_functions && m_initializedHere) m_functions->C_Finalize(nullptr);
}

std::optional<CK_SLOT_ID> Pkcs11Module::slotOf(const QString& tokenSerial) const {
    if (!m_functions) return std::nullopt;
    CK_ULONG count = 0;
    // The first call asks for the number of slots with a token present, the second fills the list.
    // It may lower the count, so the loop below goes by count and not by the vector's size.
    if (m_functions->C_GetSlotList(CK_TRUE, nullptr, &count) != CKR_OK || count == 0) return std::nullopt;
    std::vector<CK_SLOT_ID> slotList(count);
    if (m_functions->C_GetSlotList(CK_TRUE, slotList.data(), &count) != CKR_OK) return std::nullopt;
    for (CK_ULONG i = 0; i < count; ++i) {
        CK_TOKEN_INFO info;
        // A token that cannot be read, for example one just pulled out, is passed over and the
        // search goes on.
        if (m_functions->C_GetTokenInfo(slotList[i], &info) != CKR_OK) continue;
        if (paddedText(info.serialNumber, sizeof info.serialNumber) == tokenSerial.trimmed()) return slotList[i];
    }
    return std::nullopt;
}

}  // namespace tessaly
