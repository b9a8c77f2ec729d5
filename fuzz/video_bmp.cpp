// Bitmaps from arbitrary bytes: parse, read every pixel, and decode into a
// scratch area with and without the border and key colour flags.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/MosData.h"
#include "video/VidBitmap.h"
#include "video/VidImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CBmpData bmp;
    if (!bmp.ParseBitmap(pData, uint32_t(nSize)))
        return 0;
    int32_t nWidth = bmp.GetWidth();
    int32_t nHeight = bmp.GetHeight();
    if (int64_t(nWidth + 2) * (nHeight + 2) > (1 << 20))
        return 0;
    uint32_t nColor = 0;
    for (int32_t y = -1; y <= nHeight; ++y)
        for (int32_t x = -1; x <= nWidth; ++x)
            nColor += bmp.GetPixelValue(x, y) + (bmp.GetPixelColor(nColor, x, y) ? 1 : 0);
    CVidImage image;
    std::vector<uint32_t> area(size_t(nWidth + 2) * size_t(nHeight + 2));
    for (uint32_t dwFlags : {0u, 0x4005u, 0x80005u})
        DecodeBitmap(image, bmp, area.data(), (nWidth + 2) * 4, dwFlags);
    return 0;
}
