#include "foundation/Geometry.h"

#include <algorithm>
#include <utility>

void CRect::InflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool CRect::IntersectWith(const CRect& r)
{
    left = std::max(left, r.left);
    top = std::max(top, r.top);
    right = std::min(right, r.right);
    bottom = std::min(bottom, r.bottom);
    return !IsRectEmpty();
}

bool CRect::UnionRect(CRect& rOut, const CRect& a, const CRect& b)
{
    rOut = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
    return !rOut.IsRectEmpty();
}
