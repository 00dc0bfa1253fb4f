#include "engine/data/Utf8.h"

#include <cstdint>

namespace engine {

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes the length and the allowed range of the second byte; the
        // narrowed ranges are what exclude overlongs, surrogates and values past U+10FFFF.
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;   // overlong below U+0800
            if (b == 0xED) hi = 0x9F;   // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;   // overlong below U+10000
            if (b == 0xF4) hi = 0x8F;   // above U+10FFFF
        } else {
            return false;  // continuation byte, overlong 2-byte lead (C0, C1) or F5..FF
        }
        if (end - p < length) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int k = 2; k < length; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        p += length;
    }
    return true;
}

}  // namespace engine
