// The distribution of points on the record screen's popups: proficiency and
// thief-skill points of a level-up (panel 3), the starting thief skills of
// a new thief class (panel 7) and the starting proficiencies of a new class
// (panel 15).

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace record_allotment {

constexpr int32_t kSkillCeiling = 250;
constexpr int kSkillCount = 8, kStealth = 7, kMoveSilently = 3, kHideInShadows = 4;
const char* const kSkillColumns[kSkillCount] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                                "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS",  "STEALTH"};
constexpr int32_t kFirstRow = 8, kLastRow = 31;
constexpr uint32_t kPlainClassKit = 0x4000;
constexpr uint8_t kRanger = 12;
constexpr int16_t kRangerProficiency = 114;

// Panel 3.
constexpr uint32_t kLevelUpText = 110, kProficiencyBar = 108, kThiefSkillBar = 109;
constexpr uint32_t kProficiencyPointsLabel = 0x10000024, kThiefPointsLabel = 0x10000025;
constexpr uint32_t kProficiencyNames = 0x10000018, kSkillValues = 0x1000002B, kSkillNames = 0x10000020;
constexpr uint32_t kNameLabel = 0x1000005A, kClassLabel = 0x1000006A, kHitPointsLabel = 0x10000028,
                   kCharGenLabel = 0x1000007E;
constexpr uint32_t kAbilityButton = 126;
// Panel 7.
constexpr uint32_t kThiefPanel = 7, kThiefText = 22, kThiefBar = 26, kThiefDone = 25;
constexpr uint32_t kThiefPoints = 0x10000008, kThiefValues = 0x10000009, kThiefNames = 0x10000000;
constexpr uint32_t kThiefPairs[4][2] = {{9, 10}, {16, 17}, {18, 19}, {20, 21}};
// Panel 15.
constexpr uint32_t kProficiencyPanel = 15, kProficiencyText = 74, kProficiencyBar15 = 78, kProficiencyDone = 76;
constexpr uint32_t kProficiencyPoints15 = 0x10000028, kProficiencyNames15 = 0x10000029;

CString Text(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void SetLabel(CUIPanel* pPanel, uint32_t nId, const CString& strText)
{
    if (auto* pLabel = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) : nullptr) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

void SetNumber(CUIPanel* pPanel, uint32_t nId, int64_t nValue, bool bPercent = false)
{
    CString strText;
    strText.Format(bPercent ? "%d%%" : "%d", int32_t(nValue));
    SetLabel(pPanel, nId, strText);
}

// Active and drawn, or inactive and not drawn.
void ShowControl(CUIPanel* pPanel, uint32_t nId, bool bShow)
{
    if (CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(nId) : nullptr) {
        pControl->SetActive(bShow);
        pControl->SetInactiveRender(bShow);
        pControl->InvalidateRect(nullptr);
    }
}

void EnableButton(CUIPanel* pPanel, uint32_t nId, bool bEnable)
{
    if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId)) : nullptr)
        pButton->SetEnabled(bEnable);
}

CUIControlTextDisplay* TextArea(CUIPanel* pPanel, uint32_t nId)
{
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nId)) : nullptr;
}

void ShowText(CScreenRecord& screen, CUIPanel* pPanel, uint32_t nId, int32_t nStrref)
{
    if (CUIControlTextDisplay* pText = TextArea(pPanel, nId)) {
        pText->RemoveAll();
        screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(nStrref)));
    }
}

void UpdateBar(CUIPanel* pPanel, uint32_t nId, int32_t nTop, int32_t nCount, int32_t nVisible)
{
    if (auto* pBar = pPanel != nullptr ? dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(nId)) : nullptr)
        pBar->UpdateScrollBar(int16_t(std::max(0, nTop)), int16_t(nCount), int16_t(nVisible));
}

bool SkillAvailable(const CGameRules& rules, CGameSprite& creature, int nSkill, uint8_t nClass = 0)
{
    return rules.GetThiefSkillPoints(creature, kSkillColumns[nSkill], nClass) != 0;
}

}  // namespace record_allotment

// ---- Shared ----

int32_t CScreenRecord::GetLevelUpAllowance(CGameSprite& creature, int32_t nRow) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CGameRules& rules = pGame->GetRules();
    const CObjectSpecifier type = creature.GetAIType();
    uint8_t nActive = 0, nFormer = 0;
    type.SplitMultiClass(creature.GetFlags(), nActive, nFormer);
    const bool bMatch = class_parts::MatchClass(type, nFormer);
    return rules.GetMaxProficiency(type.GetClass(), nActive, nFormer, bMatch ? 1 : 0,
                                   rules.GetWeaponProficiencyId(nRow), creature.GetKit());
}

