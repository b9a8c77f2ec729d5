// The groups that fire sub-projectiles: the volley of missiles curving
// apart in pairs, and the chain of strikes hopping from target to target,
// on the driven clock with the real message handler.

#include "projectile/projectile_fixture.h"

#include <string>
#include <vector>

#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/rule_tables.h"
#include "projectile/ProjectileMulti.h"
#include "projectile/ProjectileSpellVisuals.h"
#include "projectile/pro_writer.h"

namespace {

using CSentEffects = std::vector<std::pair<int32_t, uint32_t>>;

class VolleyTest : public ProjectileTest {
protected:
    // Index 36 is the missile "OSMISL" (speed 20, sounding "OSWHIZ").
    void Install()
    {
        WriteOverride("Projectl.ids", rule_tables::Ids({{36, "OSMISL"}}));
        pro_writer::Projectile missile;
        missile.kind = 2;
        missile.speed = 20;
        missile.travel = "OSWHIZ";
        missile.missile = "SPMAGMIS";
        const pro_writer::Bytes bytes = pro_writer::Write(missile);
        WriteOverride("OSMISL.pro", std::string(bytes.begin(), bytes.end()));
        Begin();
    }

    CGameSprite* Enemy(CPoint pt)
    {
        cre_writer::Creature c;
        c.enemyAlly = 255;
        return EnterRecord(cre_writer::Write(c), "OSFOE", pt);
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return nId != -1 && CObjectTable::GetObject(nId, p) == 0;
    }
    // The projectiles standing in the area, of the class.
    template <class T>
    std::vector<T*> Standing() const
    {
        std::vector<T*> out;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) == 0)
                if (auto* q = dynamic_cast<T*>(p))
                    out.push_back(q);
        }
        return out;
    }
    // One update of every projectile standing in the area.
    void TickAll()
    {
        for (CProjectile* p : Standing<CProjectile>())
            if (Exists(p->GetId()))
                p->AIUpdate();
    }
};

// Source (100, 100), target (300, 100): the flight step is (20480, 0), its
// length L 20480, so pair k curves by (0, -+k x 20480) with decay k x 512.
TEST_F(VolleyTest, MissileVolleyCurvesInPairs)
{
    Install();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(300, 100));
    const struct {
        uint16_t nNumber;
        std::vector<CPoint> curves;
        std::vector<uint16_t> decays;
    } cases[] = {
        {68, {{0, 0}}, {20}},
        {69, {{0, -20480}, {0, 20480}}, {512, 512}},
        {72, {{0, -20480}, {0, 20480}, {0, -40960}, {0, 40960}, {0, 0}}, {512, 512, 1024, 1024, 20}},
    };
    for (const auto& c : cases) {
        auto* pVolley = dynamic_cast<CProjectileMagicMissile*>(CProjectile::DecodeProjectile(c.nNumber, nullptr));
        ASSERT_NE(pVolley, nullptr) << c.nNumber;
        ASSERT_EQ(size_t(pVolley->GetCount()), c.curves.size());
        pVolley->AddEffect(Effect(2, 7));
        const std::vector<CProjectile*> subs = pVolley->GetSubProjectiles();
        for (size_t n = 0; n < subs.size(); n++) {
            ASSERT_NE(dynamic_cast<CProjectileBAM*>(subs[n]), nullptr);
            EXPECT_EQ(subs[n]->GetProjectileType(), CProjectileMagicMissile::kMissileIndex);
            EXPECT_EQ(subs[n]->GetTravelSound().IsEmpty(), n > 0) << "only the first sounds";
        }
        pVolley->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
        std::vector<int32_t> ids;
        for (size_t n = 0; n < subs.size(); n++) {
            EXPECT_EQ(subs[n]->GetCurve(), c.curves[n]) << c.nNumber << " #" << n;
            EXPECT_EQ(subs[n]->GetCurveDecay(), c.decays[n]) << c.nNumber << " #" << n;
            ids.push_back(subs[n]->GetId());
        }
        // The pairs swing to opposite sides, then fade in; every missile
        // arrives with its own copy.
        if (subs.size() >= 2) {
            TickAll();
            EXPECT_LT(subs[0]->GetPosition().y, 100);
            EXPECT_GT(subs[1]->GetPosition().y, 100);
        }
        for (int n = 0; n < 200 && !Standing<CProjectileBAM>().empty(); n++)
            TickAll();
        EXPECT_TRUE(Standing<CProjectileBAM>().empty());
        EXPECT_EQ(Deliveries(), CSentEffects(subs.size(), {pTarget->GetId(), 7})) << c.nNumber;
        Handler().FlushQueue();
    }
    // A volley at a target or from a source that names nothing fires
    // nothing; the group, its missiles and its effects are freed.
    CGameSprite* pGone = Creature(CPoint(200, 200));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    for (const auto& [nSource, nTarget] : {std::pair{pCaster->GetId(), nGone}, std::pair{nGone, pTarget->GetId()}}) {
        CProjectile* pVolley = CProjectile::DecodeProjectile(72, nullptr);
        pVolley->AddEffect(Effect(2, 7));
        pVolley->Fire(m_pArea, nSource, nTarget, 0, 0, 0, 0);
        EXPECT_TRUE(Standing<CProjectile>().empty());
    }
    EXPECT_TRUE(Deliveries().empty());
}

