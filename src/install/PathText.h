// Operations on path texts held in kPathBufferSize-byte buffers (at most 259
// characters). All of them edit the caller's buffer in place and never make the text
// longer than the buffer allows.
#pragma once

#include "install/InstallRequest.h"

// Whether a and b are the same text with the letters A to Z taken as their lower case,
// as the system compares file and folder names; other characters must be equal.
bool EqualsIgnoringCase(const char* a, const char* b);

// Removes spaces (only the space character) at both ends; an all-blank text becomes empty.
void TrimSpaces(char* text);

// Appends a backslash to a text of 1 to 258 characters that does not already end with
// one. An empty text and a text of 259 characters stay as they are.
void AppendBackslash(char* text);

// How the levels that CreateFolderTree makes are protected.
enum class FolderAccess {
    kInherited,     // as the parent folder passes it on
    kProgramFiles,  // as Program Files has it (see SystemServices::MakeProgramDirectory)
};

// Creates every missing level of the folder, top down, and rewrites the text into its
// normalised form: trimmed, blanks in front of each backslash dropped, one trailing
// backslash. A leading "\\" (network share) is kept. Returns 1 when the folder exists
// afterwards and can be entered, else 0. The current directory is the same afterwards.
// onMade, when given, is called with each level's path (no trailing backslash) right
// after it was made, before the next one, whatever the result.
int CreateFolderTree(char* text, FolderAccess access = FolderAccess::kInherited,
                     void (*onMade)(const char* level) = nullptr);

// Both programs run elevated, while some folders they work in can be changed by any
// user: a program folder outside Program Files, the user's application data, the
// current directory. A link planted there would carry a write elsewhere, so each
// file and folder is looked at before it is touched, and a link is left alone.

// Whether a link (see PathKind) stands at path; a folder's trailing backslash is not
// part of the question. A path too long for a path buffer counts as a link: it cannot
// be looked at.
bool IsLinkAt(const char* path);
