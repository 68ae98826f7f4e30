#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Byte encodings of the wire format: little-endian fixed-width integers, raw IEEE-754 floats,
// unsigned LEB128 varints (at most 5 bytes, values up to 2^32 - 1) and strings as a varint byte
// length followed by that many bytes.
class WireWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Var(uint32_t v);
    // Cut to `maxBytes` on a UTF-8 character boundary, so a reader with the same cap accepts it.
    void String(std::string_view s, size_t maxBytes);
    void Bytes(std::span<const uint8_t> data) {
        if (data.empty()) return;
        const size_t at = bytes.size();
        bytes.resize(at + data.size());
        std::memcpy(bytes.data() + at, data.data(), data.size());
    }
    // Overwrites one byte already written (a count known only afterwards).
    void PatchU8(size_t at, uint8_t v) { bytes.at(at) = v; }

    size_t Size() const { return bytes.size(); }
    const std::vector<uint8_t>& Data() const { return bytes; }
    std::vector<uint8_t>& Data() { return bytes; }
    void Clear() { bytes.clear(); }

private:
    std::vector<uint8_t> bytes;
};

// The one reader of outside input. It carries its own bounds and an error flag: a read past the
// end, an overlong varint or a string over its cap sets the flag, returns zero / empty and makes
// every later read fail too, so a decoder can read a whole record and check Ok() once. Nothing
// it returns is sized by the peer beyond the caller's cap.
class WireReader {
public:
    WireReader() = default;
    explicit WireReader(std::span<const uint8_t> data) : data(data) {}
    WireReader(const uint8_t* p, size_t n) : data(p, n) {}

    uint8_t U8();
    bool Bool();  // only 0 and 1 are valid
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    uint32_t Var();
    // A varint that must not exceed `max` (counts, lengths, indices).
    uint32_t Var(uint32_t max);
    std::string String(size_t maxBytes);
    // The next n bytes as a view into the buffer (empty and failed when fewer remain).
    std::span<const uint8_t> Bytes(size_t n);
    // A sub-reader over the next n bytes; this reader skips past them.
    WireReader Sub(size_t n);

    bool Ok() const { return ok; }
    void Fail() { ok = false; pos = data.size(); }
    size_t Remaining() const { return ok ? data.size() - pos : 0; }
    bool AtEnd() const { return ok && pos == data.size(); }
    // True when every byte was read without an error (a record followed by trailing junk is
    // malformed).
    bool Done() const { return AtEnd(); }
    size_t Position() const { return pos; }

private:
    bool Need(size_t n);

    std::span<const uint8_t> data;
    size_t pos = 0;
    bool ok = true;
};

}  // namespace eng
