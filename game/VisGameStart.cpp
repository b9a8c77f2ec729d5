// The start of a game: the protagonist's talk tokens, and the party put
// into the start area at the start positions.
#include <cstdlib>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"

namespace {

// The gendered tokens: male and female strrefs.
struct CGenderToken {
    const char* m_pszToken;  // token name
    uint32_t m_nMale;        // strref for every gender but 2
    uint32_t m_nFemale;      // strref for gender 2
};

constexpr CGenderToken kGenderTokens[] = {
    {"PRO_SIRMAAM", 27473, 27475},       {"PRO_GIRLBOY", 27477, 27476},
    {"PRO_BROTHERSISTER", 27478, 27479}, {"PRO_LADYLORD", 27481, 27480},
    {"PRO_MALEFEMALE", 27482, 27483},    {"PRO_HESHE", 27484, 27485},
    {"PRO_HISHER", 27486, 27487},        {"PRO_HIMHER", 27488, 27487},
    {"PRO_MANWOMAN", 27489, 27490},      {"PRO_SONDAUGHTER", 70567, 70568},
    {"PRO_MASTERMISTRESS", 84791, 84792},
};

// Columns of TOKENTXT.
enum : int { kTokenName, kTokenActive, kTokenStat, kTokenValue, kTokenCompare, kTokenIfTrue, kTokenIfFalse };


int32_t TableNumber(const C2DArray& table, int x, int y)
{
    return int32_t(std::strtol(table.GetAt(CPoint(x, y)), nullptr, 10));
}

void SetTableTokens(CTlkTable& tlk, const C2DArray& table, const CGameSprite& sprite)
{
    for (int y = 0; y < table.GetHeight(); y++) {
        if (TableNumber(table, kTokenActive, y) == 0)
            continue;
        // Statistics are numbered 1..201; a row naming another sets nothing
        // rather than testing a value that does not exist.
        int32_t nStat = TableNumber(table, kTokenStat, y);
        if (nStat < 1 || nStat >= CDerivedStats::kStatCount)
            continue;
        int32_t nValue = sprite.GetActiveStats().GetStat(nStat);
        int32_t nWanted = TableNumber(table, kTokenValue, y);
        bool bHolds = TableNumber(table, kTokenCompare, y) == 0 ? nValue == nWanted : nValue > nWanted;
        tlk.SetToken(table.GetAt(CPoint(kTokenName, y)), table.GetAt(CPoint(bHolds ? kTokenIfTrue : kTokenIfFalse, y)));
    }
}

// The pixel centre of the search-map cell nearest to the point that the
// walker's terrain lets it stand on; the point's own cell when none does.
CPoint OpenCellCentre(CGameArea& area, const CPoint& pt, const uint8_t* pTerrain)
{
    CAreaSearchMap& map = area.GetSearchMap();
    CPoint cell;
    map.FindNearestOpenPoint(cell, pt.x / CAreaSearchMap::kCellWidth, pt.y / CAreaSearchMap::kCellHeight, pTerrain, 0,
                             -1);
    return CPoint(CAreaSearchMap::kCellWidth * cell.x + CAreaSearchMap::kCellWidth / 2,
                  CAreaSearchMap::kCellHeight * cell.y + CAreaSearchMap::kCellHeight / 2);
}

CGameSprite* LiveSprite(int32_t nId)
{
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

}  // namespace

void CVisGame::SetProtagonistTokens(int32_t nId)
{
    CGameSprite* pSprite = LiveSprite(nId);
    if (pSprite == nullptr || g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    uint8_t nGender = pSprite->GetAIType().GetGender();
    if (nGender == 1)
        tlk.m_nCurrentFile = 0;
    else if (nGender == 2)
        tlk.m_nCurrentFile = 1;
    CString strName = pSprite->GetOwnNameStrRef() != uint32_t(-1) ? FetchText(pSprite->GetOwnNameStrRef()) : CString();
    tlk.SetToken("CHARNAME", strName);
    tlk.SetToken("PRO_RACE", FetchText(uint32_t(m_ruleTables.GetProtagonistRaceStrref(pSprite->GetAIType().GetRace()))));
    CString strClass;
    m_ruleTables.GetProtagonistClassName(pSprite->GetAIType().GetClass(), pSprite->GetKitRaw(), pSprite->GetFlags(),
                                    strClass, pSprite);
    tlk.SetToken("PRO_CLASS", strClass);
    for (const CGenderToken& token : kGenderTokens)
        tlk.SetToken(token.m_pszToken, FetchText(nGender == 2 ? token.m_nFemale : token.m_nMale));
    SetTableTokens(tlk, m_ruleTables.GetTokenTable(), *pSprite);
    m_nProtagonist = nId;
}

void CVisGame::PlacePartyAtStart(uint8_t bProgress)
{
    CResRef area;
    CPoint ptStart;
    CPoint (CGameRules::*pfnSlot)(int) const = &CGameRules::GetStartPosition;
    if (m_bExpansionCampaign != 0) {
        m_ruleTables.GetMultiplayerStartArea(area, ptStart);
        pfnSlot = &CGameRules::GetMultiplayerStartPosition;
    } else if (m_bCampaignFlag != 0) {
        m_ruleTables.GetTutorialStartArea(area, ptStart);
        pfnSlot = &CGameRules::GetTutorialStartPosition;
    } else {
        m_ruleTables.GetStartArea(area, ptStart);
    }
    CGameArea* pArea;
    if (m_bFromStartingGame != 0) {
        pArea = LoadArea(area.GetResRefStr(), 255, 1, bProgress);
        if (pArea != nullptr) {
            const CRect& rView = pArea->GetAreaView().GetViewRect();
            pArea->SetViewPosition(CPoint(ptStart.x - rView.Width() / 2, ptStart.y - rView.Height() / 2), true);
        }
    } else {
        pArea = LoadArea(m_multiplayerSettings.GetStartArea().GetResRefStr(), 255, 0, bProgress);
    }
    if (pArea == nullptr)
        return;
    CNetwork& network = g_pMesoth->GetNetwork();
    bool bHost = network.IsSessionOpen() && network.IsHost();
    for (int nSlot = 0; nSlot < kMaxPartySize; nSlot++) {
        CGameSprite* pSprite = LiveSprite(GetCharacterId(nSlot));
        if (pSprite == nullptr || (bHost && m_multiplayerSettings.GetCharacterStatus(nSlot) != 1))
            continue;
        if (nSlot == 0 && m_nReputation < 0)
            SetReputation(int16_t(m_ruleTables.GetStartingReputation(pSprite->GetAIType().GetAlignment())), 1);
        pSprite->SetGold(0);
        if (pSprite->GetPosition() != CPoint(-1, -1))
            continue;
        CPoint pt(-1, -1);
        if (m_bFromStartingGame != 0)
            pt = (m_ruleTables.*pfnSlot)(nSlot);
        else if (network.IsSessionOpen())
            pt = OpenCellCentre(*pArea, m_multiplayerSettings.GetStartPoint(), pSprite->GetTerrainTable());
        m_bLoadingGame = 1;
        if (pSprite->GetArea() != nullptr)
            pSprite->LeaveAreaForMove();
        bool bDeadList = (pSprite->GetStateFlags() & CGameSprite::kStateDead) != 0 &&
                         pSprite->GetAnimation().UsesBackListWhenDead();
        pSprite->AddToArea(pArea, pt, 0, bDeadList ? 1 : 0);
        if (!bDeadList)
            pSprite->SetMarkerSecondRing(1);
        m_gameMode.m_modeArea = pArea->GetResRef();
        m_gameMode.m_nModeValue = -1;
        m_bLoadingGame = 0;
    }
    if (GetCharacterId(0) != -1)
        SetProtagonistTokens(GetCharacterId(0));
}

void CVisGame::StartNewGame(uint8_t bExpansion, uint8_t bProgress, int32_t nStart)
{
    // Every caller starts at the start table's own point of the campaign
    // being played; the flag and the start value pick nothing else yet.
    (void)bExpansion, (void)nStart;
    PlacePartyAtStart(bProgress);
}

void CVisGame::SetMultiplayerStartPoint()
{
    for (int nSlot = 0; nSlot < kMaxPartySize; nSlot++) {
        CGameSprite* pSprite = LiveSprite(GetCharacterId(nSlot));
        if (pSprite != nullptr && pSprite->GetArea() != nullptr) {
            m_multiplayerSettings.SetStartInfo(pSprite->GetArea()->GetResRef(), pSprite->GetPosition());
            return;
        }
    }
}
