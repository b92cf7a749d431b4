// Operations on path texts held in kPathBufferSize-byte buffers (at most 259
// characters). All of them edit the caller's buffer in place and never make the text
// longer than the buffer allows.
#pragma once

#include "install/InstallRequest.h"

// Removes spaces (only the space character) at both ends; an all-blank text becomes empty.
void TrimSpaces(char* text);

// Appends a backslash to a text of 1 to 258 characters that does not already end with
// one. An empty text and a text of 259 characters stay as they are.
void AppendBackslash(char* text);

// Creates every missing level of the folder, top down, and rewrites the text into its
// normalised form: trimmed, blanks in front of each backslash dropped, one trailing
// backslash. A leading "\\" (network share) is kept. Returns 1 when the folder exists
// afterwards and can be entered, else 0. The current directory is the same afterwards.
int CreateFolderTree(char* text);
