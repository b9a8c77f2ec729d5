// The map-note packets of a session: a client's note goes to the host,
// which makes its talk-table entry and sends everybody the copy.
//
// Note payload ("name": u8 length L1 and L1 bytes):
//   0          1+L1  name of the area that holds the note
//   1+L1       2     x (area pixels)
//   3+L1       2     y
//   5+L1       4+L2  text: u32 length L2 and L2 bytes
//   9+L1+L2    4     style word
//   13+L1+L2   4     strref; -1 while the host has made none

#include <algorithm>

#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"

bool CMultiplayerMessages::SendMapNoteText(const CString& strArea, uint16_t x, uint16_t y, const CString& strText,
                                           uint32_t nStyle, uint32_t nStrref)
{
    using packet_access::PutU16;
    using packet_access::PutU32;
    if (!packet_access::SessionOpen())
        return false;
    std::vector<uint8_t> payload;
    const auto nName = uint8_t(std::min<int>(strArea.GetLength(), 255));
    payload.push_back(nName);
    const char* pszArea = strArea;
    payload.insert(payload.end(), pszArea, pszArea + nName);
    PutU16(payload, x);
    PutU16(payload, y);
    const char* pszText = strText;
    PutU32(payload, uint32_t(strText.GetLength()));
    payload.insert(payload.end(), pszText, pszText + strText.GetLength());
    PutU32(payload, nStyle);
    PutU32(payload, nStrref);
    return SendRequest('A', 'n', std::move(payload));
}
