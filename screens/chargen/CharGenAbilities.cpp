// The ability roll of character generation: 3d6 per ability against the
// race and class limits of the rule tables, the warrior's exceptional
// strength, the roll the player may store and recall, and the ability
// panel's set-up and refresh.

#include <cstdint>
#include <cstdlib>

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace chargen_abilities {

// Column suffixes in roll order.
constexpr const char* kAbilityKeys[CScreenCharGen::kAbilityCount] = {"STR", "DEX", "CON", "INT", "WIS", "CHR"};
constexpr int32_t kLowestSum = 75;
constexpr uint8_t kNoStoredByte = 0xFF;
constexpr uint8_t kNoStrengthBonusRace = 5;
constexpr uint32_t kPointsLabel = 0x10000002, kFirstScoreLabel = 0x10000003, kTotalLabel = 0x10000028;
constexpr uint32_t kRecallButton = 38;

bool HasMage(uint8_t nClass)
{
    return nClass == 1 || nClass == 7 || nClass == 10 || nClass == 13 || nClass == 14 || nClass == 17;
}

bool TakesStrengthBonus(uint8_t nClass)
{
    for (uint8_t n : {2, 6, 7, 8, 9, 10, 12, 16, 17, 18})
        if (n == nClass)
            return true;
    return false;
}

int32_t Cell(const C2DArray& table, const char* pszColumn, const CString& strRow)
{
    return CGameRules::ReadNumber(table.GetAt(CString(pszColumn), strRow));
}

uint8_t ToByte(int32_t n) { return uint8_t(n < 0 ? 0 : n > 255 ? 255 : n); }

}  // namespace chargen_abilities

using namespace chargen_abilities;

int32_t CScreenCharGen::RollDice(int32_t nSides, int32_t nCount, bool bDrop)
{
    if (nSides <= 0 || nCount <= 0)
        return 0;
    int32_t nSum = 0, nLowest = nSides;
    for (int32_t n = 0; n < nCount; n++) {
        const int32_t nRoll = rand() % nSides + 1;
        nSum += nRoll;
        if (nRoll < nLowest)
            nLowest = nRoll;
    }
    return bDrop ? nSum - nLowest : nSum;
}

uint8_t& CScreenCharGen::AbilityByte(CGameSprite& creature, int nAbility)
{
    CCreatureFileHeader& stats = creature.GetBaseStats();
    switch (nAbility) {
    case 0: return stats.m_STR;
    case 1: return stats.m_DEX;
    case 2: return stats.m_CON;
    case 3: return stats.m_INT;
    case 4: return stats.m_WIS;
    default: return stats.m_CHR;
    }
}

void CScreenCharGen::LoadAbilityTables()
{
    if (m_bAbilityTablesLoaded != 0)
        return;
    m_bAbilityTablesLoaded = 1;
    C2DArray* tables[4] = {&m_tAbRaceRq, &m_tAbRaceAd, &m_tAbClasRq, &m_tAbClsMod};
    const char* names[4] = {"AbRaceRq", "AbRaceAd", "AbClasRq", "AbClsMod"};
    for (int n = 0; n < 4; n++) {
        CResRef name;
        name = names[n];
        tables[n]->Load(name);
    }
}

CScreenCharGen::CAbilityBounds CScreenCharGen::GetAbilityBounds(CGameSprite& creature, const char* pszMin,
                                                                 const char* pszMax, const char* pszMod)
{
    LoadAbilityTables();
    const CObjectSpecifier type = creature.GetAIType();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const CString strRace = CGameRules::GetRaceString(type.GetRace());
    const uint32_t nKit = creature.GetKitRaw();
    const CString strClass = pGame != nullptr ? pGame->GetRules().GetClassString(type.GetClass(), nKit) : CString();
    CAbilityBounds bounds;
    bounds.nRaceMin = Cell(m_tAbRaceRq, pszMin, strRace);
    bounds.nRaceMax = Cell(m_tAbRaceRq, pszMax, strRace);
    bounds.nRaceMod = Cell(m_tAbRaceAd, pszMod, strRace);
    bounds.nClassMin = Cell(m_tAbClasRq, pszMin, strClass);
    bounds.nClassMod = Cell(m_tAbClsMod, pszMod, strClass);
    // A specialist also meets its school's own row.
    if (HasMage(type.GetClass()) && nKit != kNoKit && pGame != nullptr) {
        const int32_t nSchoolMin = Cell(m_tAbClasRq, pszMin, pGame->GetRules().GetClassString(1, nKit));
        if (nSchoolMin > bounds.nClassMin)
            bounds.nClassMin = nSchoolMin;
    }
    return bounds;
}

