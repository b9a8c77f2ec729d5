#include "animation/CreatureAnimation3000.h"

#include "animation/CreatureAnimationE000.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

const char* const kBodySuffix[3] = {"G1", "G2", "G3"};

}  // namespace

CCreatureAnimation3000::CCreatureAnimation3000(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_emerged = 0;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    if ((nAnimationId & 0x0F00) == 0x000) {
        m_resRef = "MAKH";
        m_moveScale = 6;
        m_colorChunks = 255;
        m_personalSpace = 5;
        m_pSndFall = "FAL_03B";
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        m_moveScale = uint8_t(pGame->GetRules().GetAnimationSpeed(nAnimationId, m_moveScale));
    m_moveScaleCurrent = m_moveScale;
    if (m_resRefSounds == "")
        m_resRefSounds = m_resRef;
    InitSelectionRect();
    const bool bExtended = g_bSpriteMirror == 0;
    for (int nBam = 0; nBam < 3; nBam++) {
        const char szExtended[4] = {kBodySuffix[nBam][0], kBodySuffix[nBam][1], 'E', 0};
        monster_cells::Bind(m_vidCells[nBam][0], m_resRef, "", kBodySuffix[nBam]);
        monster_cells::Bind(m_underVidCells[nBam][0], m_resRef, "D", kBodySuffix[nBam]);
        if (bExtended) {
            monster_cells::Bind(m_vidCells[nBam][1], m_resRef, "", szExtended);
            monster_cells::Bind(m_underVidCells[nBam][1], m_resRef, "D", szExtended);
        } else {
            // Mirrored facings would show the shadow on the wrong side.
            m_vidCells[nBam][0].m_bShadow = 0;
            m_underVidCells[nBam][0].m_bShadow = 0;
        }
    }
    SelectBam(kG1, 3);
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

CCreatureAnimation3000::~CCreatureAnimation3000() = default;

void CCreatureAnimation3000::SelectBam(int nBam, int16_t nAction)
{
    m_currentVidCellBase = &m_vidCells[nBam][0];
    m_currentVidCellExtend = &m_vidCells[nBam][1];
    m_currentVidCellUnderBase = &m_underVidCells[nBam][0];
    m_currentVidCellUnderExtend = &m_underVidCells[nBam][1];
    m_currentBamSequence = nAction;
}

void CCreatureAnimation3000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    bool bExtended = false;
    const int16_t nPart = monster_cells::FacingCycle(m_currentBamDirection, m_extendDirectionTest, bExtended);
    const uint16_t nCycle = uint16_t(8 * m_currentBamSequence + nPart);
    m_currentVidCell = bExtended ? m_currentVidCellExtend : m_currentVidCellBase;
    m_currentVidCellUnder = bExtended ? m_currentVidCellUnderExtend : m_currentVidCellUnderBase;
    m_currentVidCell->SequenceSet(nCycle);
    m_currentVidCellUnder->SequenceSet(nCycle);
}

int16_t CCreatureAnimation3000::SetSequence(int16_t nSequence)
{
    int nBam = -1;
    int16_t nAction = 0;
    int16_t nShown = nSequence;
    bool bRandomStart = false;
    if (m_emerged == 0) {
        switch (nSequence) {
        case kSequencePause:
        case kSequenceAwake:
        case kSequenceCast:
        case kSequenceConjure:
        case kSequenceDamage:
        case kSequenceReady:
        case kSequenceShoot:
        case kSequenceSlash:
        case kSequenceBackslash:
        case kSequenceJab:
        case kSequenceHide:
            nBam = kG2;
            bRandomStart = true;
            nShown = nSequence == kSequencePause ? kSequencePause : kSequenceReady;
            break;
        case kSequenceDie:
        case kSequenceLying:
        case kSequenceWalk:
        case kSequenceSleep: nBam = kG1; break;
        case kSequenceEmerge:
            nBam = kG2;
            nAction = 1;
            m_emerged = 1;
            break;
        default: break;
        }
    } else {
        switch (nSequence) {
        case kSequenceAwake:
        case kSequenceDie:
        case kSequenceSleep:
            nBam = kG1;
            nAction = 1;
            break;
        case kSequenceCast:
        case kSequenceConjure:
        case kSequenceReady:
        case kSequenceDamage:
        case kSequencePause:
        case kSequenceShoot:
        case kSequenceWalk:
        case kSequenceEmerge:
            nBam = kG1;
            nAction = 3;
            bRandomStart = true;
            if (nSequence != kSequenceCast && nSequence != kSequenceConjure)
                nShown = kSequenceReady;
            break;
        case kSequenceLying: nBam = kG1; break;
        case kSequenceSlash:
        case kSequenceJab:
            nBam = kG3;
            nShown = kSequenceAttack;
            break;
        case kSequenceBackslash:
            nBam = kG3;
            nAction = 1;
            nShown = kSequenceAttack;
            break;
        case kSequenceHide:
            nBam = kG2;
            nAction = 2;
            m_emerged = 0;
            break;
        default: break;
        }
    }
    if (nBam >= 0) {
        bRandomStart = bRandomStart && (GetBam() != nBam || m_currentBamSequence != nAction);
        SelectBam(nBam, nAction);
    } else {
        bRandomStart = false;
    }
    SetOrientation(m_currentBamDirection);
    const int32_t nFrame = bRandomStart ? RandomRange(m_currentVidCell->GetCurrentSequenceLength()) : 0;
    m_currentVidCell->FrameSet(uint16_t(nFrame));
    m_currentVidCellUnder->FrameSet(uint16_t(nFrame));
    if (nShown == kSequenceAwake)
        DecrementFrame();
    return nShown;
}

uint8_t CCreatureAnimation3000::GetMoveScale()
{
    return m_emerged != 0 ? 0 : m_moveScaleCurrent;
}

uint8_t CCreatureAnimation3000::GetMoveScaleDefault()
{
    return m_emerged != 0 ? 0 : m_moveScale;
}

const CRect& CCreatureAnimation3000::GetEllipseRect()
{
    static const CRect kNone(0, 0, 0, 0);
    return m_emerged != 0 ? m_rEllipse : kNone;
}

bool CCreatureAnimation3000::CanBeTargeted()
{
    return m_emerged != 0;
}

bool CCreatureAnimation3000::IsFalseColor()
{
    return false;
}

bool CCreatureAnimation3000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

int CCreatureAnimation3000::BodyCells(uint8_t nColorRange, CVidCell** ppCells)
{
    if ((nColorRange & 0xF0) != 0x00)
        return 0;
    int n = 0;
    for (auto& pair : m_vidCells)
        for (int i = 0; i < (g_bSpriteMirror == 0 ? 2 : 1); i++)
            ppCells[n++] = &pair[i];
    return n;
}

void CCreatureAnimation3000::ClearColorEffects(uint8_t nColorRange)
{
    CVidCell* cells[6];
    const int n = BodyCells(nColorRange, cells);
    for (int i = 0; i < n; i++)
        monster_cells::ClearWholeCell(*cells[i]);
}

void CCreatureAnimation3000::ClearColorEffectsAll()
{
    ClearColorEffects(0x00);
}

void CCreatureAnimation3000::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    CVidCell* cells[6];
    const int n = BodyCells(nColorRange, cells);
    for (int i = 0; i < n; i++)
        monster_cells::SetWholeCellEffect(*cells[i], nEffectKind, rgb, nPeriod);
}

