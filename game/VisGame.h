#pragma once

// The game object: everything of a running game. The application creates it
// once, after every screen, and keeps it for the life of the process; many
// games are built in it and torn down again by DestroyGame, which leaves it
// ready for the next. It owns the rule tables, the clock, the session
// settings, the action bar, the tile cache, the remote-id map, the loaded
// areas, the party and the selection, the mode record, the options, the
// journal, the world map, the variable tables, the path search, the script
// compiler, the cached stores and the deferred deletions. Objects are held
// by id and resolved through the object table at each use; an id that no
// longer resolves is skipped.

#include <cstdint>
#include <utility>
#include <vector>

#include "area/AreaMoveList.h"
#include "area/SelectionGroup.h"
#include "area/TileCache.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "game/GameJournal.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "game/ObjectList.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/TimerWorld.h"
#include "game/WorldMap.h"
#include "multiplayer/MultiplayerSettings.h"
#include "projectile/SpellEffectNameTable.h"
#include "resource/Res.h"
#include "resource/TlkTable.h"
#include "script/IdsTable.h"
#include "script/VariableTable.h"
#include "sound/Sound.h"
#include "ui/GameButtonArray.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CGameArea;
class CGameContainer;
class CGameSprite;
class CItem;
class CPathSearch;
class CScriptCompiler;
class CStore;

// A container waiting for its area to load: position, bounds, outline and
// items. The record and both arrays are owned by the game's list.
struct CPendingContainer {
    int16_t m_nX = 0, m_nY = 0;                 // position
    int16_t m_rect[4] = {};                     // bounding rectangle
    int16_t* m_pOutline = nullptr;              // x, y pairs; owned
    int16_t m_nOutlinePoints = 0;               // pairs at m_pOutline
    uint8_t* m_pItems = nullptr;                // 20-byte item records; owned
    int32_t m_nItems = 0;                       // records at m_pItems
};

class CVisGame {
public:
    static constexpr int kMaxPartySize = 6;
    // What the item moves answer: nothing to tell, or the line to show.
    static constexpr uint32_t kNoMessage = uint32_t(-1);
    static constexpr uint32_t kStrrefNoMember = 9373;
    static constexpr uint32_t kStrrefBadSlot = 9374;
    static constexpr uint32_t kStrrefNotMovable = 25697;
    static constexpr int kAreaSlots = 12;
    static constexpr int kStoreSlots = 12;
    static constexpr int kKeyBindings = 190;
    static constexpr int32_t kDestroyProgressTotal = 5000000;
    static constexpr int32_t kDestroyProgressStep = 555555;

    CVisGame();
    // Closes an open session and tears a built game down first.
    ~CVisGame();
    CVisGame(const CVisGame&) = delete;
    CVisGame& operator=(const CVisGame&) = delete;

    // Tears the game down: areas, party, characters who left, familiars,
    // saved locations, registered objects, stores, the compiler and queued
    // messages go; the options, rule tables, key bindings and clock stay.
    // Either flag counts nine progress steps of 555,555; with bShowProgress
    // alone the progress record runs from 0 to 5,000,000.
    void DestroyGame(uint8_t bShowProgress, uint8_t bReportProgress);
    // Adds to the application's progress record; at most every 250 ms the
    // music is served and a redraw asked for, at most every 1000 ms a
    // session's players are sent the progress. bReset makes both due now.
    void UpdateProgress(int32_t nAmount, uint8_t bReset);
    // The millisecond clock that paces UpdateProgress; tests replace it.
    static void SetProgressClock(uint32_t (*pfnTicks)());
    // Deletes the containers waiting for their area.
    void ClearPendingAreaMoves();
    // The area the waiting containers belong to and the offset that gathers
    // them into one container; (0, 0) leaves each where it stood.
    void SetArrivals(const CString& strArea, const CPoint& ptOffset);
    // Frees a waiting container's record with its outline and items (new[]).
    static void FreePendingContainer(CPendingContainer* pRecord);

    // ---- Members ----
    CGameRules& GetRules() { return m_ruleTables; }
    CTimerWorld& GetWorldTimer() { return m_worldTimer; }
    CMultiplayerSettings& GetMultiplayerSettings() { return m_multiplayerSettings; }
    CGameButtonArray& GetButtonArray() { return m_buttonArray; }
    CObjectTable& GetObjectTable() { return m_objectTable; }
    CRemoteIdMap& GetRemoteIdMap() { return m_remoteIds; }
    CSelectionGroup& GetSelectionGroup() { return m_selection; }
    CMultiplayerPermissions& GetLocalPermissions() { return m_localPermissions; }
    CPathSearch* GetPathSearch() const { return m_pPathSearch; }
    CTypedPtrList<void*>& GetPendingSearchList() { return m_pendingSearches; }
    CTypedPtrList<void*>& GetPendingSearchList2() { return m_pendingSearches2; }
    // The extended-search flag: the last ordinary walk of a frame may search
    // past its normal node limit. Queuing such a walk clears it.
    int32_t GetSearchBudget() const { return m_bExtendedSearch; }
    void SetSearchBudget(int32_t b) { m_bExtendedSearch = b; }
    CGameJournal& GetJournal() { return m_journal; }
    CWorldMap& GetWorldMap() { return m_worldMap; }
    CVariableTable& GetGlobalVariables() { return m_globals; }
    CSpellEffectNameTable& GetSpellEffectNames() { return m_spellEffectNames; }
    CVariableTable& GetSecondVariables() { return m_namedObjects; }
    CVidBitmap& GetColorGradientBitmap() { return m_colorGradients; }
    CGameMode& GetGameMode() { return m_gameMode; }
    CGameOptions& GetOptions() { return m_options; }
    CTileCache& GetTileCache() { return m_tileCache; }
    const CIdsTable& GetTriggerObjectIds() const { return m_triggerObjectIds; }
    // The party-AI switch: while off, party members run only their first
    // script slot. On in a new game.
    bool GetPartyAI() const { return m_bPartyAI != 0; }
    void SetPartyAI(bool b) { m_bPartyAI = b ? 1 : 0; }
    // Inverts the party-AI flag; the new value.
    bool TogglePartyAI()
    {
        m_bPartyAI = m_bPartyAI != 0 ? 0 : 1;
        return m_bPartyAI != 0;
    }
    CResHelper<RES_TYPE_BAM>& GetLocatorCells() { return m_locatorCells; }
    // The palette that creatures' overlay cells drawn in the game's colours
    // share (the cells copy its entries, not owning them).
    CVidPalette& GetOverlayPalette() { return m_overlayPalette; }
    CScriptCompiler* GetScriptCompiler() const { return m_pScriptCompiler; }
    // The game's own store cache slot n; null when empty.
    CStore* GetCachedStore(int n) const { return n >= 0 && n < kStoreSlots ? m_stores[n] : nullptr; }
    void SetCachedStore(int n, CStore* pStore);
    CTypedPtrList<CPendingContainer*>& GetArrivals() { return m_arrivals; }

