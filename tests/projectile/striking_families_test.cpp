// The projectiles that strike along their way: the lightning bolt and its
// storm over a walled search map, the cone spells' triangle and trail
// lattice, and the beams' cells and band, on the driven clock.

#include "projectile/projectile_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "area/search_bitmap.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "projectile/ProjectileBeam.h"
#include "projectile/ProjectileCone.h"
#include "projectile/ProjectileLightning.h"
#include "projectile/vvc_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using CStrikes = std::vector<std::pair<int32_t, uint32_t>>;
using CStrikeSet = std::multiset<std::pair<int32_t, uint32_t>>;

class StrikingTest : public ProjectileTest {
protected:
    void SetUp() override
    {
        ProjectileTest::SetUp();
        for (const char* pszName : {"SPLightB", "SPBRNHND", "COLRSPRY", "OSBEAM30"}) {
            const Bytes bam = vvc_writer::Animation(9, 4, 8, 30);
            WriteOverride(std::string(pszName) + ".bam", std::string(bam.begin(), bam.end()));
        }
        Begin();
        m_nTime = 1000;
        m_pGame->GetWorldTimer().SetGameTime(m_nTime);
    }

    // One tick of the area with the world clock a tick on.
    void Tick()
    {
        m_pGame->GetWorldTimer().SetGameTime(++m_nTime);
        m_pArea->AIUpdate();
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return CObjectTable::GetObject(nId, p) == 0;
    }

    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> found;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) == 0)
                if (auto* pT = dynamic_cast<T*>(p))
                    found.push_back(pT);
        }
        return found;
    }

    // The deliveries queued since the last call, which empties the queue.
    CStrikes Strikes()
    {
        CStrikes out = Deliveries();
        Handler().FlushQueue();
        return out;
    }

    // A storm from the creature toward the point, carrying one effect for
    // the struck (7) and one back to its owner (9).
    CProjectileLightningStorm* Storm(CGameSprite* pOwner, CPoint pt, int32_t nBounces = -1)
    {
        auto* p = new CProjectileLightningStorm;
        p->SetProjectileType(205);
        p->SetBounceLimit(nBounces);
        p->TakeEffect(Effect(2, 7));
        p->TakeEffect(Effect(9, 9));
        p->Fire(m_pArea, pOwner->GetId(), pOwner->GetId(), pt.x, pt.y, 0, 0);
        return p;
    }

    uint32_t m_nTime = 0;
};

TEST_F(StrikingTest, LightningBoltReleasesItsStormBeyondItsTarget)
{
    CGameSprite* pCaster = Creature(CPoint(100, 240));
    CGameSprite* pTarget = Creature(CPoint(300, 240));
    CProjectile* pBolt = CProjectile::DecodeProjectile(40, pCaster);
    ASSERT_NE(dynamic_cast<CProjectileLightning*>(pBolt), nullptr);
    EXPECT_EQ(pBolt->GetSpeed(), 60);
    EXPECT_TRUE(pBolt->GetTravelSound() == "TRA_09");
    pBolt->AddEffect(Effect(2, 7));
    pBolt->AddEffect(Effect(9, 9));
    pBolt->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const int32_t nBolt = pBolt->GetId();
    for (int n = 0; n < 10 && Exists(nBolt); n++)
        Tick();
    ASSERT_FALSE(Exists(nBolt));
    // The storm starts where the bolt ended and runs on eastward.
    const std::vector<CProjectileLightningStorm*> storms = All<CProjectileLightningStorm>();
    ASSERT_EQ(storms.size(), 1u);
    EXPECT_GT(storms[0]->GetVelocity().x, 0);
    EXPECT_EQ(storms[0]->GetVelocity().y, 0);
    EXPECT_EQ(storms[0]->GetPosition(), pTarget->GetPosition());
    EXPECT_EQ(storms[0]->GetBounceLimit(), -1);
    EXPECT_EQ(storms[0]->GetSourceId(), pCaster->GetId());
    // The bolt delivered to its target, kind 9 once to the caster for the
    // storm and once through the bolt's own delivery.
    const CStrikes strikes = Strikes();
    const CStrikeSet expected = {{pCaster->GetId(), 9}, {pCaster->GetId(), 9}, {pTarget->GetId(), 7}};
    EXPECT_EQ(CStrikeSet(strikes.begin(), strikes.end()), expected);

    // The bounce never flies: a storm of one wall contact from the caster.
    CProjectile* pBounce = CProjectile::DecodeProjectile(206, pCaster);
    ASSERT_NE(dynamic_cast<CProjectileLightningBounce*>(pBounce), nullptr);
    pBounce->Fire(m_pArea, pCaster->GetId(), -1, 100, 400, 0, 0);
    m_pArea->UpdateObjectLists();
    const std::vector<CProjectileLightningStorm*> after = All<CProjectileLightningStorm>();
    ASSERT_EQ(after.size(), 2u);
    const CProjectileLightningStorm* pNew = after[0] == storms[0] ? after[1] : after[0];
    EXPECT_EQ(pNew->GetBounceLimit(), 1);
    EXPECT_EQ(pNew->GetVelocity().x, 0);
    EXPECT_GT(pNew->GetVelocity().y, 0);
}

