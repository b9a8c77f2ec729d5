#include "video/PackedData.h"

#include "foundation/ByteOrder.h"

#include <zlib.h>

namespace {

constexpr uint32_t kHeader = 12;
constexpr uint64_t kMaxInflateRatio = 1032; // zlib cannot pack more into one byte

} // namespace

bool UnpackContainer(const uint8_t* pData, uint32_t nSize, std::vector<uint8_t>& out,
                     uint32_t& nUnpacked)
{
    nUnpacked = 0;
    if (pData == nullptr || nSize < kHeader)
        return false;
    const uint32_t nLength = ReadLE32(pData + 8);
    // Refused before anything is allocated: a few bytes cannot ask for gigabytes.
    if (nLength > (uint64_t(nSize) - kHeader) * kMaxInflateRatio + 64)
        return false;
    out.resize(size_t(nLength) + 1);
    uLongf nOut = uLongf(nLength + 1);
    if (uncompress(out.data(), &nOut, pData + kHeader, nSize - kHeader) != Z_OK)
        return false;
    nUnpacked = uint32_t(nOut);
    return true;
}
