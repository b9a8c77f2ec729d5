#include "multiplayer/MultiplayerSettings.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/SettingsScreens.h"

namespace {

CNetwork* SessionNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

CMultiplayerMessages* SettingsMessages()
{
    return g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetMultiplayerMessages() : nullptr;
}

// Offsets within the block.
constexpr uint32_t kDefaultSet = 2;
constexpr uint32_t kSlotRecords = 10;
constexpr uint32_t kSlotRecordSize = 20;
constexpr uint32_t kResetFlag = 130;
constexpr uint32_t kReady = 131;
constexpr uint32_t kStatus = 137;
constexpr uint32_t kControllers = 143;
constexpr uint32_t kOptionI = 167;
constexpr uint32_t kStart = 170;
constexpr uint32_t kDifficulty = 178;
constexpr uint32_t kGore = 182;
constexpr uint32_t kGoreAccess = 186;
constexpr uint32_t kAreaLength = 190;
constexpr uint32_t kAreaName = 191;
constexpr uint32_t kAreaNameSize = 8;
static_assert(kAreaName + kAreaNameSize == CMultiplayerSettings::kMarshalSize);

// The id of a visible player in the slot; 0 for an empty slot or one whose
// player has not shown itself.
int32_t VisibleId(const CNetwork* pNetwork, int32_t nSlot)
{
    if (pNetwork == nullptr || nSlot < 0 || nSlot >= CNetwork::kMaxPlayers)
        return 0;
    int32_t nId = pNetwork->GetPlayerID(nSlot);
    return nId != 0 && pNetwork->FindPlayerSlot(nId, true) == nSlot ? nId : 0;
}

// The game forgets the character of the party slot.
void ForgetCharacter(int32_t nPartySlot)
{
    if (CVisGame* pGame = Game())
        pGame->RemovePartyMemberAt(nPartySlot);
}

}  // namespace

CMultiplayerSettings::CMultiplayerSettings()
{
    Reset();
}

void CMultiplayerSettings::Reset()
{
    const CNetwork* pNetwork = SessionNetwork();
    for (int i = 0; i < kMaxPlayers; i++) {
        std::fill(std::begin(m_permissions[i].m_permissions), std::end(m_permissions[i].m_permissions),
                  uint8_t(i == 0 ? 1 : 0));
        if (i != 0)
            m_permissions[i].m_permissions[kKindScreen] = 1;
        m_listedIds[i] = 0;
        m_characterReady[i] = 0;
        m_characterStatus[i] = 0;
        m_controllers[i] = pNetwork != nullptr && pNetwork->IsHost() ? pNetwork->GetLocalPlayerID() : 0;
    }
    m_defaultPermissions = m_permissions[1];
    m_bResetCharacters = 0;
    m_nImportCharacter = 7;
    m_nOption9 = 0;
    m_nOptionJ = 1;
    m_nOptionL = 0;
    m_nOptionA = 1;
    m_nDialogOwner = 0;
    m_nDialogWord = 0;
    m_bDialogRunning = 0;
    m_bStoreOpen = 0;
    m_nStoreOwner = 0;
    m_bStoreGatherOption = 0;
    m_bJoining = 0;
}

void CMultiplayerSettings::Broadcast(bool bBroadcast)
{
    if (bBroadcast && SettingsMessages() != nullptr)
        SettingsMessages()->SendSettings(CString());
}

CMultiplayerPermissions& CMultiplayerSettings::Row(int32_t nSlot)
{
    return VisibleId(SessionNetwork(), nSlot) != 0 ? m_permissions[nSlot] : m_defaultPermissions;
}

void CMultiplayerSettings::ResetPlayerPermissions(int32_t nSlot, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost() || !ValidSlot(nSlot))
        return;
    m_permissions[nSlot] = m_defaultPermissions;
    Broadcast(bBroadcast);
}

bool CMultiplayerSettings::GetPermission(int32_t nSlot, int32_t nKind) const
{
    if (nSlot < -1 || nSlot >= kMaxPlayers || nKind < 0 || nKind >= kPermissionKinds)
        return false;
    const CMultiplayerPermissions& row =
        VisibleId(SessionNetwork(), nSlot) != 0 ? m_permissions[nSlot] : m_defaultPermissions;
    return row.m_permissions[nKind] != 0;
}

