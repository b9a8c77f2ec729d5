#pragma once

#include <cstdint>

// Root of the container classes: a virtual destructor and nothing else.
class CObject {
public:
    virtual ~CObject() = default;
};

// Opaque handle of a container element: a list node or a map association.
// Null means none; for maps, BeforeStartPosition() means before the first.
struct CPositionTag;
using POSITION = CPositionTag*;

inline POSITION BeforeStartPosition()
{
    return reinterpret_cast<POSITION>(intptr_t(-1));
}
