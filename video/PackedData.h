// Compressed containers of animations and mosaics.
//
//   offset  size  meaning
//   0       4     signature ("BAMC", "MOSC")
//   4       4     version ("V1  ")
//   8       4     length of the unpacked data
//   12      ...   zlib stream of the unpacked data
#pragma once

#include <cstdint>
#include <vector>

// Unpacks a container into out; false when the header is cut short, the stated
// length is more than zlib could ever produce from the stream, or the stream is
// damaged. nUnpacked is the number of bytes the stream gave.
bool UnpackContainer(const uint8_t* pData, uint32_t nSize, std::vector<uint8_t>& out,
                     uint32_t& nUnpacked);
