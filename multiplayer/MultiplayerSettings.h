#pragma once

// The settings of a multiplayer session that the host distributes: which
// player may do what. The game object owns the one block.

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"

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
    // The characters of the session by character slot 0..5: the player slot
    // that controls each (-1 none), its status (0 none, 1 in the game, 2
    // being made) and its ready byte. Status action 11 puts a character in,
    // 12 takes it out.
    int32_t GetCharacterController(int32_t nSlot) const { return ValidSlot(nSlot) ? m_controllers[nSlot] : -1; }
    void SetCharacterController(int32_t nSlot, int32_t nPlayerSlot)
    {
        if (ValidSlot(nSlot))
            m_controllers[nSlot] = nPlayerSlot;
    }
    uint8_t GetCharacterStatus(int32_t nSlot) const { return ValidSlot(nSlot) ? m_characterStatus[nSlot] : 0; }
    void SetCharacterStatus(int32_t nSlot, int32_t nAction)
    {
        if (ValidSlot(nSlot))
            m_characterStatus[nSlot] = nAction == 11 ? 1 : 0;
    }
    uint8_t GetCharacterReady(int32_t nSlot) const { return ValidSlot(nSlot) ? m_characterReady[nSlot] : 0; }
    void SetCharacterReady(int32_t nSlot, uint8_t bReady)
    {
        if (ValidSlot(nSlot))
            m_characterReady[nSlot] = bReady;
    }
    bool GetDefaultPermission(int32_t nKind) const
    {
        return nKind >= 0 && nKind < kPermissionKinds && m_defaultPermissions[nKind] != 0;
    }
    // Two option bytes of the session: the ninth option and the
    // character-import setting ("Import Character").
    void SetOption9(uint8_t nValue) { m_nOption9 = nValue; }
    uint8_t GetOption9() const { return m_nOption9; }
    void SetOptionI(uint8_t nValue) { m_nImportCharacter = nValue; }
    uint8_t GetOptionI() const { return m_nImportCharacter; }
    // The area and point where characters are placed in a session.
    void SetStartInfo(const CResRef& area, const CPoint& pt) { m_startArea = area, m_ptStart = pt; }
    const CResRef& GetStartArea() const { return m_startArea; }
    CPoint GetStartPoint() const { return m_ptStart; }
    // 1: every player loads each area that one of them loads.
    void SetOptionJ(uint8_t nValue) { m_nOptionJ = nValue; }
    uint8_t GetOptionJ() const { return m_nOptionJ; }

private:
    uint8_t m_permissions[kMaxPlayers][kPermissionKinds];  // granted per slot and kind
    uint8_t m_defaultPermissions[kPermissionKinds];        // the default player row
    static bool ValidSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < kMaxPlayers; }

    int32_t m_controllers[kMaxPlayers] = {-1, -1, -1, -1, -1, -1}; // player slot of each character
    uint8_t m_characterStatus[kMaxPlayers] = {};           // 0 none, 1 in the game, 2 being made
    uint8_t m_characterReady[kMaxPlayers] = {};            // the character's player is ready
    uint8_t m_nOption9 = 0;                                // the ninth option byte
    uint8_t m_nImportCharacter = 0;                        // which characters a player may import
    uint8_t m_nOptionJ = 0;                                // areas load on every machine together
    CResRef m_startArea;                                   // where characters are placed
    CPoint m_ptStart;                                      // and at which point
};
