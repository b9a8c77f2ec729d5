#pragma once

// Writers of talk files and of the override resources (toh header, tot
// string blocks) for the talk-table tests and fuzz seeds.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tlk_writer {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, size_t at, uint16_t n);

void PutU32(Bytes& out, size_t at, uint32_t n);

struct Entry {
    Entry(uint16_t nFlags, std::string strText, std::string strSound = "", uint32_t nVolume = 0,
          uint32_t nPitch = 0)
        : flags(nFlags), text(std::move(strText)), sound(std::move(strSound)), volume(nVolume), pitch(nPitch)
    {
    }

    uint16_t flags;           // bit 0 text, bit 1 sound, bit 2 tokens
    std::string text;         // stored as is, no terminator
    std::string sound;        // at most 8 bytes, zero padded
    uint32_t volume = 0;      // volume variance
    uint32_t pitch = 0;       // pitch variance
};

// A talk file: 18-byte header, 26-byte entries, then the texts.
Bytes MakeTalkFile(const std::vector<Entry>& entries);

// The 20 header bytes of an override header and room for its entries.
Bytes StartOverrideHeader(uint32_t nVersion, size_t nCount, size_t nEntrySize);

// A version-2 override header: 8-byte entries from 20, texts after them.
Bytes MakeOverrideHeader(const std::vector<std::pair<uint32_t, std::string>>& rows);

// A version-1 override header: 28-byte entries of (strref, first block).
Bytes MakeOldOverrideHeader(const std::vector<std::pair<uint32_t, uint32_t>>& rows);

// Appends one 524-byte string block (8 unused bytes, 512 of text, the next
// block's offset) and returns its offset.
uint32_t AddStringBlock(Bytes& strings, const std::string& text, uint32_t nNext);

} // namespace tlk_writer
