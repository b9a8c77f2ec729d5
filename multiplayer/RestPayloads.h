#pragma once

// The payloads of the rest packets, after the 3-byte packet head, every
// number little-endian:
//
//   'r','R'  u32 quality, u8 inn, u8 movie, u32 cost             10 bytes
//   'r','A'  u8 dream (255 none), u32 quality, u8 inn, u8 movie,
//            u32 cost                                            11 bytes
//
// Read takes a payload only when it has exactly that many bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CRestPayload {
    uint8_t m_nDream = 255;   // the announcement's only: the host's dream, 255 none
    uint32_t m_nQuality = 0;  // hit points a period heals
    uint8_t m_bInn = 0;       // a room bought in a store
    uint8_t m_bMovie = 0;     // the rest ends with its movie
    uint32_t m_nCost = 0;     // price of one period
};

namespace rest_payloads {

constexpr size_t kRequestSize = 10;
constexpr size_t kAnnounceSize = 11;

std::vector<uint8_t> WriteRequest(const CRestPayload& fields);
std::vector<uint8_t> WriteAnnounce(const CRestPayload& fields);
bool ReadRequest(const std::vector<uint8_t>& payload, CRestPayload& fields);
bool ReadAnnounce(const std::vector<uint8_t>& payload, CRestPayload& fields);

}  // namespace rest_payloads