    // ---- Flags and words ----
    int32_t IsGameInProgress() const { return m_bGameLoaded; }
    void SetGameLoaded(int32_t b) { m_bGameLoaded = b; }
    bool IsLoadingGame() const { return m_bLoadingGame != 0; }
    void SetLoadingGame(uint8_t b) { m_bLoadingGame = b; }
    bool IsLoadingArea() const { return m_bLoadingArea != 0; }
    void SetLoadingArea(uint8_t b) { m_bLoadingArea = b; }
    int32_t GetLoadingAreaKey() const { return m_nLoadingAreaKey; }
    void SetLoadingAreaKey(int32_t n) { m_nLoadingAreaKey = n; }
    int32_t GetLoadingAreaFirstSerial() const { return m_nLoadingAreaFirstSerial; }
    void SetLoadingAreaFirstSerial(int32_t n) { m_nLoadingAreaFirstSerial = n; }
    bool IsFromStartingGame() const { return m_bFromStartingGame != 0; }
    void SetFromStartingGame(uint8_t b) { m_bFromStartingGame = b; }
    // The tutorial game: its start area and positions.
    void SetCampaignFlag(int32_t b) { m_bCampaignFlag = b; }
    bool IsTutorialGame() const { return m_bCampaignFlag != 0; }
    bool IsTearingDown() const { return m_bTearingDown != 0; }
    bool IsInAreaTransition() const { return m_bInAreaTransition != 0; }
    void SetInAreaTransition(uint8_t b) { m_bInAreaTransition = b; }
    void SetGameOverState(int32_t n) { m_nGameOverState = n; }
    // While set, losing the first party member does not end the game, and
    // imprisoning a creature kills it instead.
    bool GetNoGameOver() const { return m_bNoGameOver != 0; }
    void SetNoGameOver(bool b) { m_bNoGameOver = b ? 1 : 0; }
    // The party is lost: unless the no-game-over flag is set, this is an
    // arena game or the visible area lets a party die, the game freezes and, after 90 ticks that the world
    // screen counts down, the death movie plays (ShowGameOverMovie).
    void StartGameOver();
    void ShowGameOverMovie();
    int32_t GetGameOverCountdown() const { return m_nGameOverCountdown; }
    void SetGameOverCountdown(int32_t n) { m_nGameOverCountdown = n; }
    int32_t GetGameOverState() const { return m_nGameOverState; }
    // The value 4 lets the active screen choose the pointer itself.
    uint8_t GetPointerState() const { return m_nPointerState; }
    void SetPointerState(uint8_t n) { m_nPointerState = n; }
    int32_t GetInputState() const { return m_nState; }
    void SetInputState(int32_t n) { m_nState = n; }
    // Stores the state and its argument and forgets every pick.
    void SetState(int16_t nState, int32_t nArgument);
    // The pointer of the input state; its resource goes and the number of
    // targets to pick is unlimited (-1) until SetTargetCount says more.
    void SetStateCursor(uint8_t nCursor)
    {
        m_nStateCursor = nCursor;
        m_stateCursorResRef = CResRef();
        m_nStateTargetsLeft = -1;
    }
    // How many targets the input state still picks; -1 for no limit.
    void SetTargetCount(int32_t n) { m_nStateTargetsLeft = n; }
    // The pointer of the input state (255 none) and its argument word.
    uint8_t GetStateCursor() const { return m_nStateCursor; }
    int32_t GetStateArgument() const { return m_nStateArgument; }
    // The object is one of the targets the waiting order collects; true
    // when the order went out with it, so that the input state ends.
    bool UseStateTargets(int32_t nId);
    // The current target of the group's orders, -1 none; setting it
    // forgets the last ground point.
    int32_t GetTargetId() const { return m_nTargetId; }
    void SetTargetId(int32_t nId) { m_nTargetId = nId, m_lastClickPoint = CPoint(-1, -1); }
    // While set, creatures the party has not seen still answer the pointer.
    uint16_t GetRevealUnseen() const { return m_bRevealUnseen; }
    void SetRevealUnseen(uint16_t b) { m_bRevealUnseen = b; }
    int32_t GetStateTargetsLeft() const { return m_nStateTargetsLeft; }
    // A point or object picked while an order waits; (-1, -1) and -1 finish
    // early. With the last target the selection leader gets its order.
    void OnStatePointPicked(int32_t x, int32_t y);
    void OnStateObjectPicked(int32_t nId);
    // The last ground point the group was ordered to; the target goes.
    void SetLastClickPoint(const CPoint& pt) { m_lastClickPoint = pt, m_nTargetId = -1; }
    const CPoint& GetLastClickPoint() const { return m_lastClickPoint; }
    uint8_t GetAreaMapToggle() const { return m_bAreaMapToggle; }
    void SetAreaMapToggle(uint8_t b) { m_bAreaMapToggle = b; }
    void SetTransitionTargetFlag(uint8_t b) { m_bTransitionTarget = b; }
    void SetTransitionTarget(const CResRef& area) { m_transitionArea = area; }
    int32_t GetGameScriptRunner() const { return m_nGameScriptRunner; }
    void SetSecondToneCountdown(int32_t n) { m_nSecondToneCountdown = n; }
    int32_t GetSecondToneCountdown() const { return m_nSecondToneCountdown; }
    // While it runs the halted game is drawn grey, except the exempt object.
    int32_t GetGreyCountdown() const { return m_nGreyCountdown; }
    void SetGreyCountdown(int32_t n) { m_nGreyCountdown = n; }
    int32_t GetHaltExemptId() const { return m_nHaltExemptId; }
    void SetHaltExemptId(int32_t nId) { m_nHaltExemptId = nId; }
    void SetHaltCountdown(int32_t n) { m_nHaltCountdown = n; }
    // A game-wide halt of that many ticks: the halt, grey-tone and
    // second-tone countdowns take them; only the exempt object acts.
    void StartHalt(int32_t nTicks, int32_t nExemptId)
    {
        m_nHaltCountdown = m_nGreyCountdown = m_nSecondToneCountdown = nTicks;
        m_nHaltExemptId = nExemptId;
    }
    // Ticks left of a game-wide halt, 0 when none holds.
    int32_t GetHaltCountdown() const { return m_nHaltCountdown; }
    bool IsRestUninterruptible() const { return m_bNoRestInterruption != 0; }
    void SetRestUninterruptible(int32_t b) { m_bNoRestInterruption = b; }
    int32_t GetNewAreasFlag() const { return m_nGameFileValue2; }
    void SetNewAreasFlag(int32_t n) { m_nGameFileValue2 = n; }
    int32_t GetExpansionRules() const { return m_bExpansionRules; }
    void SetExpansionRules(int32_t b) { m_bExpansionRules = b; }
    int32_t IsExpansionCampaign() const { return m_bExpansionCampaign; }
    // The game file last read uses the expansion's world map: the quick
    // save goes into slot 4 over slot 1.
    bool IsExpansionWorldMap() const { return m_bExpansionCampaign != 0; }
    void SetExpansionCampaign(int32_t b) { m_bExpansionCampaign = b; }
    // Set from the destructor on: requests still queued then fail.
    bool IsBeingDestroyed() const { return m_bBeingDestroyed != 0; }
    void SetBeingDestroyed(int32_t b) { m_bBeingDestroyed = b; }
    bool IsPaused() const { return m_bPaused != 0; }
    void SetPaused(uint8_t b) { m_bPaused = b; }
    void SetSaveName(const CString& strName) { m_sSaveName = strName; }
    const CString& GetSaveName() const { return m_sSaveName; }
    void SetPlayerJoined(uint8_t b) { m_bResyncPlayers = b; }
    uint8_t GetPlayerJoined() const { return m_bResyncPlayers; }
    // Non-zero: the screen layout takes panel 17 of the main game screen as
    // the area view's panel.
    int32_t GetViewPanelFlag() const { return m_bCampaignFlag; }
    // The global "DREAM" and "CHAPTER" values; 0 when missing, and writing
    // a missing one does nothing.
    int32_t GetDreamValue();
    void SetDreamValue(int32_t n);
    int32_t GetCurrentChapter();
    void SetChapter(int32_t nChapter);
    // The real-time counter: raised on every second frame of the game
    // screens, kept in the game file; the real-time timers of the scripts
    // compare with it.
    void AdvancePlayCounter(uint32_t n) { m_nRealTime += n; }
    uint32_t GetRealTimeCounter() const { return uint32_t(m_nRealTime); }

