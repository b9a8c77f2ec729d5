// Bitmap fonts from arbitrary bytes: read the sections, then lay text out
// in every size with wrapping, kerning, UTF-8 and the line limit, and
// measure it as the drawing code does.

#include <cstddef>
#include <cstdint>

#include "video/BitmapFont.h"

namespace {

const char* const kTexts[] = {
    "",
    "The quick brown fox jumps over the lazy dog.\nAVA To Wa",
    "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xFF\xE2\x82 a\n\n b",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaaaaaa",
};

CFontLayoutEntry g_entries[256];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CBitmapFont* pFont = CBitmapFont::Create("FUZZ", pData, uint32_t(nSize));
    if (pFont == nullptr)
        return 0;
    for (int32_t nFontSize = 0; nFontSize < pFont->GetSizeCount() && nFontSize < 4; ++nFontSize)
        for (const char* pszText : kTexts)
            for (int32_t nLimit : {0, 40, 4096}) {
                int32_t nCount = 0;
                pFont->LayoutText(g_entries, 256, nCount, pszText, nLimit, nFontSize, nLimit == 40 ? 2 : 0);
                if (nCount > 256)
                    __builtin_trap();
            }
    for (const char* pszText : kTexts) {
        pFont->GetStringWidth(100, pszText);
        pFont->GetTextHeight(100, pszText);
    }
    pFont->GetLineHeight();
    delete pFont;
    return 0;
}
