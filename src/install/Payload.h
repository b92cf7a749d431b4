// The 30 files that the setup carries inside itself, and how one of them is written.
#pragma once

#include <iterator>

#include "install/InstallRequest.h"
#include "system/SystemServices.h"

struct PayloadEntry {
    const char* subfolder;  // null: directly in the destination folder
    const char* fileName;
    ResourceType type;
    int number;
};

namespace payload_types {
constexpr ResourceType EXE{"EXE", 0};
constexpr ResourceType DLL{"DLL", 0};
constexpr ResourceType HLP{"HLP", 0};
constexpr ResourceType TXT{"TXT", 0};
constexpr ResourceType PNG{"PNG", 0};
constexpr ResourceType HTML = kResourceTypeHtml;
}  // namespace payload_types

// The rows come from the list the uninstaller and the build share.
constexpr int kPayloadFileCount = 30;
inline constexpr PayloadEntry kPayloadManifest[] = {
#define PIXMORA_PAYLOAD_FILE(subfolder, name, type, number) \
    {(subfolder)[0] ? (subfolder) : nullptr, name, payload_types::type, number},
#include "shared/PayloadList.h"
#undef PIXMORA_PAYLOAD_FILE
};
static_assert(std::size(kPayloadManifest) == kPayloadFileCount, "one manifest row per payload file");

// The plug-in whose existing copy may be kept, and what makes a copy ours to replace.
constexpr const char* kGlyphsFileName = "Glyphs.dll";
constexpr int kGlyphsKeepVersion = 430;  // "4.30"
constexpr long long kGlyphsStockSize = 226816;
constexpr const char* kGlyphsPublisher = "Orvel Dunmark";

// Room for the "%d.%d%d" text of three 16-bit numbers and its terminator.
constexpr int kVersionTextSize = 32;

// Writes the resource of that type and number, byte for byte, to path after clearing
// the attributes of a file left there. 1 when every byte was written, else 0.
int WritePayloadFile(const char* path, int number, ResourceType type);

// versionText (kVersionTextSize bytes) becomes "%d.%d%d" of the product version's
// first two numbers and the file version's third. company, when not null, gets the
// US-English code page 1252 CompanyName (kPathBufferSize bytes, longer names cut) or
// stays empty. 1 on success, -1 when the file has no readable version information;
// on failure the buffers are left as they were.
int ReadVersionInfo(const char* path, char* versionText, char* company);

// Size of the file in bytes; 0 when the path is empty or the file cannot be opened.
long long GetFileSizeBytes(const char* path);

// The version text as hundredths, fraction beyond them dropped: "4.31" gives 431,
// "4.305" gives 430. Decimal digits only, so no rounding of binary fractions creeps in.
long long VersionTextToNumber(const char* versionText);

// Whether an existing Glyphs.dll at path must be left alone: a newer version, a 4.30
// of another size, or another publisher's build. A file without version information
// is never kept.
bool KeepExistingGlyphs(const char* path);
