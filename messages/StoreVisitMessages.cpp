// The store visits that one machine tells the others about.
#include "app/OstrelMesoth.h"
#include "messages/GameMessages.h"
#include "messages/MessageRecords.h"
#include "messages/MessageWire.h"
#include "screens/world/ScreenWorld.h"

namespace {

CScreenWorld* StoreVisitWorld()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
}

}  // namespace

void CMessageStartStore::TransferFields(CMessageWire& wire)
{
    TransferSpecifier(wire, m_proprietor);
    TransferSpecifier(wire, m_customer);
    wire.ResRef(m_store);
}

void CMessageStartStore::Run()
{
    // Not asked again: the machine that asked has told everybody already.
    if (CScreenWorld* pWorld = StoreVisitWorld())
        pWorld->StartStore(m_proprietor, m_customer, m_store, 0, 1, 0);
}

void CMessageStoreClosed::Run()
{
    if (CScreenWorld* pWorld = StoreVisitWorld())
        pWorld->OnStoreClosed();
}
