// The session settings of one machine, host or client, driven alone against
// scripted peers over the in-process loop-back: the permission rules, which
// side of a setter decides, the host's block as a client applies it, the
// character-slot actions, the host's checks of the clients' requests, kicks
// and the launch that option L starts.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/game_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/record/ScreenRecord.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SettingsTest : public VisGameTest {
protected:
    static constexpr int32_t kHost = 101, kArden = 102, kBrisk = 103;

    void SetUp() override
    {
        VisGameTest::SetUp();
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
        Start();
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        VisGameTest::TearDown();
    }
    // OSTAR hosts in slot 0; ARDEN and BRISK are its clients. The session
    // starts as the game starts one: with fresh settings, everybody listed.
    void Open(int32_t nLocalSlot)
    {
        static const int32_t kIds[6] = {kHost, kArden, kBrisk, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", nullptr, nullptr, nullptr};
        if (Network().IsSessionOpen())
            Network().CloseSession(true);
        Network().OpenLocalSession(kIds, 0, nLocalSlot, kNames);
        Settings().Reset();
        for (int i = 0; i < 6; i++)
            Settings().SetListedId(i, kIds[i]);
        Peers().Clear();
    }
    CNetwork& Network() { return m_pApp->GetNetwork(); }
    CPacketQueue& Peers() { return Network().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    CMultiplayerSettings& Settings() { return m_pGame->GetMultiplayerSettings(); }
    bool Dispatch(int32_t nSenderSlot, uint8_t nCode1, uint8_t nCode2, const Bytes& payload)
    {
        Bytes data = {0xFF, nCode1, nCode2};
        data.insert(data.end(), payload.begin(), payload.end());
        return Messages().DispatchPacket(nSenderSlot, data);
    }
    std::vector<CPacket> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<CPacket> out;
        for (const CPacket& packet : Peers().GetSent())
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                out.push_back(packet);
        return out;
    }
    // A slot's permission set as "01..." by kind.
    std::string Row(int32_t nSlot) const
    {
        std::string row;
        for (int k = 0; k < 8; k++)
            row += m_pGame->GetMultiplayerSettings().GetPermission(nSlot, k) ? '1' : '0';
        return row;
    }
    std::string LocalRow() const
    {
        std::string row;
        for (uint8_t n : m_pGame->GetLocalPermissions().m_permissions)
            row += n != 0 ? '1' : '0';
        return row;
    }
    CGameSprite* MakeMember(int32_t nController)
    {
        auto* pSprite = new CGameSprite(nullptr, 0);
        CCreatureFileHeader& base = pSprite->GetBaseStats();
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pSprite), 0);
        pSprite->SetControllingPlayer(nController);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(nId, -1));
        return pSprite;
    }
private:
    std::string m_log;  // the drops' log lines, kept off the output
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

using PermissionGrantRules = SettingsTest;
using SettingsSetterSides = SettingsTest;
using SettingsBlockApply = SettingsTest;
using CharacterSlotActions = SettingsTest;
using SettingsRequestRules = SettingsTest;
using KickPackets = SettingsTest;
using LaunchOptionL = SettingsTest;

TEST_F(PermissionGrantRules, AFreshHostMayDoEverythingTheOthersOnlyTheScreen)
{
    Open(0);
    EXPECT_EQ(Row(0), "11111111");
    EXPECT_EQ(Row(1), "00000001");
    EXPECT_EQ(Row(-1), "00000001");
    EXPECT_EQ(Row(4), "00000001") << "a slot without a player reads the default set";
    EXPECT_FALSE(Settings().GetPermission(6, 7));
    EXPECT_FALSE(Settings().GetPermission(-2, 7));
    EXPECT_FALSE(Settings().GetPermission(0, 8));
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(Settings().GetCharacterControllerId(i), kHost) << i;
        EXPECT_EQ(Settings().GetCharacterController(i), 0) << i;
    }
    EXPECT_EQ(Settings().GetOptionI(), 7);
    EXPECT_EQ(Settings().GetOptionJ(), 1);
    EXPECT_EQ(Settings().GetOptionA(), 1);
}