// A parent that counts the reports of its children.
class CParentProbe : public CProjectileNone {
public:
    void OnChildDone() override { m_nDone++; }
    int m_nDone = 0;
};

class StrikeChainTest : public VolleyTest {
protected:
    // The chain of that number from the caster at the target, updated until
    // it is gone; the receivers of the strikes' deliveries, in order.
    std::vector<int32_t> Chain(uint16_t nNumber, CGameSprite* pCaster, int32_t nTarget, int* pUpdates = nullptr,
                               int32_t nParent = -1)
    {
        auto* pChain = dynamic_cast<CProjectileMagicMissileMulti*>(CProjectile::DecodeProjectile(nNumber, pCaster));
        EXPECT_NE(pChain, nullptr);
        if (pChain == nullptr)
            return {};
        pChain->SetParentId(nParent);
        EXPECT_EQ(pChain->GetCount(), nNumber - 80);
        EXPECT_EQ(pChain->GetInterval(), 90);
        EXPECT_EQ(pChain->GetTargetSpecifier().GetEnemyAlly(), 200) << "the caster's other side";
        pChain->AddEffect(Effect(2, 7));
        CPoint pt(0, 0);
        CProjectile::GetTargetPoint(nTarget, &pt, false);
        pChain->Fire(m_pArea, pCaster->GetId(), nTarget, pt.x, pt.y, 0, 0);
        const int32_t nId = pChain->GetId();
        int n = 0;
        for (; Exists(nId) && n < 3000; n++) {
            CGameObject* p;
            CObjectTable::GetObject(nId, p);
            p->AIUpdate();
        }
        if (pUpdates != nullptr)
            *pUpdates = n;
        EXPECT_FALSE(Exists(nId));
        std::vector<int32_t> out;
        for (const auto& [nReceiver, nParam] : Deliveries())
            out.push_back(nReceiver);
        Handler().FlushQueue();
        for (CProjectileSkyStrike* pStrike : Standing<CProjectileSkyStrike>())
            pStrike->RemoveAndDelete();
        return out;
    }
};

TEST_F(StrikeChainTest, StrikeChainHopsBetweenMatchingObjects)
{
    Install();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pFirst = Enemy(CPoint(300, 100));

    // One strike (number 81): it ends at the first re-arming, on the 91st
    // update, and tells its own parent.
    CParentProbe parent;
    int32_t nParent = -1;
    ASSERT_EQ(CObjectTable::Add(nParent, &parent), 0);
    int nUpdates = 0;
    EXPECT_EQ(Chain(81, pCaster, pFirst->GetId(), &nUpdates, nParent), std::vector<int32_t>{pFirst->GetId()});
    EXPECT_EQ(nUpdates, 91);
    EXPECT_EQ(parent.m_nDone, 1);
    CObjectTable::Delete(nParent);
    // A lone enemy is struck once, whatever the count: the caster does not
    // match and the current target is never a candidate.
    EXPECT_EQ(Chain(91, pCaster, pFirst->GetId()), std::vector<int32_t>{pFirst->GetId()});
    // Two enemies in reach of each other: struck alternately until the
    // count is spent.
    CGameSprite* pSecond = Enemy(CPoint(400, 160));
    const std::vector<int32_t> expected = {pFirst->GetId(), pSecond->GetId(), pFirst->GetId(),
                                           pSecond->GetId(), pFirst->GetId()};
    EXPECT_EQ(Chain(85, pCaster, pFirst->GetId()), expected);
    // Out of reach (more than 448 pixels): the chain ends after one strike.
    pSecond->SetPosition(CPoint(1000, 100));
    EXPECT_EQ(Chain(85, pCaster, pFirst->GetId()), std::vector<int32_t>{pFirst->GetId()});
}

// A strike that ends without reporting (its target gone when it is fired)
// no longer leaves the chain waiting for ever with its effects: the chain
// ends, and nothing is left to refuse a save.
TEST_F(StrikeChainTest, StrikeChainAbortedStrikeEndsIt)
{
    Install();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pGone = Enemy(CPoint(300, 100));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    auto* pChain = dynamic_cast<CProjectileSpread*>(CProjectile::DecodeProjectile(85, pCaster));
    ASSERT_NE(pChain, nullptr);
    pChain->AddEffect(Effect(2, 7));
    pChain->Fire(m_pArea, pCaster->GetId(), nGone, 300, 100, 0, 0);
    const int32_t nId = pChain->GetId();
    ASSERT_TRUE(Exists(nId));
    EXPECT_FALSE(pChain->IsArmed()) << "the strike never reported";
    uint32_t nStrref = 0;
    EXPECT_FALSE(pChain->CanSaveGame(nStrref, 0)) << "it still holds effects";
    for (int n = 0; n < 200 && Exists(nId); n++)
        pChain->AIUpdate();
    EXPECT_FALSE(Exists(nId));
    for (CProjectile* p : Standing<CProjectile>())
        EXPECT_TRUE(p->CanSaveGame(nStrref, 0)) << "nothing left holds effects";
    EXPECT_TRUE(Deliveries().empty());
}

}  // namespace
