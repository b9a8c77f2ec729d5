// The game object on the real application: its construction from real
// resources, the teardown with and without progress, the progress pacing,
// the game mode's side effects, reputation and the session's object
// announcements.
#include "game_fixture.h"

#include "app/install/install_writer.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "effects/GameEffect.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"

namespace {

// A clock that tests move by hand.
uint32_t s_nNow = 100000;
uint32_t TestClock()
{
    return s_nNow;
}

TEST_F(VisGameTest, ConstructionLoadsItsResourcesByName)
{
    Start();
    EXPECT_EQ(m_pGame->GetTriggerObjectIds().GetCount(), 2);
    ASSERT_NE(m_pGame->GetTriggerObjectIds().FindById(0x4022), nullptr);
    EXPECT_STREQ(m_pGame->GetTriggerObjectIds().FindById(0x4022)->m_strName, "Slain");
    EXPECT_STREQ(m_pGame->GetRules().GetInteractionDialog("ORVANTH"), "BORVAN");
    EXPECT_STREQ(m_pGame->GetRules().GetJoinDialog("NOBODY"), "***");
    m_pGame->SetExpansionRules(1);
    EXPECT_STREQ(m_pGame->GetRules().GetInteractionDialog("ORVANTH"), "B25ORVAN");
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), -1);
    EXPECT_EQ(m_pGame->GetFormation(), 1);
    EXPECT_EQ(m_pGame->GetPointerState(), 4);
    EXPECT_EQ(m_pGame->GetPlayerMode(3), -1);
    EXPECT_NE(m_pGame->GetPathSearch(), nullptr);
    EXPECT_EQ(m_pGame->GetVisibleArea(), nullptr);
}

TEST_F(VisGameTest, DestroyGameOfAnEmptyGameCountsProgressOnlyWhenAsked)
{
    Start();
    CProgressBar& bar = m_pApp->GetProgressBar();
    bar.SetProgress(17).SetTotal(99);
    m_pGame->DestroyGame(0, 0);
    EXPECT_EQ(bar.GetProgress(), 17);
    EXPECT_EQ(bar.GetTotal(), 99);

    m_pGame->DestroyGame(1, 0);  // its own display: 0 to the whole total
    EXPECT_EQ(bar.GetProgress(), CVisGame::kDestroyProgressTotal);
    EXPECT_EQ(bar.GetTotal(), CVisGame::kDestroyProgressTotal);
    EXPECT_EQ(bar.GetLoadFlag(), 1);

    bar.SetProgress(5);
    m_pGame->DestroyGame(0, 1);  // reported to a caller's display: nine steps
    EXPECT_EQ(bar.GetProgress(), 5 + 9 * CVisGame::kDestroyProgressStep);
}

TEST_F(VisGameTest, DestroyGameEmptiesTheGameAndTheObjectTable)
{
    WriteCreature("PCHAR", {});
    Start();
    CGameSprite* pMember = LoadCreature("PCHAR");
    CGameSprite* pLeft = LoadCreature("PCHAR");
    ASSERT_NE(pLeft, nullptr);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    m_pGame->SetArea(3, new CGameArea(3));
    m_pGame->SetGameLoaded(1);
    m_pGame->GetGameMode().m_ownedObjects[7] = new COwnedObject;
    m_pGame->DestroyGame(0, 0);
    EXPECT_EQ(m_pGame->GetNumCharacters(), 0);
    EXPECT_EQ(m_pGame->GetPartyOrderId(0), -1);
    EXPECT_EQ(m_pGame->GetArea(3), nullptr);
    EXPECT_EQ(m_pGame->IsGameInProgress(), 0);
    EXPECT_EQ(m_pGame->GetGameMode().m_ownedObjects[7], nullptr);
    EXPECT_FALSE(m_pGame->IsTearingDown());
    int32_t nId;
    auto* pObject = new CGameSprite(nullptr, 0);  // not built: only its id matters here
    ASSERT_EQ(CObjectTable::Add(nId, pObject), 0);
    EXPECT_EQ(nId, 0);
}

TEST_F(VisGameTest, DestroyingABuiltGameClosesTheSessionFirst)
{
    Start();
    OpenSession(0);
    auto* pGame = new CVisGame;
    pGame->SetGameLoaded(1);
    delete pGame;
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
}

TEST_F(VisGameTest, ProgressBroadcastsAtMostOnceASecond)
{
    Start();
    OpenSession(1);
    CVisGame::SetProgressClock(TestClock);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    m_pGame->UpdateProgress(0, 1);  // after a reset both happen at once
    EXPECT_EQ(packets.CountSent('B', 'S'), 1);
    EXPECT_TRUE(m_pApp->IsFrameRequested());
    s_nNow += 600;
    m_pGame->UpdateProgress(10, 0);
    EXPECT_EQ(packets.CountSent('B', 'S'), 1);
    s_nNow += 600;
    m_pGame->UpdateProgress(10, 0);
    EXPECT_EQ(packets.CountSent('B', 'S'), 2);
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 20);
    const CPacket& last = packets.GetSent().back();
    EXPECT_EQ(last.m_payload.size(), 18u);
    EXPECT_EQ(last.m_payload[0], 20);
    CVisGame::SetProgressClock(nullptr);
}

