#pragma once

// The textures of area tiles, shared by every area view of a game: sized
// when a game is built, emptied when it is torn down.
//
// A tile on screen holds uses of its entry; while it holds any, the entry
// is its own and its texture holds the tile's image once drawn. Invariant:
// a tile record's cache slot is s exactly when entry s has that record's
// tile set as owner and its tile index, and the entry's use count is the
// number of uses the tile holds (at least 1 while owned).

#include <cstdint>

#include <vector>

class CTileSet;
class CVidMode;

// One entry of the cache.
struct CTileCacheEntry {
    int32_t m_nTile = -1;          // tile index in its owner, -1 free
    int32_t m_nUses = 0;           // uses its tile holds
    int32_t m_nTexture = 0;        // draw-layer texture slot, 0 none yet; owned by the entry
    CTileSet* m_pOwner = nullptr;  // the tile set of its tile; not owned
};

class CTileCache {
public:
    CTileCache() = default;
    ~CTileCache() { Destroy(); }
    CTileCache(const CTileCache&) = delete;
    CTileCache& operator=(const CTileCache&) = delete;

    // Sizes the cache from the video mode's tile-texture count, every entry
    // free. False, the cache left empty, without a video mode or a count.
    bool Init(const CVidMode* pVidMode);
    // The same for a given number of entries.
    bool Init(int32_t nEntries);
    // Empties the cache: every owner forgets its slot and every texture is
    // deleted. True.
    bool Destroy();
    int32_t GetEntryCount() const { return int32_t(m_entries.size()); }
    // Entry n, null for an index outside the cache.
    CTileCacheEntry* GetEntry(int32_t n);

    // The first free entry for that tile, with one use; the record's slot
    // is set to it. -1 without a tile set or when every entry is owned.
    int32_t AssignSlot(CTileSet* pOwner, int32_t nTile);
    // Frees an entry: its owner record forgets the slot and the texture is
    // deleted. False for an index outside the cache.
    bool ReleaseSlot(int32_t nSlot);
    // The entry's texture, made (linear filtering) on the first request; 0
    // for a bad index or when the draw layer has no slot left.
    int32_t GetTexture(int32_t nSlot);
    // Frees every entry but keeps its texture for the next tile to take it.
    void DetachAll();
    // Every cached tile's image is decoded again at its next draw.
    void InvalidateAll();
    int32_t GetInvalidationCount() const { return m_nInvalidations; }

private:
    // Unbinds an entry from its owner record and marks it free.
    void Free(CTileCacheEntry& entry);

    std::vector<CTileCacheEntry> m_entries; // fixed in number by Init
    int32_t m_nInvalidations = 0;           // times every tile was marked for decoding
};
