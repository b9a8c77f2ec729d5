// Paper-doll images from arbitrary bytes: parse through the demand path, then
// read every pixel pair the header promises.

#include <cstddef>
#include <cstdint>

#include "resource/ResMedia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CResPLT plt;
    plt.SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    if (plt.Demand() == nullptr)
        return 0;
    uint64_t nPixels = uint64_t(plt.GetWidth()) * plt.GetHeight();
    const uint8_t* p = plt.GetPixels();
    unsigned nSum = 0;
    for (uint64_t i = 0; i < nPixels; ++i)
        nSum += p[2 * i] + (p[2 * i + 1] < 7 ? 1u : 0u);
    return nSum == 0xFFFFFFFF ? 1 : 0;
}
