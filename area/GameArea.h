#pragma once

// An area of the world: its objects, its view and its variables. The game
// keeps up to twelve loaded areas, each under its area number (its slot).
// Load builds everything from the area resource (area/AreaFile.h);
// SaveToResource writes the live state back into it. The area owns the
// objects it built and deletes them with itself.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/Vistaron.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "script/VariableTable.h"

class CAreaSearchMap;
class CAreaVisibility;
class CGameAIObject;
class CGameObject;
class CGameSprite;
class CGameContainer;
class CGameDoor;
class CGameTrigger;
class CGameAmbient;
class CGameSpawnPoint;
class CGameAreaAnimation;
class CGameTiledObject;
class CObjectSpecifier;
class CGameEffect;
class CProjectile;
class CProjectileArea;
class CResWED;
class CSound;
class CTileSwitch;
class CVidBitmap;
class CVidMode;
struct CAreaEntrance;
struct CAreaActorRecord;

// The area's map notes: 52-byte note records, kept in order (x at 0, y at
// 2, strref at 4, style word at 8: the colour of a player's note, 1 for a
// script's). On the area map the notes lie on a grid of cells the size of
// the marker animation's frame, in map pixels: a cell shows one note, whose
// marker control (panel 2 of the area map) carries the note's id. A note
// the player types is kept pending until it is added: its text becomes a
// user talk-table entry (in a session the host makes it).
class CUIControlButtonMapView;

class CGameAreaNotes {
public:
    static constexpr uint32_t kRecordSize = 52;
    static constexpr int32_t kColours = 8;
    struct CNote {
        uint8_t m_record[kRecordSize];  // x, y, strref, style, reserved zeros
        int32_t m_nId = -1;             // its marker's control id; -1 off the grid

        int32_t X() const;
        int32_t Y() const;
        uint32_t Strref() const;
        uint16_t Style() const;
    };
    void Add(const uint8_t* pRecord);
    // A note of that text at the point (x at 0, y at 2, strref at 4); the
    // flag marks it as a script's note (style 1 at 8).
    void AddNoteText(uint32_t nStrref, int32_t x, int32_t y, bool bScripted);
    // Removes the notes of that text at the point.
    void RemoveNoteText(uint32_t nStrref, int32_t x, int32_t y);
    int GetCount() const { return int(m_notes.size()); }
    const CNote& GetNote(int n) const { return m_notes[size_t(n)]; }

    // ---- The grid (area/AreaNotes.cpp) ----
    // The first time: cells of the marker frame's size over the view's
    // size, a marker for each note whose cell holds no other yet.
    void EnsureGrid(CUIControlButtonMapView& view);
    bool HasGrid() const { return m_nColumns > 0; }
    // The cell of an area point (bMapScale: the point is scaled to the map
    // first, as the grid lies in map pixels); false outside the grid.
    bool PointToCell(const CPoint& pt, int32_t& nCell, bool bMapScale) const;
    bool HasNoteAt(int32_t nCell) const { return GetNoteAt(nCell) != nullptr; }
    const CNote* GetNoteAt(int32_t nCell) const;
    // The strref of the note of that id; -1 none.
    int32_t GetNoteStrref(int32_t nId) const;
    // The note and its marker go.
    void DeleteNote(int32_t nId);
    const CResRef& GetAreaName() const { return m_areaName; }
    void SetAreaName(const CResRef& name) { m_areaName = name; }

    // ---- The pending note ----
    // Adds it: its text a new user talk-table entry, its colour, a marker;
    // a client of a session sends it to the host instead, whose copy adds it.
    void AddPendingNote();
    CNote& GetPendingNote() { return m_pending; }
    void SetPendingPosition(const CPoint& pt);
    void SetPendingText(const CString& strText) { m_strPendingText = strText; }
    const CString& GetPendingText() const { return m_strPendingText; }
    // Kept within 0..7.
    void SetPendingColour(int32_t nColour);
    int32_t GetPendingColour() const { return m_nPendingColour; }
    int32_t GetEditedNoteId() const { return m_nEditedNoteId; }
    void SetEditedNoteId(int32_t nId) { m_nEditedNoteId = nId; }
    void SetNewNoteFlag(bool b) { m_bNewNote = b ? 1 : 0; }
    bool GetNewNoteFlag() const { return m_bNewNote != 0; }
    // The text of a note's strref, from the user entries or the talk table.
    static CString NoteText(uint32_t nStrref);

private:
    // The note's marker in the view's panel, its id from the view.
    void PlaceMarker(CNote& note, CUIControlButtonMapView& view);
    int32_t CellOfNote(const CNote& note) const;

    std::vector<CNote> m_notes;  // notes in the order added
    CResRef m_areaName;          // the area the grid was built for
    int32_t m_nColumns = 0;      // grid cells; 0 until built
    int32_t m_nRows = 0;         //
    CSize m_sizeCell;            // map pixels
    CNote m_pending{};           // the note being written
    CString m_strPendingText;    // its text
    int32_t m_nPendingColour = 0;   // 0..7
    int32_t m_nEditedNoteId = -1;   // the note being changed; -1 a new one
    uint8_t m_bNewNote = 0;         // the pending note is new
};

struct CAreaFileOut;

class CGameArea {
public:
    // Area-type bit: nights last longer here.
    static constexpr uint16_t kTypeExtendedNight = 0x40;
    static constexpr int kSongSlots = 10;
    static constexpr int kRestCreatures = 10;

    explicit CGameArea(uint8_t nAreaNumber = 0);
    virtual ~CGameArea();
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    CVistaron& GetAreaView() { return m_view; }
    const CResRef& GetResRef() const { return m_resRef; }
    void SetResRef(const CResRef& resRef) { m_resRef = resRef; }
    uint8_t GetAreaNumber() const { return m_nAreaNumber; }

    // ---- The area file ----
    // Builds the area from its resource (the name set before). False, with
    // one log line naming the area and the damaged section, when the
    // resource is missing or damaged; then nothing is built and no object
    // id is taken.
    bool Load();
    // The same from bytes in memory (the resource's or a test's).
    bool LoadFromData(const uint8_t* pData, uint32_t nSize);
    bool IsLoaded() const { return m_bLoaded != 0; }
    // The area file of the live state, in the order Load reads it.
    std::vector<uint8_t> Marshal();
    // Stores that file as the area resource's data in override set 0.
    bool SaveToResource();
    // Set once the live state went into the resource since the area was
    // loaded: a later departure need not write it again.
    void SetStoredInResource(uint8_t b) { m_bStoredInResource = b; }
    bool IsStoredInResource() const { return m_bStoredInResource != 0; }
    // Whether the game may be saved while this area is loaded: strref 16502
    // when its header forbids saving, 3041 while its battle music runs or
    // a hostile count is above 0, else the first refusal of an object
    // standing here; -1 when all agree.
    bool CanSaveGame(uint32_t& nStrref, bool bNotForSave);