TEST_F(PermissionGrantRules, LeadershipGrantsAllStoresGrantDialogsAndTheHostKeepsItsRow)
{
    struct CCase {
        const char* pszWhat;
        int32_t nSlot;
        std::vector<std::pair<int32_t, bool>> steps;
        const char* pszRow;
    };
    const CCase cases[] = {
        {"kind 6 granted", 1, {{6, true}}, "11111111"},
        {"kind 6 revoked", 1, {{6, true}, {6, false}}, "11111101"},
        {"kind 0 granted", 2, {{0, true}}, "10100001"},
        {"kind 0 revoked", 2, {{0, true}, {0, false}}, "00100001"},
        {"the host's own row", 0, {{3, false}, {6, false}, {7, false}}, "11111111"},
        {"the default set", -1, {{4, true}}, "00001001"},
        {"a slot without a player", 5, {{1, true}}, "01000001"},
        {"kind 8", 1, {{8, true}}, "00000001"},
    };
    for (const CCase& c : cases) {
        Open(0);
        for (auto [nKind, bValue] : c.steps)
            Settings().SetPermission(c.nSlot, nKind, bValue, false);
        EXPECT_EQ(Row(c.nSlot), c.pszRow) << c.pszWhat;
        EXPECT_TRUE(Peers().GetSent().empty()) << c.pszWhat;
    }
    Open(0);
    for (uint8_t& n : m_pGame->GetLocalPermissions().m_permissions)
        n = 0;
    Settings().SetPermission(0, 4, false, true);
    EXPECT_EQ(LocalRow(), "11111111") << "the game's own set mirrors the host's row";
    const std::vector<CPacket> sent = Sent('M', 'S');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nPlayerId, 0);
    EXPECT_EQ(sent[0].m_nFlags, 0xB00u);
}

TEST_F(PermissionGrantRules, TheCampaignWordAndTheSessionDecideTheGamesRow)
{
    CMultiplayerPermissions none;
    for (uint8_t& n : none.m_permissions)
        n = 0;
    CMultiplayerPermissions portraits = none;
    portraits.m_permissions[3] = 1;
    EXPECT_TRUE(CMultiplayerSettings::GetRowPermission(none, 3)) << "outside a session";
    Open(1);
    EXPECT_FALSE(CMultiplayerSettings::GetRowPermission(none, 3));
    EXPECT_TRUE(CMultiplayerSettings::GetRowPermission(portraits, 3));
    EXPECT_FALSE(CMultiplayerSettings::GetRowPermission(portraits, 8));
    m_pGame->GetGameMode().m_nMultiplayerView = 1;
    EXPECT_FALSE(CMultiplayerSettings::GetRowPermission(portraits, 3));
    EXPECT_TRUE(CMultiplayerSettings::GetRowPermission(none, 0));
    EXPECT_TRUE(CMultiplayerSettings::GetRowPermission(none, 6));
    m_pGame->GetGameMode().m_nMultiplayerView = 0;
}

