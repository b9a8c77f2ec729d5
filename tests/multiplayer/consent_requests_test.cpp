// The requests that need another player's consent, one machine at a time
// with the other players' packets injected: item exchanges with an object
// that another player controls, the session's one dialog, and the moves
// between areas (one creature, the party through a region, the party's
// pending move). The waits run on a driven clock.
#include <SDL.h>

#include <functional>
#include <string>

#include "area/AreaObjects.h"
#include "creature/Item.h"
#include "game/RemoteIdMap.h"
#include "game/state_fixture.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"

namespace consent_test {

// The waits' clock: each reading moves it on ten seconds, or what a test
// asks for; each transition sleep moves it on too.
uint32_t s_nNow = 0;
uint32_t s_nStep = 10000;
std::function<void()> s_onReading;

uint32_t Ticks()
{
    if (s_onReading)
        s_onReading();
    return s_nNow += s_nStep;
}

void Sleep(uint32_t nMs)
{
    s_nNow += nMs;
}

constexpr int32_t kHost = 101, kClient = 102, kThird = 103;

class ConsentTest : public GameStateTest {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        GameStateTest::SetUp();
        area_writer::Area dest;
        dest.header.Ref(0x08, "OSTAR2").U16(0x10, 640).U16(0x12, 480);
        dest.records[area_writer::kEntrances].push_back(
            area_writer::Rec(48).Name(0, "FromTheVale").Pt(0x20, 200, 150).U16(0x24, 0).b);
        const area_writer::Bytes bytes = area_writer::Write(dest);
        WriteOverride("OSTAR2.are", std::string(bytes.begin(), bytes.end()));
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pArea = ShowArea();
        s_nNow = 0;
        s_nStep = 10000;
        s_onReading = nullptr;
        CMultiplayerMessages::SetWaitClock(Ticks);
        CVisGame::SetTransitionClock([] { return s_nNow; }, Sleep);
        CVisGame::SetSaveWaitClock(Ticks);
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        CMultiplayerMessages::SetWaitClock(nullptr);
        CVisGame::SetTransitionClock(nullptr, nullptr);
        CVisGame::SetSaveWaitClock(nullptr);
        s_onReading = nullptr;
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    // Players 101..103, the host in slot 0.
    void Session(int32_t nLocalSlot)
    {
        const int32_t ids[6] = {kHost, kClient, kThird, 0, 0, 0};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot);
        for (int i = 0; i < 6; i++)
            Settings().SetListedId(i, ids[i]);
    }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CMultiplayerMessages& Exchange() { return m_pApp->GetMultiplayerMessages(); }
    CMultiplayerSettings& Settings() { return m_pGame->GetMultiplayerSettings(); }
    bool Logged(const std::string& text) const { return m_log.find(text) != std::string::npos; }

    // The payloads sent with that code, oldest first, with their receivers.
    std::vector<std::pair<int32_t, Bytes>> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<std::pair<int32_t, Bytes>> sent;
        for (const CPacket& packet : Packets().GetSent())
            if (!packet.m_bRaw && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                sent.emplace_back(packet.m_nPlayerId, packet.m_payload);
        return sent;
    }
    void Receive(int32_t nFrom, uint8_t nCode1, uint8_t nCode2, const Bytes& payload)
    {
        Packets().Inject(nFrom, nCode1, nCode2, payload);
        Exchange().ProcessPackets();
    }

    // A container of the screen's area that the player controls, paired
    // under (player, remote id).
    CGameContainer* Chest(int32_t nController, int32_t nRemoteId)
    {
        CGameContainer* pChest = m_pArea->AdoptContainer(new CGameContainer(m_pArea, CRect(40, 40, 57, 53)));
        pChest->SetControllingPlayer(nController);
        pChest->SetRemoteObjectId(nRemoteId);
        m_pGame->GetRemoteIdMap().Add(nController, nRemoteId, pChest->GetId(), 0);
        return pChest;
    }
    // A party member standing in the area, run by the player and paired.
    int32_t Member(int32_t nController)
    {
        const int32_t nId = MakeParty({0})[0];
        CGameSprite* pSprite = Sprite(nId);
        pSprite->SetControllingPlayer(nController);
        pSprite->SetRemoteObjectId(nId);
        pSprite->AddToArea(m_pArea, CPoint(100, 100), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        m_pGame->GetRemoteIdMap().Add(nController, nId, nId, 0);
        return nId;
    }

    static Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
    static Bytes Cat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }
    // An item block: the name, usage counts 1..3, expiry, flags.
    static Bytes Block(const std::string& name, uint16_t n1, uint16_t n2, uint16_t n3)
    {
        Bytes out = {uint8_t(name.size())};
        out.insert(out.end(), name.begin(), name.end());
        for (uint16_t v : {n1, n2, n3, uint16_t(0)})
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
        return Cat({out, U32(0)});
    }

