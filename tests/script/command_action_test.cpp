// Actions that command other objects: the messages each posts, and what
// the receivers do once the handler ran them.
#include "area_actor_fixture.h"
#include "script_text_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"

namespace {

class CommandActionTest : public AreaActorTest {
protected:
    // The cutscene: four blocks whose first actions name their performers.
    void WriteFiles() override
    {
        CScript script;
        AddBlock(script, {Named(1, "Aldo"), CScriptAction(83, CObjectSpecifier(), 5, 0, 0)});
        AddBlock(script, {Named(1, "Nobody"), CScriptAction(83, CObjectSpecifier(), 6, 0, 0)});
        AddBlock(script, {Named(1, "Brin"), CScriptAction(83, CObjectSpecifier(), 7, 0, 0),
                          CScriptAction(83, CObjectSpecifier(), 8, 0, 0)});
        AddBlock(script, {Named(1, "Cael")});
        WriteOverride("CUTONE.bcs", script_text_writer::Script(script));
    }

    // A creature standing in the shown area under a script name.
    CGameSprite* Place(const char* pszName, const CPoint& pt)
    {
        CGameSprite* pSprite = AreaActorTest::Place(pt);
        pSprite->SetScriptName(pszName);
        CGameVariable name;
        name.SetName(pszName);
        name.m_nValue = pSprite->GetId();
        m_pArea->GetNamedObjects().Add(name);
        return pSprite;
    }

    static CScriptAction Named(uint16_t nId, const char* pszTarget)
    {
        CObjectSpecifier target;
        target.SetName(pszTarget);
        return CScriptAction(nId, target, 0, 0, 0);
    }

    // The block whose one response holds the actions.
    static void AddBlock(CScript& script, const std::vector<CScriptAction>& actions)
    {
        CScriptResponse response;
        response.SetWeight(100);
        for (const CScriptAction& action : actions)
            response.AddAction(action);
        CScriptResponseSet set;
        set.AddResponse(response);
        script.AddBlock(CScriptCondition(), set);
    }

};

}  // namespace

TEST_F(CommandActionTest, CutsceneHandsEachPerformerTheRestOfItsResponse)
{
    CGameSprite* pAldo = Place("Aldo", CPoint(100, 100));
    CGameSprite* pBrin = Place("Brin", CPoint(120, 100));
    CGameSprite* pCael = Place("Cael", CPoint(140, 100));
    CGameAIObject* pDirector = m_pActor;
    m_pArea->GetAreaView().SetZoom(0.7f);
    CScriptAction start(120, CObjectSpecifier(), 0, 0, 0);
    start.SetString1("CUTONE");
    EXPECT_EQ(Run(*pDirector, start), -1);
    EXPECT_EQ(m_pArea->GetAreaView().GetZoom(), 1.0f);

    auto responses = Queued<CMessageQueueResponse>();
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0]->GetTarget(), pAldo->GetId());
    ASSERT_EQ(responses[0]->GetActions().size(), 1u);
    EXPECT_EQ(responses[0]->GetActions()[0].GetInt1(), 5);
    EXPECT_EQ(responses[1]->GetTarget(), pBrin->GetId());
    EXPECT_EQ(responses[1]->GetActions().size(), 2u);
    EXPECT_EQ(responses[2]->GetTarget(), pCael->GetId());
    EXPECT_TRUE(responses[2]->GetActions().empty());
    EXPECT_EQ(Queued<CMessageSetScriptsDisabled>().size(), 3u);

    Handler().Update();
    EXPECT_TRUE(pAldo->GetScriptsDisabled());
    EXPECT_TRUE(pBrin->GetScriptsDisabled());
    EXPECT_EQ(pBrin->GetQueueLength(), 2);

    // No script name, or a script that names nobody.
    EXPECT_EQ(Run(*pDirector, CScriptAction(120, CObjectSpecifier(), 0, 0, 0)), -2);
    start.SetString1("NOSUCH");
    EXPECT_EQ(Run(*pDirector, start), -1);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

