#pragma once

// Visual effects standing in an area: cells that show an animation, and the
// invisible objects that own, move and drive them.
//
// The VVC resource (type 1019), read in place; nothing past 0x9C is read,
// and a resource shorter than that makes no cell. Numbers are 32-bit
// little-endian, names 8-byte resource names, zero padded.
//
//   offset size field
//   0x00   8    signature (not read)
//   0x08   8    animation: the main cell; a cell without one is neither
//               advanced nor drawn
//   0x10   8    second animation: when not empty a second cell is made from
//               the animation at 0x08 (not from this name), drawn shaded
//               beneath the main cell with display flag 0x4
//   0x18   4    display flags: 0x4 draw the second cell and size the drawing
//               to both; 0x10 and 0x20 mirror (see directions); 0x10000 tint
//               with the area's light colour at the position; every bit but
//               0x10 and 0x20 also goes to the view's cell drawing
//   0x1C   4    (copied, not used)
//   0x20   4    behaviour flags: 0x1 loop; 0x2 draw with a size and a grey
//               level (0x50..0x58); 0x4 add the area's light modifier to y;
//               0x8 drawn at all; 0x10 palette from the bitmap at 0x44 (set
//               when 0x44 is not empty); 0x20 ending (set at run time); 0x40
//               no wall cutting
//   0x24   4    (copied, not used)
//   0x28   4    x offset from the point the cell is placed at
//   0x2C   4    y offset
//   0x30   4    offset flags: 0x1 rotate the offset by the computed direction
//   0x34   4    frame rate: frames per 30 ticks, 1..29 (any other counts as 15)
//   0x38   4    directions: 1, 8 or 16 sequences per cycle; another value
//               leaves the sequence alone when the direction changes
//   0x3C   4    direction: the stored direction, 0..15, at start
//   0x40   4    direction rule: 0x1 face the owner's base point; 0x2 the
//               owner's given direction; 0x8 keep it; none: along the owner's
//               last move
//   0x44   8    palette bitmap: its palette goes on the main cell before
//               each drawing
//   0x4C   4    height above the ground when added to an area
//   0x50   4    width: with behaviour flag 0x2 the drawing is at least this wide
//   0x54   4    drawing height: the same for the height
//   0x58   4    grey level: with behaviour flag 0x2 its low byte is the
//               drawing colour's red, green and blue
//   0x5C   4    duration in ticks; above 0 the cell ends that many ticks after
//               entering the area
//   0x60   8    (not read: the cell keeps its own name there)
//   0x68   4    first cycle (1-based) played first
//   0x6C   4    second cycle, after the first; 0 none
//   0x70   4    starting cycle: the current cycle at creation
//   0x74   4    (not read)
//   0x78   8    start sound, played when the cell enters an area
//   0x80   8    running sound, started on a frame step while none plays
//   0x88   8    third animation: a third cell drawn over the main cell
//   0x90   4    end cycle, after the second cycle when the cell does not loop
//   0x94   8    end sound, played when the end cycle starts
//
// A cell made from a plain animation (type 1000) has no header: it is
// drawn, steps at 15 frames per 30 ticks, plays sequence 0 once and is done.
// A cycle is a run of D consecutive sequences, D the directions halved and
// increased by one for each mirror flag set; the sequence shown is
// (cycle - 1) x D + the direction term.
//
// The VEF resource (type 1020), read in place:
//
//   offset size field
//   0x00   8    signature (not read)
//   0x08   4    offset of the first component list from the start
//   0x0C   4    number of components in it
//   0x10   4    offset of the second component list
//   0x14   4    number of components in it
//
// Both lists, whole 224-byte records that lie inside the data (checked in
// 64 bits before any is read; a VEF failing that makes nothing and is
// logged), become one timeline, the first list first. A component record:
//
//   offset size field
//   0x00   4    start tick: fires on the first tick the object's age reaches it
//   0x04   4    (not used)
//   0x08   4    repeat interval: below 1 the component goes after firing,
//               otherwise its start tick grows by it
//   0x0C   4    kind: 1 add a cell; 2 create another visual effect by name;
//               another value plays a sound
//   0x10   8    resource name (upper-cased when read)
//   0x18   4    flags: 0x1 the added cell plays every sequence in turn
//   0x1C   196  (not used)

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"

class CGameArea;
class CSound;
class CVidCell;
class CVidBitmap;
class CVistaron;

