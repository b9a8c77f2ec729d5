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

CMultiplayerSettings::CMultiplayerSettings()
{
    memset(m_permissions, 0, sizeof(m_permissions));
    memset(m_defaultPermissions, 0, sizeof(m_defaultPermissions));
}

void CMultiplayerSettings::ResetPlayerPermissions(int32_t nSlot, bool bSend)
{
    // Sending needs an open session; the settings are sent with the block.
    (void)bSend;
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        return;
    memcpy(m_permissions[nSlot], m_defaultPermissions, sizeof(m_defaultPermissions));
}

void CMultiplayerSettings::OnPlayerLeave(int32_t nPlayerId)
{
    // Nothing is cleared or handed over yet: the slot keeps its permissions
    // until the next ResetPlayerPermissions.
    (void)nPlayerId;
}

bool CMultiplayerSettings::GetPermission(int32_t nSlot, int32_t nKind) const
{
    if (nSlot < 0 || nSlot >= kMaxPlayers || nKind < 0 || nKind >= kPermissionKinds)
        return false;
    return m_permissions[nSlot][nKind] != 0;
}

void CMultiplayerSettings::SetPermission(int32_t nSlot, int32_t nKind, bool bGranted)
{
    if (nSlot < 0 || nSlot >= kMaxPlayers || nKind < 0 || nKind >= kPermissionKinds)
        return;
    m_permissions[nSlot][nKind] = bGranted ? 1 : 0;
}

void CMultiplayerSettings::SetDefaultPermission(int32_t nKind, bool bGranted)
{
    if (nKind < 0 || nKind >= kPermissionKinds)
        return;
    m_defaultPermissions[nKind] = bGranted ? 1 : 0;
}

namespace {

CNetwork* SessionNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

// Offsets within the block.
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

// The id of a visible player in the slot; 0 for an empty slot or one whose
// player has not shown itself.
int32_t VisibleId(const CNetwork* pNetwork, int32_t nSlot)
{
    if (pNetwork == nullptr)
        return 0;
    int32_t nId = pNetwork->GetPlayerID(nSlot);
    return nId != 0 && pNetwork->FindPlayerSlot(nId, true) == nSlot ? nId : 0;
}

}  // namespace

bool CMultiplayerSettings::IsPlayerListed(int32_t nPlayerId) const
{
    if (nPlayerId == 0)
        return false;
    for (int32_t nId : m_listedIds) {
        if (nId == nPlayerId)
            return true;
    }
    return false;
}

void CMultiplayerSettings::SetPlayerListed(int32_t nPlayerId, bool bListed, bool bBroadcast)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || nPlayerId == 0 || g_pOstrelMesoth == nullptr)
        return;
    if (!pNetwork->IsHost()) {
        g_pOstrelMesoth->GetMultiplayerMessages().SendSetPlayerListed(nPlayerId, bListed);
        return;
    }
    bool bChanged = false;
    if (bListed) {
        if (IsPlayerListed(nPlayerId))
            return;
        for (int32_t& nId : m_listedIds) {
            if (nId == 0) {
                nId = nPlayerId;
                bChanged = true;
                break;
            }
        }
    } else {
        for (int32_t& nId : m_listedIds) {
            if (nId == nPlayerId) {
                nId = 0;
                bChanged = true;
            }
        }
    }
    if (bChanged && bBroadcast)
        g_pOstrelMesoth->GetMultiplayerMessages().SendSettings(CString());
}