    // ---- Resting (area/AreaRest.cpp) ----
    // The interruption roll of one rest, hour by hour of its eight, d100
    // against the day or night chance of that hour (a chance above 100
    // loses 100 on a hit); true with the ticks into the rest at which it
    // fired, else false with 0. On a hit the rest creatures come.
    bool CheckRestInterruption(uint32_t& nTicks);
    // The rest movie of the day (dawn to dusk) or of the night; empty when
    // the area has none.
    const CResRef& GetRestMovie(bool bDay) const { return m_restMovie[bDay ? 0 : 1]; }

    // ---- Its state ----
    uint16_t GetWidth() const { return m_nWidth; }
    uint16_t GetHeight() const { return m_nHeight; }
    uint32_t GetHeaderFlags() const { return m_dwHeaderFlags; }
    uint16_t GetAreaType() const { return m_nAreaType; }
    void SetAreaType(uint16_t n) { m_nAreaType = n; }
    // Song types, each the slot of the area's song table it plays: the day
    // and night songs, the battle song (its timer starts at 150) and the
    // song of a game-wide halt.
    static constexpr int32_t kSongDay = 0;
    static constexpr int32_t kSongNight = 1;
    static constexpr int32_t kSongBattle = 3;
    static constexpr int32_t kSongHalt = 5;
    // Plays a song of the area's slots by its type through the mixer; the
    // song and its argument are kept for the music's update. The battle
    // song starts its timer (area/AreaAmbients.cpp).
    static constexpr int32_t kBattleSongTicks = 150;
    void SetSong(int32_t nSong, int32_t nArgument, bool bStart);
    int32_t GetSongPlaying() const { return m_nSongPlaying; }
    int32_t GetSongArgument() const { return m_nSongArgument; }
    // How the view scrolls now; 0 when it does not.
    uint8_t GetScrollState() const { return m_nScrollState; }
    void SetScrollState(uint8_t n) { m_nScrollState = n; }
    // The keyboard's scroll: 0 none, 1 north and clockwise to 8 north-west;
    // the view follows it on every draw of the world screen, at the
    // keyboard's scroll speed while it is set.
    int32_t GetKeyScrollDirection() const { return m_nKeyScrollDirection; }
    void SetKeyScrollDirection(int32_t n) { m_nKeyScrollDirection = n, m_nKeyboardScroll = n != 0 ? 1 : 0; }
    // Set while Tab is held over an empty spot of the view.
    bool IsTabHeld() const { return m_bTabHeld != 0; }
    void SetTabHeld(bool b) { m_bTabHeld = b ? 1 : 0; }
    // The tooltip delay the Tab key hands the area (the option's).
    int32_t GetToolTipDelay() const { return m_nToolTipDelay; }
    void SetToolTipDelay(int32_t n) { m_nToolTipDelay = n; }
    void SetHeaderFlags(uint32_t dw) { m_dwHeaderFlags = dw; }
    CVariableTable& GetVariables() { return m_variables; }
    CVariableTable& GetNamedObjects() { return m_namedObjects; }
    // Registers the object's id under its script name (nothing for an
    // empty name or no id), so that scripts of the area find it by name.
    void AddNamedObject(const CString& strName, int32_t nId);
    CGameAreaNotes& GetNotes() { return m_notes; }
    // Shows this area on the area-map screen for a creature to pick a point
    // on, passed on with the parameter, unexplored points too with the flag
    // (area/AreaMapView.cpp). An area without a small map only opens that
    // screen, and not over the main game screen.
    void OpenMapForPick(const CGameSprite& creature, int32_t nParameter, bool bAllowUnexplored);
    // Makes the point visible for the creature: a viewer there, in a
    // session also an object message.
    void RevealAtPoint(CGameSprite& creature, int32_t x, int32_t y, int32_t nParameter);
    CAreaVisibility& GetVisibility() { return *m_pVisibility; }
    const CAreaVisibility& GetVisibility() const { return *m_pVisibility; }
    CAreaSearchMap& GetSearchMap() { return *m_pSearchMap; }
    const CAreaSearchMap& GetSearchMap() const { return *m_pSearchMap; }
    int32_t GetScriptRunnerId() const;
    CGameAIObject* GetScriptRunner() const { return m_pScriptRunner.get(); }
    const std::vector<std::unique_ptr<CGameSprite>>& GetActors() const { return m_actors; }
    const std::vector<std::unique_ptr<CGameContainer>>& GetContainers() const { return m_containers; }
    const std::vector<std::unique_ptr<CGameDoor>>& GetDoors() const { return m_doors; }
    const std::vector<std::unique_ptr<CGameTrigger>>& GetRegions() const { return m_regions; }
    const std::vector<std::unique_ptr<CGameAmbient>>& GetAmbients() const { return m_ambients; }
    const std::vector<std::unique_ptr<CGameSpawnPoint>>& GetSpawnPoints() const { return m_spawnPoints; }
    const std::vector<std::unique_ptr<CAreaEntrance>>& GetEntrances() const { return m_entrances; }
    const std::vector<std::unique_ptr<CGameAreaAnimation>>& GetAnimations() const { return m_animations; }
    const std::vector<std::unique_ptr<CGameTiledObject>>& GetTiledObjects() const { return m_tiledObjects; }
    // The projectiles standing in its lists (or waiting to join them) that
    // are traps, in list order: what the area file keeps of projectiles.
    std::vector<CProjectile*> GetTraps() const;
    // Gives up the ownership of an object the area built (its owner deletes
    // it now); nothing for an object the area does not own.
    void ReleaseObject(CGameObject* pObject);

