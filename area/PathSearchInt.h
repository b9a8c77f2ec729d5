#pragma once

// What the path search and the path step share inside the area folder: the
// allocation gate that every one of their arrays passes.

#include <cstddef>
#include <new>
#include <vector>

// False when the test hook refuses this allocation.
bool PathAllocAllowed();

// Replaces the vector by n value-initialised elements; false, with the
// vector empty, when the hook or the heap refuses.
template <class T>
bool PathAllocate(std::vector<T>& v, size_t n)
{
    std::vector<T>().swap(v);
    if (!PathAllocAllowed())
        return false;
    try {
        v.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The same filled with copies of a value.
template <class T>
bool PathAllocate(std::vector<T>& v, size_t n, const T& value)
{
    if (!PathAllocate(v, 0))
        return false;
    try {
        v.assign(n, value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
