#include "animation/CreatureAnimation1300.h"

#include "animation/CreatureAnimationParts.h"
#include "video/VidCell.h"

CCreatureAnimation1300::CCreatureAnimation1300(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_resRef = "MDEM";
    m_colorChunks = 255;
    m_nSndFreq = 8;
    m_pSndFall = "FAL_03B";
    m_personalSpace = 5;
    m_castFrame = 9;
    SetPartNeighbourOffsets();
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, 10);
    m_resRefSounds = m_resRef;
    InitSelectionRect();

    m_nParts = 4;
    AllocateGroups(kGroups);
    m_g1VidCellBase = Group(1);
    m_g2VidCellBase = Group(2);
    m_cycleChar = 0;
    BindGroup(1);
    BindGroup(2);
    m_currentVidCellBase = m_currentVidCell = m_g1VidCellBase;
    m_currentBamSequence = 1;
    m_extendDirectionTest = 8;
    SetOrientation(nFacing);
}

CCreatureAnimation1300::~CCreatureAnimation1300() = default;

void CCreatureAnimation1300::BindGroup(int32_t nGroup)
{
    CVidCell* pGroup = nGroup == 1 ? m_g1VidCellBase : m_g2VidCellBase;
    for (int32_t p = 0; p < m_nParts; p++) {
        char szName[9];
        BindPartCell(pGroup[p], MakePartName(szName, m_resRef, 'G', char('0' + nGroup), char('1' + p), m_cycleChar));
    }
}

void CCreatureAnimation1300::SetOrientation(int16_t nFacing)
{
    const int16_t f = int16_t(nFacing & 15);
    m_currentBamDirection = f;
    m_currentVidCell = m_currentVidCellBase;
    const int32_t nStored = f <= 8 ? f : 16 - f;
    PartsSetCycle(m_currentVidCell, m_nParts, uint16_t(m_currentBamSequence * 9 + nStored));
}

void CCreatureAnimation1300::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0 ? m_resRef : CString("");
}

bool CCreatureAnimation1300::CanLieDown()
{
    return m_bCanLieDown != 0;
}

bool CCreatureAnimation1300::DetectedByInfravision()
{
    return m_bDetectedByInfravision != 0;
}

uint32_t CCreatureAnimation1300::GetPathSmooth()
{
    return m_pathSmooth;
}

const char* CCreatureAnimation1300::GetSndWalk(char* pszOut8, int16_t)
{
    return RandomLetterName(pszOut8, "WAL_30", 4);
}

bool CCreatureAnimation1300::RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags,
                                      uint32_t rgbTint, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                      uint8_t nTransparency)
{
    // Blended and unlit frames keep their own colours: no light, no tint.
    const bool bOwnColours = m_bBlendFlag1 || m_bUnlit || m_bBlendFlag2;
    if (m_bBlendFlag1)
        dwFlags |= 0x8;
    if (m_bBlendFlag2)
        dwFlags |= 0x2000;
    if (bOwnColours)
        dwFlags &= ~uint32_t(0x30000);
    dwFlags = WithStoredFacingFlags(dwFlags, nTransparency);
    CPartDraw draw = CallerDraw(pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency);
    draw.bApplyTint = !bOwnColours;
    return RenderParts(target, m_currentVidCell, m_nParts, draw);
}

int16_t CCreatureAnimation1300::SetSequence(int16_t nSequence)
{
    const bool bWasGroup1 = m_currentVidCellBase == m_g1VidCellBase;
    const uint16_t nOldRow = m_currentBamSequence;
    int32_t nGroup = 0, nRow = 0;
    char chCycle = 0;
    int16_t nAnswer = nSequence;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep: nGroup = 1, nRow = 4, chCycle = '4'; break;
    case kSequenceCast: nGroup = 2, nRow = 6, chCycle = '6'; break;
    case kSequenceConjure: nGroup = 2, nRow = 5, chCycle = '5'; break;
    case kSequenceDamage: nGroup = 1, nRow = 3, chCycle = '3'; break;
    case kSequencePause: nGroup = 1, nRow = 2, chCycle = '2'; break;
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide: nGroup = 1, nRow = 1, nAnswer = kSequenceReady; break;
    case kSequenceShoot: nGroup = 2, nRow = m_shootBamSequence, chCycle = m_shootCycleChar; break;
    case kSequenceLying: nGroup = 1, nRow = 5, chCycle = '5'; break;
    case kSequenceWalk: nGroup = 1, nRow = 0, chCycle = '1'; break;
    case kSequenceSlash: nGroup = 2, nRow = 0, nAnswer = kSequenceAttack; break;
    case kSequenceBackslash: nGroup = 2, nRow = 1, chCycle = '1', nAnswer = kSequenceAttack; break;
    case kSequenceJab: nGroup = 2, nRow = 2, chCycle = '2', nAnswer = kSequenceAttack; break;
    default: break;
    }
    if (nGroup != 0) {
        m_currentVidCellBase = nGroup == 1 ? m_g1VidCellBase : m_g2VidCellBase;
        m_currentBamSequence = uint16_t(nRow);
        m_cycleChar = chCycle;
        if (m_bSplitBams)
            BindGroup(nGroup);
    }
    SetOrientation(m_currentBamDirection);
    bool bRandom = false;
    if (nSequence == kSequencePause)
        bRandom = !(bWasGroup1 && nOldRow == 2);
    else if (nSequence == kSequenceReady || nSequence == kSequenceEmerge || nSequence == kSequenceHide)
        bRandom = !(bWasGroup1 && nOldRow == 1);
    PartsStartFrame(m_currentVidCell, m_nParts, bRandom);
    if (nSequence == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

