#include "animation/CreatureAnimation9000.h"

#include "animation/CreatureAnimationParts.h"
#include "area/Vistaron.h"

// ---- Shared by both families ----

CThreeFileAnimation::CThreeFileAnimation(uint16_t nAnimationId, const CRow& row, int nStartFile,
                                         const uint8_t* pColorRangeValues)
{
    m_animationID = nAnimationId;
    m_resRef = row.pszPrefix;
    m_nSndFreq = row.nSndFreq;
    m_personalSpace = row.nPersonalSpace;
    m_colorBlood = row.nColorBlood;
    m_falseColor = row.bFalseColor;
    m_resRefSounds = row.pszSounds;
    if (!m_resRef.IsEmpty()) {
        m_pSndFall = "FAL_03B";
        if (!row.bFalseColor)
            m_colorChunks = 255;
    }
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, row.nSpeed);
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef.Left(8);
    InitSelectionRect();
    BindCell(m_g1VidCell, m_resRef, "G1");
    BindCell(m_g2VidCell, m_resRef, "G2");
    BindCell(m_g3VidCell, m_resRef, "G3");
    if (!MirrorOption()) {
        BindCell(m_g1eVidCell, m_resRef, "G1E");
        BindCell(m_g2eVidCell, m_resRef, "G2E");
        BindCell(m_g3eVidCell, m_resRef, "G3E");
    }
    GivePalette(pColorRangeValues);
    m_currentBamSequence = 1;
    if (MirrorOption())
        RemoveShadow();
    m_extendDirectionTest = 9;
    SelectFile(nStartFile);
    m_currentVidCell = m_baseVidCell;
}

CThreeFileAnimation::~CThreeFileAnimation() = default;

int CThreeFileAnimation::LoadedCells(CVidCell* (&cells)[kMaxCells])
{
    cells[0] = &m_g1VidCell;
    cells[1] = &m_g2VidCell;
    cells[2] = &m_g3VidCell;
    if (MirrorOption())
        return 3;
    cells[3] = &m_g1eVidCell;
    cells[4] = &m_g2eVidCell;
    cells[5] = &m_g3eVidCell;
    return 6;
}

void CThreeFileAnimation::SelectFile(int nFile)
{
    CVidCell* const west[3] = {&m_g1VidCell, &m_g2VidCell, &m_g3VidCell};
    CVidCell* const east[3] = {&m_g1eVidCell, &m_g2eVidCell, &m_g3eVidCell};
    m_baseVidCell = west[nFile - 1];
    m_extendVidCell = east[nFile - 1];
}

int CThreeFileAnimation::CurrentFile() const
{
    return m_baseVidCell == &m_g1VidCell ? 1 : m_baseVidCell == &m_g2VidCell ? 2 : 3;
}

int16_t CThreeFileAnimation::SetSequence(int16_t nSequence)
{
    CStep step{0, int8_t(m_currentBamSequence), false, -1};
    if (nSequence >= 0 && nSequence <= kSequenceSleep)
        step = StepOf(nSequence);
    const int nOldFile = CurrentFile();
    const int16_t nOldGroup = m_currentBamSequence;
    if (step.nFile != 0)
        SelectFile(step.nFile);
    m_currentBamSequence = step.nGroup;
    SetOrientation(m_currentBamDirection);
    StartFrame(step.bRandom && (nOldFile != CurrentFile() || nOldGroup != m_currentBamSequence));
    const int16_t nAnswer = step.nAnswer < 0 ? nSequence : step.nAnswer;
    if (nAnswer == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

bool CThreeFileAnimation::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

CVidPalette* CThreeFileAnimation::GetAnimationPalette(uint8_t nColorRange)
{
    return nColorRange == 0x00 && m_falseColor ? &m_currentPalette : nullptr;
}

void CThreeFileAnimation::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0x00 ? m_resRef : CString("");
}

bool CThreeFileAnimation::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CThreeFileAnimation::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                            CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}

bool CThreeFileAnimation::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                 const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                 int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    return DrawCell(pView, rFrame, pos, ptCenter, EastFileFlags(dwFlags, nTransparency), rgbTint, rFx, nWallMode,
                    bFillQuad, nPosZ, nTransparency, true);
}

// ---- 0x9000 ----

namespace {

CThreeFileAnimation::CRow Row9000(uint16_t nAnimationId)
{
    if ((nAnimationId & 0x0F00) == 0x000)
        return {"MOGR", 6, 8, 3, true, 47, ""};
    return {"", 0, -1, 3, true, 47, ""};
}

}  // namespace

CCreatureAnimation9000::CCreatureAnimation9000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
    : CThreeFileAnimation(nAnimationId, Row9000(nAnimationId), 1, pColorRangeValues)
{
    Face(nFacing);
}

CCreatureAnimation9000::~CCreatureAnimation9000() = default;

void CCreatureAnimation9000::SetOrientation(int16_t nFacing)
{
    TurnByPairs(nFacing, 17);
}

CThreeFileAnimation::CStep CCreatureAnimation9000::StepOf(int16_t nSequence) const
{
    // Requests 0 to 16: G3 holds dying and being hit, G2 the attacks.
    static const CStep kSteps[17] = {
        {0, -1, false, -1},  // 0 Attack: unchanged
        {3, 2, false, -1},   // 1 Awake
        {3, 0, false, -1},   // 2 Cast
        {1, 1, true, -1},    // 3 Conjure
        {3, 1, false, -1},   // 4 Damage
        {3, 2, false, -1},   // 5 Die
        {1, 0, true, -1},    // 6 Pause
        {1, 1, true, -1},    // 7 Ready
        {1, 1, true, 7},     // 8 Shoot
        {3, 3, false, -1},   // 9 Lying
        {1, 2, false, -1},   // 10 Walk
        {2, 0, false, 0},    // 11 Slash
        {2, 1, false, 0},    // 12 Backslash
        {2, 0, false, 0},    // 13 Jab
        {1, 1, true, 7},     // 14 Emerge
        {1, 1, true, 7},     // 15 Hide
        {3, 2, false, -1},   // 16 Sleep
    };
    CStep step = kSteps[nSequence];
    if (step.nGroup < 0)
        step.nGroup = int8_t(m_currentBamSequence);
    return step;
}

const char* CCreatureAnimation9000::GetSndWalk(char* pszOut8, int16_t)
{
    if (m_resRef.IsEmpty()) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return RandomLetterName(pszOut8, "WAL_09", 4);
}
