// Area projectiles on the driven clock: arming, the full pulses and the
// entering-only passes between them, the side a pulse picks, cones, the
// explosion's parts, time away, and the trap's entry stored with the area,
// packed into a saved game and rebuilt.

#include "projectile/projectile_fixture.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/SoundObjects.h"
#include "effects/effect_writer.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "projectile/GameExplosion.h"
#include "projectile/ProjectileArea.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/VEFObject.h"
#include "projectile/pro_writer.h"
#include "projectile/visual_fixture.h"
#include "projectile/vvc_writer.h"
#include "resource/Res.h"
#include "resource/SaveGame.h"

namespace {

using Bytes = std::vector<uint8_t>;

const CPoint kCloudPoint(320, 240);
constexpr uint32_t kClockNow = 100000;  // the world clock when the tests start

class AreaProjectileTest : public ProjectileTest {
protected:
    void SetUp() override
    {
        ProjectileTest::SetUp();
        // The resources that stored entries name, in the installation.
        pro_writer::Projectile trap = Cloud(CProjectileArea::kAreaTrap, 3, 15);
        WritePro("OSSNARE", trap);
        WritePro("OSCLOUD", Cloud(0, 3, 15));
        pro_writer::Projectile missile;
        missile.kind = 2;
        WritePro("OSDART", missile);
        const Bytes orb = vvc_writer::Animation(1, 40, 8, 8);
        WriteOverride("OSORB.bam", std::string(orb.begin(), orb.end()));
        StartInArea("OSTAR1", 7, kClockNow, true);
        ASSERT_TRUE(visual_fixture::WriteVisualAnimation("OSPUFF"));
    }

    void WritePro(const std::string& name, const pro_writer::Projectile& p) const
    {
        const Bytes bytes = pro_writer::Write(p);
        WriteOverride(name + ".pro", std::string(bytes.begin(), bytes.end()));
    }

    // A cloud of radius 100 whose carrier is the projectile without a visual
    // (number 1), delivering at once; fast enough to arrive in one tick; no
    // explosion object.
    static pro_writer::Projectile Cloud(uint32_t dwAreaFlags, uint8_t nPulses, uint16_t nDelay)
    {
        pro_writer::Projectile p;
        p.kind = 3;
        p.speed = 1000;
        p.missile = "OSORB";
        p.areaFlags = dwAreaFlags;
        p.triggerRadius = 100;
        p.explosionRadius = 100;
        p.carrier = 1;
        p.pulses = nPulses;
        p.pulseDelay = nDelay;
        p.explosionKind = CProjectileArea::kNoExplosion;
        return p;
    }

    // Built from the record as the factory builds kind 3, carrying one
    // effect for the struck (param1 7) and one back to the source (kind 9).
    static CProjectileArea* Make(const pro_writer::Projectile& p, CGameSprite* pSource, bool bReturning = false,
                                 const char* pszName = "OSCLOUD")
    {
        const Bytes bytes = pro_writer::Write(p);
        CResRef name;
        name = pszName;
        auto* pProjectile = new CProjectileArea(bytes.data() + 8, pSource, name);
        pProjectile->AddEffect(Effect(2, 7));
        if (bReturning)
            pProjectile->AddEffect(Effect(CProjectile::kTargetKindSource, 9));
        return pProjectile;
    }

    CGameSprite* Creature(CPoint pt, uint8_t nEnemyAlly = 128, uint8_t nClass = 2, uint8_t nLevel = 1)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.klass = nClass;
        c.levels[0] = nLevel;
        return EnterRecord(cre_writer::Write(c), "OSTCRE", pt);
    }