bool CScreenCharGen::RollWithin(const CAbilityBounds& b, uint8_t& nScore, uint8_t& nMinimum, uint8_t& nMaximum)
{
    const int32_t nRoll = RollDice(6, 3, false);
    const bool bAllowed = b.nRaceMin <= nRoll + b.nClassMod && nRoll + b.nClassMod <= b.nRaceMax &&
                          nRoll + b.nRaceMod + b.nClassMod >= b.nClassMin;
    nScore = ToByte(nRoll + b.nRaceMod + b.nClassMod);
    nMaximum = ToByte(b.nRaceMax + b.nRaceMod + b.nClassMod);
    const int32_t nRaceFloor = b.nRaceMin + b.nRaceMod;
    nMinimum = ToByte(b.nClassMin > nRaceFloor ? b.nClassMin : nRaceFloor);
    return bAllowed;
}

bool CScreenCharGen::RollAbility(CGameSprite& creature, const char* pszMin, const char* pszMax, const char* pszMod,
                                 uint8_t& nScore, uint8_t& nMinimum, uint8_t& nMaximum)
{
    return RollWithin(GetAbilityBounds(creature, pszMin, pszMax, pszMod), nScore, nMinimum, nMaximum);
}

void CScreenCharGen::RollAbilities(CGameSprite& creature)
{
    m_nAbilityPointsLeft = 0;
    CCreatureFileHeader& stats = creature.GetBaseStats();
    // The tables are read again only when the race, class or kit changed or
    // a table was loaded since: the attempts and the re-rolls only roll.
    const CObjectSpecifier current = creature.GetAIType();
    const uint64_t nGeneration = C2DArray::GetContentGeneration();
    if (m_bBoundsValid == 0 || m_nBoundsRace != current.GetRace() || m_nBoundsClass != current.GetClass() ||
        m_nBoundsKit != creature.GetKitRaw() || m_nBoundsGeneration != nGeneration) {
        for (int n = 0; n < kAbilityCount; n++) {
            const CString strMin = CString("MIN_") + kAbilityKeys[n], strMax = CString("MAX_") + kAbilityKeys[n],
                          strMod = CString("MOD_") + kAbilityKeys[n];
            m_aBounds[n] = GetAbilityBounds(creature, strMin, strMax, strMod);
        }
        m_bBoundsValid = 1;
        m_nBoundsRace = current.GetRace(), m_nBoundsClass = current.GetClass();
        m_nBoundsKit = creature.GetKitRaw();
        // Loading the tables for the first time counts as a change.
        m_nBoundsGeneration = C2DArray::GetContentGeneration();
    }
    const CAbilityBounds* bounds = m_aBounds;
    // Tables that allow no roll would hold the player here for ever: after
    // the bound the last roll stands, the sum test included.
    bool bBounded = false;
    for (int32_t nSumTry = 0; nSumTry < kMaxAbilityAttempts && !bBounded; nSumTry++) {
        int32_t nSum = 0;
        for (int n = 0; n < kAbilityCount; n++) {
            uint8_t nScore = 0;
            int32_t nTry = 0;
            while (!RollWithin(bounds[n], nScore, m_nAbilityMin[n], m_nAbilityMax[n])) {
                if (++nTry >= kMaxAbilityAttempts) {
                    bBounded = true;
                    break;
                }
            }
            AbilityByte(creature, n) = nScore;
            nSum += nScore;
        }
        if (nSum >= kLowestSum)
            break;
    }
    if (bBounded) {
        m_nUnboundedRolls++;
        const CObjectSpecifier type = creature.GetAIType();
        SDL_Log("character generation: the ability tables allow no roll for race %u, class %u; the last roll stands",
                unsigned(type.GetRace()), unsigned(type.GetClass()));
    }
    stats.m_STRExtra = 0;
    const CObjectSpecifier type = creature.GetAIType();
    // Rolled whatever the strength: only an 18 shows it.
    if (TakesStrengthBonus(type.GetClass()) && type.GetRace() != kNoStrengthBonusRace)
        stats.m_STRExtra = ToByte(RollDice(100, 1, false));
}

void CScreenCharGen::ClearStoredAbilities()
{
    for (uint8_t& n : m_nStoredAbilities)
        n = kNoStoredByte;
    m_nStoredPoints = -1;
}

bool CScreenCharGen::IsStoredAbilitiesEmpty() const
{
    for (uint8_t n : m_nStoredAbilities)
        if (n != kNoStoredByte)
            return false;
    return m_nStoredPoints < 0;
}

