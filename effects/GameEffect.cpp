#include "effects/GameEffect.h"

#include <cctype>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffectOpcodes.h"
#include "game/VisGame.h"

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
    m_nInitialDuration = record.m_nDuration;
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
    const bool bDice = UsesDice(record.m_nOpcode);
    switch (record.m_nOpcode) {
    case 0: return new CGameEffectAC(record, ptSource, nSourceId, ptTarget, bDice, nTargetId);
    case 17: return new CGameEffectHeal(record, ptSource, nSourceId, ptTarget, bDice, nTargetId);
    case 187: return new CGameEffect187(record, ptSource, nSourceId, ptTarget, bDice, nTargetId);
    default: return new CPlainEffect(record, ptSource, nSourceId, ptTarget, bDice, nTargetId);
    }
}

bool CGameEffect::operator==(const CGameEffect& other) const
{
    return memcmp(&m_record, &other.m_record, sizeof m_record) == 0;
}

CGameEffect* CGameEffect::Copy() const
{
    CGameEffect* pCopy = new CPlainEffect(*this);
    pCopy->m_bDone = pCopy->m_bRebuildRequest = 0;
    return pCopy;
}

namespace {

// Durations in seconds become ticks; the cap keeps the product within a
// signed 32-bit word (143165576 x 15 = 2147483640).
uint32_t CapSeconds(uint32_t nDuration)
{
    constexpr int32_t kCap = 143165576;
    return int32_t(nDuration) < kCap ? nDuration : uint32_t(kCap);
}

uint32_t GameTime()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

}  // namespace

int32_t CGameEffect::ApplyEffect(CGameSprite& target)
{
    (void)target;
    return 1;
}

int32_t CGameEffect::ProcessEffect(CGameSprite& target)
{
    if (target.GetAIType().IdentifiersEqual(CObjectSpecifier::PlaceholderSpecifier()))
        return 0;
    const uint32_t nNow = GameTime();
    uint32_t& nDuration = m_record.m_nDuration;
    switch (m_record.m_nTimingMode) {
    case kTimingEndTime:
        if (nNow >= nDuration) {
            SetDone(true);
            return 1;
        }
        break;
    case 0:
        m_record.m_nTimingMode = kTimingEndTime;
        nDuration = CapSeconds(nDuration) * 15 + nNow;
        break;
    case 10:
        m_record.m_nTimingMode = kTimingEndTime;
        nDuration += nNow;
        break;
    case 3: case 4: case 5:
        m_record.m_nTimingMode += 3;
        nDuration = CapSeconds(nDuration) * 15 + nNow;
        return 1;
    case 6: case 7: case 8:
        if (nNow < nDuration)
            return 1;
        if (m_record.m_nTimingMode == 6) {
            m_nInitialDuration = CapSeconds(m_nInitialDuration);
            nDuration = m_nInitialDuration * 15 + nNow;
            m_record.m_nTimingMode = kTimingEndTime;
        } else {
            m_record.m_nTimingMode = m_record.m_nTimingMode == 7 ? 1 : 2;
        }
        OnAdd(target);
        DisplayString(target);
        break;
    default:
        break;
    }
    return ApplyEffect(target);
}

bool CGameEffect::HasExpired(uint32_t nNow)
{
    switch (m_record.m_nTimingMode) {
    case 0:
        m_record.m_nTimingMode = kTimingEndTime;
        m_record.m_nDuration = CapSeconds(m_record.m_nDuration) * 15 + nNow;
        return false;
    case 10:
        m_record.m_nTimingMode = kTimingEndTime;
        m_record.m_nDuration += nNow;
        return false;
    case 6: case 7: case 8: case kTimingEndTime:
        return nNow >= m_record.m_nDuration;
    default:
        return false;
    }
}

void CGameEffect::OnAdd(CGameSprite& target)
{
    // The hostile effect's battle song and triggers come with the effect
    // opcodes; its opcode's own part runs now.
    OnAddSpecific(target);
}

void CGameEffect::DisplayString(CGameSprite& target)
{
    // The feedback text table comes with the effect opcodes.
    (void)target;
}

bool CGameEffect::CheckSaveAndResistance(CGameSprite& target, uint8_t* pRoll0, uint8_t* pRoll1, uint8_t* pRoll2,
                                         uint8_t* pRoll3, uint8_t* pRoll4, uint8_t* pRoll5, uint8_t* pRoll6)
{
    // The saving throws and magic resistance come with the effect opcodes;
    // the creature's own refusal holds already.
    (void)pRoll0, (void)pRoll1, (void)pRoll2, (void)pRoll3, (void)pRoll4, (void)pRoll5, (void)pRoll6;
    return target.AcceptsEffect(*this);
}
