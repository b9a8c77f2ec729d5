#pragma once

// The real application and game object, with helpers that make objects
// controlled by a given player and open a session as host or client.

#include "game/game_fixture.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"

class MessageTest : public VisGameTest {
protected:
    // Players 101..103 in slots 0..2, the host in slot 0.
    static constexpr int32_t kHostPlayer = 101;
    static constexpr int32_t kClientPlayer = 102;
    static constexpr int32_t kThirdPlayer = 103;

    CObjectMessageHandler& Handler() { return m_pApp->GetObjectMessageHandler(); }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    // A registered creature (not built from a record) controlled by the
    // player; the table owns it.
    CGameSprite* MakeSprite(int32_t nController)
    {
        auto* pSprite = new CGameSprite(nullptr, 0);
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pSprite), 0);
        pSprite->SetControllingPlayer(nController);
        return pSprite;
    }

    // A whole 'C' packet of the message as the sender marshals it.
    static std::vector<uint8_t> Packet(const CObjectMessage& message)
    {
        std::vector<uint8_t> payload;
        message.Marshal(payload);
        std::vector<uint8_t> packet = {0xFF, 'C', message.GetSubtype()};
        packet.insert(packet.end(), payload.begin(), payload.end());
        return packet;
    }
};
