// Creatures leaving their area: action 110 within the area and into
// another (familiars, the host's answers, the old area's write, the loading
// screen), action 350 from the "Entries" table with the formation's offset,
// the move-to-area message, and the party's journeys by world map (91) and
// through a travel region (93) with their gathering check, refusals and
// placement in formation. The game runs over a temporary installation with
// a second area "OSTAR2"; sessions are opened locally and the host's
// answers are injected.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/SelectionGroup.h"
#include "area/search_bitmap.h"
#include "foundation/Numeric.h"
#include "game/state_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "sound/SoundMixer.h"

namespace {

const CPoint kEntrance{200, 150};  // cell (12, 12) of "OSTAR2"
constexpr uint16_t kEntranceFacing = 0;
constexpr int16_t kRing = 4;        // the ring formation: its leader stands two cells ahead
constexpr int16_t kGather = 6;      // the gathering: side by side, two cells apart
constexpr uint32_t kSeed = 4242;

CPoint CellCentre(int32_t x, int32_t y)
{
    return CPoint(16 * x + 8, 12 * y + 6);
}

CPoint Off(const CPoint& pt, int32_t dx, int32_t dy)
{
    return CPoint(pt.x + dx, pt.y + dy);
}

CPoint CellOf(const CPoint& pt)
{
    return CPoint(pt.x / 16, pt.y / 12);
}

CResRef Ref(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

class AreaLeaveTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        area_writer::Area dest;
        dest.header.Ref(0x08, "OSTAR2").U16(0x10, 1000).U16(0x12, 1000);
        dest.records[area_writer::kEntrances].push_back(area_writer::Rec(48)
                                                            .Name(0, "FromTheVale")
                                                            .Pt(0x20, uint16_t(kEntrance.x), uint16_t(kEntrance.y))
                                                            .U16(0x24, kEntranceFacing)
                                                            .b);
        area_writer::Bytes bytes = area_writer::Write(dest);
        WriteOverride("OSTAR2.are", std::string(bytes.begin(), bytes.end()));
        WriteOverride("Entries.2da", "2DA V1.0\n0\n   NORTHGATE\nOSTAR2 320.480\n");
        // A familiar the party has outgrown has no successor: loading
        // "OSTAR2", which it remembers, takes it out of the game.
        WriteOverride("NPCLevel.2da", "2DA V1.0\n****\n   1 2 3 4 5\nORVANTH NOSUCH NOSUCH NOSUCH NOSUCH NOSUCH\n");
        cre_writer::Creature weak;
        weak.scriptName = "ORVANTH";
        WriteCreature("ORVANTH", weak);
        StartGame();
        // Open ground all over "OSTAR2".
        search_bitmap::InstallBitmap("OSTAR2SR", search_bitmap::Grid(63, 84, 1));
        m_pGame->SetGameLoaded(1);
        m_pArea = ShowArea();
        SeedRandom(kSeed);
    }

    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    // Party members of level 5 standing at the points, in party order; a
    // state 0x800 makes one dead.
    std::vector<int32_t> Party(const std::vector<CPoint>& points, const std::vector<uint32_t>& states = {})
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < points.size(); i++) {
            cre_writer::Creature c;
            c.levels[0] = 5;
            c.state = i < states.size() ? states[i] : 0;
            std::vector<uint8_t> bytes = cre_writer::Write(c);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
            EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), int16_t(i)));
            Stand(*pSprite, m_pArea, points[i]);
            ids.push_back(pSprite->GetId());
        }
        return ids;
    }

    // A familiar of the party standing at the point.
    int32_t Familiar(const CPoint& pt)
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "familiar");
        pSprite->SetPersistent(true);
        m_pGame->GetCreatureList2().AddTail(pSprite->GetId());
        Stand(*pSprite, m_pArea, pt);
        return pSprite->GetId();
    }

    void Stand(CGameSprite& sprite, CGameArea* pArea, const CPoint& pt)
    {
        sprite.AddToArea(pArea, pt, 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
    }

    int16_t Run(int32_t nId, const CScriptAction& action)
    {
        CGameSprite* pSprite = Sprite(nId);
        pSprite->SetCurrentAction(action);
        return pSprite->ExecuteAction();
    }

    static CScriptAction LeaveArea(const char* pszArea, const CPoint& pt, int32_t nFacing,
                                   const char* pszLoading = "", int32_t bNoRequest = 0)
    {
        CScriptAction action(110, pt, nFacing, bNoRequest);
        action.SetString1(pszArea);
        action.SetString2(pszLoading);
        return action;
    }

    CGameArea* Destination() const { return m_pGame->GetLoadedArea(Ref("OSTAR2")); }

    // Opens a session of the players; this machine in the slot.
    void Session(std::vector<int32_t> players, int32_t nLocalSlot)
    {
        int32_t ids[6] = {};
        for (size_t i = 0; i < players.size(); i++)
            ids[i] = players[i];
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot);
        for (int i = 0; i < 6; i++)
            m_pGame->GetMultiplayerSettings().SetListedId(i, ids[i]);
    }

    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }

    std::vector<const CMessageInsertAction*> Inserted() { return Queued<CMessageInsertAction>(); }

    CGameArea* m_pArea = nullptr;
};

