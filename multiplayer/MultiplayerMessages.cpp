#include "multiplayer/MultiplayerMessages.h"

#include <cstring>

CMultiplayerMessages::CMultiplayerMessages()
{
    memset(m_playerStatus, 'e', sizeof(m_playerStatus));
    for (auto& state : m_objectStates) {
        state[0] = 255;
        state[1] = 0;
        state[2] = 0;
    }
    for (int32_t& nId : m_pendingObjects)
        nId = -1;
}

CMultiplayerMessages::~CMultiplayerMessages() = default;

void CMultiplayerMessages::QueueRemoteObject(int32_t nObjectId)
{
    for (int32_t& nSlot : m_pendingObjects) {
        if (nSlot == -1) {
            nSlot = nObjectId;
            m_bRemotePending = 1;
            return;
        }
    }
}

void CMultiplayerMessages::SendChat(const CString& strName, const CString& strText)
{
    m_chatHistory.AddLine(strName, strText);
}

void CMultiplayerMessages::OnChat(const CString& strName, const CString& strText)
{
    m_chatHistory.AddLine(strName, strText);
}

void CMultiplayerMessages::SendLoadingProgress(int32_t nProgress, int32_t nTotal, bool bWaiting, uint32_t nStrref,
                                               bool bRemote, int32_t nMode)
{
    // Packets go out only within an open session, and none can be open here.
    (void)nProgress, (void)nTotal, (void)bWaiting, (void)nStrref, (void)bRemote, (void)nMode;
}

void CMultiplayerMessages::SendSettings(const CString& strName)
{
    (void)strName;
}

void CMultiplayerMessages::SendVersionInfo(const CString& strPlayerName)
{
    (void)strPlayerName;
}
