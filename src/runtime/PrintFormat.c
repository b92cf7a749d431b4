/*
 * PrintFormatV scans the format once, copying plain characters and parsing each directive into
 * flags, width, precision and a length modifier before it takes one argument per conversion. Every
 * character goes through Put, which stores it only while room for the terminator remains but
 * counts it regardless, so the result is the full length even when the buffer is short. Numbers
 * are built by PutNumber with DivideSmall, while characters and texts go through PutPadded. The
 * terminator is placed only after the whole format has been walked.
 */
#include "runtime/PrintFormat.h"

#include <limits.h>
#include <string.h>

/* Bit flags of one directive, combined into the flags word that PutNumber and PutPadded test. */
enum {
    kLeft = 1,
    kZero = 2,
    kPlus = 4,
    kSpace = 8,
    kAlternate = 16,
};

typedef struct Output {
    char* out;
    size_t size;
    size_t length; /* of the whole text, written or not */
} Output;

/* Keeps one byte free for the terminator: with size 4, the characters at positions 0 to 2 are
   stored, and the fourth and later ones are only counted. */
static void Put(Output* o, char c) {
    if (o->length + 1 < o->size) o->out[o->length] = c;
    ++o->length;
}

static void PutRepeated(Output* o, char c, int count) {
    for (; count > 0; --count) Put(o, c);
}

static void PutText(Output* o, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) Put(o, text[i]);
}

/* Divides *value by base (at most 16) and returns the remainder, 16 bits at a time:
   a 64-bit division would bring the compiler's helper for it into a 32-bit program. */
static unsigned DivideSmall(unsigned long long* value, unsigned base) {
    /* Long division over the four 16-bit parts, highest first. The carried remainder is below base
       (at most 15), so part stays under 2^20 and fits an unsigned long. For example, 100 divided
       by 10 yields quotient 10 and remainder 0. */
    const unsigned long long v = *value;
    unsigned long long quotient = 0;
    unsigned remainder = 0;
    for (int shift = 48; shift >= 0; shift -= 16) {
        const unsigned long part = ((unsigned long)remainder << 16) | (unsigned long)((v >> shift) & 0xFFFFu);
        quotient |= (unsigned long long)(part / base) << shift;
        remainder = (unsigned)(part % base);
    }
    *value = quotient;
    return remainder;
}

/* One number: sign or prefix, zeros up to the precision, digits, padded to width. */
static void PutNumber(Output* o, unsigned long long value, int negative, unsigned base, int upper, int flags,
                      int width, int precision) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[24];
    int count = 0;
    /* Digits come out least significant first and are printed in reverse order further down. With
       value 0 and precision 0 there are no digits at all, so %.0d of 0 yields only padding. */
    if (!(value == 0 && precision == 0)) {
        do {
            text[count++] = digits[DivideSmall(&value, base)];
        } while (value != 0);
    }
    const char* prefix = "";
    if (negative) {
        prefix = "-";
    } else if (flags & kPlus) {
        prefix = "+";
    } else if (flags & kSpace) {
        prefix = " ";
    } else if ((flags & kAlternate) && base == 16 && count > 0 && !(count == 1 && text[0] == '0')) {
        prefix = upper ? "0X" : "0x";
    }
    int zeros = precision > count ? precision - count : 0;
    /* With #, octal gets one leading zero unless the precision zeros or the top digit (text[count
       - 1]) already give one. */
    if ((flags & kAlternate) && base == 8 && zeros == 0 && (count == 0 || text[count - 1] != '0')) zeros = 1;
    const int prefixLength = (int)strlen(prefix);
    int padding = width - prefixLength - zeros - count;
    if (padding < 0) padding = 0;
    /* The 0 flag turns the width padding into zeros after the sign or prefix, but not when - is
       set or a precision is given. For example, %05d of -42 gives padding 5-1-0-2 = 2 and prints
       -0042. */
    if ((flags & kZero) && !(flags & kLeft) && precision < 0) {
        zeros += padding;
        padding = 0;
    }
    if (!(flags & kLeft)) PutRepeated(o, ' ', padding);
    PutText(o, prefix, (size_t)prefixLength);
    PutRepeated(o, '0', zeros);
    while (count > 0) Put(o, text[--count]);
    if (flags & kLeft) PutRepeated(o, ' ', padding);
}

/* Pads to width with spaces on the side kLeft chooses; the 0 flag plays no part here. */
static void PutPadded(Output* o, const char* text, size_t length, int flags, int width) {
    const int padding = width > (int)length ? width - (int)length : 0;
    if (!(flags & kLeft)) PutRepeated(o, ' ', padding);
    PutText(o, text, length);
    if (flags & kLeft) PutRepeated(o, ' ', padding);
}

enum Length { kInt, kChar, kShort, kLong, kLongLong, kSize, kMax, kPtrDiff, kLongDouble };

