// The record sheet: the text helpers of its lines and labels, panel 2 with
// the information text, and who may change the shown character.

#include <algorithm>
#include <cctype>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffectList.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/2DArray.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/RecordControls.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace record_sheet {

constexpr int16_t kStatThac0 = 7, kStatAttacks = 8, kStatLore = 25, kStatTurnUndead = 55, kStatBackstab = 56,
                  kStatLayOnHands = 57, kStatToHitMod = 151, kStatMainToHit = 84, kStatOffToHit = 85;
constexpr uint32_t kStateSilenced = 0x800, kStateBlind = 0x2, kStateHasted = 0x8000, kStateInvisible = 0x10,
                   kStateSaveMalus = 0x400000;
constexpr uint16_t kShieldItemType = 12;
constexpr uint16_t kDrainOpcode = 216, kAttacksOpcode = 1;
constexpr uint32_t kAttacksSetParam = 3;
constexpr uint8_t kMeleeAbility = 1, kRangedAbility = 2;
constexpr uint32_t kShowName = 0xFFFFFFFF;
constexpr uint32_t kPlainClassKit = 0x4000;

CString Text(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

void SetToken(const char* pszName, const CString& strValue)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken(pszName, strValue);
}

CString Decimal(int64_t n)
{
    CString str;
    str.Format("%lld", static_cast<long long>(n));
    return str;
}

int32_t Cell(const CGameRules& rules, const char* pszTable, int nColumn, int nRow)
{
    const C2DArray* pTable = rules.FindTable(pszTable);
    return pTable != nullptr ? pTable->GetAtInt(CPoint(nColumn, nRow)) : 0;
}

// The type of the creature's selected weapon ability; a weapon without
// abilities, or none, counts as a melee ability.
uint8_t SelectedAbilityType(CGameSprite& creature)
{
    const CGameSpriteEquipment& equipment = creature.GetEquipment();
    const CItem* pItem =
        equipment.m_selectedWeapon < CGameSpriteEquipment::kSlots ? equipment.m_items[equipment.m_selectedWeapon] : nullptr;
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(equipment.m_selectedWeaponAbility) : nullptr;
    return pAbility != nullptr ? pAbility[0] : kMeleeAbility;
}

// Slot 9 holds nothing or a shield: one hand's values.
bool OneHanded(CGameSprite& creature)
{
    const CItem* pItem = creature.GetEquipment().m_items[CGameSpriteEquipment::kOffHandSlot];
    return pItem == nullptr || pItem->GetItemType() == kShieldItemType;
}

}  // namespace record_sheet

// ---- Text helpers ----

void CScreenRecord::AppendValueLine(CUIControlTextDisplay* pText, uint32_t nStrref, int32_t nBase, int32_t nCurrent)
{
    const CString strName = record_sheet::Text(nStrref);
    if (nCurrent != nBase)
        TextDisplayAppendf(pText, "%s: %d (%+d)", static_cast<const char*>(strName), nCurrent,
                           int32_t(int64_t(nCurrent) - nBase));
    else
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(strName), nCurrent);
}

void CScreenRecord::AppendBonusLine(CUIControlTextDisplay* pText, int32_t nValue, uint32_t nStrref)
{
    const CString strName = record_sheet::Text(nStrref);
    TextDisplayAppendf(pText, nValue != 0 ? "%s: %+d" : "%s: %d", static_cast<const char*>(strName), nValue);
}

void CScreenRecord::AppendWeaponStyleLines(CUIControlTextDisplay* pText, int32_t nStyle, int32_t nPoints)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    int32_t bonuses[8] = {};
    pGame->GetRules().GetWeaponStyleBonus(nStyle, nPoints, &bonuses[0], &bonuses[1], &bonuses[2], &bonuses[3],
                                          &bonuses[4], &bonuses[5], &bonuses[6], &bonuses[7]);
    constexpr uint32_t kNames[8] = {10336, 10336, 56911, 56910, 10339, 10340, 32141, 32140};
    for (int n = 0; n < 8; n++) {
        if (bonuses[n] == 0)
            continue;
        const CString strName = record_sheet::Text(kNames[n]);
        TextDisplayAppendf(pText, bonuses[n] >= 1 ? "%s: %+d" : "%s: %d", static_cast<const char*>(strName), bonuses[n]);
    }
}

