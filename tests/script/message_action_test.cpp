// The actions that post an object message: what each leaves in the
// application's handler, and the state after the handler ran them.
#include "area/Visibility.h"
#include "area_actor_fixture.h"

#include "game/sto_writer.h"
#include "multiplayer/Network.h"
#include "resource/Res.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/GameCursor.h"

namespace {

class MessageActionTest : public AreaActorTest {
protected:
    using AreaActorTest::Run;
    // Runs the action on the actor; its result.
    int16_t Run(uint16_t nId, int32_t nInt1 = 0, int32_t nInt2 = 0, const CGameObject* pTarget = nullptr,
                const CPoint& pt = CPoint(), const char* pszString1 = "")
    {
        CScriptAction action(nId, CObjectSpecifier(), nInt1, nInt2, 0);
        if (pTarget != nullptr)
            action.SetTarget(pTarget->GetAIType());
        action.SetDest(pt.x, pt.y);
        action.SetString1(pszString1);
        return Run(*m_pActor, action);
    }

    // A creature outside the party, registered.
    CGameSprite* MakeCreature()
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stranger");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }
};

}  // namespace

TEST_F(MessageActionTest, WorldScreenCountdownsFlagsAndAreaSettings)
{
    EXPECT_EQ(Run(299, 70), -1);
    EXPECT_EQ(Run(300, 0x1FF), -1);  // only the low byte travels
    EXPECT_EQ(Run(312, 90), -1);
    EXPECT_EQ(Run(313, 2), -1);
    EXPECT_EQ(Run(314, 0x133), -1);
    EXPECT_EQ(Run(315, 12), -1);
    EXPECT_EQ(Run(359, 44, 0x103), -1);  // slot 3
    EXPECT_EQ(Run(359, 55, 10), -1);     // no slot 10: nothing
    EXPECT_EQ(Run(65), -1);
    EXPECT_EQ(Run(357, 0, 0, nullptr, CPoint(), "wmapb"), -1);
    EXPECT_EQ(Handler().GetQueuedCount(), 10);
    ASSERT_EQ(Queued<CMessageExploreArea>().size(), 1u);
    EXPECT_EQ(std::string(Queued<CMessageExploreArea>()[0]->GetText()), "OSTAR1");
    Handler().Update();

    EXPECT_EQ(World().GetWorldTimer(0), 70u);
    EXPECT_EQ(World().GetWorldFlag(0), 0xFF);
    EXPECT_EQ(World().GetWorldTimer(1), 90u);
    EXPECT_EQ(World().GetWorldFlag(1), 2);
    World().CountDownWorldTimers();
    EXPECT_EQ(World().GetWorldTimer(0), 69u);
    EXPECT_EQ(m_pArea->m_nRestChance[0], 0x33);
    EXPECT_EQ(m_pArea->m_nRestChance[1], 12);
    EXPECT_EQ(m_pArea->m_songs[3], 44u);
    EXPECT_EQ(m_pArea->m_songs[9], 10u);  // as loaded
    const CAreaVisibility& seen = m_pArea->GetVisibility();
    for (int32_t n = 0; n < seen.GetWidth() * seen.GetHeight(); n++)
        EXPECT_TRUE(CAreaVisibility::IsTileExplored(seen.GetCellValue(n))) << n;
    EXPECT_EQ(std::string(CScreenWorldMap::GetPendingArea().GetResRefStr()), "WMAPB");
}

TEST_F(MessageActionTest, CutsceneAndHiddenInterfaceModes)
{
    m_pArea->GetAreaView().SetZoom(0.8f);
    EXPECT_EQ(Run(121), -1);
    EXPECT_EQ(m_pArea->GetAreaView().GetZoom(), 1.0f);  // at once, before the message runs
    Handler().Update();
    CGameMode& mode = m_pGame->GetGameMode();
    EXPECT_EQ(mode.GetMode(), CGameMode::kModeGameOver);
    EXPECT_EQ(mode.m_bCutsceneRunning, 1);
    EXPECT_EQ(mode.m_nCutsceneGraceTicks, 45);

    EXPECT_EQ(Run(122), -1);
    EXPECT_EQ(m_pArea->GetAreaView().GetZoom(), 0.8f);
    Handler().Update();
    EXPECT_EQ(mode.GetMode(), CGameMode::kModeNone);
    EXPECT_EQ(mode.m_bCutsceneRunning, 0);

    Run(338, 1);
    Handler().Update();
    EXPECT_EQ(mode.GetMode(), CGameMode::kModeHidden);
    // Ending the cutscene mode leaves a hidden interface alone.
    Run(122);
    Handler().Update();
    EXPECT_EQ(mode.GetMode(), CGameMode::kModeHidden);
    Run(338, 0);
    Handler().Update();
    EXPECT_EQ(mode.GetMode(), CGameMode::kModeNone);
}

