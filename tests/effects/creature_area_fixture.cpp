#include "effects/creature_area_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "projectile/GameSparkle.h"

namespace effect_fixture {

CItemEffectRecord EffectRecord(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                               uint32_t nDuration)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nTiming = nTiming;
    record.m_nDuration = nDuration;
    return record;
}

std::vector<CGameSparkle*> SparklesIn(CGameArea& area)
{
    area.UpdateObjectLists();
    std::vector<int32_t> ids;
    area.GetAllInRangeBack(CRect(0, 0, 640, 480), ids);
    std::vector<CGameSparkle*> found;
    for (int32_t nId : ids) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) == 0 && pObject != nullptr &&
            pObject->GetObjectType() == CGameSparkle::kTypeSparkle)
            found.push_back(static_cast<CGameSparkle*>(pObject));
    }
    return found;
}

std::vector<CGameSprite*> CreaturesNamed(CGameArea& area, const char* pszScriptName)
{
    area.UpdateObjectLists();
    std::vector<int32_t> ids;
    area.GetAllInRange(CRect(0, 0, 640, 480), ids);
    std::vector<CGameSprite*> found;
    for (int32_t nId : ids) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != CGameObject::kTypeSprite)
            continue;
        auto* p = static_cast<CGameSprite*>(pObject);
        if (p->GetScriptName() == pszScriptName)
            found.push_back(p);
    }
    return found;
}

CGameEffect* MakeEffect(const CItemEffectRecord& record)
{
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

CGameEffect* MakeEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, uint32_t nDuration)
{
    return MakeEffect(EffectRecord(nOpcode, nTiming, nParam1, nParam2, nDuration));
}

void CreatureAreaTest::Rebuild(CGameSprite* p)
{
    p->SetEvaluateEffects(true);
    p->ProcessEffectList();
}

void CreatureAreaTest::Settle(CGameSprite* p)
{
    Rebuild(p);
    Rebuild(p);
}

void CreatureAreaTest::Apply(CGameSprite* p, CGameEffect* pEffect)
{
    p->GetTimedEffectList().AddEffect(pEffect);
    Rebuild(p);
}

void CreatureAreaTest::SetUp()
{
    // The mixer reads its driver once per process.
    setenv("ALSOFT_DRIVERS", "null", 1);
    VisGameTest::SetUp();
}

void CreatureAreaTest::StartInArea(const char* pszArea, uint32_t nSeed, uint32_t nTime, bool bRunning)
{
    Start();
    SeedRandom(nSeed);
    m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, pszArea, search_bitmap::Grid(40, 40, 1), 640, 480);
    if (bRunning)
        m_pGame->GetWorldTimer().StartTime();
    m_pGame->GetWorldTimer().SetGameTime(nTime);
}

CGameSprite* CreatureAreaTest::EnterRecord(const std::vector<uint8_t>& bytes, const char* pszResRef, CPoint pt)
{
    auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszResRef);
    EXPECT_TRUE(p->IsBuilt());
    p->AddToArea(m_pArea, pt, 0, 0);
    m_pArea->AdoptActor(p);
    m_pArea->UpdateObjectLists();
    Settle(p);
    Handler().FlushQueue();
    return p;
}

uint32_t CreatureAreaTest::State(CGameSprite* p)
{
    return p->GetDerivedStats().m_generalState;
}

int16_t CreatureAreaTest::HitPoints(CGameSprite* p)
{
    return p->GetBaseStats().m_hitPoints;
}

}  // namespace effect_fixture
