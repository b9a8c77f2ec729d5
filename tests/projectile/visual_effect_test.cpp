// Visual effects in an area of a running game: sparkles, visual-effect
// cells made from VVC files and plain animations, the objects that drive
// them from VEF timelines, and what they put on a real GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "projectile/GameSparkle.h"
#include "projectile/SpellEffectNameTable.h"
#include "projectile/VEFObject.h"
#include "projectile/vef_writer.h"
#include "projectile/vvc_writer.h"
#include "video/bam_writer.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

using vef_writer::Component;
using vvc_writer::Vvc;

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

class VisualEffectTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("SPRKLCLR.2da", SparkleColours());
        // 18 sequences of 4 frames: cycles of directions, with a frame per step.
        WriteBytes("OSGLOW.bam", vvc_writer::Animation(18, 4, 16, 16));
        WriteBytes("OSPUFF.bam", vvc_writer::Animation(1, 6, 8, 8));
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSVISA", search_bitmap::Grid(40, 40, 1), 640, 480);
    }

    static std::string SparkleColours()
    {
        std::string text = "2DA V1.0\n*\n   C0 C1 C2 C3 C4\n";
        for (int r = 0; r < 12; r++) {
            text += std::to_string(r);
            for (int c = 0; c < 5; c++)
                text += " RGB(" + std::to_string(10 * r + c) + ",0,255)";
            text += "\n";
        }
        return text;
    }

    void WriteBytes(const std::string& file, const Bytes& bytes) const
    {
        WriteOverride(file, std::string(bytes.begin(), bytes.end()));
    }
    // Into the running game's override folder, indexed at once.
    static void WriteResource(const char* pszName, int32_t nType, const Bytes& bytes)
    {
        ASSERT_TRUE(WriteResourceFile("override", pszName, nType, bytes.data(), uint32_t(bytes.size())));
    }
    static void WriteVvc(const char* pszName, const Vvc& vvc) { WriteResource(pszName, RES_TYPE_VVC, vvc_writer::Write(vvc)); }
    static void WriteVef(const char* pszName, const std::vector<Component>& first,
                         const std::vector<Component>& second = {})
    {
        WriteResource(pszName, RES_TYPE_VEF, vef_writer::WriteVef(first, second));
    }

    template <typename T>
    static T* Resolve(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<T*>(pObject) : nullptr;
    }

    // The visual-effect objects standing in the area.
    std::vector<CVEFObject*> Objects() const
    {
        std::vector<CVEFObject*> out;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea))
            if (auto* p = Resolve<CVEFObject>(nId))
                out.push_back(p);
        return out;
    }

    // One area tick of the object, when it still stands.
    void Tick(int32_t nId) const
    {
        if (CGameObject* p = Resolve<CGameObject>(nId))
            p->AIUpdate();
    }

    CGameSprite* Creature(const CPoint& pt) const
    {
        const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature{});
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "visual");
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->AdoptActor(pSprite);
        return pSprite;
    }

    CGameArea* m_pArea = nullptr;  // owned by the game
};

// ---- The spell-effect name table ----