    void Tick() { m_pArea->AIUpdate(); }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return CObjectTable::GetObject(nId, p) == 0;
    }

    // Fired from the source at the point (or the target) and ticked until it
    // arms there; the queue is emptied.
    void Arm(CProjectileArea* p, CGameSprite* pSource, CPoint pt, int32_t nTargetId = -1)
    {
        p->Fire(m_pArea, pSource->GetId(), nTargetId, pt.x, pt.y, 0, 0);
        for (int n = 0; n < 3 && !p->IsArmed(); n++)
            Tick();
        EXPECT_TRUE(p->IsArmed());
        EXPECT_EQ(p->GetPosition(), pt);
        Handler().FlushQueue();
    }

    // The receivers of the deliveries queued since the last call, which
    // empties the queue.
    std::vector<int32_t> Struck()
    {
        std::vector<int32_t> out;
        for (const auto& d : Deliveries())
            out.push_back(d.first);
        Handler().FlushQueue();
        return out;
    }

    // The ticks (1 = the first armed update) on which the object was struck,
    // over nTicks ticks or until the projectile is gone (nEnd: that tick).
    std::vector<int> StrikeTicks(int32_t nProjectile, int32_t nObject, int nTicks, int& nEnd)
    {
        std::vector<int> ticks;
        nEnd = -1;
        for (int n = 1; n <= nTicks && nEnd == -1; n++) {
            Tick();
            for (int32_t nId : Struck())
                if (nId == nObject)
                    ticks.push_back(n);
            if (!Exists(nProjectile))
                nEnd = n;
        }
        return ticks;
    }

    template <class T>
    std::set<int32_t> IdsOf()
    {
        std::set<int32_t> ids;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) == 0 && dynamic_cast<T*>(p) != nullptr)
                ids.insert(nId);
        }
        return ids;
    }
};

TEST_F(AreaProjectileTest, AreaProjectileArmAtItsPointAndKeepsATrapWithNoOneNear)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    CProjectileArea* pTrap = Make(Cloud(CProjectileArea::kAreaTrap, 3, 15), pSource);
    EXPECT_EQ(pTrap->GetObjectType(), 0x50);
    EXPECT_TRUE(pTrap->IsTrap());
    uint32_t nStrref = 0;
    pTrap->Fire(m_pArea, pSource->GetId(), -1, kCloudPoint.x, kCloudPoint.y, 0, 0);
    const int32_t nId = pTrap->GetId();
    EXPECT_FALSE(pTrap->IsArmed());
    m_pArea->UpdateObjectLists();
    EXPECT_FALSE(m_pArea->CanSaveGame(nStrref, false)) << "a flying trap";
    EXPECT_EQ(nStrref, 16502u);
    Tick();
    ASSERT_TRUE(pTrap->IsArmed());
    EXPECT_EQ(pTrap->GetPosition(), kCloudPoint);
    EXPECT_FALSE(pTrap->IsVisible()) << "the missile is hidden without area flag 0x1";
    for (int n = 0; n < 40; n++)
        Tick();
    EXPECT_TRUE(Struck().empty());
    ASSERT_TRUE(Exists(nId));
    EXPECT_EQ(pTrap->GetPulsesLeft(), 3);
    EXPECT_TRUE(m_pArea->CanSaveGame(nStrref, false));
    EXPECT_EQ(m_pArea->GetTraps(), std::vector<CProjectile*>{pTrap});

    // Flag 0x1 keeps the missile drawn; a cone arms where it is launched.
    CProjectileArea* pShown = Make(Cloud(CProjectileArea::kAreaStayVisible, 1, 0), pSource);
    Arm(pShown, pSource, CPoint(400, 300));
    EXPECT_TRUE(pShown->IsVisible());
    CProjectileArea* pCone = Make(Cloud(CProjectileArea::kAreaCone, 1, 0), pSource);
    pCone->Fire(m_pArea, pSource->GetId(), -1, 500, 100, 0, 0);
    EXPECT_TRUE(pCone->IsArmed());
    EXPECT_LE(std::abs(pCone->GetPosition().x - 100) + std::abs(pCone->GetPosition().y - 100), 12)
        << "at the caster's edge";

    // Indexes 213, 244 and 266-268 are counted by the area on every tick.
    CProjectileArea* pCounted = Make(Cloud(0, 9, 30), pSource);
    pCounted->SetProjectileType(244);
    Arm(pCounted, pSource, CPoint(600, 60));
    const int32_t nCounted = m_pArea->GetProjectileCount(0);
    Tick();
    Tick();
    EXPECT_EQ(m_pArea->GetProjectileCount(0), nCounted + 2);

    // Pulses from the source's levels, the priest level winning; the count
    // byte when that is 0 or there is no creature source.
    CGameSprite* pMage = Creature(CPoint(60, 400), 2, 1, 5);
    const struct {
        uint32_t dwFlags;
        CGameSprite* pSource;
        int16_t nPulses;
    } cases[] = {{CProjectileArea::kAreaMageLevel, pMage, 5},
                 {CProjectileArea::kAreaMageLevel | CProjectileArea::kAreaPriestLevel, pMage, 3},
                 {CProjectileArea::kAreaMageLevel, nullptr, 3}};
    for (const auto& c : cases) {
        std::unique_ptr<CProjectileArea> p(Make(Cloud(c.dwFlags, 3, 15), c.pSource));
        EXPECT_EQ(p->GetPulsesLeft(), c.nPulses) << c.dwFlags;
    }
    pro_writer::Projectile wide = Cloud(CProjectileArea::kAreaCone, 1, 0);
    for (const auto& [nGiven, nKept] : {std::pair{0, 1}, {90, 90}, {359, 359}, {400, 359}}) {
        wide.coneWidth = uint16_t(nGiven);
        std::unique_ptr<CProjectileArea> p(Make(wide, pSource));
        EXPECT_EQ(p->GetConeWidth(), nKept) << nGiven;
    }
}