void CCreatureAnimation3000::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
}

void CCreatureAnimation3000::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    monster_cells::FrameUnion(m_currentVidCell, m_currentVidCellUnder, rFrame, ptCenter);
}

void CCreatureAnimation3000::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                             int32_t nWidth, int32_t nHeight)
{
    monster_cells::FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

bool CCreatureAnimation3000::RenderLayer(CVistaron* pView, CVidCell* pCell, const CPoint& pos, uint32_t dwFlags,
                                         uint32_t rgbTint, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                         uint8_t nTransparency, bool& bDrawn)
{
    CPoint ptCenter;
    CSize size;
    pCell->GetCurrentCenterPoint(ptCenter);
    pCell->GetCurrentFrameSize(size);
    CRect rFrame(0, 0, size.cx, size.cy);
    if (!monster_cells::BeginFrame(pView, rFrame, dwFlags, CPoint(pos.x, pos.y + nPosZ), ptCenter))
        return false;
    // The caller's tint replaces the cell's own and stays in it.
    pCell->m_rgbTint = rgbTint;
    monster_cells::BlitLayers(pView, pCell, nullptr, ptCenter, dwFlags, nTransparency);
    CRect rFx;
    CalculateFxRect(rFx, pos, ptCenter, nPosZ, size.cx, size.cy);
    bDrawn = monster_cells::FinishFrame(pView, rFrame, pos, nPosZ, ptCenter, rFx, nWallMode, bFillQuad, dwFlags);
    return true;
}

bool CCreatureAnimation3000::Render(CVistaron* pView, void*, const CRect&, const CPoint& pos, const CPoint&,
                                    uint32_t dwFlags, uint32_t rgbTint, const CRect&, int32_t nWallMode,
                                    bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    dwFlags = monster_cells::DrawFlags(dwFlags, IsMirrored(), nTransparency);
    bool bDrawn = false;
    // A refused under layer is skipped; the body still draws.
    RenderLayer(pView, m_currentVidCellUnder, pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency,
                bDrawn);
    bDrawn = false;
    if (!RenderLayer(pView, m_currentVidCell, pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency,
                     bDrawn))
        return false;
    return bDrawn;
}

bool CCreatureAnimation3000::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimation3000::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimation3000::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimation3000::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CCreatureAnimation3000::IncrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellUnder};
    StepFrames(cells, 2, true);
}

void CCreatureAnimation3000::DecrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellUnder};
    StepFrames(cells, 2, false);
}

bool CCreatureAnimation3000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimation3000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}
