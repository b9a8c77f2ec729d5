#include "video/VidFont.h"

#include <SDL2/SDL_timer.h>

#include <cstring>

#include "app/Options.h"
#include "foundation/Geometry.h"
#include "resource/ResourceIndex.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/ResFont.h"
#include "video/VidCell.h"

namespace {

struct SFontColor {
    const char* pszName;
    uint32_t rgbColor;
};

constexpr SFontColor kFontColors[] = {
    {"TREVAN", 0x0EADE2},
    {"STONESML", 0xCECECE},
    {"STONEBIG", 0xBCBCBC},
    {"INITIALS", 0x008CB9},
};

// The symbol fonts are always drawn from their animation resources.
bool IsSymbolFont(const CResRef& resRef)
{
    return resRef == "STATES2" || resRef == "INITIALS";
}

// The cursor shows in one of every three 350-millisecond periods.
constexpr uint32_t kCursorPeriod = 350;

} // namespace

CVidFont::CVidFont() = default;

CVidFont::~CVidFont()
{
    delete m_pBamCell;
    m_cResFont.SetResRef(CResRef());
}

void CVidFont::SetResRef(const CResRef& resRef)
{
    // The language's font when it names one that exists, else the one
    // asked for (a font chosen before on this object does not stay).
    char szOverride[16];
    ReadOptionString("Fonts", GetLanguage(), "", szOverride, sizeof szOverride);
    bool bBound = false;
    if (szOverride[0] != '\0') {
        CResRef fontOverride;
        fontOverride = szOverride;
        m_cResFont.SetResRef(fontOverride);
        bBound = m_cResFont.m_pRes != nullptr;
    }
    if (!bBound)
        m_cResFont.SetResRef(resRef);

    delete m_pBamCell;
    m_pBamCell = nullptr;
    if (m_cResFont.m_pRes == nullptr || IsSymbolFont(resRef))
        m_pBamCell = new CVidCell(resRef, true);

    m_rgbColor = 0xFFFFFF;
    for (const SFontColor& color : kFontColors)
        if (resRef == color.pszName)
            m_rgbColor = color.rgbColor;
}

CBitmapFont* CVidFont::GetLinkedFont() const
{
    auto pRes = dynamic_cast<CResFont*>(m_cResFont.m_pRes);
    return pRes != nullptr ? pRes->GetFont() : nullptr;
}

CBitmapFont* CVidFont::GetBitmapFont() const
{
    return m_pBamCell == nullptr ? GetLinkedFont() : nullptr;
}

bool CVidFont::Demand()
{
    if (m_pBamCell != nullptr)
        return m_pBamCell->GetCellData() != nullptr;
    return GetBitmapFont() != nullptr;
}

uint32_t CVidFont::MultiplyColors(uint32_t rgbColor, uint32_t rgbMultiply)
{
    constexpr float kScale = 0.003921569f;
    uint32_t nResult = 0xFF000000;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        const float a = float((rgbColor >> nShift) & 0xFF) * kScale;
        const float b = float((rgbMultiply >> nShift) & 0xFF) * kScale;
        const float fProduct = a * b * 255.0f;
        nResult |= (uint32_t(fProduct) & 0xFF) << nShift;
    }
    return nResult;
}

uint32_t CVidFont::MixColors(uint32_t rgbColor, uint32_t rgbMultiply)
{
    return DrawColor(MultiplyColors(rgbColor, rgbMultiply));
}

void CVidFont::SetTextBlending()
{
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_ONE, DRAW_BF_ONE_MINUS_SRC_ALPHA);
}

int32_t CVidFont::GetStringWidth(const char* pszText, int32_t nWidthLimit)
{
    if (m_pBamCell != nullptr)
        return BamStringWidth(pszText);
    CBitmapFont* pFont = GetBitmapFont();
    return pFont != nullptr ? pFont->GetStringWidth(nWidthLimit, pszText) : 0;
}

int32_t CVidFont::GetStringHeight(const char* pszText, int32_t nWidthLimit)
{
    if (m_pBamCell != nullptr)
        return BamFrameHeight(1);
    CBitmapFont* pFont = GetBitmapFont();
    return pFont != nullptr ? pFont->GetTextHeight(nWidthLimit, pszText) : 0;
}

int32_t CVidFont::GetLineHeight()
{
    if (m_pBamCell != nullptr)
        return BamFrameHeight(0);
    CBitmapFont* pFont = GetBitmapFont();
    return pFont != nullptr ? pFont->GetLineHeight() : 0;
}