void CScreenCharGen::StoreAbilities(uint8_t nStr, uint8_t nStrBonus, uint8_t nDex, uint8_t nCon, uint8_t nInt,
                                    uint8_t nWis, uint8_t nChr, int32_t nPoints)
{
    const uint8_t values[7] = {nStr, nStrBonus, nDex, nCon, nInt, nWis, nChr};
    for (int n = 0; n < 7; n++)
        m_nStoredAbilities[n] = values[n];
    m_nStoredPoints = nPoints;
}

void CScreenCharGen::RecallAbilities(uint8_t& nStr, uint8_t& nStrBonus, uint8_t& nDex, uint8_t& nCon, uint8_t& nInt,
                                     uint8_t& nWis, uint8_t& nChr, int32_t& nPoints) const
{
    uint8_t* targets[7] = {&nStr, &nStrBonus, &nDex, &nCon, &nInt, &nWis, &nChr};
    for (int n = 0; n < 7; n++)
        if (m_nStoredAbilities[n] != kNoStoredByte)
            *targets[n] = m_nStoredAbilities[n];
    if (m_nStoredPoints >= 0)
        nPoints = m_nStoredPoints;
}

void CScreenCharGen::ResetAbilityPanel(CGameSprite& creature)
{
    RollAbilities(creature);
    ClearStoredAbilities();
}

void CScreenCharGen::UpdateAbilityPanel(CGameSprite& creature)
{
    CUIPanel* pPanel = Panel(kAbilityPanel);
    if (pPanel == nullptr)
        return;
    const CCreatureFileHeader& stats = creature.GetBaseStats();
    LabelSetTextf(pPanel, kPointsLabel, "%d", m_nAbilityPointsLeft);
    if (stats.m_STR == 18 && stats.m_STRExtra != 0)
        LabelSetTextf(pPanel, kFirstScoreLabel, "%d/%02d", int(stats.m_STR), int(stats.m_STRExtra % 100));
    else
        LabelSetTextf(pPanel, kFirstScoreLabel, "%d", int(stats.m_STR));
    int64_t nTotal = m_nAbilityPointsLeft;
    for (int n = 0; n < kAbilityCount; n++) {
        const uint8_t nScore = AbilityByte(creature, n);
        nTotal += nScore;
        if (n > 0)
            LabelSetTextf(pPanel, kFirstScoreLabel + uint32_t(n), "%d", int(nScore));
    }
    LabelSetTextf(pPanel, kTotalLabel, "%lld", static_cast<long long>(nTotal));
    if (auto* pRecall = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kRecallButton)))
        pRecall->SetEnabled(!IsStoredAbilitiesEmpty());
}

// ---- The racial enemy ----

namespace chargen_abilities {

constexpr int32_t kHatedRaceRows = 11;
constexpr uint32_t kFirstHatedRaceToggle = 6, kHatedRaceBar = 1;
constexpr uint8_t kNoHatedRaceByte = 255;

}  // namespace chargen_abilities

uint16_t CScreenCharGen::HatedRaceRows()
{
    C2DArray table;
    CResRef name;
    name = "HateRace";
    table.Load(name);
    return uint16_t(table.GetHeight() < 0 ? 0 : table.GetHeight());
}

void CScreenCharGen::UpdateHatedRacePanel(CGameSprite& creature)
{
    CUIPanel* pPanel = Panel(kHatedRacePanel);
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pPanel == nullptr || pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    uint8_t& nHated = creature.GetBaseStats().m_hatedRace;
    bool bChoiceShown = false;
    for (int32_t n = 0; n < kHatedRaceRows; n++) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(kFirstHatedRaceToggle + uint32_t(n)));
        if (pToggle == nullptr)
            continue;
        const int32_t nRow = m_nHatedRaceTop + n;
        const bool bRow = nRow < m_nHatedRaceCount;
        CString strText;
        if (bRow && g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->FetchString(strText, uint32_t(rules.GetHatedRace(int16_t(nRow))));
        pToggle->SetText(strText);
        const bool bSelected = bRow && rules.GetHatedRace2(int16_t(nRow)) == nHated;
        bChoiceShown = bChoiceShown || bSelected;
        pToggle->SetSelected(bSelected);
        pToggle->SetEnabled(bRow);
    }
    // A choice scrolled out of sight is no choice.
    if (!bChoiceShown)
        nHated = kNoHatedRaceByte;
    if (auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kHatedRaceBar)))
        pBar->UpdateScrollBar(int16_t(m_nHatedRaceTop), int16_t(m_nHatedRaceCount), kHatedRaceRows);
}
