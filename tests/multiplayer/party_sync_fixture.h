#pragma once

// The real game over an in-process session on the loop-back transport:
// players 101..103 in network slots 0..2, the host in slot 0. Creatures and
// areas come from the installation's override folder; what this machine
// sends is read back from the packet queue, what its peers send is
// injected there.

#include <SDL.h>

#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/game_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"

class PartySyncTest : public VisGameTest {
protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr int32_t kHost = 101, kClient = 102, kThird = 103;

    void SetUp() override
    {
        VisGameTest::SetUp();
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        VisGameTest::TearDown();
    }

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CMultiplayerMessages& Exchange() { return m_pApp->GetMultiplayerMessages(); }
    CMultiplayerSettings& Settings() { return m_pGame->GetMultiplayerSettings(); }
    CRemoteIdMap& Ids() { return m_pGame->GetRemoteIdMap(); }
    bool Logged(const std::string& text) const { return m_log.find(text) != std::string::npos; }

    // The packets sent with that code, oldest first.
    std::vector<CPacket> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<CPacket> packets;
        for (const CPacket& packet : Packets().GetSent())
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                packets.push_back(packet);
        return packets;
    }
    // A peer's packet, handled as the frame's dispatch does.
    void Receive(int32_t nFrom, uint8_t nCode1, uint8_t nCode2, const Bytes& payload)
    {
        Packets().Inject(nFrom, nCode1, nCode2, payload);
        Exchange().ProcessPackets();
    }

    // An empty area "OSVALE" of 640 x 480 pixels in the installation, and the application
    // started over it with the talk table's overrides ready.
    void StartWithArea()
    {
        area_writer::Area area;
        area.header.U16(0x10, 640).U16(0x12, 480);  // width and height in pixels
        const area_writer::Bytes bytes = area_writer::Write(area);
        WriteOverride("OSVALE.are", std::string(bytes.begin(), bytes.end()));
        Start();
        m_pApp->GetTlkTable().LoadOverrides();
    }
    CGameArea* LoadArea(const char* pszName) { return m_pGame->LoadArea(pszName, 0, 0, 0); }

    static CGameObject* Object(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        CObjectTable::GetObject(nId, pObject);
        return pObject;
    }
    static CGameSprite* Sprite(int32_t nId) { return dynamic_cast<CGameSprite*>(Object(nId)); }
    CGameSprite* Member(int32_t nPartySlot) { return Sprite(m_pGame->GetCharacterId(nPartySlot)); }

    // Party slot n's controller: a network slot. A client takes it as the
    // host's settings say.
    void GiveSlot(int32_t nPartySlot, int32_t nPlayerSlot)
    {
        if (m_pApp->GetNetwork().IsHost()) {
            Settings().SetCharacterController(nPartySlot, nPlayerSlot);
            return;
        }
        const int32_t nId = m_pApp->GetNetwork().GetPlayerID(nPlayerSlot);
        TakeSettingsBlock([&](uint8_t* pBlock) { WriteLE32(pBlock + 143 + 4 * nPartySlot, uint32_t(nId)); });
    }

    std::string m_log;

private:
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};