    CGameArea* m_pArea = nullptr;
    std::string m_log;

private:
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

// ---- Item requests ----

// The requester's side of each answer: done 0 keeps the hand and takes the
// result; done 1 without a block leaves no item (the old one queued for
// deletion); done 1 with a block of an 8-byte name rebuilds it whole; an
// answer that does not fit is refused with the player named. The request
// carries the kind, the pair, slot, count and the hand's block.
TEST_F(ConsentTest, ItemRequestRepliesAsTheControllerAnswers)
{
    Session(0);
    CGameContainer* pChest = Chest(kClient, 0x40007);
    struct Case {
        const char* pszWhat;
        Bytes reply;
        bool bDone;
        uint32_t nResult;
        const char* pszHand;  // null: the hand is kept; "": no item
    } cases[] = {
        {"not done", Cat({{0}, U32(7)}), false, 7, nullptr},
        {"done, empty hand", Cat({{1, 0}, U32(5)}), true, 5, ""},
        {"done, 8-byte name", Cat({{1, 1}, Block("OSGLAIVE", 3, 2, 1), U32(9)}), true, 9, "OSGLAIVE"},
        {"short", {1, 1, 8, 'O'}, false, uint32_t(-1), nullptr},
        {"name above 8", Cat({{1, 1}, Block("OSGLAIVES", 3, 2, 1), U32(9)}), false, uint32_t(-1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Packets().Clear();
        m_log.clear();
        CItem* pHand = new CItem(CResRef() = "OSTAR1", 4, 0, 0, 0, 0);
        CItem* const pOld = pHand;
        uint32_t nResult = 0;
        Packets().Inject(kClient, 'I', 'r', c.reply);
        EXPECT_EQ(Exchange().RequestItem('G', pChest->GetId(), 3, pHand, nResult, 2), c.bDone);
        EXPECT_EQ(nResult, c.nResult);
        if (c.pszHand == nullptr) {
            EXPECT_EQ(pHand, pOld);
        } else if (*c.pszHand == '\0') {
            EXPECT_EQ(pHand, nullptr);
        } else {
            ASSERT_NE(pHand, nullptr);
            EXPECT_TRUE(pHand->GetResRef() == c.pszHand);
            uint8_t record[CItemRecord::kSize];
            pHand->GetItemRecord(record);
            EXPECT_EQ(Bytes(record + 0x0A, record + 0x10), Bytes({3, 0, 2, 0, 1, 0}));
        }
        if (!c.bDone && c.nResult == uint32_t(-1)) {
            EXPECT_TRUE(Logged("from player 102 does not fit its layout")) << m_log;
        }
        delete pHand;
        const auto sent = Sent('I', 'R');
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, kClient);
        EXPECT_EQ(sent[0].second, Cat({{'G'}, U32(kClient), U32(0x40007), {3, 0, 2, 0, 1}, Block("OSTAR1", 4, 0, 0)}));
    }
    // An object this machine runs, or one whose controller has no slot, is
    // not asked about and keeps the hand and result.
    for (int32_t nController : {kHost, 106}) {
        pChest->SetControllingPlayer(nController);
        CItem* pHand = nullptr;
        uint32_t nResult = 11;
        Packets().Clear();
        EXPECT_FALSE(Exchange().RequestItem('G', pChest->GetId(), 0, pHand, nResult, 1));
        EXPECT_EQ(nResult, 11u);
        EXPECT_EQ(Packets().CountSent('I', 'R'), 0);
    }
}

// The wait ends without an answer: a silent controller after the client
// time-out, a controller that leaves at once; both with -1 and the hand as
// it was. Meanwhile another player's request is answered "not done", as
// this machine is inside its own wait.
TEST_F(ConsentTest, ItemRequestRepliesEndWithoutAnAnswer)
{
    Session(0);
    CGameContainer* pChest = Chest(kClient, 0x40007);
    Chest(kHost, 0x10009);  // this machine's, asked for by another player
    CItem* pHand = new CItem(CResRef() = "OSTAR1", 1, 0, 0, 0, 0);
    CItem* const pOld = pHand;
    uint32_t nResult = 0;
    Packets().Inject(kThird, 'I', 'R', Cat({{'G'}, U32(kHost), U32(0x10009), {0, 0, 1, 0, 0}}));
    int nReadings = 0;
    s_onReading = [&] { nReadings++; };
    EXPECT_FALSE(Exchange().RequestItem('G', pChest->GetId(), 0, pHand, nResult, 1));
    EXPECT_EQ(nResult, uint32_t(-1));
    EXPECT_EQ(pHand, pOld);
    // 200 seconds of ten-second readings.
    EXPECT_GE(nReadings, 20);
    EXPECT_LE(nReadings, 22);
    const auto answered = Sent('I', 'r');
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].first, kThird);
    EXPECT_EQ(answered[0].second, Cat({{0}, U32(uint32_t(-1))}));

