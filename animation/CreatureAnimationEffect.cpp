#include "animation/CreatureAnimationEffect.h"

#include <algorithm>

#include "animation/CreatureAnimation7000.h"
#include "area/Vistaron.h"
#include "creature/SpriteMarker.h"
#include "foundation/Numeric.h"

namespace {

constexpr uint32_t kFlagBlend1 = 0x8;     // the caller's blend of flag 1
constexpr uint32_t kFlagBlend2 = 0x2000;  // and of flag 2

// What the table gives an id.
struct CEffectRow {
    const char* pszFile = nullptr;   // null: no file
    bool bShadow = false;            // "SPSHADOW" cycle 0 under it, on the same frame
    int32_t nCycle = 0;              // -1: a random cycle of the file
    bool bRandomFrame = false;       // starts at a random frame
    bool bPalette = false;           // the seven ranges
    const char* pszSounds = "";      // sound table
    const char* pszPaletteBitmap = "";
    bool bTranslucent = false;
    bool bUnlit = false;
    int32_t nHiddenOneIn = 0;        // starts hidden when RandomRange(n) is 0
    bool bHiddenTwoInThree = false;  // starts hidden when RandomRange(3) is not 0
    bool bFalls = false;             // lift 200, falling 20 a step
    bool bTint = false;              // tint from the colour table
};

CEffectRow FlameRow(uint32_t nLow)
{
    CEffectRow r;
    r.bUnlit = true;
    switch (nLow) {
    case 0: r.pszFile = "SPRING", r.bRandomFrame = true, r.bPalette = true, r.pszSounds = "SPRI"; break;
    case 1: r.pszFile = "SPFLAMES", r.pszSounds = "SPFL"; break;
    case 2: r.pszFile = "sprdrasi"; break;
    case 3: r.pszFile = "SPFLAMES", r.pszSounds = "SPFL", r.pszPaletteBitmap = "SPFlameB"; break;
    case 4: r.pszFile = "sprdrasi", r.pszPaletteBitmap = "SPGDRASI"; break;
    default: break;
    }
    return r;
}

// The stinking clouds common to 0x500, 0x600 and 0x900.
CEffectRow CloudRow()
{
    CEffectRow r;
    r.pszFile = "STNKCLDD", r.nCycle = 1, r.bPalette = true, r.bUnlit = true;
    return r;
}

CEffectRow StormRow(const char* pszFile)
{
    CEffectRow r;
    r.pszFile = pszFile, r.bHiddenTwoInThree = true, r.bFalls = true, r.bUnlit = true;
    return r;
}

CEffectRow FindEffectRow(uint16_t nId)
{
    const uint32_t nVariant = nId & 0xF0;
    const uint32_t nLow = nId & 0x0F;
    CEffectRow r;
    switch (nId & 0x0F00) {
    case 0x000: return FlameRow(nLow);
    case 0x100: r.pszFile = "SPCHUNKS", r.bShadow = true, r.nCycle = -1, r.bRandomFrame = true, r.bPalette = true; break;
    case 0x200:
        if (nVariant <= 0x40)
            r.pszFile = "SPBLOOD", r.bShadow = true, r.nCycle = int32_t(nVariant / 16), r.bRandomFrame = true;
        break;
    case 0x300: r.pszFile = "SPSMPUFF", r.nCycle = int32_t(nLow), r.bPalette = true, r.bTranslucent = true; break;
    case 0x400:
        if (nVariant <= 0x10)
            r.pszFile = nVariant == 0 ? "SKLH" : "GLPHWRDH", r.bShadow = true, r.nCycle = -1, r.bRandomFrame = true;
        break;
    case 0x500:
        if (nVariant == 0x00)
            return CloudRow();
        if (nVariant == 0x10)
            r = CloudRow(), r.nCycle = 0, r.nHiddenOneIn = 3;
        else if (nVariant == 0x20)
            r.pszFile = "SPHORPUF", r.bRandomFrame = true, r.bTint = true, r.nHiddenOneIn = 2, r.bUnlit = true;
        break;
    case 0x600:
        if (nVariant == 0x00)
            return CloudRow();
        if (nVariant == 0x10)
            return StormRow("SPIceStm");
        break;
    case 0x700:
        if (nVariant <= 0x10)
            r.pszFile = nVariant == 0 ? "GREASEH" : "GREASED";
        break;
    case 0x800:
        if (nVariant <= 0x10)
            r.pszFile = nVariant == 0 ? "WEBENTH" : "WEBENTD", r.bPalette = true, r.nHiddenOneIn = nVariant != 0 ? 3 : 0;
        break;
    case 0x900:
        if (nLow == 0 && nVariant == 0x00)
            return CloudRow();
        if (nLow == 0 && nVariant == 0x10)
            return StormRow("SPMetSwm");
        break;
    case 0xA00: {
        static const char* const kGlows[5] = {"SPHORPUF", "SPWRDFLD", "SPEntaAI", "Sphlysm2", "SPUNHBL2"};
        r.nCycle = -1;
        if (nVariant <= 0x10 && nLow <= 4)
            r.pszFile = kGlows[nLow], r.nHiddenOneIn = nVariant != 0 ? 2 : 0;
        else if (nVariant == 0x20 && (nLow == 3 || nLow == 4))
            r.pszFile = nLow == 3 ? "Sphlysm3" : "Spunhbl3", r.nHiddenOneIn = 2;
        break;
    }
    case 0xB00: {
        static const char* const kPrisms[5] = {"SPCSPRA2", "SPCColdL", "SPPRISM2", "SPCSPRA3", "SPPRISM3"};
        if (nLow <= 4)
            r.pszFile = kPrisms[nLow], r.bRandomFrame = true, r.bUnlit = true;
        break;
    }
    case 0xC00:
        if (nLow == 0 && nVariant <= 0x10) {
            r.pszFile = RandomRange(2) == 0 ? "SPSTRMVA" : "SPSTRMVB";
            r.bHiddenTwoInThree = nVariant != 0;
            r.bUnlit = true;
        }
        break;
    default: break;
    }
    return r;
}

void BindFile(CVidCell& cell, const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    cell.m_cResCell.SetResRef(resRef);
    cell.m_pFrame = nullptr;
}

}  // namespace

