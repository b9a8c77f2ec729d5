#include "projectile/projectile_fixture.h"

#include <memory>

#include "animation/CreatureAnimation.h"
#include "game/ObjectTable.h"
#include "projectile/pro_writer.h"

namespace {

using CSentEffects = std::vector<std::pair<int32_t, uint32_t>>;

// Effects of kinds 2 and 9 (and 2 again), fired by the plain projectile of
// number 5 (index 4) from the source at the target.
void FireThree(CGameObject& source, int32_t nTargetId, int32_t nParentId = -1)
{
    CProjectile* pProjectile = CProjectile::DecodeProjectile(5, nullptr);
    pProjectile->SetParentId(nParentId);
    pProjectile->AddEffect(ProjectileTest::Effect(2, 1));
    pProjectile->AddEffect(ProjectileTest::Effect(9, 2));
    pProjectile->AddEffect(ProjectileTest::Effect(2, 3));
    pProjectile->Fire(source.GetArea(), source.GetId(), nTargetId, 0, 0, 0, 0);
}

TEST_F(ProjectileTest, ProjectileDeliveryByTarget)
{
    Begin();
    CGameSprite* pSource = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(300, 200));
    CGameSprite* pImmune = Creature(CPoint(400, 200));
    Apply(pImmune, effect_fixture::MakeEffect(83, 1, 0, 4));  // immune to index 4
    ASSERT_EQ(pImmune->GetActiveStats().m_projectileImmunities.size(), 1u);
    CGameDoor* pDoor = Door(CPoint(50, 60));
    CGameAreaAnimation* pAnimation = Animation();
    CGameSprite* pGone = Creature(CPoint(500, 200));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    const int32_t s = pSource->GetId();

    const struct {
        const char* pszWhat;
        int32_t nTarget;
        CSentEffects sent;
    } cases[] = {
        {"a creature, in queue order", pTarget->GetId(),
         {{pTarget->GetId(), 1}, {s, 2}, {pTarget->GetId(), 3}}},
        {"a creature immune to the index", pImmune->GetId(), {{s, 2}}},
        {"a door is scriptable", pDoor->GetId(), {{pDoor->GetId(), 1}, {s, 2}, {pDoor->GetId(), 3}}},
        {"an area animation is not", pAnimation->GetId(), {{s, 2}}},
        {"a target gone", nGone, {}},
        {"a point", -1, {}},
    };
    for (const auto& c : cases) {
        FireThree(*pSource, c.nTarget);
        EXPECT_EQ(Deliveries(), c.sent) << c.pszWhat;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
            EXPECT_EQ(pMessage->GetSource(), s) << c.pszWhat;
            EXPECT_EQ(pMessage->GetEffect()->GetRecord().m_nProjectileType, 4u) << c.pszWhat;
        }
        Handler().FlushQueue();
    }
}

// A parent that is gone no longer stops the arrival: the effects are
// delivered all the same. A live parent hears of it first.
TEST_F(ProjectileTest, ProjectileDeliveryWithParent)
{
    Begin();
    CGameSprite* pSource = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(300, 200));
    CGameSprite* pGone = Creature(CPoint(500, 200));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    FireThree(*pSource, pTarget->GetId(), nGone);
    EXPECT_EQ(Deliveries().size(), 3u);
    Handler().FlushQueue();

    struct CParent : CProjectile {
        void OnChildDone() override { m_nChildren++; }
        int m_nChildren = 0;
    };
    auto* pParent = new CParent;
    int32_t nParent;
    ASSERT_EQ(CObjectTable::Add(nParent, pParent), 0);
    FireThree(*pSource, pTarget->GetId(), nParent);
    EXPECT_EQ(pParent->m_nChildren, 1);
    EXPECT_EQ(Deliveries().size(), 3u);
    pParent->Abort();
    CGameObject* pFound = nullptr;
    EXPECT_NE(CObjectTable::GetObject(nParent, pFound), 0);
    Handler().FlushQueue();

    // The visual that flew along is removed on arrival.
    CGameAreaAnimation* pVisual = Animation();
    m_owned.pop_back();
    const int32_t nVisual = pVisual->GetId();
    CProjectile* pCarrier = CProjectile::DecodeProjectile(5, nullptr);
    pCarrier->SetVisualId(nVisual);
    pCarrier->AddEffect(Effect(2, 5));
    pCarrier->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_NE(CObjectTable::GetObject(nVisual, pFound), 0);
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 5}}));
}

