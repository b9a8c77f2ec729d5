#pragma once

// A creature's sound-set texts by slot. Every entry is made with the
// creature, empty. The creature fills only the few slots it keeps, and an
// entry can hold anything but the empty text only once it was handed out
// for writing; the teardown destroys those entries alone, where destroying
// every one would read all of their memory, long out of the caches, only
// to find nothing to free.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>

#include "resource/TlkTable.h"

template <size_t N>
class CSoundSetTexts {
public:
    CSoundSetTexts()
    {
        for (CTlkString& entry : m_entries)
            new (&entry) CTlkString();
    }
    ~CSoundSetTexts()
    {
        for (size_t nWord = 0; nWord < kWords; nWord++) {
            for (uint64_t bits = m_written[nWord]; bits != 0; bits &= bits - 1)
                m_entries[nWord * 64 + size_t(std::countr_zero(bits))].~CTlkString();
        }
    }
    CSoundSetTexts(const CSoundSetTexts&) = delete;
    CSoundSetTexts& operator=(const CSoundSetTexts&) = delete;

    const CTlkString& operator[](size_t nSlot) const { return m_entries[nSlot]; }
    // The entry of a slot to write into.
    CTlkString& Writable(size_t nSlot)
    {
        m_written[nSlot / 64] |= uint64_t(1) << (nSlot % 64);
        return m_entries[nSlot];
    }

private:
    static constexpr size_t kWords = (N + 63) / 64;

    uint64_t m_written[kWords] = {};  // bit n: slot n was handed out for writing
    union {
        CTlkString m_entries[N];      // made by the constructor, each in place
    };
};
