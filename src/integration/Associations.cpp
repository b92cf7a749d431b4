#include "integration/Associations.h"

#include "integration/AssocTable.h"
#include "shared/BoundedFormat.h"
#include "shared/SharedNames.h"
#include "system/ScopedRegKey.h"
#include "system/SystemServices.h"

namespace {

const char kFileExtsKey[] = PIXMORA_FILE_EXTS_KEY;

// SHCNF_FLUSHNOWAIT with item type 0. Passed as this number on purpose: system
// headers do not all agree on the value of the name.
const unsigned kNotifyFlushNoWait = 0x2000;
const unsigned kSpifUpdateAndSend = 3;  // SPIF_UPDATEINIFILE | SPIF_SENDCHANGE

}  // namespace

void RegisterExtension(const ExtensionRegistration& reg) {
    SystemServices& sys = Sys();
    // Extensions and suffixes are at most four characters, so none of the texts
    // below comes near the buffer size; the bounded format only guards that.
    char progId[64] = "";
    FormatBounded(progId, sizeof progId, PIXMORA_PROG_ID_PREFIX "%s", reg.progIdSuffix);

    if (reg.xp) {
        // XP's Explorer takes the per-user choice from the FileExts key.
        char userExtKey[kPathBufferSize] = "";
        FormatBounded(userExtKey, sizeof userExtKey, "%s\\.%s", kFileExtsKey, reg.extension);
        sys.RegWriteDefault(kHkeyCurrentUser, userExtKey, "");
        ScopedRegKey key;
        if (key.Open(kHkeyCurrentUser, userExtKey, kKeyAllAccess) == kErrorSuccess)
            sys.RegWriteString(key.Get(), "ProgID", progId);
    }

    bool machineDefault = true;
    if (reg.xp)
        machineDefault = reg.assocAllUsers != 0;
    else if (reg.vistaOrLater)
        machineDefault = reg.selected != 0;
    if (machineDefault) {
        char extKey[kPathBufferSize] = "";
        FormatBounded(extKey, sizeof extKey, PIXMORA_CLASSES_KEY "\\.%s", reg.extension);
        sys.RegWriteDefault(kHkeyLocalMachine, extKey, progId);
    }

    char classKey[kPathBufferSize] = "";
    FormatBounded(classKey, sizeof classKey, PIXMORA_CLASSES_KEY "\\%s", progId);
    char upperSuffix[16] = "";
    FormatBounded(upperSuffix, sizeof upperSuffix, "%s", reg.progIdSuffix);
    for (char* c = upperSuffix; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    char description[64] = "";
    FormatBounded(description, sizeof description, "Pixmora %s File", upperSuffix);
    sys.RegWriteDefault(kHkeyLocalMachine, classKey, description);
    char commandKey[kPathBufferSize] = "";
    FormatBounded(commandKey, sizeof commandKey, "%s\\shell\\open\\command", classKey);
    sys.RegWriteDefault(kHkeyLocalMachine, commandKey, reg.openCommand);
    char iconKey[kPathBufferSize] = "";
    FormatBounded(iconKey, sizeof iconKey, "%s\\DefaultIcon", classKey);
    sys.RegWriteDefault(kHkeyLocalMachine, iconKey, reg.iconText);

    if (!reg.vistaOrLater) return;

    // The capabilities key exists already (the application registration made
    // it); it is only opened here. Its values are named by suffix, so the
    // extensions sharing a class write the same value again.
    ScopedRegKey key;
    if (key.Open(kHkeyLocalMachine, PIXMORA_CAPABILITIES_KEY "\\FileAssociations", kKeySetValue) ==
        kErrorSuccess) {
        char valueName[16] = "";
        FormatBounded(valueName, sizeof valueName, ".%s", reg.progIdSuffix);
        sys.RegWriteString(key.Get(), valueName, progId);
    }

    if (!reg.selected) return;

    // An existing UserChoice key may carry permissions that refuse the write;
    // one made afresh does not. The value name is "Progid" here, unlike "ProgID" above.
    char choiceKey[kPathBufferSize] = "";
    FormatBounded(choiceKey, sizeof choiceKey, "%s\\.%s\\UserChoice", kFileExtsKey, reg.extension);
    sys.RegDeleteSubKey(kHkeyCurrentUser, choiceKey);
    if (key.Create(kHkeyCurrentUser, choiceKey) != kErrorSuccess) return;
    sys.RegWriteString(key.Get(), "Progid", progId);
}

void RegisterAssociations(const OsFlags& os, const char* programPath, const char* openCommand,
                          const std::int32_t* assocSelection, int assocAllUsers, int assocRequested) {
    char viewerIcon[kPathBufferSize] = "";
    char videoIcon[kPathBufferSize] = "";
    char audioIcon[kPathBufferSize] = "";
    FormatBounded(viewerIcon, sizeof viewerIcon, "%s,0", programPath);
    FormatBounded(videoIcon, sizeof videoIcon, "%s,9", programPath);
    FormatBounded(audioIcon, sizeof audioIcon, "%s,8", programPath);

    for (int r = 0; r < kAssocRowCount; ++r) {
        const AssocRow& row = kAssocTable[r];
        if (!os.vistaOrLater && !assocSelection[r]) continue;
        const char* iconText = "%1";
        switch (row.icon) {
            case kIconDocument:
                iconText = "%1";
                break;
            case kIconViewer:
                iconText = viewerIcon;
                break;
            case kIconVideo:
                iconText = videoIcon;
                break;
            case kIconAudio:
                iconText = audioIcon;
                break;
        }
        for (int e = 0; e < row.extensionCount; ++e) {
            ExtensionRegistration reg{row.extensions[e].extension,
                                      row.extensions[e].progIdSuffix,
                                      openCommand,
                                      iconText,
                                      os.xp,
                                      os.vistaOrLater,
                                      assocAllUsers,
                                      assocSelection[r]};
            RegisterExtension(reg);
        }
    }

    if (!assocRequested) return;
    Sys().ChangeSystemParameter(kSpiSetIcons, 0, nullptr, kSpifUpdateAndSend);
    Sys().SHChangeNotify(kShcneAssocChanged, kNotifyFlushNoWait, nullptr, nullptr);
}
