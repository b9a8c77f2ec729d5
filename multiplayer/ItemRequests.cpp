// Item exchanges with objects that another player controls. The player who
// controls a container or a creature owns its items: another player's
// exchange is run there and answered.
//
//   item block   0 u8 name length n (at most 8), 1 n bytes of name,
//              1+n u16 usage count 1, 3+n u16 usage count 2,
//              5+n u16 usage count 3, 7+n u16 expiry, 9+n u32 item flags
//   'I','R'      0 u8 kind: 'G' container slot, 'g' backpack slot,
//                  'P' equipment placement test
//                1 u32 player id of the object's controller
//                5 u32 the object's id on the controller's machine
//                9 u16 slot, 11 u16 count
//               13 u8 1 when an item block follows (the offered hand)
//               14 the item block
//   'I','r'      0 u8 done; only when done: 1 u8 1 when an item block
//                  follows, 2 the block of the item the requester now
//                  holds; the last 4 bytes u32 result (-1 when not run)
// Both go to one player (reliable). A request whose pair the controller's
// id map does not know, or that arrives while the controller itself waits
// for an answer, is answered "not done".

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "script/GameObject.h"

namespace {

constexpr size_t kRequestHead = 14;
constexpr size_t kItemBlockFixed = 13;  // the block without the name's bytes

// The counters as the item keeps them (its stored record), whatever its
// abilities make of them.
void PutItemBlock(std::vector<uint8_t>& out, const CItem& item)
{
    uint8_t record[CItemRecord::kSize];
    item.GetItemRecord(record);
    size_t nName = 0;
    while (nName < 8 && record[nName] != 0)
        nName++;
    size_t nAt = out.size();
    out.resize(nAt + kItemBlockFixed + nName);
    uint8_t* p = out.data() + nAt;
    p[0] = uint8_t(nName);
    memcpy(p + 1, record, nName);
    memcpy(p + 1 + nName, record + 0x0A, 6);   // usage counts 1..3
    memcpy(p + 7 + nName, record + 0x08, 2);   // expiry
    memcpy(p + 9 + nName, record + 0x10, 4);   // flags
}

// A new item from the block at nAt; null, with nAt unchanged, when the
// block does not fit before nEnd.
CItem* ReadItemBlock(const std::vector<uint8_t>& in, size_t& nAt, size_t nEnd)
{
    if (nAt >= nEnd || in[nAt] > 8 || nEnd - nAt < kItemBlockFixed + in[nAt])
        return nullptr;
    const uint8_t* p = in.data() + nAt;
    size_t nName = p[0];
    uint8_t name[8] = {};
    memcpy(name, p + 1, nName);
    CResRef resRef;
    resRef.CopyResRef(name);
    auto* pItem = new CItem(resRef, ReadLE16(p + 1 + nName), ReadLE16(p + 3 + nName), ReadLE16(p + 5 + nName),
                            ReadLE16(p + 7 + nName), ReadLE32(p + 9 + nName));
    nAt += kItemBlockFixed + nName;
    return pItem;
}

}  // namespace

bool CMultiplayerMessages::RequestItem(uint8_t nKind, int32_t nId, uint16_t nSlot, CItem*& pHand, uint32_t& nStrref,
                                       uint16_t nCount)
{
    m_nLastItemRequest = nKind;
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CGameObject* pObject;
    if (pNetwork == nullptr || CObjectTable::GetObject(nId, pObject) != 0)
        return false;
    int32_t nController = pObject->GetControllingPlayer();
    int32_t nControllerSlot = pNetwork->FindPlayerSlot(nController, false);
    if (nControllerSlot < 0 || nControllerSlot == pNetwork->GetLocalPlayerSlot())
        return false;
    std::vector<uint8_t> out;
    out.reserve(kRequestHead + kItemBlockFixed + 8);
    out.resize(kRequestHead);
    out[0] = nKind;
    WriteLE32(&out[1], uint32_t(nController));
    WriteLE32(&out[5], uint32_t(pObject->GetRemoteObjectId()));
    WriteLE16(&out[9], nSlot);
    WriteLE16(&out[11], nCount);
    out[13] = pHand != nullptr ? 1 : 0;
    if (pHand != nullptr)
        PutItemBlock(out, *pHand);
    if (!pNetwork->SendSpecialMessage(nController, CNetwork::kSendReliable, 'I', 'R', out))
        return false;
    // A controller that stays but never answers lets go after the client
    // time-out.
    const uint32_t nLimit = uint32_t(GetClientTimeout()) * 1000u;
    const uint32_t nStart = WaitTicks();
    CPacket answer;
    if (!WaitForMessage(nController, 'I', 'r', answer, [&] { return WaitTicks() - nStart < nLimit; })) {
        nStrref = uint32_t(-1);
        return false;
    }
    return ApplyItemReply(answer, pHand, nStrref) != 0;
}