int32_t CScreenRecord::GetDualClassAllowance(CGameSprite& creature, int32_t nRow) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CGameRules& rules = pGame->GetRules();
    const uint8_t nClass = creature.GetAIType().GetClass();
    uint8_t nCombined = 0;
    CGameRules::GetMultiClassId(nClass, m_nDualClassTarget, nCombined);
    return rules.GetMaxProficiency(nCombined, m_nDualClassTarget, nClass, 0, rules.GetWeaponProficiencyId(nRow),
                                   creature.GetKit());
}

int32_t CScreenRecord::RowForThumb(int32_t nThumb, int32_t nTrack, int32_t nRows, int32_t nCurrent)
{
    // A bar with no track has nowhere to drag: the list stays where it is.
    if (nTrack <= 0)
        return nCurrent;
    return int32_t(std::clamp<int64_t>(int64_t(nThumb) * nRows / nTrack, 0, nRows));
}

// The rows of panel 3's skill list: the available skills from the first
// thief-skill row on, move silently and hide in shadows giving way to
// stealth when the class has it. The press, the change and the value label
// all use this rule.
int32_t CScreenRecord::GetLevelUpSkillOfRow(CGameSprite& creature, int32_t nRow) const
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    if (pGame == nullptr || nRow < 0)
        return -1;
    const CGameRules& rules = pGame->GetRules();
    const bool bStealth = SkillAvailable(rules, creature, kStealth);
    int32_t nSeen = 0;
    for (int nSkill = m_nThiefSkillFirstRow; nSkill < kSkillCount; nSkill++) {
        if (bStealth && (nSkill == kMoveSilently || nSkill == kHideInShadows))
            continue;
        if (!SkillAvailable(rules, creature, nSkill))
            continue;
        if (nSeen++ == nRow)
            return nSkill;
    }
    return -1;
}

// ---- Panel 3 ----

