// Character generation's panel flow: the popup stack, the rule that
// enables each panel's Done button, what Done and Cancel do on each panel,
// the step buttons and the main panel's back, cancel and leave buttons.

#include <SDL.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"
#include "screens/ScreenParty.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"
#include "ui/MenuRows.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace chargen_flow {

constexpr uint32_t kClassLabel = 12136, kOldClassLabel = 35063;
constexpr uint32_t kExpansionExperience = 2500000;
constexpr uint8_t kNoHatedRace = 255;
constexpr uint32_t kUserStrings = 3000000;
constexpr int kResourceNameLength = 8;
// Kits a mage-school choice may leave.
constexpr uint32_t kSchoolKits[] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x80000000};
// The thief skills in the order of the set-up, with their record bytes.
struct CSkillByte {
    const char* pszName;
    uint8_t CCreatureFileHeader::*pByte;
};
const CSkillByte kSkills[] = {
    {"PICK_POCKETS", &CCreatureFileHeader::m_pickPocket},   {"SET_TRAPS", &CCreatureFileHeader::m_setTraps},
    {"OPEN_LOCKS", &CCreatureFileHeader::m_lockPicking},    {"FIND_TRAPS", &CCreatureFileHeader::m_traps},
    {"MOVE_SILENTLY", &CCreatureFileHeader::m_stealth},     {"HIDE_IN_SHADOWS", &CCreatureFileHeader::m_hideInShadows},
    {"DETECT_ILLUSION", &CCreatureFileHeader::m_detectIllusion},
};


bool IsBlank(const CString& strText)
{
    for (const char* p = strText; *p != '\0'; p++) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    }
    return true;
}

CString Trimmed(const CString& strText)
{
    CString strResult = strText;
    strResult.TrimLeft();
    strResult.TrimRight();
    return strResult;
}

CString EditText(CUIPanel* pPanel, uint32_t nControl)
{
    auto* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
    return pEdit != nullptr ? pEdit->GetText() : CString();
}

uint8_t ClassOf(const CGameSprite& creature) { return creature.GetAIType().GetClass(); }

bool InList(uint8_t nValue, std::initializer_list<uint8_t> values)
{
    for (uint8_t n : values)
        if (n == nValue)
            return true;
    return false;
}

uint32_t StartExperience()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->IsExpansionCampaign() != 0 ? kExpansionExperience : CVisGame::GetStartExperience();
}

}  // namespace chargen_flow

using namespace chargen_flow;

// ---- The stack ----

CUIPanel* CScreenCharGen::GetTopPopup() const
{
    return m_lPopups.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopups).GetTail();
}

uint32_t CScreenCharGen::GetTopPanelId() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop->GetId() : 0;
}

void CScreenCharGen::PushPopup(uint32_t nPanelId, int32_t nCreatureId)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPopup())
        EnablePanel(pTop->GetId(), false);
    else
        EnableMainPanel(false);
    m_lPopups.AddTail(pPanel);
    CGameSprite* pCreature = class_parts::FindCreature(nCreatureId);
    ResetPopupPanel(nPanelId, pCreature);
    ShowPopupPanelOverMain(nPanelId, true);
    EnablePanel(nPanelId, true);
    UpdatePopupPanel(nPanelId, pCreature);
}

void CScreenCharGen::PopPopup(int32_t nCreatureId)
{
    ReleaseCapture();
    if (m_lPopups.IsEmpty())
        return;
    CUIPanel* pClosed = m_lPopups.RemoveTail();
    ShowPopupPanelOverMain(pClosed->GetId(), false);
    CGameSprite* pCreature = class_parts::FindCreature(nCreatureId);
    if (CUIPanel* pTop = GetTopPopup()) {
        ShowPopupPanelOverMain(pTop->GetId(), true);
        EnablePanel(pTop->GetId(), true);
        UpdatePopupPanel(pTop->GetId(), pCreature);
        return;
    }
    EnableMainPanel(true);
    UpdateMainPanel(pCreature);
}