// Granting leadership grants every kind, granting stores grants dialogs;
// taking either away takes only that kind.
void CMultiplayerSettings::StorePermission(CMultiplayerPermissions& row, int32_t nKind, bool bGranted)
{
    row.m_permissions[nKind] = bGranted ? 1 : 0;
    if (bGranted && nKind == kKindLeader)
        std::fill(std::begin(row.m_permissions), std::end(row.m_permissions), uint8_t(1));
    if (bGranted && nKind == kKindStore)
        row.m_permissions[kKindDialog] = 1;
}

void CMultiplayerSettings::SetPermission(int32_t nSlot, int32_t nKind, bool bGranted, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || nSlot < -1 || nSlot >= kMaxPlayers || nKind < 0 || nKind >= kPermissionKinds)
        return;
    if (!pNetwork->IsHost()) {
        CString strName;
        if (nSlot >= 0)
            pNetwork->GetPlayerName(nSlot, strName);
        SettingsMessages()->SendSetPermission(strName, nKind, bGranted);
        return;
    }
    CMultiplayerPermissions& row = Row(nSlot);
    const bool bLocal = &row != &m_defaultPermissions && nSlot == pNetwork->GetLocalPlayerSlot();
    // The host never locks itself out of its own session.
    StorePermission(row, nKind, bLocal || bGranted);
    if (bLocal && Game() != nullptr)
        Game()->GetLocalPermissions() = row;
    Broadcast(bBroadcast);
}

void CMultiplayerSettings::SetDefaultPermission(int32_t nKind, bool bGranted)
{
    if (nKind >= 0 && nKind < kPermissionKinds)
        m_defaultPermissions.m_permissions[nKind] = bGranted ? 1 : 0;
}

bool CMultiplayerSettings::IsPlayerListed(int32_t nPlayerId) const
{
    return nPlayerId != 0 && std::find(std::begin(m_listedIds), std::end(m_listedIds), nPlayerId) != std::end(m_listedIds);
}

bool CMultiplayerSettings::IsPlayerSlotListed(int32_t nSlot) const
{
    return IsPlayerListed(VisibleId(SessionNetwork(), nSlot));
}

void CMultiplayerSettings::SetPlayerListed(int32_t nPlayerId, bool bListed, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || nPlayerId == 0 || SettingsMessages() == nullptr)
        return;
    if (!pNetwork->IsHost()) {
        SettingsMessages()->SendSetPlayerListed(nPlayerId, bListed);
        return;
    }
    bool bChanged = false;
    if (bListed) {
        if (IsPlayerListed(nPlayerId))
            return;
        int32_t* pFree = std::find(std::begin(m_listedIds), std::end(m_listedIds), 0);
        if (pFree != std::end(m_listedIds)) {
            *pFree = nPlayerId;
            bChanged = true;
        }
    } else {
        for (int32_t& nId : m_listedIds) {
            if (nId == nPlayerId) {
                nId = 0;
                bChanged = true;
            }
        }
    }
    Broadcast(bChanged && bBroadcast);
}

// ---- Character slots

int32_t CMultiplayerSettings::GetCharacterController(int32_t nSlot)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || !ValidSlot(nSlot))
        return -1;
    int32_t nPlayerSlot = m_controllers[nSlot] != 0 ? pNetwork->FindPlayerSlot(m_controllers[nSlot], true) : -1;
    if (nPlayerSlot >= 0)
        return nPlayerSlot;
    int32_t nHost = packet_access::HostId(*pNetwork);
    if (nHost == 0)
        return -1;
    // The character's player is gone: the host takes it over.
    m_controllers[nSlot] = nHost;
    if (pNetwork->IsHost())
        Broadcast(true);
    return pNetwork->GetHostPlayerSlot();
}

void CMultiplayerSettings::SetCharacterController(int32_t nSlot, int32_t nPlayerSlot, bool bBroadcast, bool bSendData)
{
    CNetwork* pNetwork = SessionNetwork();
    CMultiplayerMessages* pMessages = SettingsMessages();
    if (pNetwork == nullptr || pMessages == nullptr || !ValidSlot(nSlot))
        return;
    if (!pNetwork->IsHost()) {
        CString strName;
        if (nPlayerSlot >= 0)
            pNetwork->GetPlayerName(nPlayerSlot, strName);
        pMessages->SendSetCharacterController(strName, nSlot, bBroadcast, bSendData);
        return;
    }
    const int32_t nNewId = VisibleId(pNetwork, nPlayerSlot);
    if (m_characterStatus[nSlot] == 2 || nNewId == 0)
        return;
    if (m_controllers[nSlot] != nNewId && m_characterStatus[nSlot] == 1 && bSendData)
        pMessages->MoveCharacterData(nSlot, pNetwork->FindPlayerSlot(m_controllers[nSlot], true));
    m_controllers[nSlot] = nNewId;
    Broadcast(bBroadcast);
    CVisGame* pGame = Game();
    if (m_nOptionL == 0 && pGame != nullptr && pGame->IsGameInProgress() != 0) {
        const int32_t nCharacter = pGame->GetCharacterId(nSlot);
        if (nCharacter != -1)
            pMessages->SendObjectIdSync(nNewId, nCharacter);
    }
}