    // Builds and keeps a container announced by another player; null when
    // no object id is free.
    CGameContainer* AddContainer(const struct CContainerAddData& data);
    // Takes a container made for this area (a new ground pile); the area
    // owns it from then on and lists it at the next apply. Null, and the
    // container destroyed, when it was not registered.
    CGameContainer* AdoptContainer(CGameContainer* pContainer);
    // Takes a creature made for this area by a script; the same rules.
    CGameSprite* AdoptActor(CGameSprite* pSprite);
    // A creature on its way here (it stands in no area) is written with the
    // actors when the area is next stored, once; the store forgets it.
    void AddTransitActor(int32_t nId);
    // The id of the first container whose outline holds the point, among
    // the listed ones and then those waiting to join; -1 none.
    int32_t GetContainerAt(const CPoint& pt) const;
    // A new ground pile over the search-map cell of the point, owned by the
    // area; null when no object id was free.
    CGameContainer* MakeGroundPile(const CPoint& pt);
    // Every ground pile holding items hands them to a pile at the point of
    // the loaded area of that name (the one there, else a new one); nothing
    // when no other area of that name is loaded.
    void MovePilesToArea(const CString& strArea, const CPoint& pt);
    // False when the area has no entrance of that name.
    bool FindEntrance(const char* pszName, CPoint& pt, uint16_t& nFacing) const;
    // The same read from the area resource of that name, for an area not
    // loaded; false when the resource is missing or malformed too.
    static bool FindEntranceInAreaResource(const CResRef& area, const char* pszName, CPoint& pt, uint16_t& nFacing);

    // ---- Live object lists (area/AreaSearch.cpp) ----
    // The ids of the objects that stand in the area, in four lists: the
    // front list (living creatures), the back list (containers, doors,
    // regions, tiled objects, spawn points, the dead), and two lists of
    // objects that scripts never search (sounds, animations; effects and
    // floating texts).
    static constexpr int kLiveLists = 4;
    static constexpr uint8_t kListFront = 0;
    static constexpr uint8_t kListBack = 1;
    static constexpr uint8_t kListAmbient = 2;
    using CObjectIdList = CTypedPtrList<intptr_t>;
    // Lists change only between walks (area/AreaTick.cpp): an object may
    // come, go or delete another while the area walks its lists. Queues
    // the id for a list (0..3); false for a list beyond the four.
    bool AddObjectToList(int32_t nId, uint8_t nListType);
    // Queues the node's removal. Its entry reads kLeaving at once (every
    // search skips it) and its node is freed at the next apply.
    void RemoveObject(POSITION pos, uint8_t nListType, int32_t nId);
    static constexpr intptr_t kLeaving = -1;
    // Applies the removals, then the additions: each added object gets its
    // node (SetListPosition). An addition whose object no longer resolves,
    // stands in another area (or none), holds a node or was moved to
    // another list is dropped: it left before it ever joined.
    void UpdateObjectLists();
    const CObjectIdList& GetLiveList(uint8_t nListType) const { return m_liveLists[nListType & 3]; }
    // Ids waiting to join a list, in the order queued.
    int GetPendingAdditionCount() const { return int(m_pendingAdd.size()); }

    // ---- Searches (area/AreaSearch.cpp) ----
    // Distances scale y by 4/3, so that the ellipse of the isometric view
    // counts as a circle; ranges are pixels. The terrain table, when not
    // null, is the searcher's sight table: candidates out of sight are
    // passed over when line of sight is asked. Invisible creatures are
    // passed over unless bSeesInvisible.
    //
    // The n-th nearest (0 the nearest) object of the front list matching
    // the specifier, within range of the object nNearId, which is never a
    // candidate; of equally near ones, the one nearer to it in the list
    // (one step toward the head before one toward the tail). -1 for none.
    // nMatchMode is handed to the match as its side option.
    int32_t GetNearestObject(int32_t nNearId, const CObjectSpecifier& type, int32_t nRange,
                             const uint8_t* pTerrainTable, bool bLineOfSight, bool bSeesInvisible,
                             int32_t nMatchMode, int32_t n);
    // The same measured from a point; of equally near ones, the first in
    // the list.
    int32_t GetNearestObjectToPoint(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                                    const uint8_t* pTerrainTable, bool bLineOfSight, bool bSeesInvisible, int32_t n);
    // Appends the ids of the back list's objects within range of the point
    // that match the specifier (in sight when a table is given), in list
    // order.
    void GetAllInRangeBack(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                           const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bSeesInvisible);
    // The n-th nearest door whose flags have none of the mask's bits,
    // within range of the object nNearId (in sight through the table with
    // bLineOfSight); -1 for none.
    int32_t GetNearestDoor(int32_t nNearId, int32_t nRange, const uint8_t* pTerrainTable, uint32_t dwFlagMask,
                           int32_t n, bool bLineOfSight);
    // The nearest active creature of the front list, within range of the
    // object nNearId (never itself), whose dialog or interaction dialog has
    // that name; -1 for none.
    int32_t FindNearestCreatureByDialog(int32_t nNearId, const CResRef& dialog, int32_t nRange);
    // Whether the straight line between two points crosses only cells whose
    // terrain the table lets through (the two end cells included: an object
    // in a blocked cell is not in sight) and the points lie within range of
    // each other (0: kSightRange); with bEndsExplored both ends must lie on
    // explored cells. A point off the search map is never in sight.
    bool HasLineOfSight(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable, bool bEndsExplored,
                        int32_t nRange) const;
    // The same for a looker of that size within kSightRange: every cell of
    // the line must take the looker's footprint (the search map's cost with
    // personal space below 255; occupants do not block). nFlag 1 also asks
    // for an explored start, a visible goal and explored cells between.
    bool HasLineOfSightForSize(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable, uint8_t nSize,
                               int32_t nFlag) const;
    // Whether a walker of that footprint could go straight from one cell
    // to the other: every cell of the line, both ends included, takes the
    // footprint through the walking table (creatures do not block). No
    // range limit: it is asked of points beyond the view.
    bool CheckWalkableLine(const CPoint& fromCell, const CPoint& toCell, const uint8_t* pTerrainTable,
                           uint8_t nPersonalSpace) const;
    static constexpr int32_t kAnyDistance = 0x7FFFFFFF;
    static constexpr int32_t kSightRange = 448;
    // Moves a goal cell back along the straight line toward the start cell
    // (1/1024 fixed point, one cell a step on the major axis) to the first
    // cell the search map reaches below 255, testing at most nMaxSteps
    // cells. 0 with the goal unchanged when it is the start, when the line
    // reaches the start first, or when no tested cell will do.
    int32_t AdjustGoalCell(int32_t nStartX, int32_t nStartY, CPoint& goal, int32_t bYieldingPassable,
                           int32_t nMaxSteps) const;

    // The ids of the front list's objects within range of the point (y
    // scaled) whose identifiers match the specifier, in list order; with
    // bLineOfSight only those in sight through the table. Creatures count
    // while alive and seen by the searches.
    void GetAllInRange(const CPoint& pt, const CObjectSpecifier& type, int16_t nRange, const uint8_t* pTerrainTable,
                       std::vector<int32_t>& ids, bool bLineOfSight, int32_t nMatchMode);
    // The ids of the objects of the front and back lists whose identifiers
    // match, that the searches see and that are not dead.
    void GetAllObjectsMatching(const CObjectSpecifier& type, std::vector<int32_t>& ids, int32_t nOption);

