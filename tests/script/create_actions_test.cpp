// Creatures that scripts bring into play at a point: which cell each action
// picks on a search map with blocked cells, the stored point, the door
// effect, the list a dead creature enters and spawns that expire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/ostar1_area.h"
#include "area/search_bitmap.h"
#include "effects/GameEffect.h"
#include "projectile/VEFObject.h"
#include "script/creation_fixture.h"
#include "area/view_fixture.h"
#include "projectile/visual_fixture.h"

namespace {

class CreateActionTest : public CreationTest {
protected:
    void WriteInstallationMore() override
    {
        cre_writer::Creature ogre;
        ogre.scriptName = "OGRE1";
        WriteCreature("OGREX", ogre);
        cre_writer::Creature dead;
        dead.state = 0x800;
        WriteCreature("DEADX", dead);
    }

    static CScriptAction CreateAt(uint16_t nId, const CPoint& pt, const char* pszName = "OGREX")
    {
        CScriptAction action = ItemAction(nId, pszName, 5);
        action.SetDest(pt.x, pt.y);
        return action;
    }

    // The creature made last.
    CGameSprite* Made() const { return m_pArea->GetActors().empty() ? nullptr : m_pArea->GetActors().back().get(); }

    // An open search map with a walk mark on one cell.
    void Block(int x, int y)
    {
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, 1));
        const CPoint cell(x, y);
        m_pArea->GetSearchMap().MarkCells(&cell, 1, 1);
    }
};

TEST_F(CreateActionTest, EachActionPicksItsCell)
{
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});  // stands at (100, 100)
    Block(10, 10);
    SetVariable(m_pGame->GetGlobalVariables(), "SPOT", 300 << 16 | 200);
    const struct {
        CScriptAction action;
        CPoint placed;
    } cases[] = {
        {CreateAt(7, CPoint(165, 125)), CPoint(144, 108)},    // blocked: the first open cell of the ring
        {CreateAt(7, CPoint(200, 125)), CPoint(192, 120)},    // its own cell when open
        {CreateAt(228, CPoint(165, 125)), CPoint(144, 108)},
        {CreateAt(228, CPoint(200, 125)), CPoint(192, 120)},
        {CreateAt(323, CPoint(165, 125)), CPoint(160, 120)},  // exactly, blocked or not
        {CreateAt(7, CPoint(-1, -1)), CPoint(96, 96)},        // the actor's own point
        {CreateAt(246, CPoint(-1, -1), "GLOBALSPOT"), CPoint(288, 192)},
        {CreateAt(246, CPoint(-1, -1), "GLOBALNOSPOT"), CPoint(0, 0)},
    };
    for (const auto& c : cases) {
        CScriptAction action = c.action;
        if (action.GetActionId() == 246)
            action.SetString2("OGREX");  // the name comes from string2
        ASSERT_EQ(Run(*pActor, action), CGameAIObject::kActionDone) << action.GetActionId();
        CGameSprite* pMade = Made();
        ASSERT_NE(pMade, nullptr);
        EXPECT_EQ(pMade->GetPosition(), c.placed) << action.GetActionId() << " " << action.GetDest().x;
        EXPECT_EQ(pMade->GetArea(), m_pArea);
        EXPECT_EQ(pMade->GetFacing(), 5);
        CGameVariable* pNamed = m_pArea->GetNamedObjects().Find("OGRE1");
        ASSERT_NE(pNamed, nullptr);
        pMade->RemoveFromArea();  // each case places one creature on the map alone
    }
    EXPECT_EQ(Run(*pActor, CreateAt(7, CPoint(200, 125), "NOSUCH")), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(*Register<CGameAIObject>(), CreateAt(7, CPoint(200, 125))), CGameAIObject::kActionFailed);
}