CCreatureAnimationEffect::CCreatureAnimationEffect(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                                   int16_t nFacing)
    : m_currentVidCell(&m_effectVidCell)
{
    m_animationID = nAnimationId;
    m_colorChunks = 255;
    m_pSndFall = "";
    m_bBlendFlag2 = 0;
    m_currentBamDirection = int16_t(nFacing & 15);
    const CEffectRow row = FindEffectRow(nAnimationId);
    if (row.pszFile != nullptr) {
        BindFile(m_effectVidCell, row.pszFile);
        m_bUnlit = row.bUnlit;
        m_bTranslucent = row.bTranslucent;
        m_resRefSounds = row.pszSounds;
        if (row.bPalette) {
            Fill7000Ranges(m_currentPalette, pColorRangeValues);
            m_effectVidCell.SetPalette(m_currentPalette);
        }
        if (*row.pszPaletteBitmap != '\0') {
            CResRef resRef;
            resRef = row.pszPaletteBitmap;
            m_paletteBitmap.SetResRef(resRef);
            m_bPaletteBitmap = 1;
        }
        if (row.bTint && pColorRangeValues != nullptr)
            m_effectVidCell.m_rgbTint = CGameSpriteMarker::GetColorTableEntry(pColorRangeValues[1]);
        if (row.bShadow) {
            BindFile(m_shadowVidCell, "SPSHADOW");
            m_currentVidCellShadow = &m_shadowVidCell;
        }
        if (row.nCycle >= 0)
            m_currentBamSequence = uint16_t(row.nCycle);
        else
            m_currentBamSequence = uint16_t(RandomRange(m_effectVidCell.GetNumberSequences()));
        m_effectVidCell.SequenceSet(m_currentBamSequence);
        SetOrientation(nFacing);
        const uint16_t nFrame =
            row.bRandomFrame ? uint16_t(RandomRange(m_effectVidCell.GetCurrentSequenceLength())) : 0;
        m_effectVidCell.FrameSet(nFrame);
        m_shadowVidCell.FrameSet(nFrame);
        if (row.nHiddenOneIn != 0 && RandomRange(row.nHiddenOneIn) == 0)
            m_bVisible = 0;
        if (row.bHiddenTwoInThree && RandomRange(3) != 0)
            m_bVisible = 0;
        if (row.bFalls) {
            m_nLiftStep = 20;
            m_nLift = 200;
        }
    }
    m_currentVidCell = &m_effectVidCell;
    m_extendDirectionTest = 8;
    SetOrientation(nFacing);
}