void CScreenRecord::SetRaceLabel(CUIPanel* pPanel, uint8_t nRace)
{
    CVisGame* pGame = Game();
    const int32_t nStrref = pGame != nullptr ? pGame->GetRules().GetRaceTextStrref(nRace) : -1;
    LabelSetTextf(pPanel, kRaceLabel, "%s", static_cast<const char*>(record_sheet::Text(uint32_t(nStrref))));
}

void CScreenRecord::SetAlignmentLabel(CUIPanel* pPanel, uint8_t nAlignment)
{
    struct CEntry {
        uint8_t nValue;
        int32_t nStrref;
    };
    static constexpr CEntry kAlignments[] = {{0x11, 7186}, {0x12, 7188}, {0x13, 7187}, {0x21, 7183}, {0x22, 7185},
                                             {0x23, 7184}, {0x31, 7189}, {0x32, 7191}, {0x33, 7190}};
    int32_t nStrref = -1;
    for (const CEntry& entry : kAlignments)
        nStrref = entry.nValue == nAlignment ? entry.nStrref : nStrref;
    LabelSetTextf(pPanel, kAlignmentLabel, "%s", static_cast<const char*>(record_sheet::Text(uint32_t(nStrref))));
}

void CScreenRecord::SetGenderLabel(CUIPanel* pPanel, uint8_t nGender)
{
    static constexpr int32_t kGenders[] = {7198, 7199, 8260, 8261, 8262};
    const int32_t nStrref = nGender >= 1 && nGender <= 5 ? kGenders[nGender - 1] : -1;
    LabelSetTextf(pPanel, kGenderLabel, "%s", static_cast<const char*>(record_sheet::Text(uint32_t(nStrref))));
}

int32_t CScreenRecord::GetStatNameStrref(int32_t nStat)
{
    struct CEntry {
        int32_t nStat, nStrref;
    };
    static constexpr CEntry kNames[] = {{14, 32213}, {15, 32214}, {16, 32220}, {17, 32221}, {18, 62146},
                                        {19, 32222}, {20, 32223}, {21, 11768}, {22, 11770}, {23, 11769},
                                        {24, 11767}, {73, 32233}, {74, 32304}};
    for (const CEntry& entry : kNames) {
        if (entry.nStat == nStat)
            return entry.nStrref;
    }
    return -1;
}

void CScreenRecord::AppendClassLevels(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    const CObjectSpecifier type = creature.GetAIType();
    const bool bDrained = creature.GetTimedEffectList().HasEffect(record_sheet::kDrainOpcode);
    uint8_t nFirst = 0, nSecond = 0;
    type.SplitMultiClass(creature.GetFlags(), nFirst, nSecond);
    if (nFirst == nSecond) {
        const class_parts::CParts parts = class_parts::Of(type.GetClass());
        if (parts.nCount > 1) {
            TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(19721)));
            TextDisplayAppendf(pText, "%s", "");
        }
        for (int n = 0; n < parts.nCount; n++)
            AppendClassLevel(pText, creature, parts.parts[n], nFirst, nSecond, true, false, bDrained);
        return;
    }
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(19722)));
    TextDisplayAppendf(pText, "%s", "");
    AppendClassLevel(pText, creature, nFirst, nFirst, nSecond, false, false, bDrained);
    AppendClassLevel(pText, creature, nSecond, nFirst, nSecond, false, true, bDrained);
}

