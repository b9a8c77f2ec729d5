// The movies that a session's players play together: a client's request,
// the host's announcement and a client's word that the final movie ended.
#include "multiplayer/MultiplayerMessages.h"

#include "multiplayer/PacketAccess.h"

namespace {

// A record that keeps its last lines only.
void KeepMovieLine(std::vector<CString>& lines, const CString& strLine)
{
    if (lines.size() >= CMultiplayerMessages::kMovieRecordLimit)
        lines.erase(lines.begin());
    lines.push_back(strLine);
}

CString MovieLine(const char* pszWord, const CResRef& movie)
{
    CString strLine(pszWord);
    strLine += " ";
    strLine += movie.GetResRefStr();
    return strLine;
}

bool IsMovieClient()
{
    const CNetwork* pNetwork = packet_access::OpenNetwork();
    return pNetwork != nullptr && !pNetwork->IsHost();
}

}  // namespace

uint8_t CMultiplayerMessages::SendMovieRequest(const CResRef& movie)
{
    if (!IsMovieClient())
        return 0;
    KeepMovieLine(m_movieRequests, MovieLine("request", movie));
    return 1;
}

bool CMultiplayerMessages::SendMovieAnnounce(const CResRef& movie)
{
    const CNetwork* pNetwork = packet_access::OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    KeepMovieLine(m_movieRequests, MovieLine("announce", movie));
    return true;
}

uint8_t CMultiplayerMessages::SendMovieEnded()
{
    if (!IsMovieClient())
        return 0;
    KeepMovieLine(m_movieRequests, CString("ended"));
    return 1;
}
