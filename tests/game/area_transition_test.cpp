// Area transitions of a session, one machine at a time, host or client, with
// the other players' packets scripted: what each machine places, the old
// area's single write, the early ends, and the meeting of the machines
// under the time limit with a millisecond clock that the waits' sleeps
// advance.
#include <functional>

#include "area/AreaObjects.h"
#include "area/SelectionGroup.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "state_fixture.h"

namespace {

// The waits' clock: each sleep moves it on and lets the test act.
uint32_t s_nNow = 0;
std::function<void()> s_onSleep;

uint32_t Ticks()
{
    return s_nNow;
}

void Sleep(uint32_t nMs)
{
    s_nNow += nMs;
    if (s_onSleep)
        s_onSleep();
}

constexpr int32_t kHost = 101;
const CPoint kEntrance{200, 150};   // cell (12, 12) of the destination
constexpr uint16_t kEntranceFacing = 0;

CPoint CellCentre(int32_t x, int32_t y)
{
    return CPoint(16 * x + 8, 12 * y + 6);
}

class AreaTransitionTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        // Where the travel region "ToTheHill" of the screen's area leads.
        area_writer::Area dest;
        dest.header.Ref(0x08, "OSTAR2").U16(0x10, 640).U16(0x12, 480);
        dest.records[area_writer::kEntrances].push_back(area_writer::Rec(48)
                                                            .Name(0, "FromTheVale")
                                                            .Pt(0x20, uint16_t(kEntrance.x), uint16_t(kEntrance.y))
                                                            .U16(0x24, kEntranceFacing)
                                                            .b);
        m_destination = area_writer::Write(dest);
        WriteOverride("OSTAR2.are", std::string(m_destination.begin(), m_destination.end()));
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pArea = ShowArea();
        s_nNow = 0;
        s_onSleep = nullptr;
        CVisGame::SetTransitionClock(Ticks, Sleep);
    }

    void TearDown() override
    {
        CVisGame::SetTransitionClock(nullptr, nullptr);
        s_onSleep = nullptr;
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    // A session of the players, the host in slot 0.
    void Session(std::vector<int32_t> players, int32_t nLocalSlot)
    {
        int32_t ids[6] = {};
        for (size_t i = 0; i < players.size(); i++)
            ids[i] = players[i];
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot);
        for (int i = 0; i < 6; i++)
            m_pGame->GetMultiplayerSettings().SetListedId(i, ids[i]);
    }

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    // Party members standing in the area, controlled by the players given;
    // state 0x800 makes one dead.
    std::vector<int32_t> Party(const std::vector<std::pair<int32_t, uint32_t>>& members, CGameArea* pArea)
    {
        std::vector<uint32_t> states;
        for (const auto& member : members)
            states.push_back(member.second);
        std::vector<int32_t> ids = MakeParty(states);
        for (size_t i = 0; i < ids.size(); i++) {
            CGameSprite* pSprite = Sprite(ids[i]);
            pSprite->SetControllingPlayer(members[i].first);
            pSprite->SetRemoteObjectId(ids[i]);
            pSprite->AddToArea(pArea, CPoint(100 + 20 * int32_t(i), 100), 0, CGameArea::kListFront);
            pArea->UpdateObjectLists();
        }
        return ids;
    }

    int32_t RegionId() const { return m_pArea->GetRegions()[0]->GetId(); }
    CGameArea* Destination() const { return m_pGame->GetLoadedArea(CResRef() = "OSTAR2"); }

    void Report(int32_t nPlayer, uint8_t nKind, uint8_t nPoint) { Packets().Inject(nPlayer, 'S', 'S', {nKind, nPoint}); }

    // The seconds left of the progress packets sent while waiting.
    std::vector<int32_t> SecondsSent()
    {
        std::vector<int32_t> seconds;
        for (const CPacket& packet : Packets().GetSent()) {
            CProgressPayload fields;
            if (packet.m_nCode1 == 'B' && packet.m_nCode2 == 'S' && game_payloads::Read(packet.m_payload, fields) &&
                fields.m_bSync != 0)
                seconds.push_back(fields.m_nSecondsLeft);
        }
        return seconds;
    }

    const CPacket* Sent(uint8_t nCode1, uint8_t nCode2)
    {
        for (const CPacket& packet : Packets().GetSent())
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                return &packet;
        return nullptr;
    }

    // A client takes the destination from the host.
    void HostSendsDestination() { Packets().Inject(kHost, 'R', 'R', ResourceAnswer("OSTAR2", 1010, m_destination)); }

    CGameArea* m_pArea = nullptr;
    area_writer::Bytes m_destination;
};

