// Panel 8 of the record screen: the grid of 25 buttons from which a
// character picks new wizard spells of one spell level, or high-level
// abilities (panel-8 mode 1), with the rules by which a click selects or
// deselects an entry.

#include <cstdint>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "foundation/CString.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/LevelUpAbility.h"
#include "game/ObjectList.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/record/RecordChoiceControls.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace record_choice {

constexpr uint32_t kGridButtons = 25;
constexpr uint32_t kTitleLabel = 0x10000017, kCountLabel = 0x10000018;
constexpr uint32_t kMessageText = 26, kWheelBar = 27, kDoneButton = 29;
constexpr int32_t kCandidatesPerLevel = 50;
constexpr uint32_t kPlainKit = 0x4000;          // no kit
constexpr uint32_t kSchoolKitBit = 0x80000000;  // the kit whose school is marked by exclusion bit 0x4000
constexpr uint32_t kSpecialistBits = 0x80003FC0;
constexpr uint8_t kMageClass = 1, kBardClass = 5, kSorcererClass = 19;
constexpr int32_t kOffSchoolRefused = 33381;

CString TextOf(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void LabelText(CUIPanel* pPanel, uint32_t nId, const CString& strText)
{
    if (auto* pLabel = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) : nullptr) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

void LabelNumber(CUIPanel* pPanel, uint32_t nId, int32_t nValue)
{
    CString strText;
    strText.Format("%d", nValue);
    LabelText(pPanel, nId, strText);
}

void ShowStrref(CScreenRecord& screen, CUIPanel* pPanel, int32_t nStrref)
{
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kMessageText)) : nullptr;
    if (pText == nullptr)
        return;
    pText->RemoveAll();
    screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(TextOf(nStrref)));
}

void SetNumberToken(int32_t nValue)
{
    CString strValue;
    strValue.Format("%d", nValue);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("number", strValue);
}

CUIControlButtonRecordP8C0* GridButton(CUIPanel* pPanel, uint32_t n)
{
    return pPanel != nullptr ? dynamic_cast<CUIControlButtonRecordP8C0*>(pPanel->GetControl(n)) : nullptr;
}

// The ability's spell: the text after its three-character kind prefix;
// empty for a shorter cell, which names no spell.
CResRef AbilitySpell(const CString& strAbility)
{
    CResRef spell;
    if (strAbility.GetLength() > 3)
        spell = static_cast<const char*>(strAbility) + 3;
    return spell;
}

bool IsSchoolSpell(const CSpellLink& link, const CGameSprite& creature)
{
    return creature.IsKitKind(link.GetSchool()) ||
           ((creature.GetKit() & kSchoolKitBit) != 0 && (link.GetExclusionFlags() & kPlainKit) != 0);
}

// Whether a spell of the level belongs to the creature's school, so that
// one of the level's picks must be of it.
bool LevelHasSchoolSpell(const CGameSprite& creature, int32_t nLevel)
{
    for (int32_t n = 1; n <= kCandidatesPerLevel; n++) {
        CSpellLink link(CGameRules::GetWizardSpellResref(nLevel, n - 1));
        if (link.IsValid() && IsSchoolSpell(link, creature))
            return true;
    }
    return false;
}

}  // namespace record_choice

// ---- Spell mode ----