    // ---- Save folders, loading and saving (SaveFolders.cpp, LoadGame.cpp,
    // NewGame.cpp, SaveGame.cpp, SavePreview.cpp, ExpansionStart.cpp) ----
    static constexpr int kSaveSlots = 6;
    // The save root of kind 1..5 ("home:/save", "home:/mpsave",
    // "home:/arenas", "home:/dmsave", "home:/mpdmsave"); kind 0 the running
    // game's; any other kind empty.
    CString& GetSaveFolder(CString& strFolder, int32_t nKind) const;
    // The running game's root, "/" and the current save name.
    CString& GetCurrentSaveFolder(CString& strFolder) const;
    // Whether the save of that name under the root of that kind holds a
    // game file; an interrupted save there is repaired first.
    bool GetSaveGameFolderPath(const CString& strName, int32_t nKind) const;
    // The name of fixed slot 0..5; empty for any other.
    static CString& GetSaveSlotName(CString& strName, int32_t nSlot);
    // Whether a save name may become a folder: the safe-name rules.
    static bool IsSaveNameUsable(const CString& strName);
    // Deletes the files of the save of that name in the running game's root;
    // the game file goes first, the folder stays.
    void DeleteSaveGame(const CString& strName);
    // The saves of the running game's root, or of roots 1, 2 and 3: named
    // saves in byte order, then the quick and auto saves as found. The
    // caller owns the list.
    CStringList* ListSaveGames(bool bRootPrefix, bool bAllRoots, bool bUnused, int32_t nMode, bool bExpansion);
    // After a frame: the pictures of a save just written (area and party
    // portraits), when one is pending.
    void WriteSavePreview();
    // The reset that both loads run first: a game that has not begun.
    void InitNewGameState();
    // Loads the save of the current save name in the running game's root:
    // its container of changed resources, game file and world map. False,
    // with a log line and the reset's empty game left, when the save name
    // is refused or there is no game file or it is refused. bOwnProgress
    // runs the progress display from 0 to 8,000,000; bCallerProgress only
    // advances a caller's.
    bool LoadGame(bool bOwnProgress, bool bCallerProgress);
    // The same from the installation's game file and world map; the save
    // name becomes "default" and the reputation -1.
    bool LoadStartingGame(bool bOwnProgress, bool bCallerProgress);
    // Whether the game may be saved now; when not, nStrref names the reason
    // (-1 when it may). bNotForSave (rest and travel) leaves out the
    // client and store-screen tests; bIgnoreDialogCooldown the wait after a
    // dialog.
    bool CanSaveGame(uint32_t& nStrref, bool bNotForSave, bool bIgnoreDialogCooldown);
    // Writes the game into the current save folder. The save is built
    // beside the folder and swapped in whole, so false (no save name, a
    // refused name, a write that failed) leaves the previous save as it
    // was. In a session every machine pauses and waits for the others.
    bool SaveGame(bool bOwnProgress, bool bCallerProgress, bool bPreview);
    // The millisecond clock of a session save's wait; tests replace it.
    static void SetSaveWaitClock(uint32_t (*pfnTicks)());
    // The campaign's start table: start experience and experience cap.
    void LoadStartTable(const CString& strTable);
    void GiveExpansionStartItems(CGameSprite& sprite, int nSlot, bool bStays, uint32_t bNewCharacter,
                                 uint32_t bGiveBag, uint32_t nGrantedXP);
    // Carries a running game into the expansion campaign (once per game).
    void StartExpansionCampaign(uint32_t bNewCharacter, uint32_t bGiveBag, uint32_t nGrantedXP);
    // Reads a world map and sends the party to an area point on it.
    void MovePartyToArea(const CString& strWorldMap, const CString& strArea, int32_t x, int32_t y);
    // Program-wide start values of character generation and the rules.
    static uint32_t GetStartExperience() { return s_nStartExperience; }
    static void SetStartExperience(uint32_t n) { s_nStartExperience = n; }
    static constexpr uint32_t kExpansionExperience = 2500000;
    bool IsSavePreviewPending() const { return m_bSavePreviewPending != 0; }
    const CString& GetPreviewArea() const { return m_sPreviewArea; }
    int32_t GetSaveLoadValue() const { return m_nSaveLoadValue; }
    // Game time has passed since the game was last loaded, started or saved.
    bool IsChangedSinceSave() const { return int64_t(m_worldTimer.GetGameTime()) > int64_t(m_nSaveLoadValue); }

    // ---- Options ----
    void ReadGameOptions();
    void WriteGameOptions();
    void ReadMultiplayerOptions();
    void WriteMultiplayerOptions();
    // Hands the option volumes to the sound mixer's channels and its music.
    void ApplySoundVolumes();
    // 1 for the channels whose sounds take the area's reverb.
    static bool IsEnvironmentalChannel(int32_t nChannel);

    // ---- Key bindings (VisGameKeymap.cpp) ----
    // Binding n belongs to the keybindings row of id n + 1; its key lives in
    // the option named by the row in the section of its category.
    void LoadKeymap();
    // Binds the key to one binding and takes it from every other, in the
    // table and in keybindings; the options stay.
    void SetKeymapEntry(uint32_t nKey, int16_t nIndex);
    // Puts the key into the table and stores it as the binding's option.
    void WriteKeymapEntry(uint32_t nKey, const CString& strSection, const CString& strName, int16_t nIndex);
    // Every binding gets its default key again.
    void RevertKeymap();
    uint32_t GetKeymapKey(int32_t n) const { return n >= 0 && n < kKeyBindings ? uint32_t(m_keymapKeys[n]) : 0; }
    // The key of one binding as it stands, leaving the others bound.
    void SetKeymapKey(int32_t n, uint32_t nKey)
    {
        if (n >= 0 && n < kKeyBindings)
            m_keymapKeys[n] = int32_t(nKey);
    }
    uint32_t GetKeymapCtrl(int32_t n) const { return n >= 0 && n < kKeyBindings ? uint32_t(m_keymapModifiers[n]) : 0; }
    void SetKeymapCtrl(int32_t n, bool bCtrl)
    {
        if (n >= 0 && n < kKeyBindings)
            m_keymapModifiers[n] = bCtrl ? 1 : 0;
    }

    // ---- Party services and event feedback (VisGameFeedback.cpp) ----
    // The twelve kinds of game events shown in the message log.
    enum EFeedbackKind : uint16_t {
        kFeedbackGold = 1, kFeedbackExperience = 2, kFeedbackItemTaken = 3, kFeedbackItemGiven = 4,
        kFeedbackReputation = 5, kFeedbackTravel = 6, kFeedbackRest = 7, kFeedbackObjectNotice = 8,
        kFeedbackJournal = 9, kFeedbackWorldMap = 10, kFeedbackSpellOff = 11, kFeedbackSpellOn = 12,
    };
    // Shows an event in the message log while the effect-text level has
    // bit 0x10; kinds outside 1..12 show nothing.
    void FeedbackEvent(uint16_t nKind, int32_t nValue);
    // Changes the party gold (never below 0); in a session the change goes
    // to every machine as an object message.
    void AddPartyGold(int32_t nAmount);
    // Shares experience among the living members; the remainder goes one
    // each to the first of them.
    void AddExperienceToParty(uint32_t nAmount);
    // The first character whose dream script answers gets its response
    // queued; false when none answers.
    bool RunDreamScripts();
    // Bit n: party member n exists and is controlled here.
    uint8_t GetLocalPartyMask() const;

    // ---- Store cache and store transfers (VisGameStores.cpp) ----
    // Makes the store present in the cache and counts one more user (at
    // most 255 at a time); with bSave a cached copy is written into its
    // resource first. A full cache leaves the store uncached.
    void AcquireStore(const CResRef& store, bool bSave);
    // One user less; the last release writes the store and frees its slot.
    void ReleaseStore(const CResRef& store);
    CStore* FindCachedStore(const CResRef& store) const;
    uint8_t GetStoreUses(int n) const { return n >= 0 && n < kStoreSlots ? m_storeUses[n] : 0; }
    // The transfers change a store by name. Outside a session they read the
    // resource, change it and write it back; in a session the host changes
    // its cached copy and tells the clients, a client asks the host and
    // marks its own copy stale. A client that cannot fetch the store closes
    // the session, and the transfer fails.
    // Puts the item into a container store and pays its buying price to the
    // party; strref 54696 (not a container or not its kind of item) or
    // 54692 (full) when it does not fit.
    bool PutItemInBag(const CResRef& bag, CItem* pItem, uint32_t& nStrRef);
    // Units of the item (an unlimited entry counts 65535); with
    // bIdentifiedOnly only units that come out identified.
    uint32_t CountStoreItem(const CResRef& store, const CResRef& item, bool bIdentifiedOnly);
    // Takes nCount units of the item from the first entry that holds that
    // many, emptying the smaller entries before it; nCount when done, 0
    // when the entries ran out first.
    int16_t RemoveStoreItem(const CResRef& store, const CResRef& item, uint32_t nCount);
    // One unit of the item as a new item that the caller owns; null when
    // the store has none.
    CItem* TakeStoreItem(const CResRef& store, const CResRef& item);
    bool ReplaceStoreItem(const CResRef& store, const CResRef& oldItem, const CResRef& newItem);
    // Adds nCount units of a new item; count 0 makes the entry unlimited.
    bool AddStoreItem(const CResRef& store, const CResRef& item, uint32_t nCount, uint32_t nItemFlags);
    // Spends charges of one unit of the item; it keeps at least nLeast
    // charges and goes back into the store.
    bool UseStoreItemCharges(const CResRef& store, const CResRef& item, uint32_t nAmount, uint32_t nAbility,
                             uint16_t nLeast = 1);
    // Copies the first entry of the item, counts and flags, under the new
    // name right after it; false when the store has no such entry.
    bool CopyItemInBag(const CResRef& bag, const CResRef& item, const CResRef& newItem);