TEST_F(AreaProjectileTest, AreaProjectilePulseEverySixteenTicksAndThenEnds)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    CGameSprite* pVictim = Creature(CPoint(340, 250));
    for (const bool bDelayFirst : {false, true}) {
        const uint32_t dwFlags = bDelayFirst ? CProjectileArea::kAreaDelayFirst : 0;
        CProjectileArea* p = Make(Cloud(dwFlags, 3, 15), pSource);
        Arm(p, pSource, kCloudPoint);
        const int32_t nId = p->GetId();
        int nEnd = 0;
        const std::vector<int> ticks = StrikeTicks(nId, pVictim->GetId(), 80, nEnd);
        // Fifteen entering-only ticks between full pulses pass over the
        // creature that was struck where it stands.
        if (bDelayFirst) {
            EXPECT_EQ(ticks, (std::vector<int>{16, 32, 48}));
            EXPECT_EQ(nEnd, 48);
        } else {
            EXPECT_EQ(ticks, (std::vector<int>{1, 17, 33}));
            EXPECT_EQ(nEnd, 33);
        }
        m_pArea->UpdateObjectLists();
    }
}

TEST_F(AreaProjectileTest, AreaProjectilePulseStrikesWhoWalksInOnceUntilTheNextFullPulse)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    CGameSprite* pWalker = Creature(CPoint(600, 400));
    CProjectileArea* p = Make(Cloud(0, 3, 15), pSource);
    Arm(p, pSource, kCloudPoint);
    int nEnd = 0;
    EXPECT_TRUE(StrikeTicks(p->GetId(), pWalker->GetId(), 4, nEnd).empty());
    pWalker->SetPosition(CPoint(330, 250));
    std::vector<int> ticks = StrikeTicks(p->GetId(), pWalker->GetId(), 12, nEnd);
    EXPECT_EQ(ticks, std::vector<int>{1}) << "struck as it enters, then passed over";
    EXPECT_EQ(StrikeTicks(p->GetId(), pWalker->GetId(), 1, nEnd), std::vector<int>{1}) << "the next full pulse";
    // With flag 0x8 nothing is checked between pulses.
    CGameSprite* pOther = Creature(CPoint(560, 100));
    CProjectileArea* pQuiet = Make(Cloud(CProjectileArea::kAreaNoCheckBetween, 3, 15), pSource);
    Arm(pQuiet, pSource, CPoint(500, 100));
    EXPECT_EQ(StrikeTicks(pQuiet->GetId(), pOther->GetId(), 1, nEnd), std::vector<int>{1});
    pOther->SetPosition(CPoint(510, 110));
    EXPECT_EQ(StrikeTicks(pQuiet->GetId(), pOther->GetId(), 16, nEnd), std::vector<int>{16});
}

