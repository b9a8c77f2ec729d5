#include "area/TileCache.h"

#include <GL/gl.h>

#include "area/AreaTiles.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

bool CTileCache::Init(const CVidMode* pVidMode)
{
    if (pVidMode == nullptr)
        return Init(0);
    return Init(pVidMode->m_nTextureSlots);
}

bool CTileCache::Init(int32_t nEntries)
{
    Destroy();
    if (nEntries <= 0)
        return false;
    m_entries.assign(size_t(nEntries), CTileCacheEntry());
    return true;
}

bool CTileCache::Destroy()
{
    DetachAll();
    for (CTileCacheEntry& entry : m_entries)
        if (entry.m_nTexture != 0)
            DrawDeleteTexture(entry.m_nTexture);
    m_entries.clear();
    return true;
}

CTileCacheEntry* CTileCache::GetEntry(int32_t n)
{
    return n >= 0 && n < GetEntryCount() ? &m_entries[size_t(n)] : nullptr;
}

void CTileCache::Free(CTileCacheEntry& entry)
{
    if (entry.m_pOwner != nullptr) {
        CTileRecord* pRecord = entry.m_pOwner->GetRecord(entry.m_nTile);
        if (pRecord != nullptr)
            pRecord->m_nCacheSlot = -1;
    }
    entry.m_nTile = -1;
    entry.m_nUses = 0;
    entry.m_pOwner = nullptr;
}

int32_t CTileCache::AssignSlot(CTileSet* pOwner, int32_t nTile)
{
    CTileRecord* pRecord = pOwner != nullptr ? pOwner->GetRecord(nTile) : nullptr;
    if (pRecord == nullptr)
        return -1;
    for (int32_t n = 0; n < GetEntryCount(); ++n) {
        CTileCacheEntry& entry = m_entries[size_t(n)];
        if (entry.m_pOwner != nullptr)
            continue;
        entry.m_nTile = nTile;
        entry.m_pOwner = pOwner;
        entry.m_nUses = 1;
        pRecord->m_nCacheSlot = n;
        return n;
    }
    return -1;
}

bool CTileCache::ReleaseSlot(int32_t nSlot)
{
    CTileCacheEntry* pEntry = GetEntry(nSlot);
    if (pEntry == nullptr)
        return false;
    Free(*pEntry);
    if (pEntry->m_nTexture != 0)
        DrawDeleteTexture(pEntry->m_nTexture);
    pEntry->m_nTexture = 0;
    return true;
}

int32_t CTileCache::GetTexture(int32_t nSlot)
{
    CTileCacheEntry* pEntry = GetEntry(nSlot);
    if (pEntry == nullptr)
        return 0;
    if (pEntry->m_nTexture == 0)
        pEntry->m_nTexture = DrawCreateTexture(GL_LINEAR, false);
    return pEntry->m_nTexture;
}

void CTileCache::DetachAll()
{
    for (CTileCacheEntry& entry : m_entries)
        Free(entry);
}

void CTileCache::InvalidateAll()
{
    m_nInvalidations++;
    for (CTileCacheEntry& entry : m_entries) {
        CTileRecord* pRecord = entry.m_pOwner != nullptr ? entry.m_pOwner->GetRecord(entry.m_nTile) : nullptr;
        if (pRecord != nullptr)
            pRecord->m_nState &= uint8_t(~CTileSet::kUpToDate);
    }
}
