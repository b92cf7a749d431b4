// Helpers shared by the install tests: a fake installed for one scope, and the
// payload resources seeded with bytes that name their row.
#pragma once

#include <string>

#include "FakeSystem.h"
#include "app/LogInstallReporter.h"
#include "install/Payload.h"
#include "install/RunInstall.h"
#include "integration/RegistrationStage.h"
#include "wizard/BoxInstallReporter.h"

// Installs its own fake for as long as it lives, for tables that need a fresh system
// per row.
struct ScopedFake {
    FakeSystem fake;
    ScopedFake() { SetSystemServices(&fake); }
    ~ScopedFake() { SetSystemServices(nullptr); }
    ScopedFake(const ScopedFake&) = delete;
    ScopedFake& operator=(const ScopedFake&) = delete;
};

// The engine with the reporter its caller gives it: the silent start-up's log when
// the request is silent, else the wizard's message boxes.
inline int RunInstallAsCaller(const InstallRequest& request) {
    LogInstallReporter log;
    BoxInstallReporter boxes;
    return RunInstall(request, request.silent ? static_cast<InstallReporter&>(log) : boxes);
}
inline int RunRegistrationStageAsCaller(const InstallRequest& request) {
    LogInstallReporter log;
    BoxInstallReporter boxes;
    return RunRegistrationStage(request, request.silent ? static_cast<InstallReporter&>(log) : boxes);
}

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
