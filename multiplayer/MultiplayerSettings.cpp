#include "multiplayer/MultiplayerSettings.h"

#include <cstring>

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