void CScreenRecord::UpdateLevelUpPanel(CGameSprite* pCreature)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kLevelUpPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    // 1-2
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kProficiencyBar)));
    ShowControl(pPanel, kCharGenLabel, m_bFromCharGen);
    for (uint32_t nId : {kHitPointsLabel, kNameLabel, kClassLabel})
        ShowControl(pPanel, nId, !m_bFromCharGen);
    if (!m_bFromCharGen) {
        CString strClass;
        rules.GetClassNameLower(pCreature->GetAIType().GetClass(), pCreature->GetKit(), pCreature->GetFlags(), strClass,
                                pCreature);
        SetLabel(pPanel, kClassLabel, strClass);
        const int32_t nName = int32_t(pCreature->GetBaseStats().m_nameStrref);
        SetLabel(pPanel, kNameLabel, nName == -1 ? pCreature->GetName() : Text(nName));
    }
    // 3-4: the proficiency rows.
    SetNumber(pPanel, kProficiencyPointsLabel, m_nProficiencyPoints);
    m_nProficiencyFirstRow = uint16_t(std::clamp<int32_t>(m_nProficiencyFirstRow, kFirstRow, 25));
    for (uint32_t k = 0; k < 7; k++) {
        const int32_t nRow = m_nProficiencyFirstRow + int32_t(k);
        SetLabel(pPanel, kProficiencyNames + k, Text(rules.FindWeaponProficiency(rules.GetWeaponProficiencyId(nRow))));
        const bool bAllowed = GetLevelUpAllowance(*pCreature, nRow) != 0;
        ShowControl(pPanel, 2 * k + 1, bAllowed);
        ShowControl(pPanel, 2 * k + 2, bAllowed);
    }
    // 5-9: the skill rows.
    SetNumber(pPanel, kThiefPointsLabel, m_nThiefSkillPoints);
    m_nThiefSkillFirstRow = std::min(m_nThiefSkillFirstRow, m_nLargestThiefSkillFirstRow);
    for (uint32_t s = 0; s < 4; s++) {
        SetLabel(pPanel, kSkillValues + s, CString());
        SetLabel(pPanel, kSkillNames + s, CString());
        ShowControl(pPanel, 120 + s, false);
        if (CUIControlBase* pHotspot = pPanel->GetControl(120 + s))
            pHotspot->SetActive(false);
    }
    for (uint32_t nId = 17; nId <= 24; nId++)
        ShowControl(pPanel, nId, false);
    const bool bStealth = SkillAvailable(rules, *pCreature, kStealth);
    int32_t nAvailable = 0;
    for (int nSkill = 0; nSkill < kSkillCount; nSkill++) {
        if (!(bStealth && (nSkill == kMoveSilently || nSkill == kHideInShadows)) &&
            SkillAvailable(rules, *pCreature, nSkill))
            nAvailable++;
    }
    for (uint32_t s = 0; s < 4; s++) {
        const int32_t nSkill = GetLevelUpSkillOfRow(*pCreature, int32_t(s));
        if (nSkill < 0)
            break;
        SetNumber(pPanel, kSkillValues + s, pCreature->GetThiefSkill(uint8_t(nSkill), 0, false), true);
        SetLabel(pPanel, kSkillNames + s, Text(CGameSprite::GetThiefSkillNameStrRef(uint8_t(nSkill))));
    }
    if (nAvailable < 5)
        ShowControl(pPanel, kThiefSkillBar, false);
    // 10: a thief class resting as the old class gets no skill buttons.
    const CObjectSpecifier type = pCreature->GetAIType();
    uint8_t nActive = 0, nFormer = 0;
    type.SplitMultiClass(pCreature->GetFlags(), nActive, nFormer);
    if (!(nActive != nFormer && nFormer == 4)) {
        const int32_t nRows = std::clamp(nAvailable - int32_t(m_nThiefSkillFirstRow), 0, 4);
        const bool bButtons = rules.GetThiefLevelPoints(*pCreature) != 0;
        for (int32_t s = 1; s <= nRows; s++) {
            if (CUIControlBase* pHotspot = pPanel->GetControl(uint32_t(119 + s)))
                pHotspot->SetActive(true);
            ShowControl(pPanel, uint32_t(15 + 2 * s), bButtons);
            ShowControl(pPanel, uint32_t(16 + 2 * s), bButtons);
        }
    }
    // 11-12
    const bool bDone = IsDoneButtonEnabled(pCreature);
    EnableButton(pPanel, 0, bDone && (m_bNoAbilityAvailable != 0 || m_bFromCharGen));
    if (CUIControlBase* pAbility = pPanel->GetControl(kAbilityButton)) {
        pAbility->SetActive(!m_bFromCharGen);
        pAbility->SetInactiveRender(true);
        EnableButton(pPanel, kAbilityButton, !m_bFromCharGen && bDone && m_bNoAbilityAvailable == 0);
    }
    if (m_bFromCharGen) {
        for (uint32_t nId : {kSidePanel, kPortraitPanel}) {
            if (CUIPanel* pBelow = Panel(nId))
                pBelow->SetInactiveRender(false);
        }
    }
    // 13
    UpdateBar(pPanel, kProficiencyBar, m_nProficiencyFirstRow - kFirstRow, 24, 8);
    UpdateBar(pPanel, kThiefSkillBar, m_nThiefSkillFirstRow, 7, 4);
    pPanel->InvalidateRect(nullptr);
}

void CScreenRecord::OnLevelUpProficiencyButton(uint32_t nId)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    if (pGame == nullptr || nId < 1 || nId > 14)
        return;
    const CGameRules& rules = pGame->GetRules();
    const int32_t nRow = m_nProficiencyFirstRow + int32_t((nId - 1) / 2);
    const int16_t nProficiency = int16_t(rules.GetWeaponProficiencyId(nRow));
    ShowText(*this, Panel(kLevelUpPanel), kLevelUpText, rules.GetWeaponProficiencyEntry(nProficiency));
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr)
        return;
    const int32_t nLow = std::max(0, pCreature->GetProficiency(nProficiency));
    if (nId % 2 == 0) {
        if (GetProficiencySnapshot(nRow) < nLow) {
            pCreature->SetProficiency(nProficiency, nLow - 1, true);
            m_nProficiencyPoints++;
        }
    } else if (m_nProficiencyPoints >= 1 && nLow < GetLevelUpAllowance(*pCreature, nRow)) {
        pCreature->SetProficiency(nProficiency, nLow + 1, true);
        m_nProficiencyPoints--;
    }
    UpdatePopupPanel(GetTopPanelId(), pCreature);
    if (CUIPanel* pPanel = Panel(kLevelUpPanel))
        pPanel->InvalidateRect(nullptr);
}