// The VVC header, field by field.
struct CVVCHeader {
    static constexpr uint32_t kSize = 0x9C;
    CResRef animation;              // 0x08 the main cell
    CResRef secondAnimation;        // 0x10 a second cell is made (from 0x08)
    uint32_t dwDisplayFlags = 0;    // 0x18 kDisplay... bits
    uint32_t nUnused1C = 0;         // 0x1C
    uint32_t dwBehaviour = 0x8;     // 0x20 kBehaviour... bits
    uint32_t nUnused24 = 0;         // 0x24
    int32_t nOffsetX = 0;           // 0x28
    int32_t nOffsetY = 0;           // 0x2C
    uint32_t dwOffsetFlags = 0;     // 0x30 0x1 rotate the offset
    int32_t nFrameRate = 15;        // 0x34 frames per 30 ticks
    int32_t nDirections = 0;        // 0x38 1, 8 or 16
    int32_t nDirection = 0;         // 0x3C stored direction at start
    uint32_t dwDirectionRule = 0;   // 0x40 0x1, 0x2, 0x8 or none
    CResRef paletteBitmap;          // 0x44
    int32_t nHeight = 0;            // 0x4C
    int32_t nWidth = 0;             // 0x50
    int32_t nDrawHeight = 0;        // 0x54
    int32_t nGrey = 0;              // 0x58 low byte used
    int32_t nDuration = -1;         // 0x5C ticks; 0 or below no limit
    int32_t nFirstCycle = 0;        // 0x68
    int32_t nSecondCycle = 0;       // 0x6C
    int32_t nStartCycle = 0;        // 0x70 the current cycle at creation
    CResRef startSound;             // 0x78
    CResRef runningSound;           // 0x80
    CResRef thirdAnimation;         // 0x88
    int32_t nEndCycle = 0;          // 0x90
    CResRef endSound;               // 0x94

    // From the resource's first kSize bytes.
    static CVVCHeader Read(const uint8_t* p);
};

// One animation of a visual effect, with up to two companions and three
// sounds; it always belongs to a visual-effect object, which places it,
// advances it every tick and removes it when it is done.
class CVEFVidCell : public CGameObject {
public:
    static constexpr uint8_t kKindVVC = 1;
    static constexpr uint8_t kKindBAM = 2;

    static constexpr uint32_t kDisplaySecond = 0x4, kDisplayMirror10 = 0x10, kDisplayMirror20 = 0x20,
                              kDisplayLightTint = 0x10000;
    static constexpr uint32_t kBehaviourLoop = 0x1, kBehaviourSized = 0x2, kBehaviourLightLift = 0x4,
                              kBehaviourDrawn = 0x8, kBehaviourPalette = 0x10, kBehaviourEnding = 0x20,
                              kBehaviourNoWallCut = 0x40;
    // The sequence flag that plays every sequence of the animation in turn.
    static constexpr uint32_t kSequenceAll = 0x1;

    // A cell wrapping a plain animation: no header, the animation's name as
    // its own.
    explicit CVEFVidCell(const CResRef& animation);
    ~CVEFVidCell() override;

    // Copies the header and builds the cells it names (see the top of the
    // file); a replaced cell is deleted first.
    void SetHeader(const CVVCHeader& header);
    const CVVCHeader& GetHeader() const { return m_header; }

