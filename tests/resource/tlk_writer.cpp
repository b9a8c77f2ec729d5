#include "resource/tlk_writer.h"

namespace tlk_writer {

void PutU16(Bytes& out, size_t at, uint16_t n)
{
    memcpy(out.data() + at, &n, sizeof n);
}

void PutU32(Bytes& out, size_t at, uint32_t n)
{
    memcpy(out.data() + at, &n, sizeof n);
}

Bytes MakeTalkFile(const std::vector<Entry>& entries)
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

Bytes StartOverrideHeader(uint32_t nVersion, size_t nCount, size_t nEntrySize)
{
    Bytes out(20 + nEntrySize * nCount);
    memcpy(out.data(), "TLK ", 4);
    PutU32(out, 4, nVersion);
    PutU32(out, 12, uint32_t(nCount));
    PutU32(out, 16, 20);
    return out;
}

Bytes MakeOverrideHeader(const std::vector<std::pair<uint32_t, std::string>>& rows)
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

Bytes MakeOldOverrideHeader(const std::vector<std::pair<uint32_t, uint32_t>>& rows)
{
    Bytes out = StartOverrideHeader(1, rows.size(), 28);
    for (size_t i = 0; i < rows.size(); ++i) {
        PutU32(out, 20 + 28 * i, rows[i].first);
        PutU32(out, 44 + 28 * i, rows[i].second);
    }
    return out;
}

uint32_t AddStringBlock(Bytes& strings, const std::string& text, uint32_t nNext)
{
    uint32_t at = uint32_t(strings.size());
    strings.resize(strings.size() + 524);
    memcpy(strings.data() + at + 8, text.data(), text.size() < 512 ? text.size() : 512);
    PutU32(strings, at + 520, nNext);
    return at;
}

}  // namespace tlk_writer