void CScreenRecord::OnLevelUpThiefSkillPress(uint32_t nId)
{
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr || nId < 17 || nId > 24)
        return;
    const int32_t nSkill = GetLevelUpSkillOfRow(*pCreature, int32_t((nId - 17) / 2));
    if (nSkill >= 0)
        record_allotment::ShowText(*this, Panel(kLevelUpPanel), record_allotment::kLevelUpText,
                                   CGameSprite::GetThiefSkillHelpStrRef(uint8_t(nSkill)));
}

void CScreenRecord::OnLevelUpThiefSkillButton(uint32_t nId)
{
    using namespace record_allotment;
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr || nId < 17 || nId > 24)
        return;
    const uint32_t nRow = (nId - 17) / 2;
    const int32_t nSkill = GetLevelUpSkillOfRow(*pCreature, int32_t(nRow));
    // Stealth is made of two skills and has no value of its own to move.
    if (nSkill < 0 || nSkill == kStealth)
        return;
    CUIPanel* pPanel = Panel(kLevelUpPanel);
    const int32_t nBefore = m_nThiefSkillPoints;
    const int32_t nValue = pCreature->GetThiefSkill(uint8_t(nSkill), 0, false);
    const int32_t nBase = pCreature->GetThiefSkill(uint8_t(nSkill), 0, true);
    if (nId % 2 == 0) {
        if (GetThiefSkillFloor(nSkill) < nBase) {
            pCreature->SetThiefSkill(uint8_t(nSkill), uint8_t(nBase - 1));
            m_nThiefSkillPoints++;
            SetNumber(pPanel, kSkillValues + nRow, nValue - 1, true);
            SetNumber(pPanel, kThiefPointsLabel, m_nThiefSkillPoints);
        }
    } else if (m_nThiefSkillPoints >= 1 && nBase < kSkillCeiling) {
        pCreature->SetThiefSkill(uint8_t(nSkill), uint8_t(nBase + 1));
        m_nThiefSkillPoints--;
        SetNumber(pPanel, kSkillValues + nRow, nValue + 1, true);
        SetNumber(pPanel, kThiefPointsLabel, m_nThiefSkillPoints);
    }
    if (nBefore < 2)
        UpdatePopupPanel(GetTopPanelId(), pCreature);
}

// ---- Panel 7 ----

void CScreenRecord::ResetThiefSkillPanel(CGameSprite* pCreature)
{
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    pCreature->SetStateMessagePending();
    pCreature->ProcessEffectList();
    for (uint8_t n = 0; n < 7; n++)
        pCreature->SetThiefSkill(n, 0);
    m_nThiefSkillPoints = pGame->GetRules().GetThiefStartPointsForThief(*pCreature);
    for (int32_t& nFloor : m_thiefSkillFloors)
        nFloor = 0;
    m_nThiefSkillFirstRow = 0;
    CString strPoints;
    strPoints.Format("%d", m_nThiefSkillPoints);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("number", strPoints);
    record_allotment::ShowText(*this, Panel(record_allotment::kThiefPanel), record_allotment::kThiefText, 17248);
}

void CScreenRecord::UpdateThiefSkillPanel(CGameSprite* pCreature)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kThiefPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kThiefBar)));
    pCreature->SetStateMessagePending();
    pCreature->ProcessEffectList();
    SetNumber(pPanel, kThiefPoints, m_nThiefSkillPoints);
    m_nThiefSkillFirstRow = std::min<uint8_t>(m_nThiefSkillFirstRow, 3);
    // The new class is tested without the kit the old one had.
    CCreatureFileHeader& base = pCreature->GetBaseStats();
    const uint32_t nKit = base.GetKit();
    base.SetKit(kPlainClassKit);
    bool available[7] = {};
    for (int n = 0; n < 7; n++)
        available[n] = SkillAvailable(rules, *pCreature, n, m_nDualClassTarget);
    base.SetKit(nKit);
    for (uint32_t k = 0; k < 4; k++) {
        const int nSkill = m_nThiefSkillFirstRow + int(k);
        SetNumber(pPanel, kThiefValues + k, pCreature->GetThiefSkill(uint8_t(nSkill), 0, false), true);
        SetLabel(pPanel, kThiefNames + k, Text(CGameSprite::GetThiefSkillNameStrRef(uint8_t(nSkill))));
        ShowControl(pPanel, kThiefPairs[k][0], available[nSkill]);
        ShowControl(pPanel, kThiefPairs[k][1], available[nSkill]);
    }
    EnableButton(pPanel, kThiefDone, IsDoneButtonEnabled(pCreature));
    UpdateBar(pPanel, kThiefBar, m_nThiefSkillFirstRow, 7, 4);
    pPanel->InvalidateRect(nullptr);
}

