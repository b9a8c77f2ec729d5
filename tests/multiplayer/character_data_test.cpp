// Party characters between the players: a controller's full data replaces
// the receiver's creature under its id and where it stood; requests are
// asked again until answered; details put a new creature into a party slot.
#include "party_sync_fixture.h"

#include <functional>

#include "app/ProgressBar.h"
#include "creature/SavedEntry.h"
#include "multiplayer/CharacterPayload.h"
#include "resource/TlkTable.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

class CharacterPacketsTest : public PartySyncTest {
protected:
    void SetUp() override
    {
        PartySyncTest::SetUp();
        cre_writer::Creature c;
        c.gold = 12;
        WriteCreature("OSTAR1", c);
        c.gold = 77;
        c.maxHitPoints = 40;
        WriteCreature("OSTAR2", c);
    }
    // A creature of the installation as party slot n's character.
    CGameSprite* MakeMember(int32_t nPartySlot, const char* pszName = "OSTAR1")
    {
        CGameSprite* pSprite = LoadCreature(pszName);
        EXPECT_NE(pSprite, nullptr);
        if (pSprite == nullptr)
            return nullptr;
        pSprite->SetResRef(CResRef() = pszName);
        EXPECT_TRUE(m_pGame->SetPartyOrderId(nPartySlot, pSprite->GetId()));
        return pSprite;
    }
    // What this machine sends as party slot 5's full data or details, for
    // the given slot: the peers' packets are made the same way.
    Bytes Payload(CGameSprite& sprite, uint8_t nCode2, uint16_t nPartySlot)
    {
        EXPECT_TRUE(m_pGame->SetPartyOrderId(5, sprite.GetId()));
        const bool bSent = nCode2 == 'u' ? Exchange().SendCharacterData(kThird, 5, true)
                                         : Exchange().SendCharacterDetails(kThird, 5, true);
        EXPECT_TRUE(bSent);
        m_pGame->RemovePartyMemberAt(5);
        Bytes payload = Sent('P', nCode2).back().m_payload;
        payload[0] = uint8_t(nPartySlot);
        Packets().Clear();
        return payload;
    }
};