void CScreenRecord::ResetSpellChoicePanel(CGameSprite* pCreature)
{
    using namespace record_choice;
    if (m_nPanel8Mode == 1) {
        ResetAbilityChoice(pCreature);
        return;
    }
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kSpellPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    // 1: a character dual-classing to mage picks two, a specialist three,
    // to any other class none. Without a class change under way the count
    // stays as the pending picks set it.
    if (!pCreature->IsLevellingUp() && m_nDualClassTarget != 0) {
        m_nSpellsToPick = 0;
        if (m_nDualClassTarget == kMageClass) {
            m_nSpellsToPick = 2;
            if ((uint32_t(m_nKitValue) & kSpecialistBits) != 0) {
                m_nSpellsToPick++;
                m_nSchoolPicks = 0;
            }
        }
    }
    // 2
    for (CChosenSpell& chosen : m_chosenSpells) {
        chosen.m_spell = CResRef();
        chosen.m_nLevel = 0xFF;
    }
    m_nSchoolPicks = 0;
    for (uint32_t n = 0; n < kGridButtons; n++) {
        if (auto* pButton = GridButton(pPanel, n))
            pButton->SetSelected(false);
    }
    // 3
    SetNumberToken(m_nSpellsToPick);
    CString strTitle;
    strTitle.Format("%s: %s %d", static_cast<const char*>(TextOf(11989)), static_cast<const char*>(TextOf(7192)),
                    int32_t(m_nSpellLevel));
    LabelText(pPanel, kTitleLabel, strTitle);
    ShowStrref(*this, pPanel, class_parts::MatchClass(pCreature->GetAIType(), kSorcererClass) ? 55488 : 55489);
    // 4: the level's spells, sorted by the text of their names; walking
    // from the tail keeps equal names in the order they were found.
    while (!m_lCandidateSpells.IsEmpty())
        delete m_lCandidateSpells.RemoveTail();
    const CGameRules& rules = pGame->GetRules();
    CTypedPtrList<CString*> names{10};
    for (int32_t n = 1; n <= kCandidatesPerLevel; n++) {
        const CResRef spell = CGameRules::GetWizardSpellResref(m_nSpellLevel, n - 1);
        if (spell.IsEmpty())
            break;
        const CString strSpell = spell.GetResRefStr();
        if (rules.IsFinalSpell(strSpell) != 0)
            break;
        if (rules.IsHiddenSpell(strSpell) != 0)
            continue;
        if (pCreature->IsLevellingUp() && pCreature->FindKnownSpellMage(spell, uint16_t(m_nSpellLevel - 1)) >= 0)
            continue;
        CSpellLink link(spell);
        if (!link.IsValid() || link.GetLevel() != m_nSpellLevel)
            continue;
        auto* pName = new CString(TextOf(int32_t(link.GetGenericName())));
        POSITION posName = names.GetTailPosition();
        POSITION posSpell = m_lCandidateSpells.GetTailPosition();
        while (posName != nullptr && std::strcmp(*names.GetAt(posName), *pName) > 0) {
            names.GetPrev(posName);
            m_lCandidateSpells.GetPrev(posSpell);
        }
        if (posName == nullptr) {
            names.AddHead(pName);
            m_lCandidateSpells.AddHead(new CResRef(spell));
        } else {
            names.InsertAfter(posName, pName);
            m_lCandidateSpells.InsertAfter(posSpell, new CResRef(spell));
        }
    }
    while (!names.IsEmpty())
        delete names.RemoveTail();
}

void CScreenRecord::UpdateSpellChoicePanel(CGameSprite* pCreature)
{
    using namespace record_choice;
    if (m_nPanel8Mode == 1) {
        UpdateAbilityChoice(pCreature);
        return;
    }
    CUIPanel* pPanel = Panel(kSpellPanel);
    if (pCreature == nullptr || pPanel == nullptr)
        return;
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kWheelBar)));
    LabelNumber(pPanel, kCountLabel, m_nSpellsToPick);
    const uint32_t nKit = pCreature->GetKit();
    const uint32_t nMask = (nKit & 0x80003FE0) == 0 ? kPlainKit : nKit;
    const bool bBard = class_parts::MatchClass(pCreature->GetAIType(), kBardClass);
    POSITION pos = m_lCandidateSpells.GetHeadPosition();
    for (uint32_t n = 0; n < kGridButtons; n++) {
        CUIControlButtonRecordP8C0* pButton = GridButton(pPanel, n);
        if (pButton == nullptr)
            continue;
        pButton->SetSchoolMark(false);
        if (pos == nullptr) {
            pButton->SetSpell(CResRef());
            pButton->SetEnabled(false);
            continue;
        }
        const CResRef spell = *m_lCandidateSpells.GetNext(pos);
        pButton->SetSpell(spell);
        CSpellLink link(spell);
        const uint32_t nExclusion = link.GetExclusionFlags();
        const bool bEnabled = (nExclusion & nMask) == 0 && !(bBard && (nExclusion & kPlainKit) != 0);
        pButton->SetEnabled(bEnabled);
        if (bEnabled && (nKit & kPlainKit) == 0 && pCreature->IsKitKind(link.GetSchool()))
            pButton->SetSchoolMark(true);
        else if (bEnabled && (nKit & kSchoolKitBit) != 0 && (nExclusion & kPlainKit) != 0)
            pButton->SetSchoolMark(true);
    }
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kDoneButton)))
        pDone->SetEnabled(IsDoneButtonEnabled(pCreature));
}

