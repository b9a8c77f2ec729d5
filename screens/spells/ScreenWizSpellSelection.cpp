// The wizard screen's selection of the spells a storing effect takes
// (panel 6): the spells offered level by level, the picks, the condition
// and target rows, and the storing effect sent on Done.

#include <SDL.h>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/TlkTable.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/spells/StoredSpellControls.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Panel 6's controls.
constexpr uint32_t kChoiceConditions = 4, kChoiceTargets = 6, kChoiceConditionBar = 5, kChoiceTargetBar = 7;
constexpr uint32_t kChoiceConditionTitle = 0x10000000, kChoiceTargetTitle = 0x10000001, kChoicePanelTitle = 0xFFFFFFF;
constexpr uint32_t kChoiceHelp = 25, kChoiceWheel = 26, kChoiceToggle = 8, kChoiceListTitle = 0x10000002;
constexpr uint32_t kChoiceLevelLabel = 0x1000001D, kChoiceFirstButton = 11, kChoiceLastButton = 21;
constexpr uint32_t kChoiceFirstChosen = 22, kChoiceDone = 27;
constexpr int32_t kChoiceTitle = 11941, kChoiceHelpText = 55373, kChoiceLevelText = 12137;
constexpr int32_t kChoiceWizardToggle = 7204, kChoiceWizardTitle = 21836, kChoicePriestToggle = 18039,
                  kChoicePriestTitle = 54352;
constexpr int32_t kChoiceAbandonQuestion = 32636, kChoiceAbandonYes = 10420, kChoiceAbandonNo = 13727;
constexpr uint32_t kChoiceSelectedColor = 0x66FF;
constexpr int32_t kChoicePage = 9;
constexpr int32_t kWizardLevels = 9, kPriestLevels = 7;
constexpr uint16_t kOpcodeContingency = 232, kOpcodeSequencer = 256, kOpcodeLearnSpell = 171;
constexpr uint8_t kAbilityTargetKind = 12, kTargetCaster = 4;

struct CChoiceTexts {
    const char* pszSource;
    int32_t nTitle;
    int32_t nHelp;
};
constexpr CChoiceTexts kChoiceTexts[] = {
    {"SpWi420", 55374, 60420}, {"SpWi710", 25951, 60420}, {"SpWi809", 55375, 55372},
    {"SpWi617", 11941, 55373}, {"SpWi908", 55376, 55373},
};

CString ChoiceText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void SetChoiceLabel(CUIPanel& panel, uint32_t nId, const CString& strText)
{
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(panel.GetControl(nId))) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

void SetChoiceHelp(CUIPanel& panel, int32_t nStrref)
{
    if (auto* pHelp = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kChoiceHelp))) {
        pHelp->RemoveAll();
        if (nStrref >= 0)
            TextDisplayAppend(pHelp, ChoiceText(nStrref), -1, false);
    }
}

void ShowChoiceControl(CUIControlButton* pControl, bool bShown)
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(bShown);
    pControl->SetInactiveRender(bShown);
    pControl->SetEnabled(bShown);
}

bool IsReady(const CMemorizedSpell* pCopy) { return (pCopy->m_wFlags & CGameSprite::kCastable) != 0; }

// Colours the entry of a row in a list, the picked colour or the list's own.
void ColourRow(CUIControlTextDisplay* pList, int32_t nRow, bool bPicked)
{
    if (pList == nullptr || nRow < 0)
        return;
    const CUITextDisplayLines* pLines = pList->GetLines();
    if (pLines == nullptr)
        return;
    for (POSITION pos = pLines->GetHeadPosition(); pos != nullptr;) {
        const CUITextDisplayLine* pLine = pLines->GetNext(pos);
        if (pLine->m_nLineNumber == 0 && pLine->m_nMarker == nRow)
            pList->SetEntryColor(pLine->m_posEntry, bPicked ? kChoiceSelectedColor : pList->GetTextColor());
    }
}

}  // namespace

// ---- Starting ----

void CScreenWizSpell::StartEffectSpellSelection(uint8_t nMaximumLevel, uint8_t nCount, uint16_t nMode,
                                                const CResRef& source)
{
    m_nMaximumLevel = nMaximumLevel > 8 ? 9 : nMaximumLevel;
    m_nSpellCount = nCount > 2 ? 3 : nCount;
    m_nMode = nMode;
    m_sourceSpell = source;
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    if (pActive != this) {
        m_pReturnScreen = pActive;
        if (pActive != nullptr)
            pActive->SelectEngine(this);
        else if (g_pMesoth != nullptr)
            g_pMesoth->SelectEngine(this);
    }
    if (CUIPanel* pMain = Panel(GetMainPanelId()))
        pMain->SetEnabled(false);
    OpenPopup(kSelectionPanel);
}