TEST_F(AreaTransitionTest, FormationOffsetsTurnWithTheDegrees)
{
    const CSelectionGroup group;
    std::vector<CPoint> ahead, behind, side, none;
    group.GetFormationOffsets(6, 0, 1, ahead);
    group.GetFormationOffsets(6, 180, 1, behind);
    group.GetFormationOffsets(6, 90, 1, side);
    group.GetFormationOffsets(CSelectionGroup::kFormations, 0, 1, none);
    ASSERT_EQ(ahead.size(), 7u);
    EXPECT_EQ(ahead[0], CPoint(0, 0));
    for (size_t i = 0; i < ahead.size(); i++) {
        EXPECT_EQ(behind[i], CPoint(-ahead[i].x, -ahead[i].y)) << i;
        EXPECT_EQ(side[i], CPoint(-ahead[i].y, ahead[i].x)) << i;
        EXPECT_EQ(none[i], CPoint(0, 0)) << i;
    }
    for (int16_t nFormation = 0; nFormation < CSelectionGroup::kFormations; nFormation++) {
        group.GetFormationOffsets(nFormation, 0, 1, ahead);
        for (size_t i = 1; i < ahead.size(); i++)
            EXPECT_NE(ahead[i], ahead[0]) << "formation " << nFormation << " place " << i;
    }
}

TEST_F(AreaTransitionTest, NothingChangesOutsideASession)
{
    std::vector<int32_t> ids = Party({{0, 0}}, m_pArea);
    m_pGame->TransitionToArea2(ids[0], RegionId(), "");
    m_pGame->TransitionToArea(ids[0], 300, 300, 3, "OSTAR2", "");
    EXPECT_EQ(Destination(), nullptr);
    EXPECT_EQ(Sprite(ids[0])->GetArea(), m_pArea);
    EXPECT_EQ(Sprite(ids[0])->GetPosition(), CPoint(100, 100));
    EXPECT_FALSE(m_pArea->IsStoredInResource());
    EXPECT_TRUE(Packets().GetSent().empty());
    EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetOptionJ(), 1);
}