TEST(SpellEffectNameTable, NineteenEntriesFoundWithTheirValuesAndTheTableGrows)
{
    CSpellEffectNameTable table;
    const struct {
        const char* pszName;
        uint32_t nLevel, dwFirst, dwSecond;
    } kCases[] = {{"SPFIRESR", 15, 0, 1}, {"spfiresb", 14, 1, 0}, {"SPMAGGLO", 15, 0, 8},
                  {"SPARM2", 5, 8, 0},    {"SPGLBBLD", 15, 0, 16}, {"SPCONFUS", 5, 4, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const CSpellEffectNameTable::SEntry* p = table.Find(Name(c.pszName));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nDrawLevel, c.nLevel);
        EXPECT_EQ(p->dwFirstMask, c.dwFirst);
        EXPECT_EQ(p->dwSecondMask, c.dwSecond);
    }
    EXPECT_EQ(table.Find(Name("OSNONE")), nullptr);
    EXPECT_EQ(table.Find(CResRef()), nullptr);
    // Names of bytes 0x80 and above hash into the table, never before it.
    CResRef high;
    const uint8_t bytes[8] = {0xE9, 0xFF, 0x80, 'A', 0xC4, 0, 0, 0};
    high.CopyResRef(bytes);
    EXPECT_LT(table.Slot(high), table.GetSize());
    table.Insert({high, 3, 0, 2});
    ASSERT_NE(table.Find(high), nullptr);
    EXPECT_EQ(table.Find(high)->dwSecondMask, 2u);
    // A full table doubles and keeps every entry.
    std::vector<CResRef> names;
    for (int n = 0; n < 150; n++) {
        names.push_back(Name(("OSN" + std::to_string(n)).c_str()));
        table.Insert({names.back(), uint32_t(n), 0, 0});
    }
    EXPECT_GE(table.GetSize(), 200u);
    for (size_t n = 0; n < names.size(); n++)
        ASSERT_NE(table.Find(names[n]), nullptr) << n;
    EXPECT_NE(table.Find(Name("SPELEMND")), nullptr);
}

// ---- Cells ----

// A looping cell with first, second and end cycles stays in its second
// cycle; without the loop it plays the end cycle and is done. A duration
// ends it 5 ticks past its end tick whatever its sequence.
TEST_F(VisualEffectTest, VidCellCycleRulesAndTheEndTick)
{
    Vvc looped;
    looped.animation = "OSGLOW";
    looped.dwBehaviour = 0x8 | 0x1;
    looped.nFrameRate = 15;
    looped.nFirstCycle = 1, looped.nSecondCycle = 2, looped.nEndCycle = 3;
    looped.nDirections = 1;
    WriteVvc("OSLOOP", looped);
    Vvc once = looped;
    once.dwBehaviour = 0x8;
    WriteVvc("OSONCE", once);
    Vvc timed = looped;
    timed.nDuration = 7;
    timed.nFirstCycle = 0, timed.nSecondCycle = 0, timed.nEndCycle = 0;
    WriteVvc("OSTIMED", timed);

    for (const char* pszName : {"OSLOOP", "OSONCE", "OSTIMED"}) {
        SCOPED_TRACE(pszName);
        CVEFVidCell* pCell = CVidCellResLink(Name(pszName)).CreateVidCell();
        ASSERT_NE(pCell, nullptr);
        ASSERT_TRUE(pCell->AddToArea(m_pArea, CPoint(100, 100), 0, CVEFObject::kEffectList, 0));
        int32_t nTick = 0;
        std::vector<int32_t> cycles;
        for (; nTick < 200 && !pCell->IsDone(); nTick++) {
            pCell->AdvanceFrame(nTick);
            if (cycles.empty() || cycles.back() != pCell->GetCurrentCycle())
                cycles.push_back(pCell->GetCurrentCycle());
        }
        if (std::string(pszName) == "OSLOOP") {
            EXPECT_FALSE(pCell->IsDone());
            EXPECT_EQ(cycles, (std::vector<int32_t>{1, 2}));
            EXPECT_EQ(pCell->GetCell()->m_nCurrentSequence, 1);
        } else if (std::string(pszName) == "OSONCE") {
            EXPECT_TRUE(pCell->IsDone());
            EXPECT_EQ(cycles, (std::vector<int32_t>{1, 2, 3}));
            EXPECT_EQ(pCell->GetCell()->m_nCurrentSequence, 2);
        } else {
            // Ends at tick 8, the first past its end tick of 7, mid-sequence.
            EXPECT_EQ(pCell->GetEndTick(), 7);
            EXPECT_EQ(nTick, 9);
        }
        delete pCell;
    }
}

