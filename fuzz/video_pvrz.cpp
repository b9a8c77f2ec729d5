// Texture pages from arbitrary bytes: unpack and check, then decode the texel
// blocks in software as drivers without compressed textures do.
// The input is the unpacked page; the target packs it into a page file itself,
// since random bytes almost never form a zlib stream and would stop at the
// inflate, leaving the header checks and the block decoder unreached.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ByteOrder.h"
#include "video/DxtPage.h"
#include "video/ResPVR.h"

namespace {

// The page file of an unpacked page: its length, then its zlib stream.
const std::vector<uint8_t>& PackPage(const uint8_t* pData, size_t nSize)
{
    static std::vector<uint8_t> file;
    uLongf nPacked = compressBound(uLong(nSize));
    file.resize(4 + nPacked);
    WriteLE32(file.data(), uint32_t(nSize));
    if (compress2(file.data() + 4, &nPacked, pData, uLong(nSize), Z_BEST_SPEED) != Z_OK)
        file.clear();
    else
        file.resize(4 + nPacked);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    const std::vector<uint8_t>& file = PackPage(pData, nSize);
    std::vector<uint8_t> unpacked;
    CPvrPage page;
    if (!UnpackPvrPage(file.data(), uint32_t(file.size()), unpacked, page))
        return 0;
    if (int64_t(page.nWidth) * page.nHeight > (1 << 22))
        return 0;
    std::vector<uint32_t> pixels(size_t(page.nWidth) * size_t(page.nHeight));
    DecodeDxtPage(page.nFormat, page.nWidth, page.nHeight, page.pTexels, page.nTexelBytes, pixels.data());
    return 0;
}
