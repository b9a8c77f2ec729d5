#include "screens/ScreenStore.h"

CScreenStore::CScreenStore() = default;

CScreenStore::~CScreenStore() = default;

void CScreenStore::OpenStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer,
                             const CResRef& store)
{
    ResetStore();
    m_storeName = store;
    m_proprietor = proprietor;
    m_customer = customer;
    m_pStore = std::make_unique<CStore>();
    m_pStore->Load(store);
    m_bStoreOpen = 1;
}

void CScreenStore::ResetStore()
{
    m_pStore.reset();
    m_storeName = CResRef();
    m_bStoreOpen = 0;
}