using MoveBetweenAreasTest = AreaLeaveTest;
using PartyTravelTest = AreaLeaveTest;

// Into its own area the creature is set down at the point, and the view is
// moved there at once: no loading screen, no write of the area.
TEST_F(MoveBetweenAreasTest, OwnAreaSetsTheCreatureDownAndMovesTheViewAtOnce)
{
    std::vector<int32_t> ids = Party({CPoint(100, 100)});
    EXPECT_EQ(Run(ids[0], LeaveArea("ostar1", CPoint(300, 204), 3)), CGameAIObject::kActionDone);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    EXPECT_EQ(Sprite(ids[0])->GetPosition(), CPoint(300, 204));
    const std::vector<const CMessageMoveView*> views = Queued<CMessageMoveView>();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(m_pApp->GetProgressDisplay().m_nValue, 0);
    EXPECT_FALSE(m_pArea->IsStoredInResource());
    EXPECT_EQ(Destination(), nullptr);
}

// The protagonist sends its two familiars after it with action 110, then
// loads the area behind a randomly drawn loading screen, writes the old
// area, and arrives at the open cell's centre turned as asked, selected,
// with the sounds back. A familiar moving on its own sends nobody.
TEST_F(MoveBetweenAreasTest, TheProtagonistTakesItsFamiliarsAndArrivesInANewArea)
{
    std::vector<int32_t> ids = Party({CPoint(100, 100)});
    const int32_t familiars[2] = {Familiar(CPoint(130, 100)), Familiar(CPoint(160, 100))};
    EXPECT_EQ(Run(ids[0], LeaveArea("OSTAR2", CPoint(300, 300), 3)), CGameAIObject::kActionDone);

    const std::vector<const CMessageInsertAction*> sent = Inserted();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(sent[i]->GetTarget(), familiars[i]);
        const CScriptAction& action = sent[i]->GetAction();
        EXPECT_EQ(action.GetActionId(), 110);
        EXPECT_EQ(action.GetString1(), CString("OSTAR2"));
        EXPECT_EQ(action.GetDest(), CPoint(300, 300));
        EXPECT_EQ(action.GetInt1(), 3);
    }
    CGameSprite* pLeader = Sprite(ids[0]);
    ASSERT_NE(Destination(), nullptr);
    EXPECT_EQ(pLeader->GetArea(), Destination());
    EXPECT_EQ(pLeader->GetPosition(), CellCentre(18, 25));
    EXPECT_EQ(pLeader->GetFacing(), 3);
    EXPECT_TRUE(pLeader->IsSelected());
    EXPECT_FALSE(m_pGame->IsInAreaTransition());
    const uint8_t nScreen = m_pGame->GetLoadingScreenIndex();
    EXPECT_LT(nScreen, 6);
    EXPECT_TRUE(m_pArea->IsStoredInResource());
    EXPECT_EQ(m_pApp->GetProgressDisplay().m_nValue, 0);
    EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 6000000);
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 6000000);
    EXPECT_EQ(m_pApp->GetSoundMixer()->GetActiveArea(), m_pGame->GetVisibleArea());

    // The familiar's own move: into the now loaded area, sending nobody,
    // keeping a named loading screen's index.
    Handler().FlushQueue();
    EXPECT_EQ(Run(familiars[0], LeaveArea("OSTAR2", CPoint(300, 300), 3, "LOADSCR")), CGameAIObject::kActionDone);
    EXPECT_TRUE(Inserted().empty());
    EXPECT_EQ(Sprite(familiars[0])->GetArea(), Destination());
    EXPECT_EQ(m_pGame->GetLoadingScreenIndex(), nScreen);
    EXPECT_EQ(m_pGame->GetLoadingScreenName(), Ref("LOADSCR"));
}

