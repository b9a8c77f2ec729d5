#pragma once

// A creature's sound-set texts by slot. The creature fills only the few
// slots it keeps, so an entry is made in place only when its slot is first
// handed out for writing; every other slot reads as the one shared empty
// text. The teardown destroys the entries that were made and no others:
// making or destroying all of them would write or read memory, long out of
// the caches, that nothing else of the creature ever touches.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>

#include "resource/TlkTable.h"

template <size_t N>
class CSoundSetTexts {
public:
    CSoundSetTexts() {}
    ~CSoundSetTexts()
    {
        for (size_t nWord = 0; nWord < kWords; nWord++) {
            for (uint64_t bits = m_written[nWord]; bits != 0; bits &= bits - 1)
                m_entries[nWord * 64 + size_t(std::countr_zero(bits))].~CTlkString();
        }
    }
    CSoundSetTexts(const CSoundSetTexts&) = delete;
    CSoundSetTexts& operator=(const CSoundSetTexts&) = delete;

    const CTlkString& operator[](size_t nSlot) const
    {
        static const CTlkString kUnwritten;
        return IsMade(nSlot) ? m_entries[nSlot] : kUnwritten;
    }
    // The entry of a slot to write into, made empty the first time.
    CTlkString& Writable(size_t nSlot)
    {
        if (!IsMade(nSlot)) {
            new (&m_entries[nSlot]) CTlkString();
            m_written[nSlot / 64] |= uint64_t(1) << (nSlot % 64);
        }
        return m_entries[nSlot];
    }

private:
    static constexpr size_t kWords = (N + 63) / 64;

    bool IsMade(size_t nSlot) const { return (m_written[nSlot / 64] >> (nSlot % 64) & 1) != 0; }

    uint64_t m_written[kWords] = {};  // bit n: slot n was handed out for writing, and its entry made
    union {
        CTlkString m_entries[N];      // only the entries of written slots are made
    };
};
