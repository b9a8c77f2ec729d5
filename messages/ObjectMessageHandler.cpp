#include "messages/ObjectMessageHandler.h"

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