TEST_F(SettingsSetterSides, AClientAsksTheHostAndKeepsItsCopy)
{
    Open(1);
    // Party slot 4 is this client's.
    TakeSettingsBlock([](uint8_t* pBlock) { WriteLE32(pBlock + 143 + 4 * 4, kArden); });
    CMultiplayerSettings& s = Settings();
    struct CCase {
        const char* pszWhat;
        std::function<void()> call;
        uint8_t nCode1, nCode2;
        Bytes payload;
    };
    const CCase cases[] = {
        {"permission", [&] { s.SetPermission(2, 4, true, true); }, 'M', 'p', {103, 0, 0, 0, 4, 0, 0, 0, 1}},
        {"default set", [&] { s.SetPermission(-1, 7, false); }, 'M', 'p', {0, 0, 0, 0, 7, 0, 0, 0, 0}},
        {"listing", [&] { s.SetPlayerListed(kBrisk, false, true); }, 'M', 'y', {103, 0, 0, 0, 0}},
        {"controller", [&] { s.SetCharacterController(3, 2, true, false); }, 'M', 'c',
         {3, 0, 0, 0, 103, 0, 0, 0, 1, 0}},
        {"nobody", [&] { s.SetCharacterController(3, -1, false, true); }, 'M', 'c', {3, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"ready", [&] { s.SetCharacterReady(2, 1); }, 'M', 'r', {2, 0, 0, 0, 1}},
        {"option I", [&] { s.SetOptionI(5); }, 'M', 'i', {5}},
        {"option 9", [&] { s.SetOption9(1); }, 'M', '9', {1}},
        {"option J", [&] { s.SetOptionJ(0, true); }, 'M', 'j', {0}},
        {"own slot's status", [&] { s.SetCharacterStatus(4, 8, false, true); }, 'M', 's', {4, 0, 8}},
        {"launch", [&] { Messages().SendSetOptionLRequest(1); }, 'M', 'L', {1}},
        {"gore", [&] { Messages().SendClientOptions(2, 3); }, 'M', '6', {2, 0, 0, 0, 3, 0, 0, 0}},
        {"kick", [&] { EXPECT_TRUE(Messages().KickPlayer("BRISK")); }, 'K', 'R', {5, 'B', 'R', 'I', 'S', 'K'}},
    };
    for (const CCase& c : cases) {
        Peers().Clear();
        c.call();
        ASSERT_EQ(Peers().GetSent().size(), 1u) << c.pszWhat;
        const CPacket& sent = Peers().GetSent().front();
        EXPECT_EQ(sent.m_nCode1, c.nCode1) << c.pszWhat;
        EXPECT_EQ(sent.m_nCode2, c.nCode2) << c.pszWhat;
        EXPECT_EQ(sent.m_payload, c.payload) << c.pszWhat;
        EXPECT_EQ(sent.m_nPlayerId, kHost) << c.pszWhat;
        EXPECT_EQ(sent.m_nFlags, 0x200u) << c.pszWhat;
    }
    // Nothing changed here but the ready byte, which a client stores.
    EXPECT_EQ(Row(2), "00000001");
    EXPECT_TRUE(s.IsPlayerListed(kBrisk));
    EXPECT_EQ(s.GetCharacterControllerId(3), 0);
    EXPECT_EQ(s.GetOptionI(), 7);
    EXPECT_EQ(s.GetCharacterStatus(4), 0);
    EXPECT_EQ(s.GetCharacterReady(2), 1);
    // A slot another player controls, options L and A and the start: stored
    // or nothing, and never sent.
    Peers().Clear();
    s.SetCharacterStatus(3, 11, false, true);
    s.SetOptionL(1);
    s.SetOptionA(0);
    s.SetStartInfo(CResRef() = "OSFORD", CPoint(1, 2));
    EXPECT_TRUE(Peers().GetSent().empty());
    EXPECT_EQ(s.GetOptionL(), 1);
    EXPECT_EQ(s.GetOptionA(), 0);
    EXPECT_TRUE(s.GetStartArea().GetResRefStr().IsEmpty());
}

TEST_F(SettingsSetterSides, TheHostDecidesAndAnnounces)
{
    Open(0);
    CMultiplayerSettings& s = Settings();
    s.SetPlayerListed(kArden, true, true);
    EXPECT_TRUE(Peers().GetSent().empty()) << "an id listed twice sends nothing";
    s.SetPlayerListed(kBrisk, false, true);
    EXPECT_FALSE(s.IsPlayerListed(kBrisk));
    s.SetPlayerListed(kBrisk, true, false);
    EXPECT_EQ(s.GetListedId(2), kBrisk) << "into the first free entry";
    EXPECT_EQ(Peers().CountSent('M', 'S'), 1);
    s.SetOptionI(3);
    s.SetOption9(1);
    s.SetOptionJ(0, false);
    s.SetStartInfo(CResRef() = "OSFORD", CPoint(320, 480));
    EXPECT_EQ(Peers().CountSent('M', 'S'), 4);
    EXPECT_EQ(s.GetOptionJ(), 0);
    Peers().Clear();
    s.SetOptionL(1);
    s.SetOptionA(0);
    ASSERT_EQ(Peers().GetSent().size(), 2u);
    for (const CPacket& sent : Peers().GetSent()) {
        EXPECT_EQ(sent.m_nPlayerId, 0);
        EXPECT_EQ(sent.m_nFlags, 0x300u);
    }
    EXPECT_EQ(Sent('M', 'l')[0].m_payload, Bytes{1});
    EXPECT_EQ(Sent('M', 'a')[0].m_payload, Bytes{0});
    // Without a session no setter acts.
    Network().CloseSession(true);
    s.SetOptionI(4);
    s.SetPermission(1, 6, true);
    EXPECT_EQ(s.GetOptionI(), 3);
}

TEST_F(SettingsBlockApply, AFreshHostsBlockGivesTheClientTheSameSets)
{
    Open(0);
    Settings().SetPermission(2, 0, true);
    Settings().SetStartInfo(CResRef() = "OSFORDHILL", CPoint(320, 480));
    Bytes block;
    Settings().Marshal(block);
    ASSERT_EQ(block.size(), 199u);
    EXPECT_EQ(block[190], 8) << "a longer start area goes as its first 8 characters";
    EXPECT_EQ(std::string(block.begin() + 191, block.end()), "OSFORDHI");
    EXPECT_EQ(ReadLE32(block.data() + 10 + 20 * 2), uint32_t(kBrisk));
    EXPECT_EQ(ReadLE32(block.data() + 143), uint32_t(kHost));
    std::vector<std::string> rows;
    for (int32_t nSlot = -1; nSlot < 6; nSlot++)
        rows.push_back(Row(nSlot));

    Open(1);
    for (uint8_t& n : m_pGame->GetLocalPermissions().m_permissions)
        n = 0;
    ASSERT_TRUE(Settings().Unmarshal(block.data(), uint32_t(block.size())));
    for (int32_t nSlot = -1; nSlot < 6; nSlot++)
        EXPECT_EQ(Row(nSlot), rows[size_t(nSlot + 1)]) << nSlot;
    EXPECT_EQ(LocalRow(), rows[2]) << "the game's own set is the local player's row";
    EXPECT_EQ(Settings().GetCharacterControllerId(5), kHost);
    EXPECT_EQ(Settings().GetStartArea().GetResRefStr(), CString("OSFORDHI"));
    EXPECT_EQ(Settings().GetStartPoint().y, 480);
    EXPECT_TRUE(Peers().GetSent().empty()) << "the same gore options ask nothing";
    EXPECT_FALSE(Settings().Unmarshal(block.data(), 198));
}

TEST_F(SettingsBlockApply, LowerGoreRemovalsResetsAndStatusChanges)
{
    Open(1);
    CGameOptions& options = m_pGame->GetOptions();
    options.m_gore = 1;
    options.m_nMemoryAccess = 5;
    TakeSettingsBlock([](uint8_t* pBlock) { WriteLE32(pBlock + 182, 3); });
    std::vector<CPacket> answer = Sent('M', '6');
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].m_payload, (Bytes{1, 0, 0, 0, 5, 0, 0, 0})) << "the former values";
    EXPECT_EQ(options.m_gore, 3u);
    EXPECT_EQ(options.m_nMemoryAccess, 0u);
    Peers().Clear();
    TakeSettingsBlock([](uint8_t*) {});
    EXPECT_TRUE(Peers().GetSent().empty()) << "values not lower ask nothing";

    // A character put in asks the host for its details, unless this
    // machine is joining a game not yet launched.
    TakeSettingsBlock([](uint8_t* pBlock) { pBlock[137 + 1] = 1; });
    std::vector<CPacket> details = Sent('P', 'D');
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].m_nPlayerId, kHost);
    EXPECT_EQ(details[0].m_payload, (Bytes{1, 0}));
    Settings().SetJoining(true);
    TakeSettingsBlock([](uint8_t* pBlock) { pBlock[137 + 2] = 1; });
    EXPECT_EQ(Sent('P', 'D').size(), 1u);
    TakeSettingsBlock([](uint8_t* pBlock) { pBlock[0] = 1, pBlock[137 + 3] = 1; });
    EXPECT_EQ(Sent('P', 'D').size(), 2u) << "once launched it asks";

    // The reset flag clears ready and status bytes and is never kept.
    TakeSettingsBlock([](uint8_t* pBlock) {
        pBlock[130] = 1;
        for (int i = 0; i < 6; i++)
            pBlock[131 + i] = pBlock[137 + i] = 0;
    });
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Settings().GetCharacterStatus(i), 0) << i;
    Bytes block;
    Settings().Marshal(block);
    EXPECT_EQ(block[130], 0);

    // A removal id takes that player out of the session.
    TakeSettingsBlock([](uint8_t* pBlock) { WriteLE32(pBlock + 10 + 20 * 2 + 16, kBrisk); });
    EXPECT_EQ(Network().FindPlayerSlot(kBrisk, false), -1);
    EXPECT_TRUE(Network().IsSessionOpen());
}