    // ---- Game file and character files (GameFile.cpp, CharacterFile.cpp) ----
    // The game file (resource "OSTREL", type 1013) of this game, from new[];
    // the caller delete[]s it. bProgress reports 5,000,000 progress units.
    void MarshalGameFile(uint8_t*& pData, uint32_t& nSize, uint8_t bProgress);
    // Stores the game file into the folder as "OSTREL.gam" (replaced whole);
    // false when it could not be written, the previous file then stays.
    bool WriteGameFile(const CString& strFolder);
    // Rebuilds the game from a game file in an emptied game. Damaged data
    // (signature, an offset, count or size beyond nSize, more than six
    // party entries, a formation index above 4) is refused with a log line
    // before anything changes: false.
    bool UnmarshalGameFile(const uint8_t* pData, uint32_t nSize, uint8_t bProgress);
    // Writes the creature as "<name>.chr" in "home:/characters", with its
    // biography beside it as "<name>.bio"; an unknown id or a name that is
    // not a plain file name writes nothing (false).
    bool ExportCharacter(int32_t nId, const CString& strName);
    // A new creature from "<name>.chr" and the file's version code; -1 when
    // the file is missing or damaged. nSlot picks the biography's user string.
    int32_t ImportCharacter(const CString& strName, uint8_t& nVersion, int32_t nSlot);
    // The game's experience cap (g_nExperienceCap, which the experience
    // rules read): the start table's, 161,000 until a start table is read.
    static uint32_t GetStartExperienceCap();
    static void SetStartExperienceCap(uint32_t n);
    // The third campaign was chosen.
    bool IsDuskMeresCampaign() const { return m_bThirdCampaign != 0; }
    void SetThirdCampaign(int32_t b) { m_bThirdCampaign = b; }
    // The area map shows the player's notes (on at the start).
    bool GetShowMapNotes() const { return m_bShowMapNotes != 0; }
    void SetShowMapNotes(bool b) { m_bShowMapNotes = b ? 1 : 0; }

    // ---- Character lists and biographies (VisGameLists.cpp) ----
    // New lists that the caller owns: portrait pictures of the user's
    // portrait folder, character resources, and sound sets.
    CStringList* ListPortraits() const;
    CStringList* ListCharacterResources() const;
    CStringList* ListSoundSets() const;
    // The biography of the character of a portrait slot (or of the one being
    // generated); in a session it goes through the host.
    void SetCharacterBiography(uint8_t nSlot, const CString& strText);
    uint32_t GetAreaLoadingText(const CString& strArea) const;

    // ---- Areas, mode, reputation ----
    CGameArea* GetArea(int n) const { return n >= 0 && n < kAreaSlots ? m_areas[n] : nullptr; }
    // Puts an area into slot n (the slot's old area is deleted); the game
    // owns it from then on.
    void SetArea(int n, CGameArea* pArea);
    CGameArea* GetLoadedArea(const CResRef& name) const;
    // Brings an area into the game: the loaded one of that name, or a new
    // one built into the first free slot (null when none is free or it
    // cannot be built). Selector 255 picks at random below the bound.
    CGameArea* LoadArea(const CString& strName, uint8_t nSelector, uint8_t bDemand, uint8_t bProgress);
    // Every character outside the party who remembers the first area is
    // sent to the target area, at the point or (for (0, 0)) its own.
    void MoveCharactersOfArea(const CString& strArea, const CString& strTarget, const CPoint& pt, int32_t nActorId);
    // Whether a loaded area carries that session key.
    bool IsAreaNumberLoaded(int32_t nKey) const;
    uint8_t GetAreaLoadSelector() const { return m_nAreaLoadSelector; }
    // The view zoom in hundredths that loaded areas take; 0 unset. The
    // area view stores its zoom here whenever it changes.
    void SetZoomPercent(int32_t nZoom) { m_nZoom = nZoom; }
    int32_t GetZoomPercent() const { return m_nZoom; }
    uint8_t GetAreaLoadBound() const { return m_bExpansionRules != 0 ? 16 : 6; }
    CGameArea* GetVisibleArea() const;
    void SetVisibleArea(uint8_t n) { m_nVisibleArea = n; }
    uint8_t GetVisibleAreaNumber() const { return m_nVisibleArea; }
    // Detaches the view, deactivates the shown area, shows slot n, activates it.
    void SwitchVisibleArea(uint8_t n);
    void OnWorldScreenActivated();
    void OnWorldScreenDeactivated();
    // True when a loaded area has area-type bit 0x40 (extended night).
    bool IsAreaFlag40Loaded() const;
    uint32_t GetScrollSpeed() const;
    int32_t GetPlayerMode(int nSlot) const { return nSlot >= 0 && nSlot < 6 ? m_playerModes[nSlot] : -1; }
    void SetPlayerMode(int nSlot, int32_t nMode);
    // Queues an object (an item still referred to) for deletion at the next
    // save; DeleteQueuedObjects destroys them.
    void QueueObjectForDeletion(COwnedObject* pObject);
    void DeleteQueuedObjects();
    int GetQueuedDeletionCount() const { return m_deferredDeletes.GetCount(); }
    // The area whose weather the scripts start; one of the loaded areas.
    CGameArea* GetMasterArea() const { return m_pMasterArea; }
    // The creature moves into areas not loaded yet, and those that wait out
    // a delay.
    CAreaMoveList& GetAreaMovesAwaitingLoad() { return m_areaMovesAwaitingLoad; }
    CAreaMoveList& GetPendingAreaMoves() { return m_pendingAreaMoves; }
    void SetMasterArea(CGameArea* pArea) { m_pMasterArea = pArea; }
    // The area being worked on: set by the area's tick and the area writer;
    // null when none, or when that area is no longer loaded.
    CGameArea* GetCurrentArea() const;
    void SetCurrentArea(CGameArea* pArea) { m_pCurrentArea = pArea; }
    // A large portrait whose name ends in "L" becomes the same name ending
    // in "M" when that bitmap exists (CharacterFile.cpp).
    static void ImportPortrait(CGameSprite& sprite);
    // An area of this name stays loaded without party members, as the
    // master area does; empty for none.
    const CString& GetKeptAreaName() const { return m_strKeptArea; }
    void SetKeptAreaName(const CString& strName) { m_strKeptArea = strName; }
    int16_t GetReputation() const { return int16_t(m_nReputation / 10); }
    int16_t GetReputationRaw() const { return m_nReputation; }
    void SetReputation(int16_t nValue, uint8_t bClamp);
    void ChangeReputation(int16_t nAmount, uint8_t bAbsolute);
    // Changes the reputation by the "Reputati" cell of the event column at
    // the row of the current reputation.
    void ChangeReputationByEvent(int32_t nColumn);
    // The reputation change of the rule table for killing a creature of
    // that kind (-1: none).
    void ApplyKillReputation(int32_t nKind);
    uint32_t GetPartyGold() const { return m_gameMode.m_nPartyGold; }
    int16_t GetFormation() const { return m_gameMode.m_nFormation; }
    // The formation of quick formation slot n (0-4); -1 for an empty slot.
    int16_t GetQuickFormation(int32_t n) const { return n >= 0 && n < 5 ? m_gameMode.m_quickFormations[n] : int16_t(-1); }
    void SetQuickFormation(int16_t n, uint16_t nFormation)
    {
        if (n >= 0 && n < 5)
            m_gameMode.m_quickFormations[n] = int16_t(nFormation);
    }
    // The formation of quick slot n becomes the current one; an empty slot
    // leaves the current formation, which must always name one.
    void UseQuickFormation(int16_t n)
    {
        if (GetQuickFormation(n) != -1)
            m_gameMode.m_nFormation = GetQuickFormation(n);
    }

    // ---- Party ----
    int16_t GetNumCharacters() const { return m_nPartySize; }
    int16_t GetPartySlot(int32_t nId) const;
    int16_t GetPartyOrderSlot(int32_t nId) const;
    int16_t GetPartyOrderIndex(int32_t nId) const { return GetPartyOrderSlot(nId); }
    int32_t GetPartyOrderId(int32_t i) const { return i >= 0 && i < kMaxPartySize ? m_partyOrder[i] : -1; }
    bool SetPartyOrderId(int32_t i, int32_t nId);
    int32_t GetPartyMemberId(int32_t n) const;
    // The character of portrait slot n (no party-size check); -1 beyond 5.
    int32_t GetCharacterId(int32_t n) const { return GetPartyOrderId(n); }
    int32_t GetProtagonistId() const { return m_partyOrder[0]; }
    bool IsGlobalCreature(int32_t nId) const { return m_creatures.Find(nId) != nullptr; }
    // The global creatures' ids in list order; ids may no longer resolve.
    const CTypedPtrList<intptr_t>& GetGlobalCreatures() const { return m_creatures; }
    bool IsInCreatureList2(int32_t nId) const { return m_creatures2.Find(nId) != nullptr; }
    bool IsLeftParty(int32_t nId) const { return m_leftParty.Find(nId) != nullptr; }