void CScreenRecord::AppendClassLevel(CUIControlTextDisplay* pText, CGameSprite& creature, uint8_t nPart,
                                     uint8_t nFirst, uint8_t nSecond, bool bWholeClass, bool bOldClass, bool bDrained)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const CObjectSpecifier type = creature.GetAIType();
    const CDerivedStats& stats = creature.GetDerivedStats();
    const uint8_t nLevel = stats.GetClassLevel(type.GetClass(), nPart);
    const uint32_t nXP = stats.GetClassXP(type.GetClass(), nPart, nFirst, nSecond);
    CString strClass;
    rules.GetClassNameMixed(bWholeClass ? type.GetClass() : nPart, creature.GetKit(), creature.GetFlags(), strClass,
                            &creature);
    record_sheet::SetToken("CLASS", strClass);
    record_sheet::SetToken("LEVEL", record_sheet::Decimal(nLevel));
    record_sheet::SetToken("EXPERIENCE", record_sheet::Decimal(nXP));
    const bool bCounts = class_parts::MatchClass(type, nPart);
    if (bOldClass) {
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(bCounts ? 19720 : 19719)));
    } else if (bDrained) {
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(11293)));
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(57435)));
    } else {
        record_sheet::SetToken("NEXTLEVEL", record_sheet::Decimal(rules.GetXPForLevel(nPart, uint8_t(nLevel + 1))));
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(16480)));
    }
    TextDisplayAppendf(pText, "%s", "");
}

// ---- Who may change the shown character ----

void CScreenRecord::UpdateCharacterAccess()
{
    m_bMayChange = 0;
    m_bControllable = 0;
    CVisGame* pGame = Game();
    CGameSprite* pCreature =
        pGame != nullptr ? class_parts::FindCreature(pGame->GetPartyMemberId(GetPortraitSelection())) : nullptr;
    if (pCreature == nullptr)
        return;
    m_bControllable = pCreature->IsControllable(0) ? 1 : 0;
    m_bMayChange = 1;
    if (pCreature->IsLocallyControlled())
        return;
    const CNetwork& network = g_pMesoth->GetNetwork();
    const CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    const int32_t nLocal = network.GetLocalPlayerSlot();
    const bool bPermitted = network.IsHost() || settings.GetPermission(nLocal, 6) || settings.GetPermission(nLocal, 3);
    m_bMayChange = bPermitted && network.IsSessionOpen() && !pGame->IsDuskMeresCampaign() ? 1 : 0;
}

bool CScreenRecord::CanRequestWorldMode() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_bMayChange == 0)
        return false;
    const CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea != nullptr && (pArea->GetHeaderFlags() & 0x3) != 0)
        return false;
    const CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen())
        return true;
    return network.IsHost() || pGame->GetMultiplayerSettings().GetPermission(network.GetLocalPlayerSlot(), 6);
}

void CScreenRecord::OnWorldModeButtonClick()
{
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pGame == nullptr || pWorld == nullptr || !CanRequestWorldMode())
        return;
    const CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen()) {
        pWorld->SetPausedBeforeArbitration(m_bPausedAtEntry != 0);
        SelectEngine(pWorld);
        pWorld->EnterWorldMode(true);
        return;
    }
    if (!network.IsHost()) {
        g_pOstrelMesoth->GetMultiplayerMessages().SendWorldModeRequest();
        return;
    }
    const int32_t nMode = pGame->GetGameMode().GetMode();
    if (nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused ||
        pGame->GetMultiplayerSettings().IsDialogRunning() || pWorld->IsInterruptionHold()) {
        pWorld->SetWorldModePending(true);
        return;
    }
    pWorld->SetPausedBeforeArbitration(pWorld->IsPaused());
    SelectEngine(pWorld);
    pWorld->StartWorldMode();
}

void CScreenRecord::OnStatisticsButtonClick()
{
    if (CGameSprite* pCreature = ShownCreature())
        ShowPopup(kStatisticsPanel, pCreature);
}