void CScreenRecord::OnSpellChoiceClick(uint32_t nButton)
{
    using namespace record_choice;
    CGameSprite* pCreature = ShownCreature();
    CUIPanel* pPanel = Panel(kSpellPanel);
    CUIControlButtonRecordP8C0* pButton = GridButton(pPanel, nButton);
    if (pCreature == nullptr || pButton == nullptr)
        return;
    const CResRef spell = pButton->GetSpell();
    CSpellLink link(spell);
    int32_t nMessage = int32_t(link.GetDescription());
    const uint32_t nKit = pCreature->GetKit();
    const bool bOffSchool = (nKit & kPlainKit) == 0 &&
                            !class_parts::MatchClass(pCreature->GetAIType(), kSorcererClass) &&
                            !pCreature->IsKitKind(link.GetSchool()) && LevelHasSchoolSpell(*pCreature, m_nSpellLevel);
    if (!pButton->IsSelected()) {
        if (m_nSpellsToPick > 0 && link.IsValid() && (link.GetExclusionFlags() & nKit) == 0) {
            // One pick of every level must be of the school.
            if (bOffSchool && m_nSpellsToPick <= 1 - int32_t(m_nSchoolPicks)) {
                nMessage = kOffSchoolRefused;
            } else {
                if (!bOffSchool)
                    m_nSchoolPicks++;
                pButton->SetSelected(true);
                m_nSpellsToPick--;
                pCreature->AddKnownSpellMage(spell, uint16_t(m_nSpellLevel - 1));
                AddChosenSpell(spell, m_nSpellLevel);
            }
        }
    } else {
        if (!bOffSchool && m_nSchoolPicks > 0)
            m_nSchoolPicks--;
        pButton->SetSelected(false);
        m_nSpellsToPick++;
        pCreature->RemoveKnownSpellMage(spell, uint16_t(m_nSpellLevel - 1));
        RemoveChosenSpell(spell);
    }
    ShowStrref(*this, pPanel, nMessage);
    UpdatePopupPanel(kSpellPanel, pCreature);
}

// ---- Ability mode ----

void CScreenRecord::ResetAbilityChoice(CGameSprite* pCreature)
{
    using namespace record_choice;
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kSpellPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    if (!pCreature->IsLevellingUp()) {
        const CDerivedStats empty;
        m_nAbilitiesToChoose = rules.GetNumLevelUpAbilities(pCreature->GetAIType(), empty, empty);
    }
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    if (pRows != nullptr) {
        for (int n = 0; n < pRows->GetSize(); n++)
            delete static_cast<CLevelUpAbility*>(pRows->GetAt(n));
        delete pRows;
    }
    m_nChosenAbilityRows = 0;
    m_pAbilityRows = rules.GetLevelUpAbilities(*pCreature, m_nAbilityLevel);
    for (uint32_t n = 0; n < kGridButtons; n++) {
        if (auto* pButton = GridButton(pPanel, n))
            pButton->SetSelected(false);
    }
    SetNumberToken(m_nAbilitiesToChoose);
    LabelText(pPanel, kTitleLabel, TextOf(63818));
    ShowStrref(*this, pPanel, 63817);
}

void CScreenRecord::UpdateAbilityChoice(CGameSprite* pCreature)
{
    using namespace record_choice;
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    CUIPanel* pPanel = Panel(kSpellPanel);
    if (pRows == nullptr || pCreature == nullptr || pPanel == nullptr)
        return;
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kWheelBar)));
    for (uint32_t n = 0; n < kGridButtons; n++) {
        CUIControlButtonRecordP8C0* pButton = GridButton(pPanel, n);
        if (pButton == nullptr)
            continue;
        pButton->SetActive(true);
        if (int(n) >= pRows->GetSize()) {
            pButton->SetSpell(CResRef());
            pButton->SetEnabled(false);
            continue;
        }
        const auto& row = *static_cast<const CLevelUpAbility*>(pRows->GetAt(int(n)));
        pButton->SetSpell(AbilitySpell(row.m_strKey));
        pButton->SetSchoolMark(false);
        if (!pButton->IsSelected()) {
            pButton->SetEnabled(IsAbilityAvailable(pCreature, row));
        } else if (row.m_strTextE != "*" && !HasAbility(pCreature, row.m_strTextE) &&
                   !IsAbilityChosen(row.m_strTextE)) {
            // Its prerequisite was given back: so is this pick.
            pButton->SetSelected(false);
            pButton->SetEnabled(false);
            m_nAbilitiesToChoose++;
            RemoveChosenAbility(uint8_t(n));
        } else {
            pButton->SetEnabled(true);
        }
    }
    LabelNumber(pPanel, kCountLabel, m_nAbilitiesToChoose);
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kDoneButton)))
        pDone->SetEnabled(IsDoneButtonEnabled(pCreature));
}

void CScreenRecord::OnAbilityChoiceClick(uint32_t nButton)
{
    using namespace record_choice;
    CGameSprite* pCreature = ShownCreature();
    CUIPanel* pPanel = Panel(kSpellPanel);
    CUIControlButtonRecordP8C0* pButton = GridButton(pPanel, nButton);
    if (pCreature == nullptr || pButton == nullptr || !pButton->IsEnabled())
        return;
    CSpellLink link(pButton->GetSpell());
    if (!pButton->IsSelected()) {
        if (m_nAbilitiesToChoose > 0 && link.IsValid()) {
            pButton->SetSelected(true);
            m_nAbilitiesToChoose--;
            AddChosenAbility(uint8_t(nButton));
        }
    } else {
        pButton->SetSelected(false);
        m_nAbilitiesToChoose++;
        RemoveChosenAbility(uint8_t(nButton));
    }
    ShowStrref(*this, pPanel, int32_t(link.GetDescription()));
    UpdatePopupPanel(kSpellPanel, pCreature);
}
