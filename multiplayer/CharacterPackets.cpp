// The 'P' family: party characters between the players. The controller's
// copy of a character is the true one; its full data ('P','u') replaces
// every other machine's creature under the same object id, and the details
// of a character being made or imported ('P','d') put a new creature into
// the party slot.
//
// Payloads (offsets within the packet, the 3-byte head first;
// little-endian):
//
// 'P','U' and 'P','D' (5 bytes): 3: u16 party slot 0..5.
//
// 'P','u' (full data):
//   offset  size   field
//   3       2      party slot
//   5       1      present: 1 when the rest follows, else the packet ends
//   6       692    the scalar part of the derived statistics
//   698     2      N: local variables
//   700     84 N   the variable records
//   ...     2      animation id
//   ...     2      M: portrait state icons
//   ...     4 M    the icons
//   ...     352    the saved-character entry; its u32 at +4 holds the
//                  payload offset (packet offset - 3) of the record, which
//                  follows the entry, and its u32 at +8 the record's size
//   ...     size   the creature record ("CRE V1.0")
//   ...     4      L: biography length
//   ...     L      the biography's talk-table override text
//
// 'P','d' (details):
//   3       2      party slot
//   5       1      present
//   6       352    the saved-character entry, record offset 355
//   358     size   the creature record
//   ...     2      N: local variables
//   ...     84 N   the variable records
//   ...     4      L: biography length
//   ...     L      biography text
//
// Every count, offset and size is checked against the packet before
// anything is applied: a packet that does not hold what it announces is
// refused whole, with a log line naming the player.

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/ProgressBar.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "multiplayer/CharacterPayload.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/TlkTable.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

constexpr uint32_t kVariableSize = sizeof(CGameVariable);
constexpr int32_t kSlots = 6;
constexpr uint32_t kScalars = CDerivedStats::kScalarImageSize;
constexpr uint32_t kEntrySize = CSavedCharacterEntry::kSize;
constexpr uint32_t kSendingText = 19715;
constexpr int32_t kProgressStep = 500000;
constexpr uint32_t kDetailsBiography = 62016;  // + party slot
constexpr int16_t kScriptLevel = 4;
constexpr int kScriptSlot = 3;  // level 4's slot
constexpr uint16_t kUnrestoredSequence = 10;

using packet_access::PutU16;
using packet_access::PutU32;

