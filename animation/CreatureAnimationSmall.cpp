#include "animation/CreatureAnimationSmall.h"

#include "animation/CreatureAnimation7000.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "video/VidMode.h"

CSmallFamilyAnimation::CSmallFamilyAnimation()
{
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

CSmallFamilyAnimation::~CSmallFamilyAnimation() = default;

bool CSmallFamilyAnimation::MirrorOption()
{
    return g_bSpriteMirror != 0;
}

void CSmallFamilyAnimation::BindCell(CVidCell& cell, const CString& strPrefix, const char* pszSuffix)
{
    if (strPrefix.IsEmpty())
        return;
    CResRef resRef;
    resRef = strPrefix + pszSuffix;
    cell.m_cResCell.SetResRef(resRef);
    cell.m_pFrame = nullptr;
}

void CSmallFamilyAnimation::GivePalette(const uint8_t* pColorRangeValues)
{
    if (!m_falseColor)
        return;
    Fill7000Ranges(m_currentPalette, pColorRangeValues);
    CVidCell* cells[kMaxCells];
    const int nCells = LoadedCells(cells);
    for (int i = 0; i < nCells; i++)
        cells[i]->SetPalette(m_currentPalette);
}

void CSmallFamilyAnimation::RemoveShadow()
{
    if (m_falseColor) {
        m_currentPalette.SetEntry(1, CVidMode::GetTransparentColor());
        return;
    }
    CVidCell* cells[kMaxCells];
    const int nCells = LoadedCells(cells);
    for (int i = 0; i < nCells; i++)
        cells[i]->m_bShadow = 0;
}

void CSmallFamilyAnimation::StartFrame(bool bRandom)
{
    const uint16_t nFrame = bRandom ? uint16_t(RandomRange(m_currentVidCell->GetCurrentSequenceLength())) : 0;
    m_currentVidCell->FrameSet(nFrame);
}

void CSmallFamilyAnimation::TurnByPairs(int16_t nFacing, int16_t nMirrorBase)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    const bool bHigh = m_currentBamDirection > m_extendDirectionTest;
    m_currentVidCell = bHigh && !MirrorOption() ? m_extendVidCell : m_baseVidCell;
    const int16_t nPair = bHigh && MirrorOption() ? int16_t(((nMirrorBase - m_currentBamDirection) % 16) / 2)
                                                  : int16_t(m_currentBamDirection / 2);
    m_currentVidCell->SequenceSet(uint16_t(m_currentBamSequence * 8 + nPair));
}

// ---- Frames ----

void CSmallFamilyAnimation::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CSize size;
    ptCenter = CPoint();
    m_currentVidCell->GetCurrentCenterPoint(ptCenter);
    m_currentVidCell->GetCurrentFrameSize(size);
    rFrame = CRect(0, 0, size.cx, size.cy);
}

void CSmallFamilyAnimation::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                            int32_t nWidth, int32_t nHeight)
{
    Calculate7000FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

bool CSmallFamilyAnimation::IsFalseColor()
{
    return m_falseColor != 0;
}

bool CSmallFamilyAnimation::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CSmallFamilyAnimation::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CSmallFamilyAnimation::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CSmallFamilyAnimation::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CSmallFamilyAnimation::IncrementFrame()
{
    StepFrames(&m_currentVidCell, 1, true);
}

void CSmallFamilyAnimation::DecrementFrame()
{
    StepFrames(&m_currentVidCell, 1, false);
}

// ---- Drawing ----

uint32_t CSmallFamilyAnimation::EastFileFlags(uint32_t dwFlags, uint8_t nTransparency)
{
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    if (!MirrorOption())
        dwFlags |= VID_FLAG_SHADOW;
    dwFlags |= MirrorOption() && nTransparency == 0 ? uint32_t(VID_FLAG_TRANSPARENT) : uint32_t(CVistaron::kCellFirstCall);
    return dwFlags;
}

bool CSmallFamilyAnimation::DrawCell(CVistaron* pView, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                                     uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode,
                                     bool bFillQuad, int32_t nPosZ, uint8_t nTransparency, bool bLit)
{
    if (pView == nullptr)
        return false;
    const CPoint ptPos(pos.x, pos.y + nPosZ);
    if (nTransparency != 0)
        dwFlags |= VID_FLAG_ALPHA;
    CRect rCell = rFrame;
    pView->BlitVidCellClipped(rCell, dwFlags, ptPos, ptCenter);
    if (!pView->SetCellRect(rCell, dwFlags))
        return false;
    if (bLit) {
        const uint32_t rgbCell = m_currentVidCell->m_rgbTint;
        m_currentVidCell->m_rgbTint = Darken7000Tint(rgbCell, rgbTint);
        pView->BlitVidCellShaded(m_currentVidCell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
        m_currentVidCell->m_rgbTint = rgbCell;
        const CRect rWorld(rFx.left, rFx.top - nPosZ, rFx.right, rFx.bottom - nPosZ);
        pView->CutWallsFromCell(ptPos.x, ptPos.y - nPosZ, nPosZ, ptCenter, rWorld, nWallMode != 0, dwFlags);
    } else {
        pView->BlitVidCellShaded(m_currentVidCell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
    }
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rCell, CPoint(ptCenter.x + ptPos.x, ptCenter.y + ptPos.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rCell, ptPos.x, ptPos.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- Colours ----

void CSmallFamilyAnimation::ClearColorEffects(uint8_t nColorRange)
{
    if ((nColorRange & 0xF0) != 0)
        return;
    CVidCell* cells[kMaxCells];
    const int nCells = LoadedCells(cells);
    for (int i = 0; i < nCells; i++)
        Clear7000CellColors(*cells[i], nColorRange & 0x0F, m_falseColor != 0);
}

void CSmallFamilyAnimation::ClearColorEffectsAll()
{
    if (!m_falseColor)
        return ClearColorEffects(0x00);
    for (uint8_t r = 0; r < kColorRanges; r++)
        ClearColorEffects(r);
}

void CSmallFamilyAnimation::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    if ((nColorRange & 0xF0) != 0)
        return;
    CVidCell* cells[kMaxCells];
    const int nCells = LoadedCells(cells);
    for (int i = 0; i < nCells; i++)
        Set7000CellColor(*cells[i], nEffectKind, nColorRange & 0x0F, rgb, nPeriod, m_falseColor != 0);
}

void CSmallFamilyAnimation::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (!m_falseColor)
        return SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
    for (uint8_t r = 0; r < kColorRanges; r++)
        SetColorEffect(nEffectKind, r, rgb, nPeriod);
}

void CSmallFamilyAnimation::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    CVisGame* pGame = Game();
    if (!m_falseColor || (nColorRange & 0xF0) != 0 || (nColorRange & 0x0F) >= kColorRanges || pGame == nullptr)
        return;
    m_currentPalette.SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
    m_currentPalette.MixRanges();
}

void CSmallFamilyAnimation::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t r = 0; r < kColorRanges; r++)
        SetColorRange(r, nRangeValue);
}
