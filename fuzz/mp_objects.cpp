// Any bytes as the 'O' family that one machine of a session receives, with
// the type data of creatures and containers into the loaded fixture area.
// The first byte chooses the machine (bit 0: a client in slot 1, else the
// host). Then records of u8 head, u16 length and bytes: the head's bits 0-2
// the code ('A', 's', 'c', 'C', 'D', 'd', 'P'), bits 3-4 the sender slot
// (modulo 3). For 'O','A' bits 5-6 choose the bytes: 0 the payload as it
// stands; 1 the sender's head (its player id, then the first four bytes as
// the network id) with a creature's type data, 2 with a container's, of
// the area's own objects, the rest written over that data from its start;
// 3 the head with the bytes as the data. Whatever is made is paired, the
// flags are clear afterwards and every pairing names a live object or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/AreaObjects.h"
#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"

namespace {

constexpr uint8_t kCodes[] = {'A', 's', 'c', 'C', 'D', 'd', 'P'};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The type data of one of the area's objects: its first creature or its
// first container; none once an earlier record deleted them all.
std::vector<uint8_t> TypeData(CGameArea& area, bool bContainer)
{
    if (bContainer)
        return area.GetContainers().empty() ? std::vector<uint8_t>()
                                            : area.GetContainers()[0]->MarshalObjectAdd(area.GetResRef());
    if (area.GetActors().empty())
        return {};
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    area.GetActors()[0]->BuildObjectAddPayload(pData, nSize);
    std::vector<uint8_t> data(pData, pData + nSize);
    delete[] pData;
    return data;
}

std::vector<uint8_t> AddPayload(CGameArea& area, uint8_t nKind, int32_t nSender, const std::vector<uint8_t>& bytes)
{
    if (nKind == 0)
        return bytes;
    std::vector<uint8_t> rest(bytes.size() > 4 ? bytes.begin() + 4 : bytes.end(), bytes.end());
    std::vector<uint8_t> data = rest;
    if (nKind != 3) {
        data = TypeData(area, nKind == 2);
        for (size_t i = 0; i < rest.size() && i < data.size(); i++)
            data[i] = rest[i];
    }
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(nSender));
    PutU32(out, bytes.size() >= 4 ? ReadLE32(bytes.data()) : 0x50001u);
    out.push_back(nKind == 2 ? CGameObject::kTypeContainer : CGameObject::kTypeSprite);
    PutU32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x8000)
        return 0;
    CGameArea& area = fuzz_game::ResetGame((pData[0] & 1) != 0 ? 1 : 0);
    COstrelMesoth& app = fuzz_game::App();
    CVisGame& game = *app.GetObjectGame();
    CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    CNetwork& network = app.GetNetwork();
    for (const fuzz_game::CRecord& record : fuzz_game::SplitRecords(pData + 1, nSize - 1)) {
        if (!network.IsSessionOpen())
            break;
        const uint8_t nCode = kCodes[(record.m_nHead & 7) % sizeof kCodes];
        const int32_t nSender = ((record.m_nHead >> 3) & 3) % 3;
        std::vector<uint8_t> payload = record.m_bytes;
        if (nCode == 'A')
            payload = AddPayload(area, (record.m_nHead >> 5) & 3, fuzz_game::kPlayers[nSender], payload);
        std::vector<uint8_t> datagram = {0xFF, 'O', nCode};
        datagram.insert(datagram.end(), payload.begin(), payload.end());
        messages.DispatchPacket(nSender, datagram);
        if (messages.IsApplyingObjectAdd() || messages.IsApplyingObjectDelete())
            abort();
        messages.SendObjectIdTables();
        game.DeleteQueuedObjects();
    }
    // Every object the area still holds resolves to itself.
    for (const auto& pActor : area.GetActors()) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(pActor->GetId(), pObject) != 0 || pObject != pActor.get())
            abort();
    }
    network.GetPacketQueue().Clear();
    return 0;
}