CGameSprite* PartySprite(CVisGame& game, int32_t nPartySlot)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(game.GetCharacterId(nPartySlot), pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

void PutVariables(std::vector<uint8_t>& out, CGameSprite& sprite)
{
    CGameVariable* pVariables = nullptr;
    uint32_t nVariables = 0;
    sprite.GetLocalVariables().Export(pVariables, nVariables);
    nVariables = nVariables > 0xFFFF ? 0xFFFF : nVariables;
    PutU16(out, uint16_t(nVariables));
    const auto* pBytes = reinterpret_cast<const uint8_t*>(pVariables);
    out.insert(out.end(), pBytes, pBytes + size_t(nVariables) * kVariableSize);
    delete[] pVariables;
}

// The entry, its record offset the payload offset right after it, then
// the record.
void PutEntryAndRecord(std::vector<uint8_t>& out, CGameSprite& sprite)
{
    CSavedCharacterEntry entry;
    std::vector<uint8_t> record;
    sprite.BuildSavedCharacterEntry(entry, 0, record);
    WriteLE32(entry.m_bytes + CSavedCharacterEntry::kRecordOffset, uint32_t(out.size() + kEntrySize));
    WriteLE32(entry.m_bytes + CSavedCharacterEntry::kRecordSize, uint32_t(record.size()));
    out.insert(out.end(), entry.m_bytes, entry.m_bytes + kEntrySize);
    out.insert(out.end(), record.begin(), record.end());
}

void PutBiography(std::vector<uint8_t>& out, const CGameSprite& sprite)
{
    CString strBiography;
    if (g_pOstrelMesoth != nullptr && sprite.GetBiography() != uint32_t(-1))
        g_pOstrelMesoth->GetTlkTable().GetOverrideString(sprite.GetBiography(), strBiography);
    PutU32(out, uint32_t(strBiography.GetLength()));
    out.insert(out.end(), static_cast<const char*>(strBiography),
               static_cast<const char*>(strBiography) + strBiography.GetLength());
}

// Everything after "present" of a character that exists.
void PutCharacter(std::vector<uint8_t>& out, CGameSprite& sprite)
{
    size_t nAt = out.size();
    out.resize(nAt + kScalars);
    sprite.GetActiveStats().MarshalScalars(out.data() + nAt);
    PutVariables(out, sprite);
    const CCreatureAnimation* pAnimation = sprite.GetAnimation().GetAnimation();
    PutU16(out, pAnimation != nullptr ? pAnimation->GetAnimationId() : sprite.GetBaseAnimationId());
    const std::vector<uint32_t>& icons = sprite.GetPortraitIcons();
    const size_t nIcons = icons.size() > 0xFFFF ? 0xFFFF : icons.size();
    PutU16(out, uint16_t(nIcons));
    for (size_t i = 0; i < nIcons; i++)
        PutU32(out, icons[i]);
    PutEntryAndRecord(out, sprite);
    PutBiography(out, sprite);
}

// Reads front to back within the payload; every read is checked.
class CCursor {
public:
    CCursor(const uint8_t* p, size_t nSize) : m_p(p), m_nSize(nSize) {}
    bool Fits(uint64_t nBytes) const { return m_nAt + nBytes <= m_nSize; }
    const uint8_t* Take(uint64_t nBytes)
    {
        if (!Fits(nBytes))
            return nullptr;
        const uint8_t* p = m_p + m_nAt;
        m_nAt += nBytes;
        return p;
    }
    bool U16(uint16_t& n)
    {
        const uint8_t* p = Take(2);
        return p != nullptr && ((n = ReadLE16(p)), true);
    }
    bool U32(uint32_t& n)
    {
        const uint8_t* p = Take(4);
        return p != nullptr && ((n = ReadLE32(p)), true);
    }
    uint64_t At() const { return m_nAt; }
    bool AtEnd() const { return m_nAt == m_nSize; }

private:
    const uint8_t* m_p;
    size_t m_nSize;
    uint64_t m_nAt = 0;
};

// The entry and the record it names, which must follow it.
bool TakeEntry(CCursor& at, CCharacterPayload& data)
{
    data.m_pEntry = at.Take(kEntrySize);
    if (data.m_pEntry == nullptr || ReadLE32(data.m_pEntry + CSavedCharacterEntry::kRecordOffset) != at.At())
        return false;
    data.m_nRecordSize = ReadLE32(data.m_pEntry + CSavedCharacterEntry::kRecordSize);
    return (data.m_pRecord = at.Take(data.m_nRecordSize)) != nullptr;
}

bool TakeVariables(CCursor& at, CCharacterPayload& data)
{
    return at.U16(data.m_nVariables) && (data.m_pVariables = at.Take(uint64_t(kVariableSize) * data.m_nVariables));
}

bool TakeBiography(CCursor& at, CCharacterPayload& data)
{
    return at.U32(data.m_nBiography) && (data.m_pBiography = at.Take(data.m_nBiography)) != nullptr && at.AtEnd();
}

void AddVariables(CGameSprite& sprite, const CCharacterPayload& data)
{
    for (uint32_t i = 0; i < data.m_nVariables; i++) {
        CGameVariable variable;
        memcpy(&variable, data.m_pVariables + size_t(i) * kVariableSize, kVariableSize);
        sprite.GetLocalVariables().Add(variable);
    }
}

// The received text becomes the override of the biography strref.
void StoreBiography(uint32_t nStrref, const CCharacterPayload& data)
{
    if (data.m_nBiography == 0 || g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    tlk.DeleteOverrideString(nStrref);
    const CString strText(reinterpret_cast<const char*>(data.m_pBiography), int(data.m_nBiography));
    tlk.SetOverrideString(nStrref, strText);
}

CGameSprite* BuildFromRecord(const CCharacterPayload& data)
{
    auto* pSprite = new CGameSprite(data.m_pRecord, data.m_nRecordSize, "character data");
    if (pSprite->IsBuilt())
        return pSprite;
    delete pSprite;
    return nullptr;
}

CSavedCharacterEntry EntryOf(const CCharacterPayload& data)
{
    CSavedCharacterEntry entry;
    memcpy(entry.m_bytes, data.m_pEntry, kEntrySize);
    return entry;
}

// The show of a long send or fetch on the application's progress record.
void StartProgress(uint32_t nText, int32_t nSlots)
{
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetTextStrRef(nText).SetProgress(0).SetTotal(kProgressStep * nSlots);
    bar.SetActive(true);
}

// Calls fn for each party slot a send to everyone covers (every slot, or
// the one named), the sending text's progress a step a slot when shown.
template <class Fn>
void ForSentSlots(bool bAll, int32_t nSlot, bool bShowProgress, Fn&& fn)
{
    const int32_t nFirst = bAll ? 0 : nSlot, nLast = bAll ? kSlots - 1 : nSlot;
    if (bShowProgress)
        StartProgress(kSendingText, nLast - nFirst + 1);
    for (int32_t i = nFirst; i <= nLast; i++) {
        fn(i);
        if (bShowProgress)
            g_pMesoth->GetProgressBar().AddProgress(kProgressStep);
    }
    if (bShowProgress)
        g_pMesoth->GetProgressBar().SetActive(false);
}

// Whatever the creature is told once it changed: the active screen shows
// it again.
void TellActiveScreen(int32_t nId)
{
    if (g_pMesoth != nullptr)
        if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()))
            pScreen->OnCharacterItemsChanged(nId);
}

}  // namespace