TEST_F(StrikingTest, StormReflectionAtWallsAndItsEnd)
{
    // Walls from cell 30 on in either direction: a corner at (480, 360).
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(30, 0, 39, 39, 0);
    grid.Fill(0, 30, 39, 39, 0);
    search_bitmap::Install(*m_pArea, grid);
    CGameSprite* pOwner = Creature(CPoint(400, 300));
    CProjectileLightningStorm* pStorm = Storm(pOwner, CPoint(480, 360));
    const CPoint v0 = pStorm->GetVelocity();
    ASSERT_GT(v0.x, 0);
    ASSERT_GT(v0.y, 0);
    const int32_t nId = pStorm->GetId();
    for (int n = 0; n < 8 && Exists(nId) && pStorm->GetVelocity() == v0; n++)
        Tick();
    ASSERT_TRUE(Exists(nId)) << "unlimited bounces";
    EXPECT_EQ(pStorm->GetVelocity(), CPoint(-v0.x, -v0.y)) << "both components reflected in the corner";
    EXPECT_LT(pStorm->GetPosition().x, 480);
    EXPECT_LT(pStorm->GetPosition().y, 360);

    // A limit of one ends it at its first wall; the area's edge ends it
    // without bouncing.
    CProjectileLightningStorm* pOnce = Storm(pOwner, CPoint(600, 300), 1);
    const int32_t nOnce = pOnce->GetId();
    for (int n = 0; n < 8 && Exists(nOnce); n++)
        Tick();
    EXPECT_FALSE(Exists(nOnce));
    CProjectileLightningStorm* pOut = Storm(pOwner, CPoint(400, 0));
    const int32_t nOut = pOut->GetId();
    int nTicks = 0;
    while (Exists(nOut) && nTicks < 20) {
        Tick();
        nTicks++;
    }
    EXPECT_EQ(nTicks, 300 / 30 + 1) << "past the top edge after 10 steps of 30 pixels";
}

TEST_F(StrikingTest, StormStrikesEveryEvenTickAfterItsDelay)
{
    CGameSprite* pOwner = Creature(CPoint(100, 100));
    // Fired at its own start with the owner standing there: ends at once.
    CProjectileLightningStorm* pStill = Storm(pOwner, pOwner->GetPosition());
    EXPECT_EQ(pStill->GetLifetime(), 0u);
    const int32_t nStill = pStill->GetId();
    Tick();
    EXPECT_FALSE(Exists(nStill));

    // Southward 40 pixels a tick in the 4/3 space, 30 on the screen: near
    // 130 on the first tick (even: only the delay), near 190 on the third
    // (even: strikes).
    CGameSprite* pEarly = Creature(CPoint(100, 135));
    CGameSprite* pImmune = Creature(CPoint(100, 195));
    pImmune->GetDerivedStats().m_projectileImmunities.push_back(205);
    CGameSprite* pNear = Creature(CPoint(110, 190));  // the first the walk from the storm's node meets
    m_nTime = 2001;
    Strikes();
    CProjectileLightningStorm* pStorm = Storm(pOwner, CPoint(100, 400));
    ASSERT_EQ(pStorm->GetLifetime(), 60u);
    Tick();
    EXPECT_NEAR(pStorm->GetPosition().y, 130, 2);
    EXPECT_TRUE(Strikes().empty()) << "the first even tick spends the delay";
    Tick();
    EXPECT_TRUE(Strikes().empty()) << "odd";
    Tick();
    const CStrikes strikes = Strikes();
    EXPECT_EQ(CStrikeSet(strikes.begin(), strikes.end()),
              (CStrikeSet{{pNear->GetId(), 7}, {pOwner->GetId(), 9}}))
        << "not the immune one, not the one left behind; kind 9 with the first";
    (void)pEarly;
}