void CScreenCharGen::ReplaceTopPopup(uint32_t nPanelId, int32_t nCreatureId)
{
    PopPopup(nCreatureId);
    PushPopup(nPanelId, nCreatureId);
}

void CScreenCharGen::OnLeaveEngine()
{
    if (Creature() == nullptr)
        return;
    // Each Cancel pops one panel; one that would not pop ends the loop.
    while (!m_lPopups.IsEmpty()) {
        const int nBefore = m_lPopups.GetCount();
        OnCancelButtonClick();
        if (m_lPopups.GetCount() >= nBefore)
            break;
    }
}

// ---- Kits ----

uint32_t CScreenCharGen::KitPanelFor(const CGameSprite& creature) const
{
    const uint8_t nClass = ClassOf(creature);
    if (nClass == 1)
        return kSchoolPanel;
    if (InList(nClass, {2, 3, 4, 5, 6, 11, 12}))
        return kKitPanel;
    if (m_nDualOldClass == 0)
        return 0;
    return m_nDualOldClass == 1 ? kSchoolPanel : kKitPanel;
}

bool CScreenCharGen::IsKitChoicePending(const CGameSprite& creature) const
{
    return m_nImportedMaxHP != 0 && creature.GetKitRaw() == kNoKit;
}

// ---- Done enabled ----

bool CScreenCharGen::IsDoneButtonEnabled(CGameSprite* pCreature)
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr || pCreature == nullptr)
        return false;
    const CObjectSpecifier type = pCreature->GetAIType();
    switch (pTop->GetId()) {
    case kGenderPanel: return type.GetGender() != 0;
    case kClassPanel: return type.GetClass() != 0;
    case kAlignmentPanel: return type.GetAlignment() != 0;
    case kAbilityPanel:
    case kPortraitPanel:
    case kAppearancePanel:
    case kColorPanel:
    case kKitPanel:
    case kBiographyPanel: return true;
    case kNamePanel: return !IsBlank(EditText(pTop, kNameEdit));
    case kThiefSkillPanel: return m_nThiefSkillPointsLeft == 0;
    case kLearnSpellPanel: {
        if (m_nSpellPicksLeft != 0)
            return false;
        if ((pCreature->GetKitRaw() & kNoKit) != 0)
            return true;
        // A specialist takes one spell of its school at each level.
        return m_nSchoolPicks >= 1;
    }
    case kRacePanel: return type.GetRace() != 0;
    case kProficiencyPanel: return m_nProficiencySlotsLeft == 0;
    case kMultiClassPanel: return InList(type.GetClass(), {7, 8, 9, 10, 13, 14, 15, 16, 17, 18});
    case kSchoolPanel:
        for (uint32_t nKit : kSchoolKits)
            if (pCreature->GetKitRaw() == nKit)
                return true;
        return false;
    case kHatedRacePanel: return pCreature->GetBaseStats().m_hatedRace < kNoHatedRace;
    case kPriestMemorizePanel: return m_nSpellPicksLeft == 0;
    case kCustomPortraitPanel: return m_nLargePortrait >= 0;
    case kSoundPanel: return m_nSound >= 0;
    case kImportPanel: return m_nListSelection >= 0;
    case kExportPanel: return !IsBlank(EditText(pTop, kExportEdit));
    default: return false;
    }
}

// ---- Done ----

void CScreenCharGen::OnDoneButtonClick()
{
    CGameSprite* pCreature = Creature();
    CUIPanel* pTop = GetTopPopup();
    if (pCreature == nullptr || pTop == nullptr || !IsDoneButtonEnabled(pCreature))
        return;
    ApplyDone(pTop->GetId(), *pCreature);
}

void CScreenCharGen::FinishStep(int32_t nCreatureId)
{
    AdvanceStep();
    PopPopup(nCreatureId);
    if (CGameSprite* pCreature = class_parts::FindCreature(nCreatureId))
        FinishCreature(*pCreature);
}

