// Mosaic resources from arbitrary bytes: parse, convert V1 to pixels, walk
// the V2 data blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/MosData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CMosData mos;
    if (!mos.ParseMosaic(pData, uint32_t(nSize)))
        return 0;
    // Keep the picture to a size the fuzzer can afford.
    if (uint64_t(mos.GetWidth()) * mos.GetHeight() <= (1u << 22)) {
        std::vector<uint32_t> pixels;
        mos.ConvertToPixels(pixels);
    }
    uint32_t nSum = 0;
    for (uint32_t n = 0; n < mos.GetDataBlockCount(); ++n)
        nSum += mos.GetDataBlock(n)->nPage;
    (void)nSum;
    return 0;
}
