#pragma once

// The objects an area file builds: containers, doors, trigger regions,
// ambient sounds, spawn points, static animations and tiled objects, each
// made from its record (layouts in area/AreaFile.h) and registered in the
// object table by its constructor. Each keeps a copy of its record: the
// fields it does not use yet are written back as they came, and Marshal
// writes the live fields over that copy. The area owns them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "area/TileSwitch.h"
#include "foundation/ByteOrder.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PooledNew.h"
#include "resource/ResRef.h"
#include "script/GameAIObject.h"

class CGameArea;
class CItem;
class CSound;
struct CPendingContainer;

// Room for the point and cell lists of area objects (and the containers'
// item lists). An area brings them by the thousand on every load and lets
// them go on every unload, most of them a few points long: lists of up to
// 512 bytes (64 points) take their room from pools by size (a power of two
// of 8 bytes), longer ones from the heap. The pools keep
// their blocks while the process lives. Game thread only, as the objects.
// Taking and giving back room is inline: a list's room is a free-list pop
// or push, and only a pool that has run dry makes a call.
namespace AreaPointPool {
constexpr size_t kPools = 7;  // 8, 16, ... 512 bytes: lists of 1, 2, ... 64 points
constexpr size_t kSmallest = 8;
// Free room of a pool, linked through its first word.
struct CFreeRoom {
    CFreeRoom* m_pNext;
};
inline CFreeRoom* g_pFreeRoom[kPools] = {};
inline size_t PoolOf(size_t nBytes)
{
    return nBytes <= kSmallest ? 0 : size_t(std::bit_width(nBytes - 1)) - 3;
}
// A pool run dry takes a new block; a list too long for the pools, the heap.
void* AllocateSlow(size_t nBytes);
inline void* Allocate(size_t nBytes)
{
    const size_t nPool = PoolOf(nBytes);
    if (nPool < kPools && g_pFreeRoom[nPool] != nullptr) {
        CFreeRoom* pRoom = g_pFreeRoom[nPool];
        g_pFreeRoom[nPool] = pRoom->m_pNext;
        return pRoom;
    }
    return AllocateSlow(nBytes);
}
inline void Free(void* p, size_t nBytes)
{
    if (p == nullptr)
        return;
    const size_t nPool = PoolOf(nBytes);
    if (nPool >= kPools) {
        ::operator delete(p);
        return;
    }
    auto* pRoom = static_cast<CFreeRoom*>(p);
    pRoom->m_pNext = g_pFreeRoom[nPool];
    g_pFreeRoom[nPool] = pRoom;
}
}  // namespace AreaPointPool

template <typename T>
struct CAreaPointAllocator {
    using value_type = T;
    CAreaPointAllocator() = default;
    template <typename U>
    CAreaPointAllocator(const CAreaPointAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AreaPointPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { AreaPointPool::Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const CAreaPointAllocator<U>&) const noexcept
    {
        return true;
    }
};

// An outline or a list of search-map cells of an area object.
using CPointList = std::vector<CPoint, CAreaPointAllocator<CPoint>>;

namespace AreaRecord {
// A 32-byte name, kept whole when it fills all 32 bytes.
CString ReadName(const uint8_t* p);
// The same into a string kept by the caller: no temporary to share and drop.
void ReadName(CString& strName, const uint8_t* p);
// The three below run for every field of every object an area loads or
// saves: kept inline.
inline CResRef ReadResRef(const uint8_t* p)
{
    // The name's eight bytes as they stand.
    CResRef resRef;
    resRef.CopyResRef(p);
    return resRef;
}
inline CPoint ReadPoint(const uint8_t* p)
{
    return CPoint{ReadLE16(p), ReadLE16(p + 2)};
}
inline void WritePoint(uint8_t* p, const CPoint& pt)
{
    WriteLE16(p, uint16_t(pt.x));
    WriteLE16(p + 2, uint16_t(pt.y));
}
CRect ReadBox(const uint8_t* p);
// Points or cells of a shared section (u16 x, u16 y each) into a list kept
// by the caller, replacing what it held.
void ReadPoints(CPointList& points, const uint8_t* p, uint32_t nCount);
}  // namespace AreaRecord

// The part every area object shares: the kept record and the registration.
template <uint32_t SIZE>
class CAreaRecordHolder {
public:
    static constexpr uint32_t kRecordSize = SIZE;
    const uint8_t* GetRecord() const { return m_record; }

protected:
    // An object made without a record (a new ground pile) writes its
    // fields into zeros.
    CAreaRecordHolder() : m_record{} {}
    // Copied once, without zeroing the room first: an area builds its
    // objects by the thousand.
    explicit CAreaRecordHolder(const uint8_t* pRecord) { memcpy(m_record, pRecord, SIZE); }