void CScreenRecord::OnClassDescriptionButtonClick()
{
    if (CGameSprite* pCreature = ShownCreature())
        ShowPopup(kClassDescriptionPanel, pCreature);
}

void CScreenRecord::OnBiographyViewButtonClick()
{
    if (CGameSprite* pCreature = ShownCreature())
        ShowPopup(kBiographyPanel, pCreature);
}

// ---- Panel 2 ----

void CScreenRecord::FillAbilityLabels(CUIPanel& panel, CGameSprite& creature)
{
    const CDerivedStats& current = creature.GetDerivedStats();
    const CCreatureFileHeader& base = creature.GetBaseStats();
    if (current.m_STR == 18 && current.m_STRExtra > 0) {
        LabelSetTextf(&panel, kStrengthLabel, "%d/%02d", 18, current.m_STRExtra % 100);
        SetLabelHighlight(&panel, kStrengthLabel, current.m_STR != base.m_STR || current.m_STRExtra != base.m_STRExtra);
    } else {
        LabelSetTextf(&panel, kStrengthLabel, "%d", current.m_STR);
        SetLabelHighlight(&panel, kStrengthLabel, current.m_STR != base.m_STR);
    }
    const int32_t values[5] = {current.m_DEX, current.m_CON, current.m_INT, current.m_WIS, current.m_CHR};
    for (int n = 0; n < 5; n++)
        LabelSetTextf(&panel, kAbilityLabels[n], "%d", values[n]);
    CGameSprite& sprite = creature;
    if (record_sheet::OneHanded(sprite)) {
        LabelSetTextf(&panel, kToHitLabel, "%d", sprite.GetMainHandThac0());
        LabelSetTextf(&panel, kDamageLabel, "%d-%d", sprite.GetDamageRangeMin(false), sprite.GetDamageRangeMax(false));
    } else {
        LabelSetTextf(&panel, kToHitLabel, "%d\n%d", sprite.GetMainHandThac0(), sprite.GetOffHandThac0());
        LabelSetTextf(&panel, kDamageLabel, "%d-%d\n%d-%d", sprite.GetDamageRangeMin(false),
                      sprite.GetDamageRangeMax(false), sprite.GetDamageRangeMin(true), sprite.GetDamageRangeMax(true));
    }
    CString texts[4];
    sprite.GetRecordInfoText(texts[0], texts[1], texts[2], texts[3]);
    for (int n = 0; n < 4; n++) {
        if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kRecordTexts[n])))
            TextDisplayAppend(pText, texts[n], -1, false);
    }
}

