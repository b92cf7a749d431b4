// The association stage: registers the viewer's own class ("Pixmora.<suffix>")
// for the extensions of the association table and points the chosen extensions
// at it, in the way each Windows generation expects.
#pragma once

#include <cstdint>

#include "integration/Registration.h"

// Everything that decides the registry entries of one extension.
struct ExtensionRegistration {
    const char* extension;     // no dot
    const char* progIdSuffix;  // class "Pixmora." + suffix
    const char* openCommand;   // "<program path>" "%1"
    const char* iconText;      // DefaultIcon of the class
    int xp;
    int vistaOrLater;
    int assocAllUsers;
    int selected;  // the row's selection flag; not 0 counts as selected
};

// Runs over the table in order: every row on Vista and later (only the selected
// ones become defaults there), only the selected rows before Vista. When
// assocRequested is set the shell is told afterwards that associations changed.
// assocSelection holds kAssocRowCount flags.
void RegisterAssociations(const OsFlags& os, const char* programPath, const char* openCommand,
                          const std::int32_t* assocSelection, int assocAllUsers, int assocRequested);

void RegisterExtension(const ExtensionRegistration& reg);