void CScreenCharGen::ApplyDone(uint32_t nPanelId, CGameSprite& creature)
{
    const int32_t nId = m_nCharacterId;
    switch (nPanelId) {
    case kGenderPanel:
        BuildPortraitList(creature.GetAIType().GetGender());
        ReplaceTopPopup(kPortraitPanel, nId);
        break;
    case kClassPanel:
        AdvanceStep();
        PopPopup(nId);
        ApplyClassBasics(creature);
        break;
    case kAbilityPanel:
        AdvanceStep();
        PopPopup(nId);
        ApplyAbilityStats(creature);
        break;
    case kNamePanel: {
        const CString strName = Trimmed(EditText(Panel(kNamePanel), kNameEdit));
        creature.SetOwnName(strName);
        creature.GetBaseStats().m_nameStrref = 0xFFFFFFFF;
        AdvanceStep();
        PopPopup(nId);
        break;
    }
    case kThiefSkillPanel: ReplaceTopPopup(kProficiencyPanel, nId); break;
    case kLearnSpellPanel:
        m_nSpellLevel++;
        if (m_nSpellLevel <= m_nMaxSpellLevel)
            ReplaceTopPopup(kLearnSpellPanel, nId);
        else
            FinishStep(nId);
        break;
    case kProficiencyPanel: DoneOnProficiencies(creature); break;
    case kMultiClassPanel:
        AdvanceStep();
        ApplyClassBasics(creature);
        PopPopup(nId);
        PopPopup(nId);
        break;
    case kPortraitPanel:
        FreeList(m_pPortraitNames);
        m_posPortrait = nullptr;
        if (IsKitChoicePending(creature)) {
            const uint32_t nKitPanel = KitPanelFor(creature);
            if (InList(ClassOf(creature), {1, 2, 3, 4, 5, 6, 11, 12})) {
                ReplaceTopPopup(nKitPanel, nId);
            } else {
                PopPopup(nId);
                if (nKitPanel != 0)
                    PushPopup(nKitPanel, nId);
            }
        } else {
            AdvanceStep();
            PopPopup(nId);
        }
        break;
    case kSchoolPanel:
    case kKitPanel:
        if (m_nImportedMaxHP == 0) {
            AdvanceStep();
            PopPopup(nId);
        }
        PopPopup(nId);
        ApplyClassBasics(creature);
        break;
    case kAppearancePanel:
        if (g_pSoundMixer != nullptr)
            g_pSoundMixer->DimMusic(true);
        ReplaceTopPopup(kSoundPanel, nId);
        break;
    case kColorPanel: PopPopup(nId); break;
    case kHatedRacePanel: FinishStep(nId); break;
    case kPriestMemorizePanel:
        m_nSpellLevel++;
        if (m_nSpellLevel <= m_nMaxSpellLevel)
            ReplaceTopPopup(kPriestMemorizePanel, nId);
        else if (ClassOf(creature) == 18)
            ReplaceTopPopup(kHatedRacePanel, nId);
        else
            FinishStep(nId);
        break;
    case kCustomPortraitPanel: {
        const auto entry = [this](int32_t nRow) {
            CString strName;
            POSITION pos = m_pPathList != nullptr && nRow >= 0 ? m_pPathList->FindIndex(nRow) : nullptr;
            if (pos != nullptr)
                strName = m_pPathList->GetAt(pos);
            return strName;
        };
        CCreatureFileHeader& base = creature.GetBaseStats();
        CResRef small, large;
        small = entry(m_nSmallPortrait >= 0 ? m_nSmallPortrait : m_nLargePortrait);
        large = entry(m_nLargePortrait);
        small.GetResRef(reinterpret_cast<uint8_t*>(base.m_portraitSmall));
        large.GetResRef(reinterpret_cast<uint8_t*>(base.m_portraitLarge));
        FreeList(m_pPathList);
        PopPopup(nId);
        PopPopup(nId);
        if (!IsKitChoicePending(creature)) {
            AdvanceStep();
            UpdateMainPanel(&creature);
        } else if (const uint32_t nKitPanel = KitPanelFor(creature)) {
            PushPopup(nKitPanel, nId);
        }
        break;
    }
    case kSoundPanel: {
        CString strSet;
        POSITION pos = m_pSoundSets != nullptr && m_nSound >= 0 ? m_pSoundSets->FindIndex(m_nSound) : nullptr;
        if (pos != nullptr)
            strSet = m_pSoundSets->GetAt(pos);
        CVisGame* pGame = Game();
        const uint8_t nGender = creature.GetAIType().GetGender();
        for (int32_t n = 0; n < 100 && pGame != nullptr; n++) {
            if (n != 74)
                creature.GetBaseStats().m_speech[n] = uint32_t(pGame->GetRules().GetCharacterSound(strSet, n, nGender));
        }
        // The preview's lines end with the music's dimming.
        if (g_pSoundMixer != nullptr)
            g_pSoundMixer->DimMusic(false);
        AdvanceStep();
        PopPopup(nId);
        ApplySoundSetAndBiography(creature);
        FreeList(m_pSoundSets);
        break;
    }
    case kImportPanel: DoneOnImport(creature); break;
    case kExportPanel: DoneOnExport(creature); break;
    case kBiographyPanel: DoneOnBiography(creature); break;
    default:
        AdvanceStep();
        PopPopup(nId);
        break;
    }
}

