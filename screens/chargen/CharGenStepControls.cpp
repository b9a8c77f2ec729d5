// The controls of character generation's ability and racial-enemy panels.

#include "screens/chargen/CharGenStepControls.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace chargen_step_controls {

constexpr int32_t kAbilityHelp[CScreenCharGen::kAbilityCount] = {9582, 9584, 9583, 9585, 9586, 9587};
constexpr uint32_t kAbilityHelpText = 29, kHatedRaceHelpText = 2;
constexpr int32_t kAtMinimum = 14840, kAtMaximum = 14838, kChooseHatedRace = 17256;
constexpr uint32_t kFirstAbilityButton = 16, kLastAbilityButton = 27, kFirstAbilitySpot = 30, kLastAbilitySpot = 35;
constexpr uint32_t kFirstHatedRaceRow = 6;
constexpr int32_t kHatedRaceVisible = 11, kHatedRaceLargestPage = 10;
constexpr uint8_t kNoHatedRace = 255;

CScreenCharGen* StepScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr; }

// The screen and its creature, both or neither.
bool Find(CScreenCharGen*& pScreen, CGameSprite*& pCreature)
{
    pScreen = StepScreen();
    pCreature = pScreen != nullptr ? pScreen->Creature() : nullptr;
    return pCreature != nullptr;
}

void SetToken(const char* pszToken, int32_t nValue)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CString strValue;
    strValue.Format("%d", nValue);
    g_pOstrelMesoth->GetTlkTable().SetToken(pszToken, strValue);
}

}  // namespace chargen_step_controls

using namespace chargen_step_controls;

int32_t CharGenAbilityOfControl(uint32_t nId)
{
    if (nId >= kFirstAbilityButton && nId <= kLastAbilityButton)
        return int32_t(nId - kFirstAbilityButton) / 2;
    if (nId >= kFirstAbilitySpot && nId <= kLastAbilitySpot)
        return int32_t(nId - kFirstAbilitySpot);
    return -1;
}

void CharGenShowAbilityHelp(CScreenCharGen& screen, int32_t nAbility)
{
    if (nAbility < 0 || nAbility >= CScreenCharGen::kAbilityCount)
        return;
    SetToken("MINIMUM", screen.GetAbilityMin(nAbility));
    SetToken("MAXIMUM", screen.GetAbilityMax(nAbility));
    screen.SetControlTextStrref(CScreenCharGen::kAbilityPanel, kAbilityHelpText, kAbilityHelp[nAbility]);
}

// ---- Panel 4 ----

CUIControlButtonCharGenP4C2::CUIControlButtonCharGenP4C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 11982)
{
}

void CUIControlButtonCharGenP4C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    if (!Find(pScreen, pCreature))
        return;
    pScreen->RollAbilities(*pCreature);
    pScreen->UpdatePopupPanel(CScreenCharGen::kAbilityPanel, pCreature);
}

CUIControlButtonCharGenP4C37::CUIControlButtonCharGenP4C37(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 17373)
{
}

void CUIControlButtonCharGenP4C37::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    if (!Find(pScreen, pCreature))
        return;
    const CCreatureFileHeader& stats = pCreature->GetBaseStats();
    pScreen->StoreAbilities(stats.m_STR, stats.m_STRExtra, stats.m_DEX, stats.m_CON, stats.m_INT, stats.m_WIS,
                            stats.m_CHR, pScreen->GetAbilityPointsLeft());
    pScreen->UpdatePopupPanel(CScreenCharGen::kAbilityPanel, pCreature);
}

CUIControlButtonCharGenP4C38::CUIControlButtonCharGenP4C38(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 17374)
{
}

void CUIControlButtonCharGenP4C38::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    if (!Find(pScreen, pCreature))
        return;
    if (!pScreen->IsStoredAbilitiesEmpty()) {
        CCreatureFileHeader& stats = pCreature->GetBaseStats();
        int32_t nPoints = pScreen->GetAbilityPointsLeft();
        pScreen->RecallAbilities(stats.m_STR, stats.m_STRExtra, stats.m_DEX, stats.m_CON, stats.m_INT, stats.m_WIS,
                                 stats.m_CHR, nPoints);
        pScreen->SetAbilityPointsLeft(nPoints);
    }
    pScreen->UpdatePopupPanel(CScreenCharGen::kAbilityPanel, pCreature);
}

CUIControlButtonRepeatCharGenP4C16::CUIControlButtonRepeatCharGenP4C16(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

bool CUIControlButtonRepeatCharGenP4C16::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive() || (GetClickFlags() & kClickLeft) == 0)
        return false;
    if (CScreenCharGen* pScreen = StepScreen())
        CharGenShowAbilityHelp(*pScreen, CharGenAbilityOfControl(GetId()));
    return CUIControlButtonRepeat::OnLButtonDown(pt);
}

