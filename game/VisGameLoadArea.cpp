// Bringing areas into the game: the twelve slots, the session's area notice,
// a client's fetch from the host, keys, the characters who wait for their
// area (with their level replacement), the containers waiting for it, and
// the registration of a loaded area's objects on the host.
#include <SDL.h>

#include <cstring>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "screens/load/ScreenLoad.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kAreaProgress = 3000000;   // a load's share of the progress bar
constexpr int32_t kFetchProgress = 5000000;  // the transfer's share when the area is fetched
constexpr uint32_t kFetchTitle = 9886;       // the fetch's progress screen: title
constexpr uint32_t kFetchText = 9885;        // and text
constexpr uint32_t kWaitingText = 16513;     // "waiting for the host"

CGameContainer* FindContainerAt(CGameArea& area, const CPoint& pt)
{
    for (const auto& pContainer : area.GetContainers())
        if (pContainer->GetPosition() == pt)
            return pContainer.get();
    return nullptr;
}

// With bSend each item goes in through a set-item message, as every
// machine must add it; without, it is appended here.
void AddRecordItems(CGameContainer& container, const CPendingContainer& record, bool bSend)
{
    for (int32_t i = 0; i < record.m_nItems; i++)
        container.AddItem(new CItem(record.m_pItems + CItemRecord::kSize * size_t(i)), 1,
                          CGameContainer::kAppendSlot, bSend);
}

// A ground container built from a waiting record, with its outline and
// items; the area owns it.
CGameContainer* BuildContainer(CGameArea& area, const CPendingContainer& record)
{
    return area.AdoptContainer(new CGameContainer(&area, record));
}

// Moves a record that waits at an offset: its rectangle and outline follow
// it from its own position to the offset.
void MoveRecordTo(CPendingContainer& record, const CPoint& pt)
{
    int32_t dx = pt.x - record.m_nX;
    int32_t dy = pt.y - record.m_nY;
    for (int i = 0; i < 4; i++)
        record.m_rect[i] = int16_t(record.m_rect[i] + (i % 2 == 0 ? dx : dy));
    for (int i = 0; i < record.m_nOutlinePoints; i++) {
        record.m_pOutline[2 * i] = int16_t(record.m_pOutline[2 * i] + dx);
        record.m_pOutline[2 * i + 1] = int16_t(record.m_pOutline[2 * i + 1] + dy);
    }
    record.m_nX = int16_t(pt.x);
    record.m_nY = int16_t(pt.y);
}

}  // namespace

bool CVisGame::IsAreaNumberLoaded(int32_t nKey) const
{
    for (CGameArea* pArea : m_areas)
        if (pArea != nullptr && pArea->m_nKey == nKey)
            return true;
    return false;
}

void CVisGame::SetArrivals(const CString& strArea, const CPoint& ptOffset)
{
    m_sArrivalArea = strArea;
    m_arrivalPoint = ptOffset;
}

// A failed fetch leaves no half-built area and no session behind.
CGameArea* CVisGame::AbandonAreaLoad(int nSlot)
{
    g_pMesoth->GetNetwork().CloseSession(true);
    m_bTearingDown = 1;
    delete m_areas[nSlot];
    m_bTearingDown = 0;
    m_areas[nSlot] = nullptr;
    return nullptr;
}

