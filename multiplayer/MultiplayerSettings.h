#pragma once

// The settings of a multiplayer session that the host distributes: which
// players are admitted (listed), which player may do what, who controls
// each party character, a few session options and the start point. The
// game object owns the one block; the host sends all of it as 'M','S'
// whenever it changes.
//
// The settings block (199 bytes, little-endian):
//   offset size meaning
//        0    1 option L (1 once the host launched the game)
//        1    1 option A
//        2    8 default permission set, kinds 0..7
//       10  120 six slot records of 20 bytes, slots 0..5:
//                 +0 u32 player id of the network slot (0 empty or not visible)
//                 +4   8 that slot's permission set
//                +12 u32 listed player id of entry i
//                +16 u32 removal id (0 when sent)
//      130    1 reset-characters flag
//      131    6 ready bytes of party slots 0..5
//      137    6 status bytes of party slots 0..5
//      143   24 controlling player id of party slots 0..5, u32 each
//      167    1 option I
//      168    1 option 9
//      169    1 option J
//      170    8 start position: u32 x, u32 y
//      178    4 the host's multiplayer difficulty multiplier
//      182    4 the host's gore level
//      186    4 the host's gore-access word
//      190    1 length n of the start area name, at most 8
//      191    8 the first n bytes of the start area name, the rest 0

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"

struct CMultiplayerPermissions;

class CMultiplayerSettings {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kPermissionKinds = 8;

    static constexpr uint32_t kMarshalSize = 199;

    CMultiplayerSettings();

    // The block as the host sends it; the reset-characters flag is cleared
    // once written.
    void Marshal(std::vector<uint8_t>& block);
    // Applies a received block (the payload of 'M','S'). False, changing
    // nothing, when it is shorter than the block.
    bool Unmarshal(const uint8_t* pBlock, uint32_t nSize);

    // The players admitted to the game: six entries of player ids, 0 free.
    bool IsPlayerListed(int32_t nPlayerId) const;
    // The host enters (bListed) or clears the id and, when something changed
    // and bBroadcast, sends the settings; a client asks the host ('M','y').
    // Only in a session.
    void SetPlayerListed(int32_t nPlayerId, bool bListed, bool bBroadcast);
    int32_t GetListedId(int nEntry) const { return ValidSlot(nEntry) ? m_listedIds[nEntry] : 0; }
    // Stores one entry as a received block does, sending nothing.
    void SetListedId(int nEntry, int32_t nPlayerId)
    {
        if (ValidSlot(nEntry))
            m_listedIds[nEntry] = nPlayerId;
    }

    // The dialog exchange's record, kept by the host and never sent.
    int32_t GetDialogOwner() const { return m_nDialogOwner; }
    bool IsDialogRunning() const { return m_bDialogRunning != 0; }
    // The local player, or a player id, owns the one dialog of the session.
    void SetDialogOwner(int32_t nPlayerId)
    {
        m_nDialogWord = 0;
        m_bDialogRunning = 1;
        m_nDialogOwner = nPlayerId;
    }
    void ClearDialogOwner()
    {
        m_nDialogWord = 0;
        m_bDialogRunning = 0;
        m_nDialogOwner = 0;
    }

    uint8_t GetOptionL() const { return m_nOptionL; }
    uint8_t GetOptionA() const { return m_nOptionA; }
    // When set, every receiver of the next block clears its ready and
    // status bytes.
    void SetResetCharacters(bool b) { m_bResetCharacters = b ? 1 : 0; }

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
    // The join option (1: players may join); while it is 1, every player
    // also loads each area that one of them loads.
    void SetOptionJ(uint8_t nValue) { m_nOptionJ = nValue; }
    uint8_t GetOptionJ() const { return m_nOptionJ; }

    // ---- a permission row as the game reads it
    // Outside a session every kind is granted; inside one the row's byte
    // answers (false for a kind outside 0..7).
    static bool GetRowPermission(const CMultiplayerPermissions& row, int32_t nKind);

private:
    uint8_t m_permissions[kMaxPlayers][kPermissionKinds];  // granted per slot and kind
    uint8_t m_defaultPermissions[kPermissionKinds];        // the default player row
    static bool ValidSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < kMaxPlayers; }

    int32_t m_controllers[kMaxPlayers] = {-1, -1, -1, -1, -1, -1}; // player slot of each character
    uint8_t m_characterStatus[kMaxPlayers] = {};           // 0 none, 1 in the game, 2 being made
    uint8_t m_characterReady[kMaxPlayers] = {};            // the character's player is ready
    uint8_t m_nOption9 = 0;                                // the ninth option byte
    uint8_t m_nImportCharacter = 0;                        // which characters a player may import
    int32_t m_listedIds[kMaxPlayers] = {};                 // admitted player ids; 0 free
    uint8_t m_bResetCharacters = 0;                        // receivers clear ready and status bytes
    uint8_t m_nOptionJ = 1;                                // joining allowed
    uint8_t m_nOptionL = 0;                                // 1 once the host launched the game
    uint8_t m_nOptionA = 1;                                // option byte A
    CResRef m_startArea;                                   // where characters are placed
    CPoint m_ptStart;                                      // and at which point, pixels
    int32_t m_nDialogOwner = 0;                            // player id owning the running dialog
    uint32_t m_nDialogWord = 0;                            // cleared whenever the owner changes
    uint8_t m_bDialogRunning = 0;                          // a dialog runs in the session

    void ApplyHostOptions(const uint8_t* pBlock);
};