    nResult = 0;
    s_onReading = [&] { m_pApp->GetNetwork().RemovePlayer(kClient, true); };
    EXPECT_FALSE(Exchange().RequestItem('G', pChest->GetId(), 0, pHand, nResult, 1));
    EXPECT_EQ(nResult, uint32_t(-1));
    EXPECT_EQ(pHand, pOld);
    delete pHand;
}

// The controller's side: a request with a block of an 8-byte name runs
// with that item in the hand; one whose name is longer is refused whole
// with the player named.
TEST_F(ConsentTest, ItemRequestRepliesOfTheController)
{
    Session(1);
    Chest(kClient, 0x20004);
    Receive(kThird, 'I', 'R', Cat({{'G'}, U32(kClient), U32(0x20004), {0, 0, 1, 0, 1}, Block("OSGLAIVE", 1, 0, 0)}));
    auto replies = Sent('I', 'r');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].first, kThird);
    ASSERT_EQ(replies[0].second.size(), 6u);
    EXPECT_EQ(replies[0].second[0], 1);
    EXPECT_EQ(replies[0].second[1], 0) << "the hand went in, nothing came out";

    Packets().Clear();
    Receive(kThird, 'I', 'R', Cat({{'G'}, U32(kClient), U32(0x20004), {1, 0, 1, 0, 1}, Block("OSGLAIVES", 1, 0, 0)}));
    replies = Sent('I', 'r');
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].second, Cat({{0}, U32(uint32_t(-1))}));
    EXPECT_TRUE(Logged("from player 103 does not fit its layout")) << m_log;
}

// ---- Dialog ownership ----

TEST_F(ConsentTest, DialogGrantCodesOfTheHost)
{
    Session(0);
    // Two clients in one frame: the first handled gets it.
    Packets().Inject(kClient, 'D', 'R', {0});
    Packets().Inject(kThird, 'D', 'R', {0});
    Exchange().ProcessPackets();
    EXPECT_EQ(Sent('D', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {1}}, {kThird, {0}}}));
    EXPECT_EQ(Settings().GetDialogOwner(), kClient);
    // The host asking while a client owns it.
    EXPECT_EQ(Exchange().RequestDialog(0), CMultiplayerMessages::kDialogNotPermitted);
    Receive(kClient, 'D', 'C', {1});
    EXPECT_FALSE(Settings().IsDialogRunning());

    // A player's order without the dialog permission gets 3, paused too;
    // a script's needs none.
    Settings().SetPermission(2, 2, false);
    struct Case {
        uint8_t bPlayerStarted;
        bool bPaused;
        uint8_t nAnswer;
    };
    for (const Case& c : {Case{1, false, 3}, Case{1, true, 3}, Case{0, true, 0}, Case{0, false, 1}}) {
        Packets().Clear();
        m_pGame->SetPaused(c.bPaused ? 1 : 0);
        Receive(kThird, 'D', 'R', {c.bPlayerStarted});
        EXPECT_EQ(Sent('D', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kThird, {c.nAnswer}}}))
            << int(c.bPlayerStarted) << c.bPaused;
    }
    EXPECT_EQ(Settings().GetDialogOwner(), kThird);
    Receive(kThird, 'D', 'C', {1});

    // A grant not taken within six runs of the dispatcher goes back.
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogGranted);
    for (int i = 0; i < 5; i++)
        Exchange().UpdateDialogGrant();
    EXPECT_TRUE(Settings().IsDialogRunning());
    Exchange().UpdateDialogGrant();
    EXPECT_FALSE(Settings().IsDialogRunning());

    // Inside its own wait the host refuses; a request without its byte is
    // refused whole, the player named.
    Packets().Clear();
    Packets().Inject(kClient, 'D', 'R', {0});
    Exchange().PollBlockingMessages();
    EXPECT_EQ(Sent('D', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {0}}}));
    Packets().Clear();
    Receive(kClient, 'D', 'R', {});
    EXPECT_TRUE(Sent('D', 'r').empty());
    EXPECT_TRUE(Logged("'D','R' of 0 bytes from player 102")) << m_log;
}

