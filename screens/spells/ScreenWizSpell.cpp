// The wizard spell screen: its class test, the class-19 book of panel 8,
// its popups and erasing a spell from the book.

#include "screens/spells/ScreenWizSpell.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "screens/spells/StoredSpellControls.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

const CScreenSpellBook::CBookLayout kWizardLayout = {
    "GUIMG", 1, 9, 56, 25, true, "GAM_05", CScreenWizSpell::kMessagePanel, CScreenWizSpell::kQuestionPanel,
    {3, 4, 0, 2, 1, 0, 6, 7, 8},
};

constexpr uint8_t kBookClass = 19;
constexpr int32_t kSpellsLeftStrref = 61256, kEraseQuestion = 63745, kEraseYes = 17507, kEraseNo = 13727;
constexpr uint32_t kLastSlotControl = 26;
constexpr uint32_t kStoredListButton = 55;

void ShowPanel(CUIPanel* pPanel, bool bShown)
{
    if (pPanel == nullptr || (pPanel->IsActive() == bShown && pPanel->GetInactiveRender() == bShown))
        return;
    pPanel->SetActive(bShown);
    pPanel->SetInactiveRender(bShown);
    pPanel->SetEnabled(bShown);
}

}  // namespace

CScreenWizSpell::CScreenWizSpell() : CScreenSpellBook(kWizardLayout) {}

bool CScreenWizSpell::CanCastWizardSpells(const CGameSprite& sprite)
{
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    return type.MatchClass(1) || type.MatchClass(kBookClass) || type.MatchClass(5);
}

void CScreenWizSpell::EngineGameInit()
{
    m_bMemorizationPanel = 1;
    CScreenSpellBook::EngineGameInit();
}

void CScreenWizSpell::HidePopupPanels()
{
    m_manager.MovePanelAfter(kBookPanel, kMainPanel);
    m_pFlashTarget = nullptr;
    ShowPanel(Panel(kBookPanel), false);
    for (uint32_t nId : {kSelectionPanel, kStoredListPanel}) {
        if (CUIPanel* pPanel = Panel(nId))
            pPanel->SetActive(false);
    }
    m_pReturnScreen = nullptr;
    CScreenSpellBook::HidePopupPanels();
}

void CScreenWizSpell::EngineActivated()
{
    m_bClosingAll = 0;
    CScreenSpellBook::EngineActivated();
}

void CScreenWizSpell::RefreshOnActivate()
{
    if (CUIPanel* pTop = GetTopPopup())
        RefreshPopup(pTop->GetId());
    else
        UpdateMainPanel();
}

void CScreenWizSpell::PrepareMainPanel(CGameSprite& sprite)
{
    m_bMemorizationPanel = sprite.GetStoredAIType().MatchClass(kBookClass) ? 0 : 1;
    ShowPanel(Panel(kBookPanel), m_bMemorizationPanel == 0);
    ShowPanel(Panel(kMainPanel), m_bMemorizationPanel != 0);
    bool bListed = false;
    for (const CContingency& entry : sprite.GetDerivedStats().m_contingencies)
        bListed = bListed || (entry.m_flags & CContingency::kSingleUse) != 0;
    for (uint32_t nId : {kMainPanel, kBookPanel}) {
        CUIPanel* pPanel = Panel(nId);
        if (auto* pButton = dynamic_cast<CUIControlButtonWizSpellP2C55*>(pPanel != nullptr ? pPanel->GetControl(kStoredListButton) : nullptr))
            pButton->SetUsable(bListed);
    }
    if (m_bMemorizationPanel != 0)
        return;
    CString strLeft;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strLeft, uint32_t(kSpellsLeftStrref));
    CString strText;
    strText.Format("%s %d/%d", static_cast<const char*>(strLeft), int(sprite.CountCastableMage(m_nSpellLevel + 1, CResRef())),
                   int(sprite.GetActiveStats().m_wizardMemorization[m_nSpellLevel].m_wNumMemorizable));
    CUIPanel* pBook = Panel(kBookPanel);
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pBook != nullptr ? pBook->GetControl(kSpellsLeftLabel) : nullptr)) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