TEST_F(StrikingTest, StormStrikesNothingWithoutItsStartOrOwner)
{
    CGameSprite* pOwner = Creature(CPoint(100, 100));
    // Without a start object it is never placed; without an owner it leaves
    // the table at once. Either way it is gone (the leak checker sees the
    // rest).
    const size_t nBefore = CObjectTable::GetIdsInArea(m_pArea).size();
    auto* pNoStart = new CProjectileLightningStorm;
    pNoStart->Fire(m_pArea, -1, pOwner->GetId(), 300, 300, 0, 0);
    auto* pNoOwner = new CProjectileLightningStorm;
    pNoOwner->TakeEffect(Effect(2, 7));
    pNoOwner->Fire(m_pArea, pOwner->GetId(), -1, 300, 300, 0, 0);
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(CObjectTable::GetIdsInArea(m_pArea).size(), nBefore);
    EXPECT_TRUE(All<CProjectileLightningStorm>().empty());
}

TEST_F(StrikingTest, StormStrikesAgainAfterABounce)
{
    // A wall at cell row 30 (y 360); a creature just above it.
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(0, 30, 39, 39, 0);
    search_bitmap::Install(*m_pArea, grid);
    CGameSprite* pOwner = Creature(CPoint(200, 100));
    CGameSprite* pVictim = Creature(CPoint(200, 300));
    // Strikes on odd steps: 300 on the way down, 300 again after the wall
    // sent it back two steps.
    m_nTime = 1001;
    Storm(pOwner, CPoint(200, 400));
    int nStrikes = 0;
    for (int n = 0; n < 40; n++) {
        Tick();
        for (const auto& s : Strikes())
            nStrikes += s.first == pVictim->GetId();
    }
    EXPECT_EQ(nStrikes, 2) << "on the way in and again on the way back";
}

