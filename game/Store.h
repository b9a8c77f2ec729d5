#pragma once

// A store ("STORV1.0"): a shop, tavern, inn, temple or container with its
// prices and stock. The game caches the stores in use; this holds the
// header's values that the cache reads.

#include <cstdint>

#include "resource/ResRef.h"

class CStore {
public:
    CStore() = default;
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    const CResRef& GetResRef() const { return m_resRef; }
    uint32_t GetStoreType() const { return m_nStoreType; }
    bool IsLoaded() const { return m_bResourceOverridden != 0; }

private:
    CResRef m_resRef;                 // the store's resource name
    uint32_t m_nStoreType = 0;        // 0 shop, 1 tavern, 2 inn, 3 temple, 4 plain store, 5 container
    uint32_t m_nNameStrRef = 0;       // the store's name
    uint32_t m_nFlags = 0;            // store flags
    uint32_t m_nSellMarkup = 0;       // percent of the value it asks
    uint32_t m_nBuyMarkup = 0;        // percent of the value it pays
    uint8_t m_bResourceOverridden = 0; // its data was stored back into the resource
};
