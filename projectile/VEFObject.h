#pragma once

// A visual effect standing in an area: what it shows (a visual-effect
// resource), where, from which object and towards which point, at what
// height. It is registered in the object table, which owns it, and listed
// in the area's list of objects that scripts never search. Playing the
// effect comes with the rendering of effects.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"

class CGameArea;
class CVidCell;

// One animation of a visual effect standing in an area, made from a VVC
// resource (kind 1) or wrapping a BAM animation (kind 2). It always belongs
// to a visual-effect group, which places it. Playing it comes with the
// rendering of effects; until then it keeps what the VVC header says of
// its placing.
class CVEFVidCell : public CGameObject {
public:
    static constexpr uint8_t kKindVVC = 1;
    static constexpr uint8_t kKindBAM = 2;

    // A cell wrapping a BAM animation: no header, the animation's name as its
    // own.
    explicit CVEFVidCell(const CResRef& animation);

    // Registers the cell and puts it into the area at the point; a positive
    // duration becomes an end tick from nStartTick. When the object table
    // refuses it the cell deletes itself and answers false.
    bool AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType, int32_t nStartTick);
    using CGameObject::AddToArea;

    const CResRef& GetResRef() const { return m_resRef; }
    const CResRef& GetAnimationName() const { return m_animation; }
    uint8_t GetKind() const { return m_nKind; }
    void SetKind(uint8_t n) { m_nKind = n; }
    const CPoint& GetOffset() const { return m_ptOffset; }
    int32_t GetHeight() const { return m_nHeight; }
    CVidCell* GetCell() const { return m_pCell.get(); }
    bool IsEnding() const { return m_bEnding != 0; }
    void SetEnding(bool b) { m_bEnding = b ? 1 : 0; }
    // The cell's flags as a part of its group, and whether it stays through
    // the holder's next rebuild.
    static constexpr uint32_t kComponentExpiring = 0x20;
    uint32_t GetComponentFlags() const { return m_dwComponentFlags; }
    void SetComponentFlags(uint32_t dw) { m_dwComponentFlags = dw; }
    bool GetKeep() const { return m_bKeep != 0; }
    void SetKeep(bool b) { m_bKeep = b ? 1 : 0; }
    // The 16-way direction (0..15) its animation is turned to.
    uint8_t GetDirection() const { return m_nDirection; }
    void SetDirection(uint8_t n) { m_nDirection = uint8_t(n & 15); }

private:
    friend class CVidCellResLink;
    CVEFVidCell() { m_nObjectType = kTypeVisualEffect; }
    CResRef m_resRef;                  // its own resource name
    CResRef m_animation;               // the main animation
    uint8_t m_nKind = 0;               // 1 VVC, 2 BAM; 0 until its group sets it
    std::unique_ptr<CVidCell> m_pCell; // the main animation cell; owned
    CPoint m_ptOffset{0, 0};           // added to the point it is placed at
    int32_t m_nHeight = 0;             // height above the ground
    int32_t m_nDuration = -1;          // ticks; 0 or below no limit
    int32_t m_nEndTick = -1;           // set on entering an area
    uint8_t m_bEnding = 0;             // asked to end
    uint32_t m_dwComponentFlags = 0;   // kComponent... bits
    uint8_t m_bKeep = 0;               // stays through the holder's next rebuild
    uint8_t m_nDirection = 0;          // 16-way direction of its animation
};

// The link to a VVC resource by name.
class CVidCellResLink {
public:
    explicit CVidCellResLink(const CResRef& resRef) : m_resRef(resRef) {}
    // A new cell from the resource's header; null when it cannot be loaded.
    CVEFVidCell* CreateVidCell() const;
    // Whether CreateVidCell would make a cell, without making one.
    bool CanCreateVidCell() const;

private:
    CResRef m_resRef;
};

class CVEFObject : public CGameObject {
public:
    static constexpr uint8_t kEffectList = 3;

    // A new effect of the resource at a point of the area, heading for the
    // target point ((-1, -1): the point itself); null when there
    // is no area, no name, or no id is free. nValue and nFlag are the
    // effect's play options.
    static CVEFObject* CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nSourceId,
                                const CPoint& ptTarget, int32_t nHeight, int32_t nValue, int32_t nFlag);

    // An effect at a point of the area showing one animation resource
    // turned to a 16-way direction, attached to the object nSourceId; null
    // when there is no area, no name, or no id is free.
    static CVEFObject* CreateTurned(const CResRef& animation, CGameArea* pArea, const CPoint& pt, int32_t nSourceId,
                                    uint8_t nDirection);

    // An empty group of cells made by an object for its lasting signs
    // (flags 0x1 persistent and 0x4 ends with its target, mode 1),
    // registered; null when the object table is full.
    static CVEFObject* CreateGroup(int32_t nSourceId);
    ~CVEFObject() override;

    // Adds a cell of that name (VVC, else BAM) at the group's position
    // plus the cell's offset while the group is in an area. True when a
    // cell of that name is there already (it stops ending); false when one
    // was added or none could be.
    bool AddComponent(const CResRef& resRef);
    // Removes and deletes the first cell of that kind whose own (kind 1)
    // or animation (kind 2) name is the name; false when none matched.
    bool RemoveComponent(const CResRef& resRef, uint8_t nKind);
    // Takes a placed cell's id into the group.
    void AppendComponent(int32_t nId) { m_components.push_back(nId); }
    const std::vector<int32_t>& GetComponents() const { return m_components; }

    static constexpr uint32_t kFlagPersistent = 0x1;
    static constexpr uint32_t kFlagEndsWithTarget = 0x4;
    uint32_t GetFlags() const { return m_dwFlags; }
    int32_t GetMode() const { return m_nMode; }
    int32_t GetTargetId() const override { return m_nTargetId; }
    void SetTargetId(int32_t nId) { m_nTargetId = nId; }
    void SetSourceId(int32_t nId) { m_nSourceId = nId; }
    const CResRef& GetResRef() const { return m_resRef; }
    // Whether the group stays through its holder's next rebuild.
    void SetKeep(bool b) { m_bKeep = b ? 1 : 0; }
    bool GetKeep() const { return m_bKeep != 0; }
    // Sets flag bits on every cell of the group (kComponentExpiring marks
    // a cell to go unless something renews it).
    void MarkComponents(uint32_t dwFlags);
    // Every cell takes the group's keep flag.
    void KeepComponents();
    int32_t GetSourceId() const { return m_nSourceId; }
    const CPoint& GetTargetPoint() const { return m_ptTarget; }
    int32_t GetHeight() const { return m_nHeight; }

private:
    CVEFObject() { m_nObjectType = kTypeVisualEffect; }

    CResRef m_resRef;           // the visual-effect resource
    int32_t m_nSourceId = -1;   // the object it comes from, -1 none
    CPoint m_ptTarget{-1, -1};  // the point it heads for, (-1, -1) none
    int32_t m_nHeight = 0;      // height above the ground
    uint32_t m_dwFlags = 0x2;   // kFlag... bits
    int32_t m_nMode = 0;        // how it moves; 1 stays with its source
    int32_t m_nTargetId = -1;   // the object it follows, -1 none
    std::vector<int32_t> m_components; // ids of its cells, in order
    uint8_t m_bKeep = 0;        // stays through its holder's next rebuild
};
