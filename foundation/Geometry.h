#pragma once

#include <cstdint>

// Plain value types of screen and world geometry. All coordinates are signed
// 32-bit; they are passed and returned by value, never kept by reference.

struct CSize {
    int32_t cx = 0;  // horizontal offset or extent
    int32_t cy = 0;  // vertical offset or extent

    CSize() = default;
    CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
};

struct CPoint {
    int32_t x = 0;  // horizontal position, pixels or cells
    int32_t y = 0;  // vertical position, pixels or cells

    CPoint() = default;
    CPoint(int32_t nx, int32_t ny) : x(nx), y(ny) {}

    bool operator==(CPoint pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(CPoint pt) const { return x != pt.x || y != pt.y; }
    CPoint operator+(CSize size) const { return CPoint(x + size.cx, y + size.cy); }

    // A new point (x - dx, y - dy); the point itself stays.
    CPoint MinusOffset(int32_t dx, int32_t dy) const { return CPoint(x - dx, y - dy); }
    CPoint MinusOffset(const CPoint& pt) const { return MinusOffset(pt.x, pt.y); }
    // In place by (dx, dy) and by (-dx, -dy).
    void Offset(int32_t dx, int32_t dy) { x += dx, y += dy; }
    void Offset(const CPoint& pt) { Offset(pt.x, pt.y); }
    void OffsetNegative(int32_t dx, int32_t dy) { x -= dx, y -= dy; }
    void OffsetNegative(const CPoint& pt) { OffsetNegative(pt.x, pt.y); }
};

// A rectangle whose right and bottom edges are exclusive. Nothing keeps the
// width and height positive except NormalizeRect.
struct CRect {
    int32_t left = 0;    // first column inside
    int32_t top = 0;     // first row inside
    int32_t right = 0;   // first column past the rectangle
    int32_t bottom = 0;  // first row past the rectangle

    CRect() = default;
    CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const CRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const CRect& r) const { return !(*this == r); }

    void InflateRect(int32_t dx, int32_t dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
    void NormalizeRect();
    // Left and top edges inside, right and bottom outside.
    bool PtInRect(const CPoint& pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    void OffsetRect(int32_t dx, int32_t dy)
    {
        left += dx, right += dx;
        top += dy, bottom += dy;
    }
    void OffsetRectByPoint(const CPoint& pt) { OffsetRect(pt.x, pt.y); }
    // A copy moved by (-dx, -dy), as from screen into a panel's coordinates.
    CRect OffsetCopy(int32_t dx, int32_t dy) const { return CRect(left - dx, top - dy, right - dx, bottom - dy); }
    CRect OffsetCopy(const CPoint& pt) const { return OffsetCopy(pt.x, pt.y); }
    // No area: zero or negative width or height.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Larger left and top, smaller right and bottom, in place; true when
    // something is left.
    bool IntersectWith(const CRect& r);
    // The bounding rectangle of a and b: smaller left and top, larger right
    // and bottom. An empty rectangle takes part like any other, so the empty
    // (0, 0, 0, 0) counts as the point (0, 0). True when the result is not
    // empty.
    static bool UnionRect(CRect& rOut, const CRect& a, const CRect& b);
    bool UnionWith(const CRect& r) { return UnionRect(*this, *this, r); }
    CRect Union(const CRect& r) const
    {
        CRect out;
        UnionRect(out, *this, r);
        return out;
    }
};

// The squared distance of two points, in 32-bit arithmetic as the scripts'
// range tests compute it (it wraps for points far apart).
inline int32_t DistanceSquared(const CPoint& a, const CPoint& b)
{
    uint32_t dx = uint32_t(a.x - b.x), dy = uint32_t(a.y - b.y);
    return int32_t(dx * dx + dy * dy);
}

static_assert(sizeof(CSize) == 8 && sizeof(CPoint) == 8 && sizeof(CRect) == 16,
              "two or four 32-bit words, as records on disk and on the wire hold them");