    // ---- Party queries, familiars, world-map import ----
    // The familiars: the ids of the creatures bound to a caster as
    // familiars (ids may no longer resolve).
    CObjectList& GetFamiliars() { return m_familiars; }
    const CObjectList& GetFamiliars() const { return m_familiars; }
    void AddFamiliar(int32_t nId) { m_familiars.Add(reinterpret_cast<void*>(intptr_t(nId))); }
    bool IsFamiliar(int32_t nId) const
    {
        for (int i = 0; i < m_familiars.GetSize(); i++)
            if (int32_t(reinterpret_cast<intptr_t>(m_familiars[i])) == nId)
                return true;
        return false;
    }
    // The container being looted and the creature looting it (-1 none),
    // which the container panel reads.
    void SetLootingContainer(int32_t nContainerId, int32_t nCreatureId)
    {
        m_nLootingContainerId = nContainerId, m_nLootingCreatureId = nCreatureId;
    }
    int32_t GetLootingContainerId() const { return m_nLootingContainerId; }
    // Trigger regions draw their outlines while this is set; a debug key
    // of the world screen inverts it.
    void ToggleRegionOutlines() { m_bRegionOutlines = m_bRegionOutlines != 0 ? 0 : 1; }
    bool AreRegionOutlinesShown() const { return m_bRegionOutlines != 0; }
    // Characters that must still leave the party before the arbitration
    // panel may close.
    int16_t GetPartyOverflowCount() const { return m_nPartyOverflowCount; }
    void SetPartyOverflowCount(int16_t n) { m_nPartyOverflowCount = n; }
    // The object for which the container panel was opened; -1 none.
    int32_t GetOpenContainerUser() const { return m_nOpenContainerUser; }
    void SetOpenContainerUser(int32_t nId) { m_nOpenContainerUser = nId; }
    // A debug key's command, as the key handler runs it; the handler's
    // commands come with the world screen's keys, and the key is kept.
    void RunDebugKey(char ch) { m_chLastDebugKey = ch; }
    char GetLastDebugKey() const { return m_chLastDebugKey; }
    int32_t GetLootingCreatureId() const { return m_nLootingCreatureId; }
    // The living party member that a rule picks (kinds 1..7: lowest level,
    // highest level, most hurt, least hurt, a male fighter, highest armour
    // class, lowest armour class); -1 when none.
    int32_t FindPartyMemberFor(int16_t nKind) const;
    // Summoned creatures in an area; and the special ones, anywhere.
    int32_t CountSummons() const;
    int32_t CountSpecialSummons() const;
    // The members' average levels summed in one byte over the party size; 1
    // for an empty party.
    uint8_t GetAveragePartyLevel() const;
    // The familiar for a caster of that level and alignment byte; empty for
    // none. A pooled one is taken out of its pool on every machine.
    void TakeFamiliarResRef(uint8_t nLevel, uint8_t nAlignment, CString& strName);
    void RemoveFamiliarResRef(const CResRef& name, uint8_t nAlignment, uint8_t nLevel);
    void SetFamiliarDefault(int n, const CResRef& name) { m_familiarDefaults[n] = name; }
    void AddFamiliarToPool(int nAlignment, int nLevel, const CString& strName)
    {
        m_familiarPools[nAlignment][nLevel].AddTail(new CString(strName));
    }
    int GetFamiliarPoolCount(int nAlignment, int nLevel) const { return m_familiarPools[nAlignment][nLevel].GetCount(); }
    // Whether a familiar lives: its link effect writes it, and no second
    // one is called while it is set.
    int32_t GetHasFamiliar() const { return m_bHasFamiliar; }
    void SetHasFamiliar(int32_t b) { m_bHasFamiliar = b; }
    // Sets the talk table's protagonist tokens from the creature; nothing
    // for an id that does not resolve.
    void SetProtagonistTokens(int32_t nId);
    // Loads the start area and puts the characters of the six portrait
    // slots that have no position yet at their start positions.
    void PlacePartyAtStart(uint8_t bProgress);
    // Starts the new game at its start point: the party goes to the start
    // area of the rule tables (nStart -1: the table's own point).
    void StartNewGame(uint8_t bExpansion, uint8_t bProgress, int32_t nStart);
    // The creature whose tokens were set last; -1 before any.
    int32_t GetTokenProtagonist() const { return m_nProtagonist; }
    // The first portrait slot's character standing in an area gives the
    // session its start area and point.
    void SetMultiplayerStartPoint();
    // Adds the areas of a rule table, with their links, to a world-map page.
    void ImportWorldMapAreas(uint32_t nPage, const CString& strTable);
    const CTypedPtrList<intptr_t>& GetLeftParty() const { return m_leftParty; }
    bool AddJoinRequest(int32_t nId);
    bool IsJoinRequest(int32_t nId) const;
    int GetJoinRequestCount() const { return m_joinRequests.GetSize(); }
    // The waiting list itself: ids of creatures that joined a full party,
    // in joining order.
    CObjectList& GetJoinRequests() { return m_joinRequests; }
    // The creatures registered to be found by their script names (ids, in
    // registration order; ids may no longer resolve).
    std::vector<int32_t>& GetReplacementIds() { return m_replacementIds; }
    int16_t GetJoinState() const { return m_nJoinState; }
    bool AddCharacterToParty(int32_t nId, int16_t nPosition);
    bool RemoveCharacterFromParty(int32_t nId, uint8_t& bWasJoinRequest);
    bool RemovePartyMemberAt(int32_t nPosition);
    void CompactParty();
    void SwapPartyMembers(int32_t a, int32_t b);
    void ApplyPartyChange(const int32_t orderIds[kMaxPartySize], int32_t nJoinRequests, const int32_t* pJoinRequestIds);
    // Characters waiting for the party arbitration panel: the world tick
    // opens it while any wait.
    bool HasPendingPartyChanges() const { return !m_pendingPartyChanges.empty(); }
    void AddPendingPartyChange(int32_t nId) { m_pendingPartyChanges.push_back(nId); }
    void ClearPendingPartyChanges() { m_pendingPartyChanges.clear(); }
    // The names of every party script (type bs); the caller owns the list.
    CStringList* GetPartyScriptList() const;
    // Every party member shows its hit points over its head, forced, for
    // the world screen's two text times (each one tick longer).
    void ShowPartyHitPoints(uint8_t nDisplay, uint8_t nRefresh);
    bool AddGlobalCreature(int32_t nId);
    bool RemoveGlobalCreature(int32_t nId);
    bool AddGlobalCreature2(int32_t nId);
    bool RemoveGlobalCreature2(int32_t nId);
    // The first empty general inventory slot (18..33) of party member n; -1
    // when none is empty or the member does not resolve.
    int32_t FindEmptyInventorySlot(int32_t n) const;
    // The palette of colour range nRange of party member n's animation (the
    // paper dolls); null when the member does not resolve or its animation
    // has none for that range.
    CVidPalette* GetPartyMemberPalette(int32_t n, uint8_t nRange) const;

    // ---- Belongings and stored places (VisGamePartyLocations.cpp) ----
    // Forces an item into the creature's backpack: the highest empty slot
    // 18..33, else the highest whose item may not stay (that item is queued
    // for deletion). An item that may not stay itself, or finds no room or
    // no creature, is queued for deletion. The game owns the item after.
    void PlaceItemInInventory(CItem* pItem, int32_t nCreatureId);
    // List 0 or 1 of stored party locations: 12-byte records (area name,
    // x, y) from malloc, owned.
    CTypedPtrList<void*>& GetSavedLocations(int nList);
    // Stores where each party member stands (a member in no area takes
    // the first member's place) and tells the other machines.
    void SavePartyLocations(int nList);
    // Replaces list 0 or 1 with the places another machine stored.
    void SetSavedLocations(int nList, const std::vector<std::pair<CResRef, CPoint>>& locations);
    // Sends the party back to the stored places, record n to party member n
    // (the first record to members beyond the list); the except id, when a
    // member, moves by itself and the others follow only when its area must
    // be travelled to. Empties the list.
    void RestorePartyLocations(int32_t nExceptId, int nList);
    // Creatures of the visible area that stand in view on an explored cell
    // show their names over their heads in that colour.
    void ShowCreatureNamesInView(uint32_t nColor);
    // The same names as floating texts that run nDuration ticks (at most
    // 255).
    void ShowCreatureNames(int32_t nDuration);
    // ---- Containers, ground piles and backpack moves (VisGameItems.cpp) ----
    // The exchanges swap the hand item (owned by the caller, null when
    // empty) with a slot, split a stack into it or merge it into one; a
    // refusal leaves hand and slot as they were and names its message in
    // nStrref (-1 none).
    static constexpr uint16_t kBackpackSize = 16;
    static constexpr int16_t kFirstFreeBackpackSlot = 0x7FFF;
    // The container under the creature's feet, a new ground pile when there
    // is none; -1 when the creature does not resolve or stands in no area.
    int32_t CreateGroundPile(int32_t nCreatureId);
    bool MoveContainerItem(int32_t nContainerId, uint16_t nSlot, CItem*& pHand, uint32_t& nStrref, uint16_t nCount,
                           bool bLocal);
    uint32_t GetContainerItemCount(int32_t nContainerId) const;
    void GetContainerItem(int32_t nContainerId, uint16_t nSlot, CItem*& pItem, uint32_t& nNameStrref, CResRef& icon,
                          CResRef& name, uint16_t& nCount);
    uint16_t GetContainerType(int32_t nContainerId) const;
    void CompactContainerItems(int32_t nContainerId);
    // Where an item goes when every move of it failed: one without header
    // flag bit 0 is destroyed; a flagged one is forced into the first
    // empty backpack slot of the looter, else onto a pile at its feet. The
    // game owns the item from then on.
    void PlaceItemLastResort(CItem* pItem, int32_t nLooterId);
    // Slot 18 + i (i below kBackpackSize) or kFirstFreeBackpackSlot.
    bool MoveInventoryItem(uint16_t nPartySlot, CItem*& pHand, int16_t nSlot, uint32_t& nStrref, uint16_t nCount,
                           bool bLocal, bool bAutoStack);
    void GetInventorySlotInfo(uint16_t nPartySlot, int16_t nSlot, CItem*& pItem, uint32_t& nNameStrref,
                              CResRef& icon, CResRef& name, uint16_t& nCount);
    // The weapon slots party member n may use ("NUMWSLOT" by its class and
    // kit); 0 when the member does not resolve.
    int16_t GetWeaponSlotCount(uint16_t nPartySlot) const;
    // The sound channels whose sounds play at their place in the area.
    static bool IsPositionalSoundChannel(int32_t nChannel);