uint8_t CMultiplayerMessages::ApplyItemReply(const CPacket& packet, CItem*& pHand, uint32_t& nResult)
{
    const std::vector<uint8_t>& in = packet.m_payload;
    if (in.size() < 5 || (in[0] != 0 && in.size() < 6)) {
        packet_access::LogDropped(packet);
        nResult = uint32_t(-1);
        return 0;
    }
    size_t nEnd = in.size() - 4;
    uint8_t bDone = in[0] != 0 ? 1 : 0;
    if (bDone != 0) {
        size_t nAt = 2;
        CItem* pNew = in[1] != 0 ? ReadItemBlock(in, nAt, nEnd) : nullptr;
        if ((in[1] != 0 && pNew == nullptr) || nAt != nEnd) {
            delete pNew;
            packet_access::LogDropped(packet);
            nResult = uint32_t(-1);
            return 0;
        }
        // The hand's old item may still be drawn: it waits for deletion.
        if (pHand != nullptr) {
            if (CVisGame* pGame = Game())
                pGame->QueueObjectForDeletion(pHand);
            else
                delete pHand;
        }
        pHand = pNew;
    }
    nResult = ReadLE32(in.data() + nEnd);
    return bDone;
}

bool CMultiplayerMessages::OnItemRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    const std::vector<uint8_t>& in = packet.m_payload;
    if (pNetwork == nullptr || pGame == nullptr)
        return true;
    // A request that does not fit its layout is refused whole: nothing of
    // it runs, and the requester is told so rather than left waiting.
    if (in.size() < kRequestHead) {
        packet_access::LogDropped(packet);
        return SendItemReply(nSenderSlot, 0, nullptr, uint32_t(-1));
    }
    uint8_t nKind = in[0];
    int32_t nLocalId = -1;
    bool bDone = pGame->GetRemoteIdMap().Find(int32_t(ReadLE32(&in[1])), int32_t(ReadLE32(&in[5])), nLocalId);
    uint16_t nSlot = ReadLE16(&in[9]);
    uint16_t nCount = ReadLE16(&in[11]);
    size_t nAt = kRequestHead;
    CItem* pOffered = in[13] != 0 ? ReadItemBlock(in, nAt, in.size()) : nullptr;
    if ((in[13] != 0 && pOffered == nullptr) || nAt != in.size()) {
        packet_access::LogDropped(packet);
        delete pOffered;
        return SendItemReply(nSenderSlot, 0, nullptr, uint32_t(-1));
    }
    // A controller inside its own wait answers at once: two players that
    // ask each other never wait for each other.
    bDone = bDone && m_bPolling == 0;
    uint32_t nResult = uint32_t(-1);
    if (bDone) {
        switch (nKind) {
        case 'G':
            bDone = pGame->MoveContainerItem(nLocalId, nSlot, pOffered, nResult, nCount, true);
            break;
        case 'g':
        case 'P': {
            const int16_t nPartySlot = pGame->GetPartySlot(nLocalId);
            if (nPartySlot < 0)
                bDone = false;
            else if (nKind == 'g')
                bDone = pGame->MoveInventoryItem(uint16_t(nPartySlot), pOffered, int16_t(nSlot), nResult, nCount,
                                                 true, false);
            else
                bDone = pGame->CanPutItemInSlot(uint16_t(nPartySlot), int16_t(nSlot), pOffered, nResult);
            break;
        }
        default:
            bDone = false;
            break;
        }
    }
    bool bSent = SendItemReply(nSenderSlot, bDone ? 1 : 0, bDone ? pOffered : nullptr, nResult);
    delete pOffered;  // the requester makes its own from the reply
    return bSent;
}

bool CMultiplayerMessages::SendItemReply(int32_t nSlot, uint8_t bDone, const CItem* pItem, uint32_t nResult)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    if (pNetwork == nullptr)
        return false;
    // Room for the largest answer at once: every exchange sends one.
    std::vector<uint8_t> out;
    out.reserve(2 + kItemBlockFixed + 8 + 4);
    out.push_back(bDone);
    if (bDone != 0) {
        out.push_back(pItem != nullptr ? 1 : 0);
        if (pItem != nullptr)
            PutItemBlock(out, *pItem);
    }
    out.resize(out.size() + 4);
    WriteLE32(out.data() + out.size() - 4, nResult);
    return pNetwork->SendSpecialMessage(pNetwork->GetPlayerID(nSlot), CNetwork::kSendReliable, 'I', 'r', out);
}