TEST_F(MessageActionTest, ScriptedModesTakeOverTheWorldScreen)
{
    CEngine* pWorld = &World();
    m_pApp->SelectEngine(pWorld);
    World().SetModalPanelId(CScreenWorld::kContainerPanelId);  // the container panel is open
    World().TogglePauseGame(0, 1, 0);
    m_pApp->GetCursor()->SetCursor(5, false, -1);
    m_pGame->SetPointerState(0);
    m_pArea->SetScrollState(2);

    Run(121);
    Handler().Update();
    EXPECT_FALSE(World().IsPaused());
    EXPECT_EQ(World().GetModalPanelId(), -1);
    EXPECT_EQ(m_pApp->GetCursor()->GetCursorNumber(), 0);
    EXPECT_EQ(m_pGame->GetPointerState(), 4);
    EXPECT_EQ(m_pArea->GetScrollState(), 0);
    EXPECT_TRUE(World().IsInterfaceHidden());
    Run(122);
    Handler().Update();
    EXPECT_EQ(World().GetUnloadBlockDelay(), 15);
    EXPECT_FALSE(World().IsInterfaceHidden());

    // From another screen the world screen comes back; the request it held
    // is left to it, and the hidden interface does not unpause.
    m_pApp->SelectEngine(m_pApp->GetInventoryScreen());
    World().SetModalPanelId(CScreenWorld::kContainerPanelId);
    World().TogglePauseGame(0, 1, 0);
    Run(338, 1);
    Handler().Update();
    EXPECT_EQ(m_pApp->GetActiveEngine(), pWorld);
    EXPECT_EQ(World().GetModalPanelId(), CScreenWorld::kContainerPanelId);
    EXPECT_TRUE(World().IsPaused());
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeHidden);
}

TEST_F(MessageActionTest, StorePricesReachTheCacheAndTheOpenStore)
{
    sto_writer::Store shop;
    const sto_writer::Bytes bytes = sto_writer::Write(shop);
    CResRef name;
    name = "SHOPX";
    CRes* pRes = GetResObject(name, RES_TYPE_STO, true);
    ASSERT_NE(pRes, nullptr);
    pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, true);
    m_pGame->AcquireStore(name, false);
    CStore* pCached = m_pGame->FindCachedStore(name);
    ASSERT_NE(pCached, nullptr);
    CScreenStore& screen = *m_pApp->GetStoreScreen();
    screen.OpenStore(CObjectSpecifier(), CObjectSpecifier(), name);
    ASSERT_TRUE(screen.GetStore()->IsLoaded());

    // Only the low 16 bits of each percentage travel.
    EXPECT_EQ(Run(360, 0x10082, 0x20050, nullptr, CPoint(), "shopx"), -1);
    ASSERT_EQ(Queued<CMessageSetStorePrices>().size(), 1u);
    Handler().Update();
    for (const CStore* pStore : {pCached, screen.GetStore()}) {
        EXPECT_EQ(pStore->GetSellMarkup(), 130u);
        EXPECT_EQ(pStore->GetBuyMarkup(), 80u);
    }
    EXPECT_EQ(screen.GetListRebuildCount(), 1);

    // Another store's prices leave this one and its lists alone.
    Run(360, 10, 10, nullptr, CPoint(), "otherx");
    Handler().Update();
    EXPECT_EQ(screen.GetStore()->GetSellMarkup(), 130u);
    EXPECT_EQ(screen.GetListRebuildCount(), 1);
    m_pGame->ReleaseStore(name);
}