void CScreenWizSpell::FillPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (nPanel == kSelectionPanel && pPanel != nullptr) {
        FillSelection(*pPanel);
    } else if (nPanel == kStoredListPanel) {
        m_nListPosition = 0;
        m_nStoredEntryCount = 0;
    } else {
        CScreenSpellBook::FillPopup(nPanel);
    }
}

void CScreenWizSpell::FillSelection(CUIPanel& panel)
{
    for (int32_t n = 0; n < kChosen; n++)
        m_chosenSpells[n] = m_chosenSources[n] = CResRef();
    m_nCondition = m_nTarget = -1;
    m_bPriestList = 0;
    m_nSelectionLevel = 0;
    m_nListPosition = 0;
    FillSelectionRows(panel);
    int32_t nTitle = kChoiceTitle, nHelp = kChoiceHelpText;
    for (const CChoiceTexts& texts : kChoiceTexts) {
        if (m_sourceSpell == texts.pszSource) {
            nTitle = texts.nTitle;
            nHelp = texts.nHelp;
        }
    }
    SetChoiceHelp(panel, -1);
    SetChoiceLabel(panel, kChoicePanelTitle, ChoiceText(nTitle));
    SetChoiceHelp(panel, nHelp);
    CGameSprite* pSprite = GetSelectedSprite();
    const CObjectSpecifier* pType = pSprite != nullptr ? &pSprite->GetStoredAIType() : nullptr;
    const bool bBoth = pType != nullptr && (pType->MatchClass(3) || pType->MatchClass(11) || pType->MatchClass(6) ||
                                            pType->MatchClass(12));
    if (auto* pToggle = dynamic_cast<CUIControlButton*>(panel.GetControl(kChoiceToggle))) {
        pToggle->SetEnabled(bBoth);
        pToggle->SetActive(bBoth);
    }
    RebuildSpellList();
}

void CScreenWizSpell::FillSelectionRows(CUIPanel& panel)
{
    auto* pConditions = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kChoiceConditions));
    auto* pTargets = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kChoiceTargets));
    for (CUIControlTextDisplay* pList : {pConditions, pTargets})
        if (pList != nullptr)
            pList->RemoveAll();
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    auto fill = [&](CUIControlTextDisplay* pList, bool bTargets) {
        stored_spell_choice::ForEachValidRow(
            [&](uint16_t nRow, int32_t& nName, int32_t& nDescription) {
                return bTargets ? rules.IsContingencyTarget(nName, nDescription, nRow)
                                : rules.IsContingencyCondition(nName, nDescription, nRow);
            },
            [&](int32_t nRow, int32_t nName) {
                if (pList != nullptr)
                    TextDisplayAppend(pList, ChoiceText(nName), nRow, false);
            });
    };
    if (m_nMode == 1) {
        int32_t nName = 0, nDescription = 0;
        rules.IsContingencyTarget(nName, nDescription, 0);
        if (pTargets != nullptr)
            TextDisplayAppend(pTargets, ChoiceText(nName), 0, false);
        SelectTarget(0);
    } else {
        fill(pTargets, true);
    }
    fill(pConditions, false);
}

// ---- The spells offered ----

void CScreenWizSpell::RebuildSpellList()
{
    m_spellList.clear();
    CGameSprite* pSprite = GetSelectedSprite();
    CVisGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr)
        return;
    std::vector<CResRef> ready;
    for (int32_t n = 0;; n++) {
        const CMemorizedSpell* pCopy = m_bPriestList != 0 ? pSprite->GetMemorizedSpellPriest(m_nSelectionLevel, n)
                                                          : pSprite->GetMemorizedSpellMage(m_nSelectionLevel, n);
        if (pCopy == nullptr)
            break;
        if (IsReady(pCopy))
            ready.push_back(CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(pCopy->m_resRef)));
    }
    stored_spell_choice::Rebuild(m_spellList, ready, m_nSelectionLevel, pGame->GetRules().GetContingencyExclusions());
}

bool CScreenWizSpell::IsSelectionLevelUsable(CGameSprite& sprite, int32_t nLevel) const
{
    if (m_bPriestList != 0)
        return nLevel < m_nMaximumLevel && nLevel < kPriestLevels &&
               (nLevel == 0 || sprite.GetMemorizedSpellPriest(nLevel, 0) != nullptr);
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    if (nLevel > 0) {
        if (type.MatchClass(1) || type.MatchClass(5)) {
            if (sprite.GetMemorizedSpellMage(nLevel, 0) == nullptr)
                return false;
        } else if (type.MatchClass(19) && sprite.CountCastableMage(nLevel + 1, CResRef()) == 0) {
            return false;
        }
    }
    return nLevel < m_nMaximumLevel && nLevel < kWizardLevels;
}

