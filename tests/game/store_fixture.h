#pragma once

// The application over an installation whose override folder holds the
// items that the store tests trade and the two price-modifier tables.
// Stores are put straight into the resource manager, as a saved game or a
// host would have left them.
//
// Items: ARROWX arrows (stack 40, price 2), FREEARW free arrows (stack 40,
// price 0), POTIONX potions (category 9, stack 10, price 50), SWORDX
// (price 100, lore 10), CHEAPX (price 1), GEMX (category 34, price 50),
// WANDX (10 charges, price 1000), WANDFULL (the same with ability flag
// 0x800), BAGX (category 36), MILKX (expires into SOURX), SOURX.
// Price modifiers: reputation r gives 100 + (10 - r) x 5, charisma c gives
// (10 - c) x 2.

#include <SDL.h>

#include <string>
#include <vector>

#include "sdl_log_lines.h"

#include "creature/Item.h"
#include "game/Store.h"
#include "game/game_fixture.h"
#include "game/sto_writer.h"
#include "messages/ObjectMessage.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "resource/Res.h"

class StoreTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteItems();
        WriteOverride("REPMODST.2da", OneRow(20, [](int r) { return 100 + (10 - r) * 5; }));
        WriteOverride("CHRMODST.2da", OneRow(25, [](int c) { return (10 - c) * 2; }));
        Start();
    }

    // The store's resource with that data; nOverride 0 is a copy this game
    // wrote or received, -1 one it did not.
    static void PutStore(const char* pszName, const sto_writer::Bytes& bytes, int32_t nOverride = 0)
    {
        CRes* pRes = GetResObject(Name(pszName), RES_TYPE_STO, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), nOverride, true);
    }
    static void PutStore(const char* pszName, const sto_writer::Store& store, int32_t nOverride = 0)
    {
        PutStore(pszName, sto_writer::Write(store), nOverride);
    }

    // The store resource's data now; empty when there is none.
    static sto_writer::Bytes StoreBytes(const char* pszName)
    {
        CRes* pRes = GetResObject(Name(pszName), RES_TYPE_STO, false);
        const auto* p = static_cast<const uint8_t*>(CRes::Demand(pRes));
        return p != nullptr ? sto_writer::Bytes(p, p + pRes->GetSize()) : sto_writer::Bytes();
    }

    static CResRef Name(const char* pszName)
    {
        CResRef resRef;
        resRef = pszName;
        return resRef;
    }

    static CItem Item(const char* pszName, uint16_t nCount0 = 1, uint32_t nFlags = 1)
    {
        CItem item(Name(pszName), nCount0, 0, 0, 0, nFlags);
        return item;
    }

    // ---- Sessions: this machine alone, its peers' packets scripted

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CObjectMessageHandler& Handler() { return m_pApp->GetObjectMessageHandler(); }

    // A peer's object message arriving here.
    void InjectMessage(int32_t nFromPlayer, const CObjectMessage& message)
    {
        std::vector<uint8_t> payload;
        message.Marshal(payload);
        Packets().Inject(nFromPlayer, 'C', message.GetSubtype(), payload);
    }

    // The codes of the packets sent so far, as "C78 RD ..." ('C' packets
    // by subtype).
    std::string SentCodes()
    {
        std::string codes;
        for (const CPacket& packet : Packets().GetSent()) {
            codes += codes.empty() ? "" : " ";
            codes += char(packet.m_nCode1);
            codes += packet.m_nCode1 == 'C' ? std::to_string(packet.m_nCode2) : std::string(1, char(packet.m_nCode2));
        }
        return codes;
    }

private:
    template <class F>
    static std::string OneRow(int nColumns, F value)
    {
        std::string text = "2DA V1.0\n0\n";
        for (int c = 1; c <= nColumns; c++)
            text += " " + std::to_string(c);
        text += "\nVALUE";
        for (int c = 1; c <= nColumns; c++)
            text += " " + std::to_string(value(c));
        return text + "\n";
    }

    void WriteItem(const std::string& name, const sto_writer::Item& item) const
    {
        sto_writer::Bytes bytes = sto_writer::WriteItem(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    void WriteItems() const
    {
        using sto_writer::Ability;
        WriteItem("ARROWX", {5, 2, 40, 0, "", {}});
        WriteItem("FREEARW", {5, 0, 40, 0, "", {}});
        WriteItem("POTIONX", {9, 50, 10, 0, "", {}});
        WriteItem("SWORDX", {20, 100, 1, 10, "", {}});
        WriteItem("CHEAPX", {20, 1, 1, 0, "", {}});
        WriteItem("GEMX", {34, 50, 1, 0, "", {}});
        WriteItem("WANDX", {35, 1000, 1, 0, "", {Ability{10, 0}}});
        WriteItem("WANDFULL", {35, 1000, 1, 0, "", {Ability{10, 0x800}}});
        WriteItem("BAGX", {36, 10, 1, 0, "", {}});
        WriteItem("MILKX", {20, 4, 1, 0, "SOURX", {}});
        WriteItem("SOURX", {20, 1, 1, 0, "", {}});
    }
};