    // Each object of the front list gets a copy of the effect in an
    // add-effect message from itself to itself; with bNotParty the party
    // and its companions are passed over, with bBySpecific only objects of
    // that specific byte get one, and pExcept none. The effect stays the
    // caller's (area/AreaEffects.cpp).
    void ApplyEffectToAll(const CGameEffect& effect, bool bNotParty, bool bBySpecific, uint8_t nSpecific,
                          const CGameObject* pExcept);

    // ---- Battle state ----
    int32_t GetSongTimer() const { return m_nSongTimer; }
    void SetSongTimer(int32_t n) { m_nSongTimer = n; }
    // Changes whenever what the party sees here may have changed; a creature
    // compares it with the copy it took at its last visibility update.
    uint8_t GetVisibilityStamp() const { return m_nVisibilityStamp; }
    void SetVisibilityStamp(uint8_t n) { m_nVisibilityStamp = n; }
    int32_t GetBattleCountdown() const { return m_nBattleCountdown; }
    void SetBattleCountdown(int32_t n) { m_nBattleCountdown = n; }

    // ---- The tick and passing time (area/AreaTick.cpp) ----
    // One tick: the lists are applied, every listed object whose
    // ShouldUpdate holds (the world clock's running flag, the frame
    // counter) gets its AIUpdate, the script object its AI step on the same
    // test; then the counters count down or shift and the view steps.
    // Objects added during the walk join at the next apply.
    void AIUpdate();
    // A span of game time passes at once (rest, travel): every listed
    // object and the script object get PassTime. Most objects leave the
    // area then; sounds, spawn points and animations stay.
    void PassTime(uint32_t nTicks);
    // Readies the area for its unloading; nothing to do yet.
    void PrepareUnload() {}
    // Game time caught up through PassTime since the area was built.
    uint32_t GetPassedTime() const { return m_nPassedTime; }
    static constexpr uint8_t kActivationTicks = 8;
    // Ticks left of the activation; a quick save waits for 0.
    uint8_t GetActivationCountdown() const { return m_nActivationCountdown; }
    // Release and projectile counts shift at every interval of the world
    // clock, one second of game time.
    static constexpr uint32_t kCounterInterval = 15;

    // ---- State creatures keep here (area/AreaTick.cpp) ----
    // Party members standing here: 255 until counted after a load; the
    // first to enter from 255 makes 1 (so 254 rises to 255 and then to 1),
    // leaving takes one except at 0 or 255.
    uint8_t GetPartyMemberCount() const { return m_nPartyMembers; }
    void OnPartyMemberEnter() { m_nPartyMembers = m_nPartyMembers == 255 ? 1 : uint8_t(m_nPartyMembers + 1); }
    void OnPartyMemberLeave() { m_nPartyMembers -= m_nPartyMembers != 0 && m_nPartyMembers != 255 ? 1 : 0; }
    uint16_t m_nSpawnedCount = 0;      // creatures a spawn point brought here
    uint16_t m_nNoticedCount = 0;      // enemies the party noticed
    uint8_t m_nInfravisionCount = 0;   // party members seeing by infravision
    uint16_t m_nDarknessCount = 0;     // party members standing in the dark
    int32_t m_nHostileCount[2] = {};   // either above 0: no saving (3041)
    int32_t m_nTrapCount[2] = {};      // their sum is the area's trap count
    uint8_t m_bReady = 0;              // 1 once built: a creature run here enters only then
    // Enemy AI steps of this update and of the two before ([0] now), and
    // accelerated steps of this update; the update shifts them.
    void CountEnemyStep() { m_nEnemySteps[0]++; }
    void CountAcceleratedStep() { m_nAcceleratedSteps++; }
    int32_t GetEnemySteps(int n) const { return m_nEnemySteps[n]; }
    int32_t GetAcceleratedSteps() const { return m_nAcceleratedSteps; }
    // Releases of this interval and the two before ([0] now); extensions
    // of this interval.
    void CountRelease() { m_nReleases[0]++; }
    void CountExtension() { m_nExtensions++; }
    int32_t GetReleases(int n) const { return m_nReleases[n]; }
    int32_t GetExtensions() const { return m_nExtensions; }
    // Projectiles of the tracked kinds fired in this interval and the two
    // before ([0] now).
    void CountProjectile() { m_nProjectiles[0]++; }
    int32_t GetProjectileCount(int n) const { return m_nProjectiles[n]; }
    // The creatures whose selection circles the area draws, in order.
    void AddSelectionCircle(int32_t nId) { m_selectionCircles.push_back(nId); }
    void RemoveSelectionCircle(int32_t nId);
    const std::vector<int32_t>& GetSelectionCircles() const { return m_selectionCircles; }
    // Points from which an owner's sight shows on the visibility map.
    struct CSightPoint {
        CPoint m_pt;                 // where the sight is
        int32_t m_nOwnerId = -1;     // whose it is
        uint8_t m_terrain[16] = {};  // the sight's terrain table
        uint8_t m_nRange = 0;        // radius, search-map cells
        uint16_t m_nWord = 0;        // the owner's own mark
    };
    void AddSightPoint(const CSightPoint& point) { m_sightPoints.push_back(point); }
    // Clears the sight of each of the owner's points, then drops them.
    void RemoveSightPoints(int32_t nOwnerId);
    const std::vector<CSightPoint>& GetSightPoints() const { return m_sightPoints; }
    // Lying creatures per pair of search-map cells side by side, in the
    // upper four bits of the pair's byte: an increment stops at 15, a
    // decrement at 0, and the lower bits stay. Nothing off the area.
    void IncrementCellCount(const CPoint& pt);
    void DecrementCellCount(const CPoint& pt);
    uint8_t GetCellCount(const CPoint& pt) const { return uint8_t(GetCellByte(pt) >> 4); }
    uint8_t GetCellByte(const CPoint& pt) const;
    void SetCellByte(const CPoint& pt, uint8_t n);