void CUIControlButtonRepeatCharGenP4C16::OnRepeat()
{
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    const int32_t nAbility = CharGenAbilityOfControl(GetId());
    if (!Find(pScreen, pCreature) || nAbility < 0)
        return;
    uint8_t& nValue = CScreenCharGen::AbilityByte(*pCreature, nAbility);
    const bool bPlus = (GetId() % 2) == 0;
    bool bChanged = false;
    if (!bPlus) {
        if (nValue <= pScreen->GetAbilityMin(nAbility)) {
            pScreen->SetControlTextStrref(CScreenCharGen::kAbilityPanel, kAbilityHelpText, kAtMinimum);
        } else {
            nValue--;
            pScreen->SetAbilityPointsLeft(pScreen->GetAbilityPointsLeft() + 1);
            bChanged = true;
        }
    } else if (pScreen->GetAbilityPointsLeft() > 0) {
        if (nValue >= pScreen->GetAbilityMax(nAbility)) {
            pScreen->SetControlTextStrref(CScreenCharGen::kAbilityPanel, kAbilityHelpText, kAtMaximum);
        } else {
            nValue++;
            pScreen->SetAbilityPointsLeft(pScreen->GetAbilityPointsLeft() - 1);
            bChanged = true;
        }
    }
    if (bChanged)
        pScreen->UpdatePopupPanel(CScreenCharGen::kAbilityPanel, pCreature);
}

void CUIControlButtonHotspotCharGenAbility::OnHotspot(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = StepScreen())
        CharGenShowAbilityHelp(*pScreen, CharGenAbilityOfControl(GetId()));
}

// ---- Panel 15 ----

CUIControlButtonToggleCharGenP15C6::CUIControlButtonToggleCharGenP15C6(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record)
{
}

void CUIControlButtonToggleCharGenP15C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (!Find(pScreen, pCreature) || pGame == nullptr || GetId() < kFirstHatedRaceRow)
        return;
    const int64_t nRow = int64_t(pScreen->GetHatedRaceTop()) + (GetId() - kFirstHatedRaceRow);
    if (nRow >= pScreen->GetHatedRaceCount())
        return;
    const CGameRules& rules = pGame->GetRules();
    uint8_t& nHated = pCreature->GetBaseStats().m_hatedRace;
    const uint8_t nRace = rules.GetHatedRace2(int16_t(nRow));
    if (nHated == nRace) {
        nHated = kNoHatedRace;
        pScreen->SetControlTextStrref(CScreenCharGen::kHatedRacePanel, kHatedRaceHelpText, kChooseHatedRace);
    } else {
        nHated = nRace;
        pScreen->SetControlTextStrref(CScreenCharGen::kHatedRacePanel, kHatedRaceHelpText,
                                      rules.GetHatedRace3(int16_t(nRow)));
    }
    pScreen->UpdatePopupPanel(CScreenCharGen::kHatedRacePanel, pCreature);
}

CUIControlScrollBarCharGenP15C1::CUIControlScrollBarCharGenP15C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

namespace chargen_step_controls {

int64_t HighestHatedRaceTop(const CScreenCharGen& screen)
{
    const int64_t nHighest = int64_t(screen.GetHatedRaceCount()) - kHatedRaceVisible;
    return nHighest > 0 ? nHighest : 0;
}

int32_t HatedRacePage(int32_t nLines)
{
    return nLines < 0 || nLines > kHatedRaceLargestPage ? kHatedRaceLargestPage : nLines;
}

}  // namespace chargen_step_controls

void CUIControlScrollBarCharGenP15C1::MoveTop(int64_t nTop, bool bForce)
{
    CScreenCharGen* pScreen = nullptr;
    CGameSprite* pCreature = nullptr;
    if (!Find(pScreen, pCreature))
        return;
    const int64_t nHighest = HighestHatedRaceTop(*pScreen);
    nTop = nTop < 0 ? 0 : nTop > nHighest ? nHighest : nTop;
    if (!bForce && nTop == pScreen->GetHatedRaceTop())
        return;
    pScreen->SetHatedRaceTop(int32_t(nTop));
    pScreen->UpdatePopupPanel(CScreenCharGen::kHatedRacePanel, pCreature);
    UpdateScrollBar(int16_t(nTop), int16_t(pScreen->GetHatedRaceCount()), int16_t(kHatedRaceVisible));
}

void CUIControlScrollBarCharGenP15C1::OnScroll()
{
    CScreenCharGen* pScreen = StepScreen();
    if (pScreen == nullptr)
        return;
    // A track of no length gives no position: the top stays.
    const int64_t nTrack = GetTravel();
    if (nTrack <= 0) {
        MoveTop(pScreen->GetHatedRaceTop(), true);
        return;
    }
    MoveTop(int64_t(GetThumbOffset()) * HighestHatedRaceTop(*pScreen) / nTrack, true);
}

void CUIControlScrollBarCharGenP15C1::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = StepScreen())
        MoveTop(int64_t(pScreen->GetHatedRaceTop()) - 1, false);
}

void CUIControlScrollBarCharGenP15C1::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = StepScreen())
        MoveTop(int64_t(pScreen->GetHatedRaceTop()) + 1, false);
}

void CUIControlScrollBarCharGenP15C1::PageUp(int32_t nLines)
{
    if (CScreenCharGen* pScreen = StepScreen())
        MoveTop(int64_t(pScreen->GetHatedRaceTop()) - HatedRacePage(nLines), false);
}

void CUIControlScrollBarCharGenP15C1::PageDown(int32_t nLines)
{
    if (CScreenCharGen* pScreen = StepScreen())
        MoveTop(int64_t(pScreen->GetHatedRaceTop()) + HatedRacePage(nLines), false);
}

void RegisterCharGenStepControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP4C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP4C37);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP4C38);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatCharGenP4C16);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP15C6);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarCharGenP15C1);
    RegisterCharGenSkillControlClasses();
    // The framework's help spot of the ability rows answers here.
    RegisterControlClass("CUIControlButtonHotspotCharGenP4C30", &MakeControl<CUIControlButtonHotspotCharGenAbility>,
                         CUIControlButtonHotspotCharGenAbility::kRecordSize);
}