void CScreenRecord::UpdateMainPanel(bool bResetScroll)
{
    CUIPanel* pPanel = Panel(kMainPanel);
    CGameSprite* pCreature = m_bFromCharGen ? nullptr : ShownCreature();
    if (pPanel == nullptr || pCreature == nullptr)
        return;
    CUIPanel& panel = *pPanel;
    CGameSprite& creature = *pCreature;
    const bool bMayChange = m_bMayChange != 0;
    CUIControlTextDisplay* areas[5] = {};
    int32_t tops[5] = {};
    const uint32_t ids[5] = {kRecordTexts[0], kRecordTexts[1], kRecordTexts[2], kRecordTexts[3], kInformationText};
    for (int n = 0; n < 5; n++) {
        areas[n] = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(ids[n]));
        if (areas[n] != nullptr) {
            tops[n] = bResetScroll ? 0 : areas[n]->GetTopLineIndex();
            if (n < 4)
                areas[n]->RemoveAll();
        }
    }
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(panel.GetControl(kInformationScroll)));
    const CDerivedStats& current = creature.GetDerivedStats();
    const CCreatureFileHeader& base = creature.GetBaseStats();
    if (bMayChange) {
        FillAbilityLabels(panel, creature);
    } else {
        for (uint32_t nId : {kStrengthLabel, kAbilityLabels[0], kAbilityLabels[1], kAbilityLabels[2], kAbilityLabels[3],
                             kAbilityLabels[4], kArmorClassLabel, kHitPointsLabel, kMaxHitPointsLabel, kToHitLabel,
                             kDamageLabel})
            LabelSetTextf(&panel, nId, "%s", "");
    }
    const int32_t currents[5] = {current.m_DEX, current.m_CON, current.m_INT, current.m_WIS, current.m_CHR};
    const int32_t bases[5] = {base.m_DEX, base.m_CON, base.m_INT, base.m_WIS, base.m_CHR};
    for (int n = 0; n < 5; n++)
        SetLabelHighlight(&panel, kAbilityLabels[n], currents[n] != bases[n]);
    const CObjectSpecifier type = creature.GetAIType();
    if (bMayChange) {
        LabelSetTextf(&panel, kArmorClassLabel, "%d", current.m_armorClass);
        LabelSetTextf(&panel, kHitPointsLabel, "%d", base.m_hitPoints);
        LabelSetTextf(&panel, kMaxHitPointsLabel, "%d", current.m_maxHitPoints);
        SetRaceLabel(&panel, type.GetRace());
        SetAlignmentLabel(&panel, type.GetAlignment());
        SetGenderLabel(&panel, type.GetGender());
    } else {
        for (uint32_t nId : {kArmorClassLabel, kHitPointsLabel, kMaxHitPointsLabel})
            LabelSetTextf(&panel, nId, "%s", "");
        SetRaceLabel(&panel, 0);
        SetAlignmentLabel(&panel, 0);
        SetGenderLabel(&panel, 0);
    }
    const CString strName =
        base.m_nameStrref == record_sheet::kShowName ? creature.GetName() : record_sheet::Text(base.m_nameStrref);
    LabelSetTextf(&panel, kNameLabel, "%s", static_cast<const char*>(strName));
    CString strClass;
    if (bMayChange && Game() != nullptr)
        Game()->GetRules().GetClassNameLower(type.GetClass(), creature.GetKit(), creature.GetFlags(), strClass, &creature);
    LabelSetTextf(&panel, kClassLabel, "%s", static_cast<const char*>(strClass));
    if (CUIControlTextDisplay* pInfo = areas[4]) {
        pInfo->SetSeparator("!");
        pInfo->RemoveAll();
        if (bMayChange)
            AppendInformationText(pInfo, creature);
    }
    for (int n = 0; n < 5; n++) {
        if (areas[n] != nullptr)
            areas[n]->SetTopLineByIndex(tops[n]);
    }
    if (auto* pPortrait = dynamic_cast<CUIControlButtonRecordP2C2*>(panel.GetControl(kPortraitButton))) {
        CResRef portrait;
        portrait = CString(base.m_portraitLarge, int(strnlen(base.m_portraitLarge, sizeof(base.m_portraitLarge))));
        pPortrait->SetPicture(portrait);
    }
    EnableMainButtons(panel);
}

void CScreenRecord::EnableMainButtons(CUIPanel& panel)
{
    const std::pair<uint32_t, bool> buttons[] = {
        {kStatisticsButton, m_bMayChange != 0}, {kCustomiseButton, m_bControllable != 0},
        {kExportButton, CanExport()},           {kWorldModeButton, CanRequestWorldMode()},
        {kDualClassButton, CanDualClass()},     {kLevelUpButton, CanLevelUp()}};
    for (const auto& [nId, bEnabled] : buttons) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nId)))
            pButton->SetEnabled(bEnabled);
    }
}

// ---- The information text ----