    // ---- Item usability and equipment slots (VisGameEquip.cpp) ----
    // Checks and, when allowed, exchanges the hand with slot 0..38.
    bool MoveEquipmentItem(uint16_t nPartySlot, int16_t nSlot, CItem*& pHand, uint32_t& nStrref, uint16_t nCount,
                           bool bLocal);
    // The same verdict without moving anything.
    bool CanPutItemInSlot(uint16_t nPartySlot, int16_t nSlot, CItem*& pHand, uint32_t& nStrref);
    bool CanCreaturePutItemInSlot(CGameSprite* pSprite, int16_t nSlot, CItem*& pHand, uint32_t& nStrref);
    // Whether the character may use the item at all.
    bool CanUseItem(uint16_t nPartySlot, CItem* pItem, uint32_t& nStrref);
    bool CanCreatureUseItem(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref);
    bool CheckClassUsability(CItem* pItem, uint8_t nClass, uint8_t nCurrent, uint8_t nFormer, bool bFormerActive,
                             uint32_t& nStrref, uint32_t dwCreatureFlags);
    // The usability bits that bar the class, 0 when none.
    static uint32_t IsClassBarred(uint8_t nClass, uint32_t dwUsability, uint32_t dwCreatureFlags);
    // Whether a second item of the exclusive kind would be worn.
    bool IsExclusiveItemWorn(CGameSprite* pSprite, int16_t nSlot, CItem* pItem);
    // Whether the slot (0..38) is of a kind that holds the item: the slot
    // its item type names, else the categories the slot takes. Nothing
    // about who would wear it.
    bool CanPlaceInSlot(const CItem& item, int16_t nSlot) const;

