#include "data/util/cp1252.h"

#include <cstdint>

namespace zv {

namespace {

// Unicode code points of bytes 0x80..0x9F.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendCodePoint(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int EncodeCodePoint(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

}  // namespace

void AppendCp1252AsUtf8(std::string_view in, std::string* out) {
    for (unsigned char c : in) {
        if (c < 0x80)
            out->push_back(static_cast<char>(c));
        else if (c < 0xA0)
            AppendCodePoint(kHigh[c - 0x80], out);
        else
            AppendCodePoint(c, out);
    }
}

std::string Cp1252ToUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    AppendCp1252AsUtf8(in, &out);
    return out;
}

bool Utf8ToCp1252(std::string_view in, std::string* out, std::string* bad) {
    out->clear();
    out->reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            if (bad) *bad = "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                            std::string(1, "0123456789ABCDEF"[c & 15]);
            return false;
        }
        if (i + len > in.size()) {
            if (bad) *bad = std::string(in.substr(i));
            return false;
        }
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) {
                if (bad) *bad = std::string(in.substr(i, k));
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        int b = EncodeCodePoint(cp);
        if (b < 0) {
            if (bad) *bad = std::string(in.substr(i, len));
            return false;
        }
        out->push_back(static_cast<char>(b));
        i += len;
    }
    return true;
}

unsigned char Cp1252Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    if (c == 0x9A) return 0x8A;  // š
    if (c == 0x9C) return 0x8C;  // œ
    if (c == 0x9E) return 0x8E;  // ž
    if (c == 0xFF) return 0x9F;  // ÿ
    return c;
}

unsigned char Cp1252Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A) return 0x9A;
    if (c == 0x8C) return 0x9C;
    if (c == 0x8E) return 0x9E;
    if (c == 0x9F) return 0xFF;
    return c;
}

}  // namespace zv