// The host places the members it controls in formation, writes the first
// old area only, waits for both clients and releases them, then gathers the
// client's character that stayed behind.
TEST_F(AreaTransitionTest, TheHostPlacesItsOwnAndGathersTheRest)
{
    Session({kHost, 102, 103}, 0);
    CGameArea* pThird = LoadAreaAs(2, "OSTAR3");
    std::vector<int32_t> ids = Party({{kHost, 0}, {102, 0}, {kHost, CGameSprite::kStateDead}}, m_pArea);
    Sprite(ids[2])->RemoveFromArea();
    Sprite(ids[2])->AddToArea(pThird, CPoint(50, 50), 0, CGameArea::kListFront);
    pThird->UpdateObjectLists();
    Sprite(ids[1])->SetFacing(5);
    Sprite(ids[2])->SetFacing(5);
    Packets().Clear();  // the entries went out to the others; what follows counts
    // The auto-save's meeting, then the arrival reports.
    for (int32_t nPlayer : {102, 103})
        Report(nPlayer, 'S', '1');
    for (int32_t nPlayer : {102, 103})
        Report(nPlayer, 'S', '3');
    m_pGame->TransitionToArea2(ids[0], RegionId(), "hill");

    CGameArea* pDest = Destination();
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pGame->GetSaveName(), CString("000000000-Auto-Save"));
    const CPacket* pAnnounce = Sent('x', 'A');
    ASSERT_NE(pAnnounce, nullptr);
    CPartyMovePayload announced;
    ASSERT_TRUE(game_payloads::Read(pAnnounce->m_payload, announced));
    EXPECT_EQ(announced.m_nPlayer, kHost);
    EXPECT_EQ(announced.m_nRemoteId, ids[0]);
    EXPECT_EQ(announced.m_strName, CString("hill"));

    // Facing 0 turns the formation by 180 degrees: place 2 (-2, 0) cells
    // becomes (+2, 0). The destination has no open ground, so that place is
    // out of the leader's sight and the member is set down at the entrance.
    CGameSprite* pLeader = Sprite(ids[0]);
    EXPECT_EQ(pLeader->GetArea(), pDest);
    EXPECT_EQ(pLeader->GetPosition(), CellCentre(12, 12));
    EXPECT_EQ(pLeader->GetFacing(), kEntranceFacing);
    CGameSprite* pDead = Sprite(ids[2]);
    EXPECT_EQ(pDead->GetArea(), pDest);
    EXPECT_EQ(pDead->GetPosition(), CellCentre(12, 12));
    EXPECT_EQ(pDead->GetListType(), CGameArea::kListBack);
    EXPECT_EQ(pDead->GetFacing(), 5) << "the dead keep their direction";

    EXPECT_TRUE(m_pArea->IsStoredInResource());
    EXPECT_FALSE(pThird->IsStoredInResource()) << "one old area per transition";

    // The release only: the host's own report of the save goes to nobody.
    EXPECT_EQ(Packets().CountSent('S', 'S'), 1);
    int nReleases = 0;
    for (const CPacket& packet : Packets().GetSent())
        nReleases += packet.m_nCode1 == 'S' && packet.m_payload == std::vector<uint8_t>{'C', '4'} ? 1 : 0;
    EXPECT_EQ(nReleases, 1);
    EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetOptionJ(), 1) << "joining allowed again";
    EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 11000000);
    EXPECT_EQ(m_pApp->GetProgressBar().GetRemote(), 0);

    // The client's character was its own to move; after the release the
    // host takes it and moves it to the corner of the entrance's cell.
    CGameSprite* pLeft = Sprite(ids[1]);
    EXPECT_EQ(pLeft->GetArea(), pDest);
    EXPECT_EQ(pLeft->GetPosition(), CellCentre(12, 12));
    EXPECT_EQ(pLeft->GetControllingPlayer(), kHost);
    EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetCharacterController(1), 0);

    // The leader, the dead member and the leader again as the one who used
    // the region; nothing for the client's character until the host has
    // taken it over and moved it.
    EXPECT_EQ(Packets().CountSent('C', CMessageCreatureState::kSubtype), 4);
}

// A client runs the host's announcement: it moves only its own character,
// writes no area, reports its arrival to the host once the host's character
// has arrived, and goes on at the release.
TEST_F(AreaTransitionTest, AClientPlacesOnlyWhatItControls)
{
    Session({kHost, 102}, 1);
    std::vector<int32_t> ids = Party({{kHost, 0}, {102, 0}}, m_pArea);
    CRemoteIdMap& map = m_pGame->GetRemoteIdMap();
    ASSERT_TRUE(map.Add(kHost, 7001, ids[0], 0));
    map.Add(102, ids[1], ids[1], 0);  // made here: already mapped
    ASSERT_TRUE(map.Add(kHost, 7002, RegionId(), 0));
    int nSleeps = 0;
    s_onSleep = [&] {
        // The host's character arrives as its creature state would say.
        if (++nSleeps == 3) {
            CGameSprite* pHosts = Sprite(ids[0]);
            pHosts->RemoveFromArea();
            pHosts->AddToArea(Destination(), CPoint(40, 40), 0, CGameArea::kListFront);
            Destination()->UpdateObjectLists();
            Report(kHost, 'C', '4');
        }
    };
    CPartyMovePayload fields{102, ids[1], kHost, 7002, "hill"};
    Packets().Inject(kHost, 'x', 'A', game_payloads::Write(fields));
    HostSendsDestination();
    m_pApp->GetMultiplayerMessages().ProcessPackets();

    CGameArea* pDest = Destination();
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(Sprite(ids[1])->GetArea(), pDest);
    // Place 1 (+2, 0) cells turned by 180 degrees.
    EXPECT_EQ(Sprite(ids[1])->GetPosition(), CellCentre(10, 12));
    // Arrival waited for the host's character; the release queued at the
    // third pause is taken in one pass and counted in the next.
    EXPECT_EQ(nSleeps, 4);
    EXPECT_FALSE(m_pArea->IsStoredInResource());
    EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 6000000);
    const CPacket* pReport = Sent('S', 'S');
    ASSERT_NE(pReport, nullptr);
    EXPECT_EQ(pReport->m_nPlayerId, kHost);
    EXPECT_EQ(pReport->m_payload, (std::vector<uint8_t>{'S', '3'}));
    EXPECT_EQ(Sent('x', 'A'), nullptr);
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
}