TEST_F(AreaProjectileTest, AreaProjectilePulseOneObjectReturnsToTheSourceAndSparesItsTarget)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    CGameSprite* pFirst = Creature(CPoint(330, 250));
    CGameSprite* pSecond = Creature(CPoint(300, 230));
    // Kind 9 goes back to the source once a pulse, with the first object.
    CProjectileArea* pAll = Make(Cloud(0, 1, 0), pSource, true);
    Arm(pAll, pSource, kCloudPoint);
    Tick();
    std::vector<int32_t> struck = Struck();
    EXPECT_EQ(std::multiset<int32_t>(struck.begin(), struck.end()),
              (std::multiset<int32_t>{pFirst->GetId(), pSecond->GetId(), pSource->GetId()}));
    m_pArea->UpdateObjectLists();

    // 0x8000: one object, the first the walk from its own node meets.
    CProjectileArea* pOne = Make(Cloud(CProjectileArea::kAreaOnePerPulse, 1, 0), pSource);
    Arm(pOne, pSource, kCloudPoint);
    Tick();
    EXPECT_EQ(Struck(), std::vector<int32_t>{pSecond->GetId()});
    m_pArea->UpdateObjectLists();

    // Header flag 0x10 spares the creature it was fired at; the carrier
    // made for it goes unfired with its copies.
    pro_writer::Projectile spare = Cloud(0, 1, 0);
    spare.flags = CProjectile::kHeaderSkipPrimary;
    CProjectileArea* pSpare = Make(spare, pSource);
    Arm(pSpare, pSource, pFirst->GetPosition(), pFirst->GetId());
    Tick();
    EXPECT_EQ(Struck(), std::vector<int32_t>{pSecond->GetId()});
}

TEST_F(AreaProjectileTest, AreaProjectileSideFromTheSourceAndCones)
{
    const struct {
        uint8_t nSource;
        uint8_t nOther, nOwn;  // with 0x40, and with 0x40 | 0x80
    } sides[] = {{2, 200, 30}, {30, 200, 30}, {31, 198, 128}, {128, 198, 128},
                 {199, 198, 128}, {200, 30, 200}, {255, 30, 200}};
    for (const auto& s : sides) {
        CGameSprite* pSource = Creature(CPoint(40 + 3 * s.nSource / 2, 440), s.nSource);
        std::unique_ptr<CProjectileArea> pOther(Make(Cloud(CProjectileArea::kAreaOneSide, 1, 0), pSource));
        std::unique_ptr<CProjectileArea> pOwn(
            Make(Cloud(CProjectileArea::kAreaOneSide | CProjectileArea::kAreaOwnSide, 1, 0), pSource));
        std::unique_ptr<CProjectileArea> pBoth(Make(Cloud(CProjectileArea::kAreaOwnSide, 1, 0), pSource));
        EXPECT_EQ(pOther->GetTargetSpecifier().GetEnemyAlly(), s.nOther) << int(s.nSource);
        EXPECT_EQ(pOwn->GetTargetSpecifier().GetEnemyAlly(), s.nOwn) << int(s.nSource);
        EXPECT_EQ(pBoth->GetTargetSpecifier().GetEnemyAlly(), 0) << "0x80 alone picks no side";
    }

    // A party caster (2): the other side is 200 and above, its own 30 and below.
    CGameSprite* pCaster = Creature(CPoint(100, 100), 2);
    const std::vector<CGameSprite*> around = {Creature(CPoint(330, 250), 2), Creature(CPoint(310, 230), 30),
                                              Creature(CPoint(300, 250), 128), Creature(CPoint(340, 230), 200),
                                              Creature(CPoint(320, 260), 255)};
    const struct {
        uint32_t dwFlags;
        std::multiset<int32_t> struck;
    } cases[] = {{CProjectileArea::kAreaOneSide, {around[3]->GetId(), around[4]->GetId()}},
                 {CProjectileArea::kAreaOneSide | CProjectileArea::kAreaOwnSide,
                  {around[0]->GetId(), around[1]->GetId()}}};
    for (const auto& c : cases) {
        CProjectileArea* p = Make(Cloud(c.dwFlags, 1, 0), pCaster);
        Arm(p, pCaster, kCloudPoint);
        Tick();
        const std::vector<int32_t> struck = Struck();
        EXPECT_EQ(std::multiset<int32_t>(struck.begin(), struck.end()), c.struck) << c.dwFlags;
        m_pArea->UpdateObjectLists();
    }
}