// ---- Area transitions ----

// The host's answers to a client's move of its own creature: 4 while
// paused, 1 once resumed (and the game's transition runs, announced to
// everybody), 3 for an area it has loaded or from inside its own wait.
TEST_F(ConsentTest, TransitionAnswerCodesOfTheHost)
{
    Session(0);
    const int32_t nId = Member(kClient);
    const Bytes request = game_payloads::Write(CAreaMovePayload{kClient, nId, 300, 300, 3, "", "OSTAR2"});
    m_pGame->SetPaused(1);
    Receive(kClient, 'X', 'R', request);
    m_pGame->SetPaused(0);
    // The others report at the point while the host waits there.
    Packets().Inject(kClient, 'S', 'S', {'S', '3'});
    Packets().Inject(kThird, 'S', 'S', {'S', '3'});
    Receive(kClient, 'X', 'R', request);
    EXPECT_EQ(Sent('X', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {4}}, {kClient, {1}}}));
    const auto announced = Sent('X', 'A');
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].second, request);
    EXPECT_NE(m_pGame->GetLoadedArea(CResRef() = "OSTAR2"), nullptr);

    Packets().Clear();
    Receive(kClient, 'X', 'R', request);
    Packets().Inject(kClient, 'X', 'R', game_payloads::Write(CAreaMovePayload{kClient, nId, 0, 0, 0, "", "OSNEW"}));
    Exchange().PollBlockingMessages();
    EXPECT_EQ(Sent('X', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {3}}, {kClient, {3}}}));

    // In a dialog the answer is 0; a request one byte short is dropped.
    Packets().Clear();
    Settings().SetDialogOwner(kThird);
    Receive(kClient, 'X', 'R', game_payloads::Write(CAreaMovePayload{kClient, nId, 0, 0, 0, "", "OSNEW"}));
    Receive(kClient, 'X', 'R', Bytes(request.begin(), request.end() - 1));
    EXPECT_EQ(Sent('X', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {0}}}));
    EXPECT_TRUE(Logged("'X','R' of 25 bytes from player 102")) << m_log;
}

// The host's own request: 4 paused, 0 in a dialog, 3 for a loaded area,
// else 1 after its own transition.
TEST_F(ConsentTest, TransitionAnswerCodesOfTheHostsOwnRequest)
{
    Session(0);
    const int32_t nId = Member(kHost);
    m_pGame->SetPaused(1);
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 0, "OSTAR2", ""), CMultiplayerMessages::kTransitionPaused);
    m_pGame->SetPaused(0);
    Settings().SetDialogOwner(kClient);
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 0, "OSTAR2", ""), CMultiplayerMessages::kTransitionRefused);
    Settings().ClearDialogOwner();
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 0, m_pArea->GetResRef().GetResRefStr(), ""),
              CMultiplayerMessages::kTransitionAreaLoaded);
    Packets().Inject(kClient, 'S', 'S', {'S', '3'});
    Packets().Inject(kThird, 'S', 'S', {'S', '3'});
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 0, "OSTAR2", ""), CMultiplayerMessages::kTransitionAccepted);
    EXPECT_EQ(Sprite(nId)->GetArea(), m_pGame->GetLoadedArea(CResRef() = "OSTAR2"));
    EXPECT_EQ(Packets().CountSent('X', 'A'), 1);
}