bool CScreenWizSpell::IsLevelStop(CGameSprite& sprite, int32_t nLevel) const
{
    if (m_bPriestList != 0)
        return sprite.GetMemorizedSpellPriest(nLevel, 0) != nullptr;
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    if (type.MatchClass(1) || type.MatchClass(5))
        return sprite.GetMemorizedSpellMage(nLevel, 0) != nullptr;
    return type.MatchClass(19) && sprite.CountCastableMage(nLevel + 1, CResRef()) > 0;
}

void CScreenWizSpell::UpdateSelectionPanel()
{
    if (CUIPanel* pPanel = Panel(kSelectionPanel))
        UpdateSelection(*pPanel);
}

void CScreenWizSpell::UpdateSelection(CUIPanel& panel)
{
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(panel.GetControl(kChoiceWheel)));
    if (m_nMode == 2) {
        for (uint32_t nId : {kChoiceConditions, kChoiceTargets, kChoiceConditionBar, kChoiceTargetBar,
                             kChoiceConditionTitle, kChoiceTargetTitle}) {
            if (CUIControlBase* pControl = panel.GetControl(nId)) {
                pControl->SetActive(false);
                pControl->SetInactiveRender(false);
            }
        }
    }
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    // With a maximum level of 0 no level is usable: the search ends at 0.
    const int32_t nLevel = m_nSelectionLevel;
    while (m_nSelectionLevel > 0 && !IsSelectionLevelUsable(*pSprite, m_nSelectionLevel))
        m_nSelectionLevel--;
    if (m_nSelectionLevel != nLevel)
        RebuildSpellList();
    ShowSelectionButtons(panel);
    CString strLevel;
    strLevel.Format("%d", int(m_nSelectionLevel + 1));
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("LEVEL", strLevel);
    SetChoiceLabel(panel, kChoiceLevelLabel, ChoiceText(kChoiceLevelText));
    if (auto* pDone = dynamic_cast<CUIControlButton*>(panel.GetControl(kChoiceDone)))
        pDone->SetEnabled(CanConfirmTopPopup());
    if (auto* pToggle = dynamic_cast<CUIControlButton*>(panel.GetControl(kChoiceToggle)))
        pToggle->SetText(ChoiceText(m_bPriestList != 0 ? kChoicePriestToggle : kChoiceWizardToggle));
    SetChoiceLabel(panel, kChoiceListTitle, ChoiceText(m_bPriestList != 0 ? kChoicePriestTitle : kChoiceWizardTitle));
    panel.InvalidateRect(nullptr);
}

void CScreenWizSpell::ShowSelectionButtons(CUIPanel& panel)
{
    auto button = [&](uint32_t nId) { return dynamic_cast<CUIControlButtonWizSpellP6C11*>(panel.GetControl(nId)); };
    const stored_spell_choice::CChoicePage page =
        stored_spell_choice::PageChoices(int32_t(m_spellList.size()), m_nListPosition);
    m_nListPosition = int16_t(page.nPosition);
    for (uint32_t nId : {kChoiceFirstButton, kChoiceLastButton}) {
        CUIControlButtonWizSpellP6C11* pArrow = button(nId);
        if (pArrow != nullptr && (nId == kChoiceFirstButton ? page.bPrevious : page.bNext)) {
            pArrow->SetArrow(nId == kChoiceFirstButton);
            pArrow->SetEnabled(true);
        }
    }
    const uint32_t nFirst = page.nFirst, nLast = page.nLast;
    const int32_t p = page.nPosition;
    size_t nEntry = size_t(p);
    for (uint32_t nId = nFirst; nId <= nLast; nId++, nEntry++) {
        CUIControlButtonWizSpellP6C11* pButton = button(nId);
        if (pButton == nullptr)
            continue;
        if (nEntry < m_spellList.size()) {
            const CStoredSpellChoice& entry = m_spellList[nEntry];
            pButton->SetEntry(entry.m_spell, entry.m_source, entry.m_nCount);
            pButton->SetEnabled(true);
        } else {
            pButton->SetEntry(CResRef(), CResRef(), 0);
            pButton->SetEnabled(false);
        }
    }
    for (int32_t k = 0; k < kChosen; k++) {
        auto* pChosen = dynamic_cast<CUIControlButtonWizSpellP6C22*>(panel.GetControl(kChoiceFirstChosen + uint32_t(k)));
        if (pChosen == nullptr)
            continue;
        ShowChoiceControl(pChosen, k < m_nSpellCount);
        pChosen->SetChosenSpell(m_chosenSpells[k], m_chosenSources[k]);
    }
}

