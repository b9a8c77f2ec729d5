#include "foundation/Geometry.h"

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