TEST_F(VisGameTest, GameModeGameOverTwiceHidesTheInterfaceOnce)
{
    Start();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    CGameMode& mode = m_pGame->GetGameMode();
    mode.SetMode(CGameMode::kModeGameOver);
    mode.SetMode(CGameMode::kModeGameOver);
    EXPECT_TRUE(pWorld->IsInterfaceHidden());
    EXPECT_EQ(pWorld->ModeHideCounter(), 1);
    mode.SetMode(-1);
    EXPECT_FALSE(pWorld->IsInterfaceHidden());
    EXPECT_EQ(pWorld->ModeHideCounter(), 0);

    mode.SetMode(CGameMode::kModeDialog);
    EXPECT_TRUE(pWorld->IsInDialogLayout());
    mode.SetMode(CGameMode::kModeDialogPaused);
    EXPECT_TRUE(pWorld->IsInDialogLayout());
    mode.SetMode(4096);
    EXPECT_FALSE(pWorld->IsInDialogLayout());
    EXPECT_EQ(mode.GetMode(), 4096);

    auto* pArea = new CGameArea(0);
    m_pGame->SetArea(0, pArea);
    pArea->SetObjectUnderCursor(77);
    mode.SetMode(2050);  // the old mode lacks 0x4000: the pointer is refreshed
    EXPECT_EQ(pArea->GetObjectUnderCursor(), -1) << "nothing lies under a pointer off the view";
}

TEST_F(VisGameTest, ReputationStaysWithinItsBoundsAndTellsTheParty)
{
    cre_writer::Creature good;
    good.alignment = 0x12;
    WriteCreature("PGOOD", good);
    Start();
    CGameSprite* pMember = LoadCreature("PGOOD");
    ASSERT_NE(pMember, nullptr);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();

    struct {
        int16_t nValue;
        uint8_t bFlag;
        int16_t nRaw;
    } sets[] = {{25, 0, 250}, {25, 1, 200}, {0, 1, 10}, {12, 0, 120}};
    for (const auto& set : sets) {
        m_pGame->SetReputation(set.nValue, set.bFlag);
        EXPECT_EQ(m_pGame->GetReputationRaw(), set.nRaw) << set.nValue << "/" << int(set.bFlag);
    }

    m_pGame->ChangeReputation(-500, 0);
    EXPECT_EQ(m_pGame->GetReputationRaw(), 10);
    EXPECT_EQ(m_pGame->GetReputation(), 1);
    handler.Update();
    EXPECT_EQ(pMember->GetHappiness(), -300);  // good column, row of reputation 1
    // The member's reputation effect sets its own record's value once and
    // leaves.
    EXPECT_TRUE(pMember->GetTimedEffectList().empty());
    EXPECT_EQ(pMember->GetBaseStats().m_reputation, 10);
    EXPECT_EQ(pMember->GetReputationState(), 10);

    m_pGame->ChangeReputation(250, 1);
    EXPECT_EQ(m_pGame->GetReputationRaw(), 200);
    EXPECT_EQ(m_pGame->GetReputation(), 20);
    handler.Update();
    EXPECT_EQ(pMember->GetHappiness(), -110);

    // By event: column 1 at the row of reputation 20 adds 1.
    m_pGame->SetReputation(10, 1);
    m_pGame->ChangeReputationByEvent(1);
    EXPECT_EQ(m_pGame->GetReputationRaw(), 101);
}