void CMultiplayerSettings::SetCharacterReady(int32_t nSlot, uint8_t bReady, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || !ValidSlot(nSlot))
        return;
    m_characterReady[nSlot] = bReady;
    if (pNetwork->IsHost())
        Broadcast(bBroadcast);
    else if (SettingsMessages() != nullptr)
        SettingsMessages()->SendSetCharacterReady(nSlot, bReady);
}

void CMultiplayerSettings::SetCharacterStatus(int32_t nSlot, int32_t nAction, bool bNoDetails, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    CMultiplayerMessages* pMessages = SettingsMessages();
    if (pNetwork == nullptr || pMessages == nullptr || !ValidSlot(nSlot) || nAction < kActionMaking ||
        nAction > kActionOut)
        return;
    const bool bLocal = m_controllers[nSlot] == pNetwork->GetLocalPlayerID();
    if (!pNetwork->IsHost()) {
        if (bLocal)
            pMessages->SendSetCharacterStatus(nSlot, nAction);
        return;
    }
    m_characterReady[nSlot] = 0;
    switch (nAction) {
    case kActionMaking:
    case kActionEmpty:
    case kActionOut:
        m_characterStatus[nSlot] = nAction == kActionMaking ? 2 : 0;
        if (!bLocal)
            ForgetCharacter(nSlot);
        break;
    default:
        // The character's player holds its details; its answer brings the
        // status.
        if (bLocal || bNoDetails)
            m_characterStatus[nSlot] = 1;
        else
            pMessages->RequestCharacterDetails(nSlot, false, pNetwork->FindPlayerSlot(m_controllers[nSlot], true));
        break;
    }
    Broadcast(bBroadcast);
}

void CMultiplayerSettings::OverrideControllers(int32_t nPlayerId)
{
    std::copy(std::begin(m_controllers), std::end(m_controllers), std::begin(m_savedControllers));
    std::fill(std::begin(m_controllers), std::end(m_controllers), nPlayerId);
}

void CMultiplayerSettings::RestoreControllers()
{
    std::copy(std::begin(m_savedControllers), std::end(m_savedControllers), std::begin(m_controllers));
}

// ---- Options

void CMultiplayerSettings::SetOptionI(uint8_t nValue)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || SettingsMessages() == nullptr)
        return;
    if (!pNetwork->IsHost()) {
        SettingsMessages()->SendSetOptionI(nValue);
        return;
    }
    m_nImportCharacter = nValue;
    Broadcast(true);
}

void CMultiplayerSettings::SetOption9(uint8_t nValue)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || SettingsMessages() == nullptr)
        return;
    if (!pNetwork->IsHost()) {
        SettingsMessages()->SendSetOption9(nValue);
        return;
    }
    m_nOption9 = nValue;
    Broadcast(true);
}

void CMultiplayerSettings::SetOptionJ(uint8_t nValue, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || SettingsMessages() == nullptr)
        return;
    if (!pNetwork->IsHost()) {
        SettingsMessages()->SendSetOptionJ(nValue);
        return;
    }
    m_nOptionJ = nValue;
    pNetwork->SetJoinAllowed(nValue != 0);
    pNetwork->ApplySessionFlags();
    Broadcast(bBroadcast);
}

void CMultiplayerSettings::SetOptionL(uint8_t nValue)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr)
        return;
    m_nOptionL = nValue;
    if (pNetwork->IsHost() && SettingsMessages() != nullptr)
        SettingsMessages()->SendSetOptionL(nValue);
}

void CMultiplayerSettings::SetOptionA(uint8_t nValue)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr)
        return;
    m_nOptionA = nValue;
    if (pNetwork->IsHost() && SettingsMessages() != nullptr)
        SettingsMessages()->SendSetOptionA(nValue);
}

void CMultiplayerSettings::SetStartInfo(const CResRef& area, const CPoint& pt)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return;
    m_startArea = area;
    m_ptStart = pt;
    Broadcast(true);
}

// ---- A player leaves