CGameArea* CVisGame::LoadArea(const CString& strName, uint8_t nSelector, uint8_t bDemand, uint8_t bProgress)
{
    CResRef name;
    name = strName;
    if (CGameArea* pArea = GetLoadedArea(name)) {
        if (bProgress)
            UpdateProgress(kAreaProgress, 0);
        if (m_nZoom != 0)
            pArea->GetAreaView().SetZoom(CVistaron::ZoomOfPercent(m_nZoom));
        return pArea;
    }
    if (!bProgress)
        g_pMesoth->RequestFrame();
    uint8_t nAverage = GetAveragePartyLevel();
    CString strAverage;
    if (m_nPartySize > 0)
        strAverage.Format("%d", nAverage);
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
    bool bClient = bSession && !network.IsHost();
    if (bSession && m_multiplayerSettings.GetOptionJ() == 1 &&
        g_pOstrelMesoth->GetActiveEngine() != g_pOstrelMesoth->GetLoadScreen())
        g_pOstrelMesoth->GetMultiplayerMessages().SendAreaLoaded(
            name.GetResRefStr(), RES_TYPE_ARE, (bDemand || bProgress ? 256u : 0u) + m_nAreaLoadSelector);
    int32_t nBudget = (bDemand ? kFetchProgress : 0) + (bDemand || bProgress ? kAreaProgress : 0);
    if (bProgress && !bDemand)
        UpdateProgress(kAreaProgress - nBudget, 0);

    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (bClient && !messages.RequestResource(name, RES_TYPE_ARE, true, false, true))
        return AbandonAreaLoad(nSlot);
    CProgressBar& progress = g_pOstrelMesoth->GetProgressBar();
    // A fetch the caller shows no progress for brings up its own screen.
    bool bOwnScreen = bDemand && !bProgress;
    CProgressDisplay& screen = g_pOstrelMesoth->GetProgressDisplay();
    if (bOwnScreen) {
        screen.Show(kFetchTitle, kFetchText);
        progress.SetProgress(0).SetTotal(nBudget);
    }
    if (bClient) {
        if (bDemand || bProgress)
            progress.SetTextStrRef(kWaitingText).SetWaiting(1);
        if (!messages.RequestResource(name, RES_TYPE_ARE, false, true, true)) {
            if (bOwnScreen)
                screen.Hide();
            return AbandonAreaLoad(nSlot);
        }
        if (bDemand || bProgress)
            progress.SetWaiting(0);
    }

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
    if (!bLoaded) {
        m_bLoadingArea = 0;
        m_areas[nSlot] = nullptr;
        delete pArea;
        return nullptr;
    }
    PlaceReturningCharacters(*pArea, strAverage, nAverage);
    PlaceArrivals(*pArea);
    m_areaMovesAwaitingLoad.CarryOutFor(pArea);
    if (m_nZoom != 0)
        pArea->GetAreaView().SetZoom(CVistaron::ZoomOfPercent(m_nZoom));
    m_bLoadingArea = 0;
    if (bSession && m_nLoadingAreaFirstSerial != -1)
        pArea->m_nFirstSerial = m_nLoadingAreaFirstSerial;
    if (bSession && network.IsHost())
        m_remoteIds.RegisterArea(pArea);
    if (bOwnScreen) {
        progress.SetProgress(nBudget).SetLoadFlag(1);
        g_pMesoth->RequestFrame();
        screen.Hide();
    }
    m_nAreaLoadSelector = uint8_t(RandomRange(GetAreaLoadBound()));
    // The master area picks up the weather (a saved game's word included).
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->GetWeather().StartForArea(pArea);
    return pArea;
}

// The characters outside the party who wait for this area come back into
// it; a weak one may first give way to its stronger self.
void CVisGame::PlaceReturningCharacters(CGameArea& area, const CString& strAverage, uint8_t nAverage)
{
    for (POSITION pos = m_leftParty.GetHeadPosition(); pos != nullptr;) {
        POSITION posThis = pos;
        CGameSprite* pSprite = ResolveSprite(int32_t(m_leftParty.GetNext(pos)));
        if (pSprite == nullptr || pSprite->GetArea() != nullptr || !(pSprite->GetAreaName() == area.GetResRef()))
            continue;
        bool bOwnSelf = m_bLoadingGame == 0 && pSprite->IsAlive() &&
                        (pSprite->GetFlags() & CGameSprite::kFlagKeepLevel) == 0 &&
                        !(pSprite->GetDialog() == m_ruleTables.GetPartyDialog(pSprite->GetScriptName()));
        if (bOwnSelf &&
            pSprite->GetActiveStats().GetAverageLevel(pSprite->GetAIType().GetClass()) < nAverage) {
            pSprite = ReplaceByLevel(pSprite, posThis, strAverage);
            if (pSprite == nullptr)
                continue;
        }
        if (bOwnSelf && !g_pMesoth->GetNetwork().IsSessionOpen())
            ReplaceClashingPortrait(*pSprite);
        bool bDeadList = !pSprite->IsAlive() && pSprite->GetAnimation().UsesBackListWhenDead();
        pSprite->AddToArea(&area, pSprite->GetPosition(), 0, bDeadList ? CGameArea::kListBack : CGameArea::kListFront);
        CGameArea* pVisible = GetVisibleArea();
        CGameSprite* pProtagonist = ResolveSprite(GetProtagonistId());
        if ((pVisible == nullptr || !pVisible->IsActive()) && pProtagonist != nullptr &&
            pProtagonist->GetArea() != nullptr)
            SwitchVisibleArea(pProtagonist->GetArea()->GetAreaNumber());
    }
}