// A client: 2 until the answer is in; an answer the dispatcher stored is
// taken without fetching another; an answer fetched by the request itself;
// an announcement of a pair it does not know still runs the transition
// (it reports at the point), with the creature -1.
TEST_F(ConsentTest, TransitionAnswerCodesOfAClient)
{
    Session(1);
    const int32_t nId = Member(kClient);
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 2);
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 2);
    ASSERT_EQ(Sent('X', 'R').size(), 1u);
    EXPECT_EQ(Sent('X', 'R')[0].first, kHost);
    EXPECT_EQ(Sent('X', 'R')[0].second,
              game_payloads::Write(CAreaMovePayload{kClient, nId, 300, 300, 3, "LOADSCR", "OSTAR2"}));
    Receive(kHost, 'X', 'r', {4});
    Packets().Inject(kHost, 'X', 'r', {1});
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 4);
    EXPECT_TRUE(m_pApp->GetNetwork().PeekMessage(kHost, 'X', 'r')) << "the second answer is still there";
    // Asked again, the request goes out again and takes the answer waiting.
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 2);
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 1);
    EXPECT_EQ(Sent('X', 'R').size(), 2u);
    // Cleared, the next call asks again.
    EXPECT_EQ(Exchange().RequestAreaTransition(nId, 300, 300, 3, "OSTAR2", "LOADSCR"), 2);
    Exchange().ClearAreaTransitionFlags();
    EXPECT_FALSE(Exchange().IsAreaTransitionRequested());
    EXPECT_EQ(Exchange().RequestAreaTransition(-5, 300, 300, 3, "OSTAR2", "LOADSCR"), 0) << "an unknown object";

    Packets().Clear();
    Packets().Inject(kHost, 'S', 'S', {'C', '4'});
    const CString strHere = m_pArea->GetResRef().GetResRefStr();
    Receive(kHost, 'X', 'A', game_payloads::Write(CAreaMovePayload{kThird, 0x7777, 300, 300, 3, "", strHere}));
    EXPECT_EQ(Sent('S', 'S'), (std::vector<std::pair<int32_t, Bytes>>{{kHost, {'S', '3'}}})) << m_log;
    EXPECT_EQ(Sprite(nId)->GetArea(), m_pArea);
    // A reply of two bytes is dropped, the player named.
    Receive(kHost, 'X', 'r', {1, 1});
    EXPECT_TRUE(Logged("'X','r' of 2 bytes from player 101")) << m_log;
}

// The second kind: a player without permission kind 1 gets 0; with it 1
// and the game's party move; paused or in a dialog 0, never 3 or 4, also
// for the host's own request.
TEST_F(ConsentTest, TransitionSecondKindAnswers)
{
    Session(0);
    const int32_t nId = Member(kClient);
    CGameObject* pRegion = m_pArea->GetRegions()[0].get();
    pRegion->SetRemoteObjectId(pRegion->GetId());
    m_pGame->GetRemoteIdMap().Add(pRegion->GetControllingPlayer(), pRegion->GetId(), pRegion->GetId(), 0);
    const Bytes request = game_payloads::Write(
        CPartyMovePayload{kClient, nId, pRegion->GetControllingPlayer(), pRegion->GetId(), "OSTAR2"});
    Settings().SetPermission(1, 1, false);
    Receive(kClient, 'x', 'R', request);
    Settings().SetPermission(1, 1, true);
    m_pGame->SetPaused(1);
    Receive(kClient, 'x', 'R', request);
    m_pGame->SetPaused(0);
    Packets().Inject(kClient, 'x', 'R', request);
    Exchange().PollBlockingMessages();
    EXPECT_EQ(Sent('x', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {0}}, {kClient, {0}}, {kClient, {0}}}));
    EXPECT_EQ(Packets().CountSent('x', 'A'), 0);

    m_pGame->SetPaused(1);
    EXPECT_EQ(Exchange().RequestAreaTransition2(nId, pRegion->GetId(), "OSTAR2"), CMultiplayerMessages::kTransitionRefused);
    m_pGame->SetPaused(0);
    Settings().SetDialogOwner(kThird);
    EXPECT_EQ(Exchange().RequestAreaTransition2(nId, pRegion->GetId(), "OSTAR2"), CMultiplayerMessages::kTransitionRefused);
    Settings().ClearDialogOwner();

    Packets().Clear();
    Packets().Inject(kClient, 'S', 'S', {'S', '3'});
    Packets().Inject(kThird, 'S', 'S', {'S', '3'});
    Receive(kClient, 'x', 'R', request);
    EXPECT_EQ(Sent('x', 'r'), (std::vector<std::pair<int32_t, Bytes>>{{kClient, {1}}}));
    const auto announced = Sent('x', 'A');
    ASSERT_EQ(announced.size(), 1u);
    // The creature as the host knows it now, the region, the name.
    EXPECT_EQ(Bytes(announced[0].second.begin() + 4, announced[0].second.end()),
              Bytes(request.begin() + 4, request.end()));
}

