#include "video/BitmapFont.h"

#include <SDL2/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ByteOrder.h"
#include "foundation/Geometry.h"
#include "libsql/sql_text.h"
#include "video/DrawLayer.h"
#include "video/MosData.h"
#include "video/VidBitmap.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kSizeRecord = 16;
constexpr uint32_t kMetricRecord = 16;
constexpr uint32_t kKernRecord = 8;
constexpr uint32_t kQuadRecord = 14;

// Pen positions are truncated floats. Values from a damaged or extreme font
// are held to a range whose sums, and products with a UI or window size in
// the conversions between the two, stay inside 32 bits.
constexpr int32_t kPositionLimit = 1 << 18;

int32_t Trunc(float f)
{
    if (std::isnan(f))
        return 0;
    return int32_t(std::clamp(f, -float(kPositionLimit), float(kPositionLimit)));
}

int32_t ClampPosition(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, -kPositionLimit, kPositionLimit));
}

float ReadFloat(const uint8_t* p)
{
    uint32_t n = ReadLE32(p);
    float f;
    std::memcpy(&f, &n, sizeof f);
    return f;
}

// The layout buffers: one for measuring, one shared by every draw. Only the
// game thread lays text out.
CFontLayoutEntry g_measureEntries[FONT_MEASURE_ENTRIES];
CFontLayoutEntry g_drawEntries[FONT_DRAW_ENTRIES];

} // namespace

CBitmapFont* CBitmapFont::Create(const char* pszName, const void* pData, uint32_t nSize)
{
    CBitmapFont* pFont = new CBitmapFont;
    snprintf(pFont->m_szName, sizeof pFont->m_szName, "%s", pszName != nullptr ? pszName : "");
    if (pData == nullptr || !pFont->Read(static_cast<const uint8_t*>(pData), nSize)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "font %s: damaged font data refused", pFont->m_szName);
        delete pFont;
        return nullptr;
    }
    return pFont;
}

CBitmapFont::~CBitmapFont()
{
    FreePages();
}

// Reads the sections into copies (the data need not be aligned) after
// checking that they fit the data, that the glyphs' pair counts stay within
// the kerning section and that every quad names an existing page.
bool CBitmapFont::Read(const uint8_t* pData, uint32_t nSize)
{
    if (nSize < kHeaderSize)
        return false;
    const uint64_t nGlyphs = ReadLE32(pData);
    const uint64_t nSizes = ReadLE16(pData + 4);
    const uint64_t nPages = ReadLE16(pData + 6);
    const uint64_t nPairs = ReadLE32(pData + 12);
    if (nSizes == 0)
        return false;
    const uint64_t nCells = nSizes * nGlyphs;
    const uint64_t nCodesAt = kHeaderSize;
    const uint64_t nSizesAt = nCodesAt + 4 * nGlyphs;
    const uint64_t nMetricsAt = nSizesAt + kSizeRecord * nSizes;
    const uint64_t nKerningAt = nMetricsAt + kMetricRecord * nCells;
    const uint64_t nQuadsAt = nKerningAt + kKernRecord * nPairs;
    if (nQuadsAt + kQuadRecord * nCells > nSize)
        return false;

    m_pCodes.resize(nGlyphs);
    for (uint64_t i = 0; i < nGlyphs; ++i)
        m_pCodes[i] = int32_t(ReadLE32(pData + nCodesAt + 4 * i));
    m_pSizes.resize(nSizes);
    for (uint64_t i = 0; i < nSizes; ++i) {
        const uint8_t* p = pData + nSizesAt + kSizeRecord * i;
        m_pSizes[i] = {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12)};
    }
    m_pKerning.resize(nPairs);
    for (uint64_t i = 0; i < nPairs; ++i) {
        const uint8_t* p = pData + nKerningAt + kKernRecord * i;
        m_pKerning[i] = {int32_t(ReadLE32(p)), ReadFloat(p + 4)};
    }
    m_pMetrics.resize(nCells);
    m_ppKerning.assign(nCells, nullptr);
    uint64_t nPair = 0;
    for (uint64_t i = 0; i < nCells; ++i) {
        const uint8_t* p = pData + nMetricsAt + kMetricRecord * i;
        CFontMetric& m = m_pMetrics[i];
        m = {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadLE32(p + 12)};
        if (m.nPairs == 0)
            continue;
        if (m.nPairs > nPairs - nPair)
            return false;
        m_ppKerning[i] = &m_pKerning[nPair];
        nPair += m.nPairs;
    }
    m_pQuads.resize(nCells);
    for (uint64_t i = 0; i < nCells; ++i) {
        const uint8_t* p = pData + nQuadsAt + kQuadRecord * i;
        CFontQuad& q = m_pQuads[i];
        q = {ReadLE16(p), int16_t(ReadLE16(p + 2)), int16_t(ReadLE16(p + 4)), ReadLE16(p + 6),
             ReadLE16(p + 8), ReadLE16(p + 10), ReadLE16(p + 12)};
        if (q.nPage >= nPages)
            return false;
    }
    m_pPages.assign(nPages, CFontPage{0, 0, 0});
    m_nSpaceGlyph = FindCode(32);
    return true;
}