TEST_F(AreaProjectileTest, AreaProjectileSideOfTheConeTowardItsTarget)
{
    CGameSprite* pCaster = Creature(kCloudPoint, 2);
    auto fire = [&](uint16_t nWidth, CPoint ptAim) {
        pro_writer::Projectile cone = Cloud(CProjectileArea::kAreaCone, 1, 0);
        cone.coneWidth = nWidth;
        CProjectileArea* p = Make(cone, pCaster);
        p->Fire(m_pArea, pCaster->GetId(), -1, ptAim.x, ptAim.y, 0, 0);
        EXPECT_TRUE(p->IsArmed());
        return p->GetPosition();
    };
    // The apex is the caster's edge; around it, east (where the cone aims),
    // 47.7 degrees north of east, north, west and south.
    const CPoint a = fire(90, CPoint(500, 240));
    m_pArea->UpdateObjectLists();
    Tick();
    CGameSprite* pEast = Creature(CPoint(a.x + 60, a.y));
    CGameSprite* pNorthEast = Creature(CPoint(a.x + 40, a.y - 44));
    CGameSprite* pNorth = Creature(CPoint(a.x, a.y - 60));
    CGameSprite* pWest = Creature(CPoint(a.x - 60, a.y));
    CGameSprite* pSouth = Creature(CPoint(a.x, a.y + 60));
    (void)pWest;
    const struct {
        uint16_t nWidth;
        std::multiset<int32_t> struck;
    } cases[] = {{90, {pEast->GetId()}},
                 {100, {pEast->GetId(), pNorthEast->GetId()}},
                 {270, {pEast->GetId(), pNorthEast->GetId(), pNorth->GetId(), pSouth->GetId()}}};
    for (const auto& c : cases) {
        Handler().FlushQueue();
        m_pArea->UpdateObjectLists();
        EXPECT_EQ(fire(c.nWidth, CPoint(a.x + 200, a.y)), a);
        Tick();
        const std::vector<int32_t> struck = Struck();
        EXPECT_EQ(std::multiset<int32_t>(struck.begin(), struck.end()), c.struck) << c.nWidth << ", never the caster";
    }
}

