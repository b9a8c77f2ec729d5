// Bringing areas into the game: the twelve slots, the session's area notice
// and keys, and the registration of a loaded area's objects on the host.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "screens/ScreenLoad.h"

namespace {

constexpr int32_t kAreaProgress = 3000000;   // a load's share of the progress bar
constexpr int32_t kFetchProgress = 5000000;  // the transfer's share when the area is fetched
constexpr uint32_t kResTypeArea = 1010;

// 'R','S': u32 resource type, u32 (demand or progress) x 256 + selector, the
// name's characters without a terminator.
void SendAreaNotice(const CString& strName, uint8_t nSelector, bool bDemand)
{
    std::vector<uint8_t> payload;
    uint32_t nValue = (bDemand ? 256u : 0u) + nSelector;
    for (uint32_t n : {kResTypeArea, nValue})
        for (int i = 0; i < 4; i++)
            payload.push_back(uint8_t(n >> (8 * i)));
    payload.insert(payload.end(), static_cast<const char*>(strName),
                   static_cast<const char*>(strName) + strName.GetLength());
    g_pMesoth->GetNetwork().SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, 'R', 'S',
                                               payload);
}

}  // namespace

bool CVisGame::IsAreaNumberLoaded(int32_t nKey) const
{
    for (CGameArea* pArea : m_areas)
        if (pArea != nullptr && pArea->m_nKey == nKey)
            return true;
    return false;
}

CGameArea* CVisGame::LoadArea(const CString& strName, uint8_t nSelector, uint8_t bDemand, uint8_t bProgress)
{
    CResRef name;
    name = strName;
    if (CGameArea* pArea = GetLoadedArea(name)) {
        if (bProgress)
            UpdateProgress(kAreaProgress, 0);
        if (m_nZoom != 0)
            pArea->GetAreaView().SetZoom(float(m_nZoom) / 100);
        return pArea;
    }
    int nSlot = 0;
    while (nSlot < kAreaSlots && m_areas[nSlot] != nullptr)
        nSlot++;
    if (nSlot == kAreaSlots)
        return nullptr;
    auto* pArea = new CGameArea(uint8_t(nSlot));
    m_areas[nSlot] = pArea;
    m_nAreaLoadSelector = nSelector != 255 ? nSelector : uint8_t(RandomRange(GetAreaLoadBound()));

    CNetwork& network = g_pMesoth->GetNetwork();
    bool bSession = network.IsSessionOpen();
    if (bSession && m_multiplayerSettings.GetOptionJ() == 1 &&
        g_pOstrelMesoth->GetActiveEngine() != g_pOstrelMesoth->GetLoadScreen())
        SendAreaNotice(name.GetResRefStr(), m_nAreaLoadSelector, bDemand || bProgress);
    if (bProgress && !bDemand)
        UpdateProgress(0, 0);
    else if (bDemand)
        g_pOstrelMesoth->GetProgressBar().SetProgress(0).SetTotal(kFetchProgress + kAreaProgress);

    if (bSession) {
        // Keys count down from -1, clear of every player id and loaded area.
        int32_t nKey = -1;
        while (network.FindPlayerSlot(nKey, false) != -1 || IsAreaNumberLoaded(nKey))
            nKey--;
        pArea->m_nKey = nKey;
        m_nLoadingAreaKey = nKey;
        m_nLoadingAreaFirstSerial = -1;
    }
    m_bLoadingArea = 1;
    pArea->SetResRef(name);
    bool bLoaded = pArea->Load();
    m_bLoadingArea = 0;
    if (!bLoaded) {
        m_areas[nSlot] = nullptr;
        delete pArea;
        return nullptr;
    }
    if (m_nZoom != 0)
        pArea->GetAreaView().SetZoom(float(m_nZoom) / 100);
    if (bSession && m_nLoadingAreaFirstSerial != -1)
        pArea->m_nFirstSerial = m_nLoadingAreaFirstSerial;
    if (bSession && network.IsHost())
        m_remoteIds.RegisterArea(pArea);
    if (bDemand && !bProgress)
        g_pOstrelMesoth->GetProgressBar().SetProgress(kFetchProgress + kAreaProgress);
    m_nAreaLoadSelector = uint8_t(RandomRange(GetAreaLoadBound()));
    return pArea;
}
