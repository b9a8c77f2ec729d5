#pragma once

// Two small list classes of the game. CObjectList holds pointers or ids and
// frees only itself; CObjectList10 owns its elements and deletes them.

#include <cstdint>

#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"

class CObjectList : public CPtrArray {
public:
    CObjectList() = default;
    ~CObjectList() override = default;
};

template <class TYPE>
class CObjectList10 : public CTypedPtrList<TYPE*> {
public:
    CObjectList10() : CTypedPtrList<TYPE*>(10) {}
    ~CObjectList10() override { this->DeleteAll(); }
};
