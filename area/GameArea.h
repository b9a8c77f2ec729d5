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
class CGameStaticAnimation;
class CGameTiledObject;
class CObjectSpecifier;
class CGameEffect;
class CProjectile;
class CProjectileArea;
class CResWED;
class CVidMode;
struct CAreaEntrance;
struct CAreaActorRecord;

// The area's map notes: 52-byte note records, kept in order.
class CGameAreaNotes {
public:
    static constexpr uint32_t kRecordSize = 52;
    struct CNote {
        uint8_t m_record[kRecordSize];  // x, y, strref, style, reserved zeros
    };
    void Add(const uint8_t* pRecord);
    // A note of that text at the point (x at 0, y at 2, strref at 4); the
    // flag marks it as a script's note (style 1 at 8).
    void AddNoteText(uint32_t nStrref, int32_t x, int32_t y, bool bScripted);
    // Removes the notes of that text at the point.
    void RemoveNoteText(uint32_t nStrref, int32_t x, int32_t y);
    int GetCount() const { return int(m_notes.size()); }
    const CNote& GetNote(int n) const { return m_notes[size_t(n)]; }

private:
    std::vector<CNote> m_notes;  // notes in the order added
};

struct CAreaParts;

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
    // when its header forbids saving, 3041 while its battle music runs,
    // else the first refusal of an object standing here; -1 when all agree.
    bool CanSaveGame(uint32_t& nStrref, bool bNotForSave);

    // ---- Resting (area/AreaRest.cpp) ----
    // The interruption roll of one rest, hour by hour of its eight, d100
    // against the day or night chance of that hour; true with the ticks
    // into the rest at which it fired, else false with 0. The creatures it
    // brings come with the area's spawning.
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
    // Plays a song of the area's slots by its type; the song and its
    // argument are kept for the music's update.
    void SetSong(int32_t nSong, int32_t nArgument, bool bStart)
    {
        m_nSongPlaying = nSong, m_nSongArgument = nArgument, m_bSongStarted = bStart ? 1 : 0;
    }
    int32_t GetSongPlaying() const { return m_nSongPlaying; }
    int32_t GetSongArgument() const { return m_nSongArgument; }
    // How the view scrolls now; 0 when it does not.
    uint8_t GetScrollState() const { return m_nScrollState; }
    void SetScrollState(uint8_t n) { m_nScrollState = n; }
    void SetHeaderFlags(uint32_t dw) { m_dwHeaderFlags = dw; }
    CVariableTable& GetVariables() { return m_variables; }
    CVariableTable& GetNamedObjects() { return m_namedObjects; }
    CGameAreaNotes& GetNotes() { return m_notes; }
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
    const std::vector<std::unique_ptr<CGameStaticAnimation>>& GetAnimations() const { return m_animations; }
    const std::vector<std::unique_ptr<CGameTiledObject>>& GetTiledObjects() const { return m_tiledObjects; }
    const std::vector<std::unique_ptr<CProjectileArea>>& GetProjectiles() const { return m_projectiles; }
    // Projectiles fired into the area; it owns them from then on.
    void AdoptProjectile(CProjectile* pProjectile);
    const std::vector<std::unique_ptr<CProjectile>>& GetFlyingProjectiles() const { return m_flying; }
    // Gives up the ownership of an object the area built (its owner deletes
    // it now); nothing for an object the area does not own.
    void ReleaseObject(const CGameObject* pObject);

    // Builds and keeps a container announced by another player; null when
    // no object id is free.
    CGameContainer* AddContainer(const struct CContainerAddData& data);
    // Takes a container made for this area (a new ground pile); the area
    // owns it from then on. Null, and the container destroyed, when it was
    // not registered.
    CGameContainer* AdoptContainer(CGameContainer* pContainer);
    // Takes a creature made for this area by a script; the same rules.
    CGameSprite* AdoptActor(CGameSprite* pSprite);
    // A creature on its way here (it stands in no area) is written with the
    // actors when the area is next stored, once; the store forgets it.
    void AddTransitActor(int32_t nId);
    // The id of the first container whose outline holds the point; -1 none.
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

    // ---- Live object lists (area/AreaSearch.cpp) ----
    // The ids of the objects that stand in the area, in four lists: the
    // front list (living creatures), the back list (containers, doors,
    // regions, tiled objects, the dead), and two lists of objects that
    // scripts never search (sounds, spawn points, animations; effects).
    static constexpr int kLiveLists = 4;
    static constexpr uint8_t kListFront = 0;
    static constexpr uint8_t kListBack = 1;
    static constexpr uint8_t kListAmbient = 2;
    using CObjectIdList = CTypedPtrList<intptr_t>;
    // Enters an id at the tail of a list; its node. Null for a list
    // number beyond the four.
    POSITION AddObjectToList(int32_t nId, uint8_t nListType);
    // Takes the id out of the list; false when it was not there.
    bool RemoveObjectFromList(int32_t nId, uint8_t nListType);
    const CObjectIdList& GetLiveList(uint8_t nListType) const { return m_liveLists[nListType & 3]; }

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
    // each other; with bEndsExplored both ends must lie on explored cells.
    bool HasLineOfSight(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable, bool bEndsExplored,
                        int32_t nRange) const;
    // The same for a looker of that size, at any distance (the size widens
    // the line once cells carry terrain).
    bool HasLineOfSightForSize(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable, uint8_t nSize,
                               int32_t nFlag) const
    {
        (void)nSize, (void)nFlag;
        return HasLineOfSight(from, to, pTerrainTable, false, kAnyDistance);
    }
    static constexpr int32_t kAnyDistance = 0x7FFFFFFF;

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
    int32_t GetBattleCountdown() const { return m_nBattleCountdown; }
    void SetBattleCountdown(int32_t n) { m_nBattleCountdown = n; }

    // The area becomes, or stops being, the one on screen.
    void OnActivate() { m_bActive = 1; }
    void OnDeactivate() { m_bActive = 0; }
    bool IsActive() const { return m_bActive != 0; }
    // A pointer move at a screen point refreshes what lies under it.
    void OnMouseMove(const CPoint& pt) { m_ptLastMouse = pt, m_nMouseMoves++; }
    int32_t GetMouseMoveCount() const { return m_nMouseMoves; }
    // The object under the pointer, -1 for none.
    int32_t GetObjectUnderCursor() const { return m_nObjectUnderCursor; }
    void SetObjectUnderCursor(int32_t nId) { m_nObjectUnderCursor = nId; }
    // The object becomes the one under the pointer, and its hover restarts.
    void SetCursorObject(int32_t nId) { m_nObjectUnderCursor = nId, m_nHoverCount = 0; }
    int32_t GetHoverCount() const { return m_nHoverCount; }
    // A click on the ground at a world point. Until the orders of the
    // selected group exist, the point is kept.
    void OnGroundClick(const CPoint& pt) { m_ptLastGroundClick = pt, m_nGroundClicks++; }
    const CPoint& GetLastGroundClick() const { return m_ptLastGroundClick; }
    int32_t GetGroundClickCount() const { return m_nGroundClicks; }

    // ---- Day and night ----
    // The world clock switches the area's ambients (and, in a day/night
    // area, its lighting) to day or night, or blends them at dawn and dusk
    // by a step of 0 (night) to 255 (day). The ambients follow this state
    // once they play.
    enum EDayNight : uint8_t { kDayNightUnset = 0, kDayNightDay = 1, kDayNightNight = 2, kDayNightDawn = 3, kDayNightDusk = 4 };
    // The view's light follows (bLighting for the fades).
    void StartDayAmbient() { m_nDayNight = kDayNightDay, m_nAmbientStep = 255, m_view.SetDayLight(); }
    void StartNightAmbient() { m_nDayNight = kDayNightNight, m_nAmbientStep = 0, m_view.SetNightLight(); }
    void FadeAmbientsDawn(uint8_t nStep, bool bLighting)
    {
        m_nDayNight = kDayNightDawn, m_nAmbientStep = nStep;
        if (bLighting)
            m_view.UpdateTimeOfDayLight(nStep, false);
    }
    void FadeAmbientsDusk(uint8_t nStep, bool bLighting)
    {
        m_nDayNight = kDayNightDusk, m_nAmbientStep = nStep;
        if (bLighting)
            m_view.UpdateDuskLight(nStep, false);
    }
    uint8_t GetDayNight() const { return m_nDayNight; }
    uint8_t GetAmbientStep() const { return m_nAmbientStep; }
    // Game time that passed in a jump of the clock, for the area's objects.
    void AddPassedTime(uint32_t nTicks) { m_nPassedTime += nTicks; }
    uint32_t GetPassedTime() const { return m_nPassedTime; }
    // Moves the view's top-left corner.
    void SetViewPosition(const CPoint& pt, bool bForce) { m_view.SetViewPosition(pt.x, pt.y, bForce); }

    // ---- Drawing ----
    // The layout now drawn (the day or the night one); null while the area
    // has none. Not owned.
    // Doors find their tiles again in the new layout.
    void SetLayout(CResWED* pLayout);
    CResWED* GetLayout() const { return m_pLayoutRes; }
    // Draws the area's ground into the current frame at its view's
    // rectangle (the view activated first), doors showing their open or
    // closed tiles: the view's result, 0 when nothing was drawn.
    int32_t Render(CVidMode* pTarget, int32_t nScrollDirection = 0);

    uint16_t m_nAreaType = 0;          // area-type bits: 0x1 outdoor, 0x40 extended night, ...
    int32_t m_nSongPlaying = -1;       // song asked for by a script, -1 none
    int32_t m_nSongArgument = 0;       // its argument
    uint8_t m_bSongStarted = 0;        // it starts at once
    int32_t m_nKeyboardScroll = 0;     // non-zero: the view scrolls at the keyboard's speed
    int32_t m_nSongTimer = -45;        // battle-music countdown: 150 as a battle song starts, -45 new
    int32_t m_nBattleCountdown = 0;    // counted down by the area update while above 0
    uint8_t m_nScrollState = 0;        // how the view scrolls; 0 not at all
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

