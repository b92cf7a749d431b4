/*
 * Open and Create first close any key already held and keep the new one only on success. Close
 * releases the key once and zeroes m_key, so the destructor and a moved-from object never close it
 * again.
 */
#include "system/ScopedRegKey.h"

ScopedRegKey& ScopedRegKey::operator=(ScopedRegKey&& other) noexcept {
    // A self-move would close the key and then copy the zero back.
    if (this != &other) {
        Close();
        m_key = other.m_key;
        other.m_key = 0;
    }
    return *this;
}

long ScopedRegKey::Open(RegKey root, const char* subKey, std::uint32_t access) {
    Close();
    RegKey key = 0;
    long result = Sys().RegOpen(root, subKey, access, &key);
    if (result == kErrorSuccess) m_key = key;
    return result;
}

long ScopedRegKey::Create(RegKey root, const char* subKey) {
    Close();
    RegKey key = 0;
    long result = Sys().RegCreate(root, subKey, &key);
    if (result == kErrorSuccess) m_key = key;
    return result;
}

void ScopedRegKey::Close() {
    if (m_key == 0) return;
    Sys().RegClose(m_key);
    m_key = 0;
}