// Only the game's own creatures change areas, and an area that cannot be
// had fails the move without leaving the loading screen up.
TEST_F(MoveBetweenAreasTest, MovesThatCannotBeMadeFail)
{
    std::vector<int32_t> ids = Party({CPoint(100, 100)});
    EXPECT_EQ(Run(ids[0], LeaveArea("", CPoint(300, 300), 0)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(ids[0], LeaveArea("NOWHERE", CPoint(300, 300), 0)), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pApp->GetProgressDisplay().m_nValue, 0);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    Sprite(ids[0])->SetPersistent(false);
    EXPECT_EQ(Run(ids[0], LeaveArea("OSTAR2", CPoint(300, 300), 0)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Destination(), nullptr);
}

// On a client the host is asked first ('X','R' with the creature's pair,
// the point, the facing, the loading screen and the area); until its
// answer is in the creature stays. Busy answers and refusals leave it where
// it is; an accepted move waits, asking no more, until the area has been
// loaded, then ends without moving the creature here.
TEST_F(MoveBetweenAreasTest, ASessionWaitsForTheHostsAnswer)
{
    Session({101, 102}, 1);
    CPacketQueue& queue = m_pApp->GetNetwork().GetPacketQueue();
    std::vector<int32_t> ids = Party({CPoint(100, 100)});
    Sprite(ids[0])->SetControllingPlayer(102);
    struct Case {
        uint8_t nAnswer;
        int16_t nResult;
        bool bWaiting;
    };
    for (const Case& c : {Case{4, 0, false}, Case{0, CGameAIObject::kActionFailed, false}, Case{1, 0, true}}) {
        SCOPED_TRACE(int(c.nAnswer));
        queue.Clear();
        EXPECT_EQ(Run(ids[0], LeaveArea("OSTAR2", CPoint(300, 300), 3, "LOADSCR")), 0);
        EXPECT_FALSE(Sprite(ids[0])->IsWaitingForAreaTransition());
        ASSERT_EQ(queue.GetSent().size(), 1u);
        const CPacket& request = queue.GetSent().front();
        EXPECT_EQ(request.m_nCode1, 'X');
        EXPECT_EQ(request.m_nCode2, 'R');
        EXPECT_EQ(request.m_nPlayerId, 101);
        std::vector<uint8_t> expected = {102, 0, 0, 0};
        for (uint32_t v : {uint32_t(Sprite(ids[0])->GetRemoteObjectId()), 300u, 300u})
            for (int i = 0; i < 4; i++)
                expected.push_back(uint8_t(v >> (8 * i)));
        expected.insert(expected.end(), {3, 0, 7, 'L', 'O', 'A', 'D', 'S', 'C', 'R', 6, 'O', 'S', 'T', 'A', 'R', '2'});
        EXPECT_EQ(request.m_payload, expected);
        queue.Inject(101, 'X', 'r', {c.nAnswer});
        EXPECT_EQ(Sprite(ids[0])->ExecuteAction(), c.nResult);
        EXPECT_EQ(Sprite(ids[0])->IsWaitingForAreaTransition(), c.bWaiting);
    }
    EXPECT_EQ(Sprite(ids[0])->ExecuteAction(), 0);
    EXPECT_EQ(queue.CountSent('X', 'R'), 1);
    // The area as the host's announcement would have brought it (loaded
    // here outside the session, which would fetch it from the host).
    m_pApp->GetNetwork().CloseSession(true);
    ASSERT_NE(m_pGame->LoadArea("OSTAR2", 0, 0, 0), nullptr);
    Session({101, 102}, 1);
    const int nAsked = queue.CountSent('X', 'R');
    EXPECT_EQ(Sprite(ids[0])->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_FALSE(Sprite(ids[0])->IsWaitingForAreaTransition());
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    EXPECT_EQ(Sprite(ids[0])->GetPosition(), CPoint(100, 100));

    // The flag of no request: the move is made here at once.
    EXPECT_EQ(Run(ids[0], LeaveArea("OSTAR2", CPoint(300, 300), 3, "", 1)), CGameAIObject::kActionDone);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), Destination());
    EXPECT_EQ(queue.CountSent('X', 'R'), nAsked);
}

// Action 350: the "Entries" cell (320 and 480) plus the party slot's place
// of the formation turned to 180 degrees; the join dialog of a member that
// the party-dialog table does not know becomes "MULTIG".
TEST_F(MoveBetweenAreasTest, AnEntryOfTheTableWithTheFormationsOffset)
{
    std::vector<int32_t> ids = Party({CPoint(100, 100)});
    m_pGame->GetGameMode().m_nFormation = kRing;
    CScriptAction action(350, CPoint(0, 0), 0, 0);
    action.SetString1("OSTAR2");
    action.SetString2("NORTHGATE");
    EXPECT_EQ(Run(ids[0], action), CGameAIObject::kActionDone);
    // Place 0 of the ring is two cells ahead, behind after the turn: 24
    // pixels down.
    EXPECT_EQ(Sprite(ids[0])->GetArea(), Destination());
    EXPECT_EQ(Sprite(ids[0])->GetPosition(), CellCentre(320 / 16, (480 + 24) / 12));
    EXPECT_EQ(Sprite(ids[0])->GetDialog(), Ref("MULTIG"));
}

// The move-to-area message: into a loaded area at the point itself, and a
// creature bound for an area not loaded keeps the name and the point.
TEST_F(MoveBetweenAreasTest, TheMoveToAreaMessagePlacesOrRemembers)
{
    std::vector<int32_t> ids = Party({CPoint(100, 100), CPoint(140, 100)});
    CGameArea* pDest = m_pGame->LoadArea("OSTAR2", 0, 0, 0);
    ASSERT_NE(pDest, nullptr);
    CMessageMoveToArea(Ref("OSTAR2"), CPoint(333, 222), ids[0], ids[0]).Run();
    EXPECT_EQ(Sprite(ids[0])->GetArea(), pDest);
    EXPECT_EQ(Sprite(ids[0])->GetPosition(), CPoint(333, 222));
    EXPECT_FALSE(m_pGame->IsInAreaTransition());

    CMessageMoveToArea(Ref("OSTAR9"), CPoint(44, 55), ids[1], ids[1]).Run();
    EXPECT_EQ(Sprite(ids[1])->GetArea(), nullptr);
    EXPECT_EQ(Sprite(ids[1])->GetAreaName(), Ref("OSTAR9"));
    EXPECT_EQ(Sprite(ids[1])->GetPosition(), CPoint(44, 55));
}

// The world map opens only for a gathered party: alone 200 pixels from the
// point the party refuses with its sound and line; with a member 100 pixels
// away it sets out; a dead member far away does not matter.
TEST_F(PartyTravelTest, TheWorldMapOpensForAGatheredParty)
{
    const CPoint ptExit(600, 300);
    m_pGame->SetTravelRefusalText("We must gather first.");
    std::vector<int32_t> ids = Party({CPoint(400, 300), CPoint(900, 300), CPoint(620, 700)},
                                     {0, CGameSprite::kStateDead, 0});
    CScriptAction action(91, ptExit, 4, 0);
    EXPECT_EQ(Run(ids[0], action), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetLastDisplayedText(), CString("We must gather first."));
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelKind(), 0);

    CGameSprite* pOther = Sprite(ids[2]);
    pOther->RemoveFromArea();
    Stand(*pOther, m_pArea, CPoint(500, 300));
    EXPECT_EQ(Run(ids[0], action), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelKind(), 1);
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelDirection(), 4);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetWorldMapScreen()));
}

