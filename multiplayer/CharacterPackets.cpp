// A party character's full data for the other players ('P','u'; the
// layout stands beside CMultiplayerMessages::OnCharacterData). The
// portrait state icons are not kept by the creature yet: their count
// travels as 0.

#include <cstring>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/TlkTable.h"

namespace {

constexpr uint32_t kVariableSize = 84;
constexpr int32_t kSlots = 6;

using packet_access::PutU16;
using packet_access::PutU32;

CGameSprite* PartySprite(CVisGame& game, int32_t nPartySlot)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(game.GetCharacterId(nPartySlot), pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

// Everything after "present" of a character that exists.
void PutCharacter(std::vector<uint8_t>& out, CGameSprite& sprite)
{
    size_t nAt = out.size();
    out.resize(nAt + CDerivedStats::kScalarImageSize);
    sprite.GetActiveStats().MarshalScalars(out.data() + nAt);
    CGameVariable* pVariables = nullptr;
    uint32_t nVariables = 0;
    sprite.GetLocalVariables().Export(pVariables, nVariables);
    nVariables = nVariables > 0xFFFF ? 0xFFFF : nVariables;
    PutU16(out, uint16_t(nVariables));
    const auto* pBytes = reinterpret_cast<const uint8_t*>(pVariables);
    out.insert(out.end(), pBytes, pBytes + size_t(nVariables) * kVariableSize);
    delete[] pVariables;
    const CCreatureAnimation* pAnimation = sprite.GetAnimation().GetAnimation();
    PutU16(out, pAnimation != nullptr ? pAnimation->GetAnimationId() : sprite.GetBaseAnimationId());
    PutU16(out, 0);  // portrait state icons
    CSavedCharacterEntry entry;
    std::vector<uint8_t> record;
    sprite.BuildSavedCharacterEntry(entry, 0, record);
    // The payload offset of the record: right after the entry.
    WriteLE32(entry.m_bytes + CSavedCharacterEntry::kRecordOffset, uint32_t(out.size() + CSavedCharacterEntry::kSize));
    WriteLE32(entry.m_bytes + CSavedCharacterEntry::kRecordSize, uint32_t(record.size()));
    out.insert(out.end(), entry.m_bytes, entry.m_bytes + CSavedCharacterEntry::kSize);
    out.insert(out.end(), record.begin(), record.end());
    CString strBiography;
    if (g_pOstrelMesoth != nullptr && sprite.GetBiography() != uint32_t(-1))
        g_pOstrelMesoth->GetTlkTable().GetOverrideString(sprite.GetBiography(), strBiography);
    PutU32(out, uint32_t(strBiography.GetLength()));
    out.insert(out.end(), static_cast<const char*>(strBiography),
               static_cast<const char*>(strBiography) + strBiography.GetLength());
}

}  // namespace

bool CMultiplayerMessages::SendCharacterData(int32_t nPlayerId, int32_t nPartySlot, bool bPresent)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || nPartySlot < 0 || nPartySlot >= kSlots)
        return false;
    CGameSprite* pSprite = bPresent ? PartySprite(*pGame, nPartySlot) : nullptr;
    std::vector<uint8_t> out;
    PutU16(out, uint16_t(nPartySlot));
    out.push_back(pSprite != nullptr ? 1 : 0);
    if (pSprite != nullptr)
        PutCharacter(out, *pSprite);
    uint32_t nFlags = CNetwork::kSendReliable | (nPlayerId == 0 ? CNetwork::kSendToAll : 0);
    return pNetwork->SendSpecialMessage(nPlayerId, nFlags, 'P', 'u', out);
}

void CMultiplayerMessages::SendCharacterDataToAll(bool bAll, int32_t nSlot, bool bShowProgress)
{
    (void)bShowProgress;  // the progress bar comes with the loading screens
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    for (int32_t i = bAll ? 0 : nSlot; i <= (bAll ? kSlots - 1 : nSlot); i++) {
        CGameSprite* pSprite = PartySprite(*pGame, i);
        if (pSprite != nullptr && (pSprite->IsLocallyControlled() || pNetwork->IsHost()))
            SendCharacterData(0, i, true);
    }
}