void CScreenRecord::AppendInformationText(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CDerivedStats& current = creature.GetDerivedStats();
    if ((current.m_generalState & record_sheet::kStateSilenced) != 0) {
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(record_sheet::Text(11829)));
        TextDisplayAppendf(pText, "%s", "");
    }
    AppendClassLevels(pText, creature);
    if (!creature.GetPortraitIcons().empty()) {
        for (uint32_t nIcon : creature.GetPortraitIcons()) {
            CString strName, strDescription;
            strName.Format("%c", char(nIcon + 0x42));
            pGame->GetRules().GetStatDescription(int32_t(nIcon), strDescription);
            pText->DisplayStringDefaultColors(strName, strDescription, -1, false);
        }
        TextDisplayAppendf(pText, "%s", "");
    }
    AppendCombatLines(pText, creature);
    AppendSkillLines(pText, creature);
    AppendAbilityBonusLines(pText, creature);
    AppendResistanceLines(pText, creature);
}

// Headings 8442 and 17379 with the attack values, the skills and saves
// between them are the next helper's.
void CScreenRecord::AppendCombatLines(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    using namespace record_sheet;
    const CDerivedStats& current = creature.GetDerivedStats();
    const CDerivedStats& active = creature.GetActiveStats();
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(8442)));
    const int32_t nThac0 = current.GetStat(kStatThac0);
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(61932)), nThac0);
    int64_t nAdjust = 0;
    if ((active.m_generalState & kStateBlind) != 0)
        nAdjust += 2;
    if (SelectedAbilityType(creature) != kRangedAbility && (active.m_generalState & kStateInvisible) != 0)
        nAdjust += 4;
    nAdjust += active.GetStat(kStatToHitMod);
    const int32_t nMain = int32_t(nThac0 - int64_t(current.GetStat(kStatMainToHit)) - nAdjust);
    if (OneHanded(creature)) {
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(9457)), nMain);
    } else {
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(56911)), nMain);
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(56910)),
                           int32_t(nThac0 - int64_t(current.GetStat(kStatOffToHit)) - nAdjust));
    }
    const int32_t nAttacks = current.GetStat(kStatAttacks);
    CString strAttacks;
    if ((current.m_generalState & kStateHasted) != 0 &&
        !creature.GetEquippedEffectList().HasEffect(kAttacksOpcode, kAttacksSetParam))
        strAttacks.Format("%d", nAttacks <= 5 ? 2 * nAttacks : (nAttacks - 6) * 2 + 1);
    else if (nAttacks <= 5)
        strAttacks.Format("%d", nAttacks);
    else
        strAttacks.Format("%d/2", 2 * nAttacks - 11);
    TextDisplayAppendf(pText, "%s: %s", static_cast<const char*>(Text(9458)), static_cast<const char*>(strAttacks));
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(9459)), current.GetStat(kStatLore));
    CVisGame* pGame = Game();
    const int16_t nReputation = pGame->GetReputation();
    TextDisplayAppendf(pText, "%s: %s (%d)", static_cast<const char*>(Text(9465)),
                       static_cast<const char*>(Text(uint32_t(pGame->GetRules().GetReputationText(nReputation)))),
                       nReputation);
}