TEST_F(CharacterSlotActions, TheHostAppliesActionsEightToTwelve)
{
    Open(0);
    CMultiplayerSettings& s = Settings();
    MakeMember(kHost);
    MakeMember(kArden);
    MakeMember(kArden);
    s.SetCharacterController(1, 1);
    s.SetCharacterController(2, 1);
    s.SetCharacterReady(0, 1);
    s.SetCharacterStatus(0, 8, false, true);
    EXPECT_EQ(s.GetCharacterStatus(0), 2);
    EXPECT_EQ(s.GetCharacterReady(0), 0);
    EXPECT_NE(m_pGame->GetPartyOrderId(0), -1) << "the host's own character stays";
    EXPECT_EQ(Peers().CountSent('M', 'S'), 1);
    // Another player's character taken out is forgotten.
    s.SetCharacterStatus(1, 12);
    EXPECT_EQ(m_pGame->GetPartyOrderId(1), -1);
    // Put in by another player: its details are asked for, and its answer
    // brings the status; quietly (no details) it is in at once.
    Peers().Clear();
    s.SetCharacterStatus(2, 11, false, false);
    EXPECT_EQ(s.GetCharacterStatus(2), 0);
    std::vector<CPacket> details = Sent('P', 'D');
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].m_nPlayerId, kArden);
    EXPECT_EQ(details[0].m_payload, (Bytes{2, 0}));
    s.SetCharacterStatus(2, 10, true);
    EXPECT_EQ(s.GetCharacterStatus(2), 1);
    s.SetCharacterStatus(0, 11, false);
    EXPECT_EQ(s.GetCharacterStatus(0), 1) << "the host's own slot asks nobody";
    // Slot 6 and action 13 are refused.
    s.SetCharacterStatus(2, 13);
    s.SetCharacterStatus(6, 9);
    EXPECT_EQ(s.GetCharacterStatus(2), 1);
}

