#include "messages/ObjectMessageHandler.h"

#include "app/Mesoth.h"
#include "game/ObjectTable.h"
#include "script/GameObject.h"

namespace {

bool IsSessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

// A message for an object that another machine runs goes there instead.
bool TargetRunsHere(int32_t nTarget)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nTarget, pObject) != 0)
        return true;
    return pObject->IsLocallyControlled();
}

}  // namespace

CObjectMessageHandler::~CObjectMessageHandler()
{
    m_lMessages.DeleteAll();
}

void CObjectMessageHandler::PostMessage(CMessage* pMessage)
{
    if (pMessage != nullptr)
        m_lMessages.AddTail(pMessage);
}

bool CObjectMessageHandler::AcceptsMessage(const uint8_t* pData, uint32_t nSize) const
{
    // No packet kind carries object messages between machines yet.
    (void)pData, (void)nSize;
    return false;
}

void CObjectMessageHandler::Update()
{
    // Only the messages queued before this update run now: a message that
    // posts another leaves it for the next frame.
    for (int nCount = m_lMessages.GetCount(); nCount > 0; nCount--) {
        CMessage* pMessage = m_lMessages.RemoveHead();
        pMessage->Run();
        delete pMessage;
    }
}

void CObjectMessageHandler::AddMessage(CMessage* pMessage, bool bLocalOnly)
{
    if (pMessage == nullptr)
        return;
    bool bSend = IsSessionOpen() && !bLocalOnly;
    bool bRunHere;
    switch (pMessage->GetCommKind()) {
    case 1:
        bRunHere = TargetRunsHere(pMessage->GetTarget());
        bSend = bSend && !bRunHere;
        break;
    case 5:
        bRunHere = false;
        break;
    default:
        bRunHere = true;
        break;
    }
    if (bSend)
        m_sent.push_back({pMessage->GetSubtype(), pMessage->GetSource(), pMessage->GetTarget()});
    if (bRunHere)
        PostMessage(pMessage);
    else
        delete pMessage;
}
