// Effects that reach doors, containers and trigger regions: only a random
// summon does anything there, bringing its creatures in beside the object.

#include "area/AreaObjects.h"

#include <memory>

#include "effects/GameEffectClasses.h"

namespace {

void TakeEffect(CGameAIObject& object, CGameEffect* pEffect)
{
    std::unique_ptr<CGameEffect> pOwned(pEffect);
    if (auto* pSummon = dynamic_cast<CGameEffectRandomSummon*>(pOwned.get()))
        pSummon->SummonAtObject(object);
}

}  // namespace

void CGameContainer::AddEffect(CGameEffect* pEffect, uint32_t, uint32_t, uint32_t)
{
    TakeEffect(*this, pEffect);
}

void CGameDoor::AddEffect(CGameEffect* pEffect, uint32_t, uint32_t, uint32_t)
{
    TakeEffect(*this, pEffect);
}

void CGameTrigger::AddEffect(CGameEffect* pEffect, uint32_t, uint32_t, uint32_t)
{
    TakeEffect(*this, pEffect);
}
