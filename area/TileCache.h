#pragma once

// The textures of area tiles, shared by every area view of a game: sized
// when a game is built, emptied when it is torn down.

#include <cstdint>

class CTileCache {
public:
    CTileCache() = default;
    CTileCache(const CTileCache&) = delete;
    CTileCache& operator=(const CTileCache&) = delete;

    // Sizes the cache for nEntries tiles, every entry free.
    void Init(int32_t nEntries) { m_nEntries = nEntries > 0 ? nEntries : 0; }
    // Empties the cache.
    void Destroy() { m_nEntries = 0; }
    int32_t GetEntryCount() const { return m_nEntries; }
    // Every cached tile is uploaded again at its next use.
    void InvalidateAll() { m_nInvalidations++; }
    int32_t GetInvalidationCount() const { return m_nInvalidations; }

private:
    int32_t m_nEntries = 0;        // tiles the cache holds
    int32_t m_nInvalidations = 0;  // times every tile was marked for upload
};