// Party slot 1 of a client, run by the third player: each of its full-data
// packets puts a new creature under the same id, in the old one's place,
// with the scalars, variables, icons and biography it carries.
TEST_F(CharacterPacketsTest, CharacterDataReplaceKeepsTheIdAndThePlace)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    OpenSession(1);
    CGameSprite* pOld = MakeMember(1);
    ASSERT_NE(pOld, nullptr);
    const int32_t nId = pOld->GetId();
    pOld->SetPersistent(true);
    pOld->AddToArea(pArea, CPoint(320, 240), 0, CGameArea::kListFront);
    auto* pScript = new CScript();
    pScript->SetResRef(CResRef() = "OSWATCH");
    pOld->InstallScript(4, pScript);
    pOld->Select();
    GiveSlot(1, 2);

    CGameSprite* pTheirs = LoadCreature("OSTAR2");
    ASSERT_NE(pTheirs, nullptr);
    pTheirs->GetActiveStats().m_maxHitPoints = 55;  // only the scalars say so
    pTheirs->AddPortraitIcon(3);
    pTheirs->AddPortraitIcon(17);
    pTheirs->GetLocalVariables().AddValue("OSCOUNT", 5);
    pTheirs->SetBiography(62030);
    m_pApp->GetTlkTable().SetOverrideString(62030, "Raised by wolves");
    const Bytes data = Payload(*pTheirs, 'u', 1);

    Receive(kThird, 'P', 'u', data);
    ASSERT_EQ(m_pGame->GetCharacterId(1), nId);
    CGameSprite* pNew = Member(1);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetGold(), 77u);
    EXPECT_EQ(pNew->GetActiveStats().m_maxHitPoints, 55);
    EXPECT_EQ(pNew->GetPortraitIcons(), (std::vector<uint32_t>{3, 17}));
    ASSERT_NE(pNew->GetLocalVariables().Find("OSCOUNT"), nullptr);
    EXPECT_EQ(pNew->GetLocalVariables().Find("OSCOUNT")->m_nValue, 5);
    EXPECT_EQ(pNew->GetArea(), pArea);
    EXPECT_EQ(pNew->GetPosition(), CPoint(320, 240));
    EXPECT_TRUE(pNew->IsSelected());
    EXPECT_EQ(pNew->GetResRef().GetResRefStr(), CString("OSTAR1"));
    ASSERT_NE(pNew->GetScript(3), nullptr);
    EXPECT_EQ(pNew->GetScriptResRef(3).GetResRefStr(), CString("OSWATCH"));
    CString strBiography;
    ASSERT_TRUE(m_pApp->GetTlkTable().GetOverrideString(pNew->GetBiography(), strBiography));
    EXPECT_EQ(strBiography, CString("Raised by wolves"));
    EXPECT_EQ(Packets().CountSent('O', 'A'), 0) << "a received character is not announced";

    // A second packet replaces it again, under the same id.
    pTheirs->SetGold(99);
    Receive(kThird, 'P', 'u', Payload(*pTheirs, 'u', 1));
    EXPECT_EQ(m_pGame->GetCharacterId(1), nId);
    ASSERT_NE(Member(1), nullptr);
    EXPECT_EQ(Member(1)->GetGold(), 99u);
    EXPECT_EQ(Member(1)->GetArea(), pArea);

    // Present 0 is six bytes and changes nothing.
    CGameSprite* pKept = Member(1);
    Receive(kThird, 'P', 'u', {1, 0, 0});
    EXPECT_EQ(Member(1), pKept);
    EXPECT_FALSE(Logged("do not hold")) << m_log;
}

// The host takes a party slot's data only from its controller; a record
// that does not build leaves the member as it was, where it stood.
TEST_F(CharacterPacketsTest, CharacterDataReplaceRefusesOthersAndBadRecords)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    OpenSession(0);
    CGameSprite* pOld = MakeMember(1);
    ASSERT_NE(pOld, nullptr);
    pOld->SetPersistent(true);
    pOld->AddToArea(pArea, CPoint(160, 120), 0, CGameArea::kListFront);
    GiveSlot(1, 1);
    CGameSprite* pTheirs = LoadCreature("OSTAR2");
    ASSERT_NE(pTheirs, nullptr);
    Bytes data = Payload(*pTheirs, 'u', 1);

    Receive(kThird, 'P', 'u', data);
    EXPECT_EQ(Member(1), pOld);
    EXPECT_TRUE(Logged("'P','u' for party slot 1 from player 103, who neither controls it nor hosts")) << m_log;

    // The record's signature broken: nothing builds.
    CCharacterPayload parts;
    ASSERT_TRUE(CMultiplayerMessages::ReadCharacterData(data.data(), data.size(), parts));
    data[size_t(parts.m_pRecord - data.data())] = 'X';
    Receive(kClient, 'P', 'u', data);
    EXPECT_EQ(Member(1), pOld);
    EXPECT_EQ(pOld->GetArea(), pArea);
    EXPECT_EQ(pOld->GetPosition(), CPoint(160, 120));
    EXPECT_TRUE(Logged("the creature record of party slot 1 cannot be built")) << m_log;

    // Every cut through the counted parts is refused whole.
    for (size_t nCut : {size_t(1), size_t(5), size_t(600), data.size() - 4}) {
        m_log.clear();
        Receive(kClient, 'P', 'u', Bytes(data.begin(), data.end() - ptrdiff_t(nCut)));
        EXPECT_TRUE(Logged("Character data from player 102")) << nCut;
    }
    EXPECT_EQ(Member(1), pOld);
}