TEST_F(CharacterSlotActions, ControllersMoveAndComeBackToTheHost)
{
    Open(0);
    CMultiplayerSettings& s = Settings();
    MakeMember(kHost);
    s.SetCharacterStatus(0, 11);
    Peers().Clear();
    s.SetCharacterController(0, 4, true);
    EXPECT_EQ(s.GetCharacterControllerId(0), kHost) << "no player in network slot 4";
    s.SetCharacterController(0, 2, true, true);
    EXPECT_EQ(s.GetCharacterControllerId(0), kBrisk);
    EXPECT_EQ(Messages().GetCharacterDataMoves(), std::vector<int32_t>{0}) << "a character in play moves";
    EXPECT_EQ(Peers().CountSent('M', 'S'), 1);
    s.SetCharacterStatus(1, 8);
    s.SetCharacterController(1, 1);
    EXPECT_EQ(s.GetCharacterControllerId(1), kHost) << "not while being made";
    // In a game not yet launched the new controller is asked to pair the
    // character's object.
    m_pGame->SetGameLoaded(1);
    Peers().Clear();
    s.SetCharacterController(0, 1);
    std::vector<CPacket> pairing = Sent('O', 's');
    ASSERT_EQ(pairing.size(), 1u);
    EXPECT_EQ(pairing[0].m_nPlayerId, kArden);
    s.SetCharacterController(0, 2);
    m_pGame->SetGameLoaded(0);

    s.OverrideControllers(kArden);
    EXPECT_EQ(s.GetCharacterController(5), 1);
    s.RestoreControllers();
    EXPECT_EQ(s.GetCharacterController(0), 2);

    // A controller who is gone hands the character to the host.
    Peers().Clear();
    ASSERT_TRUE(Network().RemovePlayer(kBrisk, true));
    Peers().Clear();
    TakeSettingsBlock([](uint8_t* pBlock) { WriteLE32(pBlock + 143 + 4 * 3, 104); });
    EXPECT_EQ(s.GetCharacterController(3), 0);
    EXPECT_EQ(s.GetCharacterControllerId(3), kHost);
    EXPECT_GE(Peers().CountSent('M', 'S'), 1);
}

