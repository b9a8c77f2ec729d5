// The projectiles that play a cell instead of flying: the casting glow, the
// impact burst and smoke jet, the vanishing door and the strike from the
// sky, on the driven clock in a seen area, and drawn into a real area view.

#include "projectile/projectile_fixture.h"

#include <set>
#include <string>
#include <vector>

#include "area/Visibility.h"
#include "area/view_fixture.h"
#include "game/ObjectTable.h"
#include "projectile/ProjectileSpellVisuals.h"
#include "projectile/cell_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/mos_writer.h"
#include "video/gl_context.h"

namespace {

using CSentEffects = std::vector<std::pair<int32_t, uint32_t>>;

class SpellVisualTest : public ProjectileTest {
protected:
    void WriteCell(const char* pszName, std::initializer_list<int> lengths, uint16_t w = 8, uint16_t h = 8)
    {
        const Bytes bytes = cell_fixture::Sequences(lengths, w, h);
        WriteOverride(std::string(pszName) + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    // The factory's projectile of that number, with one effect (param1 7)
    // for the target.
    template <class T>
    T* Build(uint16_t nNumber)
    {
        auto* p = dynamic_cast<T*>(CProjectile::DecodeProjectile(nNumber, nullptr));
        EXPECT_NE(p, nullptr) << nNumber;
        if (p != nullptr)
            p->AddEffect(Effect(2, 7));
        return p;
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return nId != -1 && CObjectTable::GetObject(nId, p) == 0;
    }
    // Updates until it is gone; the number of updates, -1 past the limit.
    static int TicksToEnd(int32_t nId, int nLimit = 400)
    {
        for (int n = 1; n <= nLimit; n++) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) != 0)
                return -1;
            p->AIUpdate();
            if (!Exists(nId))
                return n;
        }
        return -1;
    }
};

TEST_F(SpellVisualTest, SchoolCastGlowPlaysItsSequencesAndDeliversAtOnce)
{
    WriteCell("CGNecrom", {3, 4, 50});   // closing as long as the loop
    WriteCell("CGAltera", {3, 4, 10});
    Begin();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 100));
    const struct {
        uint16_t nNumber;
        std::set<uint16_t> sequences;  // those shown
        int nTicks;                    // updates to the end
    } cases[] = {
        {111, {2}, 50},         // only the closing: 49 steps, then the end
        {112, {0, 1, 2}, 51},   // loop ticks 40, the switch to 2, 9 steps, the end
    };
    for (const auto& c : cases) {
        auto* p = Build<CProjectileSchoolCast>(c.nNumber);
        ASSERT_NE(p, nullptr);
        p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
        ASSERT_NE(p->GetId(), -1);
        EXPECT_EQ(p->GetPosition().x, pCaster->GetPosition().x) << "played at the caster";
        EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}})) << "before any frame";
        Handler().FlushQueue();
        std::set<uint16_t> shown{p->GetCell().m_nCurrentSequence};
        const int32_t nId = p->GetId();
        int nTicks = 0;
        while (Exists(nId) && nTicks < 200) {
            p->AIUpdate();
            nTicks++;
            if (Exists(nId))
                shown.insert(p->GetCell().m_nCurrentSequence);
        }
        EXPECT_EQ(nTicks, c.nTicks) << c.nNumber;
        EXPECT_EQ(shown, c.sequences) << c.nNumber;
        EXPECT_TRUE(Deliveries().empty()) << "arrival finds the queue empty";
    }
    // A target that names nothing: never placed, its effects freed with it.
    CGameSprite* pGone = Creature(CPoint(300, 100));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    const size_t nBefore = CObjectTable::GetIdsInArea(m_pArea).size();
    Build<CProjectileSchoolCast>(111)->Fire(m_pArea, pCaster->GetId(), nGone, 0, 0, 0, 0);
    EXPECT_EQ(CObjectTable::GetIdsInArea(m_pArea).size(), nBefore);
    EXPECT_TRUE(Deliveries().empty());
}