int32_t LoadBitmapTexture(const char* pszName, int32_t* pWidth, int32_t* pHeight)
{
    CResRef resRef;
    resRef = pszName;
    CVidBitmap bitmap(resRef);
    const CBmpData* pBmp = bitmap.GetBmpData();
    const int32_t nSlot = DrawCreateTexture(GL_LINEAR, false);
    DrawBindTexture(nSlot);
    *pWidth = *pHeight = 0;
    // The pixels go up as they are stored; only 32-bit rows without padding
    // hold what the upload reads.
    if (pBmp != nullptr && pBmp->GetBitCount() == 32 && pBmp->GetStride() == uint32_t(pBmp->GetWidth()) * 4) {
        *pWidth = pBmp->GetWidth();
        *pHeight = pBmp->GetHeight();
        DrawTextureImage(pBmp->GetWidth(), pBmp->GetHeight(), pBmp->GetPixelData());
    }
    return nSlot;
}

void DrawTexturedRectXYWH(int32_t x, int32_t y, int32_t nTextureX, int32_t nTextureY, int32_t nWidth,
                          int32_t nHeight, int32_t nTextureWidth, int32_t nTextureHeight, const CRect* pClip)
{
    (void)nTextureWidth, (void)nTextureHeight;  // the draw layer counts in texels of the bound slot
    const CRect rOwn(x, y, x + nWidth, y + nHeight);
    DrawTexturedRect(x, y, CSize(nWidth, nHeight), pClip != nullptr ? *pClip : rOwn, CPoint(nTextureX, nTextureY), 0);
}

int32_t CBitmapFont::FindGlyph(const int32_t* pCodes, int32_t nCount, int32_t nCode)
{
    const int32_t* pEnd = pCodes + std::max(nCount, 0);
    const int32_t* p = std::lower_bound(pCodes, pEnd, nCode);
    const int32_t nIndex = int32_t(p - pCodes);
    return p != pEnd && *p == nCode ? nIndex : -nIndex - 1;
}

const CFontKernPair* CBitmapFont::FindKerning(const CFontKernPair* pPairs, int32_t nCount, int32_t nCode)
{
    if (pPairs == nullptr || nCount <= 0 || nCode < 0)
        return nullptr;
    const CFontKernPair* pEnd = pPairs + nCount;
    const CFontKernPair* p = std::lower_bound(
        pPairs, pEnd, nCode, [](const CFontKernPair& pair, int32_t n) { return pair.nCode < n; });
    return p != pEnd && p->nCode == nCode ? p : nullptr;
}

int32_t CBitmapFont::LineHeightOf(int32_t nSize) const
{
    const CFontSize& s = m_pSizes[size_t(nSize)];
    return Trunc(s.fAbove + s.fBelow);
}

int32_t CBitmapFont::GetSizeLineHeight(int32_t nSize) const
{
    return nSize >= 0 && nSize < GetSizeCount() ? LineHeightOf(nSize) : 0;
}

