#pragma once

// Parts of a creature that most creatures never use, made only when first
// used. Creatures are built and destroyed by the hundred (an area's load,
// its unload), and every byte a creature writes at its construction and
// reads at its teardown is memory that building the next ones has pushed
// out of the caches in between.

#include <memory>

// An owned object made on first use with the constructor arguments kArgs;
// until then the holder holds none, and reaching through it makes it.
template <typename T, auto... kArgs>
class CMadeOnFirstUse {
public:
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    T& Get() { return m_p != nullptr ? *m_p : Make(); }
    void reset() { m_p.reset(); }

private:
    // Out of line, so that a caller reaching an object already made keeps
    // no more than a test and a load.
    [[gnu::noinline]] T& Make()
    {
        m_p = std::make_unique<T>(kArgs...);
        return *m_p;
    }

    std::unique_ptr<T> m_p;
};
