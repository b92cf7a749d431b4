/* Reads what the setup reads from a file's version resource, for the Wine tests.
 *
 *   verprobe FILE           prints size=, product=, file=, company= (one per line)
 *   verprobe /icons FILE    prints icons=N and, per icon index, a checksum of its
 *                           large image, so tests can see that indices resolve and
 *                           which icons differ
 *
 * Exit status: 0 read, 1 the file or its version information cannot be read,
 * 2 wrong arguments.
 */
#include <windows.h>
// <shellapi.h> needs the declarations of <windows.h>.
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int PrintVersion(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        printf("error=cannot open %s\n", path);
        return 1;
    }
    fseek(file, 0, SEEK_END);
    printf("size=%ld\n", ftell(file));
    fclose(file);

    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        printf("error=no version information\n");
        return 1;
    }
    void* block = malloc(size);
    if (!block || !GetFileVersionInfoA(path, 0, size, block)) {
        free(block);
        printf("error=version information unreadable\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (!VerQueryValueA(block, "\\", (void**)&fixed, &length) || !fixed) {
        free(block);
        printf("error=no fixed version information\n");
        return 1;
    }
    printf("product=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
           HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    printf("file=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
           HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    char* company = NULL;
    if (VerQueryValueA(block, "\\StringFileInfo\\040904E4\\CompanyName", (void**)&company, &length) &&
        company) {
        printf("company=%s\n", company);
    } else {
        printf("company=(none)\n");
    }
    free(block);
    return 0;
}

/* FNV-1a over the colour bits of the icon's image: equal pictures, equal sums. */
static unsigned long IconChecksum(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return 0;
    unsigned long sum = 2166136261ul;
    BITMAP bitmap;
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bitmap, &bitmap)) {
        BITMAPINFO header;
        memset(&header, 0, sizeof header);
        header.bmiHeader.biSize = sizeof header.bmiHeader;
        header.bmiHeader.biWidth = bitmap.bmWidth;
        header.bmiHeader.biHeight = bitmap.bmHeight;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        size_t bytes = (size_t)bitmap.bmWidth * (size_t)bitmap.bmHeight * 4;
        unsigned char* pixels = malloc(bytes);
        HDC dc = GetDC(NULL);
        if (pixels &&
            GetDIBits(dc, info.hbmColor, 0, (UINT)bitmap.bmHeight, pixels, &header, DIB_RGB_COLORS)) {
            for (size_t i = 0; i < bytes; ++i) sum = (sum ^ pixels[i]) * 16777619ul;
        }
        ReleaseDC(NULL, dc);
        free(pixels);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return sum;
}

static int PrintIcons(const char* path) {
    UINT count = ExtractIconExA(path, -1, NULL, NULL, 0);
    printf("icons=%u\n", count);
    if (count == 0) return 1;
    for (UINT i = 0; i < count; ++i) {
        HICON large = NULL;
        if (ExtractIconExA(path, (int)i, &large, NULL, 1) != 1 || !large) {
            printf("icon%u=missing\n", i);
            continue;
        }
        printf("icon%u=%08lx\n", i, IconChecksum(large) & 0xFFFFFFFFul);
        DestroyIcon(large);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "/icons") == 0) return PrintIcons(argv[2]);
    if (argc == 2) return PrintVersion(argv[1]);
    fprintf(stderr, "usage: verprobe FILE | verprobe /icons FILE\n");
    return 2;
}