// A single creature: the host answers a client's request for the client's
// own creature, announces it and leaves its placement to the client; a
// request for a creature the sender does not control goes unanswered.
TEST_F(AreaTransitionTest, TheHostMovesOneCreatureOnlyForItsController)
{
    Session({kHost, 102}, 0);
    std::vector<int32_t> ids = Party({{kHost, 0}, {102, 0}}, m_pArea);
    CRemoteIdMap& map = m_pGame->GetRemoteIdMap();
    ASSERT_TRUE(map.Add(102, 9001, ids[1], 0));
    map.Add(kHost, ids[0], ids[0], 0);
    CAreaMovePayload foreign{kHost, ids[0], 300, 300, 3, "", "OSTAR2"};
    Packets().Inject(102, 'X', 'R', game_payloads::Write(foreign));
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Packets().CountSent('X', 'r'), 0);
    EXPECT_EQ(Destination(), nullptr);

    CAreaMovePayload own{102, 9001, 300, 300, 3, "", "OSTAR2"};
    Packets().Inject(102, 'X', 'R', game_payloads::Write(own));
    Report(102, 'S', '3');  // reaches the host while it waits
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    const CPacket* pReply = Sent('X', 'r');
    ASSERT_NE(pReply, nullptr);
    EXPECT_EQ(pReply->m_payload, std::vector<uint8_t>{1});
    EXPECT_EQ(pReply->m_nPlayerId, 102);
    const CPacket* pAnnounce = Sent('X', 'A');
    ASSERT_NE(pAnnounce, nullptr);
    CAreaMovePayload announced;
    ASSERT_TRUE(game_payloads::Read(pAnnounce->m_payload, announced));
    EXPECT_EQ(announced.m_nPlayer, 102);
    EXPECT_EQ(announced.m_nRemoteId, ids[1]);
    EXPECT_EQ(announced.m_strArea, CString("OSTAR2"));
    ASSERT_NE(Destination(), nullptr);
    EXPECT_EQ(Sprite(ids[1])->GetArea(), m_pArea) << "the client moves its own creature";
    EXPECT_FALSE(m_pArea->IsStoredInResource()) << "nothing of the host's left the area";

    // Asked again once the area is loaded, the host answers 3.
    Packets().Inject(102, 'X', 'R', game_payloads::Write(own));
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Packets().GetSent().back().m_payload, std::vector<uint8_t>{3});
}

TEST_F(AreaTransitionTest, TheHostMovesItsCreatureAndWritesTheOldAreaUnlessFlagged)
{
    for (uint32_t dwFlags : {0u, 1u}) {
        SCOPED_TRACE(dwFlags);
        Session({kHost}, 0);
        m_pArea->SetHeaderFlags(dwFlags);
        m_pArea->SetStoredInResource(0);
        int32_t nId = Party({{kHost, 0}}, m_pArea)[0];
        m_pGame->TransitionToArea(nId, 300, 300, 3, "OSTAR2", "");
        CGameSprite* pSprite = Sprite(nId);
        ASSERT_EQ(pSprite->GetArea(), Destination());
        EXPECT_EQ(pSprite->GetPosition(), CellCentre(300 / 16, 300 / 12));
        EXPECT_EQ(pSprite->GetFacing(), 3);
        EXPECT_EQ(m_pArea->IsStoredInResource(), dwFlags == 0);
        EXPECT_EQ(Packets().CountSent('X', 'A'), 1);
        EXPECT_EQ(Packets().CountSent('S', 'S'), 1) << "released at once when alone";
        m_pApp->GetNetwork().CloseSession(true);
        uint8_t bWasRequest;
        m_pGame->RemoveCharacterFromParty(nId, bWasRequest);
    }
}