    // Registers the cell and puts it into the area at the point; a positive
    // duration becomes an end tick from nStartTick; the start sound plays.
    // When the object table refuses it the cell deletes itself and answers
    // false: the caller must not touch it then.
    bool AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType, int32_t nStartTick);
    using CGameObject::AddToArea;

    // Plays the named sound at the cell on channel 15 (nothing with "Disable
    // VVC Sounds" or an empty name).
    void PlaySound(const CResRef& name, bool bFireForget, bool bLooping);
    // The per-tick step, with the owner's age in ticks.
    void AdvanceFrame(int32_t nTick);
    // Picks the sequence of the direction (0..15) on all three cells.
    void SetDirection(int32_t nDirection);
    // Applies the direction rule to the computed direction.
    void UpdateDirection(const CPoint& ptOwner, const CPoint& ptOwnerPrevious, const CPoint& ptBase,
                         int32_t nGivenDirection);
    // Moves the cell (and its sound) to the owner's position plus the offset.
    void SetPosition(const CPoint& ptOwner);
    // The drawing's rectangle (world pixels) and reference point.
    void GetDrawRect(CRect& rDraw, CPoint& ptReference);

    void Render(CGameArea* pArea, CVistaron* pView) override;
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;
    bool PassTime(uint32_t nTicks) override;

    const CResRef& GetResRef() const { return m_resRef; }
    const CResRef& GetAnimationName() const { return m_header.animation; }
    uint8_t GetKind() const { return m_nKind; }
    void SetKind(uint8_t n) { m_nKind = n; }
    CPoint GetOffset() const { return CPoint(m_header.nOffsetX, m_header.nOffsetY); }
    int32_t GetHeight() const { return m_header.nHeight; }
    CVidCell* GetCell() const { return m_pCell.get(); }
    CVidCell* GetSecondCell() const { return m_pSecond.get(); }
    CVidCell* GetThirdCell() const { return m_pThird.get(); }
    bool IsDone() const { return m_bDone != 0; }
    bool IsEnding() const { return (m_header.dwBehaviour & kBehaviourEnding) != 0; }
    void SetEnding(bool b);
    int32_t GetCurrentCycle() const { return m_nCurrentCycle; }
    int32_t GetEndTick() const { return m_nEndTick; }
    uint8_t GetSoundState() const { return m_nSoundState; }
    uint32_t GetSequenceFlags() const { return m_dwSequenceFlags; }
    void SetSequenceFlags(uint32_t dw) { m_dwSequenceFlags = dw; }
    // The stored direction: the one the sequence was last set for.
    uint8_t GetDirection() const { return uint8_t(m_nStoredDirection & 15); }
    int32_t GetComputedDirection() const { return m_nComputedDirection; }
    // Turns the cell to a direction at once: stored and computed.
    void TurnTo(uint8_t nDirection);
    // The spell-effect values (zero unless the name is in the table) and
    // the owner's mask.
    uint32_t GetFirstMask() const { return m_dwFirstMask; }
    uint32_t GetSecondMask() const { return m_dwSecondMask; }
    uint32_t GetDrawLevel() const { return m_nDrawLevel; }
    void SetSpellEffectValues(uint32_t dwFirst, uint32_t dwSecond, uint32_t nLevel);
    uint32_t GetOwnerMask() const { return m_dwOwnerMask; }
    void SetOwnerMask(uint32_t dw) { m_dwOwnerMask = dw; }

    // The cell's flags as a part of its group, and whether it stays through
    // the holder's next rebuild (the creature's effect pass renews them).
    static constexpr uint32_t kComponentExpiring = 0x20;
    uint32_t GetComponentFlags() const { return m_dwComponentFlags; }
    void SetComponentFlags(uint32_t dw) { m_dwComponentFlags = dw; }
    bool GetKeep() const { return m_bKeep != 0; }
    void SetKeep(bool b) { m_bKeep = b ? 1 : 0; }

private:
    friend class CVidCellResLink;
    CVEFVidCell();
    // The sequences a cycle spans: the directions, halved and one more for
    // each mirror flag.
    int32_t CycleSpan() const;
    // Sets the sequence on every cell that exists.
    void SetSequenceOnCells(uint16_t nSequence);
    // Whether the drawing stands where it may be seen.
    bool IsDrawable(CGameArea* pArea, CVistaron* pView) const;

    CVVCHeader m_header;                 // the VVC's fields (defaults for a plain animation)
    std::unique_ptr<CVidCell> m_pCell;   // the main cell; owned
    std::unique_ptr<CVidCell> m_pSecond; // drawn shaded beneath; owned, may be null
    std::unique_ptr<CVidCell> m_pThird;  // drawn over; owned, may be null
    std::unique_ptr<CVidBitmap> m_pPaletteBitmap; // its palette goes on the main cell; owned
    std::unique_ptr<CSound> m_pSound;    // the cell's sound; owned, made when first played
    CResRef m_resRef;                    // its own resource name
    uint32_t m_bDone = 0;                // finished: its owner removes it
    int32_t m_nStoredDirection = 0;      // the direction the sequence was last set for
    int32_t m_nComputedDirection = 0;    // from UpdateDirection: offset rotation, drawing
    int32_t m_nCurrentCycle = 0;         // 1-based; below 1 before the first is taken
    int32_t m_nEndTick = -1;             // set on entering an area; above 0: a limit
    uint8_t m_terrainTable[16];          // blocked terrains for drawing
    uint8_t m_nKind = 0;                 // 1 VVC, 2 plain animation; 0 until its owner sets it
    uint8_t m_nSoundState = 0;           // 0 none, 1 running sound started, 2 end sound started
    uint32_t m_dwSequenceFlags = 0;      // kSequenceAll, set by the owner only
    uint32_t m_dwFirstMask = 0;          // spell-effect values
    uint32_t m_dwSecondMask = 0;         //
    uint32_t m_nDrawLevel = 0;           // kept; no drawing rule reads it
    uint32_t m_dwOwnerMask = 0;          // copied in by the owner
    uint32_t m_dwComponentFlags = 0;     // kComponent... bits
    uint8_t m_bKeep = 0;                 // stays through the holder's next rebuild
};

