#pragma once

// The game mode record: the mode word that some two hundred places read,
// with the party's gold, the formations and the arena and cutscene switches
// around it. Mode values that the game sets:
//   -1       none
//   386      a dialog on the world screen (1282 when the dialog pauses it)
//   2050, 4096, 32768  world-screen routines
//   0x1016E  the party is lost: the interface is hidden (0x3016E likewise)
//   0x1000   the game has ended: the death panel is shown

#include <cstdint>

#include "resource/ResRef.h"

// Objects that the mode record owns in its slots.
class COwnedObject {
public:
    virtual ~COwnedObject() = default;
};

class CGameMode {
public:
    static constexpr int32_t kModeNone = -1;
    static constexpr int32_t kModeDialog = 386;
    static constexpr int32_t kModeDialogPaused = 1282;
    static constexpr int32_t kModeGameOver = 0x1016E;
    static constexpr int32_t kModeHidden = 0x3016E;
    static constexpr int32_t kModeGameEnded = 0x1000;  // the death panel is shown
    static constexpr int kOwnedObjects = 100;

    CGameMode();
    CGameMode(const CGameMode&) = delete;
    CGameMode& operator=(const CGameMode&) = delete;

    // Stores the mode with its side effects on the world screen: hiding and
    // showing its interface, its dialog layout, and a pointer refresh.
    void SetMode(int32_t nMode);
    int32_t GetMode() const { return m_nMode; }

    int32_t m_nMode;                      // the game mode; -1 none
    CResRef m_modeArea;                   // area given with a world-map travel
    int32_t m_nModeValue;                 // value stored with m_modeArea
    CResRef m_pendingArea;                // forced world-map destination; empty none
    uint32_t m_nPartyGold;                // the party's gold
    int16_t m_nFormation;                 // current formation; 1 at construction
    int16_t m_quickFormations[5];         // formations of the five buttons; -1 each
    COwnedObject* m_ownedObjects[kOwnedObjects]; // slots the record owns; destroyed at teardown
    int32_t m_bArenaGame;                 // an arena game
    int32_t m_bCutsceneRunning;           // a cutscene or the game over freezes the game
    int32_t m_nCutsceneGraceTicks;        // ticks after a cutscene start
    int32_t m_nSequenceCountdown = 0;     // a scripted sequence runs while above 0
    int32_t m_nMultiplayerView = 0;       // set by the version exchange: only the controller moves a viewer's sight
    uint8_t m_bNoPause = 0;               // the players may not pause
};