// A transition that cannot reach its entrance ends before the meeting: no
// release, and the session stays closed to joining players.
TEST_F(AreaTransitionTest, EarlyEndsSkipTheMeeting)
{
    struct Case {
        const char* what;
        std::function<int32_t(CGameTrigger&)> prepare;  // the region id to use
    } cases[] = {
        {"region gone", [](CGameTrigger&) { return int32_t(0x7FFF0000); }},
        {"area missing", [](CGameTrigger& r) { r.m_destinationArea = "NOSUCH"; return r.GetId(); }},
        {"entrance missing", [](CGameTrigger& r) { r.m_strDestinationEntrance = "Nowhere"; return r.GetId(); }},
    };
    int32_t nId = Party({{kHost, 0}}, m_pArea)[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session({kHost, 102}, 0);
        Report(102, 'S', '1');
        CGameTrigger& region = *m_pArea->GetRegions()[0];
        CResRef area = region.m_destinationArea;
        CString strEntrance = region.m_strDestinationEntrance;
        m_pGame->TransitionToArea2(nId, c.prepare(region), "");
        region.m_destinationArea = area, region.m_strDestinationEntrance = strEntrance;
        EXPECT_EQ(Sprite(nId)->GetArea(), m_pArea);
        EXPECT_EQ(Packets().CountSent('S', 'S'), 0) << "no release; the host's own report goes to nobody";
        EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetOptionJ(), 0);
        m_pGame->GetMultiplayerSettings().SetOptionJ(1);
        m_pApp->GetNetwork().CloseSession(true);
    }
}

TEST_F(AreaTransitionTest, ShortPayloadsAreDropped)
{
    Session({kHost, 102}, 0);
    int32_t nId = Party({{102, 0}}, m_pArea)[0];
    Packets().Clear();  // its entry went out to the others
    ASSERT_TRUE(m_pGame->GetRemoteIdMap().Add(102, 9001, nId, 0));
    CPayload request = game_payloads::Write(CAreaMovePayload{102, 9001, 300, 300, 3, "", "OSTAR2"});
    request.pop_back();
    CPayload party = game_payloads::Write(CPartyMovePayload{102, 9001, kHost, RegionId(), "x"});
    party.push_back(0);
    CPayload progress = game_payloads::Write(CProgressPayload{5, 10, 1, 19715, 1, 30});
    Packets().Inject(102, 'X', 'R', request);
    Packets().Inject(102, 'x', 'R', party);
    Packets().Inject(102, 'B', 'S', CPayload(progress.begin(), progress.end() - 1));
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_TRUE(Packets().GetSent().empty());
    EXPECT_EQ(Destination(), nullptr);
    EXPECT_EQ(m_pApp->GetProgressBar().GetPlayerTotal(1), 0);

    Packets().Inject(102, 'B', 'S', progress);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(m_pApp->GetProgressBar().GetPlayerProgress(1), 5);
    EXPECT_EQ(m_pApp->GetProgressBar().GetPlayerTotal(1), 10);
    EXPECT_EQ(m_pApp->GetProgressBar().GetPlayerFlag(1), 1);
    EXPECT_EQ(m_pApp->GetProgressBar().GetPlayerTextStrRef(1), 19715u);
}

using TransitionWaitTest = AreaTransitionTest;

TEST_F(TransitionWaitTest, TheLimitComesFromClientTimeout)
{
    struct Case {
        const char* value;  // null: the option is missing
        uint16_t limit;
    } cases[] = {{nullptr, 200}, {"30", 200}, {"31", 31}, {"9999", 9999}, {"10000", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "missing");
        if (c.value != nullptr)
            WriteOption("Multiplayer", "Client Timeout", c.value, false);
        EXPECT_EQ(m_pApp->GetMultiplayerMessages().GetClientTimeout(), c.limit);
    }
}

