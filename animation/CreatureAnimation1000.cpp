#include "animation/CreatureAnimation1000.h"

#include "animation/CreatureAnimationParts.h"
#include "app/OstrelMesoth.h"
#include "video/VidCell.h"

namespace {

constexpr int32_t kGroups1000 = 3;

// Binds part p of every group of an array to prefix + "G" + group + part
// (+ "E" for the east array) and gives each group its first cell's phase.
void BindGroups1000(CVidCell* pCells, const CString& strPrefix, int32_t nParts, const char* pszSuffix)
{
    for (int32_t g = 0; g < kGroups1000; g++) {
        for (int32_t p = 0; p < nParts; p++) {
            char szName[9];
            MakePartName(szName, strPrefix, 'G', char('1' + g), char('1' + p), pszSuffix[0]);
            BindPartCell(pCells[g * nParts + p], szName);
        }
        ShareGroupPhase(pCells + g * nParts, nParts);
    }
}

} // namespace

CCreatureAnimation1000::CCreatureAnimation1000(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    SetPartNeighbourOffsets();
    m_extendDirectionTest = 9;
    const bool bTan = (nAnimationId & 0x0F00) == 0x100;
    m_resRef = bTan ? "MTAN" : "MWYV";
    m_nParts = 4;
    m_colorChunks = 255;
    m_nSndFreq = 8;
    m_pSndFall = "FAL_03B";
    m_personalSpace = 5;
    m_pathSmooth = bTan ? 0 : 1;
    m_bAltCycles = bTan ? 1 : 0;
    m_bEastBams = bTan ? 1 : 0;
    m_pszWalk = bTan ? "WAL_09" : "WAL_17";
    m_nWalkPicks = bTan ? 4 : 2;
    m_pszAmbient = bTan ? nullptr : "WAL_77";
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, 8);
    if (m_resRefSounds == "")
        m_resRefSounds = m_resRef;
    InitSelectionRect();

    AllocateGroups(kGroups1000);
    BindGroups1000(m_pCells.get(), m_resRef, m_nParts, "");
    m_g1VidCellBase = m_pCells.get();
    m_g2VidCellBase = m_g1VidCellBase + m_nParts;
    m_g3VidCellBase = m_g2VidCellBase + m_nParts;
    m_currentVidCellBase = m_g1VidCellBase;
    if (m_bEastBams && g_bSpriteMirror == 0) {
        m_pEastCells = AllocatePartCells(m_nCells);
        BindGroups1000(m_pEastCells.get(), m_resRef, m_nParts, "E");
        m_g1VidCellEast = m_pEastCells.get();
        m_g2VidCellEast = m_g1VidCellEast + m_nParts;
        m_g3VidCellEast = m_g2VidCellEast + m_nParts;
        m_currentVidCellEast = m_g1VidCellEast;
    }
    m_currentVidCell = m_currentVidCellBase;
    m_currentBamSequence = 1;
    // Without east files the stored shadows would be drawn flipped onto the
    // wrong side: such a creature draws none from its BAMs.
    if (!m_bEastBams && m_extendDirectionTest != 8) {
        for (int32_t i = 0; i < m_nCells; i++)
            m_pCells[i].m_bShadow = 0;
    }
    SetOrientation(nFacing);
}

CCreatureAnimation1000::~CCreatureAnimation1000() = default;

bool CCreatureAnimation1000::EastCellsInUse() const
{
    return m_bEastBams && g_bSpriteMirror == 0 && m_pEastCells != nullptr;
}

bool CCreatureAnimation1000::IsDrawnFlipped() const
{
    return !EastCellsInUse() && m_currentBamDirection > m_extendDirectionTest;
}

CVidCell* CCreatureAnimation1000::ExtraColourCells()
{
    return EastCellsInUse() ? m_pEastCells.get() : nullptr;
}

