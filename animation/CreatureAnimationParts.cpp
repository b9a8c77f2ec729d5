#include "animation/CreatureAnimationParts.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "resource/ResRef.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "video/VidCell.h"

bool IsLargeAnimationVariant(uint16_t nAnimationId)
{
    const uint16_t nSubId = nAnimationId & 0x0F00;
    return nSubId != 0x000 && nSubId != 0x100;
}

bool IsLargeAnimation1300(uint16_t nAnimationId)
{
    return (nAnimationId & 0x0F00) == 0x300;
}

// ---- The area view as the target ----

bool CVistaronPartTarget::BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld,
                                             const CPoint& ptCenter)
{
    return m_view.BlitVidCellClipped(rFrame, dwFlags, ptWorld, ptCenter);
}

bool CVistaronPartTarget::SetCellRect(const CRect& rFrame, uint32_t dwFlags)
{
    return m_view.SetCellRect(rFrame, dwFlags);
}

bool CVistaronPartTarget::BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags,
                                            uint8_t nTransparency)
{
    return m_view.BlitVidCellShaded(pCell, x, y, dwFlags, nTransparency);
}

bool CVistaronPartTarget::CutWallsFromCell(int32_t x, int32_t y, int32_t nShiftY, const CPoint& ptCenter,
                                           const CRect& rWorld, bool bTranslucent, uint32_t dwFlags)
{
    return m_view.CutWallsFromCell(x, y, nShiftY, ptCenter, rWorld, bTranslucent, dwFlags);
}

bool CVistaronPartTarget::FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset)
{
    return m_view.FillCellQuad(dwFlags, pRect, ptOffset);
}

bool CVistaronPartTarget::BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                                      uint32_t dwFlags)
{
    return m_view.BlitVidCell(rFrame, x, y, nCenterX, nCenterY, dwFlags);
}

CRect CVistaronPartTarget::GetWorldViewRect() const
{
    return m_view.GetWorldViewRect();
}

uint8_t LargeAnimationSpeed(uint16_t nAnimationId, int32_t nDefault)
{
    CVisGame* pGame = Game();
    return uint8_t(pGame != nullptr ? pGame->GetRules().GetAnimationSpeed(nAnimationId, nDefault) : nDefault);
}

// ---- Groups ----

std::unique_ptr<CVidCell[]> AllocatePartCells(int32_t nCells)
{
    return std::make_unique<CVidCell[]>(size_t(nCells));
}

const char* MakePartName(char* pszOut9, const char* pszPrefix, char a, char b, char c, char d)
{
    int32_t n = 0;
    for (; n < 4 && pszPrefix[n] != '\0'; n++)
        pszOut9[n] = pszPrefix[n];
    for (char ch : {a, b, c, d}) {
        if (ch != 0)
            pszOut9[n++] = ch;
    }
    pszOut9[n] = '\0';
    return pszOut9;
}

void BindPartCell(CVidCell& cell, const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    cell.m_cResCell.SetResRef(resRef);
}

void ShareGroupPhase(CVidCell* pGroup, int32_t nParts)
{
    for (int32_t i = 1; i < nParts; i++)
        pGroup[i].m_cPalette.m_nPhaseOffset = pGroup[0].m_cPalette.m_nPhaseOffset;
}

namespace {

// A part's current centre and size; a part without a frame has neither.
void PartGeometry(CVidCell& cell, CPoint& ptCenter, CSize& size)
{
    ptCenter = CPoint(0, 0);
    size = CSize(0, 0);
    if (!cell.GetCurrentCenterPoint(ptCenter) || !cell.GetCurrentFrameSize(size)) {
        ptCenter = CPoint(0, 0);
        size = CSize(0, 0);
    }
}

bool RectsOverlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Per channel max(0, t + c - 255): the part's own tint darkened by the
// caller's light.
uint32_t CombineTint(uint32_t rgbOwn, uint32_t rgbCaller)
{
    uint32_t rgb = 0;
    for (int32_t c = 0; c < 3; c++) {
        const int32_t n = std::max(0, ColorChannel(rgbOwn, c) + ColorChannel(rgbCaller, c) - 255);
        rgb |= uint32_t(n) << (8 * c);
    }
    return rgb;
}

} // namespace

