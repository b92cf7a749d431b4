/* The files the setup carries and writes below the program folder, in the order it
   writes them. The one list: the setup's manifest (install/Payload.cpp), the
   uninstaller's list of files to remove, the build that embeds the files
   (payload/CMakeLists.txt reads the rows) and the tests all take it from here.

   One row per file: PIXMORA_PAYLOAD_FILE(subfolder, file name, resource type,
   resource number). The subfolder is "" for the program folder itself. The type is
   a resource type name, or HTML for the system's standard HTML type (number 23).
   Define PIXMORA_PAYLOAD_FILE before including this file; keep each row on one line
   in this form, because the build and the tests read the rows as text. */

PIXMORA_PAYLOAD_FILE("", "pxmain32.exe", EXE, 119)
PIXMORA_PAYLOAD_FILE("", "pm_uninstall.exe", EXE, 138)
PIXMORA_PAYLOAD_FILE("", "pxmain32.chm", HLP, 126)
PIXMORA_PAYLOAD_FILE("", "px_about.txt", TXT, 120)
PIXMORA_PAYLOAD_FILE("", "px_changes.txt", TXT, 121)
PIXMORA_PAYLOAD_FILE("", "px_options.txt", TXT, 122)
PIXMORA_PAYLOAD_FILE("", "px_plugins.txt", TXT, 123)
PIXMORA_PAYLOAD_FILE("", "px_languages.txt", TXT, 135)
PIXMORA_PAYLOAD_FILE("Toolbars", "Classic_24.txt", TXT, 144)
PIXMORA_PAYLOAD_FILE("Toolbars", "Compact_16.txt", TXT, 173)
PIXMORA_PAYLOAD_FILE("Toolbars", "Large_48.txt", TXT, 213)
PIXMORA_PAYLOAD_FILE("Toolbars", "Medium_32.txt", TXT, 212)
PIXMORA_PAYLOAD_FILE("Toolbars", "Classic_24.png", PNG, 175)
PIXMORA_PAYLOAD_FILE("Toolbars", "Compact_16.png", PNG, 176)
PIXMORA_PAYLOAD_FILE("Toolbars", "Medium_32.png", PNG, 210)
PIXMORA_PAYLOAD_FILE("Toolbars", "Large_48.png", PNG, 211)
PIXMORA_PAYLOAD_FILE("Plugins", "Glyphs.dll", DLL, 137)
PIXMORA_PAYLOAD_FILE("Plugins", "Movie.dll", DLL, 136)
PIXMORA_PAYLOAD_FILE("Plugins", "Filters.dll", DLL, 141)
PIXMORA_PAYLOAD_FILE("Plugins", "Sketch.dll", DLL, 145)
PIXMORA_PAYLOAD_FILE("Plugins", "TextConv.dll", DLL, 178)
PIXMORA_PAYLOAD_FILE("Plugins", "ScreenGrab.dll", DLL, 179)
PIXMORA_PAYLOAD_FILE("Plugins", "Utility.dll", DLL, 203)
PIXMORA_PAYLOAD_FILE("Plugins", "TagInfo.dll", DLL, 214)
PIXMORA_PAYLOAD_FILE("Plugins", "Lossless.dll", DLL, 215)
PIXMORA_PAYLOAD_FILE("Plugins", "ShowMaker.exe", EXE, 143)
PIXMORA_PAYLOAD_FILE("Languages", "German.dll", DLL, 124)
PIXMORA_PAYLOAD_FILE("Html", "thumbpage.html", HTML, 149)
PIXMORA_PAYLOAD_FILE("Html", "showpage.html", HTML, 150)
PIXMORA_PAYLOAD_FILE("Html", "framepage.html", HTML, 151)
