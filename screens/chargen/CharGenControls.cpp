// Character generation's control classes and their registration.

#include "screens/chargen/CharGenControls.h"

#include <cstdio>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "screens/chargen/CharGenStepControls.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace chargen_controls {

constexpr uint32_t kStepLabels[8] = {11956, 11957, 11959, 11958, 11960, 17372, 11961, 11963};
constexpr uint32_t kAlignmentLabels[9] = {7186, 7183, 7189, 7188, 7185, 7191, 7187, 7184, 7190};
constexpr uint32_t kAlignmentHelp[9] = {9603, 9606, 9609, 9604, 9608, 9610, 9605, 9607, 9611};
constexpr uint8_t kAlignments[9] = {0x11, 0x21, 0x31, 0x12, 0x22, 0x32, 0x13, 0x23, 0x33};
constexpr uint32_t kImportSourceLabels[3] = {53604, 53602, 13727};
constexpr uint32_t kMageClassKit = 0x40000000;
constexpr uint32_t kGnomeMageKit = 0x400;
constexpr uint8_t kGnome = 6;
constexpr int32_t kStartRows = 3;

CScreenCharGen* Screen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr; }

CString Text(int64_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

uint32_t PanelOf(const CUIPanel* pPanel) { return pPanel != nullptr ? pPanel->GetId() : 0; }

// The toggle value tables: by control id, 0 where the control stands for none.
uint32_t ValueOf(const uint32_t* pValues, size_t nCount, uint32_t nFirst, uint32_t nId)
{
    return nId >= nFirst && nId - nFirst < nCount ? pValues[nId - nFirst] : 0;
}

constexpr uint32_t kClassByControl[16] = {2, 12, 6, 3, 11, 1, 4, 5, 0, 0, 0, 0, 0, 19, 20, 2};  // controls 2-17
constexpr uint32_t kRaceByControl[7] = {1, 2, 3, 6, 5, 4, 7};                                   // controls 2-8
constexpr uint32_t kMultiClassByControl[10] = {9, 8, 7, 13, 14, 15, 16, 18, 10, 17};             // controls 2-11
constexpr uint32_t kSchoolByControl[13] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000,
                                           0, 0, 0, 0x4000, 0x80000000};  // controls 2-14
// Kit rows: controls 1-4 and 9-14 are rows 0-9.
int32_t KitRowOf(uint32_t nId)
{
    if (nId >= 1 && nId <= 4)
        return int32_t(nId - 1);
    if (nId >= 9 && nId <= 14)
        return int32_t(nId - 9 + 4);
    return -1;
}

int32_t ClassText(uint8_t nClass, uint32_t nKit, const CGameSprite& creature)
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetRules().GetClassTextStrref(nClass, nKit, creature.GetFlags()) : -1;
}

void Store(CGameSprite& creature, const CObjectSpecifier& type) { creature.SetAITypeEx(type, true, true); }

}  // namespace chargen_controls

using namespace chargen_controls;

// ---- Push buttons ----

CUIControlButtonCharGen::CUIControlButtonCharGen(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    if (nStrref >= 0)
        SetText(Text(nStrref));
}

bool CUIControlButtonCharGenEnabledOnly::OnLButtonDown(const CPoint& pt)
{
    return IsEnabled() && CUIControlButtonCharGen::OnLButtonDown(pt);
}

void CUIControlButtonCharGenEnabledOnly::OnLButtonUp(const CPoint& pt)
{
    if (IsEnabled())
        CUIControlButtonCharGen::OnLButtonUp(pt);
}

bool CUIControlButtonCharGenEnabledOnly::OnLButtonDblClk(const CPoint& pt)
{
    return IsEnabled() && CUIControlButtonCharGen::OnLButtonDblClk(pt);
}

CUIControlButtonCharGenP0C0::CUIControlButtonCharGenP0C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, -1)
{
    if (m_nId < 8)
        SetText(Text(kStepLabels[m_nId]));
}

void CUIControlButtonCharGenP0C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = Screen())
        pScreen->OpenCurrentStep();
}

CUIControlButtonCharGenP0C8::CUIControlButtonCharGenP0C8(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 11962)
{
}

void CUIControlButtonCharGenP0C8::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen != nullptr && pScreen->Creature() != nullptr)
        pScreen->AcceptCharacter();
}

CUIControlButtonCharGenP0C11::CUIControlButtonCharGenP0C11(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 15416)
{
}

void CUIControlButtonCharGenP0C11::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = Screen())
        pScreen->StepBackButton();
}

