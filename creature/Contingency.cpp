#include "creature/Contingency.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint32_t kStatusBit = 0x4000;
constexpr int32_t kTriggerHit = 32;
constexpr int32_t kUsedUpText = 36936;        // shown when a single-use record fires
constexpr uint32_t kOrdinaryLine = 0xBED7D7;

CVisGame* Game()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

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

void AnnounceUsedUp(CGameSprite& creature)
{
    auto* pMessage = new CMessageDisplayText(int32_t(creature.GetNameStrRef()), kUsedUpText, creature.GetNameColor(),
                                             kOrdinaryLine, -1, creature.GetId(), creature.GetId());
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

// Casts the record's spells at its target and answers whether the record is
// used up. A target that names nobody casts nothing, but a single-use record
// is spent all the same.
bool Fire(const CContingency& record, CGameSprite& creature)
{
    CObjectSpecifier target = record.m_target;
    target.Decode(&creature);
    if (CGameObject* pTarget = target.GetObject(&creature, false)) {
        for (const CResRef* pSpell : {&record.m_spell1, &record.m_spell2, &record.m_spell3}) {
            if (pSpell->IsValid())
                creature.GetOrders().CastSpell(*pSpell, pTarget->GetId());
        }
    }
    if ((record.m_flags & CContingency::kSingleUse) == 0)
        return false;
    AnnounceUsedUp(creature);
    return true;
}

}  // namespace

void FireContingencies(CContingencyList& list, CGameSprite& creature, const CScriptTrigger& event)
{
    if (!ModeAllows())
        return;
    const uint32_t nNow = WorldTime();
    for (size_t n = 0; n < list.size();) {
        CContingency& record = list[n];
        CScriptTrigger condition = record.m_condition;
        condition.DecodeObject(&creature);
        if (record.m_lastFired == nNow || !event.MatchesEvent(condition)) {
            n++;
            continue;
        }
        const bool bReusable = (record.m_flags & CContingency::kSingleUse) == 0;
        if (bReusable && event.GetId() == kTriggerHit && event.GetObject().GetInstance() == creature.GetId())
            return;
        if (Fire(record, creature)) {
            list.erase(list.begin() + std::ptrdiff_t(n));
            continue;
        }
        record.m_lastFired = nNow;
        n++;
    }
}

void FireStatusContingencies(CContingencyList& list, CGameSprite& creature)
{
    if (!ModeAllows())
        return;
    for (size_t n = 0; n < list.size();) {
        const CContingency& record = list[n];
        if ((record.m_condition.GetId() & kStatusBit) != 0 && creature.EvaluateStatusTrigger(record.m_condition) != 0 &&
            Fire(record, creature)) {
            list.erase(list.begin() + std::ptrdiff_t(n));
            continue;
        }
        n++;
    }
}