void CScreenRecord::OnThiefSkillPanelButton(uint32_t nId)
{
    using namespace record_allotment;
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr)
        return;
    int32_t nRow = -1;
    bool bPlus = false;
    for (int32_t k = 0; k < 4; k++) {
        if (kThiefPairs[k][0] == nId || kThiefPairs[k][1] == nId) {
            nRow = k;
            bPlus = kThiefPairs[k][0] == nId;
        }
    }
    if (nRow < 0)
        return;
    const uint8_t nSkill = uint8_t(m_nThiefSkillFirstRow + nRow);
    const int32_t nValue = pCreature->GetThiefSkill(nSkill, 0, false);
    const int32_t nBase = pCreature->GetThiefSkill(nSkill, 0, true);
    CUIPanel* pPanel = Panel(kThiefPanel);
    if (!bPlus) {
        if (nValue < nBase || nBase < 1) {
            ShowText(*this, pPanel, kThiefText, 14842);
            return;
        }
        pCreature->SetThiefSkill(nSkill, uint8_t(nBase - 1));
        m_nThiefSkillPoints++;
        UpdatePopupPanel(GetTopPanelId(), pCreature);
    } else if (m_nThiefSkillPoints >= 1) {
        if (nValue < kSkillCeiling) {
            pCreature->SetThiefSkill(nSkill, uint8_t(std::min(nBase + 1, 255)));
            m_nThiefSkillPoints--;
            UpdatePopupPanel(GetTopPanelId(), pCreature);
        } else {
            ShowText(*this, pPanel, kThiefText, 14841);
        }
    }
}

// ---- Panel 15 ----

void CScreenRecord::ResetDualClassProficiencyPanel(CGameSprite* pCreature)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    for (int32_t nRow = 0; nRow <= kLastRow; nRow++) {
        const int16_t nId = int16_t(rules.GetWeaponProficiencyId(nRow));
        if (pCreature->GetProficiencySecond(nId) > 0)
            pCreature->SetProficiencySecond(nId, 0, true);
    }
    m_nProficiencyPoints = rules.GetProficiencySlots(m_nDualClassTarget, 0, 1);
    CString strPoints;
    strPoints.Format("%d", m_nProficiencyPoints);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("number", strPoints);
    ShowText(*this, Panel(kProficiencyPanel), kProficiencyText, 9588);
    if (m_nDualClassTarget == kRanger)
        pCreature->SetProficiencySecond(kRangerProficiency, 2, true);
    m_nProficiencyFirstRow = kLastRow + 1;
    for (int32_t nRow = kFirstRow; nRow <= kLastRow; nRow++) {
        if (GetDualClassAllowance(*pCreature, nRow) != 0) {
            m_nProficiencyFirstRow = uint16_t(nRow);
            break;
        }
    }
}

void CScreenRecord::UpdateDualClassProficiencyPanel(CGameSprite* pCreature)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kProficiencyPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kProficiencyBar15)));
    SetNumber(pPanel, kProficiencyPoints15, m_nProficiencyPoints);
    m_nProficiencyFirstRow = uint16_t(std::clamp<int32_t>(m_nProficiencyFirstRow, kFirstRow, 24));
    for (uint32_t k = 0; k < 8; k++) {
        const int32_t nRow = m_nProficiencyFirstRow + int32_t(k);
        SetLabel(pPanel, kProficiencyNames15 + k,
                 Text(rules.FindWeaponProficiency(rules.GetWeaponProficiencyId(nRow))));
        const bool bAllowed = GetDualClassAllowance(*pCreature, nRow) != 0;
        ShowControl(pPanel, 50 + 2 * k, bAllowed);
        ShowControl(pPanel, 51 + 2 * k, bAllowed);
    }
    EnableButton(pPanel, kProficiencyDone, IsDoneButtonEnabled(pCreature));
    UpdateBar(pPanel, kProficiencyBar15, m_nProficiencyFirstRow - kFirstRow, 24, 8);
    pPanel->InvalidateRect(nullptr);
}