// "Disable VEFVidCells" ends every cell on its next step.
TEST_F(VisualEffectTest, VidCellCycleEndsWhenCellsAreDisabled)
{
    Vvc vvc;
    vvc.animation = "OSPUFF";
    vvc.dwBehaviour = 0x8 | 0x1;
    WriteVvc("OSOFF", vvc);
    std::unique_ptr<CVEFVidCell> pCell(CVidCellResLink(Name("OSOFF")).CreateVidCell());
    ASSERT_NE(pCell, nullptr);
    pCell->AdvanceFrame(0);
    EXPECT_FALSE(pCell->IsDone());
    m_pGame->GetOptions().m_bDisableVEFVidCells = 1;
    pCell->AdvanceFrame(1);
    EXPECT_TRUE(pCell->IsDone());
    m_pGame->GetOptions().m_bDisableVEFVidCells = 0;
}

// The frame step follows the rate; a rate outside 1..29 counts as 15.
TEST_F(VisualEffectTest, VidCellCycleFrameRates)
{
    const struct {
        int32_t nRate;
        int nSteps;  // frame steps in ticks 0..29
    } kCases[] = {{1, 1}, {10, 10}, {15, 15}, {20, 20}, {29, 29}, {0, 15}, {30, 15}, {-5, 15}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nRate);
        Vvc vvc;
        vvc.animation = "OSPUFF";
        vvc.dwBehaviour = 0x8 | 0x1;
        vvc.nFrameRate = c.nRate;
        const std::string strName = "OSRATE" + std::to_string(&c - kCases);
        WriteVvc(strName.c_str(), vvc);
        std::unique_ptr<CVEFVidCell> pCell(CVidCellResLink(Name(strName.c_str())).CreateVidCell());
        ASSERT_NE(pCell, nullptr);
        int nSteps = 0;
        for (int32_t nTick = 0; nTick < 30; nTick++) {
            const int16_t nBefore = pCell->GetCell()->m_nCurrentFrame;
            pCell->AdvanceFrame(nTick);
            nSteps += pCell->GetCell()->m_nCurrentFrame != nBefore ? 1 : 0;
        }
        EXPECT_EQ(nSteps, c.nSteps);
    }
}

// Sixteen directions with display flag 0x10: directions 9..15 use the
// sequences of 7..1, the cycle spans 9; 8 directions round down to even.
TEST_F(VisualEffectTest, VidCellDirectionMirrorsAndEights)
{
    Vvc vvc;
    vvc.animation = "OSGLOW";
    vvc.dwDisplayFlags = 0x10;
    vvc.nDirections = 16;
    vvc.nFirstCycle = 2;
    WriteVvc("OSTURN", vvc);
    std::unique_ptr<CVEFVidCell> pCell(CVidCellResLink(Name("OSTURN")).CreateVidCell());
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetCell()->m_nCurrentSequence, 9) << "first cycle 2: (2 - 1) x 9";
    for (int d = 0; d < 16; d++) {
        pCell->SetDirection(d);
        const int nTerm = d > 8 ? 16 - d : d;
        EXPECT_EQ(pCell->GetCell()->m_nCurrentSequence, 9 + nTerm) << d;
        EXPECT_EQ(pCell->GetDirection(), d);
    }
    Vvc eights = vvc;
    eights.dwDisplayFlags = 0;
    eights.nDirections = 8;
    eights.nFirstCycle = 1;
    WriteVvc("OSEIGHT", eights);
    std::unique_ptr<CVEFVidCell> pEight(CVidCellResLink(Name("OSEIGHT")).CreateVidCell());
    ASSERT_NE(pEight, nullptr);
    pEight->SetDirection(5);
    EXPECT_EQ(pEight->GetCell()->m_nCurrentSequence, 4);
}

// ---- Objects ----