TEST_F(CreateActionTest, DoorArrivalAndDeadList)
{
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("SPDIMNDR"));
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});
    ASSERT_EQ(Run(*pActor, CreateAt(231, CPoint(200, 125))), CGameAIObject::kActionDone);
    CGameSprite* pMade = Made();
    ASSERT_NE(pMade, nullptr);
    ASSERT_EQ(pMade->GetTimedEffectList().size(), 1u);
    const CGameEffect& effect = *pMade->GetTimedEffectList().front();
    EXPECT_EQ(effect.GetOpcode(), 271);
    EXPECT_EQ(effect.GetParam2(), 1u);
    EXPECT_EQ(effect.GetTimingMode(), 0x1000);
    EXPECT_EQ(effect.GetRecord().m_nDuration, m_pGame->GetWorldTimer().GetGameTime() + 45);
    bool bShown = false;
    m_pArea->UpdateObjectLists();
    const auto& effects = m_pArea->GetLiveList(CVEFObject::kEffectList);
    for (POSITION pos = effects.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(int32_t(effects.GetNext(pos)), pObject) == 0)
            if (auto* pVisual = dynamic_cast<CVEFObject*>(pObject))
                bShown |= pVisual->GetResRef() == "SPDIMNDR";
    }
    EXPECT_TRUE(bShown);

    ASSERT_EQ(Run(*pActor, CreateAt(7, CPoint(200, 125), "DEADX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetListType(), 1);
    EXPECT_EQ(pMade->GetListType(), 0);
}

TEST_F(CreateActionTest, SpawningContainersMakeCreaturesThatExpire)
{
    const struct {
        const char* pszScript;
        bool bExpires;
    } cases[] = {{"ACT05", true}, {"ACTX1", false}, {"", false}};
    for (const auto& c : cases) {
        Chest()->m_trapScript = Name(c.pszScript);
        ASSERT_EQ(Run(*Chest(), CreateAt(7, CPoint(200, 125))), CGameAIObject::kActionDone);
        int32_t nExpected = c.bExpires ? int32_t(m_pGame->GetWorldTimer().GetGameTime() + 6 * 36000) : -1;
        EXPECT_EQ(Made()->GetExpiryTime(), nExpected) << c.pszScript;
    }
    ASSERT_EQ(Run(*Gate(), CreateAt(7, CPoint(200, 125))), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetExpiryTime(), -1);
}

class CreateNearActionTest : public CreateActionTest {
protected:
    void SetUp() override
    {
        CreateActionTest::SetUp();
        // The area grows to 832 x 832 pixels: 27 x 27 cells of 32 pixels
        // round the view and its border.
        area_writer::Area a = area_fixture::MakeArea();
        a.header.U16(0x10, 832).U16(0x12, 832);
        area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTAR1";
        pArea->SetResRef(resRef);
        ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        m_pGame->SetArea(0, pArea);
        m_pGame->SetVisibleArea(0);
        m_pArea = pArea;
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 800, 600)));
        // The cells over the view and its border, all seen.
        for (int32_t y = 0; y < 20; y++)
            for (int32_t x = 0; x < 26; x++)
                SetSeen(x, y, true);
    }

    // Open ground under the whole area, where creatures brought in from off
    // screen may stand; without it every cell is terrain 0 and stops walkers
    // and sight alike.
    void OpenGround() { search_bitmap::Install(*m_pArea, search_bitmap::Grid(52, 70, 1)); }

    void SetSeen(int32_t x, int32_t y, bool bSeen)
    {
        CAreaVisibility& seen = m_pArea->GetVisibility();
        const int32_t n = y * seen.GetWidth() + x;
        if (bSeen)
            seen.MarkCellSeen(n, 0x01);
        else
            seen.ClearCellBits(n, 0xFF);
    }

    static CScriptAction Near(uint16_t nId, const CGameObject* pTarget, const CPoint& pt = CPoint())
    {
        CScriptAction action = CreateAt(nId, pt);
        if (pTarget != nullptr)
            action.SetTarget(ById(*pTarget));
        return action;
    }
};