void CScreenRecord::OnDualClassProficiencyButton(uint32_t nId)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    CGameSprite* pCreature = ShownCreature();
    if (pGame == nullptr || pCreature == nullptr || nId < 50 || nId > 65)
        return;
    const CGameRules& rules = pGame->GetRules();
    const int32_t nRow = m_nProficiencyFirstRow + int32_t((nId - 50) / 2);
    const int16_t nProficiency = int16_t(rules.GetWeaponProficiencyId(nRow));
    const int32_t nSecond = std::max(0, pCreature->GetProficiencySecond(nProficiency));
    CUIPanel* pPanel = Panel(kProficiencyPanel);
    if (nId % 2 == 1) {
        // The ranger keeps the two points its class gives.
        if (m_nDualClassTarget == kRanger && nProficiency == kRangerProficiency && nSecond < 3)
            return;
        if (nSecond > 0) {
            pCreature->SetProficiencySecond(nProficiency, nSecond - 1, true);
            m_nProficiencyPoints++;
        }
    } else if (m_nProficiencyPoints >= 1) {
        if (nSecond < GetDualClassAllowance(*pCreature, nRow) && nSecond < 2) {
            pCreature->SetProficiencySecond(nProficiency, nSecond + 1, true);
            m_nProficiencyPoints--;
        } else {
            ShowText(*this, pPanel, kProficiencyText, 15986);
        }
    }
    UpdatePopupPanel(GetTopPanelId(), pCreature);
    if (pPanel != nullptr)
        pPanel->InvalidateRect(nullptr);
}

// ---- Scroll bars and hotspots ----

void CScreenRecord::ScrollAllotmentList(uint32_t nPanel, uint32_t nBar, int32_t nDelta)
{
    if (nBar == 108 || nBar == 78)
        m_nProficiencyFirstRow = uint16_t(std::clamp<int32_t>(m_nProficiencyFirstRow + nDelta, 0, 0xFFFF));
    else
        m_nThiefSkillFirstRow = uint8_t(std::clamp<int32_t>(m_nThiefSkillFirstRow + nDelta, 0, 0xFF));
    UpdatePopupPanel(nPanel, ShownCreature());
}

void CScreenRecord::DragAllotmentList(uint32_t nPanel, uint32_t nBar, int32_t nThumb, int32_t nTrack)
{
    using namespace record_allotment;
    switch (nBar) {
    case 108:
        m_nProficiencyFirstRow =
            uint16_t(RowForThumb(nThumb, nTrack, 18, m_nProficiencyFirstRow - kFirstRow) + kFirstRow);
        break;
    case 78:
        m_nProficiencyFirstRow =
            uint16_t(RowForThumb(nThumb, nTrack, 16, m_nProficiencyFirstRow - kFirstRow) + kFirstRow);
        break;
    default: m_nThiefSkillFirstRow = uint8_t(RowForThumb(nThumb, nTrack, 7, m_nThiefSkillFirstRow)); break;
    }
    UpdatePopupPanel(nPanel, ShownCreature());
}

void CScreenRecord::OnAllotmentHotspot(uint32_t nPanel, uint32_t nId)
{
    using namespace record_allotment;
    CVisGame* pGame = Game();
    CGameSprite* pCreature = ShownCreature();
    if (pGame == nullptr || pCreature == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const auto ProficiencyHelp = [&](int32_t nRow) {
        return rules.GetWeaponProficiencyEntry(rules.GetWeaponProficiencyId(nRow));
    };
    if (nPanel == kLevelUpPanel && nId >= 112 && nId <= 118) {
        ShowText(*this, Panel(nPanel), kLevelUpText, ProficiencyHelp(m_nProficiencyFirstRow + int32_t(nId - 112)));
    } else if (nPanel == kLevelUpPanel && nId >= 120 && nId <= 123) {
        const int32_t nSkill = GetLevelUpSkillOfRow(*pCreature, int32_t(nId - 120));
        if (nSkill >= 0)
            ShowText(*this, Panel(nPanel), kLevelUpText, CGameSprite::GetThiefSkillHelpStrRef(uint8_t(nSkill)));
    } else if (nPanel == kThiefPanel && nId >= 5 && nId <= 8) {
        ShowText(*this, Panel(nPanel), kThiefText,
                 CGameSprite::GetThiefSkillHelpStrRef(uint8_t(m_nThiefSkillFirstRow + nId - 5)));
    } else if (nPanel == kProficiencyPanel && nId >= 66 && nId <= 73) {
        ShowText(*this, Panel(nPanel), kProficiencyText, ProficiencyHelp(m_nProficiencyFirstRow + int32_t(nId - 66)));
    }
}