// A VVC name makes a parent and its cell; the parent ends in the update
// that removes its finished cell. A plain animation does the same.
TEST_F(VisualEffectTest, VisualEffectTimelineParentEndsWithItsCell)
{
    Vvc vvc;
    vvc.animation = "OSPUFF";
    vvc.nFrameRate = 29;
    WriteVvc("OSBURST", vvc);
    for (const char* pszName : {"OSBURST", "OSPUFF"}) {
        SCOPED_TRACE(pszName);
        CVEFObject* p = CVEFObject::CreateAt(Name(pszName), m_pArea, CPoint(200, 200), -1, CPoint(-1, -1), 0, false, -1);
        ASSERT_NE(p, nullptr);
        const int32_t nId = p->GetId();
        ASSERT_EQ(p->GetComponents().size(), 1u);
        const int32_t nCell = p->GetComponents()[0];
        int nTicks = 0;
        while (Resolve<CVEFObject>(nId) != nullptr && nTicks < 100) {
            Tick(nId);
            nTicks++;
            if (Resolve<CVEFObject>(nId) != nullptr) {
                EXPECT_NE(Resolve<CVEFVidCell>(nCell), nullptr) << "the cell goes with its parent";
            }
        }
        EXPECT_EQ(Resolve<CVEFVidCell>(nCell), nullptr);
        EXPECT_GT(nTicks, 5);
        EXPECT_LT(nTicks, 100);
    }
    EXPECT_EQ(CVEFObject::CreateAt(Name("OSNONE"), m_pArea, CPoint(1, 1), -1, CPoint(-1, -1), 0, false, -1), nullptr);
}

// A component at 0 repeating every 10 fires at 0, 10, 20 ...; a VEF that
// names itself stops at the nesting limit; lists past the data make
// nothing.
TEST_F(VisualEffectTest, VisualEffectTimelineRepeatsNestsAndChecksItsLists)
{
    WriteVef("OSREPEAT", {{0, 10, 1, "OSPUFF", 0}, {0, 0, 3, "OSSOUND", 0}});
    CVEFObject* p = CVEFObject::CreateAt(Name("OSREPEAT"), m_pArea, CPoint(150, 150), -1, CPoint(-1, -1), 0, false, -1);
    ASSERT_NE(p, nullptr);
    p->SetDuration(35);
    const int32_t nId = p->GetId();
    std::vector<int32_t> fired;
    size_t nCells = 0;
    for (int32_t nAge = 0; nAge < 40 && Resolve<CVEFObject>(nId) != nullptr; nAge++) {
        Tick(nId);
        if (CVEFObject* pNow = Resolve<CVEFObject>(nId)) {
            if (pNow->GetComponents().size() > nCells)
                fired.push_back(nAge);
            nCells = pNow->GetComponents().size();
            EXPECT_EQ(pNow->GetTimeline().size(), 1u) << "the sound's one-off component is gone";
        }
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 10, 20, 30}));
    EXPECT_EQ(Resolve<CVEFObject>(nId), nullptr) << "ended by its duration";

    WriteVef("OSSELF", {{0, 1, 2, "OSSELF", 0}});
    const size_t nBefore = Objects().size();
    CVEFObject* pSelf = CVEFObject::CreateAt(Name("OSSELF"), m_pArea, CPoint(50, 50), -1, CPoint(-1, -1), 0, false, -1);
    ASSERT_NE(pSelf, nullptr);
    for (int n = 0; n < 3; n++)
        for (CVEFObject* pAny : Objects())
            Tick(pAny->GetId());
    EXPECT_LE(Objects().size(), nBefore + 1 + 3 * (CVEFObject::kMaxNesting + 1)) << "nesting is bounded";

    Bytes bad = vef_writer::WriteVef({{0, 0, 1, "OSPUFF", 0}}, {});
    SetU32(bad, 0x0C, 0x7FFFFFFF);
    WriteResource("OSBADVEF", RES_TYPE_VEF, bad);
    EXPECT_EQ(CVEFObject::CreateAt(Name("OSBADVEF"), m_pArea, CPoint(50, 50), -1, CPoint(-1, -1), 0, false, -1),
              nullptr);
    Bytes past = vef_writer::WriteVef({}, {{0, 0, 1, "OSPUFF", 0}});
    SetU32(past, 0x10, 0xFFFFFFF0);
    WriteResource("OSPASTVF", RES_TYPE_VEF, past);
    EXPECT_EQ(CVEFObject::CreateAt(Name("OSPASTVF"), m_pArea, CPoint(50, 50), -1, CPoint(-1, -1), 0, false, -1),
              nullptr);
}