bool CMultiplayerMessages::ReadCharacterData(const uint8_t* p, size_t nSize, CCharacterPayload& data)
{
    CCursor at(p, nSize);
    if (!at.U16(data.m_nPartySlot) || data.m_nPartySlot >= kSlots || at.Take(1) == nullptr)
        return false;
    data.m_bPresent = p[2];
    if (data.m_bPresent == 0)
        return at.AtEnd();
    uint16_t nIcons = 0;
    data.m_pScalars = at.Take(kScalars);
    return data.m_pScalars != nullptr && TakeVariables(at, data) && at.U16(data.m_nAnimationId) &&
           at.U16(nIcons) && (data.m_pIcons = at.Take(4ull * nIcons)) != nullptr &&
           ((data.m_nIcons = nIcons), TakeEntry(at, data)) && TakeBiography(at, data);
}

bool CMultiplayerMessages::ReadCharacterDetails(const uint8_t* p, size_t nSize, CCharacterPayload& data)
{
    CCursor at(p, nSize);
    if (!at.U16(data.m_nPartySlot) || data.m_nPartySlot >= kSlots || at.Take(1) == nullptr)
        return false;
    data.m_bPresent = p[2];
    if (data.m_bPresent == 0)
        return at.AtEnd();
    return TakeEntry(at, data) && TakeVariables(at, data) && TakeBiography(at, data);
}

bool CMultiplayerMessages::IsCharacterDataComplete(const uint8_t* p, size_t nSize)
{
    CCharacterPayload data;
    return ReadCharacterData(p, nSize, data);
}

bool CMultiplayerMessages::IsCharacterSender(int32_t nSenderSlot, int32_t nPartySlot, const CPacket& packet) const
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && (IsFromHost(nSenderSlot) ||
                             pGame->GetMultiplayerSettings().GetCharacterController(nPartySlot) == nSenderSlot))
        return true;
    SDL_Log("Multiplayer: '%c','%c' for party slot %d from player %d, who neither controls it nor hosts; dropped",
            packet.m_nCode1, packet.m_nCode2, int(nPartySlot), int(packet.m_nPlayerId));
    return false;
}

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
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    ForSentSlots(bAll, nSlot, bShowProgress, [&](int32_t i) {
        CGameSprite* pSprite = PartySprite(*pGame, i);
        if (pSprite == nullptr)
            return;
        // Its state goes out again with its next update, its effects are
        // evaluated again: what the others now hold starts here.
        pSprite->SetStateMessagePending();
        pSprite->SetEvaluateEffects(true);
        if (pSprite->IsLocallyControlled() || pNetwork->IsHost())
            SendCharacterData(0, i, true);
    });
}

