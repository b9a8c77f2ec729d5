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
    // The visit ends: the open store is forgotten and the store-open flag
    // cleared in every case (writing the store back and the customer's
    // in-store flag come with the screen's own work). The closes so far.
    void CloseStore();
    int32_t GetCloseCount() const { return m_nCloses; }
    // The main panel a store of its type opens on: tavern 8, inn 7, temple
    // 9, type 4 none (-1), any other 2; -1 while none is open.
    int32_t GetDefaultPanel() const;
    // The panel shown as the main panel; its lists are rebuilt.
    void SetMainPanel(int32_t nPanelId);
    int32_t GetMainPanel() const { return m_nMainPanel; }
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
    int32_t m_nMainPanel = -1;        // the main panel's id; -1 none
    int32_t m_nCloses = 0;            // visits closed
};