int32_t CBitmapFont::PickSize(bool& bNoScale) const
{
    const int32_t nNominal = LineHeightOf(GetSizeCount() >= 3 ? 1 : 0);
    for (int32_t s = GetSizeCount() - 1; s >= 0; --s) {
        if (CVidMode::ScaleYToUI(LineHeightOf(s)) <= nNominal) {
            bNoScale = false;
            return s;
        }
    }
    bNoScale = true;
    return 0;
}

int32_t CBitmapFont::GetLineHeight() const
{
    bool bNoScale;
    const int32_t nHeight = LineHeightOf(PickSize(bNoScale));
    return bNoScale ? nHeight : CVidMode::ScaleYToUI(nHeight);
}

int32_t CBitmapFont::LayoutText(CFontLayoutEntry* pEntries, int32_t nCapacity, int32_t& nCount, const char* pszText,
                                int32_t nWidthLimit, int32_t nSize, int32_t nMaxLines) const
{
    const CFontMetric* pMetrics = m_pMetrics.data() + size_t(nSize) * m_pCodes.size();
    const CFontKernPair* const* ppKerning = m_ppKerning.data() + size_t(nSize) * m_pCodes.size();
    // A broken UTF-8 sequence ends the text; a stray byte is a negative code
    // that no glyph has.
    const char* p = pszText != nullptr ? pszText : "";
    int32_t nEntries = 0, nLines = 0;
    int32_t nLine = -1;  // the current line's entry
    int32_t nBlank = -1; // the last blank's entry on the current line
    while (nEntries < nCapacity) {
        const int32_t nCode = sql_utf8next(&p);
        if (nLine < 0) {
            if (nMaxLines > 0 && nLines >= nMaxLines)
                break;
            pEntries[nEntries] = {-1, 0};
            nLine = nEntries++;
            ++nLines;
        }
        if (nCode == 0)
            break;
        if (nCode == '\n') {
            nLine = nBlank = -1;
            continue;
        }
        if (nEntries >= nCapacity)
            break;
        if (nCode == ' ')
            nBlank = nEntries;
        const int32_t nGlyph = FindCode(nCode);
        if (nGlyph < 0)
            continue;

        const CFontMetric& m = pMetrics[nGlyph];
        CFontLayoutEntry& line = pEntries[nLine];
        if (nEntries == nLine + 1) {
            line.x = Trunc(std::max(m.fLeft, 0.0f));
        } else {
            const int32_t nPrevious = pEntries[nEntries - 1].nGlyph;
            line.x = Trunc(pMetrics[nPrevious].fRight + m.fLeft + float(line.x));
            const CFontKernPair* pPair = FindKerning(ppKerning[nGlyph], int32_t(m.nPairs), m_pCodes[size_t(nPrevious)]);
            if (pPair != nullptr)
                line.x = Trunc(float(line.x) + pPair->fAdjustment);
        }
        CFontLayoutEntry& entry = pEntries[nEntries++];
        entry = {nGlyph, line.x};
        line.x = Trunc(float(line.x) + m.fAdvance);

        if (line.x <= nWidthLimit || nBlank < 0)
            continue;
        // Wrap at the last blank: the blank's entry starts the next line and
        // the glyphs after it move to that line's start.
        line.x = pEntries[nBlank].x;
        if (nMaxLines > 0 && nLines >= nMaxLines)
            break;
        pEntries[nBlank] = {-1, 0};
        nLine = nBlank;
        nBlank = -1;
        ++nLines;
        if (nLine + 1 < nEntries) {
            const CFontLayoutEntry& first = pEntries[nLine + 1];
            const float fShift = float(first.x) - std::max(pMetrics[first.nGlyph].fLeft, 0.0f);
            for (int32_t i = nLine + 1; i < nEntries; ++i)
                pEntries[i].x = Trunc(float(pEntries[i].x) - fShift);
            pEntries[nLine].x = Trunc(float(entry.x) + m.fAdvance);
        }
    }
    nCount = nEntries;
    return nLines;
}