    uint8_t m_record[SIZE];  // the record as loaded
};

// A container as the 'O','A' packet announces it to the other players:
//   u8 n, n bytes area name (n at most 8)
//   u16 point count p, u16 item count i
//   192 bytes: the container's record as in the area file
//   p points, u32 each (u16 x, u16 y); i item records of 20 bytes
// The pointers point into the data they were parsed from.
struct CContainerAddData {
    CResRef m_area;                     // the area it stands in
    const uint8_t* m_pRecord = nullptr; // 192-byte record
    const uint8_t* m_pPoints = nullptr; // outline points
    uint16_t m_nPoints = 0;
    const uint8_t* m_pItems = nullptr;  // item records
    uint16_t m_nItems = 0;
};

// Doors, containers, regions and the other area objects never stand in
// the way of a save: their shared answer allows it and gives no message.
inline bool AreaObjectAllowsSave(uint32_t& nStrref)
{
    nStrref = uint32_t(-1);
    return true;
}

class CGameContainer : public CGameAIObject, public CAreaRecordHolder<192> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameContainer)
    // An opcode-127 effect that reaches it summons beside it
    // (area/AreaObjectEffects.cpp); any other effect has no use here.
    void AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3) override;
    // Its AI step, and its outline counts down (area/AreaTick.cpp).
    void AIUpdate() override;
    static constexpr uint16_t kTypeGroundPile = 4;

    // Built from a record with its outline points (u32 each) and its item
    // records, all checked by the caller; registered in the object table
    // (IsBuilt false when no id was free).
    CGameContainer(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints, uint16_t nPoints,
                   const uint8_t* pItems, uint16_t nItems);
    // A new ground pile (type 4) over the rectangle, standing at its centre
    // and registered; the caller hands it to the area (CGameArea::AdoptContainer).
    CGameContainer(CGameArea* pArea, const CRect& rBounds);
    ~CGameContainer() override;

    bool IsBuilt() const { return GetId() != -1; }
    // The record with the live fields; the writer fills the ranges.
    void Marshal(uint8_t* pRecord) const;
    // The 'O','A' data of this container in the named area.
    std::vector<uint8_t> MarshalObjectAdd(const CResRef& area) const;
    // Splits 'O','A' data; false, with a log line, unless it holds exactly
    // what its counts announce and an area name without zero bytes.
    static bool ParseObjectAdd(const uint8_t* pData, uint32_t nSize, CContainerAddData& data);

    // A container waiting for its area (a pile the party left): its
    // outline, items and position come along; it is marked as built so.
    CGameContainer(CGameArea* pArea, const CPendingContainer& record);

    static constexpr uint32_t kFlagLocked = 0x1;
    // The trap re-arms, and an opening leaves the outline on.
    static constexpr uint32_t kFlagRearms = 0x8;
    static constexpr uint32_t kFlagDisabled = 0x20;  // deaf to the pointer and never outlined
    // Answered while the outline lasts, never stored: the stored word's
    // 0x8 is the re-arming trap's.
    static constexpr uint32_t kFlagHighlight = 0x8;
    // The flags word with the outline's bit while it lasts.
    uint32_t GetFlags() const { return m_nHighlightTime != 0 ? m_dwFlags | kFlagHighlight : m_dwFlags; }
    // The word as stored, saved and sent: what read-modify-writes take.
    uint32_t GetStoredFlags() const { return m_dwFlags; }
    void SetFlags(uint32_t dw) { m_dwFlags = dw; }
    // Outlines it for that many ticks (its update counts them down); 0
    // ends the outline.
    void SetHighlightTime(uint32_t nTicks) { m_nHighlightTime = nTicks; }
    uint32_t GetHighlightTime() const { return m_nHighlightTime; }
    uint16_t GetTrapped() const { return m_nTrapped; }
    void SetTrapped(uint16_t n) { m_nTrapped = n; }
    uint16_t GetTrapDetected() const { return m_nTrapDetected; }
    void SetTrapDetected(uint16_t n) { m_nTrapDetected = n; }
    uint16_t GetContainerType() const { return m_nContainerType; }
    // A ground pile marked by a script; the pile acts on it in its update.
    void SetPileMark(bool b) { m_bPileMark = b ? 1 : 0; }
    bool IsPileMarked() const { return m_bPileMark != 0; }
    // A pile the game built from items that waited for this area to load.
    void SetBuiltFromPending(bool b) { m_bBuiltFromPending = b ? 1 : 0; }
    bool IsBuiltFromPending() const { return m_bBuiltFromPending != 0; }
    int GetItemCount() const { return int(m_items.size()); }
    // The item of a slot as it stands; null for an empty or missing slot.
    CItem* PeekItem(int nIndex) const;
    // The item of a slot, null when none. An item whose expiry e (above 0)
    // has come, e - 255 <= the game's elapsed hours, gives way to its
    // replacement item (expiry 0) or, without one, leaves the list; the old
    // item is queued for deletion, as the hand may still hold it.
    CItem* GetItem(uint16_t nSlot);
    // Puts an item (owned from then on) into a slot, appending it when the
    // slot does not exist. The slot's earlier item is not deleted: the
    // exchanges have handed it to the hand already.
    void SetItem(uint16_t nSlot, CItem* pItem);
    // Drops the empty slots.
    void CompactItems();
    // The items, empty slots not counted: what the records carry.
    uint16_t CountItems() const;
    // Appends an item; the container owns it.
    void AddItem(CItem* pItem);
    // Slot kAppendSlot of an item message appends; with no item it
    // compacts the list and publishes it.
    static constexpr uint16_t kAppendSlot = 32767;
    // With bSend the change goes through a set-item message to nSlot
    // (every machine runs it) and the item, copied into it, is queued for
    // deletion; without, the item is appended here.
    void AddItem(CItem* pItem, uint16_t nValue, uint16_t nSlot, bool bSend);
    // Tells every machine what the container holds.
    void PostItems() const;
    // Someone opened it: while armed, trigger 82 with the opener; a trap
    // that does not re-arm is disarmed and the state goes out.
    void NoteOpener(const CObjectSpecifier& opener);
    // Whether a point lies inside its outline (its bounds without one).
    bool IsOver(const CPoint& pt) const override;
    // A click of the pointer on it (area/AreaPointer.cpp): the object a
    // waiting order picks, else the selection leader walks to it and opens
    // it.
    void OnLeftClick(const CPoint& pt) override;
    // The index of the first item of that name, -1 for none; and the number
    // of it, a stack counting its size.
    int FindItem(const CResRef& item) const;
    int16_t CountItem(const CResRef& item) const;
    // Where a creature walks to reach it: the middle of a pile's bounding
    // box, the point of its record for any other container.
    CPoint GetLocation() const;

    CString m_strName;                      // script name
    uint16_t m_nContainerType = 0;          // 4 a pile on the ground
    uint8_t m_bPileMark = 0;                // marked by a script
    uint8_t m_bBuiltFromPending = 0;        // built from records waiting for the area
    uint16_t m_nLockDifficulty = 0;         // lock difficulty
    uint32_t m_dwFlags = 0;                 // flags word
    uint16_t m_nTrapDetectionDifficulty = 0;
    uint16_t m_nTrapRemovalDifficulty = 0;
    uint16_t m_nTrapped = 0;                // trap set
    uint16_t m_nTrapDetected = 0;           // trap found
    CPoint m_ptTrapLaunch;                  // where its trap fires from
    CPoint GetLaunchPoint() const { return m_ptTrapLaunch; }
    CRect m_rBounds;                        // bounding box of the outline
    CResRef m_trapScript;                   // script run by its trap
    // The container's script, the one its trap runs.
    const CResRef& GetScriptResRef() const { return m_trapScript; }
    CResRef m_keyItem;                      // the key; empty: none
    uint32_t m_nLockedText = 0;             // strref shown when locked
    uint16_t m_nArmed = 0;                  // armed word
    uint32_t m_nHighlightTime = 0;          // ticks left of its outline
    CPointList m_outline;                   // outline points
    // Items; owned. A container holds a few, and an area loads its
    // containers by the hundred: the list's room comes from the point pools.
    std::vector<std::unique_ptr<CItem>, CAreaPointAllocator<std::unique_ptr<CItem>>> m_items;
};

