#pragma once

// The store screen: buying, selling, identifying and healing.

#include "app/ScreenBase.h"

class CStore;

class CScreenStore : public CScreenBase {
public:
    CScreenStore() = default;

    // The store the screen shows; null when none. Not owned: the game's
    // store cache keeps it.
    CStore* GetCurrentStore() const { return m_pCurrentStore; }
    void SetCurrentStore(CStore* pStore) { m_pCurrentStore = pStore; }

private:
    CStore* m_pCurrentStore = nullptr;  // the store shown; not owned
};