TEST_F(CharacterSlotActions, ALeaverLosesItsListingCharactersDialogAndStore)
{
    Open(0);
    CMultiplayerSettings& s = Settings();
    MakeMember(kArden);
    s.SetCharacterController(0, 1);
    s.SetCharacterStatus(0, 10, true);
    s.SetCharacterController(1, 1);
    s.SetCharacterStatus(1, 10, true);  // in the game, but no character there
    s.SetCharacterController(2, 1);
    s.SetCharacterStatus(2, 8);
    s.SetDialogOwner(kArden);
    s.SetStoreOwner(kArden, true);
    m_pGame->GetGameMode().SetMode(386);
    m_pApp->SelectEngine(m_pApp->GetStoreScreen());
    ASSERT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetStoreScreen());
    m_pApp->GetWorldScreen()->SetStoreCustomerLocal(false);
    const int32_t nRebuilds = m_pApp->GetStoreScreen()->GetListRebuildCount();

    ASSERT_TRUE(Network().RemovePlayer(kArden, true));
    EXPECT_FALSE(s.IsPlayerListed(kArden));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(s.GetCharacterControllerId(i), kHost) << i;
    EXPECT_EQ(s.GetCharacterStatus(0), 1);
    EXPECT_EQ(s.GetCharacterStatus(1), 0);
    EXPECT_EQ(s.GetCharacterStatus(2), 0);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), 1282);
    EXPECT_EQ(s.GetDialogOwner(), kHost);
    EXPECT_EQ(s.GetStoreOwner(), kHost);
    EXPECT_EQ(m_pApp->GetStoreScreen()->GetListRebuildCount(), nRebuilds + 1);
    EXPECT_TRUE(m_pApp->GetWorldScreen()->CanLeaveStore());

    // The world map on screen, open for a player who leaves: the host's now.
    m_pApp->GetWorldScreen()->SetWorldMapPlayer(kBrisk);
    m_pApp->SelectEngine(m_pApp->GetWorldMapScreen());
    ASSERT_TRUE(Network().RemovePlayer(kBrisk, true));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetWorldMapPlayer(), kHost);
}

