#include "effects/GameEffect.h"

#include <cctype>
#include <cstring>

void InitItemEffect(CItemEffectRecord& record, uint16_t nOpcode)
{
    memset(&record, 0, sizeof record);
    record.m_nOpcode = nOpcode;
    record.m_nProbUpper = 100;
}

CEffectRecord::CEffectRecord()
{
    memset(static_cast<void*>(this), 0, sizeof *this);
    memcpy(m_signature, "EFF V2.0", 8);
    m_nProbUpper = 100;
    m_nSourceX = m_nSourceY = m_nTargetX = m_nTargetY = -1;
    m_nInventorySlot = -1;
    m_nFirstApply = 1;
}

namespace {

// Resource names are kept upper case with nothing after their end.
void CopyResRef(char (&out)[8], const char (&in)[8])
{
    bool bEnded = false;
    for (int i = 0; i < 8; i++) {
        bEnded = bEnded || in[i] == '\0';
        out[i] = bEnded ? '\0' : char(toupper(uint8_t(in[i])));
    }
}

// Only the dice-rolling opcodes read words 0x1C and 0x20 as dice.
bool UsesDice(uint16_t nOpcode)
{
    return nOpcode == 12 || nOpcode == 17 || nOpcode == 18;
}

} // namespace

CGameEffect::CGameEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                         const CPoint& ptTarget, bool bUseDice, int32_t nSecondId)
    : m_nSourceId(nSourceId), m_nSecondId(nSecondId)
{
    m_record.m_nOpcode = record.m_nOpcode;
    m_record.m_nTargetType = record.m_nTargetType;
    m_record.m_nPower = record.m_nPower;
    m_record.m_nParam1 = record.m_nParam1;
    m_record.m_nParam2 = record.m_nParam2;
    m_record.m_nFlags = (record.m_nTiming & 0x100 ? 1u : 0u) | (record.m_nTiming & 0x200 ? 2u : 0u);
    m_record.m_nTimingMode = uint16_t(record.m_nTiming & ~0x300);
    m_record.m_nDuration = record.m_nDuration;
    m_record.m_nProbUpper = record.m_nProbUpper;
    m_record.m_nProbLower = record.m_nProbLower;
    CopyResRef(m_record.m_resRef, record.m_resRef);
    if (bUseDice) {
        m_record.m_nDiceCount = record.m_nDiceCount;
        m_record.m_nDiceSize = record.m_nDiceSize;
    } else {
        m_record.m_nMaxLevel = record.m_nDiceCount;
        m_record.m_nMinLevel = record.m_nDiceSize;
    }
    m_record.m_nSaveType = record.m_nSaveType;
    m_record.m_nSaveBonus = record.m_nSaveBonus;
    m_record.m_nSpecial = record.m_nSpecial;
    m_record.m_nSourceX = ptSource.x;
    m_record.m_nSourceY = ptSource.y;
    m_record.m_nTargetX = ptTarget.x;
    m_record.m_nTargetY = ptTarget.y;
}

namespace {

// Until the opcodes have classes of their own each gets the plain effect.
struct CPlainEffect : CGameEffect {
    using CGameEffect::CGameEffect;
    explicit CPlainEffect(const CGameEffect& other) : CGameEffect(other) {}
};

}  // namespace

CGameEffect* CGameEffect::DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                       const CPoint& ptTarget, int32_t nTargetId)
{
    return new CPlainEffect(record, ptSource, nSourceId, ptTarget, UsesDice(record.m_nOpcode), nTargetId);
}

bool CGameEffect::operator==(const CGameEffect& other) const
{
    return memcmp(&m_record, &other.m_record, sizeof m_record) == 0;
}

CGameEffect* CGameEffect::Copy() const
{
    return new CPlainEffect(*this);
}
