#include "creature/Contingency.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffectList.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

CContingency& CContingency::operator=(const CContingency& other)
{
    if (this == &other)
        return *this;
    m_condition = other.m_condition;
    m_spell1 = other.m_spell1;
    m_spell2 = other.m_spell2;
    m_spell3 = other.m_spell3;
    m_target = other.m_target;
    m_flags = other.m_flags;
    m_effect.CopyRecordFrom(other.m_effect);
    m_nTargetValid = other.m_nTargetValid;
    m_nConditionValid = other.m_nConditionValid;
    m_lastFired = other.m_lastFired;
    return *this;
}

namespace {

constexpr uint32_t kStatusBit = 0x4000;
constexpr int32_t kTriggerHit = 32;
constexpr uint32_t kOrdinaryLine = 0xBED7D7;


// While the party is lost nothing waits to be cast.
bool ModeAllows()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return true;
    const int32_t nMode = pGame->GetGameMode().GetMode();
    return nMode != CGameMode::kModeGameOver && nMode != CGameMode::kModeHidden;
}

uint32_t WorldTime()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

bool IsSingleUse(const CContingency& record)
{
    return (record.m_flags & CContingency::kSingleUse) != 0;
}

void AnnounceUsedUp(CGameSprite& creature)
{
    auto* pMessage = new CMessageDisplayText(int32_t(creature.GetNameStrRef()), contingency::kUsedUpText,
                                             creature.GetNameColor(), kOrdinaryLine, -1, creature.GetId(),
                                             creature.GetId());
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

void CastAt(CGameSprite& caster, const CContingency& record, CGameObject* pTarget)
{
    for (const CResRef* pSpell : {&record.m_spell1, &record.m_spell2, &record.m_spell3}) {
        if (pSpell->IsValid())
            caster.CastSpell(*pSpell, pTarget, true, contingency::kOutOfRangeText, nullptr, true, false);
    }
}

void CastAtPoint(CGameSprite& caster, const CContingency& record, const CPoint& pt)
{
    for (const CResRef* pSpell : {&record.m_spell1, &record.m_spell2, &record.m_spell3}) {
        if (pSpell->IsValid())
            caster.CastSpellAtPoint(*pSpell, pt, true, contingency::kOutOfRangeText, nullptr, true, false);
    }
}

// A single-use record leaves with the effect that keeps making it. The
// record is taken by value: the list may have changed while it fired.
void Consume(CContingencyList& list, size_t n, const CContingency& record, CGameSprite& creature)
{
    creature.GetEquippedEffectList().RemoveMatchingEffect(record.m_effect, creature, true);
    creature.GetTimedEffectList().RemoveMatchingEffect(record.m_effect, creature, true);
    if (n < list.size())
        list.erase(list.begin() + std::ptrdiff_t(n));
}

// Casts the record's spells at its target, resolved for the creature; a
// target that names nobody casts nothing, but a single-use record is spent
// all the same. True when the record left the list.
bool Fire(CContingencyList& list, size_t n, CGameSprite& creature)
{
    const CContingency record = list[n];
    CObjectSpecifier target = record.m_target;
    target.Decode(&creature);
    if (CGameObject* pTarget = target.GetObject(&creature, false))
        CastAt(creature, record, pTarget);
    if (!IsSingleUse(record))
        return false;
    AnnounceUsedUp(creature);
    Consume(list, n, record, creature);
    return true;
}

bool FromSource(const CContingency& record, const CResRef& source)
{
    return CResRef().SetResRef(reinterpret_cast<const uint8_t*>(record.m_effect.GetParentResRef())) == source;
}

}  // namespace

void FireContingencies(CContingencyList& list, CGameSprite& creature, const CScriptTrigger& event)
{
    if (!ModeAllows())
        return;
    const uint32_t nNow = WorldTime();
    for (size_t n = 0; n < list.size();) {
        CScriptTrigger condition = list[n].m_condition;
        condition.DecodeObject(&creature);
        if (list[n].m_lastFired == nNow || !event.MatchesEvent(condition)) {
            n++;
            continue;
        }
        const bool bReusable = !IsSingleUse(list[n]);
        if (bReusable && event.GetId() == kTriggerHit && event.GetObject().GetInstance() == creature.GetId())
            return;
        if (Fire(list, n, creature))
            continue;
        if (n < list.size())
            list[n].m_lastFired = nNow;
        n++;
    }
}

void CheckStatusContingencies(CContingencyList& list, CGameSprite& creature)
{
    if (creature.GetContingencyCountdown() >= 1 || !ModeAllows())
        return;
    creature.SetContingencyCountdown(contingency::kCheckEvery);
    for (size_t n = 0; n < list.size();) {
        const CScriptTrigger condition = list[n].m_condition;
        if ((condition.GetId() & kStatusBit) != 0 && creature.EvaluateStatusTrigger(condition) != 0 &&
            Fire(list, n, creature))
            continue;
        n++;
    }
}

void FireSequencerOnObject(CContingencyList& list, CGameSprite& creature, const CResRef& source,
                           CGameAIObject* pTarget)
{
    for (size_t n = 0; n < list.size();) {
        if (!FromSource(list[n], source)) {
            n++;
            continue;
        }
        const CContingency record = list[n];
        if (pTarget != nullptr)
            CastAt(creature, record, pTarget);
        if (!IsSingleUse(record)) {
            n++;
            continue;
        }
        Consume(list, n, record, creature);
    }
}

void FireSequencerOnPoint(CContingencyList& list, CGameSprite& caster, const CResRef& source, const CPoint& pt)
{
    for (size_t n = 0; n < list.size();) {
        if (!FromSource(list[n], source)) {
            n++;
            continue;
        }
        const CContingency record = list[n];
        CastAtPoint(caster, record, pt);
        if (!IsSingleUse(record)) {
            n++;
            continue;
        }
        Consume(list, n, record, caster);
    }
}

void CGameSprite::UpdateContingencyCheck()
{
    CVisGame* pGame = Game();
    const bool bClockRuns = pGame != nullptr && pGame->GetWorldTimer().IsActive();
    if (bClockRuns && m_nContingencyCountdown > 0) {
        m_nContingencyCountdown--;
        return;
    }
    CheckStatusContingencies(m_pDerivedStats->m_contingencies, *this);
}
