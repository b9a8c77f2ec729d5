// A store visit started from the game: the store screen takes over.
#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "multiplayer/Network.h"
#include "script/GameObject.h"
#include "screens/ScreenStore.h"
#include "screens/world/ScreenWorld.h"

namespace {

bool IsSessionOpenNow()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

}  // namespace

void CScreenWorld::StartStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer,
                              const CResRef& store, uint8_t bRequest, uint8_t bGatherRule, uint8_t bCheckPermission)
{
    (void)bRequest, (void)bCheckPermission;
    CScreenStore* pStoreScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStoreScreen() : nullptr;
    if (pStoreScreen == nullptr)
        return;
    const bool bSession = IsSessionOpenNow();
    if (bSession) {
        CGameObject* pCustomer = nullptr;
        if (CObjectTable::GetObject(customer.GetInstance(), pCustomer) != 0 || pCustomer == nullptr ||
            !pCustomer->IsLocallyControlled())
            return;
    }
    m_bStoreCustomerLocal = 1;
    pStoreScreen->OpenStore(proprietor, customer, store);
    // Loading the store may have lost the session; the visit is then off.
    if (IsSessionOpenNow() != bSession)
        return;
    m_bStoreGatherRule = bGatherRule;
    SelectEngine(pStoreScreen);
}