TEST_F(CreateNearActionTest, NearTheTargetOrOffset)
{
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});
    CGameSprite* pTarget = MakeCreature(cre_writer::Creature{});
    pTarget->SetPosition(CPoint(200, 125));
    ASSERT_EQ(Run(*pActor, Near(227, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition(), CPoint(192, 120));
    ASSERT_EQ(Run(*pActor, Near(252, pTarget, CPoint(0, 0))), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition(), CPoint(192, 120));
    ASSERT_EQ(Run(*pActor, Near(252, pTarget, CPoint(32, 24))), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition(), CPoint(224, 144));
    EXPECT_EQ(Run(*pActor, Near(227, nullptr)), CGameAIObject::kActionFailed);
}

TEST_F(CreateNearActionTest, OutOfSightComesInFromTheBorder)
{
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});
    CGameSprite* pTarget = MakeCreature(cre_writer::Creature{});
    pTarget->SetPosition(CPoint(400, 300));
    ASSERT_EQ(Run(*pActor, Near(233, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(pActor->GetCurrentAction().GetInt2(), 3);  // the measured room stays with the action

    // A target off screen: near the target itself.
    pTarget->SetPosition(CPoint(1000, 700));
    ASSERT_EQ(Run(*pActor, Near(233, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition(), CPoint(992, 696));
}

TEST_F(CreateNearActionTest, OutOfSightTakesABorderPointThatSeesTheTarget)
{
    // Sight passes everywhere but through a box of walls round the target,
    // open only in the middle of its left wall.
    search_bitmap::Grid grid(60, 60, 1);
    for (int32_t n = 22; n <= 28; n++) {
        for (const CPoint& cell : {CPoint(n, 22), CPoint(n, 28), CPoint(28, n), CPoint(22, n)})
            grid.Set(cell.x, cell.y, 0);
    }
    for (int32_t y = 24; y <= 26; y++)
        grid.Set(22, y, 1);
    search_bitmap::Install(*m_pArea, grid);
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});
    CGameSprite* pTarget = MakeCreature(cre_writer::Creature{});
    pTarget->SetPosition(CPoint(400, 300));
    for (unsigned nSeed : {1u, 2u, 3u, 4u, 5u}) {
        std::srand(nSeed);
        ASSERT_EQ(Run(*pActor, Near(233, pTarget)), CGameAIObject::kActionDone);
        EXPECT_EQ(Made()->GetPosition().x, 0) << nSeed;
        Made()->RemoveFromArea();  // the next seed finds the border point free
    }
    // Walled in on every side: near the target itself.
    grid.Fill(22, 24, 22, 26, 0);
    search_bitmap::Install(*m_pArea, grid);
    ASSERT_EQ(Run(*pActor, Near(233, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition(), CPoint(400, 300));
}

TEST_F(CreateNearActionTest, SidesOfAWideViewStopAtItsHeight)
{
    OpenGround();
    // Seen cells down to y 832; the left and right edges are unseen only
    // below the view's height of 600, where no side candidate lies.
    for (int32_t y = 0; y < 26; y++)
        for (int32_t x = 0; x < 26; x++)
            SetSeen(x, y, y < 19 || (x != 0 && x != 25));
    CGameContainer* pChest = Chest();
    const size_t nActors = m_pArea->GetActors().size();
    for (unsigned nSeed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::srand(nSeed);
        ASSERT_EQ(Run(*pChest, Near(238, nullptr)), CGameAIObject::kActionInterruptible) << nSeed;
    }
    EXPECT_EQ(m_pArea->GetActors().size(), nActors);

    // Along the bottom edge a pos of 600 or more still has its candidate.
    SetSeen(20, 18, false);  // x 640..671 at y 600
    std::srand(7);
    ASSERT_EQ(Run(*pChest, Near(238, nullptr)), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetPosition().y, 600);
    EXPECT_GE(Made()->GetPosition().x, 640);
    EXPECT_LT(Made()->GetPosition().x, 672);
}

TEST_F(CreateNearActionTest, OffScreenSearchesOnEveryTwentiethTick)
{
    OpenGround();
    CGameContainer* pChest = Chest();
    pChest->SetCurrentAction(Near(238, nullptr));
    std::vector<int> searches;
    for (int nTick = 0; nTick < 41; nTick++) {
        if (nTick == 25)  // the bottom edge goes out of sight
            for (int32_t x = 0; x < 26; x++)
                SetSeen(x, 18, false);
        pChest->ProcessAction();
        if (pChest->GetActionResult() != CGameAIObject::kActionRunning)
            searches.push_back(nTick);
    }
    // Ticks 0 and 20 find every border point seen; tick 40 places it.
    EXPECT_EQ(searches, (std::vector<int>{0, 20, 40}));
    EXPECT_EQ(pChest->GetActionResult(), CGameAIObject::kActionDone);
    // Where along the border the search starts is drawn at random, and other
    // threads draw from the same generator: any border point in the unseen
    // band (y 576..607) is right, on the bottom edge or low on a side.
    ASSERT_NE(Made(), nullptr);
    const CPoint placed = Made()->GetPosition();
    EXPECT_EQ(placed.y / 32, 18) << placed.x << "," << placed.y;
    EXPECT_TRUE(placed.y == 600 || placed.x == 0 || placed.x == 800) << placed.x << "," << placed.y;
}

TEST_F(CreateNearActionTest, CopiesTakeTheTargetsLook)
{
    cre_writer::Creature model;
    model.animation = 0x7300;
    model.nameStrRef = 4242;
    CGameSprite* pModel = MakeCreature(model);
    pModel->SetPosition(CPoint(200, 125));
    pModel->SetNameStrRefs(4242, 4343);
    pModel->GetBaseColors()[0] = 17;
    CGameSprite* pActor = MakeCreature(cre_writer::Creature{});
    const struct {
        CScriptAction action;
        CPoint placed;
    } cases[] = {
        {Near(250, pModel), CPoint(192, 120)},                  // near the target
        {Near(295, pModel, CPoint(400, 300)), CPoint(400, 300)},  // near the action's point
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(*pActor, c.action), CGameAIObject::kActionDone);
        CGameSprite* pCopy = Made();
        EXPECT_EQ(pCopy->GetPosition(), c.placed);
        EXPECT_EQ(pCopy->GetBaseAnimationId(), 0x7300);
        ASSERT_NE(pCopy->GetAnimation().GetAnimation(), nullptr);
        EXPECT_EQ(pCopy->GetAnimation().GetAnimationId(), 0x7300);
        EXPECT_EQ(pCopy->GetNameStrRef(), 4242);
        EXPECT_EQ(pCopy->GetSecondNameStrRef(), 4343u);
    }
    // A door lends nothing: a plain creature near it.
    ASSERT_EQ(Run(*pActor, Near(250, Gate())), CGameAIObject::kActionDone);
    EXPECT_EQ(Made()->GetBaseAnimationId(), 0x6000);
    EXPECT_EQ(Run(*pActor, Near(295, nullptr)), CGameAIObject::kActionFailed);
}

TEST_F(CreateNearActionTest, OffScreenWaitsForAnUnseenBorderPoint)
{
    OpenGround();
    CGameContainer* pChest = Chest();
    size_t nActors = m_pArea->GetActors().size();
    ASSERT_EQ(Run(*pChest, Near(238, nullptr)), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(pChest->GetCurrentAction().GetInt2(), 3);  // one probe, measured and gone
    EXPECT_EQ(m_pArea->GetActors().size(), nActors);
    EXPECT_EQ(RunAgain(*pChest), CGameAIObject::kActionInterruptible);

    // Only the row of cells on the bottom edge (y 576..607) is out of sight.
    for (int32_t x = 0; x < 26; x++)
        SetSeen(x, 18, false);
    ASSERT_EQ(RunAgain(*pChest), CGameAIObject::kActionDone);
    EXPECT_GE(Made()->GetPosition().y, 576);
    EXPECT_EQ(Run(*pChest, CreateAt(238, CPoint(), "NOSUCH")), CGameAIObject::kActionFailed);
}

}  // namespace