// The link to a VVC resource by name.
class CVidCellResLink {
public:
    explicit CVidCellResLink(const CResRef& resRef) : m_resRef(resRef) {}
    // A new cell from the resource's header, its name, its spell-effect
    // values and the palette flag; null when the resource is missing, cannot
    // be loaded or is shorter than the header.
    CVEFVidCell* CreateVidCell() const;
    // Whether CreateVidCell would make a cell, without making one.
    bool CanCreateVidCell() const;
    // The loaded cell's behaviour flags (0 and false when no cell would be
    // made), from one demand of the resource.
    bool GetBehaviourFlags(uint32_t& dwFlags) const;

private:
    CResRef m_resRef;
};

// One entry of a VEF's timeline.
struct CVEFComponent {
    static constexpr uint32_t kSize = 224;
    int32_t nStart = 0;     // 0x00 start tick
    int32_t nRepeat = 0;    // 0x08 repeat interval
    int32_t nKind = 0;      // 0x0C 1 cell, 2 visual effect, else sound
    CResRef resRef;         // 0x10 upper-cased
    uint32_t dwFlags = 0;   // 0x18 0x1 every sequence
};

class CVEFObject;

// The link to a VEF resource by name.
class CVEFResLink {
public:
    explicit CVEFResLink(const CResRef& resRef) : m_resRef(resRef) {}
    // A new object with both component lists in its timeline; null when the
    // resource is missing, cannot be loaded or its lists lie past its data.
    CVEFObject* CreateVEFObject() const;

private:
    CResRef m_resRef;
};

class CVEFObject : public CGameObject {
public:
    static constexpr uint8_t kEffectList = 3;
    static constexpr uint32_t kFlagPersistent = 0x1;
    static constexpr uint32_t kFlagCellHeights = 0x2;
    static constexpr uint32_t kFlagEndsWithTarget = 0x4;
    // How deep visual effects may start visual effects within one tick: a
    // VEF that names itself, or a ring of them, stops there.
    static constexpr int kMaxNesting = 4;