CCreatureAnimationEffect::~CCreatureAnimationEffect() = default;

bool CCreatureAnimationEffect::Turns() const
{
    return (m_animationID & 0x0F00) == 0x000 || (m_animationID & 0x0F0F) == 0x0B01;
}

void CCreatureAnimationEffect::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    if (!Turns())
        return;
    const int16_t f = m_currentBamDirection;
    const int16_t nStored = f <= m_extendDirectionTest ? f : int16_t(16 - f);
    m_effectVidCell.SequenceSet(uint16_t(m_currentBamSequence * 9 + nStored));
}

void CCreatureAnimationEffect::ShowCycle(uint16_t nCycle, uint16_t nFrame)
{
    m_currentBamSequence = nCycle;
    m_effectVidCell.SequenceSet(nCycle);
    SetOrientation(m_currentBamDirection);
    m_effectVidCell.FrameSet(nFrame);
}

void CCreatureAnimationEffect::RandomCycle()
{
    ShowCycle(uint16_t(RandomRange(m_effectVidCell.GetNumberSequences())), 0);
}

int16_t CCreatureAnimationEffect::SetSequence(int16_t)
{
    return kSequenceReady;
}

bool CCreatureAnimationEffect::DetectedByInfravision()
{
    return false;
}

uint8_t CCreatureAnimationEffect::GetMoveType()
{
    return 0;
}

bool CCreatureAnimationEffect::IsMirrored()
{
    return m_currentBamDirection > m_extendDirectionTest;
}

bool CCreatureAnimationEffect::IsEndOfSequence()
{
    return EndTest(&m_effectVidCell);
}

bool CCreatureAnimationEffect::IsPastEndOfSequence()
{
    return PastEndTest(&m_effectVidCell);
}

uint16_t CCreatureAnimationEffect::GetCurrentSequenceLength()
{
    return SequenceLength(&m_effectVidCell);
}

// ---- Frame steps ----

void CCreatureAnimationEffect::Advance()
{
    CVidCell* cells[2] = {&m_effectVidCell, m_currentVidCellShadow};
    StepFrames(cells, 2, true);
}

void CCreatureAnimationEffect::IncrementFrame()
{
    switch (m_animationID & 0x0F00) {
    case 0x000:
        // A start cycle, then the loop.
        if (m_currentBamSequence == 0 && m_effectVidCell.IsEndOfSequence())
            ShowCycle(1, 0);
        else
            Advance();
        return;
    case 0xC00:
        if (RandomRange(5) != 0)
            Advance();
        return;
    case 0x500:
    case 0x700:
    case 0x800: return StepBlinking();
    case 0x600:
    case 0x900: return StepFalling();
    case 0xA00: return StepGlowing();
    default: return Advance();
    }
}