void CScreenCharGen::DoneOnProficiencies(CGameSprite& creature)
{
    const int32_t nId = m_nCharacterId;
    if (m_nDualOldClass != 0) {
        PopPopup(nId);
        StartHighLevelCharacter(creature, StartExperience());
        return;
    }
    const uint8_t nClass = ClassOf(creature);
    if (InList(nClass, {1, 7, 10, 13, 14, 17, 19})) {
        creature.ClearMemorizedMage();
        m_nMaxSpellLevel = 0;
        CVisGame* pGame = Game();
        for (int32_t nLevel = 9; nLevel >= 1 && pGame != nullptr; nLevel--) {
            if (pGame->GetRules().GetMaxWizardSpells(creature.GetAIType(), creature.GetDerivedStats(), creature.GetKit(),
                                                      nLevel) != 0) {
                m_nMaxSpellLevel = uint8_t(nLevel);
                break;
            }
        }
        m_nSpellLevel = 1;
        ReplaceTopPopup(kLearnSpellPanel, nId);
    } else if (nClass == 12 || nClass == 18) {
        ReplaceTopPopup(kHatedRacePanel, nId);
    } else {
        FinishStep(nId);
    }
}

CString CScreenCharGen::CleanExportName(const CString& strName, bool bDoubleByte)
{
    // A file takes the name of a resource, so the name is cut to its
    // length before it is cleaned.
    const CString strCut = strName.GetLength() > kResourceNameLength ? strName.Left(kResourceNameLength) : strName;
    std::string text(static_cast<const char*>(strCut));
    for (size_t i = 0; i < text.size(); i++) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (bDoubleByte && c >= 0x80) {
            text[i] = '_';
            if (i + 1 < text.size())
                text[++i] = '_';
            continue;
        }
        if (std::string_view(".?:<>|*/\\\"").find(char(c)) != std::string_view::npos)
            text[i] = '_';
    }
    CString strResult(text.c_str());
    if (strResult.CompareNoCase("aux") == 0 || strResult.CompareNoCase("con") == 0 ||
        strResult.CompareNoCase("prn") == 0)
        strResult += "_";
    return strResult;
}

void CScreenCharGen::DoneOnExport(CGameSprite& creature)
{
    const CString strText = Trimmed(EditText(Panel(kExportPanel), kExportEdit));
    const bool bDoubleByte = g_pMesoth != nullptr && g_pMesoth->IsDoubleByteText();
    const CString strName = CleanExportName(strText, bDoubleByte);
    if (CVisGame* pGame = Game())
        pGame->ExportCharacter(creature.GetId(), strName);
    FreeList(m_pFileList);
    PopPopup(m_nCharacterId);
    EndCharGen();
    if (CScreenStart* pStart = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStartScreen() : nullptr) {
        pStart->SetMode(CScreenStart::kModeMultiplayerChar);
        SelectEngine(pStart);
    }
}