    // Creates the named visual effect (VEF, else VVC, else plain animation)
    // at the position of the area, aimed at the target point ((-1, -1): the
    // position) and attached to the target object; with bFollow and a target
    // it follows the target. Answers the new object, null when none was made.
    static CVEFObject* CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                                const CPoint& ptTarget, int32_t nHeight, bool bFollow, int32_t nSpeed);

    // The plain animation turned to a 16-way direction, standing with the
    // object nTargetId; null when none was made.
    static CVEFObject* CreateTurned(const CResRef& animation, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                                    uint8_t nDirection);

    // An empty object a creature holds for its lasting signs: persistent,
    // following the creature and ending with it, registered; null when the
    // object table is full.
    static CVEFObject* CreateGroup(int32_t nTargetId);
    ~CVEFObject() override;

    // Registers the object and puts it into the area; when the object table
    // refuses it the object deletes itself.
    void AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType) override;
    // The per-tick update: follow, move, drive the cells, fire the timeline.
    // The object may delete itself: the caller must not touch it afterwards.
    void AIUpdate() override;
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;
    // Unless persistent the object removes and deletes itself (false).
    bool PassTime(uint32_t nTicks) override;

    // Adds a cell of that name (VVC, else plain animation) at the object's
    // position plus the cell's offset while the object is in an area. True
    // when a cell of that name is there already (it stops ending); false
    // when one was added or none could be.
    bool AddComponent(const CResRef& resRef);
    // Removes and deletes the first cell whose own (kind 1) or animation
    // (kind 2) name is the name; false when none matched.
    bool RemoveComponent(const CResRef& resRef, uint8_t nKind);
    // Mask 0 and every cell marked ending: the next update removes them.
    void StopAllCells();
    // Copies the mask into every cell as its owner's mask.
    void CopyMaskToCells();
    // Takes a placed cell's id into the object.
    void AppendComponent(int32_t nId) { m_components.push_back(nId); }
    const std::vector<int32_t>& GetComponents() const { return m_components; }
    const std::vector<CVEFComponent>& GetTimeline() const { return m_timeline; }

    // The name it was created from.
    const CResRef& GetResRef() const { return m_resRef; }
    uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(uint32_t dw) { m_dwFlags = dw; }
    int32_t GetTargetId() const override { return m_nTargetId; }
    void SetTargetId(int32_t nId) { m_nTargetId = nId; }
    const CPoint& GetTargetPoint() const { return m_ptBase; }
    int32_t GetHeight() const { return GetZ(); }
    int32_t GetAge() const { return m_nAge; }
    uint32_t GetMask() const { return m_dwMask; }
    bool IsFollowing() const { return m_bFollow != 0; }
    int32_t GetSpeed() const { return m_nSpeed; }
    void SetDuration(int32_t n) { m_nDuration = n; }
    void SetDrift(int32_t x, int32_t y, int32_t nDecay) { m_ptDrift = CPoint(x, y), m_nDriftDecay = nDecay; }
    const CPoint& GetDrift() const { return m_ptDrift; }
    // Whether the object stays through its holder's next rebuild.
    void SetKeep(bool b) { m_bKeep = b ? 1 : 0; }
    bool GetKeep() const { return m_bKeep != 0; }
    // Sets flag bits on every cell (kComponentExpiring marks a cell to go
    // unless something renews it).
    void MarkComponents(uint32_t dwFlags);
    // Every cell takes the object's keep flag.
    void KeepComponents();

private:
    friend class CVEFResLink;
    CVEFObject() { m_nObjectType = kTypeVisualEffect; }
    static CVEFObject* Create(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                              const CPoint& ptTarget, int32_t nHeight, bool bFollow, int32_t nSpeed, int nDepth);
    // A cell of the name for the timeline or AddComponent: kind 1 from a
    // VVC, or from a plain animation with nBamKind; null for neither.
    static CVEFVidCell* MakeCell(const CResRef& resRef, uint8_t nBamKind);
    // Places a made cell at the object's position plus its offset; false
    // when the object table refused it.
    bool PlaceCell(CVEFVidCell* pCell, int32_t nStartTick);
    void Move(const CPoint& ptTo);
    void DriveCells(const CPoint& ptBase, int32_t nDirection);
    // False when the object removed itself.
    bool FireTimeline(int nDepth);

    CResRef m_resRef;                  // the name it was created from
    uint32_t m_bFollow = 0;            // follows its target object
    int32_t m_nSpeed = -1;             // pixels a tick towards the base point; -1 jumps
    int32_t m_nDuration = -1;          // ticks; above 0 the object ends past it
    CPoint m_ptDrift{0, 0};            // added to the movement, rotated by the direction
    int32_t m_nDriftDecay = 0;         // the drift shrinks towards 0 by it each tick
    uint32_t m_dwFlags = kFlagCellHeights; // kFlag... bits
    std::vector<int32_t> m_components; // ids of its cells, in the order added
    std::vector<CVEFComponent> m_timeline; // owned, in file order
    CPoint m_ptBase{-1, -1};           // the point it heads for
    int32_t m_nTargetId = -1;          // the object it follows or stands with, -1 none
    int64_t m_nFixedX = 0;             // position x 1024
    int64_t m_nFixedY = 0;             // position y x 4 / 3 x 1024
    CPoint m_ptPrevious{-1, -1};       // position before this tick
    CPoint m_ptVelocity{0, 0};         // fixed point, per tick
    int32_t m_nDirection = 0;          // 0..15 of the last move
    int32_t m_nAge = 0;                // ticks
    uint32_t m_dwMask = 0;             // union of its VVC cells' second masks
    uint8_t m_bKeep = 0;               // stays through its holder's next rebuild
    int m_nNesting = 0;                // how many visual effects started this one, in a chain
};
