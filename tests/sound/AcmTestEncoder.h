// Test-only writer of ACM-style streams: a bit writer, the header, block heads and
// columns of every fill kind, and a lossless PCM encoder (no transform, one column,
// 16-bit linear codes).  Header-only so that benchmarks and fuzz seeds can use it too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace acmtest {

// Packs bits LSB-first, as the decoder reads them.
class CBitWriter
{
public:
    void Put(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_nUsed) {
            if (m_nUsed % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= uint8_t(((value >> i) & 1u) << (m_nUsed % 8));
        }
    }
    // Bits in reading order, e.g. "110" is a 1, a 1, then a 0; blanks are skipped.
    void PutCode(std::string_view bits)
    {
        for (char c : bits)
            if (c == '0' || c == '1')
                Put(c == '1', 1);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;  // the stream so far, last byte zero-padded
    size_t m_nUsed = 0;            // bits written
};

inline void WriteHeader(CBitWriter& w, uint32_t samples, int channels, int rate, int levels,
                        int rows)
{
    w.Put(0x032897, 24);
    w.Put(1, 8);
    w.Put(samples & 0xFFFF, 16);
    w.Put(samples >> 16, 16);
    w.Put(uint32_t(channels), 16);
    w.Put(uint32_t(rate), 16);
    w.Put(uint32_t(levels), 4);
    w.Put(uint32_t(rows), 12);
}

// Value table of the block: V(k) = k x step for -2^power <= k < 2^power.
inline void WriteBlockHead(CBitWriter& w, int power, int step)
{
    w.Put(uint32_t(power), 4);
    w.Put(uint16_t(step), 16);
}

// Largest |k| a kind codes; linear kinds of n bits code -2^(n-1) .. 2^(n-1) - 1.
inline int KindReach(int kind)
{
    if (kind >= 3 && kind <= 16)
        return 1 << (kind - 1);
    switch (kind) {
    case 17: case 18: case 19: return 1;
    case 20: case 21: case 22: return 2;
    case 23: case 24: return 3;
    case 26: case 27: return 4;
    case 29: return 5;
    default: return 0;
    }
}

namespace detail {

// Base-b digits of a group, lowest first; rows past the column count as value 0.
inline uint32_t GroupCode(const std::vector<int>& ks, size_t at, int digits, int base)
{
    uint32_t code = 0;
    for (int i = digits - 1; i >= 0; --i) {
        const int k = at + i < ks.size() ? ks[at + i] : 0;
        code = code * uint32_t(base) + uint32_t(k + base / 2);
    }
    return code;
}

inline uint32_t TwosIndex(int k) { return uint32_t(k < 0 ? k + 2 : k + 1); }   // -2 -1 1 2
inline uint32_t ThreesIndex(int k) { return uint32_t(k < 0 ? k + 3 : k); }     // -3 -2 2 3
inline uint32_t QuadCode(int k) { return uint32_t(k < 0 ? k + 4 : k + 3); }    // -4..-1 1..4

} // namespace detail

// The code of a non-zero value k after the prefix that announces one; kinds 17 and 18
// share it, as do 20 and 21, 23 and 24, 26 and 27.
inline void WriteValueCode(CBitWriter& w, int kind, int k)
{
    using namespace detail;
    switch (kind) {
    case 17: case 18: w.Put(k > 0, 1); break;
    case 20: case 21: w.Put(TwosIndex(k), 2); break;
    case 26: case 27: w.Put(QuadCode(k), 3); break;
    default:  // 23, 24
        if (k == 1 || k == -1)
            w.PutCode("0"), w.Put(k > 0, 1);
        else
            w.PutCode("1"), w.Put(ThreesIndex(k), 2);
    }
}

// Writes the 5-bit kind and the codes of one column holding the value indexes `ks`
// (each within the kind's reach).  Runs of zeros use the two-zero codes where a kind
// has them.
inline void WriteColumn(CBitWriter& w, int kind, const std::vector<int>& ks)
{
    using namespace detail;
    w.Put(uint32_t(kind), 5);
    const size_t n = ks.size();
    for (size_t i = 0; i < n;) {
        const int k = ks[i];
        if (kind >= 3 && kind <= 16) {
            w.Put(uint32_t(k + (1 << (kind - 1))), kind);
            ++i;
            continue;
        }
        switch (kind) {
        case 17: case 20: case 23: case 26:
            // A two-zero code also serves a single zero at the last row.
            if (k == 0 && (i + 1 == n || ks[i + 1] == 0)) {
                w.PutCode("0");
                i += 2;
                continue;
            }
            w.PutCode(k == 0 ? "10" : "11");
            if (k != 0)
                WriteValueCode(w, kind, k);
            break;
        case 18: case 21: case 24: case 27:
            w.PutCode(k == 0 ? "0" : "1");
            if (k != 0)
                WriteValueCode(w, kind, k);
            break;
        case 19: w.Put(GroupCode(ks, i, 3, 3), 5); i += 3; continue;
        case 22: w.Put(GroupCode(ks, i, 3, 5), 7); i += 3; continue;
        case 29: w.Put(GroupCode(ks, i, 2, 11), 7); i += 2; continue;
        default: break;  // kind 0: no codes
        }
        ++i;
    }
}

// Stores 16-bit PCM losslessly: no transform, one column of `rows` rows per block,
// every value as a 16-bit linear code over the table V(k) = k.
inline std::vector<uint8_t> EncodePcm(const std::vector<int16_t>& pcm, int channels, int rate,
                                      int rows)
{
    CBitWriter w;
    WriteHeader(w, uint32_t(pcm.size()), channels, rate, 0, rows);
    for (size_t at = 0; at < pcm.size(); at += size_t(rows)) {
        std::vector<int> ks(size_t(rows), 0);
        for (size_t r = 0; r < size_t(rows) && at + r < pcm.size(); ++r)
            ks[r] = pcm[at + r];
        WriteBlockHead(w, 15, 1);
        WriteColumn(w, 16, ks);
    }
    return w.Bytes();
}

} // namespace acmtest
