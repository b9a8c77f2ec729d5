// Any bytes as a party slot's full data ('P','u') or details ('P','d'),
// from the slot's controller or from the host, on the host or a client.
// The first byte chooses: bit 0 the code, bit 1 this machine a client,
// bit 2 the host as sender (else the controller), bits 3-5 the party slot
// (modulo 6), bit 6 whether the rest is written over a whole packet of the
// area's first creature (at the offset that the next two bytes give) or is
// the payload itself. A packet is applied whole or refused whole; the
// party slot's character then resolves, and marshals again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "multiplayer/CharacterPayload.h"

namespace {

volatile uint32_t g_nSink;

// The whole packet that this machine sends for the slot.
std::vector<uint8_t> WholePacket(CMultiplayerMessages& messages, CPacketQueue& queue, uint8_t nCode2, int32_t nSlot)
{
    queue.Clear();
    if (nCode2 == 'u')
        messages.SendCharacterData(fuzz_game::kPlayers[2], nSlot, true);
    else
        messages.SendCharacterDetails(fuzz_game::kPlayers[2], nSlot, true);
    std::vector<uint8_t> payload;
    if (!queue.GetSent().empty())
        payload = queue.GetSent().back().m_payload;
    queue.Clear();
    return payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3 || nSize > 0x8000)
        return 0;
    const uint8_t nChoice = pData[0];
    const uint8_t nCode2 = (nChoice & 1) != 0 ? 'd' : 'u';
    const bool bClient = (nChoice & 2) != 0;
    const int32_t nSlot = ((nChoice >> 3) & 7) % 6;
    CGameArea& area = fuzz_game::ResetGame(bClient ? 1 : 0);
    COstrelMesoth& app = fuzz_game::App();
    CVisGame& game = *app.GetObjectGame();
    CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    CPacketQueue& queue = app.GetNetwork().GetPacketQueue();
    // The slot's character is the area's first creature, run by player 103
    // (network slot 2).
    CGameSprite& member = *area.GetActors()[0];
    const int32_t nId = member.GetId();
    game.SetPartyOrderId(nSlot, nId);
    CMultiplayerSettings& settings = game.GetMultiplayerSettings();
    if (bClient) {
        std::vector<uint8_t> block;
        settings.Marshal(block);
        WriteLE32(block.data() + 143 + 4 * nSlot, uint32_t(fuzz_game::kPlayers[2]));
        settings.Unmarshal(block.data(), uint32_t(block.size()));
    } else {
        settings.SetCharacterController(nSlot, 2);
    }
    std::vector<uint8_t> payload(pData + 3, pData + nSize);
    if ((nChoice & 0x40) != 0) {
        std::vector<uint8_t> whole = WholePacket(messages, queue, nCode2, nSlot);
        const size_t nAt = whole.empty() ? 0 : ReadLE16(pData + 1) % whole.size();
        for (size_t i = 0; i < payload.size() && nAt + i < whole.size(); i++)
            whole[nAt + i] = payload[i];
        payload = whole;
    }
    const int32_t nSender = (nChoice & 4) != 0 ? 0 : 2;
    std::vector<uint8_t> datagram = {0xFF, 'P', nCode2};
    datagram.insert(datagram.end(), payload.begin(), payload.end());
    messages.DispatchPacket(nSender, datagram);
    if (messages.IsApplyingObjectAdd() || messages.IsApplyingObjectDelete())
        abort();
    // The slot's character, the old or a new one, is a whole creature.
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(game.GetCharacterId(nSlot), pObject) == 0) {
        auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
        if (pSprite == nullptr)
            abort();
        if (nCode2 == 'u' && game.GetCharacterId(nSlot) != nId)
            abort();
        std::vector<uint8_t> again = WholePacket(messages, queue, 'u', nSlot);
        CCharacterPayload parts;
        if (!CMultiplayerMessages::ReadCharacterData(again.data(), again.size(), parts))
            abort();
        g_nSink = uint32_t(again.size());
    }
    queue.Clear();
    game.DeleteQueuedObjects();
    return 0;
}