int32_t CBitmapFont::GetStringWidth(int32_t nWidthLimit, const char* pszText) const
{
    bool bNoScale;
    const int32_t nSize = PickSize(bNoScale);
    const int32_t nLimit = bNoScale ? nWidthLimit : CVidMode::ScaleXToWindow(nWidthLimit);
    int32_t nCount = 0;
    LayoutText(g_measureEntries, FONT_MEASURE_ENTRIES, nCount, pszText, nLimit, nSize, 0);
    int32_t nWidest = 0;
    for (int32_t i = 0; i < nCount; ++i)
        if (g_measureEntries[i].nGlyph < 0)
            nWidest = std::max(nWidest, g_measureEntries[i].x);
    return bNoScale ? nWidest : CVidMode::ScaleXToUI(nWidest);
}

int32_t CBitmapFont::GetTextHeight(int32_t nWidthLimit, const char* pszText) const
{
    bool bNoScale;
    const int32_t nSize = PickSize(bNoScale);
    const int32_t nLimit = bNoScale ? nWidthLimit : CVidMode::ScaleXToWindow(nWidthLimit);
    int32_t nCount = 0;
    const int32_t nLines = LayoutText(g_measureEntries, FONT_MEASURE_ENTRIES, nCount, pszText, nLimit, nSize, 0);
    const int32_t nHeight = ClampPosition(int64_t(nLines) * LineHeightOf(nSize));
    return bNoScale ? nHeight : CVidMode::ScaleYToUI(nHeight);
}

int32_t CBitmapFont::DrawText(const char* pszText, const CRect& rText, const CRect& rClip, int32_t nAlign,
                              uint32_t nFlags, int32_t nSize, int32_t nCursor, int32_t nCursorChar,
                              int32_t nSelStart, int32_t nSelEnd, bool bShadow)
{
    (void)nSize; // the size is picked for the window, whatever the caller asked
    const int32_t nMaxLines = int32_t((nFlags & 0xFFF0000) >> 16);
    const bool bUnbounded = rText.Height() == 0xFFFFFF;
    const uint32_t nVertical = bUnbounded ? 0 : nFlags & 0xFFFF;
    // An unbounded height only asks for top alignment; it is not scaled.
    CRect rSource = rText;
    if (bUnbounded)
        rSource.bottom = rSource.top;
    bool bNoScale;
    const int32_t nPicked = PickSize(bNoScale);
    CRect rect = rSource, clip = rClip;
    if (!bNoScale) {
        rect = CVidMode::ScaleRectToWindow(rSource);
        clip = CVidMode::ScaleRectToWindow(rClip);
        DrawSetWindowProjection();
    }
    int32_t nCount = 0;
    const int32_t nLines =
        LayoutText(g_drawEntries, FONT_DRAW_ENTRIES, nCount, pszText, rect.Width(), nPicked, nMaxLines);
    const int32_t nTextHeight = ClampPosition(int64_t(nLines) * LineHeightOf(nPicked));
    int32_t nOffset = 0;
    if (nVertical == 1)
        nOffset = rect.Height() - nTextHeight;
    else if (nVertical == 2)
        nOffset = (rect.Height() - nTextHeight) >> 1;

    if (bShadow) {
        const uint32_t nKept = DrawColor(FONT_SHADOW_COLOR);
        DrawLines(rect.left + 1, rect.top + nOffset + 1, rect.Width(), clip, g_drawEntries, nCount, nAlign, nPicked,
                  nCursor, nCursorChar, nSelStart, nSelEnd);
        DrawColor(nKept);
    }
    DrawLines(rect.left, rect.top + nOffset, rect.Width(), clip, g_drawEntries, nCount, nAlign, nPicked, nCursor,
              nCursorChar, nSelStart, nSelEnd);
    const int32_t nUsed = nOffset + nTextHeight;
    if (bNoScale)
        return nUsed;
    DrawSetUIProjection();
    return CVidMode::ScaleYToUI(nUsed);
}