private:
    void BuildHeader(const uint8_t* pData);
    // Binds the layout the header names and builds the view's layers.
    void BindLayout();
    // Binds each door to its tiles in the layout.
    void BindTileSwitches();
    void MarshalHeader(uint8_t* pData) const;
    void ReserveSections(CAreaParts& parts) const;
    // False when the explored bits could not be had: nothing is to be saved.
    bool BuildParts(CAreaParts& parts);
    void PlaceParts(const CAreaParts& parts, uint8_t* pOut) const;
    void BuildObjects(const uint8_t* pData, uint32_t nElapsed);
    std::unique_ptr<CGameSprite> BuildActor(const uint8_t* pData, const CAreaActorRecord& entry);
    void AddNamedObject(const CString& strName, int32_t nId);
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

    CVistaron m_view;               // the view that shows this area
    CResWED* m_pLayoutRes = nullptr; // layout drawn now; not owned
    CResRef m_resRef;               // the area resource's name
    uint8_t m_nAreaNumber;          // the loaded-area slot it is kept in
    uint8_t m_bActive = 0;          // it is the area on screen
    uint8_t m_bLoaded = 0;          // Load succeeded
    CPoint m_ptLastMouse;           // last pointer move received
    int32_t m_nMouseMoves = 0;      // pointer moves received
    int32_t m_nObjectUnderCursor = -1; // object id under the pointer, -1 none
    int32_t m_nHoverCount = 0;         // ticks the pointer has rested on it
    CPoint m_ptLastGroundClick;     // last ground click, world pixels
    int32_t m_nGroundClicks = 0;    // ground clicks received
    uint8_t m_nDayNight = kDayNightUnset; // ambients and lighting: day, night, dawn or dusk
    uint8_t m_nAmbientStep = 0;     // blend of night (0) into day (255)
    uint32_t m_nPassedTime = 0;     // jumped game time handed to the objects
    uint16_t m_nWidth = 0;          // pixels
    uint16_t m_nHeight = 0;         // pixels
    uint32_t m_dwHeaderFlags = 0;   // bit 0: no saving
    CVariableTable m_variables;     // area variables
    CVariableTable m_namedObjects;  // script names to object ids
    CGameAreaNotes m_notes;         // map notes
    std::unique_ptr<CAreaVisibility> m_pVisibility; // who sees which cell, what was explored; owned
    std::unique_ptr<CAreaSearchMap> m_pSearchMap;   // terrain and occupancy; owned
    CObjectIdList m_liveLists[kLiveLists]; // ids of the objects standing here, by list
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
    std::vector<std::unique_ptr<CGameStaticAnimation>> m_animations;
    std::vector<std::unique_ptr<CGameTiledObject>> m_tiledObjects;
    std::vector<std::unique_ptr<CProjectileArea>> m_projectiles;
    std::vector<std::unique_ptr<CProjectile>> m_flying;         // projectiles fired, in flight
};