class CGameDoor : public CGameAIObject, public CAreaRecordHolder<256> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameDoor)
    // An opcode-127 effect that reaches it summons beside it
    // (area/AreaObjectEffects.cpp); any other effect has no use here.
    void AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3) override;
    // Its AI step, and its outline counts down (area/AreaTick.cpp).
    void AIUpdate() override;
    static constexpr uint32_t kFlagOpen = 0x1;
    static constexpr uint32_t kFlagLocked = 0x2;
    static constexpr uint32_t kFlagHidden = 0x80;       // found by the pointer only once bit 0x100 is set
    static constexpr uint32_t kFlagHiddenFound = 0x100;
    static constexpr uint32_t kTravelNameLength = 32;

    // pPoints and pCells are the whole shared sections; the record's ranges
    // were checked against them by the caller.
    CGameDoor(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints, const uint8_t* pCells);
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;

    bool IsOpen() const { return (m_dwFlags & kFlagOpen) != 0; }
    // Answered while the outline lasts, never stored.
    static constexpr uint32_t kFlagHighlight = 0x4;
    // The flags word with the outline's bit while it lasts.
    uint32_t GetFlags() const { return m_nHighlightTime != 0 ? m_dwFlags | kFlagHighlight : m_dwFlags; }
    // The word as stored, saved and sent: what read-modify-writes take.
    uint32_t GetStoredFlags() const { return m_dwFlags; }
    // Outlines it for that many ticks (its update counts them down); 0
    // ends the outline.
    void SetHighlightTime(uint32_t nTicks) { m_nHighlightTime = nTicks; }
    uint32_t GetHighlightTime() const { return m_nHighlightTime; }
    // The tiles follow the open bit: the next draw shows them.
    void SetFlags(uint32_t dw)
    {
        m_dwFlags = dw;
        m_tileSwitch.SetWantedState(IsOpen() ? CTileSwitch::kOpen : CTileSwitch::kClosed);
    }
    uint16_t GetTrapped() const { return m_nTrapped; }
    void SetTrapped(uint16_t n) { m_nTrapped = n; }
    uint16_t GetTrapDetected() const { return m_nTrapDetected; }
    void SetTrapDetected(uint16_t n) { m_nTrapDetected = n; }
    // Switches it open or closed (area/AreaDoors.cpp). Closing is refused
    // while anyone stands on its closed cells. The old state's cells leave
    // the search map and the new state's are marked; its sound plays at
    // the door, its tiles follow and its travel region with them (closed
    // doors bar their region's travel).
    void SetOpenState(const CObjectSpecifier& opener, bool bOpenerNotCreature);
    // After the flags were set from elsewhere (a peer's door state): when
    // the open bit changed, the search map's door cells and the travel
    // region follow it, as they do when the door is opened here.
    void FollowOpenBit(bool bWasOpen);
    // The search-map cells of the state it stands in.
    const CPointList& GetStateCells() const { return IsOpen() ? m_openCells : m_closedCells; }
    // The travel region's script name, at most 32 characters.
    void SetTravelTriggerName(const CString& strName);
    const CString& GetTravelTriggerName() const { return m_strTravelTrigger; }
    // The region of that name in the door's area gets bit 0x800 set (bSet)
    // or cleared; nothing without such a region.
    void SetTravelTriggerFlag(bool bSet);
    // Of its two use points the one nearer to the pixel point, y counting
    // 4/3 (the isometric view's ellipse); the first on a tie.
    CPoint GetNearestApproachPoint(const CPoint& pt) const;
    // Whether a point lies inside its outline as it stands, open or closed.
    bool IsOver(const CPoint& pt) const override;
    // A click of the pointer on it (area/AreaPointer.cpp): the object a
    // waiting order picks, else the selection leader walks to its nearer
    // use point and opens or closes it.
    void OnLeftClick(const CPoint& pt) override;
    // A hidden door the party has not found.
    bool IsHiddenUnfound() const { return (m_dwFlags & (kFlagHidden | kFlagHiddenFound)) == kFlagHidden; }
    // 100 when the stored difficulty is 0.
    uint16_t GetSecretDetectDifficulty() const { return m_nSecretDifficulty != 0 ? m_nSecretDifficulty : 100; }

    CString m_strName;                   // script name
    CResRef m_doorId;                    // its door in the tile layout
    CTileSwitch m_tileSwitch;            // its tiles and wall polygons in that layout
    uint32_t m_dwFlags = 0;              // flags word: 0x1 open, 0x80 secret, 0x100 secret found
    CPointList m_openOutline;            // outline when open
    CPointList m_closedOutline;          // outline when closed
    CPointList m_openCells;              // search-map cells it blocks when open
    CPointList m_closedCells;            // ... when closed
    CRect m_rOpenBounds;                 // bounding box when open
    CRect m_rClosedBounds;               // bounding box when closed
    CResRef m_openSound;                 // played when it opens
    CResRef m_closeSound;                // played when it closes
    uint16_t m_nLockDifficulty = 0;
    uint16_t m_nTrapDetectionDifficulty = 0;
    uint16_t m_nTrapRemovalDifficulty = 0;
    uint16_t m_nTrapped = 0;
    uint16_t m_nTrapDetected = 0;
    CPoint m_ptTrapLaunch;               // where its trap fires from
    CPoint GetLaunchPoint() const { return m_ptTrapLaunch; }
    uint16_t m_nSecretDifficulty = 0;    // stored secret-door detection difficulty
    CResRef m_keyItem;
    CResRef m_script;
    CString m_strTravelTrigger;          // the travel region it leads through
    uint32_t m_nLockedText = 0;
    CPoint m_ptUse[2];                   // where a creature stands to use it
    CResRef m_dialog;
    uint32_t m_nHighlightTime = 0;       // ticks left of its outline
};

