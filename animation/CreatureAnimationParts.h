#pragma once

// Creatures too large for one animation cell: every frame is drawn as
// several cells, the parts, laid over each other at one common centre.
// Each part is a BAM of its own. The families of the large monsters
// (CreatureAnimation1000.h), the dragons (CreatureAnimation1200.h) and the
// four-part monster (CreatureAnimation1300.h) share what is here.
//
// Groups: a family keeps its parts in groups of nParts cells, part 1 first;
// all groups of an object come from one array allocation (group g holds
// cells (g - 1) x nParts to g x nParts - 1). Every part of the drawn group
// shows the same cycle index and is stepped with the others, so the frame
// indexes of a group never drift apart. The position tests of the sequence
// ask the first part alone.
//
// Drawing: each part goes through the area view's cell protocol with its own
// rectangle and centre; a part that cannot be drawn (missing BAM, empty
// frame, a refused canvas, outside the view) is skipped and the others still
// draw.

#include <cstdint>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "foundation/Geometry.h"

class CVidCell;
class CVistaron;

// The factory's tests of a 0x1000 id by its sub-id (id & 0x0F00): every
// sub-id but 0x000 and 0x100 is a variant (dragons and the four-part
// monster); 0x300 alone is the four-part monster.
bool IsLargeAnimationVariant(uint16_t nAnimationId);
bool IsLargeAnimation1300(uint16_t nAnimationId);

// The steps of the cell protocol that a part is drawn with, in the order a
// part calls them; CVistaronPartTarget forwards them to an area view. The
// answers are those of the area view's operations of the same names.
class CAnimationPartTarget {
public:
    virtual ~CAnimationPartTarget() = default;
    virtual bool BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld, const CPoint& ptCenter) = 0;
    virtual bool SetCellRect(const CRect& rFrame, uint32_t dwFlags) = 0;
    virtual bool BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t nTransparency) = 0;
    virtual bool CutWallsFromCell(int32_t x, int32_t y, int32_t nShiftY, const CPoint& ptCenter, const CRect& rWorld,
                                  bool bTranslucent, uint32_t dwFlags) = 0;
    virtual bool FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset) = 0;
    virtual bool BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                             uint32_t dwFlags) = 0;
    // The world rectangle the view shows (render origin, zoomed size).
    virtual CRect GetWorldViewRect() const = 0;
};

class CVistaronPartTarget final : public CAnimationPartTarget {
public:
    explicit CVistaronPartTarget(CVistaron& view) : m_view(view) {}
    bool BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld, const CPoint& ptCenter) override;
    bool SetCellRect(const CRect& rFrame, uint32_t dwFlags) override;
    bool BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t nTransparency) override;
    bool CutWallsFromCell(int32_t x, int32_t y, int32_t nShiftY, const CPoint& ptCenter, const CRect& rWorld,
                          bool bTranslucent, uint32_t dwFlags) override;
    bool FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset) override;
    bool BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                     uint32_t dwFlags) override;
    CRect GetWorldViewRect() const override;

private:
    CVistaron& m_view;  // the caller's; outlives this
};

// One draw of a multi-part frame: the caller's arguments and the family's
// choices.
struct CPartDraw {
    CPoint pos;                    // world position of the feet
    uint32_t dwFlags = 0;          // draw flags, the family's bits added
    uint32_t rgbTint = 0xFFFFFF;   // the caller's tint (red in the low byte)
    int32_t nWallMode = 0;         // non-zero: walls halve the alpha instead of clearing
    bool bFillQuad = false;        // halve the alpha over each part's rectangle
    int32_t nPosZ = 0;             // height above the ground
    uint8_t nTransparency = 0;     // 0 opaque
    bool bMirrored = false;        // the effect rectangles are those of a flipped frame
    bool bApplyTint = true;        // false: the caller's tint is left out
    const CRect* pVisible = nullptr; // parts whose effect rectangle misses it are skipped
    bool bPalette = false;         // every part draws with the colour table below
    uint8_t* pPaletteEntries = nullptr; // 4 bytes an entry; null: the BAM's own colours
    int32_t nPaletteEntries = 0;   // entries of the table
};

// The walking speed of the id from the running game's rule table, the
// default without a row or a game.
uint8_t LargeAnimationSpeed(uint16_t nAnimationId, int32_t nDefault);