// A silent client: the host counts 199 down to 0, sending each value once,
// removes the client at the limit and releases the others.
TEST_F(TransitionWaitTest, TheHostCountsDownThenRemovesTheSilentClient)
{
    Session({kHost, 102, 103}, 0);
    Report(103, 'S', '3');
    int32_t nId = Party({{kHost, 0}}, m_pArea)[0];
    uint32_t nRemovedAt = 0;
    s_onSleep = [&] {
        if (nRemovedAt == 0 && m_pApp->GetNetwork().GetPlayerID(1) == 0)
            nRemovedAt = s_nNow;
    };
    m_pGame->TransitionToArea(nId, 300, 300, 3, "OSTAR2", "");
    std::vector<int32_t> expected;
    for (int32_t n = 199; n >= 0; n--)
        expected.push_back(n);
    EXPECT_EQ(SecondsSent(), expected);
    EXPECT_EQ(m_pApp->GetNetwork().GetPlayerID(1), 0);
    EXPECT_EQ(m_pApp->GetNetwork().GetPlayerID(2), 103);
    EXPECT_GE(nRemovedAt, 200000u);
    EXPECT_LT(nRemovedAt, 201000u);
    EXPECT_EQ(Packets().GetSent().back().m_payload, (std::vector<uint8_t>{'C', '4'}));
    EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetOptionJ(), 1);
}

// Ten seconds before the limit a client whose living character is still
// elsewhere loses its seat; a character the host controls is moved to the
// entrance every round it is still elsewhere.
TEST_F(TransitionWaitTest, StragglersAtTenSecondsLeft)
{
    WriteOption("Multiplayer", "Client Timeout", "31", false);
    Session({kHost, 102, 103}, 0);
    // Slot 1 is the client's; slot 2 the host's by the settings, still
    // run by the third player here.
    std::vector<int32_t> ids = Party({{kHost, 0}, {102, 0}, {103, 0}}, m_pArea);
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    settings.SetCharacterController(0, 0);
    settings.SetCharacterController(1, 1);
    settings.SetCharacterController(2, 0);
    Packets().Inject(102, 'P', 'u', {1, 0, 0});  // the save asks the client for its character
    for (int32_t nPlayer : {102, 103})
        Report(nPlayer, 'S', '1');
    Report(103, 'S', '3');
    uint32_t nRemovedAt = 0;
    bool bMovedInFirstRound = false;
    int nSleeps = 0;
    s_onSleep = [&] {
        if (++nSleeps == 1)
            bMovedInFirstRound = Sprite(ids[2])->GetArea() == Destination();
        if (nRemovedAt == 0 && m_pApp->GetNetwork().GetPlayerID(1) == 0)
            nRemovedAt = s_nNow;
    };
    m_pGame->TransitionToArea2(ids[0], RegionId(), "");
    EXPECT_TRUE(bMovedInFirstRound);
    EXPECT_EQ(Sprite(ids[2])->GetPosition(), CellCentre(12, 12));
    EXPECT_EQ(Sprite(ids[2])->GetControllingPlayer(), kHost);
    EXPECT_GE(nRemovedAt, 21000u);
    EXPECT_LT(nRemovedAt, 22000u);
    EXPECT_EQ(m_pApp->GetNetwork().GetPlayerID(2), 103);
    // After the release the host moves what the removed player left.
    EXPECT_EQ(Sprite(ids[1])->GetArea(), Destination());
    EXPECT_EQ(Sprite(ids[1])->GetControllingPlayer(), kHost);
}

// A host whose transition ended early never releases: the client gives up
// at the limit and leaves the session.
TEST_F(TransitionWaitTest, AClientsReleaseWaitEndsAtTheLimit)
{
    Session({kHost, 102}, 1);
    int32_t nId = Party({{102, 0}}, m_pArea)[0];
    m_pGame->GetRemoteIdMap().Add(102, nId, nId, 0);
    Packets().Inject(kHost, 'X', 'A', game_payloads::Write(CAreaMovePayload{102, nId, 300, 300, 3, "", "OSTAR2"}));
    HostSendsDestination();
    int32_t nReportedTo = 0;
    s_onSleep = [&] {
        // The session's packets go with it: the report is read while waiting.
        if (nReportedTo == 0 && Sent('S', 'S') != nullptr)
            nReportedTo = Sent('S', 'S')->m_nPlayerId;
    };
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Sprite(nId)->GetArea(), Destination());
    EXPECT_EQ(nReportedTo, kHost);
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_GE(s_nNow, 200000u);
    EXPECT_LT(s_nNow, 201000u);
}

}  // namespace