class CGameTrigger : public CGameAIObject, public CAreaRecordHolder<192> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameTrigger)
    // An opcode-127 effect that reaches it summons beside it
    // (area/AreaObjectEffects.cpp); any other effect has no use here.
    void AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3) override;
    // Its AI step, and its outline counts down (area/AreaTick.cpp).
    void AIUpdate() override;
    static constexpr uint16_t kKindTrap = 0;
    static constexpr uint16_t kKindInfo = 1;
    static constexpr uint16_t kKindTravel = 2;

    CGameTrigger(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints);
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;

    // Answered while the outline lasts, never stored.
    static constexpr uint32_t kFlagHighlight = 0x2;
    // The flags word with the outline's bit while it lasts.
    uint32_t GetFlags() const { return m_nHighlightTime != 0 ? m_dwFlags | kFlagHighlight : m_dwFlags; }
    // The word as stored, saved and sent: what read-modify-writes take.
    uint32_t GetStoredFlags() const { return m_dwFlags; }
    // Outlines it for that many ticks (its update counts them down); 0
    // ends the outline.
    void SetHighlightTime(uint32_t nTicks) { m_nHighlightTime = nTicks; }
    uint32_t GetHighlightTime() const { return m_nHighlightTime; }
    void SetFlags(uint32_t dw) { m_dwFlags = dw; }
    static constexpr uint32_t kFlagDeactivated = 0x100;
    static constexpr uint32_t kFlagDoorClosed = 0x800;  // its door is closed: no travel, no trap
    uint16_t GetTrapped() const { return m_nTrapped; }
    void SetTrapped(uint16_t n) { m_nTrapped = n; }
    uint16_t GetTrapDetected() const { return m_nTrapDetected; }
    void SetTrapDetected(uint16_t n) { m_nTrapDetected = n; }
    bool IsTrapActive() const { return m_nTrapped != 0 && (m_dwFlags & 0x900) == 0; }
    // Whether a point lies in its bounding box and, with an outline, inside
    // it.
    bool IsPointInside(const CPoint& pt) const;
    // Where a creature stands to use it.
    const CPoint& GetUsePoint() const { return m_ptActivation; }
    bool IsOver(const CPoint& pt) const override { return IsPointInside(pt); }
    // A click of the pointer on it (area/AreaPointer.cpp): the object a
    // waiting order picks, else for a travel region the selection leader
    // walks to it and takes the party through.
    void OnLeftClick(const CPoint& pt) override;

    CString m_strName;
    uint16_t m_nKind = 0;                // 0 trap, 1 info, 2 travel
    CRect m_rBounds;
    CPointList m_outline;
    uint32_t m_dwFlags = 0;
    uint32_t m_nInfoText = 0;            // strref of an info region
    CResRef m_destinationArea;           // travel: the area it leads to
    CString m_strDestinationEntrance;    // travel: the entrance there
    uint16_t m_nTrapDetectionDifficulty = 0;
    uint16_t m_nTrapRemovalDifficulty = 0;
    uint16_t m_nTrapped = 0;
    uint16_t m_nTrapDetected = 0;
    CPoint m_ptTrapLaunch;               // where its trap fires from
    CPoint GetLaunchPoint() const { return m_ptTrapLaunch; }
    CResRef m_keyItem;
    CResRef m_script;
    CPoint m_ptActivation;               // where it is used from
    uint32_t m_nHighlightTime = 0;       // ticks left of its outline
};

