/* Plants links the Windows way for the tests against planted links, and reads a
 * folder's access list.
 *   linktool symlink LINK TARGET [dir]   CreateSymbolicLinkA (a folder link with "dir")
 *   linktool hardlink LINK EXISTING      CreateHardLinkA
 *   linktool dacl PATH                   prints the access list as SDDL text
 * Exit status 0 when the call succeeded. Wine may report success for a call it does
 * not carry out, so a test looks at the link itself afterwards. */
#include <windows.h>
/* Needs the declarations of <windows.h>. */
#include <sddl.h>
#include <stdio.h>
#include <string.h>

static int Dacl(const char* path) {
    char descriptor[8192];
    DWORD needed = 0;
    char* text = NULL;
    if (!GetFileSecurityA(path, DACL_SECURITY_INFORMATION, descriptor, sizeof descriptor, &needed) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, NULL)) {
        printf("error %lu\n", GetLastError());
        return 1;
    }
    printf("%s\n", text);
    LocalFree(text);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "symlink") == 0) {
        DWORD flags = argc >= 5 && strcmp(argv[4], "dir") == 0 ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
        if (CreateSymbolicLinkA(argv[2], argv[3], flags)) return 0;
    } else if (argc >= 4 && strcmp(argv[1], "hardlink") == 0) {
        if (CreateHardLinkA(argv[2], argv[3], NULL)) return 0;
    } else if (argc >= 3 && strcmp(argv[1], "dacl") == 0) {
        return Dacl(argv[2]);
    } else {
        fprintf(stderr, "usage: linktool symlink|hardlink|dacl ...\n");
        return 2;
    }
    printf("error %lu\n", GetLastError());
    return 1;
}