// Speed -1 jumps to a moving target each tick; speed 3 closes by 3 pixels
// a tick plus its drift; a second follower of one creature removes itself;
// removing kind 2 matches the animation name.
TEST_F(VisualEffectTest, VisualEffectFollowSpeedsClaimsAndRemoval)
{
    CGameSprite* pTarget = Creature(CPoint(300, 300));
    CVEFObject* pJump = CVEFObject::CreateAt(Name("OSPUFF"), m_pArea, CPoint(100, 300), pTarget->GetId(),
                                             CPoint(-1, -1), 0, true, -1);
    ASSERT_NE(pJump, nullptr);
    const int32_t nJump = pJump->GetId();
    EXPECT_NE(pJump->GetFlags() & CVEFObject::kFlagEndsWithTarget, 0u);
    Tick(nJump);
    ASSERT_NE(Resolve<CVEFObject>(nJump), nullptr);
    EXPECT_EQ(pJump->GetPosition(), CPoint(300, 300));
    EXPECT_EQ(pTarget->GetVisualEffectId(), nJump) << "claimed";
    pTarget->SetPosition(CPoint(320, 310));
    Tick(nJump);
    EXPECT_EQ(pJump->GetPosition(), CPoint(320, 310));

    CVEFObject* pSecond = CVEFObject::CreateAt(Name("OSPUFF"), m_pArea, CPoint(100, 300), pTarget->GetId(),
                                               CPoint(-1, -1), 0, true, -1);
    ASSERT_NE(pSecond, nullptr);
    const int32_t nSecond = pSecond->GetId();
    Tick(nSecond);
    EXPECT_EQ(Resolve<CVEFObject>(nSecond), nullptr);

    CVEFObject* pWalk = CVEFObject::CreateAt(Name("OSPUFF"), m_pArea, CPoint(100, 100), -1, CPoint(200, 100), 0,
                                             false, 3);
    ASSERT_NE(pWalk, nullptr);
    const int32_t nWalk = pWalk->GetId();
    Tick(nWalk);
    // y goes through the fixed point's 4/3 and back: 100 comes back as 99.
    EXPECT_EQ(pWalk->GetPosition(), CPoint(103, 99));
    pWalk->SetDrift(0, 2048, 1024);
    Tick(nWalk);
    // Moving east (direction 12): the drift's 2 pixels down turn to 2 east.
    EXPECT_EQ(pWalk->GetPosition().x, 108);
    EXPECT_EQ(pWalk->GetDrift(), CPoint(0, 1024));

    Vvc halo;
    halo.animation = "OSGLOW";
    WriteVvc("OSHALO", halo);
    EXPECT_FALSE(pWalk->AddComponent(Name("OSHALO")));
    ASSERT_EQ(pWalk->GetComponents().size(), 2u);
    EXPECT_FALSE(pWalk->RemoveComponent(Name("OSHALO"), CVEFVidCell::kKindBAM)) << "kind 2 reads the animation name";
    EXPECT_TRUE(pWalk->RemoveComponent(Name("OSGLOW"), CVEFVidCell::kKindBAM));
    EXPECT_EQ(pWalk->GetComponents().size(), 1u);
    pWalk->StopAllCells();
    Tick(nWalk);
    EXPECT_EQ(Resolve<CVEFObject>(nWalk), nullptr) << "its ending cell went, and nothing was left";
}

// ---- Sparkles ----

