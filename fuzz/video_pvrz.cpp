// Texture pages from arbitrary bytes: unpack and check, then decode the texel
// blocks in software as drivers without compressed textures do.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/DxtPage.h"
#include "video/ResPVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    std::vector<uint8_t> unpacked;
    CPvrPage page;
    if (!UnpackPvrPage(pData, uint32_t(nSize), unpacked, page))
        return 0;
    if (int64_t(page.nWidth) * page.nHeight > (1 << 22))
        return 0;
    std::vector<uint32_t> pixels(size_t(page.nWidth) * size_t(page.nHeight));
    DecodeDxtPage(page.nFormat, page.nWidth, page.nHeight, page.pTexels, page.nTexelBytes, pixels.data());
    return 0;
}
