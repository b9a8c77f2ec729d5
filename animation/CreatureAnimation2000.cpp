#include "animation/CreatureAnimation2000.h"

#include "animation/CreatureAnimationE000.h"
#include "foundation/Numeric.h"

CCreatureAnimation2000::CCreatureAnimation2000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
    : CCreatureAnimation8000(nAnimationId)
{
    m_nSndFreq = -1;
    ApplyIdTable();
    BuildCells(pColorRangeValues, m_falseColor != 0, 2, nFacing);
}

void CCreatureAnimation2000::ApplyIdTable()
{
    struct CRow {
        const char* pszPrefix;
        uint8_t nMoveScale;
        int32_t nSndFreq;
        const char* apszCodes[2];
        uint8_t bFalseColor, bInvulnerable, bAltAttack;
    };
    static const CRow kRows[4] = {
        {"MSIR", 6, 5, {"", "BW"}, 1, 0, 0},
        {"UTSK", 6, 5, {"MS", ""}, 0, 1, 0},
        {"MOGM", 6, 7, {"S1", ""}, 1, 0, 1},
        {"MDKN", 7, 7, {"", ""}, 0, 0, 1},
    };
    const int nGroup = (m_animationID >> 8) & 15;
    if (nGroup >= 4)
        return;
    const CRow& row = kRows[nGroup];
    m_resRef = row.pszPrefix;
    m_moveScale = row.nMoveScale;
    m_nSndFreq = row.nSndFreq;
    m_weaponCodes[0] = row.apszCodes[0];
    m_weaponCodes[1] = row.apszCodes[1];
    m_falseColor = row.bFalseColor;
    m_invulnerable = row.bInvulnerable;
    m_altAttack = row.bAltAttack;
    if (m_altAttack != 0) {
        m_personalSpace = 3;
        m_pSndFall = "FAL_03B";
    }
}

int16_t CCreatureAnimation2000::SetSequence(int16_t nSequence)
{
    if (m_altAttack != 0 && nSequence == kSequenceShoot)
        nSequence = kSequenceReady;
    m_renderWeapons = 1;
    switch (nSequence) {
    case kSequenceAwake: ShowAction(kG1, 4, false, true, true); return nSequence;
    case kSequenceCast: ShowAction(kG2, 1, false, false, false); return nSequence;
    case kSequenceConjure:
    case kSequenceReady: ShowAction(kG1, 2, true, false, false); return nSequence;
    case kSequenceDamage: ShowAction(kG1, 3, false, false, false); return nSequence;
    case kSequenceDie:
    case kSequenceSleep: ShowAction(kG1, 4, false, true, false); return nSequence;
    case kSequencePause: ShowAction(kG1, 1, true, false, false); return nSequence;
    case kSequenceShoot: ShowAction(kG2, 2, false, false, false); return nSequence;
    case kSequenceLying: ShowAction(kG1, 5, false, true, false); return nSequence;
    case kSequenceWalk: ShowAction(kG1, 0, false, false, false); return nSequence;
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab:
        ShowAction(kG2, m_altAttack != 0 && RandomRange(2) == 0 ? 2 : 0, false, false, false);
        return kSequenceAttack;
    case kSequenceEmerge:
    case kSequenceHide: ShowAction(kG1, 2, true, false, false); return kSequenceReady;
    default: ShowAction(-1, 0, false, false, false); return nSequence;
    }
}

const char* CCreatureAnimation2000::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    const char* pszStem = nullptr;
    switch (m_animationID & 0x0F00) {
    case 0x000: pszStem = "WAL_24"; break;
    case 0x100: {
        // By terrain code; the others (water, air and the like) make no sound.
        static const char* const kByTerrain[16] = {nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06",
                                                   "WAL_01", "WAL_03", nullptr,  "WAL_02", nullptr,  "WAL_01",
                                                   nullptr,  nullptr,  nullptr,  "WAL_04"};
        pszStem = nTerrain >= 0 && nTerrain < 16 ? kByTerrain[nTerrain] : nullptr;
        break;
    }
    case 0x200:
    case 0x300: pszStem = "WAL_30"; break;
    default: break;
    }
    return pszStem != nullptr ? RandomLetterName(pszOut8, pszStem, 4) : nullptr;
}

CVidPalette* CCreatureAnimation2000::GetAnimationPalette(uint8_t nColorRange)
{
    return CCreatureAnimation::GetAnimationPalette(nColorRange);
}

void CCreatureAnimation2000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    CCreatureAnimation::GetAnimationResRef(strResRef, nColorRange);
}

bool CCreatureAnimation2000::IsFalseColor()
{
    return m_falseColor != 0;
}

bool CCreatureAnimation2000::IsInvulnerable()
{
    return m_invulnerable != 0;
}

void CCreatureAnimation2000::ClearColorEffects(uint8_t nColorRange)
{
    if (m_falseColor != 0) {
        CCreatureAnimation8000::ClearColorEffects(nColorRange);
        return;
    }
    CVidCell* cells[4];
    const int n = LayerCells(nColorRange, true, cells);
    for (int i = 0; i < n; i++)
        monster_cells::ClearWholeCell(*cells[i]);
}

void CCreatureAnimation2000::ClearColorEffectsAll()
{
    if (m_falseColor != 0) {
        CCreatureAnimation8000::ClearColorEffectsAll();
        return;
    }
    ClearColorEffects(0x00);
    ClearColorEffects(0x10);
}

void CCreatureAnimation2000::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    if (m_falseColor != 0) {
        CCreatureAnimation8000::SetColorEffect(nEffectKind, nColorRange, rgb, nPeriod);
        return;
    }
    CVidCell* cells[4];
    const int n = LayerCells(nColorRange, false, cells);
    for (int i = 0; i < n; i++)
        monster_cells::SetWholeCellEffect(*cells[i], nEffectKind, rgb, nPeriod);
}

void CCreatureAnimation2000::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (m_falseColor != 0) {
        CCreatureAnimation8000::SetColorEffectAll(nEffectKind, rgb, nPeriod);
        return;
    }
    SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
    SetColorEffect(nEffectKind, 0x10, rgb, nPeriod);
}

void CCreatureAnimation2000::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    if (m_falseColor != 0)
        CCreatureAnimation8000::SetColorRange(nColorRange, nRangeValue);
}

void CCreatureAnimation2000::SetColorRangeAll(uint8_t nRangeValue)
{
    if (m_falseColor != 0)
        CCreatureAnimation8000::SetColorRangeAll(nRangeValue);
}

bool CCreatureAnimation2000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return CCreatureAnimation::GetCurrentSequenceAndFrame(nCycle, nFrame);
}

bool CCreatureAnimation2000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return CCreatureAnimation::GetCurrentResRefs(strBody, strSecond, strThird, strFourth);
}