void CScreenRecord::AppendSkillLines(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    using namespace record_sheet;
    CVisGame* pGame = Game();
    const CGameRules& rules = pGame->GetRules();
    const CDerivedStats& current = creature.GetDerivedStats();
    const CDerivedStats& active = creature.GetActiveStats();
    const CObjectSpecifier type = creature.GetAIType();
    // The skills in the order shown: key, name, statistic.
    struct CSkill {
        const char* pszKey;
        uint32_t nStrref;
        int16_t nStat;
    };
    static constexpr CSkill kSkills[] = {{"OPEN_LOCKS", 9460, 26},       {"FIND_TRAPS", 9462, 28},
                                         {"PICK_POCKETS", 9463, 29},     {"MOVE_SILENTLY", 9461, 27},
                                         {"HIDE_IN_SHADOWS", 34120, 135}, {"DETECT_ILLUSION", 34121, 136},
                                         {"SET_TRAPS", 34122, 137}};
    const bool bStealth = rules.GetThiefSkillPoints(creature, "STEALTH", type.GetClass()) != 0;
    for (const CSkill& skill : kSkills) {
        const bool bMerged = bStealth && (skill.nStat == 27 || skill.nStat == 135);
        if (bMerged || rules.GetThiefSkillPoints(creature, skill.pszKey, type.GetClass()) == 0)
            continue;
        TextDisplayAppendf(pText, "%s: %d%%", static_cast<const char*>(Text(skill.nStrref)), current.GetStat(skill.nStat));
    }
    if (bStealth)
        TextDisplayAppendf(pText, "%s: %d%%", static_cast<const char*>(Text(34137)),
                           int32_t((int64_t(current.GetStat(27)) + current.GetStat(135)) / 2));
    const auto Backstab = [&] {
        TextDisplayAppendf(pText, "%s: x%d", static_cast<const char*>(Text(12128)), current.GetStat(kStatBackstab));
    };
    if (class_parts::MatchClass(type, 4))
        Backstab();
    if (class_parts::MatchClass(type, 12)) {
        const int32_t nRace = rules.FindHatedRaceValue(creature.GetBaseStats().m_hatedRace);
        TextDisplayAppendf(pText, "%s: %s", static_cast<const char*>(Text(15982)),
                           static_cast<const char*>(Text(uint32_t(nRace))));
        if ((creature.GetKit() & 0x10000) != 0)
            Backstab();
    }
    if (type.GetClass() == 6) {
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12126)), current.GetStat(kStatTurnUndead));
        if ((creature.GetKit() & 0x30) == 0)
            TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12127)), current.GetStat(kStatLayOnHands));
    }
    if (class_parts::MatchClass(type, 3))
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12126)), current.GetStat(kStatTurnUndead));
    const CCreatureFileHeader& base = creature.GetBaseStats();
    std::string script(base.m_scriptClass, strnlen(base.m_scriptClass, sizeof(base.m_scriptClass)));
    std::transform(script.begin(), script.end(), script.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    TextDisplayAppendf(pText, "%s: %s", static_cast<const char*>(Text(2078)), script.empty() ? "None" : script.c_str());
    TextDisplayAppendf(pText, "%s", "");
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(17379)));
    const int32_t nMalus = (active.m_generalState & kStateSaveMalus) != 0 ? -4 : 0;
    const int8_t saveBases[5] = {int8_t(base.m_saveVsDeath), int8_t(base.m_saveVsWands), int8_t(base.m_saveVsPoly),
                                 int8_t(base.m_saveVsBreath), int8_t(base.m_saveVsSpell)};
    for (int n = 0; n < 5; n++)
        AppendValueLine(pText, uint32_t(17380 + n), saveBases[n], current.GetStat(int16_t(9 + n)) + nMalus);
    TextDisplayAppendf(pText, "%s", "");
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(9466)));
    if (const C2DArray* pProf = rules.FindTable("WeapProf")) {
        for (int nRow = 0; nRow < 32; nRow++) {
            const int32_t nId = pProf->GetAtInt(CPoint(0, nRow));
            int32_t nName = -1;
            for (int r = 0; r < pProf->GetHeight() && nName < 0; r++) {
                if (pProf->GetAtInt(CPoint(0, r)) == nId)
                    nName = pProf->GetAtInt(CPoint(1, r));
            }
            CScreenCharGen::AppendProficiencyLine(pText, creature.GetProficiency(int16_t(nId)), uint32_t(nName));
        }
    }
}

