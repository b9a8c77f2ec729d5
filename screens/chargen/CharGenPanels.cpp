// Character generation's per-panel dispatch: each popup's set-up when it
// is pushed and its refresh after every change, and the talk table's
// gender tokens.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/chargen/CharGenControls.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace chargen_panels {

// Help text of a panel's set-up: the panel, its text control and strref.
struct CPanelHelp {
    uint32_t nPanel, nControl;
    int32_t nStrref;
};
constexpr CPanelHelp kSetUpHelp[] = {
    {1, 5, 17236},  {2, 13, 17242}, {3, 11, 9602},  {4, 29, 17247}, {8, 12, 17237},
    {10, 12, 17244}, {12, 11, 17245}, {15, 2, 17256}, {21, 4, 10962}, {24, 0, 53605},
};
// The wheel target each refresh makes of a control of its panel.
struct CPanelWheel {
    uint32_t nPanel, nControl;
};
constexpr CPanelWheel kWheels[] = {{4, 28}, {6, 32}, {7, 26}, {9, 78}, {15, 1}, {20, 3}, {21, 3}, {22, 6}, {23, 5}, {25, 23}};
// The gender tokens with the strrefs of gender 1 and gender 2.
struct CGenderToken {
    const char* pszToken;
    uint32_t nMale, nFemale;
};
constexpr CGenderToken kGenderTokens[] = {
    {"PRO_HESHE", 27484, 27485},        {"PRO_HISHER", 27486, 27487},      {"PRO_HIMHER", 27488, 27487},
    {"PRO_SIRMAAM", 27473, 27475},      {"PRO_GIRLBOY", 27477, 27476},     {"PRO_BROTHERSISTER", 27478, 27479},
    {"PRO_LADYLORD", 27481, 27480},     {"PRO_MALEFEMALE", 7198, 7199},    {"PRO_MANWOMAN", 27489, 27490},
    {"PRO_SONDAUGHTER", 70567, 70568},  {"PRO_MASTERMISTRESS", 84791, 84792},
};
constexpr uint32_t kKitControls[10] = {1, 2, 3, 4, 9, 10, 11, 12, 13, 14};
constexpr uint32_t kStartRowControls[3] = {2, 3, 4};

}  // namespace chargen_panels

using namespace chargen_panels;

void CScreenCharGen::ApplyGenderTokens(uint8_t nGender)
{
    if (g_pOstrelMesoth == nullptr || (nGender != 1 && nGender != 2))
        return;
    // The texts are fetched before the flag turns, so each token reads
    // its own gender's table.
    CString texts[sizeof(kGenderTokens) / sizeof(kGenderTokens[0])];
    for (size_t n = 0; n < sizeof(kGenderTokens) / sizeof(kGenderTokens[0]); n++)
        g_pOstrelMesoth->FetchString(texts[n], nGender == 1 ? kGenderTokens[n].nMale : kGenderTokens[n].nFemale);
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    tlk.m_nCurrentFile = nGender == 2 ? 1 : 0;
    for (size_t n = 0; n < sizeof(kGenderTokens) / sizeof(kGenderTokens[0]); n++)
        tlk.SetToken(kGenderTokens[n].pszToken, texts[n]);
}

uint32_t CScreenCharGen::DoneButtonOf(uint32_t nPanelId)
{
    switch (nPanelId) {
    case kHatedRacePanel: return 5;
    case kCustomPortraitPanel: return 6;
    case kKitPanel: return 7;
    default: return 0;
    }
}

void CScreenCharGen::ResetPopupPanel(uint32_t nPanelId, CGameSprite* pCreature)
{
    for (const CPanelHelp& help : kSetUpHelp) {
        if (help.nPanel == nPanelId)
            SetControlTextStrref(nPanelId, help.nControl, help.nStrref);
    }
    CUIPanel* pPanel = Panel(nPanelId);
    if (pCreature == nullptr || pPanel == nullptr)
        return;
    CObjectSpecifier type = pCreature->GetAIType();
    switch (nPanelId) {
    case kGenderPanel:
        type.SetGender(0);
        pCreature->SetAITypeEx(type, true, true);
        pCreature->GetBaseStats().m_sex = 0;
        break;
    case kClassPanel:
        type.SetClass(0);
        pCreature->SetAITypeEx(type, true, true);
        pCreature->SetKitRaw(kNoKit);
        break;
    case kAlignmentPanel:
        type.SetAlignment(0);
        pCreature->SetAITypeEx(type, true, true);
        break;
    case kRacePanel:
        type.SetRace(0);
        pCreature->SetAITypeEx(type, true, true);
        break;
    case kSchoolPanel: pCreature->SetKitRaw(kNoKit); break;
    case kHatedRacePanel:
        if (!IsImportedCharacter())
            pCreature->GetBaseStats().m_hatedRace = 255;
        m_nHatedRaceTop = 0;
        m_nHatedRaceCount = HatedRaceRows();
        break;
    case kAbilityPanel: ResetAbilityPanel(*pCreature); break;
    case kThiefSkillPanel: ResetThiefSkillPanel(*pCreature); break;
    case kNamePanel:
    case kExportPanel:
        if (auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nPanelId == kNamePanel ? kNameEdit : kExportEdit)))
            pEdit->SetText(CString());
        if (nPanelId == kExportPanel)
            m_nListSelection = -1;
        break;
    case kBiographyPanel:
        if (auto* pEditor = dynamic_cast<CUIControlTextEditor*>(pPanel->GetControl(kBiographyEditor))) {
            CString strText;
            const uint32_t nBiography = pCreature->GetBaseStats().m_speech[74];
            if (g_pOstrelMesoth != nullptr && nBiography != 0xFFFFFFFF)
                g_pOstrelMesoth->FetchString(strText, nBiography);
            pEditor->SetText(strText);
            GetManager()->SetCapture(pEditor, CUIManager::kCaptureKeyboard);
        }
        break;
    case kStartPanel: m_nListTop = 0; break;
    default: break;
    }
}

