/* The viewer's plug-in entry points. Every plug-in DLL is this source built with its
 * own name (PX_PLUGIN_NAME) and version resource; the viewer asks each for its name,
 * the interface version it speaks and the file types it adds. */
#include <windows.h>

#ifndef PX_PLUGIN_NAME
#error PX_PLUGIN_NAME must name the plug-in
#endif

#define kPluginInterfaceVersion 3u

#ifdef PX_HAS_GLYPHS
const char* GlyphsDescribe(void);
#endif

__declspec(dllexport) const char* PixmoraPluginName(void) {
    return PX_PLUGIN_NAME;
}

__declspec(dllexport) unsigned PixmoraPluginInterface(void) {
    return kPluginInterfaceVersion;
}

__declspec(dllexport) const char* PixmoraPluginDescribe(void) {
#ifdef PX_HAS_GLYPHS
    return GlyphsDescribe();
#else
    return "Pixmora " PX_PLUGIN_NAME " plug-in";
#endif
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
