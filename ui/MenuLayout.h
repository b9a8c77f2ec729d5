#pragma once

// The menu engine's layout walk and its drawing operations. Menus are not
// kept as laid-out objects: every frame the walk runs each control's
// statement list from the menu's root and draws from the rows that come
// back. Positions, pictures, colours, visibility and repetition all come
// from rows; the walk itself keeps no state between frames beyond the SQL
// globals, the frame's stacks rows, the views rows and the shared palette.
//
// Areas are (x, y, width, height) in the UI's logical coordinates; one whose
// width or height is 0 or less is empty. A width or height of 16777215
// stands for "unbounded". Sums of theme values are taken in 64 bits and
// clamped to 32, so no row can wrap an edge around.

#include <cstdint>

struct sql_database;
struct CRect;

struct CMenuRect {
    int32_t x = 0;  // top-left corner
    int32_t y = 0;  //
    int32_t w = 0;  // width, height; empty when either is 0 or less
    int32_t h = 0;  //
};

constexpr int32_t MENU_UNBOUNDED = 16777215;  // a window row's -1: no edge
constexpr int32_t MENU_MAX_DEPTH = 64;        // controls nested on one walk's path
constexpr int32_t MENU_TEXT_SIZE = 8192;      // text gathered by one text control, NUL included

// The type code of a name as sql_keywordcode packs it: up to four letters,
// upper-cased, first in the lowest byte.
constexpr int32_t MenuTypeCode(const char* pszName)
{
    uint32_t nCode = 0;
    for (int i = 0; i < 4 && pszName[i] != '\0'; i++)
        nCode |= uint32_t(uint8_t(pszName[i]) & 0xDF) << (8 * i);
    return int32_t(nCode);
}

// ---- Areas ----
int32_t MenuClampInt(int64_t n);
bool MenuRectEmpty(const CMenuRect& r);
// left/top/right/bottom for the draw layer: right = x + width, clamped.
CRect RectFromXYWH(const CMenuRect& r);
// The common part; empty (width or height 0) when they do not overlap.
CMenuRect MenuIntersectRect(const CMenuRect& a, const CMenuRect& b);
// The smallest area holding both; an empty one leaves the other unchanged.
CMenuRect MenuUnionRect(const CMenuRect& a, const CMenuRect& b);
bool MenuPointInRect(const CMenuRect& r, int32_t x, int32_t y);
// A window row's child area inside the parent's area: two columns reach the
// parent's right and bottom edges, four give width and height (-1 unbounded).
CMenuRect MenuWindowRect(const CMenuRect& parent, int64_t x, int64_t y, int32_t nColumns, int64_t w, int64_t h);
// @3 for a window row of the current statement: the last column from the
// fifth on whose name begins with INDE, else the row counter.
void MenuSetRowIndex(sql_database* db, int32_t nRow);

// ---- Instances ----
// The seven mixing steps over three 32-bit words.
uint32_t MenuMixInstance(uint32_t u, uint32_t v, uint32_t w);
// The instance of a child: mix(mix(parent instance, depth, @3), id, stmt).
int32_t MenuChildInstance(int32_t nParentInstance, int32_t nDepth, int32_t nRowIndex, int32_t nId,
                          int32_t nStatements);

// ---- The walk ----
// One frame of a menu: the frame's stacks rows dropped, @5 refreshed, the
// draw state set (blending by source alpha, opaque white), then the walk
// from the menu's root in the area, which is also the clip.
void MenuDrawWalk(sql_database* db, int32_t nMenu, const CMenuRect& area);
// Lays out and draws the children of nParent; bounds, when given, grows to
// the union of everything drawn below.
void MenuLayoutControls(sql_database* db, int32_t nParent, int32_t nParentInstance, int32_t nOwner,
                        const CMenuRect& area, const CMenuRect& clip, CMenuRect* pBounds);

// A text control: the texts, strrefs and settings of every row drawn in
// the area, then its height added to the bounds.
void MenuLayoutText(sql_database* db, int32_t nStatements, const CMenuRect& area, const CMenuRect& clip,
                    CMenuRect* pBounds);
// Whether a text cursor shows at a tick count: the first 350 ms of every
// 1,050.
bool MenuCursorShown(uint32_t nTicks);

// The clock of the walk (@5, the cursor's blink): SDL's tick count unless a
// test sets another; null puts SDL's back.
uint32_t MenuTicks();
void MenuSetClock(uint32_t (*pfnTicks)());

// ---- Drawing operations (each adds the drawn rectangle to pOut when given) ----
void MenuDrawMosaic(int32_t x, int32_t y, const char* pszName, const CMenuRect& clip, CMenuRect* pOut);
// BAM gives the frame's centre point at (x, y); with bCentre (BAMC) its
// top-left corner lies there. Pairs of colour range and gradient colour go
// through one palette shared by all menu drawing.
void MenuDrawBam(int32_t x, int32_t y, const char* pszName, int32_t nSequence, int32_t nFrame,
                 const int32_t* pRanges, const int32_t* pColors, int32_t nPairs, const CMenuRect& clip,
                 CMenuRect* pOut, bool bCentre);
void MenuDrawBitmap(int32_t x, int32_t y, const char* pszName, const CMenuRect& clip, CMenuRect* pOut);
// A loaded bitmap resource object registered under SQL_HANDLE_BITMAP;
// 0, negative, stale or foreign handles draw nothing.
void MenuDrawBitmapHandle(int32_t x, int32_t y, int32_t nHandle, const CMenuRect& clip, CMenuRect* pOut);
void MenuFillRect(const CMenuRect& area, const CMenuRect& clip);
// Scissor to the clip area, or (none) back to the whole screen and off.
void MenuSetScissor(const CMenuRect* pClip);
void MenuInvalidateArea(const CMenuRect& area);
// The talk-table text of a strref, upper-cased when asked, in an SQL
// temporary string.
const char* MenuFetchString(int32_t nStrref, bool bUpper);
// Returns the previous draw colour.
uint32_t SetDrawColor(uint32_t nColour);
// 0 switches texturing off (slot 0 draws untextured).
void MenuBindTexture(int32_t nSlot);
// Forgets the shared palette (the process ends or the tests start over).
void MenuFreeDrawState();
