#pragma once

// The game object: the state of the running game. The application creates
// it once, after every screen, and keeps it for the life of the process.

#include <cstdint>

#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "script/VariableTable.h"

class CGameArea;
class CMultiplayerSettings;

// The game's mode record; its first word is the current mode.
struct CGameMode {
    int32_t m_nMode = -1;  // current mode; 0x1016E after the party died
};

class CVisGame {
public:
    static constexpr int kMaxPartySize = 6;

    CVisGame();
    ~CVisGame();
    CVisGame(const CVisGame&) = delete;
    CVisGame& operator=(const CVisGame&) = delete;

    CGameOptions& GetOptions() { return m_options; }
    CGameRules& GetRules() { return m_rules; }
    CGameMode& GetGameMode() { return m_gameMode; }
    CVariableTable& GetGlobalVariables() { return m_globals; }
    CMultiplayerSettings& GetMultiplayerSettings() { return *m_pMultiplayerSettings; }

    // Hands the option volumes to the sound mixer's channels and its music.
    void ApplySoundVolumes();
    // 1 for the channels whose sounds take the area's reverb.
    static bool IsEnvironmentalChannel(int32_t nChannel);

    // Adds n to the count of play ticks kept in the game file.
    void AdvancePlayCounter(uint32_t n) { m_nPlayCounter += n; }
    uint32_t GetPlayCounter() const { return m_nPlayCounter; }

    // The value 4 lets the active screen choose the pointer itself.
    uint8_t GetCursorState() const { return m_nCursorState; }
    void SetCursorState(uint8_t nState) { m_nCursorState = nState; }

    // The party: object ids by party slot.
    int16_t GetNumCharacters() const { return m_nPartySize; }
    // Party slot 0..5 of an object id; -1 when not in the party or id -1.
    int16_t GetPartySlot(int32_t nId) const;
    // Object id of party member n; -1 when n is not below the party size.
    int32_t GetPartyMemberId(int32_t n) const;
    // Appends an object to the party; false when the party is full.
    bool AddPartyMember(int32_t nId);
    // Takes an object out of the party; the later members move up.
    void RemovePartyMember(int32_t nId);

    // The global variable "CHAPTER"; 0 when it does not exist.
    int32_t GetChapter();
    // Stores into "CHAPTER" when it exists; nothing otherwise.
    void SetChapter(int32_t nChapter);

    // Redraws control nSlot of panel nPanel of the active screen unless the
    // movie, multiplayer, world-map or save screen is active; nothing when
    // the panel or control does not exist.
    void InvalidatePortrait(int32_t nSlot, uint32_t nPanel);

    // Non-zero from the start of a game's set-up until it is torn down.
    int32_t IsGameInProgress() const { return m_bGameInProgress; }
    // Non-zero: the screen layout takes panel 17 of the main game screen as
    // the area view's panel.
    int32_t GetViewPanelFlag() const { return m_nViewPanelFlag; }
    // The area shown on screen, or null.
    CGameArea* GetVisibleArea() const;
    void SetPlayerJoined(uint8_t bJoined) { m_bPlayerJoined = bJoined; }
    uint8_t GetPlayerJoined() const { return m_bPlayerJoined; }

private:
    CGameOptions m_options;                      // the player's settings
    CGameRules m_rules;                          // the rule tables
    CGameMode m_gameMode;                        // the mode record
    CVariableTable m_globals;                    // variables of scope "GLOBAL"
    CMultiplayerSettings* m_pMultiplayerSettings; // the session's settings block; owned
    int32_t m_partyMembers[kMaxPartySize];       // object ids by party slot; -1 when empty
    int16_t m_nPartySize = 0;                    // members in the party
    uint32_t m_nPlayCounter = 0;                 // play ticks of the game file
    uint8_t m_nCursorState = 0;                  // pointer choice of the game
    uint8_t m_bPlayerJoined = 0;                 // a player joined the hosted session
    int32_t m_bGameInProgress = 0;               // a game is set up
    int32_t m_nViewPanelFlag = 0;                // area view in panel 17
    CGameArea* m_pAreas[12] = {};                // loaded areas by index; null when free
    int16_t m_nVisibleArea = -1;                 // index of the shown area, -1 for none
};