void CCreatureAnimationEffect::StepBlinking()
{
    const bool bEnd = m_effectVidCell.IsEndOfSequence();
    switch (m_animationID & 0xF0) {
    case 0x10:
        // Rises (cycle 0), lingers (1) until a roll lets it fade (2); gone,
        // it waits at the end of the fade for a roll to rise again.
        if (!bEnd)
            return Advance();
        if (m_currentBamSequence == 0)
            return ShowCycle(1, 0);
        if (m_currentBamSequence == 1)
            return RandomRange(60) == 0 ? ShowCycle(2, 0) : ShowCycle(1, 0);
        if (RandomRange(30) == 0) {
            m_bVisible = 1;
            return ShowCycle(0, 0);
        }
        m_bVisible = 0;
        return;
    case 0x20:
        // Hidden, it keeps stepping so that the ends of its cycles still
        // come round and may show it.
        if (!m_bVisible && RandomRange(500) == 0) {
            m_bVisible = 1;
            return ShowCycle(m_currentBamSequence, 0);
        }
        if (bEnd && m_currentBamSequence % 2 == 0) {
            if (RandomRange(60) == 0)
                m_bVisible = !m_bVisible;
            return ShowCycle(m_currentBamSequence, 0);
        }
        if (bEnd) {
            m_bVisible = !m_bVisible;
            return ShowCycle(uint16_t(m_currentBamSequence - 1), 0);
        }
        return Advance();
    default: return Advance();
    }
}

void CCreatureAnimationEffect::StepFalling()
{
    if ((m_animationID & 0xF0) != 0x10)
        return Advance();
    // Hidden, the storm waits for a roll; then it forms (cycle 0), falls
    // from ten steps up (cycle 1) and strikes (cycle 2).
    if (!m_bVisible) {
        if (RandomRange(30) == 0) {
            m_bVisible = 1;
            m_nLift = uint16_t(m_nLiftStep * 10);
            ShowCycle(0, 0);
        }
        return;
    }
    switch (m_currentBamSequence) {
    case 0:
        if (m_effectVidCell.IsEndOfSequence())
            return ShowCycle(1, 0);
        return Advance();
    case 1:
        if (m_nLift > m_nLiftStep) {
            m_nLift = uint16_t(m_nLift - m_nLiftStep);
            return Advance();
        }
        m_nLift = 0;
        return ShowCycle(2, 0);
    default:
        if (m_effectVidCell.IsEndOfSequence()) {
            m_bVisible = 0;
            m_effectVidCell.FrameSet(0);
            return;
        }
        return Advance();
    }
}

void CCreatureAnimationEffect::StepGlowing()
{
    const uint32_t nLowByte = m_animationID & 0xFF;
    if (nLowByte < 0x10)
        return Advance();
    const bool bEnd = m_effectVidCell.IsEndOfSequence();
    if (nLowByte == 0x12) {
        if (!m_bVisible && RandomRange(60) == 0)
            return m_effectVidCell.FrameSet(0), void();
        if (!bEnd)
            return Advance();
        if (RandomRange(2) != 0)
            return ShowCycle(m_currentBamSequence, 0);
        m_bVisible = !m_bVisible;
        RandomCycle();
        if (!m_bVisible)
            m_effectVidCell.FrameSet(uint16_t(RandomRange(m_effectVidCell.GetCurrentSequenceLength())));
        return;
    }
    // 0x10 and 0x11 read the hidden roll at 1 in 60 (0x11 never), the
    // others of variants 0x10 and 0x20 at 1 in 30. Hidden, the glow keeps
    // stepping so that the end of its cycle can show it again.
    const int32_t nReShow = nLowByte == 0x10 ? 60 : nLowByte == 0x11 ? 0 : 30;
    if (!m_bVisible && nReShow != 0 && RandomRange(nReShow) == 0) {
        m_bVisible = 1;
        return m_effectVidCell.FrameSet(0), void();
    }
    if (!bEnd)
        return Advance();
    m_bVisible = !m_bVisible;
    RandomCycle();
}

// ---- Frames and drawing ----