TEST_F(SpellVisualTest, SpellHitBurstAtTheFeetOrThePoint)
{
    WriteCell("SHAir", {3});
    WriteCell("Spsmkjet", {2});
    Begin();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 150));

    auto* pHit = Build<CProjectileSpellHit>(119);
    ASSERT_NE(pHit, nullptr);
    pHit->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(pHit->GetPosition(), CPoint(200, 151));
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
    EXPECT_EQ(TicksToEnd(pHit->GetId()), 3) << "sequence 0 once";
    Handler().FlushQueue();

    // No target: one pixel below the point; the effects reach nobody and
    // go with it (ASan would see them lost otherwise).
    pHit = Build<CProjectileSpellHit>(119);
    pHit->Fire(m_pArea, pCaster->GetId(), -1, 300, 200, 0, 0);
    EXPECT_EQ(pHit->GetPosition(), CPoint(300, 201));
    EXPECT_EQ(pHit->GetCarriedEffects().size(), 1u);
    EXPECT_EQ(TicksToEnd(pHit->GetId()), 3);
    EXPECT_TRUE(Deliveries().empty());

    // The smoke jet stands at the fire point itself.
    auto* pJet = Build<CProjectileSmokeJet>(45);
    ASSERT_NE(pJet, nullptr);
    pJet->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 120, 130, 0, 0);
    EXPECT_EQ(pJet->GetPosition(), CPoint(120, 130));
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
    EXPECT_EQ(TicksToEnd(pJet->GetId()), 2);
}

TEST_F(SpellVisualTest, DimensionDoorPhaseRunsForwardFourLoopsAndBack)
{
    WriteCell("SPDimDr2", {3});
    WriteCell("SPDimDr1", {2});
    Begin();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 150));
    auto* p = Build<CProjectileDimensionDoor>(110);
    ASSERT_NE(p, nullptr);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(p->GetPosition(), CPoint(200, 149));
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
    // (name, frame) after each update while it stands.
    std::vector<std::string> seen;
    const int32_t nId = p->GetId();
    int nLoops = 0;
    while (Exists(nId) && seen.size() < 100) {
        p->AIUpdate();
        if (!Exists(nId))
            break;
        const std::string name = static_cast<const char*>(p->GetCell().m_cResCell.m_resRef.GetResRefStr());
        const int nFrame = p->GetCell().GetCurrentFrameId();
        if (name == "SPDIMDR1" && nFrame == 1)
            nLoops++;
        seen.push_back(name.substr(7) + ":" + std::to_string(nFrame));
    }
    EXPECT_EQ(nLoops, 4) << "the 1 four times";
    const std::vector<std::string> expected = {"2:1", "2:2", "1:0", "1:1", "1:1", "1:1", "1:1", "2:2", "2:1", "2:0"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Exists(nId)) << "it arrives when the reversed 2 is at frame 0";
}

TEST_F(SpellVisualTest, SkyStrikeColumnFollowsItsTarget)
{
    WriteCell("SKYBOLT", {2, 2, 2});
    Begin();
    CGameSprite* pCaster = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 150));
    auto* p = Build<CProjectileSkyStrike>(23);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetLifetime(), 30);
    EXPECT_EQ(p->GetDrawMode(), 1u);
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(p->GetPosition(), CPoint(200, 163));
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
    const int32_t nId = p->GetId();
    // Walking away, followed 13 pixels below.
    for (int n = 1; n <= 5; n++) {
        pTarget->SetPosition(CPoint(200 + 10 * n, 150));
        p->AIUpdate();
        EXPECT_EQ(p->GetPosition(), CPoint(200 + 10 * n, 163));
    }
    EXPECT_EQ(TicksToEnd(nId), 30 - 5) << "its lifetime";

    // At a bare point it ends on its first update.
    p = Build<CProjectileSkyStrike>(23);
    p->Fire(m_pArea, pCaster->GetId(), -1, 300, 200, 0, 0);
    EXPECT_EQ(p->GetPosition(), CPoint(300, 200));
    EXPECT_EQ(TicksToEnd(p->GetId()), 1);
    // A named target that is gone places nothing.
    const int32_t nGone = pCaster->GetId();
    pCaster->RemoveAndDelete();
    const size_t nBefore = CObjectTable::GetIdsInArea(m_pArea).size();
    Build<CProjectileSkyStrike>(23)->Fire(m_pArea, nGone, nGone, 0, 0, 0, 0);
    EXPECT_EQ(CObjectTable::GetIdsInArea(m_pArea).size(), nBefore);
}