TEST_F(StrikingTest, ConeTriangleOfTheSprayAndTheCone)
{
    const CPoint apex(320, 100);
    CPoint corners[3];
    cone_triangle::Corners(apex, 1, 0, CPoint(45, 70), corners);
    EXPECT_EQ(corners[1], CPoint(320 - 59, 100 + 102));
    EXPECT_EQ(corners[2], CPoint(320 + 59, 100 + 102));
    EXPECT_EQ(cone_triangle::Depth(apex, CPoint(320, 131)), 0);
    EXPECT_EQ(cone_triangle::Depth(apex, CPoint(320, 164)), 2);
    cone_triangle::Corners(apex, 0, 5, CPoint(45, 70), corners);
    EXPECT_EQ(corners[1], apex) << "n = 0: the apex";

    // A target within 10 pixels on both axes: both stand on their caster,
    // n = 0, and the triangle is its apex. The spray spares its caster,
    // the cone does not; both deliver to the target as the base does.
    CGameSprite* pCaster = Creature(CPoint(320, 100));
    CGameSprite* pNear = Creature(CPoint(325, 105));
    for (const uint16_t nNumber : {97, 25}) {
        CProjectile* p = CProjectile::DecodeProjectile(nNumber, pCaster);
        p->AddEffect(Effect(2, 7));
        p->Fire(m_pArea, pCaster->GetId(), pNear->GetId(), 325, 105, 0, 0);
        EXPECT_EQ(p->GetPosition(), pCaster->GetPosition()) << nNumber;
        const CStrikes strikes = Strikes();
        const CStrikeSet expected = nNumber == 97 ? CStrikeSet{{pNear->GetId(), 7}}
                                                  : CStrikeSet{{pCaster->GetId(), 7}, {pNear->GetId(), 7}};
        EXPECT_EQ(CStrikeSet(strikes.begin(), strikes.end()), expected) << nNumber;
    }
    // The cone's copies are marked 4 in their flag word.
    CProjectile* pMarked = CProjectile::DecodeProjectile(25, pCaster);
    pMarked->AddEffect(Effect(2, 7));
    pMarked->Fire(m_pArea, pCaster->GetId(), -1, 325, 105, 0, 0);
    const std::vector<const CMessageAddEffect*> marked = Queued<CMessageAddEffect>();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->GetEffect()->GetRecord().m_nFlags & 4, 4u);
    Strikes();

    // A target further on: the spray's triangle holds what stands before it.
    CGameSprite* pAhead = Creature(CPoint(320, 160));
    CGameSprite* pFar = Creature(CPoint(320, 260));
    Creature(CPoint(500, 160));  // outside
    CGameSprite* pImmune = Creature(CPoint(330, 170));  // inside, immune to the spray's index
    pImmune->GetDerivedStats().m_projectileImmunities.push_back(96);
    CProjectile* pSpray = CProjectile::DecodeProjectile(97, pCaster);
    pSpray->AddEffect(Effect(2, 7));
    pSpray->Fire(m_pArea, pCaster->GetId(), pFar->GetId(), 320, 260, 0, 0);
    const CStrikes strikes = Strikes();
    EXPECT_EQ(CStrikeSet(strikes.begin(), strikes.end()),
              (CStrikeSet{{pAhead->GetId(), 7}, {pFar->GetId(), 7}, {pFar->GetId(), 7}}))
        << "the target in the triangle and by the base delivery";
}

TEST_F(StrikingTest, ConeTrailLatticeAndItsCap)
{
    CGameSprite* pCaster = Creature(CPoint(320, 100));
    auto trails = [&] {
        std::set<std::pair<int32_t, int32_t>> at;
        for (CProjectileTrail* p : All<CProjectileTrail>())
            at.insert({p->GetPosition().x, p->GetPosition().y});
        return at;
    };
    auto fire = [&](CPoint pt) {
        auto* p = static_cast<CProjectileCone*>(CProjectile::DecodeProjectile(25, pCaster));
        p->Fire(m_pArea, pCaster->GetId(), -1, pt.x, pt.y, 0, 0);
        return p;
    };
    // 74 pixels straight below: the cone 10 lower, n = 2, five trails.
    CProjectileCone* pCone = fire(CPoint(320, 174));
    EXPECT_EQ(pCone->GetPosition(), CPoint(320, 110));
    EXPECT_EQ(trails(), (std::set<std::pair<int32_t, int32_t>>{
                            {306, 142}, {334, 142}, {292, 174}, {320, 174}, {348, 174}}));
    for (int n = 0; n < CProjectileCone::kLifetime; n++)
        Tick();
    EXPECT_TRUE(All<CProjectileTrail>().empty()) << "gone with their lifetime";
    EXPECT_TRUE(All<CProjectileCone>().empty());

    // Under 32 pixels: the two trails of the first row.
    fire(CPoint(330, 120));
    EXPECT_EQ(trails().size(), 2u);
    for (int n = 0; n < CProjectileCone::kLifetime; n++)
        Tick();
    // 5,000 pixels away: the lattice stops at its cap.
    fire(CPoint(320, 5100));
    const size_t nTrails = All<CProjectileTrail>().size();
    EXPECT_EQ(nTrails, size_t(CProjectileCone::kMaxTrailDepth * (CProjectileCone::kMaxTrailDepth + 3) / 2));
}

