// The world-map journeys a client asks of the host, kept as one line each
// until their exchange is laid out.
#include "multiplayer/MultiplayerMessages.h"

#include <cinttypes>
#include <cstdio>

void CMultiplayerMessages::SendTravelSaveLoad(const CResRef& area, int32_t nLink, const CString& strEntrance,
                                              int32_t nDirection, uint8_t bEncounter, int64_t nTime)
{
    char szLine[160];
    std::snprintf(szLine, sizeof(szLine), "saveload %s %d %s %d %d %" PRId64,
                  static_cast<const char*>(area.GetResRefStr()), nLink,
                  strEntrance.GetLength() > 0 ? static_cast<const char*>(strEntrance) : "-", nDirection,
                  int(bEncounter), nTime);
    m_travelRequests.push_back(CString(szLine));
}

void CMultiplayerMessages::SendTravelCancel()
{
    m_travelRequests.push_back(CString("cancel"));
}
