#include "animation/CreatureAnimationB000.h"

#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "game/VisGame.h"

CPlainSetStep PlainSetStep(int16_t nSequence, int16_t nCurrentGroup)
{
    switch (nSequence) {
    case CCreatureAnimation::kSequenceAwake:
    case CCreatureAnimation::kSequenceDie:
    case CCreatureAnimation::kSequenceSleep: return {3, false, nSequence};
    case CCreatureAnimation::kSequenceCast:
    case CCreatureAnimation::kSequenceConjure:
    case CCreatureAnimation::kSequenceReady: return {0, true, nSequence};
    case CCreatureAnimation::kSequenceDamage: return {2, false, nSequence};
    case CCreatureAnimation::kSequencePause: return {1, true, nSequence};
    case CCreatureAnimation::kSequenceShoot:
    case CCreatureAnimation::kSequenceWalk:
    case CCreatureAnimation::kSequenceSlash:
    case CCreatureAnimation::kSequenceBackslash:
    case CCreatureAnimation::kSequenceJab:
    case CCreatureAnimation::kSequenceEmerge:
    case CCreatureAnimation::kSequenceHide: return {0, true, CCreatureAnimation::kSequenceReady};
    case CCreatureAnimation::kSequenceLying: return {4, false, nSequence};
    default: return {nCurrentGroup, false, nSequence};
    }
}

CCreatureAnimationB000::CCreatureAnimationB000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_baseVidCell = m_currentVidCell = &m_g1VidCell;
    m_extendVidCell = &m_g1eVidCell;
    // By sub-id: the prefixes with the variant nibble 0 and with another.
    static const char* const kPrefixes[8][2] = {
        {"ACOW", "ACOW"},   {"AHRS", "AHRS"},   {"NBEGL", "NPROL"}, {"NBOYL", "NGRLL"},
        {"NFAML", "NFAWL"}, {"NSIML", "NSIWL"}, {"NNOML", "NNOWL"}, {"NSLVL", "NSLVL"},
    };
    const uint32_t nSubId = (nAnimationId >> 8) & 15;
    CString strPrefix;
    if (nSubId < 8)
        strPrefix = kPrefixes[nSubId][(nAnimationId & 0xF0) != 0 ? 1 : 0];
    if (nSubId <= 1) {
        m_colorChunks = 255;
        m_falseColor = 0;
        m_personalSpace = 5;
        m_pSndFall = "FAL_03B";
    } else if (nSubId == 3) {
        CVisGame* pGame = Game();
        m_bInvulnerable = pGame == nullptr || pGame->GetOptions().m_gore == 0;
        m_pSndFall = "FAL_01B";
    }
    InitSelectionRect();
    BindCell(m_g1VidCell, strPrefix, "G1");
    if (!MirrorOption())
        BindCell(m_g1eVidCell, strPrefix, "G1E");
    GivePalette(pColorRangeValues);
    m_currentBamSequence = 0;
    if (MirrorOption())
        RemoveShadow();
    m_extendDirectionTest = 7;
    SetOrientation(nFacing);
}

CCreatureAnimationB000::~CCreatureAnimationB000() = default;

int CCreatureAnimationB000::LoadedCells(CVidCell* (&cells)[kMaxCells])
{
    cells[0] = &m_g1VidCell;
    if (MirrorOption())
        return 1;
    cells[1] = &m_g1eVidCell;
    return 2;
}

void CCreatureAnimationB000::SetOrientation(int16_t nFacing)
{
    TurnByPairs(nFacing, 15);
}

int16_t CCreatureAnimationB000::SetSequence(int16_t nSequence)
{
    const CPlainSetStep step = PlainSetStep(nSequence, m_currentBamSequence);
    const bool bChanged = step.nGroup != m_currentBamSequence;
    m_currentBamSequence = step.nGroup;
    SetOrientation(m_currentBamDirection);
    StartFrame(step.bRandom && bChanged);
    if (step.nAnswer == kSequenceAwake)
        DecrementFrame();
    return step.nAnswer;
}

bool CCreatureAnimationB000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimationB000::IsInvulnerable()
{
    return m_bInvulnerable != 0;
}

bool CCreatureAnimationB000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimationB000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}

bool CCreatureAnimationB000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    return DrawCell(pView, rFrame, pos, ptCenter, EastFileFlags(dwFlags, nTransparency), rgbTint, rFx, nWallMode,
                    bFillQuad, nPosZ, nTransparency, true);
}