void CScreenWizSpell::RefreshPopup(uint32_t nPanel)
{
    if (nPanel == kMainPanel) {
        UpdateMainPanel();
        return;
    }
    CUIPanel* pPanel = Panel(nPanel);
    if (nPanel == kSelectionPanel && pPanel != nullptr) {
        UpdateSelection(*pPanel);
        return;
    }
    if (nPanel == kStoredListPanel && pPanel != nullptr) {
        UpdateStoredSpellList(*pPanel);
        return;
    }
    CScreenSpellBook::RefreshPopup(nPanel);
    if (nPanel != kDescriptionPanel || pPanel == nullptr)
        return;
    if (auto* pErase = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kEraseButton))) {
        const bool bShown = m_bMemorizationPanel != 0 && m_nRightClickedControl > kLastSlotControl && IsLocallyControlled();
        pErase->SetActive(bShown);
        pErase->SetInactiveRender(bShown);
        pErase->InvalidateRect(nullptr);
    }
}

void CScreenWizSpell::DescribeSpell(const CResRef& spell, uint32_t nControlId)
{
    if (spell.IsEmpty())
        return;
    m_nRightClickedControl = nControlId;
    CScreenSpellBook::DescribeSpell(spell, nControlId);
}

void CScreenWizSpell::OnPopupDone()
{
    const uint32_t nTop = GetPopup();
    if (nTop == kMessagePanel || nTop == kQuestionPanel)
        OnPopupButton(0);
    else if (!CanConfirmTopPopup())
        return;
    else if (nTop == kDescriptionPanel || nTop == kStoredListPanel)
        ClosePopup();
    else if (nTop == kSelectionPanel)
        ConfirmSelection();
}

void CScreenWizSpell::OnPopupCancel()
{
    const uint32_t nTop = GetPopup();
    if (nTop == kDescriptionPanel || nTop == kStoredListPanel || nTop == kMessagePanel || nTop == kQuestionPanel)
        ClosePopup();
    else if (nTop == kSelectionPanel)
        AbandonSelection();
}

void CScreenWizSpell::OnLeaveEngine()
{
    m_bClosingAll = 1;
    CloseAllPopups();
    m_bClosingAll = 0;
}

void CScreenWizSpell::OnEraseClick()
{
    if (GetSelectedSprite() == nullptr)
        return;
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetOptions().m_bOverConfirmEverything != 0) {
        AskQuestion(kPopupErase, kEraseQuestion, kEraseYes, kEraseNo);
        return;
    }
    EraseInfoSpell();
    UpdateMainPanel();
    ClosePopup();
}

void CScreenWizSpell::OnQuestionAnswered(int32_t nKind)
{
    if (nKind == kPopupAbandon) {
        GiveBackChosenSpells();
        if (GetPopup() == kSelectionPanel)
            ClosePopup();
        ReturnToSavedScreen();
        return;
    }
    if (nKind == kPopupRemove) {
        if (CGameSprite* pSprite = GetSelectedSprite())
            RemoveStoredEntry(*pSprite, m_nRemovalPosition);
        UpdateStoredSpellPanel();
        return;
    }
    if (nKind != kPopupErase)
        return;
    EraseInfoSpell();
    if (GetPopup() == kDescriptionPanel)
        ClosePopup();
    UpdateMainPanel();
}

void CScreenWizSpell::EraseInfoSpell()
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    pSprite->AdjustQuickButtonCount(CAbilityId::OfSpell(m_infoSpell), 0, true, false);
    pSprite->RestoreButtonBar(255);
    pSprite->UnmemorizeAllCopiesMage(m_nSpellLevel, m_infoSpell);
    pSprite->RemoveKnownSpellMage(m_infoSpell, uint16_t(m_nSpellLevel));
}
