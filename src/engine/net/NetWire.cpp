/*
 * Writes and reads the primitive values of network messages byte by byte, low byte first, so the
 * format does not depend on the machine's byte order. Reader failures are sticky: once one read
 * fails, later ones fail too and return zero or empty values, so a decoder can read several fields
 * and check once at the end.
 */
#include "engine/net/NetWire.h"

#include <cstring>

namespace eng {

void WireWriter::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void WireWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02.
void WireWriter::Var(uint32_t v) {
    while (v >= 0x80) {
        U8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
}

// Cutting the two-byte character C3 A9 to one byte would split it, so nothing of it is written and
// the length is 0.
void WireWriter::String(std::string_view s, size_t maxBytes) {
    size_t n = s.size() < maxBytes ? s.size() : maxBytes;
    // Never end inside a multi-byte character: back up over continuation bytes.
    if (n < s.size())
        while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
    Var(static_cast<uint32_t>(n));
    bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// The position never passes the end, so the subtraction cannot wrap, whereas adding a huge n to
// the position could.
bool WireReader::Need(size_t n) {
    if (!ok || data.size() - pos < n) {
        Fail();
        return false;
    }
    return true;
}

uint8_t WireReader::U8() {
    if (!Need(1)) return 0;
    return data[pos++];
}

bool WireReader::Bool() {
    const uint8_t v = U8();
    if (v > 1) Fail();
    return ok && v == 1;
}

uint16_t WireReader::U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
}

uint32_t WireReader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
    pos += 4;
    return v;
}

float WireReader::F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t WireReader::Var() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = U8();
        if (!ok) return 0;
        // The fifth byte holds the top 4 bits only; anything more is an overlong or hostile value.
        if (i == 4 && b > 0x0F) {
            Fail();
            return 0;
        }
        v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return v;
    }
    Fail();
    return 0;
}

uint32_t WireReader::Var(uint32_t max) {
    const uint32_t v = Var();
    if (v > max) {
        Fail();
        return 0;
    }
    return v;
}

std::string WireReader::String(size_t maxBytes) {
    const uint32_t n = Var();
    if (!ok || n > maxBytes || !Need(n)) {
        Fail();
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data.data() + pos), n);
    pos += n;
    return s;
}

std::span<const uint8_t> WireReader::Bytes(size_t n) {
    if (!Need(n)) return {};
    auto view = data.subspan(pos, n);
    pos += n;
    return view;
}

// This reader moves past all n bytes at once, however few of them the sub-reader goes on to use.
WireReader WireReader::Sub(size_t n) {
    auto view = Bytes(n);
    if (!ok) {
        WireReader failed;
        failed.Fail();
        return failed;
    }
    return WireReader(view);
}

}  // namespace eng