void CScreenRecord::AppendAbilityBonusLines(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    using namespace record_sheet;
    CVisGame* pGame = Game();
    const CGameRules& rules = pGame->GetRules();
    const CDerivedStats& current = creature.GetDerivedStats();
    const CObjectSpecifier type = creature.GetAIType();
    bool bArmor = false;
    for (int16_t nStat = 3; nStat <= 6; nStat++)
        bArmor = bArmor || current.GetStat(nStat) != 0;
    if (bArmor) {
        TextDisplayAppendf(pText, "%s", "");
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(11766)));
        const std::pair<uint32_t, int16_t> mods[] = {{11770, 3}, {11767, 4}, {11769, 5}, {11768, 6}};
        for (const auto& [nStrref, nStat] : mods) {
            if (current.GetStat(nStat) != 0)
                TextDisplayAppendf(pText, "%s: %+d", static_cast<const char*>(Text(nStrref)), current.GetStat(nStat));
        }
    }
    TextDisplayAppendf(pText, "%s", "");
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(10315)));
    int32_t strength[4];
    for (int c = 0; c < 4; c++)
        strength[c] = Cell(rules, "STRMOD", c, current.m_STR) + Cell(rules, "STRMODEX", c, current.m_STRExtra);
    AppendBonusLine(pText, strength[0], 10332);
    AppendBonusLine(pText, strength[1], 10336);
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(10337)), strength[2]);
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(10338)), strength[3]);
    AppendBonusLine(pText, Cell(rules, "DEXMOD", 2, current.m_DEX), 10339);
    AppendBonusLine(pText, Cell(rules, "DEXMOD", 1, current.m_DEX), 10340);
    AppendBonusLine(pText, Cell(rules, "DEXMOD", 0, current.m_DEX), 10341);
    const class_parts::CParts parts = class_parts::Of(type.GetClass());
    int32_t nConBonus = 0, nMinRoll = 0;
    rules.GetConHitPointBonus(parts.nCount > 0 ? parts.parts[0] : type.GetClass(), uint8_t(current.m_CON), nConBonus,
                              nMinRoll);
    AppendBonusLine(pText, nConBonus, 10342);
    if (class_parts::MatchClass(type, 1) || class_parts::MatchClass(type, 5))
        TextDisplayAppendf(pText, "%s: %d%%", static_cast<const char*>(Text(10343)),
                           Cell(rules, "INTMOD", 0, current.m_INT));
    const int16_t nReputation = pGame->GetReputation();
    AppendBonusLine(pText, Cell(rules, "RModCHR", 0, current.m_CHR - 1) + Cell(rules, "RModRep", 0, nReputation - 1),
                    10347);
    const bool bPriest = class_parts::MatchClass(type, 3) || class_parts::MatchClass(type, 11) ||
                         class_parts::MatchClass(type, 12) || class_parts::MatchClass(type, 6);
    int32_t nBonus = 0;
    if (bPriest)
        rules.GetMaxPriestSpells(type, current, 1, nBonus);
    if (bPriest && nBonus > 0) {
        TextDisplayAppendf(pText, "%s", "");
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(10344)));
        for (int nLevel = 1; nLevel <= 7 && nBonus > 0; nLevel++) {
            SetToken("SPELLLEVEL", Decimal(nLevel));
            AppendBonusLine(pText, nBonus, 10345);
            nBonus = 0;
            if (nLevel < 7)
                rules.GetMaxPriestSpells(type, current, nLevel + 1, nBonus);
        }
    }
}

void CScreenRecord::AppendResistanceLines(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    using namespace record_sheet;
    const CDerivedStats& current = creature.GetDerivedStats();
    TextDisplayAppendf(pText, "%s", "");
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(32204)));
    bool bAny = false;
    for (int16_t nStat : {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 73, 74}) {
        const int32_t nValue = current.GetStat(nStat);
        if (nValue == 0)
            continue;
        bAny = true;
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(uint32_t(GetStatNameStrref(nStat)))), nValue);
    }
    if (!bAny)
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(61560)));
    int32_t nPoints = 0;
    const int32_t nStyle = creature.GetWeaponStyle(nPoints);
    if (nStyle > 0) {
        TextDisplayAppendf(pText, "%s", "");
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(32131)));
        AppendWeaponStyleLines(pText, nStyle, nPoints);
    }
}