void CScreenCharGen::UpdateToggles(uint32_t nPanelId, CGameSprite& creature)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    const CObjectSpecifier type = creature.GetAIType();
    for (POSITION pos = pPanel->GetControls().GetHeadPosition(); pos != nullptr;) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggleCharGen*>(pPanel->GetControls().GetNext(pos));
        if (pToggle == nullptr)
            continue;
        uint32_t nCurrent = 0;
        switch (nPanelId) {
        case kGenderPanel: nCurrent = type.GetGender(); break;
        case kClassPanel:
        case kMultiClassPanel: nCurrent = type.GetClass(); break;
        case kAlignmentPanel: nCurrent = type.GetAlignment(); break;
        case kRacePanel: nCurrent = type.GetRace(); break;
        default: nCurrent = creature.GetKitRaw(); break;
        }
        bool bSelected = pToggle->GetValue() != 0 && pToggle->GetValue() == nCurrent;
        // The mage of the class panel stands for two toggles: the one with
        // the class-wide kit is told apart by the kit.
        if (nPanelId == kClassPanel && pToggle->GetValue() == 2 && bSelected)
            bSelected = (pToggle->GetId() == 17) == (creature.GetKitRaw() == 0x40000000);
        pToggle->SetSelected(bSelected);
    }
}

void CScreenCharGen::UpdateKitButtons(CGameSprite& creature)
{
    CUIPanel* pPanel = Panel(kKitPanel);
    if (pPanel == nullptr)
        return;
    for (int32_t nRow = 0; nRow < 10; nRow++) {
        auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kKitControls[nRow]));
        if (pButton != nullptr)
            pButton->SetEnabled(CharGenKitOfRow(*this, nRow) >= 0);
    }
    UpdateToggles(kKitPanel, creature);
}

void CScreenCharGen::UpdateStartPanel()
{
    CUIPanel* pPanel = Panel(kStartPanel);
    if (pPanel == nullptr)
        return;
    const int32_t nCount = GetListCount();
    for (uint32_t n = 0; n < 3; n++) {
        auto* pRow = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kStartRowControls[n]));
        if (pRow == nullptr)
            continue;
        const int64_t nEntry = int64_t(m_nListTop) + n;
        POSITION pos = m_pFileList != nullptr && nEntry < nCount ? m_pFileList->FindIndex(int(nEntry)) : nullptr;
        pRow->SetText(pos != nullptr ? m_pFileList->GetAt(pos) : CString());
        pRow->SetEnabled(pos != nullptr);
    }
    if (auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(23)))
        pBar->UpdateScrollBar(int16_t(m_nListTop), int16_t(nCount > 0x7FFF ? 0x7FFF : nCount), 3);
}

void CScreenCharGen::UpdatePopupPanel(uint32_t nPanelId, CGameSprite* pCreature)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    for (const CPanelWheel& wheel : kWheels) {
        if (wheel.nPanel == nPanelId)
            SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(wheel.nControl)));
    }
    if (nPanelId == kStartPanel)
        UpdateStartPanel();
    if (pCreature == nullptr)
        return;
    switch (nPanelId) {
    case kGenderPanel:
    case kClassPanel:
    case kAlignmentPanel:
    case kRacePanel:
    case kMultiClassPanel:
    case kSchoolPanel: UpdateToggles(nPanelId, *pCreature); break;
    case kKitPanel: UpdateKitButtons(*pCreature); break;
    case kAbilityPanel: UpdateAbilityPanel(*pCreature); break;
    case kHatedRacePanel: UpdateHatedRacePanel(*pCreature); break;
    case kThiefSkillPanel: UpdateThiefSkillPanel(*pCreature); break;
    default: break;
    }
    switch (nPanelId) {
    case kAppearancePanel:
    case kColorPanel:
    case kBiographyPanel:
    case kImportSourcePanel:
    case kStartPanel: return;
    default: break;
    }
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(DoneButtonOf(nPanelId))))
        pDone->SetEnabled(IsDoneButtonEnabled(pCreature));
}
