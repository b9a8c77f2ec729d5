#include "effects/GameEffect.h"

#include <cstring>

void InitItemEffect(CItemEffectRecord& record, uint16_t nOpcode)
{
    memset(&record, 0, sizeof record);
    record.m_nOpcode = nOpcode;
    record.m_nProbUpper = 100;
}

CGameEffect::CGameEffect(const CItemEffectRecord& record, int32_t nSourceId)
    : m_nOpcode(record.m_nOpcode),
      m_nParam1(record.m_nParam1),
      m_nParam2(record.m_nParam2),
      m_nTimingMode(uint16_t(record.m_nTiming & ~0x300)),
      m_nSourceId(nSourceId)
{
}

CGameEffect* CGameEffect::DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                       const CPoint& ptTarget, int32_t nTargetId)
{
    (void)ptSource, (void)ptTarget, (void)nTargetId;
    // Until the opcodes have classes of their own each gets the plain effect.
    struct CPlainEffect : CGameEffect {
        using CGameEffect::CGameEffect;
    };
    return new CPlainEffect(record, nSourceId);
}