int32_t CVidFont::GetFontHeight()
{
    if (m_pBamCell != nullptr)
        return BamFrameHeight(1);
    CBitmapFont* pFont = GetBitmapFont();
    return pFont != nullptr ? pFont->GetLineHeight() : 0;
}

int32_t CVidFont::TextOut(const char* pszText, int32_t x, int32_t y, const CRect& rClip)
{
    if (m_pBamCell != nullptr) {
        BamTextOut(pszText, x, y, rClip);
        return 1;
    }
    CBitmapFont* pFont = GetBitmapFont();
    if (pFont == nullptr)
        return 1;
    SetTextBlending();
    const uint32_t nKept = MixColors(m_rgbColor, m_rgbMultiply);
    const int32_t nTop = y - pFont->GetLineHeight();
    pFont->DrawText(pszText, CRect(x, nTop, x + 4096, nTop + 4096), rClip, 0, 0, 0, -1, 0, -1, -1, false);
    DrawColor(nKept);
    return 1;
}

int32_t CVidFont::TextOutRect(const char* pszText, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                              const CRect& rClip, int32_t nAlign, uint32_t nFlags, bool bShadow)
{
    CBitmapFont* pFont = GetLinkedFont();
    if (pFont == nullptr)
        return 0;
    SetTextBlending();
    const uint32_t nKept = MixColors(m_rgbColor, m_rgbMultiply);
    const int32_t nUsed = pFont->DrawText(pszText, CRect(x, y, x + nWidth, y + nHeight), rClip, nAlign, nFlags, 0,
                                          -1, 0, -1, -1, bShadow);
    DrawColor(nKept);
    return nUsed;
}

int32_t CVidFont::TextOutEdit(const char* pszText, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                              const CRect& rClip, int32_t nAlign, uint32_t nFlags, int32_t nCursor,
                              int32_t nSelStart, int32_t nSelEnd)
{
    CBitmapFont* pFont = GetBitmapFont();
    if (pFont == nullptr)
        return 0;
    if (SDL_GetTicks() / kCursorPeriod % 3 != 0)
        nCursor = -1;
    const bool bPushed = DrawPushState();
    SetTextBlending();
    const uint32_t nKept = MixColors(m_rgbColor, m_rgbMultiply);
    const int32_t nUsed = pFont->DrawText(pszText, CRect(x, y, x + nWidth, y + nHeight), rClip, nAlign, nFlags, 0,
                                          nCursor, '|', nSelStart, nSelEnd, false);
    DrawColor(nKept);
    if (bPushed)
        DrawPopState();
    return nUsed;
}

int32_t CVidFont::SelectBamCharacter(const uint8_t* p)
{
    const uint8_t c = p[0];
    m_pBamCell->SequenceSet(uint16_t(uint8_t(c - 1)));
    if (IsDoubleByteText() && IsDBCSLeadByte(c) && p[1] != 0) {
        m_pBamCell->FrameSet(uint16_t(p[1] - 1));
        return 2;
    }
    m_pBamCell->FrameSet(0);
    return 1;
}

int32_t CVidFont::BamStringWidth(const char* pszText)
{
    if (m_pBamCell == nullptr || pszText == nullptr)
        return 0;
    int32_t nWidth = 0;
    for (auto p = reinterpret_cast<const uint8_t*>(pszText); *p != 0;) {
        p += SelectBamCharacter(p);
        CSize size;
        m_pBamCell->GetCurrentFrameSize(size);
        nWidth += size.cx;
    }
    return nWidth;
}

void CVidFont::BamTextOut(const char* pszText, int32_t x, int32_t y, const CRect& rClip)
{
    if (m_pBamCell == nullptr || pszText == nullptr)
        return;
    for (auto p = reinterpret_cast<const uint8_t*>(pszText); *p != 0;) {
        p += SelectBamCharacter(p);
        CPoint ptCenter;
        CSize size;
        m_pBamCell->GetCurrentCenterPoint(ptCenter);
        m_pBamCell->GetCurrentFrameSize(size);
        m_pBamCell->Render(x + ptCenter.x, y, rClip, nullptr, 0, 0, 255);
        x += size.cx;
    }
}

int32_t CVidFont::BamFrameHeight(uint16_t nSequence)
{
    CSize size;
    return m_pBamCell->GetFrameSize(nSequence, 0, size) ? size.cy : 0;
}
