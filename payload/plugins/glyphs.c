/* Glyphs plug-in: the symbol set the viewer draws on its overlays (rating stars,
 * flags, the rotate and crop markers). Each glyph is a 16 x 16 one-bit picture,
 * one 16-bit row word per line. */
#include <stddef.h>

struct Glyph {
    const char* name;
    unsigned short rows[16];
};

static const struct Glyph kGlyphs[] = {
    {"star",
     {0x0100, 0x0100, 0x0380, 0x0380, 0x07C0, 0xFFFE, 0x7FFC, 0x3FF8, 0x1FF0, 0x1FF0, 0x3FF8, 0x3C78, 0x7838,
      0x7018, 0x6008, 0x0000}},
    {"flag",
     {0x4000, 0x7F00, 0x7FE0, 0x7FFC, 0x7FF8, 0x7FE0, 0x7F00, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000,
      0x4000, 0xE000, 0x0000}},
    {"rotate",
     {0x07C0, 0x1830, 0x2008, 0x4004, 0x4000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8002, 0x4004, 0x4004, 0x200E,
      0x1834, 0x07C4, 0x0000}},
    {"crop",
     {0x2000, 0x2000, 0xFFF0, 0x2010, 0x2010, 0x2010, 0x2010, 0x2010, 0x2010, 0x2010, 0x2010, 0x2010, 0x3FFE,
      0x0010, 0x0010, 0x0000}},
};

const char* GlyphsDescribe(void) {
    return "Pixmora glyphs: star, flag, rotate, crop";
}

__declspec(dllexport) const unsigned short* PixmoraGlyphRows(const char* name) {
    for (size_t i = 0; i < sizeof kGlyphs / sizeof kGlyphs[0]; ++i) {
        const char* a = kGlyphs[i].name;
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) return kGlyphs[i].rows;
    }
    return NULL;
}
