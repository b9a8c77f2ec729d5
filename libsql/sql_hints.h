#pragma once

#include <cstdint>

struct sql_schema;

// Callers look up a few names again and again, mostly by the same string
// constants: where the last few key addresses were found in a schema's
// sorted array is tried before the search.  Only places are kept; the
// caller checks the entry there against the key before use, so an entry
// dropped or moved since is never taken for another.
template <int N>
class CPlaceHints
{
public:
    // The place kept for this schema and key address whose entry the
    // caller's check accepts, or -1.  count is the array's current length.
    template <class Accepts>
    int32_t Find(const sql_schema* schema, const char* key, int32_t count, Accepts accepts) const
    {
        for (const SHint& hint : m_hints)
        {
            if (hint.key == key && hint.schema == schema && hint.index < count && accepts(hint.index))
                return hint.index;
        }
        return -1;
    }

    // Keeps a place found by the search, in place of the oldest.
    void Remember(const sql_schema* schema, const char* key, int32_t index)
    {
        m_hints[m_next] = {schema, key, index};
        m_next = (m_next + 1) % N;
    }

private:
    struct SHint
    {
        const sql_schema* schema;
        const char* key;
        int32_t index;
    };
    SHint m_hints[N] = {};
    int m_next = 0;
};
