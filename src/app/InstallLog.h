// The install log of silent runs: "Pixmora_Install.log" in the current directory,
// only ever appended to, one entry per call.
#pragma once

#include "shared/SharedNames.h"

constexpr const char* kInstallLogName = PIXMORA_INSTALL_LOG;

// Appends "<short date> - <HH:MM:SS>: <text>" and a line of 48 hyphens. The text is
// written unchanged, line breaks included. When the file cannot be opened the entry
// is lost and nothing else happens; so it is when a link stands at the log's name.
void AppendInstallLog(const char* text);