bool CScreenWizSpell::CanConfirmTopPopup() const
{
    const uint32_t nTop = GetPopup();
    if (nTop == kDescriptionPanel || nTop == kStoredListPanel || nTop == kMessagePanel || nTop == kQuestionPanel)
        return true;
    if (nTop != kSelectionPanel)
        return false;
    if (m_nMode == 2) {
        if (m_nSpellCount < 1 || m_nSpellCount > kChosen)
            return false;
        for (int32_t n = 0; n < m_nSpellCount; n++)
            if (m_chosenSpells[n].IsEmpty())
                return false;
        return true;
    }
    return m_nCondition != -1 && m_nTarget != -1 && !m_chosenSpells[0].IsEmpty();
}

// ---- Picking ----

bool CScreenWizSpell::AddChosenSpell(const CResRef& spell, const CResRef& source)
{
    for (int32_t n = 0; n < kChosen; n++) {
        if ((n == 1 && m_nSpellCount == 1) || (n == 2 && m_nSpellCount != 3))
            return false;
        if (m_chosenSpells[n].IsEmpty()) {
            m_chosenSpells[n] = spell;
            m_chosenSources[n] = source;
            return true;
        }
    }
    return false;
}

void CScreenWizSpell::ClearChosenSpell(int32_t nIndex)
{
    if (nIndex >= 0 && nIndex < kChosen && !m_chosenSpells[nIndex].IsEmpty())
        m_chosenSpells[nIndex] = CResRef();
}

void CScreenWizSpell::SpendChosenSource(const CResRef& source, bool bGiveBack)
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr || source.IsEmpty())
        return;
    CSpellLink link(source);
    if (!link.IsValid())
        return;
    pSprite->SpendMemorizedSpell(&link, bGiveBack);
    RebuildSpellList();
}

void CScreenWizSpell::OnChoiceClick(int32_t nArrow, const CResRef& spell, const CResRef& source)
{
    if (GetPopup() != kSelectionPanel)
        return;
    if (nArrow < 0) {
        SetListPosition(m_nListPosition - kChoicePage);
    } else if (nArrow > 0) {
        SetListPosition(m_nListPosition + kChoicePage);
    } else if (!spell.IsEmpty()) {
        if (AddChosenSpell(spell, source))
            SpendChosenSource(source, false);
        CSpellLink link(spell);
        if (CUIPanel* pPanel = Panel(kSelectionPanel))
            SetChoiceHelp(*pPanel, link.IsValid() ? int32_t(link.GetDescription()) : -1);
    }
    UpdateSelectionPanel();
}

void CScreenWizSpell::ToggleSpellList()
{
    m_bPriestList = m_bPriestList != 0 ? 0 : 1;
    m_nListPosition = 0;
    RebuildSpellList();
    UpdateSelectionPanel();
}

void CScreenWizSpell::SelectCondition(int32_t nRow)
{
    CUIPanel* pPanel = Panel(kSelectionPanel);
    auto* pList = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kChoiceConditions)) : nullptr;
    ColourRow(pList, m_nCondition, false);
    m_nCondition = nRow;
    ColourRow(pList, nRow, true);
    int32_t nName = 0, nDescription = -1;
    if (CVisGame* pGame = Game())
        pGame->GetRules().IsContingencyCondition(nName, nDescription, uint16_t(nRow));
    if (pPanel != nullptr)
        SetChoiceHelp(*pPanel, nDescription);
}

void CScreenWizSpell::SelectTarget(int32_t nRow)
{
    CUIPanel* pPanel = Panel(kSelectionPanel);
    auto* pList = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kChoiceTargets)) : nullptr;
    ColourRow(pList, m_nTarget, false);
    m_nTarget = nRow;
    ColourRow(pList, nRow, true);
    int32_t nName = 0, nDescription = -1;
    if (CVisGame* pGame = Game())
        pGame->GetRules().IsContingencyTarget(nName, nDescription, uint16_t(nRow));
    if (pPanel != nullptr)
        SetChoiceHelp(*pPanel, nDescription);
}

