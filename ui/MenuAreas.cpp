// Areas, instances and the row index of the menu walk.

#include "ui/MenuLayout.h"

#include <algorithm>

#include <SDL.h>

#include "foundation/Geometry.h"
#include "libsql/sql.h"
#include "libsql/sql_text.h"

namespace {

uint32_t (*g_pfnTicks)() = nullptr;  // the tests' clock, or null for SDL's

// Shifted left by k, or'ed with the word shifted right by 32 - k with its
// sign bit copied into the vacated bits.
uint32_t Rotate(uint32_t x, int k)
{
    return (x << k) | uint32_t(int32_t(x) >> (32 - k));
}

int64_t Right(const CMenuRect& r)
{
    return int64_t(r.x) + r.w;
}

int64_t Bottom(const CMenuRect& r)
{
    return int64_t(r.y) + r.h;
}

CMenuRect FromEdges(int64_t l, int64_t t, int64_t r, int64_t b)
{
    const int32_t x = MenuClampInt(l), y = MenuClampInt(t);
    return CMenuRect{x, y, MenuClampInt(std::max<int64_t>(0, r - x)), MenuClampInt(std::max<int64_t>(0, b - y))};
}

}  // namespace

int32_t MenuClampInt(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

bool MenuRectEmpty(const CMenuRect& r)
{
    return r.w <= 0 || r.h <= 0;
}

CRect RectFromXYWH(const CMenuRect& r)
{
    return CRect(r.x, r.y, MenuClampInt(Right(r)), MenuClampInt(Bottom(r)));
}

CMenuRect MenuIntersectRect(const CMenuRect& a, const CMenuRect& b)
{
    return FromEdges(std::max(a.x, b.x), std::max(a.y, b.y), std::min(Right(a), Right(b)),
                     std::min(Bottom(a), Bottom(b)));
}

CMenuRect MenuUnionRect(const CMenuRect& a, const CMenuRect& b)
{
    if (MenuRectEmpty(a))
        return b;
    if (MenuRectEmpty(b))
        return a;
    return FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(Right(a), Right(b)),
                     std::max(Bottom(a), Bottom(b)));
}

bool MenuPointInRect(const CMenuRect& r, int32_t x, int32_t y)
{
    return x >= r.x && y >= r.y && x < Right(r) && y < Bottom(r);
}

CMenuRect MenuWindowRect(const CMenuRect& parent, int64_t x, int64_t y, int32_t nColumns, int64_t w, int64_t h)
{
    CMenuRect r;
    r.x = MenuClampInt(x + parent.x);
    r.y = MenuClampInt(y + parent.y);
    if (nColumns < 3)
        w = Right(parent) - r.x;
    else if (w == -1)
        w = MENU_UNBOUNDED;
    if (nColumns < 4)
        h = Bottom(parent) - r.y;
    else if (h == -1)
        h = MENU_UNBOUNDED;
    r.w = MenuClampInt(w);
    r.h = MenuClampInt(h);
    return r;
}

void MenuSetRowIndex(sql_database* db, int32_t nRow)
{
    int32_t nIndex = nRow;
    constexpr int32_t nInde = MenuTypeCode("INDE");
    for (int32_t c = 4; c < sql_columncount(db); c++) {
        if (sql_keywordcode(sql_columnname(db, c)) == nInde)
            nIndex = sql_columnasint(db, c);
    }
    sql_bindint(db, -3, nIndex);
}

uint32_t MenuMixInstance(uint32_t u, uint32_t v, uint32_t w)
{
    w ^= v, w -= Rotate(v, 14);
    u ^= w, u -= Rotate(w, 11);
    v ^= u, v -= Rotate(u, 25);
    w ^= v, w -= Rotate(v, 16);
    u ^= w, u -= Rotate(w, 4);
    v ^= u, v -= Rotate(u, 14);
    w ^= v, w -= Rotate(v, 24);
    return w;
}

int32_t MenuChildInstance(int32_t nParentInstance, int32_t nDepth, int32_t nRowIndex, int32_t nId,
                          int32_t nStatements)
{
    const uint32_t nInner = MenuMixInstance(uint32_t(nParentInstance), uint32_t(nDepth), uint32_t(nRowIndex));
    return int32_t(MenuMixInstance(nInner, uint32_t(nId), uint32_t(nStatements)));
}

bool MenuCursorShown(uint32_t nTicks)
{
    return nTicks / 350 % 3 == 0;
}

uint32_t MenuTicks()
{
    return g_pfnTicks != nullptr ? g_pfnTicks() : SDL_GetTicks();
}

void MenuSetClock(uint32_t (*pfnTicks)())
{
    g_pfnTicks = pfnTicks;
}