class CGameAmbient : public CGameObject, public CAreaRecordHolder<160> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameAmbient)
    // Stays in the area and its file when time passes at once.
    bool PassTime(uint32_t nTicks) override;
    static constexpr int kSounds = 10;

    CGameAmbient(CGameArea* pArea, const uint8_t* pRecord);
    ~CGameAmbient() override;
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;
    // Switching it off stops its sound (area/AreaAmbients.cpp).
    void SetActive(uint16_t bOn);
    bool IsActive() const { return (m_dwFlags & 1) != 0; }
    // Whether the world clock's hour is one of its schedule's: the file's
    // bit h stands for hour h + 1 (bit 23 for hour 0), as in the actors'
    // entries.
    bool IsScheduled() const;
    // While active and in its hours: its sounds in turn at its position,
    // radius and volume, the interval (plus or minus the variation,
    // seconds) apart; with an interval of 0 its first sound loops. Off, or
    // out of its hours, it falls silent and starts at once when heard again.
    void AIUpdate() override;
    // The sound now playing or last played; null before the first.
    const CSound* GetSound() const { return m_pSound.get(); }
    int32_t GetPlayCount() const { return m_nPlays; }

    CString m_strName;
    uint16_t m_nRadius = 0;
    uint16_t m_nHeight = 0;
    uint16_t m_nVolume = 0;
    uint16_t m_nSoundCount = 0;
    CResRef m_sounds[kSounds];
    uint32_t m_nInterval = 0;
    uint32_t m_nIntervalVariation = 0;
    uint32_t m_dwSchedule = 0;
    uint32_t m_dwFlags = 0;              // 0x1 active
    std::unique_ptr<CSound> m_pSound;    // the sound playing; owned
    uint16_t m_nNextSound = 0;           // index of the sound to play next
    int32_t m_nCountdown = 0;            // ticks to the next sound
    int32_t m_nPlays = 0;                // sounds started since it was built
    uint8_t m_bSounding = 0;             // its last sound was started and not stopped since

