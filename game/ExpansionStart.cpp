// The campaigns' start values, and carrying a running game across into the
// expansion campaign: the party moves to the expansion's first area on its
// world map, the game script changes, the story variables are set and every
// party member is raised to the expansion's experience.
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/2DArray.h"

namespace {

constexpr uint16_t kExperienceOpcode = 104;
constexpr const char* kStoryVariables[] = {"StartMP",      "HadCavrindeDream1", "HadTasliDream1",
                                           "HadSlayerDream", "HadVejDream1",    "HadVejDream2",
                                           "HadCavrindeDream2"};

// A start-table value: a cell that the table lacks (its default cell) or
// that holds no number leaves the value as it was.
void ScanStartValue(const C2DArray& table, const char* pszRow, uint32_t& nValue)
{
    CString strCell = table.GetAt("VALUE", pszRow);
    if (strCell == table.GetDefault())
        return;
    int n;
    if (std::sscanf(strCell, "%d", &n) == 1)
        nValue = uint32_t(n);
}

// A global variable set directly in the table, added when missing.
void SetGlobal(CVariableTable& globals, const char* pszName, int32_t nValue)
{
    if (CGameVariable* pVariable = globals.Find(pszName)) {
        pVariable->m_nValue = nValue;
        return;
    }
    CGameVariable variable;
    variable.SetName(pszName);
    variable.m_nValue = nValue;
    globals.Add(variable);
}

bool CarriesItem(CGameSprite& sprite, const char* pszItem)
{
    CResRef item = ResRefOf(pszItem);
    for (CItem* pItem : sprite.GetEquipment().m_items)
        if (pItem != nullptr && pItem->GetResRef() == item)
            return true;
    return false;
}

}  // namespace

void CVisGame::LoadStartTable(const CString& strTable)
{
    C2DArray& table = m_ruleTables.GetStartTable();
    table.Load(ResRefOf(strTable));
    ScanStartValue(table, "START_XP", s_nStartExperience);
    ScanStartValue(table, "START_XP_CAP", s_nStartExperienceCap);
}

void CVisGame::MovePartyToArea(const CString& strWorldMap, const CString& strArea, int32_t x, int32_t y)
{
    m_worldMap.Unmarshal(ResRefOf(strWorldMap));
    SelectAllInArea(0);
    if (g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && GetPartyMemberId(0) != -1) {
        std::vector<uint8_t> payload;
        for (int32_t n : {x, y})
            for (int i = 0; i < 4; i++)
                payload.push_back(uint8_t(uint32_t(n) >> (8 * i)));
        payload.push_back(8);
        payload.push_back(uint8_t(strArea.GetLength()));
        payload.insert(payload.end(), static_cast<const char*>(strArea),
                       static_cast<const char*>(strArea) + strArea.GetLength());
        payload.push_back(0);
        g_pMesoth->GetNetwork().GetPacketQueue().Send(0, 'X', 'P', payload);
    }
    m_bExpansionRules = 1;
}

// The experience a character needs to reach the expansion's, given as one
// experience effect, with the global "XPGiven" telling the scripts.
int32_t CVisGame::RaiseToExpansionExperience(CGameSprite& sprite, int32_t nId)
{
    uint32_t nExperience = sprite.GetActiveStats().GetXP();
    if (nExperience >= kExpansionExperience)
        return 0;
    int32_t nGain = int32_t(kExpansionExperience - nExperience);
    SetGlobal(m_globals, "XPGiven", nGain);
    PostObjectMessage(new CMessageSetVariable("XPGiven", "GLOBAL", nGain, 0, nId, nId));
    CItemEffectRecord record;
    InitItemEffect(record, kExperienceOpcode);
    record.m_nTiming = 1;
    record.m_nParam1 = uint32_t(nGain);
    CPoint pt = sprite.GetPosition();
    if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pt, nId, pt, nId))
        PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
    return nGain;
}

void CVisGame::StartExpansionCampaign(uint32_t bNewCharacter, uint32_t bGiveBag, uint32_t nGrantedXP)
{
    (void)bGiveBag;
    (void)nGrantedXP;
    m_bExpansionCampaign = 1;
    if (m_bExpansionRules != 0)
        return;
    MovePartyToArea("WorldM25", "AR4000", 1300, 1840);
    SetGameScript("OSTREL25");
    SetGlobal(m_globals, "INQLX", 1);
    int32_t nFirst = GetCharacterId(0);
    for (const char* pszName : kStoryVariables)
        PostObjectMessage(new CMessageSetVariable(pszName, "GLOBAL", 1, 0, nFirst, nFirst));
    int32_t nTotal = 0;
    for (int i = 0; i < m_nPartySize; i++) {
        int32_t nId = GetCharacterId(i);
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr)
            continue;
        if (bNewCharacter != 0) {
            SetGlobal(m_globals, "STARTMP", 1);
            PostObjectMessage(new CMessageSetVariable("StartMP", "GLOBAL", 1, 0, nId, nId));
        }
        nTotal += RaiseToExpansionExperience(*pSprite, nId);
    }
    bool bAmulet = false;
    for (int n = 0; n < m_nPartySize && !bAmulet; n++)
        if (CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]))
            bAmulet = CarriesItem(*pSprite, "AMUL27");
    if (!bAmulet) {
        if (CGameSprite* pSprite = ResolveSprite(nFirst))
            pSprite->GiveItem(new CItem(ResRefOf("AMUL27"), 0, 0, 0, 0, 0), 0, 1, 1, 1);
    }
    if (nTotal > 0)
        FeedbackEvent(kFeedbackExperience, nTotal);
}