    // ---- Resting ----
    // Whether the party may rest now (bInInn: in an inn's room); always
    // leaves the strref of the message to show, 15358 when allowed.
    bool CanRest(uint32_t& nStrref, uint8_t bInInn);
    // The rest button's test: the party may rest where it stands; otherwise
    // nStrref holds the refusal (10309 when no other reason is named).
    bool ArePartyMembersTogether(uint32_t& nStrref, uint8_t bInInn) { return CanRest(nStrref, bInInn); }
    // Whether the party may enter a store in a session; a refusal leaves
    // its strref.
    bool CanEnterStore(uint32_t& nStrref);
    // (game/RestParty.cpp) Every rest starts here: a party member's dream
    // script speaks first (no rest then, result 0); outside a session the
    // party rests; a client asks the host (result 1) unless it applies the
    // host's announcement; the host starts the rest or keeps it for later
    // (result 1). dream 255 is none; quality the hit points of a period;
    // bInn a room bought in a store, whose cost is paid per period.
    uint8_t RequestRest(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    // The rest itself, in periods of eight hours; 1 when it is over at once,
    // 0 when a dream or a movie goes on with it.
    uint8_t Rest(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    // One period's spell healing outside a session: true when a healer had
    // healing for a wounded creature; the walk stops at the first wounded
    // creature that nobody could heal.
    bool RestHealWithSpells(int32_t nMargin, uint8_t bFirstPeriod);
    // Every locally controlled living party member has its memorised spells
    // castable again.
    void RestoreSpellsForRest();
    // Whether the host may start a rest now: no dialog holds the game or
    // the session and the world screen holds nothing.
    bool CanStartRestNow() const;
    // The host starts the rest now or has the world screen keep it.
    void StartOrQueueRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    bool GetDreamOnLastRest() const { return m_bDreamOnLastRest != 0; }
    void SetDreamOnLastRest(bool b) { m_bDreamOnLastRest = b ? 1 : 0; }

    // ---- Area transitions in a session (AreaTransition.cpp, TransitionWait.cpp) ----
    // Every machine of a session runs the same transition: the host when it
    // accepts a request, a client when the host's announcement arrives. Each
    // places only the creatures it controls, then all meet: the clients
    // report arrival, the host waits for them up to "Client Timeout"
    // seconds and releases them. Outside a session both do nothing.
    // One creature to a point (pixels) of an area, facing a direction; a
    // non-empty second name loads the area with selector 6.
    void TransitionToArea(int32_t nId, uint32_t x, uint32_t y, uint16_t nFacing, const CString& strArea,
                          const CString& strSecondName);
    // The party and the second creature list, in formation, to the entrance
    // that the travel region leads to; the host saves in the auto-save slot
    // first.
    void TransitionToArea2(int32_t nCreatureId, int32_t nRegionId, const CString& strName);
    // The millisecond clock and the sleep between the polls of the waits;
    // tests replace them (null: the real ones).
    static void SetTransitionClock(uint32_t (*pfnTicks)(), void (*pfnSleep)(uint32_t));
    const CTypedPtrList<intptr_t>& GetCreatureList2() const { return m_creatures2; }
    CTypedPtrList<intptr_t>& GetCreatureList2() { return m_creatures2; }

    // ---- Developer aids ----
    // Keys '1' (next armour level of the leader's animation), '6' and '7'
    // (previous and next animation of a fixed list) act on the selected
    // leader and name what is shown in the message window; other keys do
    // nothing.
    void DebugAnimationKey(uint8_t nKey);
    // The animation id at an index of that list; 0 outside it.
    static uint16_t GetDebugAnimationId(int16_t nIndex);
    int16_t GetDebugAnimationIndex() const { return m_nAnimationIndex; }

    // ---- Selection and portraits ----
    void DeselectAll();
    bool SelectCharacter(int32_t nId, uint8_t bPlayVoice);
    bool SelectAllInArea(uint8_t bPlayVoice);
    void UpdateButtonBarForSelection();
    // The selection keeps only the members that still resolve and stand in
    // an area; the action bar follows a change.
    void RefreshSelection();
    void OnPortraitClick(int32_t n);
    // Redraws control nSlot of panel nPanel of the active screen unless the
    // movie, multiplayer, world-map or save screen is active.
    void InvalidatePortrait(int32_t nSlot, uint32_t nPanel);
    // Redraws the portrait of the party member with that id on the active
    // screen; nothing for an object outside the party. Every caller passes
    // 1 for the flag, which no screen reads yet.
    void UpdatePortraitById(int32_t nId, uint8_t nFlag);
    void CenterOnCharacter(int32_t n);
    // Centres on the selection's leader.
    void CenterOnLeader();
    // Moves the view of the creature's area so that it stands in the middle.
    void CenterOn(int32_t nId);
    // Party member n draws its portrait button, with its frame.
    void RenderPortrait(int32_t n, const CPoint& pt, const CSize& size, bool bPressed, bool bDragging, bool bInGame,
                        const CRect& rClip);
    // Enables or disables portrait n, and sets its tooltip, on the nine game
    // screens with portraits.
    void EnablePortrait(int32_t nPortrait, bool bEnable);
    void SetPortraitTooltip(int32_t nPortrait, uint32_t nStrRef);

private:
    // Each creature of the visible area standing in view on an explored
    // cell, with its own name, after its tooltip is refreshed.
    void ForCreaturesNamedInView(void (*pfnShow)(CGameSprite&, const CString&, uint32_t), uint32_t nValue);
    using CIdList = CTypedPtrList<intptr_t>;

    static CGameSprite* ResolveSprite(int32_t nId);
    void DestroyStep(bool bProgress);
    void FreeGameLists();
    void DestroyParty();
    void DestroyLeftParty();
    void RedrawPartyPanel();
    bool LeaveJoinRequest(int32_t nId);
    bool JoinAsRequest(int32_t nId);
    void SelectForArea(CGameSprite* pSprite, int32_t nId, bool bPartyMember, bool bInView, bool bCtrl, bool bShift,
                       bool& bChanged, CGameSprite*& pVoice);
    void RefreshPartyMemberAt(int16_t nSlot);
    bool AddToCreatureList(CIdList& list, int32_t nId);
    bool RemoveFromCreatureList(CIdList& list, int32_t nId);
    int32_t GetGlobalValue(const char* pszName);
    // Loading and saving (NewGame.cpp, LoadGame.cpp, SaveGame.cpp).
    void InitEngines();
    void ResetModeRecord();
    void CreateGameScriptRunner();
    void SetGameScript(const char* pszScript);
    void BeginLoad(bool bOwnProgress, bool bCallerProgress);
    void AdvanceLoad(bool bProgress, int32_t nAmount);
    void FinishLoad(bool bOwnProgress, bool bCallerProgress);
    void ReadSavedWorldMap(const CString& strFolder, const char* pszName);
    void RunExpansionStartAfterLoad();
    int32_t RaiseToExpansionExperience(CGameSprite& sprite, int32_t nId);
    bool WriteSaveFolder(const CString& strFolder);
    void BeginSessionSave(bool bProgress);
    bool WaitForPlayersAfterSave();
    // Draws the named loaded area alone and writes the reduced picture of
    // the screen's middle as bitmap "OSTREL" into the folder.
    void WriteAreaPreview(const CString& strFolder, const CString& strArea);
    // The pending preview's pictures (SavePreview.cpp): the area unless this
    // is the auto save, then each party member's portrait as "PORTRT<n>".
    void WritePendingPreview();
    void WritePortraitPreviews(const CString& strFolder);
    static uint32_t s_nStartExperience;         // "START_XP" of the start table
    // Area loading (VisGameLoadArea.cpp).
    CGameArea* AbandonAreaLoad(int nSlot);
    void PlaceReturningCharacters(CGameArea& area, const CString& strAverage, uint8_t nAverage);
    CGameSprite* ReplaceByLevel(CGameSprite* pSprite, POSITION pos, const CString& strAverage);
    void ReplaceClashingPortrait(CGameSprite& sprite);
    void PlaceArrivals(CGameArea& area);
    int32_t MoveSpriteToArea(CGameSprite& sprite, const CResRef& area, const CPoint& pt, int16_t nFacing);
    // Items (VisGameItems.cpp, VisGameEquip.cpp).
    static CGameContainer* ResolveContainer(int32_t nId);
    bool MoveItemsOfStack(CItem* pSlotItem, CItem*& pHand, uint16_t nCount, bool bCopyAllFlags);
    void OnItemsChanged(CGameSprite* pSprite);
    bool IsItemUseRefused(CGameSprite* pSprite, const CItem* pSlotItem, const CItem* pHand, int16_t nSlot,
                          bool bEquipment, uint32_t& nStrref);
    bool UseTestForMove(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref);
    bool CheckMinimums(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref);
    bool CheckSlotRules(CGameSprite* pSprite, int16_t nSlot, CItem* pHand, uint32_t& nStrref, bool bCheckOnly);
    void TakeOffForExchange(CGameSprite* pSprite, int16_t nSlot);
    void SetGlobalValue(const char* pszName, int32_t nValue);
    // Game file (GameFile.cpp).
    void FillGameFileHeader(struct CGameFileHeader& header) const;
    void AppendGameSections(std::vector<uint8_t>& file, struct CGameFileHeader& header) const;
    CGameSprite* BuildSavedCreature(const uint8_t* pFile, const uint8_t* pEntry, bool bParty);
    void LoadGlobalCreature(const uint8_t* pFile, const uint8_t* pEntry, uint32_t nType);
    // The area the file names as master is loaded and is master again; its
    // weather, whose word the header restored, comes back over it.
    void RestoreMasterArea(const CResRef& name, uint8_t bProgress);
    void LoadPartyCreature(const uint8_t* pFile, const uint8_t* pEntry, uint32_t nIndex,
                           const struct CGameFileHeader& header, uint8_t bProgress);
    void ClampLoadedExperience(CGameSprite& sprite, uint32_t nType) const;
    void RegisterScriptName(CGameSprite& sprite);
    void LoadFamiliars(const uint8_t* pFile, uint32_t nOffset);
    static void LoadSavedLocations(const uint8_t* pFile, uint32_t nOffset, uint32_t nCount, CTypedPtrList<void*>& list);
    void ApplyViewFlags(uint32_t dwFlags);
    // The game file's interface flags that the world screen's controls
    // carry: the party-AI button, and the panels' controls of bits 1 and 2.
    void RestorePartyAI(bool bOn);
    void RestorePanelControls(uint32_t dwFlags);
    // Resting (RestParty.cpp): what the periods of one rest came to.
    struct CRestPeriods {
        int32_t m_nPeriods = 0;         // periods that passed; 0 for an interrupted rest
        bool m_bInterrupted = false;    // the area's roll fired
        bool m_bHealedBySpell = false;  // spells healed (or, in a session, could heal)
        int64_t m_nHealed = 0;          // in a session: hit points the periods give the party
        int64_t m_nTotalWound = 0;      // in a session: the wounds to heal
    };
    int32_t ChooseRestDream();
    bool IsRestInterrupted(uint8_t bInn);
    CRestPeriods CountRestPeriods(uint32_t nQuality, uint8_t bInn, uint32_t nCost);
    CRestPeriods CountSessionRestPeriods(uint32_t nQuality, uint8_t bInn, uint32_t nCost);
    void ApplyRestPeriods(const CRestPeriods& periods, uint32_t nQuality, uint8_t bInn, uint32_t nCost);
    uint8_t FinishRest(int32_t nDream, uint8_t bInn, uint8_t bMovie, bool bDayOrDawn);
    void PlayRestMovie(uint8_t bInn, bool bDayOrDawn);
    // Character files (CharacterFile.cpp).
    void ImportBiography(CGameSprite& sprite, const CResRef& resRef, int32_t nSlot);

    CGameRules m_ruleTables;                    // the rule tables
    CTimerWorld m_worldTimer;                   // the world clock
    int32_t m_bGameLoaded = 0;                  // a game is built
    uint8_t m_bLoadingGame = 0;                 // a saved or the starting game is being read
    uint8_t m_bLoadingArea = 0;                 // an area is being loaded
    int32_t m_nLoadingAreaKey = 0;              // session key of the loading area
    int32_t m_nLoadingAreaFirstSerial = -1;     // lowest serial handed out while it loads
    uint8_t m_bFromStartingGame = 0;            // the installation's starting game was loaded
    uint8_t m_bTearingDown = 0;                 // DestroyGame runs
    uint8_t m_bResyncPlayers = 0;               // a player joined the hosted session
    uint8_t m_bInAreaTransition = 0;            // the party moves between areas
    int32_t m_nGameOverState = 0;               // 1 from the start of the game over
    uint32_t m_bNoGameOver = 0;                 // the party's loss does not end the game
    CIdList m_stateTargetIds;                   // input state: collected targets
    CTypedPtrList<void*> m_stateRecords;        // input state: pending records; owned (malloc)
    int32_t m_nState = 0;                       // input state
    int32_t m_nStateTargetsLeft = -1;           // targets still to collect
    uint8_t m_nStateCursor = 255;               // pointer of the input state
    CResRef m_stateCursorResRef;                // its resource
    uint8_t m_nPointerState = 4;                // 4: the active screen chooses the pointer
    int32_t m_nOpenContainerId = -1;            // the open container
    int32_t m_nOpenContainerUser = -1;          // who opened it
    char m_chLastDebugKey = 0;                  // the last debug key run
    int32_t m_nStateArgument = 0;               // argument of the input state
    CMultiplayerPermissions m_localPermissions; // the local player's permissions
    CMultiplayerSettings m_multiplayerSettings; // the session settings
    int32_t m_playerModes[6];                   // each player's mode word; -1 each
    CGameButtonArray m_buttonArray;             // the action bar
    CTileCache m_tileCache;                     // textures of area tiles
    int32_t m_bSavePreviewPending = 0;          // the save asked for a preview
    CString m_sPreviewArea;                     // area the preview shows
    CVidBitmap m_colorGradients;                // "MPALETTE" at 24 bits
    CObjectTable m_objectTable;                 // the object table (process-wide state)
    CRemoteIdMap m_remoteIds{100};              // ids of a session
    uint8_t m_nVisibleArea = 0;                 // index of the shown area
    uint8_t m_bReadingGameFile = 0;             // the game file's creatures are being rebuilt
    CGameArea* m_areas[kAreaSlots] = {};        // the loaded areas; owned
    CGameArea* m_pMasterArea = nullptr;         // the current master area; one of m_areas
    CGameArea* m_pCurrentArea = nullptr;        // the area being worked on; checked against m_areas on use
    CString m_strKeptArea;                      // name of an area kept loaded; empty none
    int32_t m_partyOrder[kMaxPartySize];        // characters by character slot, gaps allowed
    std::vector<int32_t> m_pendingPartyChanges; // characters waiting for the arbitration panel
    uint8_t m_bRegionOutlines = 0;              // trigger regions drawn outlined
    int16_t m_nPartyOverflowCount = 0;          // characters that must still leave the party
    int32_t m_partyMembers[kMaxPartySize];      // the party by party slot, packed
    int16_t m_nPartySize = 0;                   // party members
    CIdList m_leftParty;                        // characters who left the party
    CObjectList m_joinRequests;                 // creatures that could not join a full party (ids)
    std::vector<int32_t> m_replacementIds;      // creatures registered under their script names
    int16_t m_nJoinState = 0;                   // raised by every join request
    int16_t m_nReputation = 0;                  // reputation times 10
    CPathSearch* m_pPathSearch = nullptr;       // the path search; owned
    uint32_t* m_pPathNodes = nullptr;           // its node map, 320 x 320 entries; owned
    CSelectionGroup m_selection{-1};            // the selection
    CIdList m_creatures;                        // summoned and allied creatures the player commands
    CIdList m_creatures2;                       // familiars and creatures from the game file
    CResRef m_familiarDefaults[9];              // default familiar by alignment
    CTypedPtrList<CString*> m_familiarPools[9][9]; // familiar names by alignment and level; elements owned
    int32_t m_bHasFamiliar = 0;                 // a familiar is alive
    CObjectList m_familiars;                    // familiars' ids
    int32_t m_nLootingContainerId = -1;         // container being looted, -1 none
    int32_t m_nLootingCreatureId = -1;          // creature looting it, -1 none
    CString m_sSaveName;                        // the current save
    CGameMode m_gameMode;                       // the mode record
    CGameOptions m_options = {};                // the options
    CGameJournal m_journal;                     // the journal
    CWorldMap m_worldMap;                       // the world map
    int32_t m_keymapKeys[kKeyBindings] = {};    // key of each binding
    int32_t m_keymapModifiers[kKeyBindings] = {}; // modifier of each binding
    CVariableTable m_globals;                   // variables of scope "GLOBAL"
    CVariableTable m_namedObjects;              // object ids by name
    CTlkString m_transitionTexts[2];            // texts of the travel actions
    uint8_t m_bPaused = 0;                      // the world screen is paused
    CVidCell m_markerCell;                      // shared marker cell
    CVidPalette m_overlayPalette;               // the creatures' overlay palette
    CResHelper<RES_TYPE_BAM> m_locatorCells;    // "locater"
    CTypedPtrList<void*> m_pendingSearches;     // queued ordinary walks (CPathRequest*); not owned
    CTypedPtrList<void*> m_pendingSearches2;    // queued requests of the other kinds; not owned
    int32_t m_bExtendedSearch = 1;              // searches may go past the node limit
    int32_t m_bBeingDestroyed = 0;              // the destructor runs
    CTypedPtrList<COwnedObject*> m_deferredDeletes; // objects whose deletion waits
    int16_t m_nArmorLevel = '1';                // armour level of the animation debug keys
    int16_t m_nAnimationIndex = -1;             // index into their animation table
    CIdsTable m_triggerObjectIds;               // "SVTRIOBJ"
    uint8_t m_bPartyAI = 1;                     // party members run all their scripts
    uint8_t m_bAreaMapToggle = 0;               // switch of the area-map screen
    uint8_t m_bTransitionTarget = 0;            // last area-load selector
    CResRef m_transitionArea;                   // area name given with it
    uint32_t m_nProgressBroadcastTime = 0;      // last progress broadcast, ms
    uint32_t m_nProgressRedrawTime = 0;         // last progress redraw, ms
    int32_t m_nSaveLoadValue = 0;               // world time at the last load or save
    int32_t m_nRealTime = 0;                    // real time played
    int32_t m_nZoom = 0;                        // view zoom in hundredths, 0 unset
    uint8_t m_nAreaLoadSelector = 0;            // variant of the area being loaded
    int32_t m_nProtagonist = -1;                // the creature of the protagonist tokens
    CPoint m_lastClickPoint;                    // last ground point ordered
    int32_t m_nTargetId = -1;                   // current target
    uint16_t m_bRevealUnseen = 0;               // unseen creatures answer the pointer
    uint8_t m_bShowTriggers = 0;                // trigger regions are drawn
    CVidPalette m_rangePalettes[2];             // palettes from gradient rows 54 and 65
    int32_t m_nGameOverCountdown = 0;           // ticks until the death movie
    int32_t m_bDreamOnLastRest = 0;             // the last rest dreamt
    uint8_t m_bRestWoundsLeft = 0;              // a rest left wounds
    CAreaMoveList m_areaMovesAwaitingLoad;      // moves into areas not loaded
    CAreaMoveList m_pendingAreaMoves;           // moves waiting out a delay
    CTypedPtrList<CPendingContainer*> m_arrivals; // containers waiting for their area; owned
    CString m_sArrivalArea;                     // the area they wait for
    CPoint m_arrivalPoint;                      // their offset
    int32_t m_bCampaignFlag = 0;                // a further start entry
    int32_t m_bExpansionCampaign = 0;           // the expansion campaign was chosen
    int32_t m_bThirdCampaign = 0;               // the third campaign was chosen
    uint8_t m_bShowMapNotes = 1;  // the area map shows the notes
    int32_t m_nGameScriptRunner = -1;           // runs the game's own script
    int32_t m_nHaltCountdown = 0;               // game-wide halt
    int32_t m_nHaltExemptId = -1;               // not halted
    int32_t m_nGreyCountdown = 0;               // grey drawing of the halt
    int32_t m_nSecondToneCountdown = 0;         // second tone of the halt
    CScriptCompiler* m_pScriptCompiler = nullptr; // created when a game is built; owned
    CStore* m_stores[kStoreSlots] = {};         // the store cache; owned
    uint8_t m_storeUses[kStoreSlots] = {};      // use counts
    CString m_chargenTexts[4];                  // texts of the inventory and record screens
    int32_t m_bNoRestInterruption = 0;          // the rest cannot be interrupted
    int32_t m_bExpansionRules = 0;              // the party entered the expansion
    int32_t m_nGameFileValue2 = 0;              // new-areas flag of the game file
    CTypedPtrList<void*> m_savedLocations;      // location records; owned (malloc)
    CTypedPtrList<void*> m_savedLocations2;     // location records; owned (malloc)
    CSpellEffectNameTable m_spellEffectNames;   // persistent spell effects

    // ==== Area moves' loading screen and the party's travel refusal (game/VisGameTravel.cpp) ====
public:
    // A named loading screen is kept with the current index; no name draws
    // the index at random below 6. The index chosen.
    uint8_t ChooseLoadingScreen(const CResRef& name);
    uint8_t GetLoadingScreenIndex() const { return m_nLoadingScreen; }
    const CResRef& GetLoadingScreenName() const { return m_loadingScreen; }
    // What the party answers when it cannot set out together: a sound
    // played on channel 0 and a line for the message window.
    CSound& GetTravelRefusalSound() { return m_sndTravelRefusal; }
    const CString& GetTravelRefusalText() const { return m_strTravelRefusal; }
    void SetTravelRefusalText(const CString& strText) { m_strTravelRefusal = strText; }

private:
    static constexpr int32_t kLoadingScreens = 6;
    uint8_t m_nLoadingScreen = 0;   // the loading screen's index
    CResRef m_loadingScreen;        // its name when one was given
    CSound m_sndTravelRefusal;      // the party's refusal to travel
    CString m_strTravelRefusal;     // and its line
    // ==== end of area moves' loading screen and the party's travel refusal ====
};