int PrintFormatV(char* out, size_t size, const char* format, va_list args) {
    Output o = {out, size, 0};
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            Put(&o, *p++);
            continue;
        }
        /* start keeps the '%' so that an unfinished or unknown directive can be copied as it
           stands. */
        const char* start = p++;
        int flags = 0;
        for (;; ++p) {
            if (*p == '-')
                flags |= kLeft;
            else if (*p == '0')
                flags |= kZero;
            else if (*p == '+')
                flags |= kPlus;
            else if (*p == ' ')
                flags |= kSpace;
            else if (*p == '#')
                flags |= kAlternate;
            else
                break;
        }
        int width = 0;
        if (*p == '*') {
            width = va_arg(args, int);
            /* A negative * width means left alignment. INT_MIN has no positive counterpart, so it
               becomes INT_MAX. */
            if (width < 0) {
                flags |= kLeft;
                width = width == INT_MIN ? INT_MAX : -width;
            }
            ++p;
        } else {
            /* Once the width reaches INT_MAX / 10, further digits are skipped and the width is
               held at INT_MAX, so it cannot overflow. */
            while (*p >= '0' && *p <= '9')
                width = width < INT_MAX / 10 ? width * 10 + (*p++ - '0') : (++p, INT_MAX);
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                /* A negative * precision counts as no precision, as C specifies. */
                if (precision < 0) precision = -1;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision = precision < INT_MAX / 10 ? precision * 10 + (*p++ - '0') : (++p, INT_MAX);
            }
        }
        enum Length length = kInt;
        if (*p == 'h') {
            /* hh and ll are told apart from h and l by the next character, which sets how far p
               advances. */
            length = p[1] == 'h' ? kChar : kShort;
            p += length == kChar ? 2 : 1;
        } else if (*p == 'l') {
            length = p[1] == 'l' ? kLongLong : kLong;
            p += length == kLongLong ? 2 : 1;
        } else if (*p == 'z') {
            length = kSize, ++p;
        } else if (*p == 'j') {
            length = kMax, ++p;
        } else if (*p == 't') {
            length = kPtrDiff, ++p;
        } else if (*p == 'L') {
            length = kLongDouble, ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            length = kLongLong, p += 3;
        }
        const char conversion = *p;
        /* The format ended inside a directive: the partial directive is copied and scanning stops. */
        if (conversion == '\0') {
            PutText(&o, start, (size_t)(p - start));
            break;
        }
        ++p;
        switch (conversion) {
            case 'd':
            case 'i': {
                long long value;
                /* Each length reads the type it names. char and short arrive promoted to int and
                   are narrowed back, so %hhd of 200 prints -56. */
                switch (length) {
                    case kLong:
                        value = va_arg(args, long);
                        break;
                    case kLongLong:
                        value = va_arg(args, long long);
                        break;
                    case kSize:
                        value = (long long)va_arg(args, size_t);
                        break;
                    case kMax:
                        value = (long long)va_arg(args, long long);
                        break;
                    case kPtrDiff:
                        value = (long long)va_arg(args, ptrdiff_t);
                        break;
                    case kChar:
                        value = (signed char)va_arg(args, int);
                        break;
                    case kShort:
                        value = (short)va_arg(args, int);
                        break;
                    default:
                        value = va_arg(args, int);
                        break;
                }
                /* The magnitude is negated in unsigned arithmetic, so LLONG_MIN needs no signed
                   overflow. */
                const unsigned long long magnitude =
                    value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
                PutNumber(&o, magnitude, value < 0, 10, 0, flags, width, precision);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                unsigned long long value;
                switch (length) {
                    case kLong:
                        value = va_arg(args, unsigned long);
                        break;
                    case kLongLong:
                        value = va_arg(args, unsigned long long);
                        break;
                    case kSize:
                        value = va_arg(args, size_t);
                        break;
                    case kMax:
                        value = va_arg(args, unsigned long long);
                        break;
                    case kPtrDiff:
                        value = (unsigned long long)va_arg(args, ptrdiff_t);
                        break;
                    case kChar:
                        /* %hhx of 0x1FF narrows to 0xFF and prints ff. */
                        value = (unsigned char)va_arg(args, unsigned);
                        break;
                    case kShort:
                        value = (unsigned short)va_arg(args, unsigned);
                        break;
                    default:
                        value = va_arg(args, unsigned);
                        break;
                }
                const unsigned base = conversion == 'u' ? 10u : conversion == 'o' ? 8u : 16u;
                /* + and space do not apply to unsigned conversions, so they are cleared. */
                PutNumber(&o, value, 0, base, conversion == 'X', flags & ~(kPlus | kSpace), width, precision);
                break;
            }
            case 'p': {
                const void* pointer = va_arg(args, void*);
                /* Prints as # hex while keeping only the - flag. A null pointer yields the single
                   digit 0 and no prefix. */
                PutNumber(&o, (unsigned long long)(size_t)pointer, 0, 16, 0, (flags & kLeft) | kAlternate,
                          width, precision);
                break;
            }
            case 'c': {
                const char c = (char)va_arg(args, int);
                PutPadded(&o, &c, 1, flags, width);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                /* With a precision, strnlen reads at most precision bytes of the text. */
                if (!text) text = "(null)";
                const size_t textLength = precision >= 0 ? strnlen(text, (size_t)precision) : strlen(text);
                PutPadded(&o, text, textLength, flags, width);
                break;
            }
            case '%':
                Put(&o, '%');
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                /* The argument is still consumed, so that later conversions read their own
                   arguments. */
                if (length == kLongDouble) {
                    (void)va_arg(args, long double);
                } else {
                    (void)va_arg(args, double);
                }
                break;
            default:
                /* An unknown conversion: the directive, including its conversion character, is
                   copied as text. */
                PutText(&o, start, (size_t)(p - start));
                break;
        }
    }
    /* The terminator goes after the text, or into the last byte when the text was cut. With size
       0, nothing is written. */
    if (o.size > 0) o.out[o.length < o.size ? o.length : o.size - 1] = '\0';
    /* The count is clamped to INT_MAX because the result is an int. */
    return o.length > (size_t)INT_MAX ? INT_MAX : (int)o.length;
}

#ifdef __MINGW32__
#include <stdio.h>

/* The toolchain's snprintf and vsnprintf call this; defined here, the library's
   version and its floating point code stay out of the programs. */
int __cdecl __mingw_vsnprintf(char* __restrict__ out, size_t size, const char* __restrict__ format,
                              va_list args) {
    return PrintFormatV(out, size, format, args);
}
#endif