void CMultiplayerSettings::Marshal(std::vector<uint8_t>& block)
{
    const CNetwork* pNetwork = g_pMesoth != nullptr ? &g_pMesoth->GetNetwork() : nullptr;
    block.assign(kMarshalSize, 0);
    uint8_t* p = block.data();
    p[0] = m_nOptionL;
    p[1] = m_nOptionA;
    memcpy(p + 2, m_defaultPermissions, kPermissionKinds);
    for (int i = 0; i < kMaxPlayers; i++) {
        uint8_t* pRecord = p + kSlotRecords + kSlotRecordSize * uint32_t(i);
        WriteLE32(pRecord, uint32_t(VisibleId(pNetwork, i)));
        memcpy(pRecord + 4, m_permissions[i], kPermissionKinds);
        WriteLE32(pRecord + 12, uint32_t(m_listedIds[i]));
    }
    p[kResetFlag] = m_bResetCharacters;
    m_bResetCharacters = 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        p[kReady + uint32_t(i)] = m_characterReady[i];
        p[kStatus + uint32_t(i)] = m_characterStatus[i];
        int32_t nController = pNetwork != nullptr && m_controllers[i] >= 0 ? pNetwork->GetPlayerID(m_controllers[i]) : 0;
        WriteLE32(p + kControllers + 4 * uint32_t(i), uint32_t(nController));
    }
    p[kOptionI] = m_nImportCharacter;
    p[kOptionI + 1] = m_nOption9;
    p[kOptionI + 2] = m_nOptionJ;
    WriteLE32(p + kStart, uint32_t(m_ptStart.x));
    WriteLE32(p + kStart + 4, uint32_t(m_ptStart.y));
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr) {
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
    const CNetwork* pNetwork = g_pMesoth != nullptr ? &g_pMesoth->GetNetwork() : nullptr;
    m_nOptionL = pBlock[0];
    m_nOptionA = pBlock[1];
    for (int k = 0; k < kPermissionKinds; k++) {
        m_defaultPermissions[k] = pBlock[2 + k];
        for (auto& row : m_permissions)
            row[k] = pBlock[2 + k];
    }
    for (int i = 0; i < kMaxPlayers; i++) {
        const uint8_t* pRecord = pBlock + kSlotRecords + kSlotRecordSize * uint32_t(i);
        int32_t nId = int32_t(ReadLE32(pRecord));
        int32_t nSlot = pNetwork != nullptr ? pNetwork->FindPlayerSlot(nId, true) : -1;
        // A player this machine does not see yet keeps the default set.
        if (ValidSlot(nSlot))
            memcpy(m_permissions[nSlot], pRecord + 4, kPermissionKinds);
        m_listedIds[i] = int32_t(ReadLE32(pRecord + 12));
    }
    if (pBlock[kResetFlag] == 1) {
        memset(m_characterReady, 0, sizeof m_characterReady);
        memset(m_characterStatus, 0, sizeof m_characterStatus);
    }
    for (int i = 0; i < kMaxPlayers; i++) {
        m_characterReady[i] = pBlock[kReady + uint32_t(i)];
        m_characterStatus[i] = pBlock[kStatus + uint32_t(i)];
        int32_t nId = int32_t(ReadLE32(pBlock + kControllers + 4 * uint32_t(i)));
        m_controllers[i] = pNetwork != nullptr && nId != 0 ? pNetwork->FindPlayerSlot(nId, false) : -1;
    }
    m_nImportCharacter = pBlock[kOptionI];
    m_nOption9 = pBlock[kOptionI + 1];
    m_nOptionJ = pBlock[kOptionI + 2];
    m_ptStart = CPoint(int32_t(ReadLE32(pBlock + kStart)), int32_t(ReadLE32(pBlock + kStart + 4)));
    ApplyHostOptions(pBlock);
    uint32_t nName = std::min<uint32_t>(pBlock[kAreaLength], kAreaNameSize);
    m_startArea = CString(reinterpret_cast<const char*>(pBlock + kAreaName),
                             int(strnlen(reinterpret_cast<const char*>(pBlock + kAreaName), nName)));
    return true;
}

// The host's difficulty replaces ours; the gore options end at the lowest of
// the session: a client whose own values are lower takes the host's for now
// and tells the host its own, which the host then adopts and sends again.
void CMultiplayerSettings::ApplyHostOptions(const uint8_t* pBlock)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CGameOptions& options = pGame->GetOptions();
    options.m_nMPDifficultyMultiplier = int32_t(ReadLE32(pBlock + kDifficulty));
    uint32_t nHostGore = ReadLE32(pBlock + kGore);
    uint32_t nHostAccess = ReadLE32(pBlock + kGoreAccess);
    bool bLower = false;
    uint32_t nOwnGore = options.m_gore;
    uint32_t nOwnAccess = options.m_nMemoryAccess;
    if (options.m_gore < nHostGore)
        bLower = true;
    options.m_gore = nHostGore;
    if (options.m_nMemoryAccess < nHostAccess)
        bLower = true;
    options.m_nMemoryAccess = 0;
    if (bLower)
        g_pOstrelMesoth->GetMultiplayerMessages().SendClientOptions(nOwnGore, nOwnAccess);
}

bool CMultiplayerSettings::GetRowPermission(const CMultiplayerPermissions& row, int32_t nKind)
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return true;
    return nKind >= 0 && nKind < kPermissionKinds && row.m_permissions[nKind] != 0;
}