void PartsFrameRect(CVidCell* pGroup, int32_t nParts, CRect& rFrame, CPoint& ptCenter)
{
    CPoint c;
    CSize size;
    ptCenter = CPoint(0, 0);
    for (int32_t i = 0; i < nParts; i++) {
        PartGeometry(pGroup[i], c, size);
        ptCenter.x = i == 0 ? c.x : std::max(ptCenter.x, c.x);
        ptCenter.y = i == 0 ? c.y : std::max(ptCenter.y, c.y);
    }
    int32_t nWidth = 0, nHeight = 0;
    for (int32_t i = 0; i < nParts; i++) {
        PartGeometry(pGroup[i], c, size);
        nWidth = std::max(nWidth, size.cx + ptCenter.x - c.x);
        nHeight = std::max(nHeight, size.cy + ptCenter.y - c.y);
    }
    rFrame = CRect(0, 0, nWidth, nHeight);
}

void PartsFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                 int32_t nHeight, bool bMirrored)
{
    rFx.left = bMirrored ? pos.x - (nWidth - ptCenter.x) : pos.x - ptCenter.x;
    rFx.top = pos.y - ptCenter.y + nPosZ;
    rFx.right = rFx.left + nWidth;
    rFx.bottom = rFx.top + nHeight;
}

void PartsSetCycle(CVidCell* pGroup, int32_t nParts, uint16_t nCycle)
{
    for (int32_t i = 0; i < nParts; i++)
        pGroup[i].SequenceSet(nCycle);
}

void PartsStartFrame(CVidCell* pGroup, int32_t nParts, bool bRandom)
{
    const uint16_t nFrame = bRandom ? uint16_t(RandomRange(pGroup[0].GetCurrentSequenceLength())) : 0;
    for (int32_t i = 0; i < nParts; i++)
        pGroup[i].FrameSet(nFrame);
}

void PartsStep(CVidCell* pGroup, int32_t nParts, bool bForward)
{
    for (int32_t i = 0; i < nParts; i++) {
        if (bForward)
            pGroup[i].FrameAdvance();
        else
            pGroup[i].FrameDecrement();
    }
}

void PartsClearEffects(CVidCell* pCells, int32_t nCells)
{
    for (int32_t i = 0; i < nCells; i++) {
        pCells[i].m_rgbTint = 0xFFFFFF;
        pCells[i].ClearEffects();
        pCells[i].ClearEffectFlags();
    }
}

void PartsSetEffect(CVidCell* pCells, int32_t nCells, uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    for (int32_t i = 0; i < nCells; i++) {
        if (nEffectKind == VID_EFFECT_TINT) {
            pCells[i].m_rgbTint = rgb;
            continue;
        }
        pCells[i].SetEffect(nEffectKind, rgb, nPeriod);
        pCells[i].AddEffect(0);
    }
}

bool RenderParts(CAnimationPartTarget& target, CVidCell* pGroup, int32_t nParts, const CPartDraw& draw)
{
    const CPoint ptDraw(draw.pos.x, draw.pos.y + draw.nPosZ);
    const uint32_t dwFlags = draw.dwFlags;
    bool bDrawn = false;
    for (int32_t i = 0; i < nParts; i++) {
        CVidCell& cell = pGroup[i];
        CPoint c;
        CSize size;
        PartGeometry(cell, c, size);
        // A part without a frame (its BAM missing) has nothing to compose.
        if (size.cx <= 0 || size.cy <= 0)
            continue;
        CRect rect(0, 0, size.cx, size.cy);
        CRect rFx;
        PartsFxRect(rFx, draw.pos, c, draw.nPosZ, size.cx, size.cy, draw.bMirrored);
        if (draw.pVisible != nullptr && !RectsOverlap(rFx, *draw.pVisible))
            continue;
        if (!target.BlitVidCellClipped(rect, dwFlags, ptDraw, c) || !target.SetCellRect(rect, dwFlags))
            continue;
        if (draw.bPalette)
            cell.SetPalette(draw.pPaletteEntries, draw.nPaletteEntries, 0);
        const uint32_t rgbOwn = cell.m_rgbTint;
        if (draw.bApplyTint)
            cell.m_rgbTint = CombineTint(rgbOwn, draw.rgbTint);
        target.BlitVidCellShaded(&cell, c.x, c.y, dwFlags, draw.nTransparency);
        cell.m_rgbTint = rgbOwn;
        target.CutWallsFromCell(draw.pos.x, draw.pos.y, draw.nPosZ, c, rFx, draw.nWallMode != 0, dwFlags);
        if (draw.bFillQuad)
            target.FillCellQuad(dwFlags, &rect, CPoint(c.x + ptDraw.x, c.y + ptDraw.y));
        else
            target.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        bDrawn = target.BlitVidCell(rect, ptDraw.x, ptDraw.y, c.x, c.y, dwFlags);
    }
    return bDrawn;
}

