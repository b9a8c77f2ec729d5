#include "screens/store/ScreenStore.h"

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

void CScreenStore::CloseStore()
{
    ResetStore();
    m_nMainPanel = -1;
    m_nCloses++;
}

int32_t CScreenStore::GetDefaultPanel() const
{
    if (m_pStore == nullptr || m_bStoreOpen == 0)
        return -1;
    switch (m_pStore->GetStoreType()) {
    case CStore::kTavern:
        return 8;
    case CStore::kInn:
        return 7;
    case CStore::kTemple:
        return 9;
    case CStore::kPlain:
        return -1;
    default:
        return 2;
    }
}

void CScreenStore::SetMainPanel(int32_t nPanelId)
{
    m_nMainPanel = nPanelId;
    ResetMainPanel();
}