    // ---- Further searches (area/AreaQueries.cpp) ----
    // As GetAllInRange, walking the front list outward from an object's
    // node: the node, then one step toward the head and one toward the
    // tail, and so on. A null node walks from the head.
    void GetAllInRangeFromNode(POSITION node, const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                               const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bLineOfSight,
                               int32_t nMatchMode);
    // The front list's matching objects (creatures alive and active) whose
    // position lies in the bounding rectangle and the polygon, edges
    // included; in list order. The terrain table the callers pass (the
    // sight table) is not read: the polygon alone decides, with no sight
    // test from any point.
    void GetAllInPolygon(const CRect& rBounds, const CPoint* pVertices, int16_t nVertices, const CObjectSpecifier& type,
                         const uint8_t* pTerrainTable, std::vector<int32_t>& ids);
    // The front (back) list's objects whose position lies in the
    // rectangle (right and bottom edges outside), in list order.
    void GetAllInRange(const CRect& r, std::vector<int32_t>& ids) const;
    void GetAllInRangeBack(const CRect& r, std::vector<int32_t>& ids) const;
    // The back list's matching objects within range: in sight through the
    // table with bLineOfSight, dead creatures (state 0x800) only with
    // bIncludeDead; nMatchMode as for GetAllInRange.
    void GetAllInRangeBack(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange, const uint8_t* pTerrainTable,
                           std::vector<int32_t>& ids, bool bLineOfSight, bool bIncludeDead, int32_t nMatchMode);
    // The nearest travel region (a region of kind 2) within range of the
    // object, with its position explored (bExplored) and in sight through
    // the table (bLineOfSight); -1 for none.
    int32_t GetNearestTravelRegion(int32_t nSourceId, int32_t nRange, const uint8_t* pTerrainTable, bool bExplored,
                                   bool bLineOfSight);
    // The travel region nearest to the point that leads to the area of
    // that name (case ignored); -1 for none.
    int32_t FindNearestTravelRegion(const CPoint& pt, const CString& strArea) const;
    // The area's 16 terrain costs for sight: 255 blocks.
    const uint8_t* GetSightTerrainTable() const;

    // ---- Light (area/AreaQueries.cpp) ----
    // The light colour 0xBBGGRR at a point: a bilinear mix of the day light
    // map's pixels of the four 16 x 12 cells round it. An extended-night
    // area with a night map mixes the night map's colour in by the view's
    // blend weight (all night at 0, all day at 255). White without a light
    // map, in mode 2 and off the area.
    uint32_t GetLightColour(const CPoint& pt, int32_t nMode) const;
    // -7..7 at a point: 8 less the day light map's value at its cell, 7
    // lower in list kind 0 on a search-map pixel above 15; 0 in list kind
    // 2, off the area and without a day light map.
    int32_t GetLightModifier(const CPoint& pt, uint8_t nListKind) const;
    // The day and night light maps the header names; empty for none.
    const CResRef& GetLightMapName(bool bNight) const { return m_lightMapName[bNight ? 1 : 0]; }

    // The area becomes, or stops being, the one on screen: its light becomes
    // the video mode's tint, and leaving the screen forgets the pointer.
    void OnActivate() { m_bActive = 1, m_nActivationCountdown = kActivationTicks, m_view.ApplyLightColor(); }
    void OnDeactivate() { m_bActive = 0, ResetInput(); }
    bool IsActive() const { return m_bActive != 0; }

    // ---- The pointer (area/AreaPointer.cpp) ----
    // The buttons and moves take points of the view (the screen); the view
    // turns them into world points, (-1, -1) off the view or over a panel.
    // The object under the pointer is the first of the front list, then of
    // the back list, that IsOver the world point; a disabled container, a
    // hidden door not yet found and a trap region never are. It restarts
    // its hover count when it changes; each tick it sets the pointer for
    // the ticks it has rested (UpdatePointer).
    void OnMouseMove(const CPoint& ptView);
    const CPoint& GetPointerPos() const { return m_ptPointer; }
    // The press keeps the object under the pointer. A release within 9
    // pixels of the press clicks: the pressed object, still under the
    // pointer, gets OnLeftClick; with none, an explored point is a ground
    // click. A longer drag over the ground selects the party's creatures
    // run here that lie in the box (with "Fake Touch UI", only while
    // SetDragSelects allows it).
    void OnLButtonDown(const CPoint& ptView);
    void OnLButtonUp(const CPoint& ptView);
    // A double click comes in place of the second press and is taken as
    // that press, so the release after it clicks.
    void OnLButtonDblClk(const CPoint& ptView) { OnLButtonDown(ptView); }
    static constexpr int32_t kClickDrag = 9;
    // The view's zoom, first kept within 0.4 to 1.2 (the view keeps its
    // own narrower range).
    void SetZoom(float fZoom);
    // The object under the pointer gets OnRightClick; on the ground an
    // order waiting for its target is dropped.
    void OnRButtonDown(const CPoint& ptView);
    void OnRButtonUp(const CPoint& ptView);
    // A click on the ground at a world point: the point a waiting order
    // picks (input state 1), else (0, 3) the selected group moves there in
    // formation, facing along the drag (or from its leader to the point),
    // behind its other orders while Shift is held.
    void OnGroundClick(const CPoint& pt);
    void ResetInput();
    void UpdatePointer();
    int32_t GetObjectUnderCursor() const { return m_nObjectUnderCursor; }
    void SetObjectUnderCursor(int32_t nId) { m_nObjectUnderCursor = nId; }
    // The object becomes the one under the pointer, and its hover restarts.
    void SetCursorObject(int32_t nId) { m_nObjectUnderCursor = nId, m_nHoverCount = 0; }
    int32_t GetHoverCount() const { return m_nHoverCount; }
    int32_t GetPressedObject() const { return m_nPressedObject; }
    void SetDragSelects(bool b) { m_bDragSelects = b ? 1 : 0; }
    // Set while a formation move waits for the drag that turns it.
    void SetFormationFacing(bool b) { m_bFormationFacing = b ? 1 : 0; }
    bool GetFormationFacing() const { return m_bFormationFacing != 0; }
    bool GetDragSelects() const { return m_bDragSelects != 0; }
    // What the world screen's tick keeps here. The hovered target is the
    // object orders given now would aim at (a portrait's creature, through
    // its own target), -1 none; the picked flag says that the hovered object
    // came from the interface rather than from the area under the pointer.
    // An area with no party member stays loaded while its keep-alive count
    // (15 while occupied, master or kept) lasts.
    int32_t m_nHoverTarget = -1;       // object orders aim at, -1 none
    uint8_t m_bHoverPicked = 0;        // hovered object picked from the interface
    int32_t m_nKeepAlive = 0;          // ticks left before an empty area is unloaded