// A moving projectile stands in the area's list its header names while it
// flies, keeps the game from being saved while it carries effects, and
// leaves the area and the table when it arrives; one aborted delivers
// nothing.
TEST_F(ProjectileTest, ProjectileArrivalThroughTheAreaWalk)
{
    Begin();
    CGameSprite* pSource = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(300, 200));
    uint32_t nStrref = 0;
    ASSERT_TRUE(m_pArea->CanSaveGame(nStrref, false));
    for (uint32_t dwFlags : {0u, uint32_t(CProjectile::kHeaderBackList)}) {
        SCOPED_TRACE(dwFlags);
        pro_writer::Projectile header;
        header.flags = dwFlags;
        const pro_writer::Bytes bytes = pro_writer::Write(header);
        auto* pProjectile = new CProjectileCountdown(bytes.data() + 8);
        pProjectile->AddEffect(Effect(2, 7));
        pProjectile->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 300, 200, 0, 0);
        const int32_t nId = pProjectile->GetId();
        CGameObject* pFound = nullptr;
        ASSERT_EQ(CObjectTable::GetObject(nId, pFound), 0);
        m_pArea->UpdateObjectLists();
        EXPECT_EQ(pFound->GetListKind(), dwFlags != 0 ? 1 : 0);
        EXPECT_NE(pFound->GetListNode(), nullptr);
        EXPECT_FALSE(m_pArea->CanSaveGame(nStrref, false));
        EXPECT_EQ(nStrref, 16502u);
        for (int n = 0; n < 3 && CObjectTable::GetObject(nId, pFound) == 0; n++) {
            EXPECT_TRUE(Deliveries().empty());
            m_pArea->AIUpdate();
        }
        EXPECT_NE(CObjectTable::GetObject(nId, pFound), 0) << "arrived and deleted";
        EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
        m_pArea->UpdateObjectLists();
        EXPECT_TRUE(m_pArea->CanSaveGame(nStrref, false));
        Handler().FlushQueue();
    }

    pro_writer::Projectile plain;
    const pro_writer::Bytes bytes = pro_writer::Write(plain);
    auto* pAborted = new CProjectileCountdown(bytes.data() + 8);
    pAborted->AddEffect(Effect(2, 8));
    pAborted->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 300, 200, 0, 0);
    const int32_t nAborted = pAborted->GetId();
    pAborted->Abort();
    CGameObject* pFound = nullptr;
    EXPECT_NE(CObjectTable::GetObject(nAborted, pFound), 0);
    EXPECT_TRUE(Deliveries().empty());

    // Fired without an area it is never placed: gone with its effects.
    auto* pLost = new CProjectileCountdown(bytes.data() + 8);
    pLost->AddEffect(Effect(2, 9));
    pLost->Fire(nullptr, pSource->GetId(), pTarget->GetId(), 300, 200, 0, 0);
    EXPECT_TRUE(Deliveries().empty());
}

// The selection ellipse's half-axes, written into the creature's animation.
struct CEllipseWriter : CCreatureAnimation {
    static void Set(CCreatureAnimation& animation, const CRect& r)
    {
        constexpr CRect CCreatureAnimation::*pEllipse = &CEllipseWriter::m_rEllipse;
        animation.*pEllipse = r;
    }
};

TEST_F(ProjectileTest, ProjectileLaunchPointAndHeight)
{
    Begin();
    CGameSprite* pCreature = Creature(CPoint(300, 200));
    CCreatureAnimation* pAnimation = pCreature->GetAnimation().GetAnimation();
    ASSERT_NE(pAnimation, nullptr);
    CEllipseWriter::Set(*pAnimation, CRect(-16, -10, 16, 10));  // rx 16, ry 10
    // k = sqrt(256 * 100 / 356) = 8, in 16-bit products: 256 * 100 wraps to
    // 25600, still positive.
    const struct {
        uint16_t nFacing;
        CPoint expected;
    } edges[] = {
        {0, {300, 205}}, {1, {300, 205}}, {2, {284, 216}}, {4, {268, 201}}, {6, {284, 184}},
        {8, {300, 180}}, {9, {300, 180}}, {10, {316, 184}}, {12, {332, 201}}, {14, {316, 216}},
    };
    for (const auto& e : edges) {
        pCreature->SetFacing(e.nFacing);
        CPoint pt(-5, -5);
        CProjectile::GetTargetPoint(pCreature->GetId(), &pt, true);
        EXPECT_EQ(pt, e.expected) << "facing " << e.nFacing;
        CProjectile::GetTargetPoint(pCreature->GetId(), &pt, false);
        EXPECT_EQ(pt, CPoint(300, 200)) << "facing " << e.nFacing;
    }

    CGameDoor* pDoor = Door(CPoint(50, 60));
    CGameAreaAnimation* pStill = Animation();
    pStill->SetPosition(CPoint(70, 80));
    CPoint pt(-5, -5);
    CProjectile::GetTargetPoint(pDoor->GetId(), &pt, true);
    EXPECT_EQ(pt, CPoint(50, 60)) << "a door's launch point";
    CProjectile::GetTargetPoint(pStill->GetId(), &pt, true);
    EXPECT_EQ(pt, CPoint(70, 80));
    const int32_t nGone = pStill->GetId();
    m_owned.pop_back();
    pStill->RemoveAndDelete();
    CProjectile::GetTargetPoint(nGone, &pt, true);
    EXPECT_EQ(pt, CPoint(70, 80)) << "unchanged for an id that does not resolve";

    std::unique_ptr<CProjectile> pShot(CProjectile::DecodeProjectile(5, nullptr));
    EXPECT_EQ(pShot->GetTargetHeight(pCreature), 0);
    EXPECT_EQ(pShot->GetTargetHeight(pDoor), 0);
    pShot->SetAimAtHeight(true);
    EXPECT_EQ(pShot->GetTargetHeight(pDoor), 32);
    EXPECT_EQ(pShot->GetTargetHeight(pCreature), pAnimation->GetHeightOffset());
    EXPECT_NE(pAnimation->GetHeightOffset(), 32);
}

// Saving waits for a fired projectile that carries effects; the plain one
// has delivered by the time Fire returns.
TEST_F(ProjectileTest, ProjectileArrivalAllowsSavingAgain)
{
    Begin();
    CGameSprite* pSource = Creature(CPoint(100, 100));
    std::unique_ptr<CProjectile> pHeld(CProjectile::DecodeProjectile(5, nullptr));
    uint32_t nStrref = 0;
    EXPECT_TRUE(pHeld->CanSaveGame(nStrref, 0));
    EXPECT_EQ(nStrref, uint32_t(-1));
    pHeld->AddEffect(Effect(2));
    EXPECT_FALSE(pHeld->CanSaveGame(nStrref, 0));
    EXPECT_EQ(nStrref, 16502u);
    pHeld.release()->Fire(m_pArea, pSource->GetId(), pSource->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(Deliveries().size(), 1u);
    EXPECT_TRUE(m_pArea->CanSaveGame(nStrref, false));
}

}  // namespace