TEST_F(MessageActionTest, ActiveStateSparesThePartyAndNeedsACreature)
{
    std::vector<int32_t> party = MakeParty({0});
    CGameSprite* pStranger = MakeCreature();

    EXPECT_EQ(Run(125, 0, 0, Sprite(party[0])), -1);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    // A target of the wrong type, and none at all.
    EXPECT_EQ(Run(125, 0, 0, m_pArea->GetDoors()[0].get()), -1);
    EXPECT_EQ(Run(126), -1);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);

    EXPECT_EQ(Run(125, 0, 0, pStranger), -1);
    ASSERT_EQ(Queued<CMessageSetActiveState>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetActiveState>()[0]->GetValue(), 0u);
    EXPECT_EQ(Queued<CMessageSetActiveState>()[0]->GetTarget(), pStranger->GetId());
    Handler().Update();
    EXPECT_FALSE(pStranger->GetActivityFlagB());

    Run(126, 0, 0, pStranger);
    Handler().Update();
    EXPECT_TRUE(pStranger->GetActivityFlagB());
}

TEST_F(MessageActionTest, AnimationAndAmbientSwitchAtOnceAndAgainByMessage)
{
    CGameAreaAnimation* pAnimation = m_pArea->GetAnimations()[0].get();
    CGameAmbient* pAmbient = m_pArea->GetAmbients()[0].get();
    ASSERT_TRUE(pAnimation->IsShown());
    ASSERT_TRUE(pAmbient->IsActive());

    EXPECT_EQ(Run(301, 0, 0, pAnimation), -1);
    EXPECT_FALSE(pAnimation->IsShown());
    EXPECT_EQ(Run(316, 0, 0, pAmbient), -1);
    EXPECT_FALSE(pAmbient->IsActive());
    EXPECT_EQ(Queued<CMessageSetActiveState>().size(), 2u);

    // The message sets it again on every machine when it runs.
    pAnimation->SetShown(true);
    pAmbient->SetActive(1);
    Handler().Update();
    EXPECT_FALSE(pAnimation->IsShown());
    EXPECT_FALSE(pAmbient->IsActive());

    // An ambient sound is no area animation.
    EXPECT_EQ(Run(301, 1, 0, pAmbient), -1);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

TEST_F(MessageActionTest, VoiceLinesAndSoundSetEntries)
{
    CGameSprite* pCreature = MakeCreature();
    Run(132, 7, 0, pCreature);
    Handler().Update();
    EXPECT_EQ(pCreature->GetLastSoundSlot(), 7u);
    EXPECT_EQ(pCreature->GetLastSoundForced(), 0);

    // The cutscene mode forces the line; 271 always does.
    m_pGame->GetGameMode().SetMode(CGameMode::kModeGameOver);
    Run(132, 8, 0, pCreature);
    Handler().Update();
    EXPECT_EQ(pCreature->GetLastSoundForced(), 1);
    m_pGame->GetGameMode().SetMode(CGameMode::kModeNone);
    Run(271, 9, 0, pCreature);
    Handler().Update();
    EXPECT_EQ(pCreature->GetLastSoundSlot(), 9u);
    EXPECT_EQ(pCreature->GetLastSoundForced(), 1);

    struct Case {
        int32_t nSlot;       // int2: the slot, low byte
        bool bStored;        // the slot takes the strref
        int nLoads;          // refills of the kept lines
    };
    const Case cases[] = {{5, true, 0}, {18, true, 1}, {26, true, 1}, {31, true, 1}, {32, true, 0},
                          {99, true, 0}, {100, false, 0}, {0x112, true, 1}};
    for (const Case& c : cases) {
        const int nLoadsBefore = pCreature->GetSoundSetLoadCount();
        const uint8_t nSlot = uint8_t(c.nSlot);
        Run(320, 4000 + c.nSlot, c.nSlot, pCreature);
        Handler().Update();
        if (c.bStored) {
            EXPECT_EQ(pCreature->GetSoundSetEntry(nSlot), uint32_t(4000 + c.nSlot)) << c.nSlot;
        }
        EXPECT_EQ(pCreature->GetSoundSetLoadCount() - nLoadsBefore, c.nLoads) << c.nSlot;
    }
}

TEST_F(MessageActionTest, PartyFollowerChangesIdentityAndTheSecondList)
{
    CGameSprite* pCreature = MakeCreature();
    CObjectSpecifier typeAI = pCreature->GetAIType();
    typeAI.SetEnemyAlly(255);
    typeAI.SetRace(4);
    pCreature->SetAITypeEx(typeAI, true, true);
    CScriptAction action(216, CObjectSpecifier(), 0, 0, 0);
    pCreature->SetCurrentAction(action);
    EXPECT_EQ(pCreature->ExecuteAction(), -1);
    Handler().Update();
    for (const CObjectSpecifier& s : {pCreature->GetAIType(), pCreature->GetStoredAIType(), pCreature->GetStoredAIType2()}) {
        EXPECT_EQ(s.GetEnemyAlly(), 3);
        EXPECT_EQ(s.GetRace(), 0);
    }
    EXPECT_EQ(pCreature->GetAIType().GetInstance(), pCreature->GetId());
    EXPECT_FALSE(m_pGame->AddGlobalCreature2(pCreature->GetId()));  // already listed

    pCreature->SetCurrentAction(CScriptAction(217, CObjectSpecifier(), 0, 0, 0));
    pCreature->ExecuteAction();
    Handler().Update();
    EXPECT_EQ(pCreature->GetStoredAIType().GetEnemyAlly(), 128);
    EXPECT_TRUE(m_pGame->AddGlobalCreature2(pCreature->GetId()));  // it had left
}

TEST_F(MessageActionTest, FixedSaveSlotsAndClients)
{
    m_pGame->SetExpansionCampaign(1);
    EXPECT_EQ(Run(190, 1), -1);
    EXPECT_EQ(m_pActor->GetCurrentAction().GetInt1(), 4);
    ASSERT_EQ(Queued<CMessageLoadGame>().size(), 1u);
    EXPECT_EQ(Queued<CMessageLoadGame>()[0]->GetValue(), 4u);
    Handler().FlushQueue();
    Run(190, 3);  // already an expansion slot
    EXPECT_EQ(Queued<CMessageLoadGame>()[0]->GetValue(), 3u);
    Handler().FlushQueue();
    m_pGame->SetExpansionCampaign(0);
    Run(190, 2);
    EXPECT_EQ(Queued<CMessageLoadGame>()[0]->GetValue(), 2u);
}

TEST_F(MessageActionTest, ScreenShakeCarriesLowBytesAndRespectsForce)
{
    EXPECT_EQ(Run(254, 30, 0, nullptr, CPoint(300, 260)), -1);
    Handler().Update();
    CVistaron& view = m_pArea->GetAreaView();
    EXPECT_TRUE(view.IsShaking());
    EXPECT_EQ(view.GetShakeOffset().x, 44 * 1024);
    EXPECT_EQ(view.GetShakeOffset().y, 4 * 1024);

    // A shake without duration ends at once, whatever its amplitude.
    Run(254, 0, 0, nullptr, CPoint(20, 20));
    Handler().Update();
    EXPECT_FALSE(view.IsShaking());

    // An unforced shake leaves a running one alone.
    view.StartScreenShake(true, 10, CPoint(5, 5));
    Handler().AddMessage(new CMessageScreenShake(40, 9, 9, 0, -1, -1), false);
    Handler().Update();
    EXPECT_EQ(view.GetShakeOffset().x, 5 * 1024);
}

TEST_F(MessageActionTest, AreaScriptLevelsBySelector)
{
    CGameAIObject* pRunner = m_pArea->GetScriptRunner();
    ASSERT_NE(pRunner, nullptr);
    // Slots hold levels 0, 1, 2, 4, 5, 6, 7.
    struct Case {
        int32_t nSelector;
        int nSlot;
        const char* pszScript;
    };
    const Case cases[] = {{0, 6, "LEVELA"}, {1, 5, "LEVELB"}, {2, 4, "LEVELC"},
                          {3, 3, "LEVELD"}, {4, 0, "LEVELE"}, {9, 6, "LEVELF"}};
    for (const Case& c : cases) {
        Run(352, c.nSelector, 0, nullptr, CPoint(), c.pszScript);
        Handler().Update();
        ASSERT_NE(pRunner->GetScript(c.nSlot), nullptr) << c.nSelector;
        EXPECT_EQ(std::string(pRunner->GetScript(c.nSlot)->GetResRef().GetResRefStr()), c.pszScript) << c.nSelector;
    }
}