    // ---- Day and night ----
    // The world clock switches the area's ambients (and, in a day/night
    // area, its lighting) to day or night, or blends them at dawn and dusk
    // by a step of 0 (night) to 255 (day). The ambients follow this state
    // once they play.
    enum EDayNight : uint8_t { kDayNightUnset = 0, kDayNightDay = 1, kDayNightNight = 2, kDayNightDawn = 3, kDayNightDusk = 4 };
    // The view's light follows (bLighting for the fades). The day and
    // night ambients play at the header's volumes; each start stops the
    // other, and a fade plays both, the day one at step/256 of its volume
    // and the night one at the rest of its own; at step 128 the song
    // switches to the day (dawn) or night (dusk) song (area/AreaAmbients.cpp).
    void StartDayAmbient();
    void StartNightAmbient();
    void FadeAmbientsDawn(uint8_t nStep, bool bLighting);
    void FadeAmbientsDusk(uint8_t nStep, bool bLighting);
    uint8_t GetDayNight() const { return m_nDayNight; }
    uint8_t GetAmbientStep() const { return m_nAmbientStep; }
    // ---- What the weather asks of the area (area/AreaWeatherHooks.cpp) ----
    // The ambients' share in percent (0 while heavy rain plays, else 100):
    // the day and night ambients that play now are scaled by it.
    void SetAmbientVolume(int32_t nPercent);
    int32_t GetAmbientPercent() const { return m_nAmbientPercent; }
    // Lightning strikes a random object of the front list when it is a
    // creature: the creature is sent an electrical damage effect (3d6),
    // and the area counts the strikes and keeps the last one struck.
    void StrikeRandomCreature();
    int32_t GetLightningStrikes() const { return m_nLightningStrikes; }
    int32_t GetLastStruckId() const { return m_nLastStruckId; }
    // Moves the view's top-left corner.
    void SetViewPosition(const CPoint& pt, bool bForce) { m_view.SetViewPosition(pt.x, pt.y, bForce); }
    // The sound listener goes to the centre of the view, or to the nearest
    // explored point when the centre's cell is not explored.
    void UpdateListenPosition();
    // Every party member's sight is computed afresh at its next update:
    // what the party sees of the map changed.
    static void RefreshPartySight();
    // The explored point nearest the point (the point itself when its cell
    // is explored, or when nothing is).
    CPoint NearestExploredPoint(const CPoint& pt) const;

    // ---- Drawing ----
    // The layout now drawn (the day or the night one); null while the area
    // has none. Not owned.
    // Doors find their tiles again in the new layout.
    void SetLayout(CResWED* pLayout);
    CResWED* GetLayout() const { return m_pLayoutRes; }
    // Registers the tile switch of a door or tiled object: every draw
    // applies its wanted state and every new layout rebinds it. Its list
    // position. The switch lives until the area's objects are deleted.
    int32_t AddTileSwitch(CTileSwitch* pSwitch);
    // Draws the area's ground into the current frame at its view's
    // rectangle (the view activated first), doors and tiled objects showing
    // the tiles their owners last wanted, the floating texts over it, then
    // the view's overlays unless a full-view picture took the area's place:
    // the view's result, 0 when nothing was drawn.
    int32_t Render(CVidMode* pTarget, int32_t nScrollDirection = 0);

    uint16_t m_nAreaType = 0;          // area-type bits: 0x1 outdoor, 0x40 extended night, ...
    int32_t m_nSongPlaying = -1;       // song asked for by a script, -1 none
    int32_t m_nSongArgument = 0;       // its argument
    uint8_t m_bSongStarted = 0;        // it starts at once
    int32_t m_nKeyboardScroll = 0;     // non-zero: the view scrolls at the keyboard's speed
    int32_t m_nSongTimer = -45;        // battle-music countdown: 150 as a battle song starts, -45 new
    uint8_t m_nVisibilityStamp = 0;    // see GetVisibilityStamp
    int32_t m_nBattleCountdown = 0;    // counted down by the area update while above 0
    uint8_t m_nScrollState = 0;        // how the view scrolls; 0 not at all
    int32_t m_nKeyScrollDirection = 0; // keyboard scroll, 0 none, 1..8 north clockwise
    uint8_t m_bTabHeld = 0;            // Tab held over an empty spot of the view
    int32_t m_nToolTipDelay = 0;       // tooltip delay from Tab
    int32_t m_nKey = 0;                // session key given while it loaded
    int32_t m_nFirstSerial = -1;       // lowest object serial handed out while it loaded

    // Header state kept for the area file.
    CResRef m_layout;                       // tile layout resource
    uint16_t m_nWeather[4] = {};            // rain, snow, fog, lightning
    uint16_t m_nRestChance[2] = {};         // rest interruption chance by day, night
    CResRef m_restMovie[2];                 // rest movies by day, night
    uint32_t m_nTimeStored = 0;             // game time when it was stored
    uint8_t m_bStoredInResource = 0;        // written into its resource since it was loaded
    CResRef m_ambient[2];                   // day, night ambients
    uint16_t m_nAmbientVolume[2] = {};      // their volumes
    uint32_t m_songs[kSongSlots] = {};      // song slots
    CResRef m_restCreatures[kRestCreatures]; // creatures a rest interruption brings
    uint16_t m_nRestCreatureNumber = 0;     // creatures per interruption
    uint32_t m_nRestLifetime = 0;           // their lifetime, seconds