void CMultiplayerSettings::OnPlayerLeave(int32_t nPlayerId)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || nPlayerId == 0)
        return;
    for (int32_t& nId : m_listedIds)
        nId = nId == nPlayerId ? 0 : nId;
    const int32_t nHost = packet_access::HostId(*pNetwork);
    CVisGame* pGame = Game();
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_controllers[i] != nPlayerId)
            continue;
        m_controllers[i] = nHost;
        if (m_characterStatus[i] == 2 || (m_characterStatus[i] == 1 && (pGame == nullptr || pGame->GetCharacterId(i) == -1)))
            m_characterStatus[i] = 0;
    }
    if (!pNetwork->IsHost())
        return;
    const int32_t nLocal = pNetwork->GetLocalPlayerID();
    if (m_bDialogRunning != 0 && m_nDialogOwner == nPlayerId) {
        if (pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeDialog)
            pGame->GetGameMode().SetMode(CGameMode::kModeDialogPaused);
        m_nDialogOwner = nLocal;
        m_nDialogWord = 0;
    }
    if (m_bStoreOpen != 0 && m_nStoreOwner == nPlayerId && settings_screens::IsStoreActive()) {
        m_nStoreOwner = nLocal;
        settings_screens::TakeOverStore();
    }
    if (settings_screens::GetWorldMapPlayer() == nPlayerId)
        settings_screens::TakeOverWorldMap(nLocal);
}

// ---- The block

void CMultiplayerSettings::Marshal(std::vector<uint8_t>& block)
{
    const CNetwork* pNetwork = g_pMesoth != nullptr ? &g_pMesoth->GetNetwork() : nullptr;
    block.assign(kMarshalSize, 0);
    uint8_t* p = block.data();
    p[0] = m_nOptionL;
    p[1] = m_nOptionA;
    memcpy(p + kDefaultSet, m_defaultPermissions.m_permissions, kPermissionKinds);
    for (int i = 0; i < kMaxPlayers; i++) {
        uint8_t* pRecord = p + kSlotRecords + kSlotRecordSize * uint32_t(i);
        WriteLE32(pRecord, uint32_t(VisibleId(pNetwork, i)));
        memcpy(pRecord + 4, m_permissions[i].m_permissions, kPermissionKinds);
        WriteLE32(pRecord + 12, uint32_t(m_listedIds[i]));
    }
    p[kResetFlag] = m_bResetCharacters;
    m_bResetCharacters = 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        p[kReady + uint32_t(i)] = m_characterReady[i];
        p[kStatus + uint32_t(i)] = m_characterStatus[i];
        WriteLE32(p + kControllers + 4 * uint32_t(i), uint32_t(m_controllers[i]));
    }
    p[kOptionI] = m_nImportCharacter;
    p[kOptionI + 1] = m_nOption9;
    p[kOptionI + 2] = m_nOptionJ;
    WriteLE32(p + kStart, uint32_t(m_ptStart.x));
    WriteLE32(p + kStart + 4, uint32_t(m_ptStart.y));
    if (CVisGame* pGame = Game()) {
        const CGameOptions& options = pGame->GetOptions();
        WriteLE32(p + kDifficulty, uint32_t(options.m_nMPDifficultyMultiplier));
        WriteLE32(p + kGore, options.m_gore);
        WriteLE32(p + kGoreAccess, options.m_nMemoryAccess);
    }
    CString strArea = m_startArea.GetResRefStr();
    uint32_t nName = std::min<uint32_t>(uint32_t(strArea.GetLength()), kAreaNameSize);
    p[kAreaLength] = uint8_t(nName);
    memcpy(p + kAreaName, static_cast<const char*>(strArea), nName);
}

