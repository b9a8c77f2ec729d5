#pragma once

// The real application and game object, with helpers that make objects
// controlled by a given player and open a session as host or client.

#include <memory>
#include <vector>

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
        // A rebuild kills a creature whose ability scores are below 1, as
        // they are in an empty record.
        CCreatureFileHeader& base = pSprite->GetBaseStats();
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pSprite), 0);
        pSprite->SetControllingPlayer(nController);
        return pSprite;
    }

    // Marshalled, read into a fresh message, marshalled again: the same
    // bytes; and every shorter or longer payload refused.
    static void CheckWireRoundTrip(const CObjectMessage& message)
    {
        SCOPED_TRACE(int(message.GetSubtype()));
        std::vector<uint8_t> bytes;
        message.Marshal(bytes);
        std::unique_ptr<CObjectMessage> pCopy(CObjectMessage::Create(message.GetSubtype()));
        ASSERT_NE(pCopy, nullptr);
        ASSERT_TRUE(pCopy->Unmarshal(bytes.data(), uint32_t(bytes.size())));
        std::vector<uint8_t> again;
        pCopy->Marshal(again);
        EXPECT_EQ(again, bytes);
        for (size_t n = 0; n < bytes.size(); n++) {
            std::unique_ptr<CObjectMessage> pCut(CObjectMessage::Create(message.GetSubtype()));
            EXPECT_FALSE(pCut->Unmarshal(bytes.data(), uint32_t(n))) << n << " of " << bytes.size() << " bytes";
        }
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(pCopy->Unmarshal(longer.data(), uint32_t(longer.size())));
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