TEST_F(StrikingTest, ColorSprayTurnsItsCasterWhilePlaying)
{
    CGameSprite* pCaster = Creature(CPoint(320, 240));
    CGameSprite* pTarget = Creature(CPoint(320, 300));
    CProjectile* p = CProjectile::DecodeProjectile(97, pCaster);
    ASSERT_NE(dynamic_cast<CProjectileColorSpray*>(p), nullptr);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 320, 300, 0, 0);
    const int32_t nId = p->GetId();
    Tick();
    pTarget->SetPosition(CPoint(200, 240));
    Tick();
    EXPECT_EQ(pCaster->GetDesiredDirection(), 4) << "turned west with its target";
    pTarget->RemoveFromArea();
    Tick();
    EXPECT_FALSE(Exists(nId)) << "aborted when the target went";
}

TEST_F(StrikingTest, BeamCellsFromTheFrameHeight)
{
    CGameSprite* pCaster = Creature(CPoint(100, 240));
    CGameSprite* pTarget = Creature(CPoint(200, 240));
    CResRef bam;
    bam = "OSBEAM30";
    auto* pBeam = new CProjectileIceScorch(bam);
    EXPECT_EQ(pBeam->GetSpeed(), 20) << "two thirds of 30";
    pBeam->AddEffect(Effect(2, 7));
    pBeam->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(Strikes(), (CStrikes{{pTarget->GetId(), 7}})) << "delivered when fired";
    Tick();
    EXPECT_EQ(pBeam->GetSteps(), 5) << "100 pixels in cells 20 apart";
    EXPECT_EQ(pCaster->GetDesiredDirection(), 12) << "the caster faces its target";
    // The target on the caster's point ends the beam.
    const int32_t nId = pBeam->GetId();
    pTarget->SetPosition(pCaster->GetPosition());
    Tick();
    EXPECT_EQ(pBeam->GetSteps(), 0);
    Tick();
    EXPECT_FALSE(Exists(nId));
    // A missing BAM has no frame: the spacing is 1.
    CResRef missing;
    missing = "OSNOBEAM";
    std::unique_ptr<CProjectileIceScorch> pNone(new CProjectileIceScorch(missing));
    EXPECT_EQ(pNone->GetSpeed(), 1);
}

TEST_F(StrikingTest, ScorchBandStrikesAndClearings)
{
    CGameSprite* pCaster = Creature(CPoint(100, 240));
    CGameSprite* pTarget = Creature(CPoint(300, 240));
    CGameSprite* pInBand = Creature(CPoint(200, 245));
    CProjectile* p = CProjectile::DecodeProjectile(109, pCaster);
    ASSERT_NE(dynamic_cast<CProjectileScorch*>(p), nullptr);
    auto* pScorch = static_cast<CProjectileScorch*>(p);
    pScorch->AddEffect(Effect(9, 7));  // every kind goes to the struck
    pScorch->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_TRUE(Strikes().empty()) << "nothing delivered when fired";
    std::vector<int> targetTicks, bandTicks;
    for (int n = 1; n <= 109; n++) {
        Tick();
        for (const auto& s : Strikes()) {
            if (s.first == pTarget->GetId())
                targetTicks.push_back(n);
            if (s.first == pInBand->GetId())
                bandTicks.push_back(n);
        }
    }
    EXPECT_EQ(targetTicks, (std::vector<int>{1, 61})) << "the first target once per clearing";
    EXPECT_EQ(bandTicks, (std::vector<int>{1, 61}));
    EXPECT_EQ(pScorch->GetTickCounter(), 109);
}

TEST_F(StrikingTest, ScorchBandHoldsSixtyFourStruck)
{
    CGameSprite* pCaster = Creature(CPoint(40, 240));
    CGameSprite* pTarget = Creature(CPoint(600, 240));
    std::vector<CGameSprite*> crowd;
    for (int n = 0; n < 65; n++)
        crowd.push_back(Creature(CPoint(60 + 8 * n, 240 + (n % 3) - 1)));
    auto* pScorch = static_cast<CProjectileScorch*>(CProjectile::DecodeProjectile(109, pCaster));
    pScorch->AddEffect(Effect(2, 7));
    pScorch->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    Tick();
    EXPECT_EQ(pScorch->GetStruckCount(), 64);
    EXPECT_EQ(Strikes().size(), 64u) << "the target and 63 of the crowd; the rest wait for the clearing";
}

}  // namespace