int32_t CCreatureAnimationEffect::Height(int32_t nPosZ) const
{
    return nPosZ != 0 ? nPosZ : -int32_t(m_nLift);
}

void CCreatureAnimationEffect::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ)
{
    CPoint e;
    CSize eSize;
    m_effectVidCell.GetCurrentCenterPoint(e);
    m_effectVidCell.GetCurrentFrameSize(eSize);
    if (m_currentVidCellShadow == nullptr) {
        rFrame = CRect(0, 0, eSize.cx, eSize.cy);
        ptCenter = e;
        return;
    }
    const int32_t z = Height(nPosZ);
    CPoint s;
    CSize sSize;
    m_currentVidCellShadow->GetCurrentCenterPoint(s);
    m_currentVidCellShadow->GetCurrentFrameSize(sSize);
    e.y += z;
    const CPoint c(std::max(e.x, s.x), std::max(e.y, s.y));
    const int32_t w = std::max(eSize.cx + c.x - e.x, sSize.cx + c.x - s.x);
    const int32_t h = std::max(eSize.cy + c.y - e.y, sSize.cy + c.y - s.y);
    rFrame = CRect(0, 0, w, h);
    ptCenter = CPoint(c.x, std::max(e.y - z, s.y + z));
}

void CCreatureAnimationEffect::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                               int32_t nWidth, int32_t nHeight)
{
    Calculate7000FxRect(rFx, pos, ptCenter, Height(nPosZ), nWidth, nHeight, IsMirrored());
}

bool CCreatureAnimationEffect::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                      const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                      int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    if (!m_bVisible || pView == nullptr)
        return false;
    const int32_t dy = Height(nPosZ);
    const CPoint ptPos(pos.x, pos.y + dy);
    const bool bSecond = m_currentVidCellShadow != nullptr;
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    if (m_bBlendFlag1)
        dwFlags |= kFlagBlend1;
    if (m_bBlendFlag2)
        dwFlags |= kFlagBlend2;
    const bool bKeyed = !bSecond && !m_bTranslucent && nTransparency == 0 && (dwFlags & kFlagBlend1) == 0;
    dwFlags |= bKeyed ? uint32_t(VID_FLAG_TRANSPARENT) : uint32_t(CVistaron::kCellFirstCall);
    if (bSecond)
        dwFlags |= VID_FLAG_SHADOW;
    if (m_bTranslucent || nTransparency != 0)
        dwFlags |= VID_FLAG_ALPHA;
    const bool bOwnLight = m_bUnlit || m_bBlendFlag1 || m_bBlendFlag2;
    if (bOwnLight)
        dwFlags &= ~uint32_t(VID_FLAG_LIGHT | VID_FLAG_TINT);

    CRect rCell = rFrame;
    pView->BlitVidCellClipped(rCell, dwFlags, ptPos, ptCenter);
    if (!pView->SetCellRect(rCell, dwFlags))
        return false;
    if (!bOwnLight)
        m_effectVidCell.m_rgbTint = rgbTint;
    if (m_bPaletteBitmap)
        Give7000PaletteBitmap(m_effectVidCell, m_paletteBitmap);
    if (bSecond)
        pView->BlitVidCellShaded(m_currentVidCellShadow, ptCenter.x, ptCenter.y - dy, dwFlags, 0);
    const uint8_t nAlpha = m_bTranslucent ? Translucency7000(nTransparency) : nTransparency;
    pView->BlitVidCellShaded(&m_effectVidCell, ptCenter.x, ptCenter.y, dwFlags, nAlpha);
    pView->CutWallsFromCell(ptPos.x, ptPos.y, 0, ptCenter, rFx, nWallMode != 0, dwFlags);
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rCell, CPoint(ptCenter.x + ptPos.x, ptCenter.y + ptPos.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rCell, ptPos.x, ptPos.y, ptCenter.x, ptCenter.y, dwFlags);
}