// The refusals that name their reason, and the ones that end quietly.
TEST_F(PartyTravelTest, BusyOrBlockedMembersHoldThePartyBack)
{
    const CPoint ptExit(600, 300);
    std::vector<int32_t> ids = Party({CPoint(590, 300), CPoint(610, 300)});
    m_pApp->GetTlkTable().SetOverrideString(32086, "Someone cannot leave.");
    m_pApp->GetTlkTable().SetOverrideString(62158, "Someone is busy.");
    CScriptAction action(91, ptExit, 8, 0);
    Sprite(ids[1])->SetTravelBlocked(true);
    EXPECT_EQ(Run(ids[0], action), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetLastDisplayedText(), CString("Someone cannot leave."));
    Sprite(ids[1])->SetTravelBlocked(false);

    m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
    EXPECT_EQ(Run(ids[0], action), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetLastDisplayedText(), CString("Someone is busy."));
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;

    // Too far from the point to leave at all: nothing happens.
    EXPECT_EQ(Run(ids[0], CScriptAction(91, CPoint(900, 900), 8, 0)), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelKind(), 0);
}

// A client's journey by world map is the host's to make: the request goes
// out and the map stays shut; the host sends its choice and opens the map.
TEST_F(PartyTravelTest, AClientAsksTheHostToTravel)
{
    Session({101, 102}, 1);
    std::vector<int32_t> ids = Party({CPoint(600, 300)});
    Sprite(ids[0])->SetControllingPlayer(102);
    TakeSettingsBlock([](uint8_t* pBlock) { pBlock[10 + 20 * 1 + 4 + 1] = 1; });  // slot 1, kind 1
    EXPECT_EQ(Run(ids[0], CScriptAction(91, CPoint(600, 300), 12, 0)), CGameAIObject::kActionDone);
    EXPECT_EQ(Messages().GetSentTravelRequests(), std::vector<CString>{CString("travel 12")});
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelKind(), 0);

    m_pApp->GetNetwork().CloseSession(true);
    Session({101, 102}, 0);
    Sprite(ids[0])->SetControllingPlayer(101);
    m_pGame->GetMultiplayerSettings().SetPermission(0, 1, true);
    EXPECT_EQ(Run(ids[0], CScriptAction(91, CPoint(600, 300), 12, 0)), CGameAIObject::kActionDone);
    EXPECT_EQ(Messages().GetSentTravelRequests().back(), CString("select 1 101 12"));
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelDirection(), 12);
}