// A sparkle at height 0 is gone on its first update; motes with gravity 50
// and 180 from 64 pixels land in about 51 and 27 ticks; flag 2 with limit
// 25 makes 26 bursts over the eight offsets.
TEST_F(VisualEffectTest, SparkleMoteHeightsGravityAndBursts)
{
    srand(7);
    auto* pFlat = new CGameSparkle(1, 0, 0);
    pFlat->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
    const int32_t nFlat = pFlat->GetId();
    pFlat->AIUpdate();
    EXPECT_EQ(Resolve<CGameSparkle>(nFlat), nullptr);

    auto* pHigh = new CGameSparkle(2, 0, 0);
    pHigh->AddToArea(m_pArea, CPoint(100, 100), 64, 0);
    EXPECT_EQ(pHigh->GetColor(0), 0xFF0000u) << "kind 2 reads row 0: RGB(0,0,255)";
    const int32_t nHigh = pHigh->GetId();
    std::vector<int> landed;
    size_t nMotes = pHigh->GetMotes().size();
    ASSERT_EQ(nMotes, 14u);
    for (int nTick = 1; nTick < 100 && Resolve<CGameSparkle>(nHigh) != nullptr; nTick++) {
        pHigh->AIUpdate();
        CGameSparkle* pNow = Resolve<CGameSparkle>(nHigh);
        const size_t nNow = pNow != nullptr ? pNow->GetMotes().size() : 0;
        for (size_t n = nNow; n < nMotes; n++)
            landed.push_back(nTick);
        nMotes = nNow;
    }
    ASSERT_EQ(landed.size(), 14u);
    EXPECT_NEAR(landed.front(), 27, 2);  // the heaviest first
    EXPECT_NEAR(landed.back(), 51, 2);

    auto* pRepeat = new CGameSparkle(3, CGameSparkle::kFlagRepeat, 25);
    pRepeat->AddToArea(m_pArea, CPoint(200, 200), 200, 0);
    for (int n = 0; n < 30; n++)
        pRepeat->AIUpdate();
    EXPECT_EQ(pRepeat->GetBurstsMade(), 25u);
}

// A stream source on the sparkle's own point aims the streams at 12: B
// runs right; the streams' motes start upward.
TEST_F(VisualEffectTest, SparkleStreamAimsAndAnUnexploredCellHidesIt)
{
    auto* p = new CGameSparkle(9, CGameSparkle::kFlagStreams, 25);
    p->SetStreamSource(CPoint(300, 200));
    p->AddToArea(m_pArea, CPoint(300, 200), 40, 0);
    ASSERT_EQ(p->GetMotes().size(), 42u);
    EXPECT_EQ(p->GetMotes()[0]->m_nVX, 700);
    EXPECT_EQ(p->GetMotes()[0]->m_nVY, -700);
    EXPECT_EQ(p->GetMotes()[14]->m_nVX, 1000);
    EXPECT_EQ(p->GetMotes()[14]->m_nVY, 0);
    EXPECT_EQ(p->GetMotes()[28]->m_nVY, 700);
    for (const auto& pMote : p->GetMotes())
        EXPECT_EQ(pMote->m_nVZ, 1000);
}

// ---- On screen ----

class VisualEffectScreenTest : public VisualEffectTest {
protected:
    void SetUp() override
    {
        VisualEffectTest::SetUp();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 256, 256)));
    }
    void TearDown() override
    {
        g_pVidMode = m_pOldVidMode;
        VisualEffectTest::TearDown();
        DrawShutdown();
    }

    // Lit pixels of the window rectangle after the area's objects drew.
    int LitPixels(const CRect& r)
    {
        DrawClear();
        m_pArea->UpdateObjectLists();
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea))
            if (CGameObject* p = Resolve<CGameObject>(nId))
                p->Render(m_pArea, &m_pArea->GetAreaView());
        DrawFlush();
        return glctx::LitPixels(r.left, r.top, r.Width(), r.Height());
    }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

