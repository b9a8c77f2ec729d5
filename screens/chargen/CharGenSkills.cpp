// The thief-skill panel of character generation: the points to spend, the
// six visible rows of the seven skills with their plus and minus buttons,
// help spots and scroll bar.

#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/chargen/CharGenStepControls.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace chargen_skills {

constexpr int32_t kSkillCount = 7, kSkillRows = 6;
// The rule-table names of the skills by index.
constexpr const char* kSkillNames[kSkillCount] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                                  "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};
constexpr uint8_t kMoveSilently = 3, kHideInShadows = 4;
// Plus and minus of rows 0-5.
constexpr uint32_t kRowButtons[kSkillRows][2] = {{11, 12}, {13, 14}, {15, 16}, {17, 18}, {27, 28}, {29, 30}};
constexpr uint32_t kFirstSkillSpot = 21, kLastSkillSpot = 26;
constexpr uint32_t kTitleLabel = 0x10000000, kFirstValueLabel = 0x10000001, kPointsLabel = 0x10000007,
                   kFirstNameLabel = 0x10000008;
constexpr uint32_t kSkillHelpText = 19, kSkillBar = 32;
constexpr int32_t kTitle = 11983, kSetUpHelp = 17248;
constexpr int32_t kSkillAtTop = 14841, kSkillCannotFall = 14842;
constexpr int32_t kHighestSkill = 250;

CScreenCharGen* SkillScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr; }

const CGameRules* SkillRules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

CString SkillText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

// The row of a plus or minus button (and whether it is the plus), or of a
// help spot; -1 for none.
int32_t RowOfButton(uint32_t nId, bool& bPlus)
{
    for (int32_t nRow = 0; nRow < kSkillRows; nRow++)
        for (int n = 0; n < 2; n++)
            if (kRowButtons[nRow][n] == nId) {
                bPlus = n == 0;
                return nRow;
            }
    if (nId >= kFirstSkillSpot && nId <= kLastSkillSpot)
        return int32_t(nId - kFirstSkillSpot);
    return -1;
}

void ShowSkillHelp(CScreenCharGen& screen, int32_t nRow)
{
    const int32_t nSkill = screen.GetSkillTop() + nRow;
    if (nRow >= 0 && nSkill < kSkillCount)
        screen.SetControlTextStrref(CScreenCharGen::kThiefSkillPanel, kSkillHelpText,
                                    CGameSprite::GetThiefSkillHelpStrRef(uint8_t(nSkill)));
}

}  // namespace chargen_skills

using namespace chargen_skills;

bool CScreenCharGen::IsThiefSkillAvailable(const CGameSprite& creature, int32_t nSkill)
{
    const CGameRules* pRules = SkillRules();
    if (pRules == nullptr || nSkill < 0 || nSkill >= kSkillCount)
        return false;
    // A class that spends on stealth as one skill has no separate two.
    if ((nSkill == kMoveSilently || nSkill == kHideInShadows) && pRules->GetThiefSkillPoints(creature, "STEALTH", 0) > 0)
        return false;
    return pRules->GetThiefSkillPoints(creature, kSkillNames[nSkill], 0) > 0;
}

void CScreenCharGen::ResetThiefSkillPanel(CGameSprite& creature)
{
    creature.ProcessEffectList();
    for (uint8_t n = 0; n < kSkillCount; n++)
        creature.SetThiefSkill(n, 0);
    const CGameRules* pRules = SkillRules();
    m_nThiefSkillPointsLeft = pRules != nullptr ? pRules->GetThiefStartPoints(creature) : 0;
    for (uint8_t n = 0; n < kSkillCount; n++)
        m_nSkillAtEntry[n] = creature.GetThiefSkill(n, 0, true);
    CString strPoints;
    strPoints.Format("%d", m_nThiefSkillPointsLeft);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("number", strPoints);
    if (CUIPanel* pPanel = Panel(kThiefSkillPanel))
        LabelSetTextf(pPanel, kTitleLabel, "%s", static_cast<const char*>(SkillText(kTitle)));
    SetControlTextStrref(kThiefSkillPanel, kSkillHelpText, kSetUpHelp);
    m_nSkillTop = 0;
}

void CScreenCharGen::UpdateThiefSkillPanel(CGameSprite& creature)
{
    CUIPanel* pPanel = Panel(kThiefSkillPanel);
    if (pPanel == nullptr)
        return;
    LabelSetTextf(pPanel, kPointsLabel, "%d", m_nThiefSkillPointsLeft);
    if (m_nSkillTop > kSkillCount - kSkillRows)
        m_nSkillTop = kSkillCount - kSkillRows;
    for (int32_t nRow = 0; nRow < kSkillRows; nRow++) {
        const uint8_t nSkill = uint8_t(m_nSkillTop + nRow);
        LabelSetTextf(pPanel, kFirstValueLabel + uint32_t(nRow), "%d%%", creature.GetThiefSkill(nSkill, 0, false));
        LabelSetTextf(pPanel, kFirstNameLabel + uint32_t(nRow), "%s",
                      static_cast<const char*>(SkillText(CGameSprite::GetThiefSkillNameStrRef(nSkill))));
        const bool bAvailable = IsThiefSkillAvailable(creature, nSkill);
        for (uint32_t nId : kRowButtons[nRow]) {
            if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId))) {
                pButton->SetActive(bAvailable);
                pButton->SetEnabled(bAvailable);
            }
        }
    }
    if (auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kSkillBar)))
        pBar->UpdateScrollBar(int16_t(m_nSkillTop), kSkillCount, kSkillRows);
}

