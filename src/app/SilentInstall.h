// The silent install: "/silent" anywhere on the command line installs without opening
// any window, steered by options, and reports problems in the install log.
#pragma once

#include "install/InstallRequest.h"

// Exit statuses of a silent run.
constexpr int kSilentInstalled = 0;
constexpr int kSilentInstallFailed = 1;  // logged: invalid folder, folder not made, files missing
constexpr int kSilentViewerRunning = 2;  // logged, nothing installed

// The command line holds at most this many characters of interest: the working copy
// is 520 bytes, so anything after character 519 is never seen.
constexpr int kCommandCopySize = 520;

// Case-sensitive: "/silent" anywhere, also inside a longer word or the program's path.
bool IsSilentCommandLine(const char* commandLine);

// Copies the value of the option whose leading slash source points at into out
// (kPathBufferSize bytes): from position start up to the next "/", the end of source
// or position limit, whichever comes first. out is always terminated.
void ExtractOptionValue(const char* source, char* out, int start, int limit);

// In place: trailing blanks off, one closing quote off, one opening quote off,
// trailing blanks off again. Leading blanks stay.
void StripQuotes(char* text);

// The integer at the start of text as atoi reads it: white space skipped, an optional
// sign, decimal digits up to the first other character; 0 without digits. Values
// beyond the int range saturate.
int ReadOptionInteger(const char* text);

// Applies the options of the first 519 characters of commandLine to request; an
// option that does not occur leaves its field alone. Each option counts by its first
// occurrence.
void ReadSilentOptions(const char* commandLine, InstallRequest& request);

// The whole silent run on the process's command line; returns its exit status.
int RunSilentInstall();