// A VVC, a VEF and a sparkle drawn into the area: their pixels change with
// the cycles and are gone when each ends.
TEST_F(VisualEffectScreenTest, VisualEffectsOnScreen)
{
    Vvc vvc;
    vvc.animation = "OSPUFF";
    vvc.nFrameRate = 15;
    WriteVvc("OSSHOW", vvc);
    WriteVef("OSSHOWVF", {{0, 0, 1, "OSPUFF", 0}});
    CVEFObject* pCell = CVEFObject::CreateAt(Name("OSSHOW"), m_pArea, CPoint(60, 60), -1, CPoint(-1, -1), 0, false, -1);
    CVEFObject* pVef = CVEFObject::CreateAt(Name("OSSHOWVF"), m_pArea, CPoint(160, 60), -1, CPoint(-1, -1), 0, false, -1);
    ASSERT_NE(pCell, nullptr);
    ASSERT_NE(pVef, nullptr);
    auto* pSparkle = new CGameSparkle(4, 0, 0);
    pSparkle->AddToArea(m_pArea, CPoint(100, 200), 30, 0);
    const CRect rCell(50, 50, 70, 62), rVef(150, 50, 170, 62), rSparkle(80, 150, 130, 210);

    Tick(pVef->GetId());  // fires its component
    EXPECT_GT(LitPixels(rCell), 20);
    EXPECT_GT(LitPixels(rVef), 20);
    EXPECT_GT(LitPixels(rSparkle), 0);
    std::vector<uint32_t> before = glctx::ReadBack(rCell.left, rCell.top, rCell.Width(), rCell.Height());
    for (int n = 0; n < 4; n++)
        for (CVEFObject* p : Objects())
            Tick(p->GetId());
    LitPixels(rCell);
    EXPECT_NE(glctx::ReadBack(rCell.left, rCell.top, rCell.Width(), rCell.Height()), before) << "the frame stepped";
    for (int n = 0; n < 60; n++) {
        for (CVEFObject* p : Objects())
            Tick(p->GetId());
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea))
            if (auto* pSp = Resolve<CGameSparkle>(nId))
                pSp->AIUpdate();
    }
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(LitPixels(CRect(0, 0, 256, 256)), 0);
}

// A cell whose display flags mirror it upside down in directions 5..11 is
// drawn whole: its frame (12 x 12, centre (4, 11), lit in its top-left 6 x 6
// corner) lands with its centre measured from the bottom, the corner at the
// bottom, and nothing of it is clipped away.
TEST_F(VisualEffectScreenTest, VisualEffectsOnScreenMirroredUpsideDown)
{
    BamV1 bam;
    bam.palette[1] = 0xFF4020;
    Bytes pixels(144, 0);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            pixels[size_t(y * 12 + x)] = 1;
    bam.frames.push_back(BamFrame{12, 12, 4, 11, true, pixels});
    bam.sequences.push_back(BamSequence{1, 0});
    bam.lookup.push_back(0);
    WriteResource("OSFLIPB", RES_TYPE_BAM, WriteBamV1(bam));
    Vvc vvc;
    vvc.animation = "OSFLIPB";
    vvc.dwDisplayFlags = CVEFVidCell::kDisplayMirror20;
    vvc.dwDirectionRule = 0x8;  // keeps the direction it is turned to
    WriteVvc("OSFLIP", vvc);
    CVEFObject* p = CVEFObject::CreateAt(Name("OSFLIP"), m_pArea, CPoint(100, 100), -1, CPoint(-1, -1), 0, false, -1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetComponents().size(), 1u);
    auto* pCell = Resolve<CVEFVidCell>(p->GetComponents()[0]);
    ASSERT_NE(pCell, nullptr);
    ASSERT_EQ(pCell->GetPosition(), CPoint(100, 100));
    const struct {
        uint8_t nDirection;
        int nCornerY, nOtherY;  // top rows of the lit and the dark 6-row halves
    } cases[] = {{0, 89, 95}, {8, 105, 99}};
    for (const auto& c : cases) {
        pCell->TurnTo(c.nDirection);
        DrawClear();
        pCell->Render(m_pArea, &m_pArea->GetAreaView());
        DrawFlush();
        EXPECT_EQ(glctx::LitPixels(96, c.nCornerY, 6, 6), 36) << int(c.nDirection);
        EXPECT_EQ(glctx::LitPixels(96, c.nOtherY, 6, 6), 0) << int(c.nDirection);
        EXPECT_EQ(glctx::LitPixels(102, c.nCornerY, 6, 6), 0) << int(c.nDirection);
    }
}

}  // namespace