void CScreenCharGen::DoneOnBiography(CGameSprite& creature)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    auto* pEditor = Panel(kBiographyPanel) != nullptr
                        ? dynamic_cast<CUIControlTextEditor*>(Panel(kBiographyPanel)->GetControl(kBiographyEditor))
                        : nullptr;
    const CString strText = pEditor != nullptr ? pEditor->GetText() : CString();
    uint32_t& nBiography = creature.GetBaseStats().m_speech[74];
    if (m_nCharacterSlot < 0) {
        // A character without a party slot has no biography strref of its
        // own: it keeps a user string, made the first time.
        if (nBiography >= kUserStrings && nBiography != 0xFFFFFFFF) {
            tlk.DeleteOverrideString(nBiography);
            tlk.SetOverrideString(nBiography, strText);
        } else if (const uint32_t nNew = tlk.AddUserString(strText)) {
            nBiography = nNew;
        }
    } else {
        const uint32_t nStrref = kFirstBiography + uint32_t(m_nCharacterSlot);
        if (nBiography == nStrref)
            tlk.DeleteOverrideString(nStrref);
        else
            nBiography = nStrref;
        tlk.SetOverrideString(nStrref, strText);
    }
    PopPopup(m_nCharacterId);
}

void CScreenCharGen::DoneOnImport(CGameSprite& creature)
{
    (void)creature;
    const int32_t nId = m_nCharacterId;
    if (m_nImportSource == 1) {
        // Reading a saved game's characters comes with the import itself.
        if (m_nListSelection < 0) {
            FreeList(m_pFileList);
            FreeList(m_pPathList);
        }
        return;
    }
    POSITION pos = m_pFileList != nullptr && m_nListSelection >= 0 ? m_pFileList->FindIndex(m_nListSelection) : nullptr;
    if (pos == nullptr) {
        PopPopup(nId);
        return;
    }
    const CString strName = m_pFileList->GetAt(pos);
    const bool bImported = ImportCharacterFile(strName);
    FreeList(m_pFileList);
    PopPopup(m_nCharacterId);
    if (!bImported)
        return;
    CGameSprite* pImported = Creature();
    if (pImported != nullptr && m_nImportKind >= 0x20 && InList(ClassOf(*pImported), {12, 18})) {
        PushPopup(kHatedRacePanel, m_nCharacterId);
        m_nCurrentStep = m_nLowestStep = 5;
    }
}

// ---- Cancel ----

void CScreenCharGen::OnCancelButtonClick()
{
    CGameSprite* pCreature = Creature();
    CUIPanel* pTop = GetTopPopup();
    if (pCreature == nullptr || pTop == nullptr)
        return;
    switch (pTop->GetId()) {
    case kPortraitPanel:
        if (IsKitChoicePending(*pCreature) && InList(ClassOf(*pCreature), {1, 2, 3, 4, 5, 6, 11, 12}))
            ReplaceTopPopup(kKitPanel, m_nCharacterId);
        break;
    case kHatedRacePanel: RestoreSnapshot(); break;
    case kCustomPortraitPanel: FreeList(m_pPathList); break;
    case kSoundPanel:
        FreeList(m_pSoundSets);
        // The preview's lines end with the music's dimming.
        if (g_pSoundMixer != nullptr)
            g_pSoundMixer->DimMusic(false);
        break;
    case kImportPanel:
    case kExportPanel: FreeList(m_pFileList); break;
    default: break;
    }
    PopPopup(m_nCharacterId);
}

// ---- Steps ----

