// A registry key that closes itself. Exactly one owner closes a key, so copies are
// deleted; moving hands the key over. The roots (kHkeyLocalMachine...) are never
// owned: they are passed as plain RegKey values.
#pragma once

#include <cstdint>

#include "system/SystemServices.h"

class ScopedRegKey {
public:
    ScopedRegKey() = default;
    ~ScopedRegKey() { Close(); }
    ScopedRegKey(const ScopedRegKey&) = delete;
    ScopedRegKey& operator=(const ScopedRegKey&) = delete;
    ScopedRegKey(ScopedRegKey&& other) noexcept : m_key(other.m_key) { other.m_key = 0; }
    ScopedRegKey& operator=(ScopedRegKey&& other) noexcept;

    // RegOpen and RegCreate into this owner, closing the key it held. The result is
    // the Win32 error code; on failure the object holds no key.
    [[nodiscard]] long Open(RegKey root, const char* subKey, std::uint32_t access);
    [[nodiscard]] long Create(RegKey root, const char* subKey);
    void Close();

    RegKey Get() const { return m_key; }
    bool IsOpen() const { return m_key != 0; }

private:
    RegKey m_key = 0;
};