CUIControlButtonCharGenP0C13::CUIControlButtonCharGenP0C13(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 13955)
{
}

void CUIControlButtonCharGenP0C13::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen != nullptr && pScreen->Creature() != nullptr)
        pScreen->PushPopup(CScreenCharGen::kImportSourcePanel, pScreen->GetCreatureId());
}

CUIControlButtonCharGenP0C15::CUIControlButtonCharGenP0C15(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 13727)
{
}

void CUIControlButtonCharGenP0C15::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = Screen())
        pScreen->CancelCharacter();
}

CUIControlButtonCharGenP0C16::CUIControlButtonCharGenP0C16(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGenEnabledOnly(pPanel, record, 18003)
{
}

void CUIControlButtonCharGenP0C16::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen != nullptr && pScreen->Creature() != nullptr)
        pScreen->PushPopup(CScreenCharGen::kBiographyPanel, pScreen->GetCreatureId());
}

CUIControlButtonCharGenP1C0::CUIControlButtonCharGenP1C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 11973)
{
}

void CUIControlButtonCharGenP1C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = Screen())
        pScreen->OnDoneButtonClick();
}

CUIControlButtonCharGenP1C6::CUIControlButtonCharGenP1C6(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 15416)
{
}

void CUIControlButtonCharGenP1C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenCharGen* pScreen = Screen())
        pScreen->OnCancelButtonClick();
}

CUIControlButtonCharGenP2C10::CUIControlButtonCharGenP2C10(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, 11993)
{
}

void CUIControlButtonCharGenP2C10::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen != nullptr && pScreen->Creature() != nullptr)
        pScreen->PushPopup(CScreenCharGen::kMultiClassPanel, pScreen->GetCreatureId());
}

CUIControlButtonCharGenP23C4::CUIControlButtonCharGenP23C4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGenEnabledOnly(pPanel, record, 34881)
{
}

void CUIControlButtonCharGenP23C4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr || pScreen->Creature() == nullptr || !IsEnabled() || m_pPanel == nullptr)
        return;
    auto* pEditor = dynamic_cast<CUIControlTextEditor*>(m_pPanel->GetControl(CScreenCharGen::kBiographyEditor));
    if (pEditor == nullptr)
        return;
    pEditor->ClearText();
    pScreen->GetManager()->SetCapture(pEditor, CUIManager::kCaptureKeyboard);
}

CUIControlButtonCharGenP24::CUIControlButtonCharGenP24(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, -1)
{
    if (m_nId >= 1 && m_nId <= 3)
        SetText(Text(kImportSourceLabels[m_nId - 1]));
}

void CUIControlButtonCharGenP24::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr || pScreen->Creature() == nullptr)
        return;
    if (m_nId == 3) {
        pScreen->OnCancelButtonClick();
        return;
    }
    pScreen->SetImportSource(m_nId == 1 ? 0 : 1);
    pScreen->ReplaceTopPopup(CScreenCharGen::kImportPanel, pScreen->GetCreatureId());
}

CUIControlButtonCharGenP25C2::CUIControlButtonCharGenP25C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonCharGen(pPanel, record, -1)
{
}

void CUIControlButtonCharGenP25C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr)
        return;
    switch (m_nId) {
    case 2:
    case 3:
    case 4: {
        CStringList* pList = pScreen->GetFileList();
        const int64_t nEntry = int64_t(pScreen->GetListTop()) + int64_t(m_nId - 2);
        POSITION pos = pList != nullptr && nEntry < pList->GetCount() ? pList->FindIndex(int(nEntry)) : nullptr;
        CVisGame* pGame = Game();
        if (pos == nullptr || pGame == nullptr)
            return;
        uint8_t nVersion = 0;
        const int32_t nId = pGame->ImportCharacter(pList->GetAt(pos), nVersion, pScreen->GetSlot());
        if (nId < 0)
            return;
        pScreen->SetCreatureId(nId);
        pScreen->AcceptCharacter();
        break;
    }
    case 18: pScreen->DismissStartPanel(); break;
    case 22: pScreen->LeaveScreen(); break;
    case 24:
    case 25:
        if (auto* pBar = m_pPanel != nullptr ? dynamic_cast<CUIControlScrollBar*>(m_pPanel->GetControl(23)) : nullptr) {
            if (m_nId == 24)
                pBar->PageUp(kStartRows);
            else
                pBar->PageDown(kStartRows);
        }
        break;
    default: break;
    }
}

// ---- Toggles ----