void CScreenCharGen::SetUpSkills(CGameSprite& creature)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    const bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
    if (m_nImportedMaxHP != 0 && m_nImportKind >= 0x20 && !(bSession && (settings.GetOptionI() & 0x01) != 0))
        return;
    CGameRules& rules = pGame->GetRules();
    CCreatureFileHeader& base = creature.GetBaseStats();
    for (const CSkillByte& skill : kSkills)
        base.*skill.pByte = uint8_t(rules.GetClassInitialSkill(creature, skill.pszName));
    for (const CSkillByte& skill : kSkills) {
        const int64_t nPercent = rules.GetThiefSkillPoints(creature, skill.pszName, ClassOf(creature));
        const int64_t nValue = base.*skill.pByte;
        // Rounded to the nearest, halves away from zero.
        const int64_t nProduct = nValue * nPercent;
        const int64_t nScaled = nProduct >= 0 ? (nProduct + 50) / 100 : -((-nProduct + 50) / 100);
        base.*skill.pByte = uint8_t(nScaled);
    }
}

void CScreenCharGen::OpenCurrentStep()
{
    CGameSprite* pCreature = Creature();
    if (pCreature == nullptr)
        return;
    const int32_t nId = m_nCharacterId;
    switch (m_nCurrentStep) {
    case 0: PushPopup(kGenderPanel, nId); break;
    case 1: PushPopup(kRacePanel, nId); break;
    case 2: PushPopup(kClassPanel, nId); break;
    case 3: PushPopup(kAlignmentPanel, nId); break;
    case 4: PushPopup(kAbilityPanel, nId); break;
    case 5: {
        SetUpSkills(*pCreature);
        if (CVisGame::GetStartExperience() != 0 && (m_nDualOldClass == 0 || m_nImportKind >= 0x20)) {
            StartHighLevelCharacter(*pCreature, StartExperience());
            break;
        }
        CVisGame* pGame = Game();
        const bool bThief = pGame != nullptr && pGame->GetRules().GetThiefStartPoints(*pCreature) >= 1;
        PushPopup(bThief ? kThiefSkillPanel : kProficiencyPanel, nId);
        break;
    }
    case 6: PushPopup(kAppearancePanel, nId); break;
    case 7: PushPopup(kNamePanel, nId); break;
    default: break;
    }
}

void CScreenCharGen::StepBackButton()
{
    if (Creature() == nullptr)
        return;
    if (m_nCurrentStep == 5 || m_nCurrentStep == 6)
        RestoreSnapshot();
    CGameSprite* pCreature = Creature();
    if (pCreature == nullptr)
        return;
    uint32_t& nBiography = pCreature->GetBaseStats().m_speech[74];
    if (g_pOstrelMesoth != nullptr && nBiography != 0xFFFFFFFF)
        g_pOstrelMesoth->GetTlkTable().DeleteOverrideString(nBiography);
    nBiography = 0xFFFFFFFF;
    if (m_nCurrentStep > m_nLowestStep) {
        StepBack();
        UpdateMainPanel(pCreature);
    }
}

void CScreenCharGen::CancelCharacter()
{
    if (m_nCurrentStep == 0) {
        if (m_nMode == 4)
            LeaveScreen();
        else
            PushPopup(kStartPanel, m_nCharacterId);
        return;
    }
    FreeSnapshot();
    DeleteCharacter();
    m_nImportedMaxHP = 0;
    m_nImportedExtra = 0;
    m_nDualOldClass = 0;
    m_nDualKit = kNoKit;
    StartCharGen(m_nCharacterSlot, m_nMode);
    UpdateMainPanel(Creature());
}