TEST_F(AreaProjectileTest, AreaProjectileExplodeObjectOnceTheRestWithEveryShowing)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    pro_writer::Projectile p = Cloud(CProjectileArea::kAreaSecondary | CProjectileArea::kAreaDebris |
                                         CProjectileArea::kAreaVisual | CProjectileArea::kAreaNoCheckBetween,
                                     4, 2);
    p.explosionKind = 1;
    p.explosionColor = 40;
    p.secondary = 142;  // the burst cell, which stands in the area for a tick
    p.debris = 3;
    p.explosionVisual = "OSPUFF";
    p.explosionSound = "OSBANG";
    CProjectileArea* pCloud = Make(p, pSource);
    pCloud->Fire(m_pArea, pSource->GetId(), -1, 120, 100, 0, 0);
    for (int n = 0; n < 3 && !pCloud->IsArmed(); n++)
        Tick();
    ASSERT_TRUE(pCloud->IsArmed());
    std::set<int32_t> explosions, bursts, debris, visuals;
    auto gather = [&](std::set<int32_t>& all, const std::set<int32_t>& now) {
        const size_t nBefore = all.size();
        all.insert(now.begin(), now.end());
        return all.size() - nBefore;
    };
    // Full pulses on armed updates 1, 4 and 7; nothing between them (0x8).
    std::vector<size_t> shown;
    for (int n = 1; n <= 7; n++) {
        Tick();
        const size_t nExplosions = gather(explosions, IdsOf<CGameExplosion>());
        const size_t nBursts = gather(bursts, IdsOf<CProjectileExploding>());
        const size_t nDebris = gather(debris, IdsOf<CGameSoundObject>());
        const size_t nVisuals = gather(visuals, IdsOf<CVEFObject>());
        EXPECT_EQ(nExplosions, n == 1 ? 1u : 0u) << n;
        if (nBursts != 0) {
            EXPECT_EQ(nBursts, 1u) << n;
            EXPECT_GE(nDebris, 10u) << n;
            EXPECT_LE(nDebris, 25u) << n;
            EXPECT_EQ(nVisuals, 1u) << n;
            shown.push_back(size_t(n));
        } else {
            EXPECT_EQ(nDebris + nVisuals, 0u) << n;
        }
    }
    EXPECT_EQ(shown, (std::vector<size_t>{1, 4, 7}));
    EXPECT_EQ(pCloud->GetExplosionKind(), CProjectileArea::kNoExplosion);
    const int32_t nCloud = pCloud->GetId();
    for (int32_t nId : explosions)
        if (CGameObject* pObject; CObjectTable::GetObject(nId, pObject) == 0) {
            const auto* pExplosion = static_cast<CGameExplosion*>(pObject);
            EXPECT_EQ(pExplosion->GetDuration(), 2 * 4) << "delay x pulses left";
        }

    for (int n = 0; n < 3; n++)
        Tick();
    ASSERT_FALSE(Exists(nCloud)) << "after its fourth pulse";

    // Without 0x8 a non-trap shows the explosion in every update between
    // full pulses too, with no one near.
    p.areaFlags = CProjectileArea::kAreaVisual;
    p.explosionKind = CProjectileArea::kNoExplosion;
    p.pulseDelay = 4;
    CProjectileArea* pLoud = Make(p, pSource);
    Arm(pLoud, pSource, CPoint(600, 440));
    visuals = IdsOf<CVEFObject>();
    for (int n = 1; n <= 6; n++) {
        Tick();
        EXPECT_EQ(gather(visuals, IdsOf<CVEFObject>()), 1u) << n;
    }
}

TEST_F(AreaProjectileTest, AreaProjectilePassTimeAfterAMinute)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    CProjectileArea* pCloud = Make(Cloud(0, 3, 15), pSource);
    Arm(pCloud, pSource, kCloudPoint);
    const int32_t nCloud = pCloud->GetId();
    CProjectileArea* pArmed = Make(Cloud(CProjectileArea::kAreaTrap, 3, 15), pSource);
    Arm(pArmed, pSource, CPoint(500, 300));
    CProjectileArea* pFlying = Make(Cloud(CProjectileArea::kAreaTrap, 3, 15), pSource);
    pFlying->SetSpeed(1);
    pFlying->Fire(m_pArea, pSource->GetId(), -1, 600, 400, 0, 0);
    m_pArea->UpdateObjectLists();
    uint32_t nStrref = 0;
    EXPECT_FALSE(m_pArea->CanSaveGame(nStrref, false)) << "a non-trap and a flying trap";

    m_pArea->PassTime(900);
    EXPECT_TRUE(Exists(nCloud));
    EXPECT_FALSE(pFlying->IsArmed());
    m_pArea->PassTime(901);
    EXPECT_FALSE(Exists(nCloud)) << "a non-trap is gone";
    EXPECT_TRUE(pArmed->IsArmed());
    EXPECT_EQ(pArmed->GetPosition(), CPoint(500, 300));
    ASSERT_TRUE(pFlying->IsArmed()) << "the flying trap jumped to its point";
    EXPECT_EQ(pFlying->GetPosition(), CPoint(600, 400));
    EXPECT_EQ(pFlying->GetFixedPosition(), CPoint(600 << 10, (400 << 10) * 4 / 3));
    m_pArea->UpdateObjectLists();
    EXPECT_TRUE(m_pArea->CanSaveGame(nStrref, false));
    EXPECT_EQ(m_pArea->GetTraps().size(), 2u);
}