bool CMultiplayerSettings::Unmarshal(const uint8_t* pBlock, uint32_t nSize)
{
    if (pBlock == nullptr || nSize < kMarshalSize) {
        SDL_Log("Session settings of %u bytes, fewer than the %u of the block: ignored", nSize, kMarshalSize);
        return false;
    }
    CNetwork* pNetwork = SessionNetwork();
    CVisGame* pGame = Game();
    m_nOptionL = pBlock[0];
    m_nOptionA = pBlock[1];
    memcpy(m_defaultPermissions.m_permissions, pBlock + kDefaultSet, kPermissionKinds);
    for (auto& row : m_permissions)
        row = m_defaultPermissions;
    std::vector<int32_t> removals;
    for (int i = 0; i < kMaxPlayers; i++) {
        const uint8_t* pRecord = pBlock + kSlotRecords + kSlotRecordSize * uint32_t(i);
        int32_t nId = int32_t(ReadLE32(pRecord));
        int32_t nSlot = pNetwork != nullptr && nId != 0 ? pNetwork->FindPlayerSlot(nId, true) : -1;
        // A player this machine does not see yet keeps the default set.
        if (ValidSlot(nSlot)) {
            memcpy(m_permissions[nSlot].m_permissions, pRecord + 4, kPermissionKinds);
            if (nSlot == pNetwork->GetLocalPlayerSlot() && pGame != nullptr)
                pGame->GetLocalPermissions() = m_permissions[nSlot];
        }
        m_listedIds[i] = int32_t(ReadLE32(pRecord + 12));
        if (int32_t nRemoved = int32_t(ReadLE32(pRecord + 16)); nRemoved != 0)
            removals.push_back(nRemoved);
    }
    // Removing a player runs its leave, which changes these settings: only
    // once the records are read.
    for (int32_t nRemoved : removals)
        if (pNetwork != nullptr)
            pNetwork->RemovePlayer(nRemoved, true);
    if (pBlock[kResetFlag] == 1) {
        for (int i = 0; i < kMaxPlayers; i++) {
            m_characterReady[i] = 0;
            m_characterStatus[i] = 0;
            ForgetCharacter(i);
        }
    }
    memcpy(m_characterReady, pBlock + kReady, kMaxPlayers);
    ApplyStatusBytes(pBlock + kStatus);
    for (int i = 0; i < kMaxPlayers; i++)
        m_controllers[i] = int32_t(ReadLE32(pBlock + kControllers + 4 * uint32_t(i)));
    m_nImportCharacter = pBlock[kOptionI];
    m_nOption9 = pBlock[kOptionI + 1];
    m_nOptionJ = pBlock[kOptionI + 2];
    m_ptStart = CPoint(int32_t(ReadLE32(pBlock + kStart)), int32_t(ReadLE32(pBlock + kStart + 4)));
    uint32_t nName = std::min<uint32_t>(pBlock[kAreaLength], kAreaNameSize);
    m_startArea = CString(reinterpret_cast<const char*>(pBlock + kAreaName),
                          int(strnlen(reinterpret_cast<const char*>(pBlock + kAreaName), nName)));
    ApplyHostOptions(pBlock);
    return true;
}

// A character put in asks the host for its details (not while this machine
// is just joining a game not yet launched); one taken out is forgotten.
void CMultiplayerSettings::ApplyStatusBytes(const uint8_t* pStatus)
{
    CNetwork* pNetwork = SessionNetwork();
    for (int i = 0; i < kMaxPlayers; i++) {
        if (pStatus[i] == 1 && m_characterStatus[i] != 1) {
            if (pNetwork != nullptr && SettingsMessages() != nullptr && !(m_bJoining != 0 && m_nOptionL == 0))
                SettingsMessages()->RequestCharacterDetails(i, false, pNetwork->GetHostPlayerSlot());
        } else if (pStatus[i] != 1 && m_characterStatus[i] == 1) {
            ForgetCharacter(i);
        }
        m_characterStatus[i] = pStatus[i];
    }
}

// The host's difficulty replaces ours; the gore options end at the lowest of
// the session: a client whose own values are lower takes the host's for now
// and tells the host its own, which the host then adopts and sends again.
void CMultiplayerSettings::ApplyHostOptions(const uint8_t* pBlock)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameOptions& options = pGame->GetOptions();
    options.m_nMPDifficultyMultiplier = int32_t(ReadLE32(pBlock + kDifficulty));
    uint32_t nHostGore = ReadLE32(pBlock + kGore);
    uint32_t nHostAccess = ReadLE32(pBlock + kGoreAccess);
    const bool bLower = options.m_gore < nHostGore || options.m_nMemoryAccess < nHostAccess;
    const uint32_t nOwnGore = options.m_gore;
    const uint32_t nOwnAccess = options.m_nMemoryAccess;
    options.m_gore = nHostGore;
    options.m_nMemoryAccess = 0;
    if (bLower && SettingsMessages() != nullptr)
        SettingsMessages()->SendClientOptions(nOwnGore, nOwnAccess);
}

bool CMultiplayerSettings::GetRowPermission(const CMultiplayerPermissions& row, int32_t nKind)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_nMultiplayerView != 0)
        return nKind >= 0 && nKind < kPermissionKinds && nKind != kKindPortraits;
    if (SessionNetwork() == nullptr)
        return true;
    return nKind >= 0 && nKind < kPermissionKinds && row.m_permissions[nKind] != 0;
}