bool CMultiplayerMessages::OnCharacterRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || packet.m_payload.size() != 2 ||
        ReadLE16(packet.m_payload.data()) >= kSlots) {
        packet_access::LogDropped(packet);
        return false;
    }
    (void)nSenderSlot;
    // The answer is the character as it stands: an open inventory or
    // store could still be changing it.
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    if (pWorld != nullptr && pActive != nullptr &&
        (pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetInventoryScreen()) ||
         pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetStoreScreen())))
        g_pMesoth->SelectEngine(pWorld);
    const int32_t nPartySlot = ReadLE16(packet.m_payload.data());
    return SendCharacterData(packet.m_nPlayerId, nPartySlot, pGame->GetCharacterId(nPartySlot) != -1);
}

bool CMultiplayerMessages::OnCharacterData(int32_t nSenderSlot, const CPacket& packet)
{
    CVisGame* pGame = Game();
    CCharacterPayload data;
    const std::vector<uint8_t>& p = packet.m_payload;
    if (packet_access::OpenNetwork() == nullptr || pGame == nullptr)
        return false;
    if (!ReadCharacterData(p.data(), p.size(), data)) {
        SDL_Log("Character data from player %d: %zu bytes do not hold what they announce", int(packet.m_nPlayerId),
                p.size());
        return false;
    }
    if (!IsCharacterSender(nSenderSlot, data.m_nPartySlot, packet))
        return false;
    if (data.m_bPresent == 0)
        return true;
    CReplacedCharacter old;
    CGameSprite* pOld = PartySprite(*pGame, data.m_nPartySlot);
    if (pOld != nullptr)
        TakeOut(*pOld, old);
    m_bApplyingAdd = 1;
    CGameSprite* pNew = BuildFromRecord(data);
    if (pNew == nullptr) {
        m_bApplyingAdd = 0;
        // The party member stays as it was, where it stood.
        if (pOld != nullptr && old.m_pArea != nullptr)
            pOld->AddToAreaDirect(old.m_pArea, old.m_pos.x, old.m_pos.y, old.m_nZ, old.m_nListType, old.m_posList,
                                  old.m_bInDarkness);
        if (pOld != nullptr && old.m_bSelected)
            pOld->Select();
        SDL_Log("Character data from player %d: the creature record of party slot %u cannot be built",
                int(packet.m_nPlayerId), unsigned(data.m_nPartySlot));
        return false;
    }
    pNew->ApplySavedCharacterEntry(EntryOf(data), 0, 0);
    if (pOld != nullptr) {
        pNew->SetResRef(old.m_resRef);
        PutUnderOldId(*pNew, *pOld);
    } else {
        pGame->SetPartyOrderId(data.m_nPartySlot, pNew->GetId());
    }
    ApplyCharacterData(*pNew, data, old);
    if (old.m_pArea != nullptr)
        PutBack(*pNew, old);
    m_bApplyingAdd = 0;
    pNew->ClearPortraitIcons();
    for (uint32_t i = 0; i < data.m_nIcons; i++)
        pNew->AddPortraitIcon(ReadLE32(data.m_pIcons + 4 * size_t(i)));
    if (pNew->GetBiography() != uint32_t(-1))
        StoreBiography(pNew->GetBiography(), data);
    TellActiveScreen(pNew->GetId());
    return true;
}

// What the replaced creature leaves to the new one; it leaves its area but
// stays on the area's list, where the new one takes its place.
void CMultiplayerMessages::TakeOut(CGameSprite& sprite, CReplacedCharacter& old)
{
    old.m_bSelected = sprite.IsSelected();
    if (old.m_bSelected)
        sprite.Unselect();
    old.m_pArea = sprite.GetArea();
    old.m_pos = sprite.GetPosition();
    old.m_nZ = sprite.GetZ();
    old.m_nListType = sprite.GetListType();
    old.m_posList = sprite.GetListNode();
    old.m_nSequence = sprite.GetCurrentSequence();
    old.m_nFacing = sprite.GetFacing();
    old.m_bInDarkness = sprite.GetInDarkness();
    old.m_resRef = sprite.GetResRef();
    old.m_script = sprite.GetScriptResRef(kScriptSlot);
    old.m_nTarget = sprite.GetTargetId();
    old.m_nCopySource = sprite.GetCopySource();
    if (old.m_pArea != nullptr) {
        // Leaving would delete a creature of no party or list.
        sprite.SetPersistent(true);
        sprite.RemoveFromAreaDirect();
    }
}