void CCreatureAnimation1000::SetOrientation(int16_t nFacing)
{
    const int16_t f = int16_t(nFacing & 15);
    m_currentBamDirection = f;
    const bool bEast = EastCellsInUse();
    m_currentVidCell = bEast && f > m_extendDirectionTest ? m_currentVidCellEast : m_currentVidCellBase;
    int32_t nStored = f;
    if (!bEast && f > m_extendDirectionTest) {
        // The Walk cycle's stored facings line up with 16 - f; every other
        // cycle of these BAMs is one facing further round.
        const bool bWalk = m_currentVidCellBase == m_g1VidCellBase && m_currentBamSequence == 0;
        nStored = bWalk || m_extendDirectionTest == 8 ? (16 - f) % 16 : (17 - f) % 16;
    }
    PartsSetCycle(m_currentVidCell, m_nParts, uint16_t(m_currentBamSequence * 16 + nStored));
}

void CCreatureAnimation1000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0 ? m_resRef : CString("");
}

uint32_t CCreatureAnimation1000::GetPathSmooth()
{
    return m_pathSmooth;
}

const char* CCreatureAnimation1000::GetSndAmbient(char* pszOut8)
{
    if (m_pszAmbient == nullptr) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return RandomLetterName(pszOut8, m_pszAmbient, 2);
}

const char* CCreatureAnimation1000::GetSndWalk(char* pszOut8, int16_t)
{
    return RandomLetterName(pszOut8, m_pszWalk, m_nWalkPicks);
}

bool CCreatureAnimation1000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimation1000::RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags,
                                      uint32_t rgbTint, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                      uint8_t nTransparency)
{
    const bool bEast = EastCellsInUse();
    if (IsDrawnFlipped())
        dwFlags |= 0x10;
    if (bEast || m_extendDirectionTest == 8)
        dwFlags |= 0x4;
    dwFlags |= !bEast && m_extendDirectionTest != 8 && nTransparency == 0 ? 0x1 : 0x80;
    if (nTransparency != 0)
        dwFlags |= 0x2;
    return RenderParts(target, m_currentVidCell, m_nParts,
                       CallerDraw(pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency));
}

int16_t CCreatureAnimation1000::SetSequence(int16_t nSequence)
{
    CVidCell* const pGroups[] = {nullptr, m_g1VidCellBase, m_g2VidCellBase, m_g3VidCellBase};
    CVidCell* const pEast[] = {nullptr, m_g1VidCellEast, m_g2VidCellEast, m_g3VidCellEast};
    const bool bWasPause = m_currentVidCellBase == m_g2VidCellBase && m_currentBamSequence == 0;
    int32_t nGroup = 0, nRow = 0;
    int16_t nAnswer = nSequence;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep: nGroup = 2, nRow = 3; break;
    case kSequenceCast: nGroup = m_bAltCycles ? 3 : 2, nRow = m_bAltCycles ? 2 : 1; break;
    case kSequenceConjure:
    case kSequenceReady: nGroup = 2, nRow = 1; break;
    case kSequenceShoot:
    case kSequenceEmerge:
    case kSequenceHide: nGroup = 2, nRow = 1, nAnswer = kSequenceReady; break;
    case kSequenceDamage: nGroup = 2, nRow = 2; break;
    case kSequencePause: nGroup = 2, nRow = 0; break;
    case kSequenceLying: nGroup = 2, nRow = 4; break;
    case kSequenceWalk: nGroup = 1, nRow = 0; break;
    case kSequenceSlash: nGroup = 3, nRow = 0, nAnswer = kSequenceAttack; break;
    case kSequenceBackslash: nGroup = 3, nRow = 1, nAnswer = kSequenceAttack; break;
    case kSequenceJab: nGroup = 3, nRow = m_bAltCycles ? 0 : 2, nAnswer = kSequenceAttack; break;
    default: break;
    }
    if (nGroup != 0) {
        m_currentVidCellBase = pGroups[nGroup];
        m_currentVidCellEast = pEast[nGroup];
        m_currentBamSequence = uint16_t(nRow);
    }
    SetOrientation(m_currentBamDirection);
    PartsStartFrame(m_currentVidCell, m_nParts, nSequence == kSequencePause && !bWasPause);
    if (nSequence == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