// Group arrays and their parts.
std::unique_ptr<CVidCell[]> AllocatePartCells(int32_t nCells);
// A part's BAM name: the prefix (at most 4 characters) followed by the
// suffix characters that are not 0, written into a 9-byte buffer.
const char* MakePartName(char* pszOut9, const char* pszPrefix, char a, char b, char c = 0, char d = 0);
// Links a cell to the BAM of that name; an unknown name leaves it without a
// resource (drawn as nothing). Binding the name it has does nothing.
void BindPartCell(CVidCell& cell, const char* pszName);
// Every part takes the pulse phase of the group's first cell, so that
// pulsing colour effects run in step on the whole creature.
void ShareGroupPhase(CVidCell* pGroup, int32_t nParts);

// The frame of a group: the common centre is the largest centre x and y
// over the parts; the rectangle (0, 0, W, H) holds every part aligned on it.
void PartsFrameRect(CVidCell* pGroup, int32_t nParts, CRect& rFrame, CPoint& ptCenter);
// The screen rectangle of a frame of that size and centre at pos, lifted by
// posZ; a flipped frame's centre counts from the right edge.
void PartsFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                 int32_t nHeight, bool bMirrored);
void PartsSetCycle(CVidCell* pGroup, int32_t nParts, uint16_t nCycle);
// Every part at frame 0, or, with bRandom, at one random frame below the
// first part's cycle length.
void PartsStartFrame(CVidCell* pGroup, int32_t nParts, bool bRandom);
void PartsStep(CVidCell* pGroup, int32_t nParts, bool bForward);
// Whole-cell colour effects over every cell of the arrays given: tint white,
// effects and their flags dropped; or a tint (kind 0) or a pulsing effect of
// another kind on index 0.
void PartsClearEffects(CVidCell* pCells, int32_t nCells);
void PartsSetEffect(CVidCell* pCells, int32_t nCells, uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod);

// Draws every part of the group, in part order; true when the last part
// that reached its final blit drew.
bool RenderParts(CAnimationPartTarget& target, CVidCell* pGroup, int32_t nParts, const CPartDraw& draw);

// What the three multi-part families share: the drawn group, the sequence
// position and frame steps of its parts, the frame rectangle, drawing
// through the cell protocol and the whole-cell colour effects. A family
// makes its groups in m_pCells (and may add cells through
// ExtraColourCells), chooses its cycles and adds its own draw flags.
class CLargePartsAnimation : public CCreatureAnimation {
public:
    ~CLargePartsAnimation() override;
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    // The family's flip test decides where the centre counts from.
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    bool IsFalseColor() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    // Draws through the view with RenderTo; nothing without a view.
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    // The colour effects act on the body layer (high nibble 0) only, the
    // range itself ignored; colour ranges do nothing.
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    // The large limits (0, 0, 1024, 1024) about (512, 512).
    void GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    // Render through any target of the cell protocol: the family's flags
    // added to dwFlags, then the parts of the drawn group.
    virtual bool RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint,
                          int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) = 0;

    CString m_resRef;                       // the 4-character BAM prefix
    CVidCell* m_currentVidCell = nullptr;   // first part of the drawn group
    int16_t m_currentBamDirection = 0;      // the facing drawn, 0 to 15
    uint8_t m_extendDirectionTest = 8;      // last facing stored in the BAMs
    uint8_t m_nParts = 1;                   // parts of a group

protected:
    CLargePartsAnimation() = default;
    // The frame is drawn flipped: a facing past the stored ones.
    virtual bool IsDrawnFlipped() const;
    // Cells beyond m_pCells that the colour effects reach (m_nCells of
    // them); null when there are none.
    virtual CVidCell* ExtraColourCells();
    // The caller's drawing arguments for the part loop, flipped as the
    // family's test says.
    CPartDraw CallerDraw(const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint, int32_t nWallMode, bool bFillQuad,
                         int32_t nPosZ, uint8_t nTransparency) const;
    // The flags of the families without east cells: 0x10 when flipped,
    // always 0x84, 0x2 when not opaque.
    uint32_t WithStoredFacingFlags(uint32_t dwFlags, uint8_t nTransparency) const;
    // One step of 10 pixels per pair of facings, clockwise from south.
    void SetPartNeighbourOffsets();
    // Makes the cell array of nGroups groups of m_nParts.
    void AllocateGroups(int32_t nGroups);
    CVidCell* Group(int32_t nGroup) const;

    std::unique_ptr<CVidCell[]> m_pCells;   // every group, group 1 first; owns the cells
    int32_t m_nCells = 0;                   // cells of m_pCells
};
