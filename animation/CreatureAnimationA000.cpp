#include "animation/CreatureAnimationA000.h"

namespace {

CThreeFileAnimation::CRow RowA000(uint16_t nAnimationId)
{
    switch (nAnimationId & 0x0F00) {
    case 0x000: return {"MWYV", 8, 8, 3, false, 47, ""};
    case 0x100: return {"MCAR", 6, 16, 5, false, 56, "mcwl"};
    default: return {"", 0, -1, 3, true, 47, ""};
    }
}

}  // namespace

CCreatureAnimationA000::CCreatureAnimationA000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
    : CThreeFileAnimation(nAnimationId, RowA000(nAnimationId), 2, pColorRangeValues)
{
    Face(nFacing);
}

CCreatureAnimationA000::~CCreatureAnimationA000() = default;

void CCreatureAnimationA000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    const int16_t f = m_currentBamDirection;
    const bool bHigh = f > m_extendDirectionTest;
    m_currentVidCell = bHigh && !MirrorOption() ? m_extendVidCell : m_baseVidCell;
    int16_t nStored = f;
    if (bHigh && MirrorOption())
        nStored = m_baseVidCell == &m_g1VidCell && m_currentBamSequence == 0 ? int16_t(16 - f) : int16_t((17 - f) % 16);
    m_currentVidCell->SequenceSet(uint16_t(m_currentBamSequence * 16 + nStored));
}

CThreeFileAnimation::CStep CCreatureAnimationA000::StepOf(int16_t nSequence) const
{
    // Requests 0 to 16: G2 holds everything but walking and the attacks.
    static const CStep kSteps[17] = {
        {0, -1, false, -1},  // 0 Attack: unchanged
        {2, 3, false, -1},   // 1 Awake
        {2, 1, false, -1},   // 2 Cast
        {2, 1, false, -1},   // 3 Conjure
        {2, 2, false, -1},   // 4 Damage
        {2, 3, false, -1},   // 5 Die
        {2, 0, true, -1},    // 6 Pause
        {2, 1, false, -1},   // 7 Ready
        {2, 1, false, 7},    // 8 Shoot
        {2, 4, false, -1},   // 9 Lying
        {1, 0, false, -1},   // 10 Walk
        {3, 0, false, 0},    // 11 Slash
        {3, 1, false, 0},    // 12 Backslash
        {3, 2, false, 0},    // 13 Jab
        {2, 1, false, 7},    // 14 Emerge
        {2, 1, false, 7},    // 15 Hide
        {2, 3, false, -1},   // 16 Sleep
    };
    CStep step = kSteps[nSequence];
    if (step.nGroup < 0)
        step.nGroup = int8_t(m_currentBamSequence);
    return step;
}

uint32_t CCreatureAnimationA000::GetPathSmooth()
{
    return 1;
}

const char* CCreatureAnimationA000::GetSndWalk(char* pszOut8, int16_t)
{
    switch (m_animationID & 0x0F00) {
    case 0x000: return RandomLetterName(pszOut8, "WAL_17", 2);
    case 0x100: return RandomLetterName(pszOut8, "WAL_13", 4);
    default: pszOut8[0] = '\0'; return pszOut8;
    }
}

const char* CCreatureAnimationA000::GetSndAmbient(char* pszOut8)
{
    if ((m_animationID & 0x0F00) == 0x000)
        return RandomLetterName(pszOut8, "WAL_77", 2);
    pszOut8[0] = '\0';
    return pszOut8;
}