void CScreenCharGen::LeaveScreen()
{
    const int32_t nMode = m_nMode;
    AbandonCharacter();
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CVisGame* pGame = app.GetObjectGame();
    switch (nMode) {
    case 1:
        if (pGame != nullptr) {
            const bool bTutorial = pGame->IsTutorialGame();
            pGame->DestroyGame(1, 0);
            app.GetStartScreen()->SetMode(bTutorial ? CScreenStart::kModeMainMenu : CScreenStart::kModeSinglePlayer);
        }
        SelectEngine(app.GetStartScreen());
        break;
    case 2:
        if (app.GetNetwork().IsSessionOpen())
            app.GetNetwork().CloseSession(true);
        if (pGame != nullptr)
            pGame->DestroyGame(1, 0);
        SelectEngine(app.GetConnectionScreen());
        break;
    case 3:
        if (CScreenMultiPlayer* pMulti = app.GetMultiPlayerScreen()) {
            pMulti->SetEngineState(CScreenMultiPlayer::kStateSetup);
            SelectEngine(pMulti);
        }
        break;
    case 4:
        if (pGame != nullptr)
            pGame->DestroyGame(1, 0);
        app.GetStartScreen()->SetMode(CScreenStart::kModeMultiplayerChar);
        SelectEngine(app.GetStartScreen());
        break;
    case 5: SelectEngine(app.GetPartyScreen()); break;
    default: break;
    }
}

void CScreenCharGen::DismissStartPanel()
{
    while (!m_lPopups.IsEmpty())
        PopPopup(m_nCharacterId);
    FreeList(m_pFileList);
    UpdateMainPanel(Creature());
}

// ---- The main panel ----

void CScreenCharGen::UpdateMainPanel(CGameSprite* pCreature)
{
    CUIPanel* pMain = Panel(kMainPanel);
    if (pMain == nullptr)
        return;
    // The live step's button, and accept once every step is done; the
    // summary's text and portrait come with the summary.
    for (uint32_t n = 0; n < 8; n++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pMain->GetControl(n)))
            pButton->SetEnabled(pCreature != nullptr && int32_t(n) == m_nCurrentStep);
    }
    if (auto* pAccept = dynamic_cast<CUIControlButton*>(pMain->GetControl(kAcceptButton)))
        pAccept->SetEnabled(pCreature != nullptr && m_nCurrentStep == kLastStep);
    if (auto* pBack = dynamic_cast<CUIControlButton*>(pMain->GetControl(kBackButton)))
        pBack->SetEnabled(pCreature != nullptr && m_nCurrentStep > m_nLowestStep);
}

void CScreenCharGen::AppendClassLine(CUIControlTextDisplay* pText, CGameSprite* pCreature, uint8_t nClass,
                                     uint32_t nLabel)
{
    CVisGame* pGame = Game();
    if (pText == nullptr || pGame == nullptr || g_pOstrelMesoth == nullptr)
        return;
    CString strLabel, strName;
    g_pOstrelMesoth->FetchString(strLabel, nLabel);
    const uint32_t nKit = pCreature != nullptr ? pCreature->GetKitRaw() : kNoKit;
    const uint32_t nFlags = pCreature != nullptr ? pCreature->GetFlags() : 0;
    pGame->GetRules().GetClassNameMixed(nClass, nKit, nFlags, strName, pCreature);
    CString strLine = strLabel;
    strLine += ": ";
    strLine += strName;
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(strLine));
}

void CScreenCharGen::AppendClassLines(CUIControlTextDisplay* pText, CGameSprite* pCreature)
{
    if (pCreature == nullptr)
        return;
    uint8_t nNew = 0, nOld = 0;
    pCreature->GetAIType().SplitMultiClass(pCreature->GetFlags(), nNew, nOld);
    if (nNew == nOld) {
        AppendClassLine(pText, pCreature, ClassOf(*pCreature), kClassLabel);
        return;
    }
    AppendClassLine(pText, pCreature, nNew, kClassLabel);
    AppendClassLine(pText, pCreature, nOld, kOldClassLabel);
}

void CScreenCharGen::BuildPortraitList(uint8_t nGender)
{
    FreeList(m_pPortraitNames);
    m_pPortraitNames = new CStringList;
    if (g_pDatabase != nullptr &&
        MenuStartQuery(g_pDatabase, "SELECT name FROM portraits SEARCH gender ?1", int32_t(nGender))) {
        while (sql_query(g_pDatabase, nullptr) != 0)
            m_pPortraitNames->AddTail(CString(sql_columnastext(g_pDatabase, 0)));
    }
    m_posPortrait = m_pPortraitNames->GetHeadPosition();
}
