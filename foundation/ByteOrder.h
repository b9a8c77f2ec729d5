// Little-endian fields of file records, read from and written to bytes that
// need not be aligned. Every file format of the program stores its numbers this way.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteLE16(uint8_t* p, uint16_t n)
{
    p[0] = uint8_t(n), p[1] = uint8_t(n >> 8);
}

inline void WriteLE32(uint8_t* p, uint32_t n)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(n >> (8 * i));
}
