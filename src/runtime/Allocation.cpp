// The C++ runtime pieces the Windows programs link instead of the library's: the
// library's allocation functions reach the exception machinery (even its nothrow
// new is built on the throwing one), which would bring the unwinder, the exception
// tables and the name demangler into a program compiled without exceptions.
//
// The setup allocates with the nothrow forms and handles a null result; the
// throwing forms are deliberately not defined, so code that uses them pulls the
// library back in and the size check of the build (bench/sizes.py) fails.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

// Called only through a broken object (a pure virtual function reached while it is
// being built or destroyed); the library's version would print through the
// demangler. End at once, as it would.
extern "C" void __cxa_pure_virtual() {
    std::abort();
}