TEST_F(SettingsRequestRules, TheHostChecksWhoAsksForWhat)
{
    Open(0);
    CMultiplayerSettings& s = Settings();
    s.SetPermission(1, 6, true);  // ARDEN leads; BRISK does not
    struct CCase {
        const char* pszWhat;
        int32_t nSender;
        uint8_t nCode;
        Bytes payload;
        bool bTaken;
        int nSettingsSent;
    };
    const CCase cases[] = {
        {"a player's request from a non-leader", 2, 'p', {0, 0, 0, 0, 4, 0, 0, 0, 1}, false, 0},
        {"the default set", 1, 'p', {0, 0, 0, 0, 4, 0, 0, 0, 1}, true, 1},
        {"the host's row", 1, 'p', {101, 0, 0, 0, 3, 0, 0, 0, 0}, true, 1},
        {"kind 8", 1, 'p', {103, 0, 0, 0, 8, 0, 0, 0, 1}, false, 0},
        {"an unknown player", 1, 'p', {104, 0, 0, 0, 4, 0, 0, 0, 1}, false, 0},
        {"a short permission", 1, 'p', {103, 0, 0, 0, 4, 0, 0, 0}, false, 0},
        {"controller id 0", 1, 'c', {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, true, 1},
        {"controller of slot 6", 1, 'c', {6, 0, 0, 0, 103, 0, 0, 0, 1, 0}, false, 0},
        {"ready from a non-controller", 2, 'r', {1, 0, 0, 0, 1}, false, 0},
        {"ready of slot 6", 0, 'r', {6, 0, 0, 0, 1}, false, 0},
        {"status from a non-controller", 2, 's', {1, 0, 11}, false, 0},
        {"status action 13", 2, 's', {3, 0, 13}, false, 0},
        {"status of slot 6", 2, 's', {6, 0, 9}, false, 0},
        {"another's listing from a non-leader", 2, 'y', {102, 0, 0, 0, 0}, false, 0},
        {"its own listing", 2, 'y', {103, 0, 0, 0, 0}, true, 1},
        {"a leader's listing", 1, 'y', {103, 0, 0, 0, 1}, true, 1},
        {"gore not lower", 2, '6', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, 0},
        {"a short gore request", 2, '6', {0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"option I from a non-leader", 2, 'i', {1}, false, 0},
        {"option 9 from a leader", 1, '9', {1}, true, 1},
        {"launch from a non-leader", 2, 'L', {1}, true, 0},
    };
    for (const CCase& c : cases) {
        Peers().Clear();
        EXPECT_EQ(Dispatch(c.nSender, 'M', c.nCode, c.payload), c.bTaken) << c.pszWhat;
        EXPECT_EQ(Peers().CountSent('M', 'S'), c.nSettingsSent) << c.pszWhat;
    }
    EXPECT_EQ(Row(-1), "00001001");
    EXPECT_EQ(Row(0), "11111111") << "the host's row stays whatever the value";
    EXPECT_EQ(Row(2), "00000001");
    EXPECT_EQ(s.GetCharacterControllerId(1), kHost);
    EXPECT_EQ(s.GetOptionI(), 7);
    EXPECT_EQ(s.GetOptionL(), 0);
    EXPECT_TRUE(s.IsPlayerListed(kArden));
    EXPECT_TRUE(s.IsPlayerListed(kBrisk));
    // BRISK's own characters: its ready byte and a status go through.
    s.SetCharacterController(3, 2);
    Peers().Clear();
    EXPECT_TRUE(Dispatch(2, 'M', 'r', {3, 0, 0, 0, 1}));
    EXPECT_EQ(s.GetCharacterReady(3), 1);
    EXPECT_TRUE(Dispatch(2, 'M', 's', {3, 0, 8}));
    EXPECT_EQ(s.GetCharacterStatus(3), 2);
    EXPECT_EQ(Peers().CountSent('M', 'S'), 2);
    // Lower gore options: the host takes them and tells everybody.
    CGameOptions& options = m_pGame->GetOptions();
    options.m_gore = 4;
    options.m_nMemoryAccess = 4;
    Peers().Clear();
    EXPECT_TRUE(Dispatch(2, 'M', '6', {2, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(options.m_gore, 2u);
    EXPECT_EQ(options.m_nMemoryAccess, 4u);
    EXPECT_EQ(Peers().CountSent('M', 'S'), 1);
    // A leader's launch is announced.
    EXPECT_TRUE(Dispatch(1, 'M', 'L', {1}));
    EXPECT_EQ(s.GetOptionL(), 1);
    EXPECT_EQ(Peers().CountSent('M', 'l'), 1);
    // The settings on request, to the asker alone.
    Peers().Clear();
    EXPECT_TRUE(Dispatch(2, 'M', 'D', {}));
    ASSERT_EQ(Sent('M', 'S').size(), 1u);
    EXPECT_EQ(Sent('M', 'S')[0].m_nPlayerId, kBrisk);
}

TEST_F(SettingsRequestRules, AClientTakesTheHostsWordOnly)
{
    Open(1);
    EXPECT_FALSE(Dispatch(0, 'M', 'S', Bytes(198, 0))) << "a short block";
    EXPECT_FALSE(Dispatch(2, 'M', 'a', {0})) << "not from the host";
    EXPECT_FALSE(Dispatch(0, 'M', 'a', {})) << "a short option";
    EXPECT_EQ(Settings().GetOptionA(), 1);
    EXPECT_TRUE(Dispatch(0, 'M', 'a', {0}));
    EXPECT_EQ(Settings().GetOptionA(), 0);
    // The host's permission change for this player: the game's own set too.
    for (uint8_t& n : m_pGame->GetLocalPermissions().m_permissions)
        n = 0;
    EXPECT_TRUE(Dispatch(0, 'M', 'p', {102, 0, 0, 0, 4, 0, 0, 0, 1}));
    EXPECT_EQ(m_pGame->GetLocalPermissions().m_permissions[4], 1);
}

TEST_F(KickPackets, AKickedPlayerIsToldTheOthersHearAndItLeaves)
{
    Open(0);
    Settings().SetPermission(1, 6, true);
    EXPECT_FALSE(Messages().KickPlayer("OSTAR")) << "never the host";
    EXPECT_FALSE(Messages().KickPlayer("CROW")) << "nobody of that name";
    EXPECT_TRUE(Peers().GetSent().empty());
    const Bytes brisk = {5, 'B', 'R', 'I', 'S', 'K'};
    EXPECT_FALSE(Dispatch(2, 'K', 'R', {5, 'A', 'R', 'D', 'E', 'N'})) << "from a non-leader";
    EXPECT_FALSE(Dispatch(1, 'K', 'R', {5, 'O', 'S', 'T', 'A', 'R'})) << "naming the host";
    EXPECT_FALSE(Dispatch(1, 'K', 'R', {6, 'B', 'R', 'I', 'S', 'K'})) << "shorter than its name";
    Bytes longName = {40};
    longName.insert(longName.end(), 40, 'B');
    EXPECT_FALSE(Dispatch(1, 'K', 'R', longName)) << "longer than any name";
    EXPECT_TRUE(Peers().GetSent().empty());
    EXPECT_EQ(Network().GetPlayerCount(), 3u);

    EXPECT_TRUE(Dispatch(1, 'K', 'R', brisk));
    std::vector<CPacket> told = Sent('K', 'S');
    ASSERT_EQ(told.size(), 1u) << "only ARDEN is neither the host nor the kicked";
    EXPECT_EQ(told[0].m_nPlayerId, kArden);
    EXPECT_EQ(told[0].m_payload, (Bytes{103, 0, 0, 0}));
    std::vector<CPacket> kicked = Sent('K', 'H');
    ASSERT_EQ(kicked.size(), 1u);
    EXPECT_EQ(kicked[0].m_nPlayerId, kBrisk);
    EXPECT_TRUE(kicked[0].m_payload.empty());
    EXPECT_EQ(Network().FindPlayerSlot(kBrisk, false), -1);
    EXPECT_TRUE(Network().IsSessionOpen());
}

TEST_F(KickPackets, AClientKicksItselfAndHearsOfKicks)
{
    Open(1);
    EXPECT_FALSE(Messages().KickPlayer("OSTAR"));
    EXPECT_TRUE(Messages().KickPlayer("ARDEN")) << "a client may kick itself";
    ASSERT_EQ(Sent('K', 'R').size(), 1u);
    EXPECT_EQ(Sent('K', 'R')[0].m_payload, (Bytes{5, 'A', 'R', 'D', 'E', 'N'}));
    EXPECT_FALSE(Dispatch(2, 'K', 'S', {103, 0, 0, 0})) << "not from the host";
    EXPECT_FALSE(Dispatch(0, 'K', 'S', {103, 0, 0})) << "short";
    EXPECT_TRUE(Dispatch(0, 'K', 'S', {103, 0, 0, 0}));
    EXPECT_EQ(Network().FindPlayerSlot(kBrisk, false), -1);
    EXPECT_TRUE(Network().IsSessionOpen());
    EXPECT_TRUE(Dispatch(0, 'K', 'H', {}));
    EXPECT_FALSE(Network().IsSessionOpen()) << "the kicked player's session ends at once";
}

TEST_F(LaunchOptionL, TheHostsSetUpTakesAClientToTheMultiplayerScreen)
{
    Open(1);
    CScreenMultiPlayer* pScreen = m_pApp->GetMultiPlayerScreen();
    CScreenRecord* pRecord = m_pApp->GetRecordScreen();
    // The record screen while character generation borrows it keeps the
    // player where it is.
    pRecord->SetFromCharGen(true);
    m_pApp->SelectEngine(pRecord);
    ASSERT_EQ(m_pApp->GetActiveEngine(), pRecord);
    m_pGame->GetGameMode().SetMode(0);
    EXPECT_FALSE(Dispatch(2, 'M', 'l', {1})) << "not from the host";
    EXPECT_FALSE(Dispatch(0, 'M', 'l', {1, 0})) << "too long";
    EXPECT_TRUE(Dispatch(0, 'M', 'l', {1}));
    EXPECT_EQ(Settings().GetOptionL(), 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), pRecord);
    EXPECT_EQ(pScreen->GetEngineState(), 0);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), 0);

    pRecord->SetFromCharGen(false);
    EXPECT_TRUE(Dispatch(0, 'M', 'l', {1}));
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), 4);
    EXPECT_EQ(pScreen->GetEngineState(), 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), pScreen);

    // Already on the multiplayer screen in the game's party view: it goes
    // back to the set-up.
    pScreen->SetEngineState(2);
    m_pGame->GetGameMode().SetMode(0);
    EXPECT_TRUE(Dispatch(0, 'M', 'l', {1}));
    EXPECT_EQ(pScreen->GetEngineState(), 1);
    EXPECT_FALSE(pScreen->IsLaunching());
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), 0);
    EXPECT_TRUE(Dispatch(0, 'M', 'l', {0}));
    EXPECT_EQ(Settings().GetOptionL(), 0);
}

}  // namespace