void CScreenWizSpell::LevelUp()
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    const int32_t nTop = int32_t(m_nMaximumLevel) - 1;
    const int32_t nBookTop = m_bPriestList != 0 ? kPriestLevels - 1 : kWizardLevels - 1;
    if (m_nSelectionLevel < nTop) {
        for (int32_t n = m_nSelectionLevel + 1; n <= nTop && n <= nBookTop; n++) {
            if (IsLevelStop(*pSprite, n)) {
                m_nSelectionLevel = n;
                break;
            }
        }
    } else if (nTop >= 0) {
        m_nSelectionLevel = nTop;
    }
}

void CScreenWizSpell::LevelDown()
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    for (int32_t n = m_nSelectionLevel - 1; n >= 0; n--) {
        if (IsLevelStop(*pSprite, n)) {
            m_nSelectionLevel = n;
            return;
        }
    }
}

// ---- Done and Cancel ----

void CScreenWizSpell::SendStoringEffect(CGameSprite& sprite, uint16_t nOpcode, int32_t nParam1, int32_t nParam2,
                                        const CResRef& resource, bool bSpells)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = 1;
    record.m_nParam1 = uint32_t(nParam1);
    record.m_nParam2 = uint32_t(nParam2);
    if (!bSpells)
        resource.GetResRef(reinterpret_cast<uint8_t*>(record.m_resRef));
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return;
    if (bSpells) {
        CEffectRecord& r = pEffect->GetRecord();
        m_chosenSpells[0].GetResRef(reinterpret_cast<uint8_t*>(r.m_resRef));
        m_chosenSpells[1].GetResRef(reinterpret_cast<uint8_t*>(r.m_resRef2));
        m_chosenSpells[2].GetResRef(reinterpret_cast<uint8_t*>(r.m_resRef3));
        m_sourceSpell.GetResRef(reinterpret_cast<uint8_t*>(r.m_parentResRef));
        r.m_nParam3 = 1;         // listed with the stored spells
        r.m_nParentResType = 1;  // made by the source spell
    }
    auto* pMessage = new CMessageAddEffect(pEffect, sprite.GetId(), sprite.GetId());
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

void CScreenWizSpell::ConfirmSelection()
{
    if (GetPopup() != kSelectionPanel || !CanConfirmTopPopup())
        return;
    if (CGameSprite* pSprite = GetSelectedSprite()) {
        if (m_nMode == 2) {
            SendStoringEffect(*pSprite, kOpcodeSequencer, -1, -1, CResRef(), true);
            bool bAtCaster = true;
            for (const CResRef& spell : m_chosenSpells) {
                if (spell.IsEmpty())
                    continue;
                CSpellLink link(spell);
                const uint8_t* pAbility = link.IsValid() ? link.GetAbility(0) : nullptr;
                if (pAbility == nullptr || pAbility[kAbilityTargetKind] != kTargetCaster)
                    bAtCaster = false;
            }
            // A name of eight letters keeps its first seven before the letter.
            CString strName = m_sourceSpell.GetResRefStr();
            if (strName.GetLength() > 7)
                strName = strName.Left(7);
            strName += bAtCaster ? "P" : "D";
            CResRef learned;
            learned = strName;
            SendStoringEffect(*pSprite, kOpcodeLearnSpell, 0, 0, learned, false);
        } else {
            SendStoringEffect(*pSprite, kOpcodeContingency, m_nTarget, m_nCondition, CResRef(), true);
        }
    }
    ClosePopup();
    ReturnToSavedScreen();
}

void CScreenWizSpell::ReturnToSavedScreen()
{
    CEngine* pReturn = m_pReturnScreen;
    m_pReturnScreen = nullptr;
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    // While the screen is being left the switch under way decides.
    if (pReturn == nullptr || pReturn == pActive || m_bClosingAll != 0 || pActive == nullptr)
        return;
    pActive->SelectEngine(pReturn);
}

void CScreenWizSpell::GiveBackChosenSpells()
{
    for (int32_t n = 0; n < kChosen; n++) {
        if (!m_chosenSpells[n].IsEmpty())
            SpendChosenSource(m_chosenSources[n], true);
    }
}

void CScreenWizSpell::AbandonSelection()
{
    if (GetPopup() != kSelectionPanel)
        return;
    CVisGame* pGame = Game();
    if (m_bClosingAll == 0 && pGame != nullptr && pGame->GetOptions().m_bOverConfirmEverything != 0) {
        AskQuestion(kPopupAbandon, kChoiceAbandonQuestion, kChoiceAbandonYes, kChoiceAbandonNo);
        return;
    }
    GiveBackChosenSpells();
    ClosePopup();
    ReturnToSavedScreen();
}
