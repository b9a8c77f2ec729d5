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

// One player's permissions: eight kinds, one byte each, all granted at
// first. Kinds: 0 stores (granting it grants 2), 1 travel by region, 2
// dialogs, 3 other players' portrait states, 4 pausing, 5 unused, 6 the
// session's leader (granting it grants all eight), 7 the multiplayer screen.
struct CMultiplayerPermissions {
    uint8_t m_permissions[8] = {1, 1, 1, 1, 1, 1, 1, 1};  // granted by kind
};

class CMultiplayerSettings {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kPermissionKinds = 8;
    static constexpr int32_t kKindStore = 0, kKindDialog = 2, kKindPortraits = 3, kKindLeader = 6,
                             kKindScreen = 7;
    // Character-slot actions: being made, emptied, put in (10 quietly, 11
    // as a new character), taken out.
    static constexpr int32_t kActionMaking = 8, kActionEmpty = 9, kActionJoin = 10, kActionIn = 11,
                             kActionOut = 12;

    static constexpr uint32_t kMarshalSize = 199;
    static constexpr uint32_t GetMarshalSize() { return kMarshalSize; }

    CMultiplayerSettings();
    // The state of a session just started: the host's slot 0 may do
    // everything, every other player only kind 7; the host controls every
    // character slot.
    void Reset();

    // The block as the host sends it; the reset-characters flag is cleared
    // once written.
    void Marshal(std::vector<uint8_t>& block);
    // A client applies a received block (the payload of 'M','S'). False,
    // changing nothing, when it is shorter than the block.
    bool Unmarshal(const uint8_t* pBlock, uint32_t nSize);

    // ---- Every setter acts only while a session is open. On the host it
    // changes the settings and, when asked to (bBroadcast), sends them to
    // every player; a client asks the host instead.

    // The players admitted to the game: six entries of player ids, 0 free.
    bool IsPlayerListed(int32_t nPlayerId) const;
    // Whether the visible player of the network slot is listed.
    bool IsPlayerSlotListed(int32_t nSlot) const;
    // The host enters (bListed) or clears the id; a client asks ('M','y').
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
    // The store screen's record, kept by the host and never sent: the
    // player whose store is open.
    void SetStoreOwner(int32_t nPlayerId, bool bOpen) { m_nStoreOwner = nPlayerId, m_bStoreOpen = bOpen ? 1 : 0; }
    int32_t GetStoreOwner() const { return m_nStoreOwner; }
    bool IsStoreOpen() const { return m_bStoreOpen != 0; }
    // The session's rule that the whole party must be gathered before a
    // store opens for the callers that ask for it.
    uint8_t GetStoreGatherOption() const { return m_bStoreGatherOption; }
    void SetStoreGatherOption(uint8_t b) { m_bStoreGatherOption = b; }

    uint8_t GetOptionL() const { return m_nOptionL; }
    uint8_t GetOptionA() const { return m_nOptionA; }
    // The host announces option L ('M','l': 1 launches the game) and option
    // A ('M','a'); a client stores them.
    void SetOptionL(uint8_t nValue);
    void SetOptionA(uint8_t nValue);
    // When set, every receiver of the next block clears its ready and
    // status bytes.
    void SetResetCharacters(bool b) { m_bResetCharacters = b ? 1 : 0; }
    // Set by the connection screen while the local player has just joined.
    bool IsJoining() const { return m_bJoining != 0; }
    void SetJoining(bool b) { m_bJoining = b ? 1 : 0; }

    // Gives the player slot the default permission set (the host only).
    void ResetPlayerPermissions(int32_t nSlot, bool bBroadcast);
    // A player left: its listings clear and its characters go to the host;
    // on the host it also loses the dialog, store and world map it held.
    void OnPlayerLeave(int32_t nPlayerId);

    // The set of the slot's visible player, else the default set (slot -1
    // too); false for a slot outside -1..5 or a kind outside 0..7.
    bool GetPermission(int32_t nSlot, int32_t nKind) const;
    // The host stores the value into that set; the local player's own row
    // is never taken away. A client asks ('M','p').
    void SetPermission(int32_t nSlot, int32_t nKind, bool bGranted, bool bBroadcast = false);
    bool GetDefaultPermission(int32_t nKind) const
    {
        return nKind >= 0 && nKind < kPermissionKinds && m_defaultPermissions.m_permissions[nKind] != 0;
    }
    // Stores one kind of the default set as a received block does.
    void SetDefaultPermission(int32_t nKind, bool bGranted);