class TrapEntryTest : public AreaProjectileTest {
protected:
    // An area of its own holding the entries and effect records, stored
    // nAway ticks ago.
    CGameArea* LoadArea(const char* pszName, const std::vector<Bytes>& entries, const Bytes& records, uint32_t nAway)
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480).U32(0x38, kClockNow - nAway);
        for (const Bytes& entry : entries) {
            a.projectiles.push_back(entry);
            a.effects.push_back(records);
        }
        return search_bitmap::MakeSeenArea(*m_pGame, pszName, a, search_bitmap::Grid(40, 40, 1), ++m_nSlot);
    }

    static Bytes Entry(const char* pszPro, uint8_t nSlot = 255, uint16_t nNumber = 0)
    {
        return area_writer::Rec(28).Ref(0, pszPro).U16(0x0E, nNumber).U16(0x10, 6).U16(0x12, 2).Pt(0x14, 300, 200)
            .U16(0x18, 12).U8(0x1A, 200).U8(0x1B, nSlot).b;
    }

    static Bytes Records()
    {
        Bytes out;
        for (uint32_t nParam : {5u, 11u}) {
            effect_writer::Record r;
            r.opcode = 17;
            r.target = 2;
            r.timing = 1;
            r.param1 = nParam;
            const Bytes record = effect_writer::Write(r);
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }

    static std::pair<Bytes, Bytes> EntryOf(const CProjectile& p)
    {
        Bytes records;
        std::unique_ptr<uint8_t[]> pEntry(p.MarshalAreaEntry(records));
        return {Bytes(pEntry.get(), pEntry.get() + CProjectile::kEntrySize), records};
    }

    int m_nSlot = 0;
};

TEST_F(TrapEntryTest, TrapEntryRoundTripThroughTheSavedGame)
{
    CGameSprite* pSource = Creature(CPoint(100, 100), 2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pSource->GetId(), 0));
    CProjectileArea* pTrap =
        Make(Cloud(CProjectileArea::kAreaTrap | CProjectileArea::kAreaOneSide, 3, 15), pSource, false, "OSSNARE");
    pTrap->SetProjectileType(40);
    Arm(pTrap, pSource, CPoint(450, 350));
    Tick();
    const auto [entry, records] = EntryOf(*pTrap);
    EXPECT_EQ(Bytes(entry.begin() + 0x0C, entry.end()),
              area_writer::Rec(16).U16(0, 264).U16(2, 41).U16(4, 15).U16(6, 3).Pt(8, 450, 350).U16(12, 0)
                  .U8(14, 200).U8(15, 0).b);
    EXPECT_EQ(Bytes(entry.begin(), entry.begin() + 8), area_writer::Rec(8).Ref(0, "OSSNARE").b);
    EXPECT_EQ(Bytes(entry.begin() + 8, entry.begin() + 12), Bytes(4, 0)) << "no address in the offset field";
    ASSERT_EQ(records.size(), 264u);

    // Stored, packed into the saved game, unpacked and loaded.
    ASSERT_TRUE(m_pArea->SaveToResource());
    ASSERT_TRUE(SaveGameWrite(0, "trap.sav"));
    CResRef name;
    name = "OSTAR1";
    Bytes empty = area_writer::Write(area_writer::Area());
    GetResObject(name, 1010, false)->SetData(empty.data(), uint32_t(empty.size()), 0, true);
    ASSERT_TRUE(SaveGameRead("trap.sav"));
    auto pLoaded = std::make_unique<CGameArea>(9);
    pLoaded->SetResRef(name);
    ASSERT_TRUE(pLoaded->Load());
    ASSERT_EQ(pLoaded->GetTraps().size(), 1u);
    EXPECT_EQ(EntryOf(*pLoaded->GetTraps()[0]), EntryOf(*pTrap));
    const auto* pBack = static_cast<const CProjectileArea*>(pLoaded->GetTraps()[0]);
    EXPECT_TRUE(pBack->IsArmed());
    EXPECT_EQ(pBack->GetProjectileType(), 40);
}