// The halt keeps every one of them still.
TEST_F(SpellVisualTest, SpellHitBurstHeldByTheHalt)
{
    WriteCell("SHAir", {3});
    Begin();
    CGameSprite* pTarget = Creature(CPoint(200, 150));
    auto* p = Build<CProjectileSpellHit>(119);
    p->Fire(m_pArea, pTarget->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    m_pGame->StartHalt(5, -1);
    for (int n = 0; n < 10; n++)
        p->AIUpdate();
    EXPECT_EQ(p->GetCell().GetCurrentFrameId(), 0);
    m_pGame->StartHalt(0, -1);
    EXPECT_EQ(TicksToEnd(p->GetId()), 3);
}

// ---- Drawn ----

class SpellVisualDrawTest : public SpellVisualTest {
protected:
    void Open()
    {
        Begin();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 256, 256)));
    }
    void TearDown() override
    {
        if (m_pOldVidMode != nullptr)
            g_pVidMode = m_pOldVidMode;
        SpellVisualTest::TearDown();
        DrawShutdown();
    }
    static int Draw(CGameObject* p, CGameArea* pArea, const CRect& r)
    {
        DrawClear();
        p->Render(pArea, &pArea->GetAreaView());
        DrawFlush();
        return glctx::LitPixels(r.left, r.top, r.Width(), r.Height());
    }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

// The burst's 10 x 10 frame stands on its point; the strike's three
// sequences (10 x 20 each) stack upward from its point, sequence 0 at the
// bottom; an unexplored cell hides both.
TEST_F(SpellVisualDrawTest, SkyStrikeColumnAndSpellHitBurstDrawn)
{
    WriteCell("SHAir", {3}, 10, 10);
    WriteCell("SKYBOLT", {2, 2, 2}, 10, 20);
    Open();
    CGameSprite* pTarget = Creature(CPoint(100, 180));
    auto* pHit = Build<CProjectileSpellHit>(119);
    pHit->Fire(m_pArea, pTarget->GetId(), -1, 60, 100, 0, 0);
    EXPECT_EQ(Draw(pHit, m_pArea, CRect(55, 92, 65, 102)), 100);
    EXPECT_EQ(glctx::LitPixels(40, 60, 40, 30), 0);

    auto* pStrike = Build<CProjectileSkyStrike>(23);
    pStrike->Fire(m_pArea, pTarget->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    ASSERT_EQ(pStrike->GetPosition(), CPoint(100, 193));
    // The column covers y 134..193 (three frames of 20 rows, bottom row on
    // the point), x 95..104.
    EXPECT_EQ(Draw(pStrike, m_pArea, CRect(95, 134, 105, 194)), 600);
    EXPECT_EQ(glctx::LitPixels(95, 110, 10, 24), 0) << "nothing above the third";
    EXPECT_EQ(pStrike->GetCell().m_nCurrentSequence, 0) << "the shown sequence is kept";

    CAreaVisibility& vis = m_pArea->GetVisibility();
    vis.ClearCellBits(vis.PointToCell(CPoint(60, 100)), 0xFF);
    vis.ClearCellExplored(vis.PointToCell(CPoint(60, 100)));
    EXPECT_EQ(Draw(pHit, m_pArea, CRect(40, 80, 80, 110)), 0);
}

// The palette bitmap named after the cell and the level ("SHAir1" for
// number 122) gives the burst its colours: entry 1 blue in place of the
// cell's own red.
TEST_F(SpellVisualDrawTest, SpellHitBurstTakesItsPaletteBitmap)
{
    WriteCell("SHAir", {3}, 10, 10);
    const Bytes bmp = WriteBmp(2, 8, {Bytes{0, 1}}, {0x000000, 0x0000FF});
    WriteOverride("SHAir1.bmp", std::string(bmp.begin(), bmp.end()));
    Open();
    for (const uint16_t nNumber : {uint16_t(119), uint16_t(122)}) {
        auto* pHit = Build<CProjectileSpellHit>(nNumber);
        pHit->Fire(m_pArea, -1, -1, 60, 100, 0, 0);
        ASSERT_EQ(Draw(pHit, m_pArea, CRect(55, 92, 65, 102)), 100) << nNumber;
        const uint32_t px = glctx::ReadBack(60, 97, 1, 1)[0];
        const uint32_t nRed = px & 0xFF, nBlue = (px >> 16) & 0xFF;
        if (nNumber == 119)
            EXPECT_GT(nRed, nBlue) << "the cell's own colours";
        else
            EXPECT_GT(nBlue, nRed) << "the bitmap's";
        pHit->RemoveAndDelete();
    }
}

}  // namespace