private:
    void Silence();
};

class CGameSpawnPoint : public CGameObject, public CAreaRecordHolder<192> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameSpawnPoint)
    // Stays in the area and its file when time passes at once; its tracked
    // time runs down by the ticks, to 0.
    bool PassTime(uint32_t nTicks) override;
    static constexpr int kCreatures = 10;

    CGameSpawnPoint(CGameArea* pArea, const uint8_t* pRecord);
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;
    bool IsEnabled() const { return m_bEnabled != 0; }
    void SetEnabled(uint16_t n) { m_bEnabled = n; }
    // Brings its creatures out round the point: one of each name the
    // record counts (at most the ten it holds), built from its resource,
    // on the nearest open cells, counted as spawned and lasting the
    // record's lifetime (area/AreaSpawn.cpp). The number made.
    int32_t Spawn(const CPoint& pt, uint32_t nFlag);
    int32_t GetSpawnCount() const { return m_nSpawns; }
    const CPoint& GetLastSpawnPoint() const { return m_ptLastSpawn; }

    CString m_strName;
    CResRef m_creatures[kCreatures];     // creature resources it spawns
    uint16_t m_nCreatureCount = 0;
    uint16_t m_nBaseCount = 0;
    uint16_t m_nInterval = 0;
    uint16_t m_nMethod = 0;
    uint32_t m_nLifetime = 0;            // seconds a spawned creature lasts
    uint16_t m_nMoveRestriction = 0;
    uint16_t m_nMoveToObjectRestriction = 0;
    uint16_t m_nMaximum = 0;
    uint16_t m_bEnabled = 0;
    uint32_t m_dwSchedule = 0;
    uint16_t m_nDayChance = 0;
    uint16_t m_nNightChance = 0;
    int32_t m_nSpawns = 0;               // spawns asked since it was built
    int32_t m_nTrackedTime = 0;          // ticks it stays drawn, set by an effect; counts down
    CPoint m_ptLastSpawn;                // where the last one was asked
};