CUIControlButtonToggleCharGen::CUIControlButtonToggleCharGen(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
}

void CUIControlButtonToggleCharGen::OnLButtonClick(const CPoint& pt)
{
    CScreenCharGen* pScreen = Screen();
    CGameSprite* pCreature = pScreen != nullptr ? pScreen->Creature() : nullptr;
    if (pCreature == nullptr)
        return;
    CUIControlButtonToggle::OnLButtonClick(pt);
    if (Choose(*pScreen, *pCreature))
        pScreen->UpdatePopupPanel(PanelOf(m_pPanel), pCreature);
}

CUIControlButtonToggleCharGenP1C2::CUIControlButtonToggleCharGenP1C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
}

uint32_t CUIControlButtonToggleCharGenP1C2::GetValue() const { return m_nId == 2 ? 1 : m_nId == 3 ? 2 : 0; }

bool CUIControlButtonToggleCharGenP1C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint8_t nGender = uint8_t(GetValue());
    if (nGender == 0)
        return false;
    CObjectSpecifier type = creature.GetAIType();
    type.SetGender(nGender);
    Store(creature, type);
    creature.GetBaseStats().m_sex = nGender;
    CScreenCharGen::ApplyGenderTokens(nGender);
    screen.SetControlTextStrref(CScreenCharGen::kGenderPanel, 5, nGender == 1 ? 13083 : 13084);
    return true;
}

CUIControlButtonToggleCharGenP2C2::CUIControlButtonToggleCharGenP2C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
    const uint32_t nClass = GetValue();
    CVisGame* pGame = Game();
    if (nClass == 0 || pGame == nullptr)
        return;
    CString strName;
    pGame->GetRules().GetClassNameLower(uint8_t(nClass), m_nId == 17 ? kMageClassKit : CScreenCharGen::kNoKit, 0,
                                        strName, nullptr);
    SetText(strName);
}

uint32_t CUIControlButtonToggleCharGenP2C2::GetValue() const
{
    return ValueOf(kClassByControl, sizeof(kClassByControl) / sizeof(kClassByControl[0]), 2, m_nId);
}

bool CUIControlButtonToggleCharGenP2C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint8_t nClass = uint8_t(GetValue());
    if (nClass == 0)
        return false;
    creature.SetKitRaw(CScreenCharGen::kNoKit);
    CObjectSpecifier type = creature.GetAIType();
    type.SetClass(nClass);
    Store(creature, type);
    const int32_t nHelp = m_nId == 17 ? 45869 : ClassText(nClass, CScreenCharGen::kNoKit, creature);
    screen.SetControlTextStrref(CScreenCharGen::kClassPanel, 13, nHelp);
    if (m_nId == 17) {
        creature.SetKitRaw(kMageClassKit);
        return true;
    }
    // The class's further choice opens above the class panel, which that
    // panel's pop refreshes.
    screen.UpdatePopupPanel(CScreenCharGen::kClassPanel, &creature);
    screen.PushPopup(m_nId == 7 ? CScreenCharGen::kSchoolPanel : CScreenCharGen::kKitPanel, screen.GetCreatureId());
    return false;
}

CUIControlButtonToggleCharGenP3C2::CUIControlButtonToggleCharGenP3C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
    if (m_nId >= 2 && m_nId <= 10)
        SetText(Text(kAlignmentLabels[m_nId - 2]));
}

uint32_t CUIControlButtonToggleCharGenP3C2::GetValue() const
{
    return m_nId >= 2 && m_nId <= 10 ? kAlignments[m_nId - 2] : 0;
}

bool CUIControlButtonToggleCharGenP3C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint8_t nAlignment = uint8_t(GetValue());
    if (nAlignment == 0)
        return false;
    CObjectSpecifier type = creature.GetAIType();
    type.SetAlignment(nAlignment);
    Store(creature, type);
    screen.SetControlTextStrref(CScreenCharGen::kAlignmentPanel, 11, int32_t(kAlignmentHelp[m_nId - 2]));
    return true;
}

CUIControlButtonToggleCharGenP8C2::CUIControlButtonToggleCharGenP8C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
    CVisGame* pGame = Game();
    if (GetValue() != 0 && pGame != nullptr)
        SetText(Text(pGame->GetRules().GetRaceStrref(int32_t(GetValue()))));
}

uint32_t CUIControlButtonToggleCharGenP8C2::GetValue() const
{
    return ValueOf(kRaceByControl, sizeof(kRaceByControl) / sizeof(kRaceByControl[0]), 2, m_nId);
}

