#pragma once

// The running program with the multiplayer screen over an in-process
// session: OSTAR hosts in network slot 0, ARDEN is slot 1; this machine is
// either. The session's far side is the packet queue, answered by a
// scripted peer, and every wait of the exchange reads the tests' clock.

#include <functional>
#include <string>
#include <vector>

#include "app/install/mp_resources.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "one_member_save.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"

namespace mp_screen_fixture {

namespace mr = mp_resources;
using Bytes = std::vector<uint8_t>;

inline constexpr int32_t kHost = 101, kArden = 102;

// The tests' clock: each reading moves it on by the step.
inline uint32_t g_nClock = 0;
inline uint32_t g_nClockStep = 1;
inline std::function<void()> g_onTick;
inline uint32_t TestClock()
{
    g_nClock += g_nClockStep;
    if (g_onTick)
        g_onTick();
    return g_nClock;
}

// The scripted peer: sees every packet this machine sends, and keeps them
// past the session's end.
inline std::function<void(CPacketQueue&, const CPacket&)> g_peer;
inline std::vector<CPacket> g_sent;
inline void Peer(CPacketQueue& queue, const CPacket& sent)
{
    g_sent.push_back(sent);
    if (g_peer)
        g_peer(queue, sent);
}

class MultiplayerScreenTest : public OneMemberSaveTest {
protected:
    void SetUp() override
    {
        OneMemberSaveTest::SetUp();
        g_nClock = 0;
        g_nClockStep = 1;
        g_onTick = nullptr;
        g_peer = nullptr;
        CMultiplayerMessages::SetWaitClock(&TestClock);
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
    }
    void TearDown() override
    {
        if (m_pApp != nullptr)
            Packets().SetPeer(nullptr);
        g_peer = nullptr;
        g_onTick = nullptr;
        CMultiplayerMessages::SetWaitClock(nullptr);
        OneMemberSaveTest::TearDown();
    }

    CNetwork& Network() { return m_pApp->GetNetwork(); }
    CPacketQueue& Packets() { return Network().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    CMultiplayerSettings& Settings() { return GameObject()->GetMultiplayerSettings(); }
    CScreenMultiPlayer* Screen() { return m_pApp->GetMultiPlayerScreen(); }
    CScreenWorld* World() { return m_pApp->GetWorldScreen(); }

    // The session with this machine in nLocalSlot, fresh settings, both
    // players listed, the peer answering.
    void OpenSession(int32_t nLocalSlot, int nPlayers = 2)
    {
        static const int32_t kIds[6] = {kHost, kArden, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        int32_t ids[6] = {};
        for (int i = 0; i < nPlayers; i++)
            ids[i] = kIds[i];
        Network().OpenLocalSession(ids, 0, nLocalSlot, kNames);
        Settings().Reset();
        for (int i = 0; i < 6; i++)
            Settings().SetListedId(i, ids[i]);
        Packets().Clear();
        g_sent.clear();
        Packets().SetPeer(&Peer);
    }

    // The one-member save loaded as the session's game.
    void LoadParty()
    {
        WriteSave("000000012-Cellar", OneMemberSave(), "mpsave");
        WriteSave("000000012-Cellar", OneMemberSave(), "save");
        GameObject()->SetSaveName("000000012-Cellar");
        ASSERT_TRUE(GameObject()->LoadGame(false, false));
        ASSERT_NE(GameObject()->GetPartyOrderId(0), -1);
    }

    // Edits the settings as a block from the host would.
    void EditSettings(const std::function<void(uint8_t*)>& edit)
    {
        std::vector<uint8_t> block;
        Settings().Marshal(block);
        edit(block.data());
        Settings().Unmarshal(block.data(), uint32_t(block.size()));
    }
    // Party slot n: status, ready flag and controlling player.
    void SetSlot(int32_t nSlot, uint8_t nStatus, uint8_t bReady, int32_t nController)
    {
        EditSettings([&](uint8_t* p) {
            p[137 + nSlot] = nStatus;
            p[131 + nSlot] = bReady;
            WriteLE32(p + 143 + 4 * nSlot, uint32_t(nController));
        });
    }
    void SetOptions(uint8_t nL, uint8_t nA)
    {
        EditSettings([&](uint8_t* p) { p[0] = nL, p[1] = nA; });
    }

    // The screen opened in a state and one frame drawn.
    std::vector<uint32_t> Open(int32_t nState)
    {
        Screen()->SetEngineState(nState);
        m_pApp->SelectEngine(Screen());
        return Step();
    }

    CUIPanel* MainPanel() { return Screen()->GetManager()->GetPanel(0); }
    CUIControlBase* Control(uint32_t nId) { return MainPanel()->GetControl(nId); }
    std::string LabelText(uint32_t nId)
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Control(nId));
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "?";
    }
    // The chat display's entries that hold the text.
    int ChatCount(const std::string& text)
    {
        auto* pChat = dynamic_cast<CUIControlTextDisplay*>(Control(CScreenMultiPlayer::kChatDisplay));
        int n = 0;
        for (int32_t i = 0; pChat != nullptr && i < pChat->GetEntryCount(); i++) {
            CString strName, strText;
            if (pChat->GetEntryText(i, strName, strText) && std::string(static_cast<const char*>(strText)) == text)
                n++;
        }
        return n;
    }
    // The packets sent with that code, oldest first.
    std::vector<CPacket> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<CPacket> out;
        for (const CPacket& packet : g_sent)
            if (!packet.m_bRaw && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                out.push_back(packet);
        return out;
    }
    // The codes of what was sent, sync points as "S:kind id".
    std::vector<std::string> SentCodes(const std::vector<std::string>& keep)
    {
        std::vector<std::string> out;
        for (const CPacket& packet : g_sent) {
            if (packet.m_bRaw)
                continue;
            std::string code{char(packet.m_nCode1), char(packet.m_nCode2)};
            if (code == "SS" && packet.m_payload.size() == 2)
                code += std::string(":") + char(packet.m_payload[0]) + char(packet.m_payload[1]);
            else if (code == "RD" && packet.m_payload.size() > 4)
                code += ":" + std::string(packet.m_payload.begin() + 4, packet.m_payload.end());
            for (const std::string& k : keep)
                if (code.rfind(k, 0) == 0)
                    out.push_back(code);
        }
        return out;
    }
    void PressKeys(std::initializer_list<int32_t> keys)
    {
        for (int32_t nKey : keys)
            PressKey(nKey);
    }
    void Hold(int32_t nKey, bool bDown)
    {
        SDL_Event event{};
        event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = nKey;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }
};

}  // namespace mp_screen_fixture