// The new creature's own id goes and it takes the old one's, which the
// table destroys.
void CMultiplayerMessages::PutUnderOldId(CGameSprite& sprite, CGameSprite& old)
{
    const int32_t nOldId = old.GetId();
    m_bApplyingDelete = 1;
    CObjectTable::Delete(sprite.GetId());
    m_bApplyingDelete = 0;
    sprite.SetControllingPlayer(old.GetControllingPlayer());
    sprite.SetRemoteObjectId(old.GetRemoteObjectId());
    if (CGameArea* pOwner = old.GetOwnerArea())
        pOwner->ReleaseObject(&old);
    CObjectTable::ReplaceObject(nOldId, &sprite);
}

void CMultiplayerMessages::ApplyCharacterData(CGameSprite& sprite, const CCharacterPayload& data,
                                              const CReplacedCharacter& old)
{
    sprite.GetActiveStats().UnmarshalScalars(data.m_pScalars, kScalars);
    sprite.GetLocalVariables().Clear();
    AddVariables(sprite, data);
    sprite.UnequipAll(true);
    const bool bStanding = sprite.GetArea() != nullptr;
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(sprite.GetPosition());
    if (bStanding)
        sprite.RemoveFromSearchMap(cell, sprite.GetAIType().GetEnemyAlly(), sprite.GetPersonalSpace());
    sprite.GetAnimation().SetAnimationType(data.m_nAnimationId, sprite.GetBaseColors(), sprite.GetFacing());
    if (bStanding)
        sprite.AddToSearchMap(cell);
    sprite.EquipAll(true);
    sprite.SetTargetId(old.m_nTarget);
    sprite.SetCopySource(old.m_nCopySource);
}

// The new creature stands where the old one stood.
void CMultiplayerMessages::PutBack(CGameSprite& sprite, const CReplacedCharacter& old)
{
    sprite.AddToAreaDirect(old.m_pArea, old.m_pos.x, old.m_pos.y, old.m_nZ, old.m_nListType, old.m_posList,
                           old.m_bInDarkness);
    // Its record came from the other machine, which runs the same script:
    // nothing is told.
    auto* pScript = old.m_script.IsValid() ? new CScript(old.m_script) : new CScript();
    pScript->SetResRef(old.m_script);
    sprite.InstallScript(kScriptLevel, pScript);
    sprite.SetFacing(old.m_nFacing);
    if (old.m_nSequence != kUnrestoredSequence)
        sprite.SetSequence(int16_t(old.m_nSequence));
    if (CGameSprite::IsOnArea(old.m_pArea, old.m_pos))
        sprite.SetPathTo(old.m_pos, 0);
    if (old.m_bSelected)
        sprite.Select();
}

// ---- Details

bool CMultiplayerMessages::RequestCharacterDetails(int32_t nPartySlot, bool bWait, int32_t nControllerSlot)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    if (pNetwork == nullptr || nPartySlot < 0 || nPartySlot >= kSlots)
        return false;
    // The host never waits: it asks the controller as anyone does.
    const bool bAskHost = bWait && !pNetwork->IsHost();
    const int32_t nTo = bAskHost ? packet_access::HostId(*pNetwork)
                                 : (nControllerSlot >= 0 ? pNetwork->GetPlayerID(nControllerSlot) : 0);
    if (nTo == 0)
        return false;
    std::vector<uint8_t> payload;
    PutU16(payload, uint16_t(nPartySlot));
    if (!pNetwork->SendSpecialMessage(nTo, CNetwork::kSendReliable, 'P', 'D', payload))
        return false;
    if (!bAskHost)
        return true;
    CPacket answer;
    if (!WaitForMessage(nTo, 'P', 'd', answer))
        return false;
    return OnCharacterDetails(nControllerSlot, answer);
}

bool CMultiplayerMessages::OnCharacterDetailsRequest(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = Game();
    if (packet_access::OpenNetwork() == nullptr || pGame == nullptr || packet.m_payload.size() != 2 ||
        ReadLE16(packet.m_payload.data()) >= kSlots) {
        packet_access::LogDropped(packet);
        return false;
    }
    const int32_t nPartySlot = ReadLE16(packet.m_payload.data());
    return SendCharacterDetails(packet.m_nPlayerId, nPartySlot, pGame->GetCharacterId(nPartySlot) != -1);
}

