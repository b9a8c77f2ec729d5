// The chapter screen's announcements to the other players and the host's
// word that a text screen is over.
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/PacketQueue.h"
#include "screens/chapter/ScreenChapter.h"

namespace {

// One announcement line, kept in a session only and only the latest ones.
void KeepAnnounce(std::vector<CString>& lines, const CString& strLine)
{
    if (packet_access::OpenNetwork() == nullptr)
        return;
    if (lines.size() >= CMultiplayerMessages::kChapterAnnounceLines)
        lines.erase(lines.begin());
    lines.push_back(strLine);
}

CString AnnounceLine(const char* pszWhat, const CResRef& text)
{
    CString strLine(pszWhat);
    if (!text.IsEmpty())
        strLine += " " + text.GetResRefStr();
    return strLine;
}

}  // namespace

void CMultiplayerMessages::SendChapterAnnounce(uint8_t nChapter, const CResRef& text)
{
    char szWhat[16];
    std::snprintf(szWhat, sizeof(szWhat), "chapter %u", unsigned(nChapter));
    KeepAnnounce(m_chapterAnnounces, AnnounceLine(szWhat, text));
}

void CMultiplayerMessages::SendTextScreenAnnounce(const CResRef& text)
{
    KeepAnnounce(m_chapterAnnounces, AnnounceLine("text", text));
}

void CMultiplayerMessages::SendTextScreenContinue() { KeepAnnounce(m_chapterAnnounces, CString("continue")); }

bool CMultiplayerMessages::OnTextScreenContinue(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    // Only the host ends a text screen: another player's word is dropped.
    if (pNetwork == nullptr || pNetwork->IsHost() || nSenderSlot != pNetwork->GetHostPlayerSlot()) {
        packet_access::LogDropped(packet);
        return false;
    }
    if (CScreenChapter* pChapter = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetChapterScreen() : nullptr)
        pChapter->SetContinueFlag(1);
    return true;
}
