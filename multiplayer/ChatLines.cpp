// Chat lines: a typed line goes to everybody or, when it begins with a
// visible player's name and a colon, to that player alone; every line sent
// or received goes into the chat history that the chat boxes show.
//
// The line on the wire carries no game-packet head:
//   0      1    u8 label length L1
//   1      L1   label: "[sender]", or "[sender->addressee]" for a whisper
//   1+L1   1    u8 text length L2 (at most 255)
//   2+L1   L2   text

#include <SDL_log.h>

#include <vector>

#include "app/Mesoth.h"
#include "foundation/StringDBCS.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint32_t kMaxLabel = 254;  // a length byte of 0xFF would make a game packet

// At most nMax bytes of the text, never half a double-byte character.
CString CutText(const CString& strText, uint32_t nMax)
{
    const int nLength = strText.GetLength();
    int nEnd = 0;
    while (nEnd < nLength) {
        const bool bPair = IsDoubleByteText() && IsDBCSLeadByte(uint8_t(strText.GetAt(nEnd))) && nEnd + 1 < nLength;
        const int nNext = nEnd + (bPair ? 2 : 1);
        if (uint32_t(nNext) > nMax)
            break;
        nEnd = nNext;
    }
    return nEnd == nLength ? strText : strText.Left(nEnd);
}

void PutText(std::vector<uint8_t>& out, const CString& strText)
{
    out.push_back(uint8_t(strText.GetLength()));
    const char* p = strText;
    out.insert(out.end(), p, p + strText.GetLength());
}

}  // namespace

bool CMultiplayerMessages::SendChat(const CString& strTyped)
{
    CNetwork* pNetwork = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() ? &g_pMesoth->GetNetwork()
                                                                                         : nullptr;
    CString strLabel, strText, strAddressee;
    if (pNetwork != nullptr) {
        CString strOwn;
        pNetwork->GetLocalPlayerName(strOwn);
        const int nColon = FindCharDBCS(strTyped, ':', 0);
        if (nColon >= 0 && pNetwork->FindPlayerIdByName(strTyped.Left(nColon), true) != 0)
            strAddressee = strTyped.Left(nColon);
        if (!strAddressee.IsEmpty()) {
            strLabel = "[" + strOwn + "->" + strAddressee + "]";
            strText = strTyped.Mid(nColon + 1);
        } else {
            strLabel = "[" + strOwn + "]";
            strText = strTyped;
        }
    } else {
        strText = "You talking to me?";
    }
    strLabel = CutText(strLabel, kMaxLabel);
    strText = CutText(strText, kMaxChatText);
    m_chatHistory.AddLine(strLabel, strText);
    if (pNetwork == nullptr)
        return true;
    std::vector<uint8_t> line;
    line.reserve(size_t(2 + strLabel.GetLength() + strText.GetLength()));
    PutText(line, strLabel);
    PutText(line, strText);
    const uint32_t nFlags = CNetwork::kSendReliable | (strAddressee.IsEmpty() ? CNetwork::kSendToAll | CNetwork::kSendHidden : 0);
    pNetwork->SendRaw(strAddressee, nFlags, line.data(), uint32_t(line.size()));
    return true;
}

bool CMultiplayerMessages::OnChat(int32_t nSenderSlot, const uint8_t* pData, uint32_t nSize)
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen() || pData == nullptr || nSize < 2)
        return false;
    const uint32_t nLabel = pData[0];
    if (nLabel + 2 > nSize || uint64_t(nLabel) + 2 + pData[1 + nLabel] > nSize) {
        SDL_Log("Multiplayer: a chat line of %u bytes from player slot %d does not fit its layout; dropped",
                unsigned(nSize), int(nSenderSlot));
        return false;
    }
    CString strLabel(reinterpret_cast<const char*>(pData + 1), int(nLabel));
    const CString strText(reinterpret_cast<const char*>(pData + 2 + nLabel), int(pData[1 + nLabel]));
    // The label is the sender's own text: a player's line is shown under
    // that player's name unless the label already begins with it. The
    // notices of slot -1 are this machine's own.
    if (nSenderSlot >= 0) {
        CString strName;
        g_pMesoth->GetNetwork().GetPlayerNameOfSlot(nSenderSlot, strName);
        const CString strOpen = "[" + strName;
        const bool bOwn = strLabel.Left(strOpen.GetLength()) == strOpen &&
                          (strLabel.Mid(strOpen.GetLength(), 1) == "]" || strLabel.Mid(strOpen.GetLength(), 2) == "->");
        if (!bOwn)
            strLabel = "[" + strName + "]";
    }
    m_chatHistory.AddLine(strLabel, strText);
    return true;
}