bool CMultiplayerMessages::SendCharacterDetails(int32_t nPlayerId, int32_t nPartySlot, bool bPresent)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || nPlayerId == 0 || nPartySlot < 0 || nPartySlot >= kSlots)
        return false;
    CGameSprite* pSprite = bPresent ? PartySprite(*pGame, nPartySlot) : nullptr;
    std::vector<uint8_t> out;
    PutU16(out, uint16_t(nPartySlot));
    out.push_back(pSprite != nullptr ? 1 : 0);
    if (pSprite != nullptr) {
        PutEntryAndRecord(out, *pSprite);
        PutVariables(out, *pSprite);
        PutBiography(out, *pSprite);
    }
    return pNetwork->SendSpecialMessage(nPlayerId, CNetwork::kSendReliable, 'P', 'd', out);
}

void CMultiplayerMessages::SendCharacterDetailsToAll(bool bAll, int32_t nSlot, bool bShowProgress)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    ForSentSlots(bAll, nSlot, bShowProgress, [&](int32_t i) {
        CGameSprite* pSprite = PartySprite(*pGame, i);
        if (pSprite == nullptr || !(pSprite->IsLocallyControlled() || pNetwork->IsHost()))
            return;
        for (int32_t nPlayer = 0; nPlayer < kMaxPlayers; nPlayer++) {
            const int32_t nId = pNetwork->GetPlayerID(nPlayer);
            if (nId != 0 && nId != pNetwork->GetLocalPlayerID() && pNetwork->FindPlayerSlot(nId, true) == nPlayer)
                SendCharacterDetails(nId, i, true);
        }
    });
}

bool CMultiplayerMessages::OnCharacterDetails(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    CVisGame* pGame = Game();
    CCharacterPayload data;
    const std::vector<uint8_t>& p = packet.m_payload;
    if (pNetwork == nullptr || pGame == nullptr)
        return false;
    if (!ReadCharacterDetails(p.data(), p.size(), data)) {
        SDL_Log("Character details from player %d: %zu bytes do not hold what they announce",
                int(packet.m_nPlayerId), p.size());
        return false;
    }
    if (!IsCharacterSender(nSenderSlot, data.m_nPartySlot, packet))
        return false;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    const int32_t nSlot = data.m_nPartySlot;
    if (data.m_bPresent == 0) {
        DropPartyCharacter(*pGame, nSlot);
        if (!pNetwork->IsHost() && settings.GetCharacterStatus(nSlot) == 1)
            RequestCharacterDetails(nSlot, false, pNetwork->GetHostPlayerSlot());
        else if (pNetwork->IsHost())
            settings.SetCharacterStatus(nSlot, CMultiplayerSettings::kActionOut, true, true);
        return true;
    }
    m_bApplyingAdd = 1;
    CGameSprite* pNew = BuildFromRecord(data);
    if (pNew == nullptr) {
        m_bApplyingAdd = 0;
        SDL_Log("Character details from player %d: the creature record of party slot %d cannot be built",
                int(packet.m_nPlayerId), int(nSlot));
        return false;
    }
    DropPartyCharacter(*pGame, nSlot);
    pNew->ApplySavedCharacterEntry(EntryOf(data), 0, 0);
    m_bApplyingAdd = 0;
    pGame->SetPartyOrderId(nSlot, pNew->GetId());
    if (pNetwork->IsHost())
        settings.SetCharacterStatus(nSlot, CMultiplayerSettings::kActionIn, true, true);
    AddVariables(*pNew, data);
    if (data.m_nBiography != 0) {
        pNew->SetBiography(kDetailsBiography + uint32_t(nSlot));
        StoreBiography(pNew->GetBiography(), data);
    }
    return true;
}

// The party slot's character leaves the party and the game: its details
// have been replaced or withdrawn.
void CMultiplayerMessages::DropPartyCharacter(CVisGame& game, int32_t nPartySlot)
{
    const int32_t nOld = game.GetCharacterId(nPartySlot);
    if (nOld == -1)
        return;
    game.RemovePartyMemberAt(nPartySlot);
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nOld, pObject) == 0 && pObject->GetArea() == nullptr)
        DeleteReceived(*pObject);
}