// ---- The shared family ----

CLargePartsAnimation::~CLargePartsAnimation() = default;

void CLargePartsAnimation::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    PartsFrameRect(m_currentVidCell, m_nParts, rFrame, ptCenter);
}

void CLargePartsAnimation::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                           int32_t nWidth, int32_t nHeight)
{
    PartsFxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsDrawnFlipped());
}

bool CLargePartsAnimation::IsFalseColor()
{
    return false;
}

bool CLargePartsAnimation::IsMirrored()
{
    return MirrorTest(m_currentBamDirection, m_extendDirectionTest);
}

bool CLargePartsAnimation::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CLargePartsAnimation::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CLargePartsAnimation::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CLargePartsAnimation::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CLargePartsAnimation::IncrementFrame()
{
    PartsStep(m_currentVidCell, m_nParts, true);
}

void CLargePartsAnimation::DecrementFrame()
{
    PartsStep(m_currentVidCell, m_nParts, false);
}

bool CLargePartsAnimation::Render(CVistaron* pView, void*, const CRect&, const CPoint& pos, const CPoint&,
                                  uint32_t dwFlags, uint32_t rgbTint, const CRect&, int32_t nWallMode, bool bFillQuad,
                                  int32_t nPosZ, uint8_t nTransparency)
{
    if (pView == nullptr)
        return false;
    CVistaronPartTarget target(*pView);
    return RenderTo(target, pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency);
}

void CLargePartsAnimation::ClearColorEffects(uint8_t nColorRange)
{
    if ((nColorRange & 0xF0) == 0)
        ClearColorEffectsAll();
}

void CLargePartsAnimation::ClearColorEffectsAll()
{
    PartsClearEffects(m_pCells.get(), m_nCells);
    if (CVidCell* pExtra = ExtraColourCells())
        PartsClearEffects(pExtra, m_nCells);
}

void CLargePartsAnimation::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    if ((nColorRange & 0xF0) == 0)
        SetColorEffectAll(nEffectKind, rgb, nPeriod);
}

void CLargePartsAnimation::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    PartsSetEffect(m_pCells.get(), m_nCells, nEffectKind, rgb, nPeriod);
    if (CVidCell* pExtra = ExtraColourCells())
        PartsSetEffect(pExtra, m_nCells, nEffectKind, rgb, nPeriod);
}

void CLargePartsAnimation::SetColorRange(uint8_t, uint8_t) {}

void CLargePartsAnimation::SetColorRangeAll(uint8_t) {}

void CLargePartsAnimation::GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    rFrame = CRect(0, 0, 1024, 1024);
    ptCenter = CPoint(512, 512);
}

bool CLargePartsAnimation::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CLargePartsAnimation::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                             CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}

bool CLargePartsAnimation::IsDrawnFlipped() const
{
    return m_currentBamDirection > m_extendDirectionTest;
}

CVidCell* CLargePartsAnimation::ExtraColourCells()
{
    return nullptr;
}

CPartDraw CLargePartsAnimation::CallerDraw(const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint, int32_t nWallMode,
                                           bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) const
{
    CPartDraw draw;
    draw.bMirrored = IsDrawnFlipped();
    draw.pos = pos;
    draw.dwFlags = dwFlags;
    draw.rgbTint = rgbTint;
    draw.nWallMode = nWallMode;
    draw.bFillQuad = bFillQuad;
    draw.nPosZ = nPosZ;
    draw.nTransparency = nTransparency;
    return draw;
}

void CLargePartsAnimation::SetPartNeighbourOffsets()
{
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

uint32_t CLargePartsAnimation::WithStoredFacingFlags(uint32_t dwFlags, uint8_t nTransparency) const
{
    if (IsDrawnFlipped())
        dwFlags |= 0x10;
    dwFlags |= 0x84;
    if (nTransparency != 0)
        dwFlags |= 0x2;
    return dwFlags;
}

void CLargePartsAnimation::AllocateGroups(int32_t nGroups)
{
    m_nCells = nGroups * m_nParts;
    m_pCells = AllocatePartCells(m_nCells);
}

CVidCell* CLargePartsAnimation::Group(int32_t nGroup) const
{
    return m_pCells.get() + (nGroup - 1) * m_nParts;
}