void CBitmapFont::DrawLines(int32_t x, int32_t y, int32_t nWidth, const CRect& rClip,
                            const CFontLayoutEntry* pEntries, int32_t nCount, int32_t nAlign, int32_t nSize,
                            int32_t nCursor, int32_t nCursorChar, int32_t nSelStart, int32_t nSelEnd)
{
    LoadPages();
    const uint32_t nKept = g_draw.nColour;
    const int32_t nLineHeight = LineHeightOf(nSize);
    const int32_t nCursorGlyph = FindCode(nCursorChar);
    // The selection fill reads the clip's numbers as origin and size, the
    // glyphs as edges.
    const CRect rFillClip(rClip.left, rClip.top, rClip.left + rClip.right, rClip.top + rClip.bottom);
    int32_t nLine = -1, nLineNumber = 0;
    int32_t nPenX = x, nPenY = y;
    for (int32_t i = 0; i < nCount; ++i) {
        const CFontLayoutEntry& entry = pEntries[i];
        if (entry.nGlyph < 0) {
            nLine = i;
            nPenY = ClampPosition(y + int64_t(nLineHeight) * nLineNumber);
            if (nAlign == 1)
                nPenX = x + nWidth - entry.x;
            else if (nAlign == 2)
                nPenX = x + (nWidth - entry.x) / 2;
            else
                nPenX = x;
            ++nLineNumber;
            continue;
        }
        if (i >= nSelStart && i <= nSelEnd) {
            const int32_t nEnd = i + 1 < nCount && pEntries[i + 1].nGlyph >= 0 ? pEntries[i + 1].x : pEntries[nLine].x;
            const int32_t nLeft = nPenX + entry.x;
            // The fill ends blending; the glyphs after it still need it.
            const bool bPushed = DrawPushState();
            DrawFillRect(CRect(nLeft, nPenY, nLeft + nEnd - entry.x, nPenY + nLineHeight), rFillClip,
                         FONT_SELECTION_FILL);
            if (bPushed)
                DrawPopState();
            DrawColor(FONT_SELECTED_TEXT);
            DrawGlyph(entry.nGlyph, nSize, nPenX + entry.x, nPenY, rClip);
            DrawColor(nKept);
        } else {
            DrawGlyph(entry.nGlyph, nSize, nPenX + entry.x, nPenY, rClip);
        }
        if (nCursor == i - 1 && nCursorGlyph >= 0) {
            DrawColor(FONT_CURSOR_COLOR);
            DrawGlyph(nCursorGlyph, nSize, nPenX + entry.x, nPenY, rClip);
            DrawColor(nKept);
        }
    }
    if (nCursor == nCount - 1 && nLine >= 0 && nCursorGlyph >= 0) {
        DrawColor(FONT_CURSOR_COLOR);
        DrawGlyph(nCursorGlyph, nSize, nPenX + pEntries[nLine].x, nPenY, rClip);
        DrawColor(nKept);
    }
}

void CBitmapFont::DrawGlyph(int32_t nGlyph, int32_t nSize, int32_t x, int32_t y, const CRect& rClip)
{
    const CFontQuad& q = GetQuad(nSize, nGlyph);
    if (q.nWidth == 0 || q.nHeight == 0)
        return;
    const CFontPage& page = m_pPages[q.nPage];
    DrawBindTexture(int32_t(page.nSlot));
    DrawTexturedRectXYWH(x + q.x, y + q.y, q.u, q.v, q.nWidth, q.nHeight, int32_t(page.nWidth),
                         int32_t(page.nHeight), &rClip);
}

void CBitmapFont::LoadPages()
{
    for (size_t n = 0; n < m_pPages.size(); ++n) {
        CFontPage& page = m_pPages[n];
        if (page.nSlot != 0)
            continue;
        char szName[80];
        if (n == 0)
            snprintf(szName, sizeof szName, "%s", m_szName);
        else
            snprintf(szName, sizeof szName, "%s%d", m_szName, int(n));
        int32_t nWidth = 0, nHeight = 0;
        page.nSlot = uint32_t(LoadBitmapTexture(szName, &nWidth, &nHeight));
        page.nWidth = uint32_t(nWidth);
        page.nHeight = uint32_t(nHeight);
        if (nWidth == 0)
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "font %s: page %s is missing or not a 32-bit bitmap",
                        m_szName, szName);
    }
}

void CBitmapFont::FreePages()
{
    for (CFontPage& page : m_pPages) {
        if (page.nSlot != 0)
            DrawDeleteTexture(int32_t(page.nSlot));
        page = CFontPage{0, 0, 0};
    }
}
