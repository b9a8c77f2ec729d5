#include "ui/UIControlButtonSidePanel.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/record/ScreenRecord.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/map/ScreenMap.h"
#include "screens/options/ScreenOptions.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The world screen's panels the fold buttons work on: the two columns, the
// panels beneath them and their folded tabs.
constexpr uint32_t kLeftColumn = 0, kRightColumn = 1;
constexpr uint32_t kUnderLeft = 27, kUnderRight = 28;
constexpr uint32_t kLeftTab = 33, kRightTab = 34;

void SetPanelFlag(CUIManager& manager, uint32_t nId, bool bActive)
{
    if (CUIPanel* pPanel = manager.GetPanel(nId))
        pPanel->SetActiveFlag(bActive);
}

void SetPanelWithControls(CUIManager& manager, uint32_t nId, bool bActive)
{
    if (CUIPanel* pPanel = manager.GetPanel(nId))
        pPanel->SetActive(bActive);
}

}  // namespace

CScreenBase* ActiveGameScreen()
{
    return g_pOstrelMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()) : nullptr;
}

CUIControlButtonTab::CUIControlButtonTab(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref,
                                         uint16_t nKeyBinding, CScreenBase* pScreen)
    : CUIControlButtonToggle(pPanel, record, kClickLeft, 0), m_pScreen(pScreen)
{
    SetTargetEngine(pScreen);
    SetToolTipStrref(nStrref);
    SetToolTip(nKeyBinding, 0, CString());
}

void CUIControlButtonTab::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    // The selected look follows the active screen, not the click.
    if (CScreenBase* pActive = ActiveGameScreen())
        pActive->SwitchToTab(int32_t(GetId()));
}

// The tabs' strrefs, first key bindings and screens.
#define OSTREL_TAB(T, nStrref, nKey, Getter)                                      \
    T::T(CUIPanel* pPanel, const CUIControlRecord& record)                        \
        : CUIControlButtonTab(pPanel, record, nStrref, nKey,                      \
                              g_pOstrelMesoth != nullptr ? Getter : nullptr) {}

OSTREL_TAB(CUIControlButtonTabWorld, 16313, 2, g_pOstrelMesoth->GetWorldScreen())
OSTREL_TAB(CUIControlButtonTabAreaMap, 16310, 4, g_pOstrelMesoth->GetMapScreen())
OSTREL_TAB(CUIControlButtonTabJournal, 16308, 3, g_pOstrelMesoth->GetJournalScreen())
OSTREL_TAB(CUIControlButtonTabInventory, 16307, 0, g_pOstrelMesoth->GetInventoryScreen())
OSTREL_TAB(CUIControlButtonTabRecord, 16306, 1, g_pOstrelMesoth->GetRecordScreen())
OSTREL_TAB(CUIControlButtonTabWizSpell, 16309, 5, g_pOstrelMesoth->GetWizSpellScreen())
OSTREL_TAB(CUIControlButtonTabPriestSpell, 14930, 6, g_pOstrelMesoth->GetPriestSpellScreen())
OSTREL_TAB(CUIControlButtonTabOptions, 16311, 7, g_pOstrelMesoth->GetOptionsScreen())
OSTREL_TAB(CUIControlButtonTabMultiPlayer, 16312, 8, static_cast<CScreenBase*>(nullptr))
#undef OSTREL_TAB

CUIControlButtonWorldP0C13::CUIControlButtonWorldP0C13(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(11942);
}

void CUIControlButtonWorldP0C13::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenBase* pActive = ActiveGameScreen())
        pActive->OnRestButtonClick();
}

CUIControlButtonWorldP0C13V2::CUIControlButtonWorldP0C13V2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(74261);
}

void CUIControlButtonWorldP0C13V2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->QuickSave();
}

CUIControlButtonWorldP0C13V3::CUIControlButtonWorldP0C13V3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(74270);
}

void CUIControlButtonWorldP0C13V3::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenBase* pActive = ActiveGameScreen();
    if (pActive != nullptr && g_pOstrelMesoth->GetHelpScreen() != nullptr)
        pActive->SelectEngine(g_pOstrelMesoth->GetHelpScreen());
}

CUIControlButtonToggleWorldP0C13::CUIControlButtonToggleWorldP0C13(CUIPanel* pPanel, const CUIControlRecord& record,
                                                                   int32_t bLeftColumn)
    : CUIControlButton(pPanel, record, kClickLeft, 0), m_bLeftColumn(bLeftColumn)
{
}

bool CUIControlButtonToggleWorldP0C13::Render(bool bForce)
{
    const CScreenWorld* pWorld = WorldScreen();
    if (pWorld != nullptr && ((GetId() == kLeftTabButton && pWorld->IsLeftPanelShown()) ||
                              (GetId() == kRightTabButton && pWorld->IsRightPanelShown())))
        return true;
    return CUIControlButton::Render(bForce);
}

void CUIControlButtonToggleWorldP0C13::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr || pWorld->GetManager()->IsHidden())
        return;
    if (m_bLeftColumn != 0)
        FoldLeft();
    else
        FoldRight();
}

void CUIControlButtonToggleWorldP0C13::FoldLeft()
{
    CScreenWorld& world = *WorldScreen();
    CUIManager& manager = *world.GetManager();
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    int32_t x = 0, y = 0, nShift = 0;
    if (pArea != nullptr) {
        pArea->GetAreaView().GetViewPosition(x, y);
        const CUIPanel* pColumn = manager.GetPanel(kLeftColumn);
        const double fWidth = pColumn != nullptr ? double(pColumn->GetSize().cx) : 0.0;
        nShift = int32_t(fWidth * double(pArea->GetAreaView().GetZoom()) + 0.5);
    }
    if (world.IsLeftPanelShown()) {
        x -= nShift;
        world.SetPanelSwitch(0, 0);
        SetPanelFlag(manager, kLeftColumn, false);
        SetPanelWithControls(manager, kLeftTab, true);
    } else {
        x += nShift;
        world.SetPanelSwitch(0, 1);
        SetPanelFlag(manager, kLeftColumn, true);
        SetPanelFlag(manager, kUnderLeft, false);
        SetPanelWithControls(manager, kLeftTab, false);
    }
    manager.InvalidateRect(nullptr);
    if (pArea != nullptr)
        pArea->GetAreaView().SetViewPosition(x, y, true);
}

void CUIControlButtonToggleWorldP0C13::FoldRight()
{
    CScreenWorld& world = *WorldScreen();
    CUIManager& manager = *world.GetManager();
    if (world.IsRightPanelShown()) {
        world.SetPanelSwitch(1, 0);
        SetPanelFlag(manager, kRightColumn, false);
        SetPanelWithControls(manager, kRightTab, true);
    } else {
        world.SetPanelSwitch(1, 1);
        SetPanelFlag(manager, kRightColumn, true);
        SetPanelFlag(manager, kUnderRight, false);
        SetPanelWithControls(manager, kRightTab, false);
    }
    manager.InvalidateRect(nullptr);
}

void RegisterSidePanelClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabWorld);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabAreaMap);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabJournal);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabInventory);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabRecord);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabWizSpell);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabPriestSpell);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabOptions);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTabMultiPlayer);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP0C13);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP0C13V2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP0C13V3);
    RegisterControlClass("CUIControlButtonToggleWorldP0C13", &MakeControlWithArgument<CUIControlButtonToggleWorldP0C13>,
                         CUIControlButtonToggleWorldP0C13::kRecordSize);
}