class PartyTravelRegionTest : public AreaLeaveTest {
protected:
    CGameTrigger& Region() { return *m_pArea->GetRegions()[0]; }
    CScriptAction Travel() { return CScriptAction(93, CPoint(-1, -1), Region().GetId(), 0); }
};

// A whole-party region: the auto-save, the load, and every member at the
// entrance in formation, turned to the entrance's facing, the dead one
// lying in the back list.
TEST_F(PartyTravelRegionTest, PartyTravelTheWholePartyArrivesInFormation)
{
    ASSERT_NE(Region().GetStoredFlags() & 0x4, 0u);
    m_pGame->GetGameMode().m_nFormation = kGather;
    const CPoint at = Region().GetPosition();
    std::vector<int32_t> ids =
        Party({at, Off(at, 30, 0), Off(at, 0, 40)}, {0, 0, CGameSprite::kStateDead});
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionDone);
    CGameArea* pDest = Destination();
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pGame->GetSaveName(), CString("000000000-Auto-Save"));
    EXPECT_TRUE(m_pArea->IsStoredInResource());
    std::vector<CPoint> offsets;
    m_pGame->GetSelectionGroup().GetFormationOffsets(kGather, CSelectionGroup::FacingToDegrees(kEntranceFacing), 1,
                                                     offsets);
    for (size_t i = 0; i < ids.size(); i++) {
        SCOPED_TRACE(i);
        CGameSprite* pMember = Sprite(ids[i]);
        EXPECT_EQ(pMember->GetArea(), pDest);
        EXPECT_EQ(pMember->GetPosition(), CellCentre(12 + offsets[i].x / 1000, 12 + offsets[i].y / 1000));
        EXPECT_EQ(pMember->GetListType(), i == 2 ? CGameArea::kListBack : CGameArea::kListFront);
        EXPECT_EQ(pMember->GetTravelRegionId(), -1);
    }
    EXPECT_EQ(Sprite(ids[0])->GetFacing(), kEntranceFacing);
    EXPECT_EQ(m_pApp->GetSoundMixer()->GetActiveArea(), pDest);
    EXPECT_EQ(m_pApp->GetProgressDisplay().m_nValue, 0);
    EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 6000000);
}

