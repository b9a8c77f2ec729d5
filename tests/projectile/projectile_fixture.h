#pragma once

// Projectiles fired in a started game's seen area at creatures and area
// objects, with the deliveries read back from the object-message queue.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "messages/GameMessages.h"
#include "projectile/Projectile.h"

class ProjectileTest : public effect_fixture::CreatureAreaTest {
protected:
    // The game started with the clock running, so that the area's walk
    // updates what stands in it.
    void Begin() { StartInArea("OSTAR1", 7, 100, true); }

    CGameSprite* Creature(CPoint pt)
    {
        cre_writer::Creature c;
        return EnterRecord(cre_writer::Write(c), "OSTCRE", pt);
    }

    // A door of an empty record (registered, in no list) whose trap fires
    // from the point.
    CGameDoor* Door(CPoint ptLaunch)
    {
        std::vector<uint8_t> record(256, 0);
        auto* pDoor = new CGameDoor(m_pArea, record.data(), record.data(), record.data());
        pDoor->m_ptTrapLaunch = ptLaunch;
        m_owned.push_back(pDoor);
        return pDoor;
    }

    CGameAreaAnimation* Animation()
    {
        std::vector<uint8_t> record(96, 0);
        auto* pAnimation = new CGameAreaAnimation(m_pArea, record.data());
        m_owned.push_back(pAnimation);
        return pAnimation;
    }

public:
    // An effect of the opcode whose receiver the target kind picks; param1
    // tells effects apart.
    static CGameEffect* Effect(uint8_t nKind, uint32_t nParam1 = 0, uint16_t nOpcode = 17)
    {
        CItemEffectRecord record = effect_fixture::EffectRecord(nOpcode, 1, nParam1, 0);
        record.m_nTargetType = nKind;
        return effect_fixture::MakeEffect(record);
    }

protected:

    // The queued add-effect messages as (receiver, param1), oldest first.
    std::vector<std::pair<int32_t, uint32_t>> Deliveries()
    {
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
            out.emplace_back(pMessage->GetTarget(), pMessage->GetEffect()->GetParam1());
        return out;
    }

    void TearDown() override
    {
        Handler().FlushQueue();
        for (CGameObject* pObject : m_owned)
            pObject->RemoveAndDelete();
        CreatureAreaTest::TearDown();
    }

    std::vector<CGameObject*> m_owned;  // area objects the test built
};

// A moving projectile in its simplest form: it enters the area when fired
// and arrives after a few of the area's ticks.
class CProjectileCountdown : public CProjectile {
public:
    explicit CProjectileCountdown(const uint8_t* pHeader) : CProjectile(pHeader) {}
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override
    {
        (void)nFlags;
        SetFiredIds(nSourceId, nTargetId);
        PlaceInArea(pArea, CPoint(x, y), nHeight);
    }
    void AIUpdate() override
    {
        if (--m_nTicksLeft <= 0)
            Arrive();
    }

    int m_nTicksLeft = 3;  // area ticks until it arrives
};