TEST_F(TrapEntryTest, TrapEntryRoundTripLoadingDropsAndRebinds)
{
    CGameSprite* pMember = Creature(CPoint(100, 100), 2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 0));
    // Dropped: a missing resource, a resource of kind 2, a non-trap away
    // past a minute; kept: a non-trap away a minute, a trap away longer.
    const struct {
        const char* pszPro;
        uint32_t nAway;
        size_t nTraps;     // traps the area then holds
        size_t nAreaOnes;  // area projectiles it holds
    } cases[] = {{"OSNONE", 0, 0, 0},     {"OSDART", 0, 0, 0},      {"OSCLOUD", 901, 0, 0},
                 {"OSCLOUD", 900, 0, 1}, {"OSSNARE", 90000, 1, 1}};
    for (const auto& c : cases) {
        CGameArea* pArea = LoadArea(("OSTRP" + std::to_string(m_nSlot)).c_str(), {Entry(c.pszPro)}, Records(), c.nAway);
        ASSERT_NE(pArea, nullptr) << c.pszPro;
        EXPECT_EQ(pArea->GetTraps().size(), c.nTraps) << c.pszPro << " " << c.nAway;
        size_t nAreaOnes = 0;
        for (int32_t nId : CObjectTable::GetIdsInArea(pArea)) {
            CGameObject* p;
            nAreaOnes += CObjectTable::GetObject(nId, p) == 0 && p->GetObjectType() == CProjectile::kTypeArea;
        }
        EXPECT_EQ(nAreaOnes, c.nAreaOnes) << c.pszPro << " " << c.nAway;
        uint32_t nStrref = 0;
        EXPECT_EQ(pArea->CanSaveGame(nStrref, false), c.nAreaOnes == c.nTraps) << c.pszPro;
    }

    // The source found again by its party slot; its effects' sources too.
    CGameArea* pArea = LoadArea("OSTRPX", {Entry("OSSNARE", 0, 7)}, Records(), 10);
    ASSERT_EQ(pArea->GetTraps().size(), 1u);
    auto* pTrap = static_cast<CProjectileArea*>(pArea->GetTraps()[0]);
    EXPECT_EQ(pTrap->GetProjectileType(), 6);
    EXPECT_EQ(pTrap->GetZ(), 12);
    EXPECT_EQ(pTrap->GetTargetSpecifier().GetEnemyAlly(), 200);
    EXPECT_EQ(pTrap->GetPulseCountdown(), 6);
    ASSERT_EQ(pTrap->GetCarriedEffects().size(), 2u);
    EXPECT_EQ(pTrap->GetSourceId(), -1) << "no source before the first update";
    pTrap->AIUpdate();
    EXPECT_EQ(pTrap->GetSourceId(), pMember->GetId());
    for (const auto& pEffect : pTrap->GetCarriedEffects())
        EXPECT_EQ(pEffect->GetSourceId(), pMember->GetId());
    EXPECT_EQ(EntryOf(*pTrap).first[0x1B], 0);
}

}  // namespace