// A region without flag 4 takes only those sent to it; the others stay
// and do not hold the journey up, however far away they are.
TEST_F(PartyTravelRegionTest, PartyTravelARegionForSomeTakesOnlyThoseSentToIt)
{
    Region().SetFlags(Region().GetStoredFlags() & ~0x4u);
    const CPoint at = Region().GetPosition();
    std::vector<int32_t> ids = Party({at, Off(at, 30, 0), CPoint(900, 900)});
    Sprite(ids[1])->SetTravelRegionId(Region().GetId());
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionDone);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), Destination());
    EXPECT_EQ(Sprite(ids[1])->GetArea(), Destination());
    EXPECT_EQ(Sprite(ids[2])->GetArea(), m_pArea);
    EXPECT_EQ(m_pGame->GetSaveName(), CString()) << "no auto-save for a part of the party";
}

// Closed or empty regions, and a region whose whole party is not there.
TEST_F(PartyTravelRegionTest, PartyTravelRefusedJourneysLeaveThePartyWhereItIs)
{
    const CPoint at = Region().GetPosition();
    std::vector<int32_t> ids = Party({at, Off(at, 400, 300)});
    const uint32_t dwFlags = Region().GetStoredFlags();
    Region().SetFlags(dwFlags | 0x100);
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionFailed);
    Region().SetFlags(dwFlags);
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionFailed) << "the second member is far away";
    Sprite(ids[1])->RemoveFromArea();
    Stand(*Sprite(ids[1]), m_pArea, Off(at, 20, 0));
    Region().m_destinationArea = CResRef();
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionFailed);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    EXPECT_EQ(Sprite(ids[1])->GetArea(), m_pArea);
    EXPECT_EQ(Destination(), nullptr);
}

// A familiar that leaves the game while the destination loads ends the
// journey before anybody has moved: the party stays together.
TEST_F(PartyTravelRegionTest, PartyTravelAMemberVanishingDuringTheLoadSplitsNobody)
{
    const CPoint at = Region().GetPosition();
    std::vector<int32_t> ids = Party({at, Off(at, 30, 0)});
    CGameSprite* pWeak = LoadCreature("ORVANTH");
    ASSERT_NE(pWeak, nullptr);
    uint8_t bWasRequest = 0;
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pWeak->GetId(), -1));
    ASSERT_TRUE(m_pGame->RemoveCharacterFromParty(pWeak->GetId(), bWasRequest));
    pWeak->SetAreaName(Ref("OSTAR2"));
    const int32_t nWeak = pWeak->GetId();
    // In no area, it does not hold up the gathering; it comes last, after
    // the party.
    m_pGame->GetCreatureList2().AddTail(nWeak);

    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionFailed);
    ASSERT_NE(Destination(), nullptr);
    EXPECT_EQ(Sprite(nWeak), nullptr);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    EXPECT_EQ(Sprite(ids[1])->GetArea(), m_pArea);
    EXPECT_EQ(m_pApp->GetProgressDisplay().m_nValue, 0);
}

// In a session's whole-party journey each member takes its own slot's
// place and familiars the places after: past the last place they share it.
// The host's own journey goes through the game's transition at once.
TEST_F(PartyTravelRegionTest, PartyTravelFamiliarsPastTheLastPlaceTakeTheLast)
{
    Session({101}, 0);
    m_pGame->GetMultiplayerSettings().SetPermission(0, 1, true);
    const CPoint at = Region().GetPosition();
    std::vector<int32_t> ids = Party({at});
    Sprite(ids[0])->SetControllingPlayer(101);
    std::vector<int32_t> familiars;
    for (int i = 0; i < 3; i++) {
        familiars.push_back(Familiar(Off(at, 20 * (i + 1), 0)));
        Sprite(familiars.back())->SetControllingPlayer(101);
    }
    EXPECT_EQ(Run(ids[0], Travel()), CGameAIObject::kActionDone);
    EXPECT_FALSE(Messages().IsAreaTransition2Requested());
    std::vector<CPoint> offsets;
    m_pGame->GetSelectionGroup().GetFormationOffsets(6, CSelectionGroup::FacingToDegrees(kEntranceFacing), 1, offsets);
    const CPoint last(12 + offsets.back().x / 1000, 12 + offsets.back().y / 1000);
    for (int32_t nId : familiars) {
        CGameSprite* pFamiliar = Sprite(nId);
        ASSERT_EQ(pFamiliar->GetArea(), Destination());
        const CPoint cell = CellOf(pFamiliar->GetPosition());
        EXPECT_LE(std::max(std::abs(cell.x - last.x), std::abs(cell.y - last.y)), 2) << nId;
    }
}

}  // namespace
