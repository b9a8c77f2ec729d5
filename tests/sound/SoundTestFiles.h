// Test-only writers of the containers around ACM-style streams (WAVC resources and
// SFAD music files) and small file helpers.  Header-only for tests, fuzz seeds and
// benchmarks alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A WAVC resource: the 28-byte header, `gap` bytes of padding, then `acm`.  The decoded
// size is given apart from the stream so a test can claim more than it holds.
inline std::vector<uint8_t> MakeWavc(const std::vector<uint8_t>& acm, uint32_t decodedBytes,
                                     int channels, int bits, int rate, uint32_t gap = 0)
{
    std::vector<uint8_t> out;
    PutTag(out, "WAVC");
    PutTag(out, "V1.0");
    PutLe(out, decodedBytes, 4);
    PutLe(out, uint32_t(acm.size()), 4);
    PutLe(out, 28 + gap, 4);
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(bits), 2);
    PutLe(out, uint32_t(rate), 2);
    PutLe(out, 0, 2);
    out.resize(out.size() + gap, 0xEE);
    out.insert(out.end(), acm.begin(), acm.end());
    return out;
}

// An SFAD music file: the tag, the prefix length big-endian, the prefix, the stream.
inline std::vector<uint8_t> MakeSfad(const std::vector<uint8_t>& prefix,
                                     const std::vector<uint8_t>& acm)
{
    std::vector<uint8_t> out;
    PutTag(out, "SFAD");
    const uint32_t n = uint32_t(prefix.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(n >> shift));
    out.insert(out.end(), prefix.begin(), prefix.end());
    out.insert(out.end(), acm.begin(), acm.end());
    return out;
}

inline std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& pcm)
{
    std::vector<uint8_t> out(pcm.size() * 2);
    if (!out.empty())
        std::memcpy(out.data(), pcm.data(), out.size());
    return out;
}

// A RIFF/WAVE sound of 16-bit mono PCM at the given rate.
inline std::vector<uint8_t> RiffMono16(const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, uint32_t(36 + samples.size() * 2), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, uint32_t(samples.size() * 2), 4);
    for (int16_t s : samples)
        PutLe(out, uint16_t(s), 2);
    return out;
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace soundtest
