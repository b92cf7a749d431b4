// Helpers shared by the install tests: a fake installed for one scope, and the
// payload resources seeded with bytes that name their row.
#pragma once

#include <string>

#include "FakeSystem.h"
#include "install/Payload.h"

// Installs its own fake for as long as it lives, for tables that need a fresh system
// per row.
struct ScopedFake {
    FakeSystem fake;
    ScopedFake() { SetSystemServices(&fake); }
    ~ScopedFake() { SetSystemServices(nullptr); }
    ScopedFake(const ScopedFake&) = delete;
    ScopedFake& operator=(const ScopedFake&) = delete;
};

inline std::string PayloadBytes(const PayloadEntry& entry) {
    return "bytes of " + FakeSystem::ResourceKey(entry.type) + " " + std::to_string(entry.number) +
           std::string(1, '\0') + "\r\n\x1a end";
}

inline void SeedPayload(FakeSystem& fake) {
    for (const PayloadEntry& entry : kPayloadManifest)
        fake.resources[{FakeSystem::ResourceKey(entry.type), entry.number}] = PayloadBytes(entry);
}

// Where a manifest row lands below folder (which ends with a backslash).
inline std::string PayloadTarget(const std::string& folder, const PayloadEntry& entry) {
    return folder + (entry.subfolder ? std::string(entry.subfolder) + "\\" : "") + entry.fileName;
}
