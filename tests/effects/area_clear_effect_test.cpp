// Clearing an area of its lingering projectiles by a table of projectile
// indexes: armed clouds in a running game's code-built area, the message
// the effect posts, and its run on the area named and on one not loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "projectile/pro_writer.h"

namespace {

class AreaClearEffect : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("OSCLEAR.2da", "2DA V1.0\n0\n   NOTE\n5 A\n9 B\n");
        StartInArea("OSFOG", 2, 100, true);
        m_pCreature = EnterRecord(cre_writer::Write(cre_writer::Creature()), "osfog");
    }

    // A slow-pulsing cloud of that projectile index, armed at the point.
    int32_t Cloud(uint16_t nIndex, CPoint pt)
    {
        pro_writer::Projectile p;
        p.kind = 3;
        p.speed = 1000;
        p.triggerRadius = 20;
        p.explosionRadius = 20;
        p.carrier = 1;
        p.pulses = 200;
        p.pulseDelay = 100;
        p.explosionKind = CProjectileArea::kNoExplosion;
        const pro_writer::Bytes bytes = pro_writer::Write(p);
        CResRef name;
        name = "OSFOGPRO";
        auto* pCloud = new CProjectileArea(bytes.data() + 8, m_pCreature, name);
        pCloud->SetProjectileType(nIndex);
        pCloud->Fire(m_pArea, m_pCreature->GetId(), -1, pt.x, pt.y, 0, 0);
        const int32_t nId = pCloud->GetId();
        for (int n = 0; n < 3; n++)
            m_pArea->AIUpdate();
        return nId;
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return CObjectTable::GetObject(nId, p) == 0 && p->GetArea() != nullptr;
    }

    CGameSprite* m_pCreature = nullptr;
};

}  // namespace

// The effect names the creature's area and its table; the run takes the
// clouds whose index the table lists and leaves the others.
TEST_F(AreaClearEffect, ListedCloudsLeaveTheArea)
{
    const int32_t nListed = Cloud(5, CPoint(300, 300));
    const int32_t nOther = Cloud(6, CPoint(400, 300));
    ASSERT_TRUE(Exists(nListed));
    ASSERT_TRUE(Exists(nOther));
    Handler().FlushQueue();

    CItemEffectRecord record = effect_fixture::EffectRecord(273, 0, 0, 0);
    strncpy(record.m_resRef, "OSCLEAR", sizeof record.m_resRef);
    std::unique_ptr<CGameEffect> p(effect_fixture::MakeEffect(record));
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    const auto clears = Queued<CMessageClearAreaProjectiles>();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0]->GetArea(), CString("OSFOG"));
    EXPECT_TRUE(clears[0]->GetTable() == "OSCLEAR");
    Handler().Update();
    m_pArea->AIUpdate();
    EXPECT_FALSE(Exists(nListed));
    EXPECT_TRUE(Exists(nOther));
}

// A message for an area that is not loaded clears nothing here.
TEST_F(AreaClearEffect, UnloadedAreaClearsNothing)
{
    const int32_t nCloud = Cloud(5, CPoint(300, 300));
    CResRef table;
    table = "OSCLEAR";
    CMessageClearAreaProjectiles message("OSNOWHER", table);
    message.Run();
    m_pArea->AIUpdate();
    EXPECT_TRUE(Exists(nCloud));
}
