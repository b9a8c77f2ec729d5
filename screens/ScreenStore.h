#pragma once

// The store screen: buying, selling, identifying and healing. So far it
// holds the visited store and answers what the game asks of it; its panels
// and lists come with the screen's own work.

#include <memory>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "game/Store.h"
#include "script/ObjectPattern.h"

class CScreenStore : public CScreenBase {
public:
    CScreenStore();

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    ~CScreenStore() override;

    // Opens the store of that name for the customer, whom the proprietor
    // serves; an open store is discarded first. The store is read from the
    // game's own copy of its resource.
    void OpenStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer, const CResRef& store);
    // Forgets the open store.
    void ResetStore();
    // The visited store's name, empty while none is open.
    const CResRef& GetStoreResRef() const { return m_storeName; }
    // The working copy of the visited store; null while none is open. The
    // screen owns it.
    CStore* GetStore() const { return m_pStore.get(); }
    bool IsStoreOpen() const { return m_bStoreOpen != 0; }
    // Rebuilds the lists of the main panel from the store and reprices
    // them; the number of rebuilds so far.
    void ResetMainPanel() { m_nListRebuilds++; }
    int32_t GetListRebuildCount() const { return m_nListRebuilds; }

private:
    CResRef m_storeName;              // visited store, empty none
    std::unique_ptr<CStore> m_pStore; // its working copy; owned
    CObjectSpecifier m_proprietor;    // who serves
    CObjectSpecifier m_customer;      // who trades
    uint8_t m_bStoreOpen = 0;         // a store is open
    int32_t m_nListRebuilds = 0;      // list rebuilds made
};