bool CUIControlButtonToggleCharGenP8C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint8_t nRace = uint8_t(GetValue());
    CVisGame* pGame = Game();
    if (nRace == 0 || pGame == nullptr)
        return false;
    CObjectSpecifier type = creature.GetAIType();
    type.SetRace(nRace);
    Store(creature, type);
    screen.SetControlTextStrref(CScreenCharGen::kRacePanel, 12, pGame->GetRules().GetRaceTextStrref(nRace));
    return true;
}

CUIControlButtonToggleCharGenP10C2::CUIControlButtonToggleCharGenP10C2(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
}

uint32_t CUIControlButtonToggleCharGenP10C2::GetValue() const
{
    return ValueOf(kMultiClassByControl, sizeof(kMultiClassByControl) / sizeof(kMultiClassByControl[0]), 2, m_nId);
}

bool CUIControlButtonToggleCharGenP10C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint8_t nClass = uint8_t(GetValue());
    if (nClass == 0)
        return false;
    CObjectSpecifier type = creature.GetAIType();
    type.SetClass(nClass);
    Store(creature, type);
    // A gnome's mage part is an illusionist's.
    const bool bGnomeMage = type.GetRace() == kGnome && (nClass == 1 || nClass == 7 || nClass == 10 ||
                                                          nClass == 13 || nClass == 14 || nClass == 17);
    creature.SetKitRaw(bGnomeMage ? kGnomeMageKit : CScreenCharGen::kNoKit);
    screen.SetControlTextStrref(CScreenCharGen::kMultiClassPanel, 12, ClassText(nClass, CScreenCharGen::kNoKit, creature));
    return true;
}

CUIControlButtonToggleCharGenP12C2::CUIControlButtonToggleCharGenP12C2(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
    CVisGame* pGame = Game();
    if (GetValue() == 0 || pGame == nullptr)
        return;
    CString strName;
    pGame->GetRules().GetClassNameLower(1, GetValue(), 0, strName, nullptr);
    SetText(strName);
}

uint32_t CUIControlButtonToggleCharGenP12C2::GetValue() const
{
    return ValueOf(kSchoolByControl, sizeof(kSchoolByControl) / sizeof(kSchoolByControl[0]), 2, m_nId);
}

bool CUIControlButtonToggleCharGenP12C2::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const uint32_t nKit = GetValue();
    if (nKit == 0)
        return false;
    creature.SetKitRaw(nKit);
    screen.SetControlTextStrref(CScreenCharGen::kSchoolPanel, 11,
                                ClassText(creature.GetAIType().GetClass(), nKit, creature));
    return true;
}

int64_t CharGenKitOfRow(const CScreenCharGen& screen, int32_t nRow)
{
    CVisGame* pGame = Game();
    const C2DArray& kits = screen.GetKitTable();
    if (pGame == nullptr || nRow < 0 || nRow >= kits.GetHeight())
        return -1;
    const int32_t nListRow = atoi(kits.GetAt(CPoint(0, nRow)));
    const CString strHex = pGame->GetRules().GetKitListTable().GetAt(CPoint(8, nListRow));
    const uint32_t nValue = uint32_t(strtoul(strHex, nullptr, 16));
    return int64_t(nValue | CScreenCharGen::kNoKit);
}

int32_t CharGenKitHelp(const CScreenCharGen& screen, const CGameSprite& creature, int32_t nRow)
{
    CVisGame* pGame = Game();
    const C2DArray& kits = screen.GetKitTable();
    if (pGame != nullptr && nRow >= 0 && nRow < kits.GetHeight()) {
        const int32_t nListRow = atoi(kits.GetAt(CPoint(0, nRow)));
        if (nListRow != 0)
            return atoi(pGame->GetRules().GetKitListTable().GetAt(CPoint(3, nListRow)));
    }
    return ClassText(creature.GetAIType().GetClass(), CScreenCharGen::kNoKit, creature);
}