    // ---- Objects at work (area/AreaDoors.cpp, area/AreaSpawn.cpp, area/AreaAmbients.cpp) ----
    // Marks on the search map the cells of every door and tiled object in
    // the state it stands in; Load does it once the objects are built.
    void MarkObjectCells();
    // A creature of the resource on the nearest open cell round the point,
    // counted as spawned and lasting nLifetime seconds of game time (0: for
    // good). Null, with a log line, when there is no such creature; then
    // bRefused tells whether the object table refused it.
    // Its two walking distances are the spawn point's (0 for rest creatures)
    // and its destination is pt.
    CGameSprite* SpawnCreature(const CResRef& resRef, const CPoint& pt, uint32_t nLifetime, bool& bRefused,
                               uint16_t nMoveRestriction = 0, uint16_t nMoveToObjectRestriction = 0);
    // The header's rest creatures (its number of them, each a random pick
    // among the names) round the selection leader (area/AreaRest.cpp).
    void BringRestCreatures();
    // The day (night) ambient's volume now, 0..100, as the last start or
    // fade left it; -1 while it does not play.
    int32_t GetAmbientVolume(bool bNight) const;
    void PlayAmbient(int nWhich, int32_t nVolume);
    void StopAmbient(int nWhich);
    void FadeAmbients(uint8_t nStep);
    // The sound of the day (0) or night (1) ambient at its volume now,
    // scaled by the share the weather leaves.
    void ApplyAmbientVolume(int nWhich);
    int32_t m_nAmbientPercent = 100;    // share of the ambients' volumes the weather leaves
    int32_t m_nLightningStrikes = 0;    // creatures struck by lightning here
    int32_t m_nLastStruckId = -1;       // the last of them; -1 none
    std::unique_ptr<CSound> m_pAmbientSound[2];  // day, night ambients playing; owned
    int16_t m_nAmbientVolumeNow[2] = {-1, -1};   // their volumes now, -1 silent

private:
    void BuildHeader(const uint8_t* pData);
    // Binds the layout the header names and builds the view's layers.
    void BindLayout();
    // Binds each door to its tiles in the layout.
    void BindTileSwitches();
    // Texts float over the ground and everything on it (area/GameArea.cpp).
    void RenderFloatingTexts();
    // Binds the light maps the header names (area/AreaQueries.cpp).
    void BindLightMaps();
    void MarshalHeader(uint8_t* pData) const;
    void LayOutFile(CAreaFileOut& out, uint32_t nExplored) const;
    // The file's explored bits onto the visibility map, kept as read
    // (area/AreaExplored.cpp).
    void ReadExploredBits(const uint8_t* pBits, uint32_t nSize);
    // The map's explored bits (GetExploredBits' layout) in the file's
    // layout, over the bytes as read; at least one bit per file cell.
    std::vector<uint8_t> FileExploredBits(const uint8_t* pMapBits, uint32_t nMapSize) const;
    // False when the explored bits or the file's block could not be had:
    // nothing is to be saved.
    bool WriteFile(CAreaFileOut& out);
    void BuildObjects(const uint8_t* pData, uint32_t nElapsed);
    std::unique_ptr<CGameSprite> BuildActor(const uint8_t* pData, const CAreaActorRecord& entry, const char* pszArea);
    // Places an object it built at its position in one of the live lists.
    void PlaceObject(CGameObject* pObject, uint8_t nListType);
    void DeleteObjects();
    // One object a nearest search found in range and matching.
    struct CNearCandidate {
        int64_t m_nDistance2;  // squared distance, y scaled
        int32_t m_nRank;       // order among equally near ones, lowest first
        int32_t m_nId;         // its id
        CPoint m_pt;           // its position
    };
    int32_t PickNearest(const CPoint& pt, int32_t nNth, const uint8_t* pTerrainTable, bool bLineOfSight);

    // Lists, the tick and the counters (area/AreaTick.cpp).
    struct CPendingAdd {
        int32_t m_nId;     // the object
        uint8_t m_nList;   // the list it joins
    };
    struct CPendingRemove {
        POSITION m_pos;    // its node, read kLeaving
        uint8_t m_nList;   // the list holding it
        int32_t m_nId;     // the id it held
    };
    void StepCounters();
    void StepView();
    // The ids of the four lists as they stand, walked by the tick and by
    // PassTime.
    void SnapshotLists(std::vector<int32_t>& ids) const;
    // The cell pair's byte (sized at first use); null off the area.
    uint8_t* CellByte(const CPoint& pt);
    int32_t CellPairIndex(const CPoint& pt) const;
    std::vector<CPendingAdd> m_pendingAdd;       // ids to join a list, in order
    std::vector<CPendingAdd> m_applying;         // the additions being applied
    std::vector<CPendingRemove> m_pendingRemove; // nodes to free
    uint32_t m_nPassedTime = 0;                  // game time caught up by PassTime
    uint8_t m_nActivationCountdown = 0;          // ticks left of the activation
    uint8_t m_nPartyMembers = 255;               // party members here; 255 not counted
    int32_t m_nEnemySteps[3] = {};               // enemy AI steps: this update, the two before
    int32_t m_nAcceleratedSteps = 0;             // accelerated steps of this update
    int32_t m_nReleases[3] = {};                 // releases: this interval, the two before
    int32_t m_nExtensions = 0;                   // extensions of this interval
    int32_t m_nProjectiles[3] = {};              // tracked projectiles: this interval, the two before
    uint32_t m_nCounterInterval = 0;             // the clock's interval the counters stand in
    std::vector<int32_t> m_selectionCircles;     // creature ids whose circles are drawn
    std::vector<CSightPoint> m_sightPoints;      // extra sight points
    std::vector<uint8_t> m_cellCounts;           // byte per cell pair; sized at first use
    CResRef m_lightMapName[2];                   // day, night light map bitmaps
    std::unique_ptr<CVidBitmap> m_pLightMap[2];  // them, bound at load; owned
    CVistaron m_view;               // the view that shows this area
    CResWED* m_pLayoutRes = nullptr; // layout drawn now; not owned
    CResRef m_resRef;               // the area resource's name
    uint8_t m_nAreaNumber;          // the loaded-area slot it is kept in
    uint8_t m_bActive = 0;          // it is the area on screen
    uint8_t m_bLoaded = 0;          // Load succeeded
    // The pointer.
    int32_t FindObjectAt(const CPoint& pt) const;
    void SelectInBox(const CPoint& ptView);
    // Each tick: the creatures here (and the game's familiars standing
    // here) whose area move waits for an answer try it again
    // (area/AreaMoveList.cpp).
    void CheckPendingAreaMoves();
    CPoint m_ptPointer{-1, -1};        // world point under the pointer; (-1, -1) none
    int32_t m_nObjectUnderCursor = -1; // object id under the pointer, -1 none
    int32_t m_nHoverCount = 0;         // ticks the pointer has rested on it
    int32_t m_nPressedObject = -1;     // object under the left press, -1 none
    CPoint m_ptPressView{-1, -1};      // view point of the left press
    CPoint m_ptPressWorld{-1, -1};     // its world point
    uint8_t m_bLeftDown = 0;           // a left press waits for its release
    uint8_t m_bDragSelects = 0;        // with "Fake Touch UI": a ground drag selects
    uint8_t m_bFormationFacing = 0;    // a waiting formation move takes its facing from the drag
    uint8_t m_nDayNight = kDayNightUnset; // ambients and lighting: day, night, dawn or dusk
    uint8_t m_nAmbientStep = 0;     // blend of night (0) into day (255)
    uint16_t m_nWidth = 0;          // pixels
    uint16_t m_nHeight = 0;         // pixels
    uint32_t m_dwHeaderFlags = 0;   // bit 0: no saving
    CVariableTable m_variables;     // area variables
    CVariableTable m_namedObjects;  // script names to object ids
    CGameAreaNotes m_notes;         // map notes
    std::unique_ptr<CAreaVisibility> m_pVisibility; // who sees which cell, what was explored; owned
    std::vector<uint8_t> m_exploredAsRead;          // the file's explored bytes as loaded
    std::unique_ptr<CAreaSearchMap> m_pSearchMap;   // terrain and occupancy; owned
    // Ids of the objects standing here, by list. A loaded area lists its
    // objects by the hundred: their nodes come 64 to a block rather than
    // the lists' usual 10, a tenth of the allocations on every load.
    static constexpr int kLiveListBlock = 64;
    CObjectIdList m_liveLists[kLiveLists] = {CObjectIdList(kLiveListBlock), CObjectIdList(kLiveListBlock),
                                             CObjectIdList(kLiveListBlock), CObjectIdList(kLiveListBlock)};
    std::vector<CNearCandidate> m_candidates; // scratch of the nearest searches, kept to spare allocations
    // The objects it built, owned; deleted before the lists above.
    std::unique_ptr<CGameAIObject> m_pScriptRunner;
    std::vector<std::unique_ptr<CGameSprite>> m_actors;
    std::vector<int32_t> m_transitActors; // creatures on their way, written with the next store
    std::vector<std::unique_ptr<CGameContainer>> m_containers;
    std::vector<std::unique_ptr<CGameDoor>> m_doors;
    std::vector<std::unique_ptr<CGameTrigger>> m_regions;
    std::vector<std::unique_ptr<CGameAmbient>> m_ambients;
    std::vector<std::unique_ptr<CGameSpawnPoint>> m_spawnPoints;
    std::vector<std::unique_ptr<CAreaEntrance>> m_entrances;
    std::vector<std::unique_ptr<CGameAreaAnimation>> m_animations;
    std::vector<std::unique_ptr<CGameTiledObject>> m_tiledObjects;
    std::vector<CTileSwitch*> m_tileSwitches; // of its doors and tiled objects; not owned