// ---- Controls ----

CUIControlButtonRepeatCharGenP6C11::CUIControlButtonRepeatCharGenP6C11(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

bool CUIControlButtonRepeatCharGenP6C11::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive() || (GetClickFlags() & kClickLeft) == 0)
        return false;
    bool bPlus = false;
    if (CScreenCharGen* pScreen = SkillScreen())
        ShowSkillHelp(*pScreen, RowOfButton(GetId(), bPlus));
    return CUIControlButtonRepeat::OnLButtonDown(pt);
}

void CUIControlButtonRepeatCharGenP6C11::OnRepeat()
{
    CScreenCharGen* pScreen = SkillScreen();
    CGameSprite* pCreature = pScreen != nullptr ? pScreen->Creature() : nullptr;
    bool bPlus = false;
    const int32_t nRow = RowOfButton(GetId(), bPlus);
    if (pCreature == nullptr || nRow < 0)
        return;
    const uint8_t nSkill = uint8_t(pScreen->GetSkillTop() + nRow);
    const int32_t nBase = pCreature->GetThiefSkill(nSkill, 0, true);
    const int32_t nEffective = pCreature->GetThiefSkill(nSkill, 0, false);
    bool bChanged = false;
    if (bPlus) {
        if (pScreen->GetThiefSkillPointsLeft() <= 0)
            return;
        if (nEffective >= kHighestSkill) {
            pScreen->SetControlTextStrref(CScreenCharGen::kThiefSkillPanel, kSkillHelpText, kSkillAtTop);
        } else {
            pCreature->SetThiefSkill(nSkill, uint8_t(nBase + 1));
            pScreen->AddThiefSkillPoints(-1);
            bChanged = true;
        }
    } else if (nEffective >= nBase && nBase > 0 && nBase > pScreen->GetSkillAtEntry(nSkill)) {
        pCreature->SetThiefSkill(nSkill, uint8_t(nBase - 1));
        pScreen->AddThiefSkillPoints(1);
        bChanged = true;
    } else {
        pScreen->SetControlTextStrref(CScreenCharGen::kThiefSkillPanel, kSkillHelpText, kSkillCannotFall);
    }
    if (bChanged)
        pScreen->UpdatePopupPanel(CScreenCharGen::kThiefSkillPanel, pCreature);
}

void CUIControlButtonHotspotCharGenSkill::OnHotspot(const CPoint& pt)
{
    (void)pt;
    bool bPlus = false;
    if (CScreenCharGen* pScreen = SkillScreen())
        ShowSkillHelp(*pScreen, RowOfButton(GetId(), bPlus));
}

CUIControlScrollBarCharGenP6C32::CUIControlScrollBarCharGenP6C32(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

void CUIControlScrollBarCharGenP6C32::MoveTop(int64_t nTop)
{
    CScreenCharGen* pScreen = SkillScreen();
    CGameSprite* pCreature = pScreen != nullptr ? pScreen->Creature() : nullptr;
    if (pCreature == nullptr)
        return;
    pScreen->SetSkillTop(int32_t(nTop < 0 ? 0 : nTop > kSkillCount ? kSkillCount : nTop));
    pScreen->UpdatePopupPanel(CScreenCharGen::kThiefSkillPanel, pCreature);
}

void CUIControlScrollBarCharGenP6C32::OnScroll()
{
    CScreenCharGen* pScreen = SkillScreen();
    if (pScreen == nullptr)
        return;
    // A track of no length gives no position: the top stays.
    const int64_t nTrack = GetTravel();
    MoveTop(nTrack <= 0 ? pScreen->GetSkillTop() : int64_t(GetThumbOffset()) * kSkillCount / nTrack);
}

void CUIControlScrollBarCharGenP6C32::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = SkillScreen())
        MoveTop(int64_t(pScreen->GetSkillTop()) - 1);
}

void CUIControlScrollBarCharGenP6C32::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = SkillScreen())
        MoveTop(int64_t(pScreen->GetSkillTop()) + 1);
}

void CUIControlScrollBarCharGenP6C32::PageUp(int32_t nLines)
{
    if (CScreenCharGen* pScreen = SkillScreen())
        MoveTop(int64_t(pScreen->GetSkillTop()) - (nLines < 3 ? nLines : 3));
}

void CUIControlScrollBarCharGenP6C32::PageDown(int32_t nLines)
{
    if (CScreenCharGen* pScreen = SkillScreen())
        MoveTop(int64_t(pScreen->GetSkillTop()) + (nLines < 3 ? nLines : 3));
}

void RegisterCharGenSkillControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatCharGenP6C11);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarCharGenP6C32);
    // The framework's help spot of the skill rows answers here.
    RegisterControlClass("CUIControlButtonHotspotCharGenP6C21", &MakeControl<CUIControlButtonHotspotCharGenSkill>,
                         CUIControlButtonHotspotCharGenSkill::kRecordSize);
}
