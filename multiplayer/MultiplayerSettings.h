#pragma once

// The settings of a multiplayer session that the host distributes: which
// player may do what. The game object owns the one block.

#include <cstdint>

class CMultiplayerSettings {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kPermissionKinds = 8;

    CMultiplayerSettings();

    // Gives the player slot the default permission set; bSend also sends the
    // settings to the other players.
    void ResetPlayerPermissions(int32_t nSlot, bool bSend);
    // Called when a player leaves. Does nothing yet: the slot keeps its
    // permissions and no character changes hands.
    void OnPlayerLeave(int32_t nPlayerId);

    bool GetPermission(int32_t nSlot, int32_t nKind) const;
    void SetPermission(int32_t nSlot, int32_t nKind, bool bGranted);
    void SetDefaultPermission(int32_t nKind, bool bGranted);

private:
    uint8_t m_permissions[kMaxPlayers][kPermissionKinds];  // granted per slot and kind
    uint8_t m_defaultPermissions[kPermissionKinds];        // the default player row
};