TEST_F(CommandActionTest, ClearAreaActionsSparesTheActorAndTheFixtures)
{
    CGameSprite* pStopper = Place("Aldo", CPoint(100, 100));
    CGameSprite* pOther = Place("Brin", CPoint(140, 100));
    pStopper->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
    pOther->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
    pOther->AddAction(CScriptAction(83, CObjectSpecifier(), 6, 0, 0));

    EXPECT_EQ(Run(*pStopper, CScriptAction(123, CObjectSpecifier(), 0, 0, 0)), -1);
    // Two messages for every other scriptable object of the list, none for
    // doors, containers or regions.
    std::vector<int32_t> cleared;
    for (const auto* p : Queued<CMessageClearActions>())
        cleared.push_back(p->GetTarget());
    EXPECT_EQ(cleared.size(), Queued<CMessageInsertAction>().size());
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), pOther->GetId()), 1);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), pStopper->GetId()), 0);
    for (int32_t nId : cleared) {
        CGameObject* pObject;
        ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0);
        const uint8_t nType = pObject->GetObjectType();
        EXPECT_TRUE(nType == 0x01 || nType == 0x31 || nType == 0x61 || nType == 0x71) << int(nType);
    }

    Handler().Update();
    EXPECT_EQ(pStopper->GetQueueLength(), 1);
    ASSERT_EQ(pOther->GetQueueLength(), 1);
    EXPECT_EQ(pOther->GetQueuedAction(0).GetActionId(), 0);
    EXPECT_EQ(pOther->GetQueuedAction(0).GetDest().x, -1);
    EXPECT_TRUE(pOther->GetInterrupt());
}

TEST_F(CommandActionTest, ClearTargetSignalAndMoveNeedTheirTargets)
{
    CGameSprite* pTarget = Place("Aldo", CPoint(100, 100));
    CGameAIObject* pCaller = m_pActor;
    for (uint16_t nId : {16, 133, 197})
        EXPECT_EQ(Run(*pCaller, Named(nId, "Nobody")), -2) << nId;
    EXPECT_EQ(Handler().GetQueuedCount(), 0);

    pTarget->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
    EXPECT_EQ(Run(*pCaller, Named(133, "Aldo")), -1);
    CScriptAction signal = Named(16, "Aldo");
    signal.SetInt1(77);
    EXPECT_EQ(Run(*pCaller, signal), -1);
    CScriptAction move = Named(197, "Aldo");
    move.SetString1("ostar2");
    move.SetDest(300, 400);
    EXPECT_EQ(Run(*pCaller, move), -1);

    ASSERT_EQ(Queued<CMessageAddTrigger>().size(), 1u);
    const CScriptTrigger& trigger = Queued<CMessageAddTrigger>()[0]->GetTrigger();
    EXPECT_EQ(trigger.GetId(), 6);
    EXPECT_EQ(trigger.GetInt1(), 77);
    EXPECT_EQ(trigger.GetObject().GetInstance(), pCaller->GetId());
    auto moves = Queued<CMessageMoveToArea>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(std::string(moves[0]->GetArea().GetResRefStr()), "OSTAR2");
    EXPECT_EQ(moves[0]->GetPoint().x, 300);

    const int nPendingBefore = pTarget->GetPendingTriggerCount();
    Handler().Update();
    ASSERT_EQ(pTarget->GetQueueLength(), 1);
    EXPECT_EQ(pTarget->GetQueuedAction(0).GetActionId(), 0);
    EXPECT_EQ(pTarget->GetPendingTriggerCount(), nPendingBefore + 1);
}

TEST_F(CommandActionTest, JumpToObjectFromTheScreenEdge)
{
    CGameSprite* pMover = Place("Aldo", CPoint(20, 20));
    Place("Brin", CPoint(305, 255));
    CGameAIObject* pCaller = m_pActor;
    CVistaron& view = m_pArea->GetAreaView();
    ASSERT_TRUE(view_fixture::ActivateView(view, CSize(640, 480), CRect(0, 0, 200, 100)));

    auto jump = [&](uint16_t nId, const char* pszMover = "Aldo") {
        CScriptAction action = Named(nId, "Brin");
        CObjectSpecifier mover;
        mover.SetName(pszMover);
        action.SetTarget2(mover);
        EXPECT_EQ(Run(*pCaller, action), -1);
        auto moves = Queued<CMessageMoveToArea>();
        EXPECT_EQ(moves.back()->GetTarget(), pMover->GetId());
        EXPECT_EQ(std::string(moves.back()->GetArea().GetResRefStr()), "OSTAR1");
        return moves.back()->GetPoint();
    };
    // Off screen, and plain 291: at the destination itself.
    view.SetViewPosition(0, 0, true);
    EXPECT_EQ(jump(234).x, 305);
    EXPECT_EQ(jump(291).x, 305);
    // On screen: the first edge point that sees it over open ground, the
    // view's corner.
    search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, 1));
    view.SetViewPosition(300, 250, true);
    const CPoint pt = jump(234);
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 250);
    // Without the object to move.
    CScriptAction action = Named(291, "Brin");
    CObjectSpecifier nobody;
    nobody.SetName("Nobody");
    action.SetTarget2(nobody);
    EXPECT_EQ(Run(*pCaller, action), -2);
}