// The clock of the waits: each reading is one second on, and a test may act
// on a given reading.
uint32_t s_nNow = 0;
int s_nReadings = 0;
std::function<void(int)> s_onReading;

uint32_t SteppingClock()
{
    s_nReadings++;
    if (s_onReading)
        s_onReading(s_nReadings);
    return s_nNow += 1000;
}

class CharacterDataResendTest : public CharacterPacketsTest {
protected:
    void SetUp() override
    {
        CharacterPacketsTest::SetUp();
        s_nNow = 0, s_nReadings = 0, s_onReading = nullptr;
        CMultiplayerMessages::SetWaitClock(SteppingClock);
    }
    void TearDown() override
    {
        CMultiplayerMessages::SetWaitClock(nullptr);
        s_onReading = nullptr;
        CharacterPacketsTest::TearDown();
    }
};

// The host asks a silent controller every 8000 ms and removes it at the
// fourth interval; its own character is never asked for. The progress
// record shows text 19714 and a step of 500000 per slot.
TEST_F(CharacterDataResendTest, CharacterDataResendHostRemovesASilentController)
{
    StartWithArea();
    OpenSession(0);
    MakeMember(0);
    MakeMember(1);
    GiveSlot(0, 0);
    GiveSlot(1, 1);
    Packets().Clear();
    Exchange().RequestCharacterData(false, 0, true);
    EXPECT_TRUE(Packets().GetSent().empty());

    Exchange().RequestCharacterData(true, 0, true);
    EXPECT_EQ(Packets().CountSent('P', 'U'), 4);
    EXPECT_EQ(m_pApp->GetNetwork().GetPlayerID(1), 0);
    const CProgressBar& bar = m_pApp->GetProgressBar();
    EXPECT_EQ(bar.GetTextStrRef(), 19714u);
    EXPECT_EQ(bar.GetProgress(), 6 * 500000);
    EXPECT_FALSE(bar.IsActive());
}

// A client whose controller leaves asks the host, and takes its answer.
TEST_F(CharacterDataResendTest, CharacterDataResendClientAsksTheHostInstead)
{
    StartWithArea();
    OpenSession(1);
    const int32_t nId = MakeMember(1)->GetId();
    GiveSlot(1, 2);
    CGameSprite* pTheirs = LoadCreature("OSTAR2");
    ASSERT_NE(pTheirs, nullptr);
    const Bytes data = Payload(*pTheirs, 'u', 1);
    s_onReading = [&](int nReading) {
        if (nReading == 2)
            m_pApp->GetNetwork().RemovePlayer(kThird, true);
        if (nReading == 3)
            Packets().Inject(kHost, 'P', 'u', data);
    };
    Exchange().RequestCharacterData(false, 1, false);
    std::vector<CPacket> requests = Sent('P', 'U');
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].m_nPlayerId, kThird);
    EXPECT_EQ(requests[1].m_nPlayerId, kHost);
    EXPECT_EQ(requests[1].m_payload, Bytes({1, 0}));
    EXPECT_EQ(m_pGame->GetCharacterId(1), nId);
    EXPECT_EQ(Member(1)->GetGold(), 77u);
}

// A request that finds the store open moves this player to the world
// screen before the answer goes to the requester.
TEST_F(CharacterDataResendTest, CharacterDataResendAnswerLeavesTheStore)
{
    StartWithArea();
    OpenSession(1);
    MakeMember(2);
    m_pApp->SelectEngine(m_pApp->GetStoreScreen());
    ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetStoreScreen()));
    Packets().Clear();
    Receive(kHost, 'P', 'U', {2, 0});
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    std::vector<CPacket> answers = Sent('P', 'u');
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].m_nPlayerId, kHost);
    EXPECT_EQ(answers[0].m_nFlags, 0x200u);
    EXPECT_EQ(answers[0].m_payload[2], 1);
    CCharacterPayload parts;
    EXPECT_TRUE(CMultiplayerMessages::ReadCharacterData(answers[0].m_payload.data(), answers[0].m_payload.size(), parts));

    // An empty slot answers present 0: six bytes.
    Receive(kHost, 'P', 'U', {4, 0});
    EXPECT_EQ(Sent('P', 'u').back().m_payload, Bytes({4, 0, 0}));
}