// The level table names a stronger creature for a character the party has
// outgrown; it takes the old one's place, entry and name. Null when the old
// one is gone without a successor.
CGameSprite* CVisGame::ReplaceByLevel(CGameSprite* pSprite, POSITION pos, const CString& strAverage)
{
    CString strCell = m_ruleTables.GetNPCLevelTable().GetAt(strAverage, pSprite->GetScriptName());
    if (strCell == "****")
        return pSprite;
    CSavedCharacterEntry entry;
    std::vector<uint8_t> record;
    pSprite->BuildSavedCharacterEntry(entry, 0, record);
    CString strScriptName = pSprite->GetScriptName();
    int32_t nOld = pSprite->GetId();
    CObjectTable::Delete(nOld);
    delete pSprite;
    CGameSprite* pNew = BuildCreatureFromResource(strCell);
    if (pNew == nullptr) {
        m_leftParty.RemoveAt(pos);
        return nullptr;
    }
    pNew->ApplySavedCharacterEntry(entry, 0, 0);
    m_leftParty.GetAt(pos) = intptr_t(pNew->GetId());
    CGameVariable named;
    named.SetName(strScriptName);
    named.m_nValue = pNew->GetId();
    m_namedObjects.Add(named);
    return pNew;
}

// A character whose portrait is the protagonist's shows the table's
// replacement; a second portrait of a male form looks the female one up.
void CVisGame::ReplaceClashingPortrait(CGameSprite& sprite)
{
    CGameSprite* pProtagonist = ResolveSprite(GetProtagonistId());
    if (pProtagonist == nullptr)
        return;
    const C2DArray& portraits = m_ruleTables.GetPortraitTable();
    if (sprite.GetPortraitSmall() == pProtagonist->GetPortraitSmall()) {
        CResRef replacement;
        replacement = portraits.GetAt("REPLACEMENT", sprite.GetPortraitSmall().GetResRefStr());
        sprite.SetPortraitSmall(replacement);
    }
    if (sprite.GetPortraitLarge() == pProtagonist->GetPortraitLarge()) {
        CString strName = sprite.GetPortraitLarge().GetResRefStr();
        CString strDisplay = sprite.GetOwnNameStrRef() != uint32_t(-1) ? FetchText(sprite.GetOwnNameStrRef()) : CString();
        int nLength = strName.GetLength();
        if (nLength > 0 && (strDisplay.GetLength() == 0 || static_cast<const char*>(strDisplay)[0] != 'N') &&
            static_cast<const char*>(strName)[nLength - 1] == 'M' && !(strName == "TORVASKM"))
            strName = strName.Left(nLength - 1) + "L";
        CResRef replacement;
        replacement = portraits.GetAt("REPLACEMENT", strName);
        sprite.SetPortraitLarge(replacement);
    }
}

// The containers that wait for this area: with an offset they become one
// container there, else each finds (or builds) its own.
void CVisGame::PlaceArrivals(CGameArea& area)
{
    if (!(area.GetResRef() == m_sArrivalArea))
        return;
    bool bOffset = m_arrivalPoint != CPoint(0, 0);
    bool bSession = g_pMesoth->GetNetwork().IsSessionOpen();
    CGameContainer* pBuilt = nullptr;
    CGameContainer* pFound = nullptr;
    bool bFirst = true;
    while (!m_arrivals.IsEmpty()) {
        CPendingContainer* pRecord = m_arrivals.RemoveHead();
        if (bOffset)
            MoveRecordTo(*pRecord, m_arrivalPoint);
        if (bFirst || !bOffset)
            pFound = FindContainerAt(area, CPoint(pRecord->m_nX, pRecord->m_nY));
        if (pFound != nullptr) {
            AddRecordItems(*pFound, *pRecord, true);
            pFound->PostItems();
        } else if (pBuilt == nullptr || !bOffset) {
            pBuilt = BuildContainer(area, *pRecord);
            if (pBuilt != nullptr)
                pBuilt->PostItems();
        } else {
            // The pile built here is announced with what it holds: in a
            // session its further items join it here.
            AddRecordItems(*pBuilt, *pRecord, !bSession);
            pBuilt->PostItems();
        }
        bFirst = false;
        FreePendingContainer(pRecord);
    }
    m_sArrivalArea.Empty();
    m_arrivalPoint = CPoint(0, 0);
}

void CVisGame::MoveCharactersOfArea(const CString& strArea, const CString& strTarget, const CPoint& pt,
                                    int32_t nActorId)
{
    if (strArea.GetLength() == 0 || strTarget.GetLength() == 0)
        return;
    CResRef target;
    target = strTarget;
    for (POSITION pos = m_leftParty.GetHeadPosition(); pos != nullptr;) {
        int32_t nId = int32_t(m_leftParty.GetNext(pos));
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr || !(pSprite->GetAreaName() == strArea))
            continue;
        CPoint ptTo = pt == CPoint(0, 0) ? pSprite->GetPosition() : pt;
        PostObjectMessage(new CMessageMoveToArea(target, ptTo, nActorId, nId));
    }
}