    // ---- The tick's walk order (area/AreaTick.cpp) ----
    // Each live list's nodes in list order with the ids they were listed
    // with, so that the tick reads its walk from one array instead of
    // chasing the list's links, a dependent load per object, with holes
    // where objects left (kWalkHole below). Nodes are added and freed only
    // by the apply (UpdateObjectLists, the tick's ApplyObjectLists) and
    // emptied only by DeleteObjects; both keep this in step
    // (ForgetWalkOrder).
    //
    // The object pointer is only a hint for fetching the object's memory
    // ahead of its turn; it is never followed: the walk resolves the id.
    struct CWalkEntry {
        POSITION m_pos;          // the node
        CGameObject* m_pHint;    // the object when it was listed
        int32_t m_nId;           // the id it was listed with
        // Its kind (GetObjectType), fixed from construction: lets a pass
        // that wants only creatures pass the others without resolving them.
        uint8_t m_nType;
    };
    // One object of the tick's walk.
    struct CWalkStep {
        CGameObject* m_pHint;    // as above: fetched ahead, never followed
        int32_t m_nId;           // the object, resolved at its turn
        uint8_t m_nType;         // its kind, as in CWalkEntry
    };
    void ForgetWalkOrder();
    // The tick's walk: the four lists' ids in order, those leaving left out.
    void SnapshotWalk();
    // The tick walks the walk order in place while nothing changes it; the
    // first change on the way (an apply, the emptying) first copies what
    // is left of the walk into m_walk, where the walk goes on: the same
    // ids as a copy taken at the start, without copying every tick.
    void DetachWalk();
    // The object's turn in the tick's walk.
    void WalkStep(int32_t nId, uint8_t nType, bool bRunning, uint32_t nCounter);
    bool m_bWalkInPlace = false;  // the tick is walking m_walkOrder itself
    int m_nWalkList = 0;          // then: the list it stands in
    size_t m_nWalkNext = 0;       // and the entry it visits next
    // Whether the node waits for its removal (the list's GetAt is not const).
    static bool IsLeavingNode(const CObjectIdList& list, POSITION pos) { return list.GetNext(pos) == kLeaving; }
    std::vector<CWalkEntry> m_walkOrder[kLiveLists];
    std::vector<CWalkStep> m_walk;       // the tick's walk once copied; kept to spare allocations
    // Bit per object table slot of the ids whose nodes the apply frees;
    // clear while no entry is dead. Sized at the first removal.
    std::vector<uint64_t> m_leavingSlots;

    // ---- Dead walk entries (area/AreaTick.cpp) ----
    // The apply frees the nodes of the objects that left, but their entries
    // may stay in the walk order, dead, until it is settled: the tick's
    // walk reads every entry anyway, so it notes where the dead ones stand
    // and the settling turns just those into holes, without a pass of its
    // own over every entry. Every reader of the walk order passes a dead
    // entry (IsDeadEntry) before it reads the entry's node, which is freed.
    // Outside the tick's apply and walk no entry is dead.
    void ApplyObjectLists();
    void MarkDeadEntries();
    bool IsDeadEntry(int nList, size_t nAt) const;
    // Whether an entry of the walk order names a listed object: not a
    // hole, not dead, and (with bLeaving, a removal waiting) not on a node
    // that leaves. The dead test comes before the node is read.
    bool IsLiveWalkEntry(int nList, size_t nAt, bool bLeaving) const
    {
        const CWalkEntry& e = m_walkOrder[nList][nAt];
        return e.m_nId != kWalkHole && !(m_bDeadEntries && IsDeadEntry(nList, nAt)) &&
               (!bLeaving || !IsLeavingNode(m_liveLists[nList], e.m_pos));
    }
    // Makes holes of the dead entries: at the places the walk noted when
    // it read every entry in place, else where a test of each entry finds
    // them.
    void SettleWalkOrder();
    void ClearDeadEntries();
    bool m_bDeadEntries = false;          // the walk order holds dead entries
    bool m_bDeadNoted = false;            // and the walk noted each one's place
    size_t m_nDeadBefore[kLiveLists] = {}; // dead entries stand below this index of each list
    std::vector<POSITION> m_deadNodes;    // their nodes, freed: a table by open addressing
    std::vector<uint32_t> m_deadSlots;    // the table slots of their ids (bits of m_leavingSlots)
    std::vector<uint32_t> m_deadAt[kLiveLists]; // the places the walk found them, ascending
    // A settled dead entry first becomes a hole, its id kWalkHole, which
    // every reader of the walk order passes; the holes of a list are
    // closed up together once they are a quarter of it, so that a tick
    // with a few objects leaving moves no entry at all.
    static constexpr int32_t kWalkHole = -1;  // names no object: the table's guard slot
    size_t m_nWalkHoles[kLiveLists] = {};
    // Entries of creatures per list, holes not counted: the front list's
    // search for creatures waiting on an area move needs none without one.
    size_t m_nWalkSprites[kLiveLists] = {};
};