// A client's second-kind request: both objects must be known; the answer
// comes as the first kind's does.
TEST_F(ConsentTest, TransitionSecondKindOfAClient)
{
    Session(1);
    const int32_t nId = Member(kClient);
    const int32_t nRegion = m_pArea->GetRegions()[0]->GetId();
    EXPECT_EQ(Exchange().RequestAreaTransition2(nId, -7, "OSTAR2"), 0);
    EXPECT_EQ(Packets().CountSent('x', 'R'), 0);
    EXPECT_EQ(Exchange().RequestAreaTransition2(nId, nRegion, "OSTAR2"), 2);
    EXPECT_EQ(Packets().CountSent('x', 'R'), 1);
    Packets().Inject(kHost, 'x', 'r', {0});
    EXPECT_EQ(Exchange().RequestAreaTransition2(nId, nRegion, "OSTAR2"), 0);
    EXPECT_FALSE(Exchange().IsAreaTransition2Requested());
}

// ---- The party's pending move ----

// A client's 'X','P' arms the host's pending move 180 ticks on, with the
// point, facing and both names; the host's own call arms it at once and
// sends nothing; a client sends, and arms nothing of its own.
TEST_F(ConsentTest, PartyMoveArmedOnTheHost)
{
    Session(0);
    CScreenWorld::CPartyTransfer& move = m_pApp->GetWorldScreen()->GetPartyTransfer();
    m_pGame->GetWorldTimer().SetGameTime(5000);
    Receive(kThird, 'X', 'P', Cat({U32(120), U32(340), {2, 0, 5, 'N', 'O', 'R', 'T', 'H', 6, 'O', 'S', 'T', 'A', 'R', '2'}}));
    EXPECT_EQ(move.m_bPending, 1);
    EXPECT_EQ(move.m_nTime, 5180u);
    EXPECT_EQ(move.m_pt, CPoint(120, 340));
    EXPECT_EQ(move.m_nFacing, 2);
    EXPECT_STREQ(move.m_strArea, "OSTAR2");
    EXPECT_STREQ(move.m_strEntry, "NORTH");
    EXPECT_TRUE(Sent('X', 'P').empty());
    EXPECT_EQ(Packets().GetSent().size(), 0u) << "no answer";

    move = CScreenWorld::CPartyTransfer();
    m_pGame->GetWorldTimer().SetGameTime(7000);
    EXPECT_EQ(Exchange().SendAreaTransitionParty(10, 20, 4, "OSTAR1", ""), 1);
    EXPECT_EQ(move.m_bPending, 1);
    EXPECT_EQ(move.m_nTime, 7180u);
    EXPECT_TRUE(Sent('X', 'P').empty());

    // One byte short: nothing armed, the player named.
    move = CScreenWorld::CPartyTransfer();
    Receive(kThird, 'X', 'P', Cat({U32(120), U32(340), {2, 0, 0}}));
    EXPECT_EQ(move.m_bPending, 0);
    EXPECT_TRUE(Logged("from player 103 does not fit")) << m_log;
}

TEST_F(ConsentTest, PartyMoveArmedFromAClient)
{
    Session(2);
    CScreenWorld::CPartyTransfer& move = m_pApp->GetWorldScreen()->GetPartyTransfer();
    EXPECT_EQ(Exchange().SendAreaTransitionParty(10, 20, 4, "OSTAR1", "GATE"), 1);
    EXPECT_EQ(move.m_bPending, 0);
    EXPECT_EQ(Sent('X', 'P'), (std::vector<std::pair<int32_t, Bytes>>{
                                  {kHost, Cat({U32(10), U32(20), {4, 0, 4, 'G', 'A', 'T', 'E', 6, 'O', 'S', 'T', 'A', 'R', '1'}})}}));
    m_pApp->GetNetwork().CloseSession(true);
    EXPECT_EQ(Exchange().SendAreaTransitionParty(10, 20, 4, "OSTAR1", "GATE"), 0);
}

}  // namespace consent_test
