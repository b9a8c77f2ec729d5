// The projectile that drops from the top of the view: its fall, straight
// or slanted onto a walking target, its landing and the burst that strikes
// the matching objects around it, on the driven clock in a seen area whose
// view is 250 pixels high.

#include "projectile/projectile_fixture.h"

#include <algorithm>
#include <vector>

#include "area/view_fixture.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "projectile/ProjectileFall.h"
#include "projectile/VEFObject.h"
#include "projectile/visual_fixture.h"

namespace {

constexpr int32_t kViewHeight = 250;  // not a multiple of the speed, 40

class FallingProjectileTest : public ProjectileTest {
protected:
    void Open()
    {
        Begin();
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 256, kViewHeight)));
    }
    CGameSprite* Side(CPoint pt, uint8_t nEnemyAlly)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        return EnterRecord(cre_writer::Write(c), "OSSIDE", pt);
    }
    CProjectileSpecial* Build(uint16_t nNumber, CGameSprite* pCaster)
    {
        auto* p = dynamic_cast<CProjectileSpecial*>(CProjectile::DecodeProjectile(nNumber, pCaster));
        EXPECT_NE(p, nullptr);
        if (p != nullptr) {
            p->AddEffect(Effect(2, 7));
            p->AddEffect(Effect(9, 8));  // returns to the caster; never passed on by the burst
        }
        return p;
    }
    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return nId != -1 && CObjectTable::GetObject(nId, p) == 0;
    }
    // The add-effect messages queued: receiver, param1, sender and whether
    // the copy is marked to pass the level protections.
    struct CSent {
        int32_t nTo;
        uint32_t nParam;
        int32_t nFrom;
        bool bMarked;
        bool operator==(const CSent&) const = default;
    };
    std::vector<CSent> Sent()
    {
        std::vector<CSent> out;
        for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
            out.push_back({p->GetTarget(), p->GetEffect()->GetParam1(), p->GetSource(),
                           (p->GetEffect()->GetResistanceFlags() & CGameEffect::kSkipsImmunity) != 0});
        return out;
    }
};

TEST_F(FallingProjectileTest, FallingProjectileLandsOneStepEarly)
{
    Open();
    CGameSprite* pCaster = Side(CPoint(100, 100), 2);
    CGameSprite* pTarget = Side(CPoint(300, 200), 255);
    CProjectileSpecial* p = Build(189, pCaster);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsSlanted());
    EXPECT_FALSE(p->Bursts());
    EXPECT_EQ(p->GetSpeed(), 40);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    ASSERT_NE(p->GetId(), -1);
    EXPECT_EQ(p->GetPosition(), CPoint(300, 200));
    EXPECT_EQ(p->GetZ(), kViewHeight);
    // 250, 210, ... 10: the height 10 is not above the speed, so the
    // seventh update lands, 10 pixels above the ground.
    const int32_t nId = p->GetId();
    int nUpdates = 0;
    while (Exists(nId) && nUpdates < 20) {
        EXPECT_EQ(p->GetZ(), kViewHeight - 40 * nUpdates);
        p->AIUpdate();
        nUpdates++;
    }
    EXPECT_EQ(nUpdates, 7);
    EXPECT_EQ(Sent(), (std::vector<CSent>{{pTarget->GetId(), 7, pCaster->GetId(), false},
                                          {pCaster->GetId(), 8, pCaster->GetId(), false}}));
}

// Number 266 slants in from H pixels to the right, keeps its line onto the
// walking target and bursts on the objects of the caster's other side
// around it: the target twice (burst and arrival), a second enemy once,
// the caster never; kind 9 only back to the caster on arrival.
TEST_F(FallingProjectileTest, FallingProjectileBurstsOnTheOtherSide)
{
    Open();
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("SPCOMEX1"));
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("SPCOMEX2"));
    CGameSprite* pCaster = Side(CPoint(360, 200), 2);
    CGameSprite* pTarget = Side(CPoint(300, 200), 255);
    CGameSprite* pNear = Side(CPoint(300, 300), 255);
    CGameSprite* pFar = Side(CPoint(300, 600), 255);
    CProjectileSpecial* p = Build(266, pCaster);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsSlanted());
    EXPECT_TRUE(p->Bursts());
    EXPECT_FALSE(p->IsLitByArea());
    EXPECT_EQ(p->GetTargetSpecifier().GetEnemyAlly(), 200);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(p->GetPosition(), CPoint(300 + 6 * 40, 200));
    const int32_t nId = p->GetId();
    for (int n = 1; Exists(nId) && n < 20; n++) {
        pTarget->SetPosition(CPoint(300 - 2 * n, 200));
        p->AIUpdate();
        if (Exists(nId)) {
            EXPECT_EQ(p->GetZ(), kViewHeight - 40 * n);
            EXPECT_EQ(p->GetPosition(), CPoint(300 - 2 * n + p->GetZ() / 40 * 40, 200)) << "on its line";
        }
    }
    EXPECT_FALSE(Exists(nId));
    const int32_t nSelf = nId;
    const std::vector<CSent> expected = {
        {pTarget->GetId(), 7, nSelf, true}, {pNear->GetId(), 7, nSelf, true},
        {pTarget->GetId(), 7, pCaster->GetId(), false}, {pCaster->GetId(), 8, pCaster->GetId(), false}};
    EXPECT_EQ(Sent(), expected);
    (void)pFar;
    int nVisuals = 0;
    for (int32_t nObject : CObjectTable::GetIdsInArea(m_pArea)) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(nObject, pObject) == 0)
            nVisuals += dynamic_cast<CVEFObject*>(pObject) != nullptr;
    }
    EXPECT_EQ(nVisuals, 2);
}

// A caster between the sides (enemy-ally 128) leaves the burst matching
// everyone, itself included; a target that leaves the area mid-fall ends
// it unheard: no burst, no effects.
TEST_F(FallingProjectileTest, FallingProjectileNeutralCasterAndLostTarget)
{
    Open();
    CGameSprite* pCaster = Side(CPoint(360, 200), 128);
    CGameSprite* pTarget = Side(CPoint(300, 200), 2);
    CProjectileSpecial* p = Build(266, pCaster);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTargetSpecifier().GetEnemyAlly(), 0);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const int32_t nFirst = p->GetId();
    for (int n = 0; n < 20 && Exists(nFirst); n++)
        p->AIUpdate();
    EXPECT_FALSE(Exists(nFirst));
    std::vector<int32_t> struck;
    for (const CSent& s : Sent())
        if (s.bMarked)
            struck.push_back(s.nTo);
    std::sort(struck.begin(), struck.end());
    std::vector<int32_t> everyone = {pCaster->GetId(), pTarget->GetId()};
    std::sort(everyone.begin(), everyone.end());
    EXPECT_EQ(struck, everyone);
    Handler().FlushQueue();

    p = Build(266, pCaster);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const int32_t nId = p->GetId();
    p->AIUpdate();
    CGameArea* pHome = pTarget->GetArea();
    pTarget->SetArea(nullptr);
    p->AIUpdate();
    pTarget->SetArea(pHome);
    EXPECT_FALSE(Exists(nId));
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
