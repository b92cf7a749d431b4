/* The start-up code calls _pei386_runtime_relocator to patch the places where a
   program reads data that a DLL exports without declaring it imported ("runtime
   pseudo relocations"). The Windows programs have none: they link with
   --disable-auto-import and --disable-runtime-pseudo-reloc, so the linker refuses
   such a read instead of leaving it to this function. The library's version, with
   its section walk and its error reports through the C runtime's stdio, is about
   1.5 KB of a program that must stay small; this one has nothing to do. */
void _pei386_runtime_relocator(void) {}