    // The characters of the session by party slot 0..5: the player that
    // controls each (kept by player id), its status (0 none, 1 in the game,
    // 2 being made) and its ready byte.
    // The network slot of the controller; a controller who is gone hands
    // the character to the host (whose slot answers). -1 without a session.
    int32_t GetCharacterController(int32_t nSlot);
    // The controller's player id as kept.
    int32_t GetCharacterControllerId(int32_t nSlot) const { return ValidSlot(nSlot) ? m_controllers[nSlot] : 0; }
    // The host gives the character to the visible player of the network
    // slot (not while it is being made); with bSendData a character in the
    // game first moves from its old controller to everybody. A client asks
    // ('M','c').
    void SetCharacterController(int32_t nSlot, int32_t nPlayerSlot, bool bBroadcast = false, bool bSendData = false);
    uint8_t GetCharacterStatus(int32_t nSlot) const { return ValidSlot(nSlot) ? m_characterStatus[nSlot] : 0; }
    // Applies a character-slot action 8..12 (others are refused). Without
    // bNoDetails, a character put in by another player is asked of it and
    // takes its status from the answer; the game's own moves of a
    // character already in play pass bNoDetails. A client asks ('M','s')
    // for a slot that it controls.
    void SetCharacterStatus(int32_t nSlot, int32_t nAction, bool bNoDetails = true, bool bBroadcast = false);
    uint8_t GetCharacterReady(int32_t nSlot) const { return ValidSlot(nSlot) ? m_characterReady[nSlot] : 0; }
    // A client stores the value and tells the host ('M','r').
    void SetCharacterReady(int32_t nSlot, uint8_t bReady, bool bBroadcast = false);
    // Every character goes to one player for a while, and back.
    void OverrideControllers(int32_t nPlayerId);
    void RestoreControllers();

    // The session options: the character-import setting ("Import
    // Character"), the ninth option byte and the join option (1: players
    // may join; while it is 1, every player also loads each area that one
    // of them loads). The host sends I and 9 at once, J when asked to.
    void SetOption9(uint8_t nValue);
    uint8_t GetOption9() const { return m_nOption9; }
    void SetOptionI(uint8_t nValue);
    uint8_t GetOptionI() const { return m_nImportCharacter; }
    void SetOptionJ(uint8_t nValue, bool bBroadcast = false);
    uint8_t GetOptionJ() const { return m_nOptionJ; }
    // The area and point where characters are placed in a session; the
    // host sends them.
    void SetStartInfo(const CResRef& area, const CPoint& pt);
    const CResRef& GetStartArea() const { return m_startArea; }
    CPoint GetStartPoint() const { return m_ptStart; }

    // ---- a permission row as the game reads it
    // While the game mode's campaign word is set, kind 3 reads 0 and the
    // others 1; outside a session every kind is granted; inside one the
    // row's byte answers (false for a kind outside 0..7).
    static bool GetRowPermission(const CMultiplayerPermissions& row, int32_t nKind);

private:
    CMultiplayerPermissions m_permissions[kMaxPlayers];  // by network slot
    CMultiplayerPermissions m_defaultPermissions;        // slot -1 and slots without a visible player
    static bool ValidSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < kMaxPlayers; }

    int32_t m_listedIds[kMaxPlayers] = {};            // admitted player ids; 0 free
    int32_t m_controllers[kMaxPlayers] = {};          // controlling player id of each character
    uint8_t m_characterReady[kMaxPlayers] = {};       // the character's player is ready
    uint8_t m_characterStatus[kMaxPlayers] = {};      // 0 none, 1 in the game, 2 being made
    int32_t m_savedControllers[kMaxPlayers] = {};     // kept while the controllers are overridden
    uint8_t m_bResetCharacters = 0;                   // receivers clear ready and status bytes
    uint8_t m_nImportCharacter = 7;                   // which characters a player may import
    uint8_t m_nOption9 = 0;                           // the ninth option byte
    uint8_t m_nOptionJ = 1;                           // joining allowed
    uint8_t m_nOptionL = 0;                           // 1 once the host launched the game
    uint8_t m_nOptionA = 1;                           // option byte A
    CPoint m_ptStart;                                 // where characters are placed, pixels
    CResRef m_startArea;                              // and in which area
    int32_t m_nDialogOwner = 0;                       // player id owning the running dialog
    uint32_t m_nDialogWord = 0;                       // cleared whenever the owner changes
    uint8_t m_bDialogRunning = 0;                     // a dialog runs in the session
    uint8_t m_bStoreOpen = 0;                         // a player's store is open
    uint8_t m_bStoreGatherOption = 0;                 // stores wait for the gathered party
    int32_t m_nStoreOwner = 0;                        // whose
    uint8_t m_bJoining = 0;                           // the local player has just joined

    CMultiplayerPermissions& Row(int32_t nSlot);
    void StorePermission(CMultiplayerPermissions& row, int32_t nKind, bool bGranted);
    void ApplyStatusBytes(const uint8_t* pStatus);
    void ApplyHostOptions(const uint8_t* pBlock);
    void Broadcast(bool bBroadcast);
};
