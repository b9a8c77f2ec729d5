#pragma once

// Parts of a creature that most creatures never use, kept out of the
// creature until first used. Creatures are built and destroyed by the
// hundred (an area's load, its unload), and every byte a creature writes at
// its construction and reads at its teardown is memory that building the
// next ones has pushed out of the caches in between.

#include <memory>

#include "creature/DerivedStats.h"

// An owned object made on first use with the constructor arguments kArgs;
// until then the holder holds none, and reaching through it makes it.
template <typename T, auto... kArgs>
class CMadeOnFirstUse {
public:
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    T& Get()
    {
        if (m_p == nullptr)
            m_p = std::make_unique<T>(kArgs...);
        return *m_p;
    }
    // The object if it was made, else null; makes nothing.
    const T* Peek() const { return m_p.get(); }
    void reset() { m_p.reset(); }

private:
    std::unique_ptr<T> m_p;
};

// The block that effects add to. Until one first writes to it, it reads as
// a new block: every statistic neutral, every list empty, the flags zero,
// which is what a build leaves it.
class CBonusStatsBlock {
public:
    // The block to write to, made new the first time.
    CDerivedStats& Get()
    {
        if (m_p == nullptr)
            m_p = std::make_unique<CDerivedStats>();
        return *m_p;
    }
    // The block as it reads.
    operator const CDerivedStats&() const { return m_p != nullptr ? *m_p : NewBlock(); }
    // CDerivedStats::Reset: the flags stay as they are. A block never made
    // already reads reset, with its flags zero.
    void Reset()
    {
        if (m_p != nullptr)
            m_p->Reset();
    }
    // Back to a new block's values, the flags zero as well.
    void Renew();
    bool IsMade() const { return m_p != nullptr; }

private:
    static const CDerivedStats& NewBlock();

    std::unique_ptr<CDerivedStats> m_p;
};