// Details of party slot 3 from its controller: a new creature in the slot,
// its biography at 62019 with the text as override, status 1 on the host.
// Present 0 takes the slot's character out again.
TEST_F(CharacterPacketsTest, CharacterDetailsApplyBuildsIntoTheSlot)
{
    StartWithArea();
    OpenSession(0);
    GiveSlot(3, 1);
    CGameSprite* pTheirs = LoadCreature("OSTAR2");
    ASSERT_NE(pTheirs, nullptr);
    pTheirs->GetLocalVariables().AddValue("OSFOUND", 2);
    pTheirs->SetBiography(62030);
    m_pApp->GetTlkTable().SetOverrideString(62030, "Born under the hill");
    const Bytes data = Payload(*pTheirs, 'd', 3);
    EXPECT_EQ(ReadLE32(&data[3 + CSavedCharacterEntry::kRecordOffset]), 355u);

    Receive(kThird, 'P', 'd', data);
    EXPECT_EQ(m_pGame->GetCharacterId(3), -1) << "not from its controller";
    Receive(kClient, 'P', 'd', data);
    CGameSprite* pNew = Member(3);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetGold(), 77u);
    EXPECT_EQ(pNew->GetBiography(), 62019u);
    CString strText;
    ASSERT_TRUE(m_pApp->GetTlkTable().GetOverrideString(62019, strText));
    EXPECT_EQ(strText, CString("Born under the hill"));
    ASSERT_NE(pNew->GetLocalVariables().Find("OSFOUND"), nullptr);
    EXPECT_EQ(Settings().GetCharacterStatus(3), 1);
    EXPECT_GE(Packets().CountSent('M', 'S'), 1) << "the status goes to every player";

    Packets().Clear();
    Receive(kClient, 'P', 'd', {3, 0, 0});
    EXPECT_EQ(m_pGame->GetCharacterId(3), -1);
    EXPECT_EQ(Settings().GetCharacterStatus(3), 0);

    // A count that runs past the packet is refused whole.
    Bytes cut = data;
    cut.resize(cut.size() - 2);
    Receive(kClient, 'P', 'd', cut);
    EXPECT_TRUE(Logged("Character details from player 102")) << m_log;
    EXPECT_EQ(m_pGame->GetCharacterId(3), -1);
}

// Asked for details, a player answers the requester; the host sends every
// slot's details to each other visible player, one by one.
TEST_F(CharacterPacketsTest, CharacterDetailsApplyAnswersAndSendsToAll)
{
    StartWithArea();
    OpenSession(0);
    MakeMember(0);
    MakeMember(2, "OSTAR2");
    Packets().Clear();
    Receive(kClient, 'P', 'D', {2, 0});
    std::vector<CPacket> answers = Sent('P', 'd');
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].m_nPlayerId, kClient);
    EXPECT_EQ(answers[0].m_nFlags, 0x200u);
    CCharacterPayload parts;
    ASSERT_TRUE(CMultiplayerMessages::ReadCharacterDetails(answers[0].m_payload.data(),
                                                           answers[0].m_payload.size(), parts));
    EXPECT_EQ(parts.m_nPartySlot, 2);

    Packets().Clear();
    Exchange().SendCharacterDetailsToAll(true, 0, true);
    answers = Sent('P', 'd');
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].m_nPlayerId, kClient);
    EXPECT_EQ(answers[1].m_nPlayerId, kThird);
    EXPECT_EQ(answers[2].m_payload[0], 2);
    EXPECT_EQ(m_pApp->GetProgressBar().GetTextStrRef(), 19715u);
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 6 * 500000);
}

}  // namespace