TEST_F(VisGameTest, ReputationMessageGoesToThePeersUnlessItCameFromThem)
{
    Start();
    OpenSession(0);
    CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
    m_pGame->SetReputation(10, 1);
    m_pGame->ChangeReputation(30, 0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    ASSERT_EQ(packets.GetSent().size(), 1u);
    EXPECT_EQ(packets.CountSent('C', CMessageChangeReputation::kSubtype), 1);
    EXPECT_EQ(handler.GetQueuedCount(), 0);  // never run here: the change is already made
    EXPECT_EQ(m_pGame->GetReputationRaw(), 130);

    CMessageChangeReputation received(-20, -1, -1);
    received.Run();
    EXPECT_EQ(m_pGame->GetReputationRaw(), 110);
    EXPECT_EQ(packets.GetSent().size(), 1u);
}

TEST_F(VisGameTest, SessionAnnouncesContainersAndDeletionsOnly)
{
    Start();
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    auto* pArea = new CGameArea(2);
    m_pGame->SetArea(2, pArea);
    pArea->AdoptContainer(new CGameContainer(pArea, CRect(0, 0, 17, 13)));
    auto* pDoor = new CGameObject;
    int32_t nDoor;
    CObjectTable::Add(nDoor, pDoor);
    EXPECT_EQ(packets.CountSent('O', 'A'), 1);
    EXPECT_EQ(pDoor->GetControllingPlayer(), 101);
    int32_t nLocal;
    EXPECT_TRUE(m_pGame->GetRemoteIdMap().Find(101, nDoor, nLocal));
    EXPECT_EQ(nLocal, nDoor);

    // The host's own deletion waits for the next deletion table.
    CObjectTable::Delete(nDoor);
    delete pDoor;
    EXPECT_EQ(packets.CountSent('O', 'd'), 0);
    EXPECT_TRUE(m_pGame->GetRemoteIdMap().HasDeletes());
    EXPECT_FALSE(m_pGame->GetRemoteIdMap().Find(101, nDoor, nLocal));

    // A peer's object, deleted by that peer: removed here, not announced back.
    auto* pPeers = new CGameObject;
    int32_t nPeers;
    m_pApp->GetMultiplayerMessages();
    CObjectTable::Add(nPeers, pPeers);
    m_pGame->GetRemoteIdMap().Add(102, 0x00050001, nPeers, 1);
    packets.Inject(102, 'O', 'd', {102, 0, 0, 0, 0x01, 0x00, 0x05, 0x00});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    CGameObject* pFound;
    EXPECT_EQ(CObjectTable::GetObject(nPeers, pFound), 2);
    EXPECT_EQ(packets.CountSent('O', 'd'), 0);
    m_pGame->SetArea(2, nullptr);
}

// A peer's deletion of an object that an area built and holds: the area
// lets go of it, so that deleting the area later frees nothing twice.
TEST_F(VisGameTest, PeerDeletesAnObjectItsAreaHolds)
{
    Start();
    OpenSession(0);
    auto* pArea = new CGameArea(2);
    m_pGame->SetArea(2, pArea);
    CGameContainer* pPile = pArea->AdoptContainer(new CGameContainer(pArea, CRect(0, 0, 17, 13)));
    const int32_t nPile = pPile->GetId();
    m_pGame->GetRemoteIdMap().Add(102, 0x00050001, nPile, 1);
    m_pApp->GetNetwork().GetPacketQueue().Inject(102, 'O', 'd', {102, 0, 0, 0, 0x01, 0x00, 0x05, 0x00});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    CGameObject* pFound;
    EXPECT_NE(CObjectTable::GetObject(nPile, pFound), 0);
    EXPECT_TRUE(pArea->GetContainers().empty());
    m_pGame->SetArea(2, nullptr);
}

TEST_F(VisGameTest, ObjectsAddedWhileLoadingAreMappedUnderTheirKey)
{
    Start();
    OpenSession(1);
    m_pGame->SetLoadingArea(1);
    m_pGame->SetLoadingAreaKey(-3);
    m_pGame->SetLoadingAreaFirstSerial(-1);
    auto* pObject = new CGameObject;
    int32_t nId;
    CObjectTable::Add(nId, pObject);
    EXPECT_EQ(pObject->GetControllingPlayer(), -3);
    EXPECT_EQ(m_pGame->GetLoadingAreaFirstSerial(), nId & 0xFFFF);
    m_pGame->SetLoadingArea(0);
    m_pGame->SetLoadingGame(1);
    auto* pSaved = new CGameObject;
    CObjectTable::Add(nId, pSaved);
    EXPECT_EQ(pSaved->GetControllingPlayer(), 0);
    m_pGame->SetLoadingGame(0);
}

TEST_F(VisGameTest, ChapterAndDreamAreGlobalVariablesWhenTheyExist)
{
    Start();
    EXPECT_EQ(m_pGame->GetCurrentChapter(), 0);
    m_pGame->SetChapter(4);
    EXPECT_EQ(m_pGame->GetGlobalVariables().GetCount(), 0);
    CGameVariable chapter;
    chapter.SetName("CHAPTER");
    ASSERT_TRUE(m_pGame->GetGlobalVariables().Add(chapter));
    m_pGame->SetChapter(4);
    EXPECT_EQ(m_pGame->GetCurrentChapter(), 4);
    m_pGame->SetDreamValue(2);
    EXPECT_EQ(m_pGame->GetDreamValue(), 0);
}

TEST(VisGameChannelsTest, EnvironmentalChannels)
{
    const bool expected[22] = {false, false, true,  true,  true,  false, true,  true,  true,  true, true,
                               true,  true,  true,  true,  true,  false, false, true,  true,  true, false};
    for (int32_t nChannel = 0; nChannel < 22; nChannel++)
        EXPECT_EQ(CVisGame::IsEnvironmentalChannel(nChannel), expected[nChannel]) << "channel " << nChannel;
}

}  // namespace

namespace {

// The installation that `./build.sh run` starts the program in holds what
// the game object is built from.
class GeneratedInstallationTest : public VisGameTest {
};

TEST_F(GeneratedInstallationTest, GameObjectIsBuiltFromItsResources)
{
    ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
    Start();
    EXPECT_NE(m_pGame->GetLocatorCells().Demand(), nullptr);
    CSize size;
    ASSERT_TRUE(m_pGame->GetColorGradientBitmap().GetImageDimensions(size));
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 66);
    uint32_t nColor = 0;
    EXPECT_TRUE(m_pGame->GetColorGradientBitmap().GetPixelColor(nColor, 11, 65));
    EXPECT_NE(m_pGame->GetTriggerObjectIds().FindByName("Slain", true), nullptr);
}

}  // namespace