class CGameAreaAnimation : public CGameObject, public CAreaRecordHolder<96> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameAreaAnimation)
    // Stays in the area and its file when time passes at once.
    bool PassTime(uint32_t nTicks) override;
    CGameAreaAnimation(CGameArea* pArea, const uint8_t* pRecord);
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;
    static constexpr uint32_t kFlagShown = 0x1;
    // Whether the animation is drawn.
    void SetShown(bool bShown) { m_dwFlags = bShown ? (m_dwFlags | kFlagShown) : (m_dwFlags & ~kFlagShown); }
    bool IsShown() const { return (m_dwFlags & kFlagShown) != 0; }
    static constexpr uint32_t kFlagInactive = 0x8;
    static constexpr uint32_t kFlagSecondCell = 0x400;  // draws its second animation
    bool IsInactive() const { return (m_dwFlags & kFlagInactive) != 0; }
    void SetActive(bool bActive) { m_dwFlags = bActive ? (m_dwFlags & ~kFlagInactive) : (m_dwFlags | kFlagInactive); }
    uint16_t GetSequence() const { return m_nSequence; }
    void SetSequence(uint16_t n) { m_nSequence = n; }
    const CResRef& GetResRef() const { return m_animation; }
    // A script's animation: a name is drawn from its second cell from now
    // on and becomes its resource name; an empty one goes back to the first
    // cell.
    void SetResource(const CResRef& resRef);

    CString m_strName;
    uint32_t m_dwSchedule = 0;
    CResRef m_animation;                 // animation resource
    uint16_t m_nSequence = 0;
    uint16_t m_nFrame = 0;
    uint32_t m_dwFlags = 0;
};

class CGameTiledObject : public CGameAIObject, public CAreaRecordHolder<64> {
public:
    bool CanSaveGame(uint32_t& nStrref, uint32_t) override { return AreaObjectAllowsSave(nStrref); }
    OSTREL_POOLED_NEW(CGameTiledObject)
    // Its AI step (area/AreaTick.cpp).
    void AIUpdate() override;
    static constexpr uint32_t kStateBit = 0x1;

    CGameTiledObject(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pCells);
    bool IsBuilt() const { return GetId() != -1; }
    void Marshal(uint8_t* pRecord) const;
    // Switches state bit 1: the old state's cells leave the search map
    // and the new state's are marked (area/AreaDoors.cpp); its tiles, the
    // layout's door entry named by its tile id, follow at the next draw
    // (state set: the open tiles).
    void ToggleState();
    // The cells of the state it stands in (bit 1 set: the open cells).
    const CPointList& GetStateCells() const { return GetState() != 0 ? m_openCells : m_closedCells; }
    uint32_t GetState() const { return m_dwFlags & kStateBit; }

    CString m_strName;
    CResRef m_tileId;                    // its object in the tile layout
    CTileSwitch m_tileSwitch;            // its tiles and wall polygons in that layout
    uint32_t m_dwFlags = 0;
    CPointList m_openCells;
    CPointList m_closedCells;
};

// An entrance: a named point where arrivals stand, not an object.
struct CAreaEntrance {
    CString m_strName;                   // entrance name
    CPoint m_pt;                         // position
    uint16_t m_nFacing = 0;              // direction arrivals face
    uint8_t m_record[48] = {};           // the record as loaded
};