CUIControlButtonToggleCharGenP22C1::CUIControlButtonToggleCharGenP22C1(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonToggleCharGen(pPanel, record)
{
}

uint32_t CUIControlButtonToggleCharGenP22C1::GetValue() const
{
    const CScreenCharGen* pScreen = Screen();
    const int64_t nKit = pScreen != nullptr ? CharGenKitOfRow(*pScreen, KitRowOf(m_nId)) : -1;
    return nKit < 0 ? 0 : uint32_t(nKit);
}

bool CUIControlButtonToggleCharGenP22C1::Choose(CScreenCharGen& screen, CGameSprite& creature)
{
    const int32_t nRow = KitRowOf(m_nId);
    const int64_t nKit = CharGenKitOfRow(screen, nRow);
    if (nKit < 0)
        return false;
    creature.SetKitRaw(uint32_t(nKit));
    screen.SetControlTextStrref(CScreenCharGen::kKitPanel, 5, CharGenKitHelp(screen, creature, nRow));
    return true;
}

// ---- Edit fields ----

CUIControlEditCharGenP5C2::CUIControlEditCharGenP5C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlEdit(pPanel, record, false)
{
}

void CUIControlEditCharGenP5C2::AfterEdit()
{
    CScreenCharGen* pScreen = Screen();
    CGameSprite* pCreature = pScreen != nullptr ? pScreen->Creature() : nullptr;
    if (pCreature == nullptr)
        return;
    if (m_nId == CScreenCharGen::kExportEdit)
        pScreen->SelectExportEntry(-1);
    pScreen->UpdatePopupPanel(PanelOf(m_pPanel), pCreature);
}

void CUIControlEditCharGenP5C2::OnKeyDown(int32_t nKeyCode)
{
    CUIControlEdit::OnKeyDown(nKeyCode);
    // Return on the name field is its confirmation, which is the Done.
    if (PanelOf(m_pPanel) == CScreenCharGen::kNamePanel && nKeyCode == '\r')
        return;
    AfterEdit();
}

void CUIControlEditCharGenP5C2::OnTextInput(const char* pszText)
{
    CUIControlEdit::OnTextInput(pszText);
    AfterEdit();
}

void CUIControlEditCharGenP5C2::OnEnter(const CString& strText)
{
    (void)strText;
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr || pScreen->Creature() == nullptr)
        return;
    if (m_nId == CScreenCharGen::kExportEdit)
        pScreen->SelectExportEntry(-1);
    if (PanelOf(m_pPanel) == CScreenCharGen::kNamePanel)
        pScreen->OnDoneButtonClick();
    else
        pScreen->UpdatePopupPanel(PanelOf(m_pPanel), pScreen->Creature());
}

// ---- The start panel's scroll bar ----

CUIControlScrollBarCharGenP25C23::CUIControlScrollBarCharGenP25C23(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

void CUIControlScrollBarCharGenP25C23::MoveTop(int64_t nTop)
{
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr)
        return;
    const int64_t nCount = pScreen->GetListCount();
    const int64_t nLast = nCount < kStartRows ? 0 : nCount - kStartRows;
    nTop = nTop < 0 ? 0 : nTop > nLast ? nLast : nTop;
    pScreen->SetListTop(int32_t(nTop));
    pScreen->UpdatePopupPanel(CScreenCharGen::kStartPanel, pScreen->Creature());
}

void CUIControlScrollBarCharGenP25C23::OnScroll()
{
    CScreenCharGen* pScreen = Screen();
    if (pScreen == nullptr)
        return;
    // A track of no length gives no position: the top stays.
    const int64_t nTrack = GetTravel();
    if (nTrack <= 0) {
        MoveTop(pScreen->GetListTop());
        return;
    }
    MoveTop(int64_t(GetThumbOffset()) * pScreen->GetListCount() / nTrack);
}

void CUIControlScrollBarCharGenP25C23::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = Screen())
        MoveTop(int64_t(pScreen->GetListTop()) - 1);
}

void CUIControlScrollBarCharGenP25C23::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenCharGen* pScreen = Screen())
        MoveTop(int64_t(pScreen->GetListTop()) + 1);
}

void CUIControlScrollBarCharGenP25C23::PageUp(int32_t nLines)
{
    (void)nLines;
    if (CScreenCharGen* pScreen = Screen())
        MoveTop(int64_t(pScreen->GetListTop()) - kStartRows);
}

void CUIControlScrollBarCharGenP25C23::PageDown(int32_t nLines)
{
    (void)nLines;
    if (CScreenCharGen* pScreen = Screen())
        MoveTop(int64_t(pScreen->GetListTop()) + kStartRows);
}

// ---- Registration ----

void RegisterCharGenControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C8);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C11);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C13);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C15);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C16);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP1C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP1C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP2C10);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP23C4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP24);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP25C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP1C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP2C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP3C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP8C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP10C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP12C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleCharGenP22C1);
    OSTREL_REGISTER_CONTROL(CUIControlEditCharGenP5C2);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarCharGenP25C23);
    RegisterCharGenStepControlClasses();
}
