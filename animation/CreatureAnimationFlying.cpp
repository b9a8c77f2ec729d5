#include "animation/CreatureAnimationFlying.h"

#include "animation/CreatureAnimationParts.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"

CCreatureAnimationFlying::CCreatureAnimationFlying(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_baseVidCell = m_extendVidCell = m_currentVidCell = &m_g1VidCell;
    static const char* const kPrefixes[5] = {"AEAG", "AGUL", "AVUL", "ABIR", "ABIR"};
    const uint32_t nSubId = (nAnimationId >> 8) & 15;
    m_falseColor = 0;
    m_colorChunks = 255;
    m_pSndFall = "";
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, 8);
    if (nSubId < 5)
        BindCell(m_g1VidCell, kPrefixes[nSubId], "G1");
    // The birds cast no shadow; they never ask for a selection ellipse.
    m_g1VidCell.m_bShadow = 0;
    m_currentBamSequence = 1;
    m_extendDirectionTest = 8;
    SetOrientation(nFacing);
}

CCreatureAnimationFlying::~CCreatureAnimationFlying() = default;

int CCreatureAnimationFlying::LoadedCells(CVidCell* (&cells)[kMaxCells])
{
    cells[0] = &m_g1VidCell;
    return 1;
}

void CCreatureAnimationFlying::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    const int16_t nStored = m_currentBamDirection <= 8 ? m_currentBamDirection : int16_t(16 - m_currentBamDirection);
    m_g1VidCell.SequenceSet(uint16_t(m_currentBamSequence * 9 + nStored));
}

int16_t CCreatureAnimationFlying::SetSequence(int16_t nSequence)
{
    int16_t nAnswer = nSequence;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep:
    case kSequenceDamage:
    case kSequencePause:
    case kSequenceShoot:
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab:
    case kSequenceEmerge:
    case kSequenceHide: nAnswer = kSequenceReady; break;
    case kSequenceWalk: {
        // One chance in n that the bird takes the walk group 0; 0: never.
        static const int32_t kOneIn[5] = {3, 5, 4, 6, 0};
        const uint32_t nSubId = (m_animationID >> 8) & 15;
        const int32_t n = nSubId < 5 ? kOneIn[nSubId] : 0;
        m_currentBamSequence = n != 0 && RandomRange(n) == 0 ? 0 : 1;
        break;
    }
    default: break;
    }
    SetOrientation(m_currentBamDirection);
    StartFrame(false);
    return nAnswer;
}

bool CCreatureAnimationFlying::CanLieDown()
{
    return false;
}

bool CCreatureAnimationFlying::DetectedByInfravision()
{
    return false;
}

uint8_t CCreatureAnimationFlying::GetMoveType()
{
    return 2;
}

uint32_t CCreatureAnimationFlying::GetPathSmooth()
{
    return 1;
}

bool CCreatureAnimationFlying::IsMirrored()
{
    return MirrorTest(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimationFlying::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                      const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                      int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    dwFlags |= nTransparency == 0 ? uint32_t(VID_FLAG_TRANSPARENT) : uint32_t(CVistaron::kCellFirstCall);
    // Only the birds of 0xD400 take the area's light.
    return DrawCell(pView, rFrame, pos, ptCenter, dwFlags, rgbTint, rFx, nWallMode, bFillQuad, nPosZ, nTransparency,
                    m_animationID == 0xD400);
}
