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

inline void PutU16(Bytes& out, size_t at, uint16_t n)
{
    memcpy(out.data() + at, &n, sizeof n);
}

inline void PutU32(Bytes& out, size_t at, uint32_t n)
{
    memcpy(out.data() + at, &n, sizeof n);
}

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
inline Bytes MakeTalkFile(const std::vector<Entry>& entries)
{
    const size_t nStrings = 18 + 26 * entries.size();
    Bytes out(nStrings);
    memcpy(out.data(), "TLK V1  ", 8);
    PutU32(out, 10, uint32_t(entries.size()));
    PutU32(out, 14, uint32_t(nStrings));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        size_t at = 18 + 26 * i;
        PutU16(out, at, e.flags);
        memcpy(out.data() + at + 2, e.sound.data(), e.sound.size() < 8 ? e.sound.size() : 8);
        PutU32(out, at + 10, e.volume);
        PutU32(out, at + 14, e.pitch);
        PutU32(out, at + 18, uint32_t(out.size() - nStrings));
        PutU32(out, at + 22, uint32_t(e.text.size()));
        out.insert(out.end(), e.text.begin(), e.text.end());
    }
    return out;
}

// The 20 header bytes of an override header and room for its entries.
inline Bytes StartOverrideHeader(uint32_t nVersion, size_t nCount, size_t nEntrySize)
{
    Bytes out(20 + nEntrySize * nCount);
    memcpy(out.data(), "TLK ", 4);
    PutU32(out, 4, nVersion);
    PutU32(out, 12, uint32_t(nCount));
    PutU32(out, 16, 20);
    return out;
}

// A version-2 override header: 8-byte entries from 20, texts after them.
inline Bytes MakeOverrideHeader(const std::vector<std::pair<uint32_t, std::string>>& rows)
{
    Bytes out = StartOverrideHeader(2, rows.size(), 8);
    for (size_t i = 0; i < rows.size(); ++i) {
        PutU32(out, 20 + 8 * i, rows[i].first);
        PutU32(out, 24 + 8 * i, uint32_t(out.size() - 20));
        out.insert(out.end(), rows[i].second.begin(), rows[i].second.end());
        out.push_back(0);
    }
    return out;
}

// A version-1 override header: 28-byte entries of (strref, first block).
inline Bytes MakeOldOverrideHeader(const std::vector<std::pair<uint32_t, uint32_t>>& rows)
{
    Bytes out = StartOverrideHeader(1, rows.size(), 28);
    for (size_t i = 0; i < rows.size(); ++i) {
        PutU32(out, 20 + 28 * i, rows[i].first);
        PutU32(out, 44 + 28 * i, rows[i].second);
    }
    return out;
}

// Appends one 524-byte string block (8 unused bytes, 512 of text, the next
// block's offset) and returns its offset.
inline uint32_t AddStringBlock(Bytes& strings, const std::string& text, uint32_t nNext)
{
    uint32_t at = uint32_t(strings.size());
    strings.resize(strings.size() + 524);
    memcpy(strings.data() + at + 8, text.data(), text.size() < 512 ? text.size() : 512);
    PutU32(strings, at + 520, nNext);
    return at;
}

} // namespace tlk_writer
