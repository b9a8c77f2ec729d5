// The action bar: the button layout of every bar state, the choice lists of
// the list states, the buttons' contents from the selection's leader and the
// drawing of the buttons for their controls.

#include "ui/GameButtonArray.h"

#include <array>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

CButtonList* CGameButtonArray::s_pChoiceList = nullptr;

namespace {

constexpr uint32_t kActionBarPanel = 3;
constexpr uint32_t kGreyTint = 0xB4B4B4;
constexpr uint32_t kDrawTint = 0x20000;
constexpr uint32_t kDrawGrey = 0x80000;
constexpr uint16_t kCategoryWand = 35;
constexpr uint16_t kCategoryCharged = 9;

// Buttons 3 to 6 of the base states; E an empty button.
constexpr int32_t E = CGameButtonArray::kTypeEmpty;
struct CClassRow {
    std::initializer_list<int32_t> states;
    int32_t types[4];
};
using B = CGameButtonArray;
const CClassRow kClassRows[] = {
    {{1, 7, 11, 16}, {B::kTypeSpellSlot, B::kTypeSpellSlot + 1, B::kTypeSpellSlot + 2, B::kTypeCastSpell}},
    {{2}, {B::kTypeWeaponSlot + 2, B::kTypeWeaponSlot + 3, B::kTypeGuard, E}},
    {{3, 8, 14, 17}, {B::kTypeTurnUndead, B::kTypeSpellSlot, B::kTypeSpellSlot + 1, B::kTypeCastSpell}},
    {{4, 9}, {B::kTypeTrapDetection, B::kTypeThieving, B::kTypeStealth, E}},
    {{5}, {B::kTypeBattleSong, B::kTypeThieving, B::kTypeSpellSlot, B::kTypeCastSpell}},
    {{6}, {B::kTypeWeaponSlot + 2, B::kTypeGuard, B::kTypeTurnUndead, B::kTypeCastSpell}},
    {{10, 13}, {B::kTypeTrapDetection, B::kTypeThieving, B::kTypeStealth, B::kTypeCastSpell}},
    {{12}, {B::kTypeWeaponSlot + 2, B::kTypeGuard, B::kTypeStealth, B::kTypeCastSpell}},
    {{15}, {B::kTypeTrapDetection, B::kTypeTurnUndead, B::kTypeStealth, B::kTypeCastSpell}},
    {{18}, {B::kTypeTurnUndead, B::kTypeStealth, B::kTypeSpellSlot, B::kTypeCastSpell}},
    {{20}, {B::kTypeWeaponSlot + 2, B::kTypeGuard, B::kTypeTrapDetection, B::kTypeStealth}},
};

const CClassRow* FindClassRow(int32_t nState)
{
    for (const CClassRow& row : kClassRows)
        for (int32_t n : row.states)
            if (n == nState)
                return &row;
    return nullptr;
}

// The frame buttons: pictures, tooltip and what makes them active or
// disabled.
enum EActive { kActiveSelected, kActiveNever, kActiveModal };
enum EDisabled { kNever, kNoCastable, kNoSpecial, kCooldown, kNoTurning, kNoUsable, kNoSecondPart, kNoFirstPart };
struct CFrameRow {
    int32_t nType;
    int32_t nNormal, nActive;
    int32_t nStrref;  // -1: the tooltip is cleared
    EActive active;
    uint8_t nModal;
    EDisabled disabled;
    bool bHotKey;
};
const CFrameRow kFrameRows[] = {
    {B::kTypeBattleSong, 22, 24, 4918, kActiveModal, 1, kNever, true},
    {B::kTypeCastSpell, 12, 52, 4688, kActiveSelected, 0, kNoCastable, true},
    {B::kTypeTrapDetection, 34, 36, 4927, kActiveModal, 2, kNever, true},
    {B::kTypeDialog, 4, 6, 4933, kActiveSelected, 0, kNever, true},
    {B::kTypeGuard, 0, 2, 15925, kActiveSelected, 0, kNever, false},
    {B::kTypeGroupAttack, 14, 16, 4666, kActiveSelected, 0, kNever, true},
    {B::kTypeSpecialAbilities, 38, 54, 4954, kActiveSelected, 0, kNoSpecial, true},
    {B::kTypeStealth, 30, 32, 4968, kActiveModal, 3, kCooldown, true},
    {B::kTypeThieving, 26, 28, 4971, kActiveSelected, 0, kNever, true},
    {B::kTypeTurnUndead, 8, 10, 4974, kActiveModal, 4, kNoTurning, true},
    {B::kTypeUseItem, 18, 56, 4978, kActiveSelected, 0, kNoUsable, true},
    {B::kTypeGroupStop, 58, 58, 15924, kActiveSelected, 0, kNever, true},
    {B::kTypePreviousPage, 64, 64, -1, kActiveNever, 0, kNever, false},
    {B::kTypeNextPage, 66, 66, -1, kActiveNever, 0, kNever, false},
    {B::kTypeToSecondPart, 68, 68, 63206, kActiveNever, 0, kNoSecondPart, false},
    {B::kTypeToFirstPart, 70, 70, 63205, kActiveNever, 0, kNoFirstPart, false},
};

const CFrameRow* FindFrameRow(int32_t nType)
{
    for (const CFrameRow& row : kFrameRows)
        if (row.nType == nType)
            return &row;
    return nullptr;
}

// The spell hot keys, as runs of numbers after a prefix.
struct CSpellRun {
    const char* pszPrefix;
    int nFirst, nLast;
};
const CSpellRun kSpellRuns[] = {
    {"SPPR", 101, 110}, {"SPPR", 201, 214}, {"SPPR", 301, 302}, {"SPPR", 304, 312}, {"SPPR", 401, 408},
    {"SPPR", 501, 504}, {"SPPR", 506, 506}, {"SPPR", 508, 508}, {"SPWI", 101, 108}, {"SPWI", 111, 119},
    {"SPWI", 201, 203}, {"SPWI", 205, 215}, {"SPWI", 217, 219}, {"SPWI", 301, 306}, {"SPWI", 308, 314},
    {"SPWI", 316, 317}, {"SPWI", 401, 402}, {"SPWI", 404, 407}, {"SPWI", 409, 416}, {"SPWI", 501, 509},
    {"SPWI", 601, 605},
};

const std::array<CResRef, CGameButtonArray::kSpellHotKeys>& SpellHotKeys()
{
    static const std::array<CResRef, CGameButtonArray::kSpellHotKeys> spells = [] {
        std::array<CResRef, CGameButtonArray::kSpellHotKeys> names;
        size_t n = 0;
        for (const CSpellRun& run : kSpellRuns)
            for (int nSpell = run.nFirst; nSpell <= run.nLast && n < names.size(); nSpell++) {
                CString strName;
                strName.Format("%s%d", run.pszPrefix, nSpell);
                names[n++] = strName;
            }
        return names;
    }();
    return spells;
}

CResRef BarName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

CGameSprite* FirstSelected()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetSelectionGroup().GetCount() == 0)
        return nullptr;
    CGameObject* pObject = nullptr;
    const int32_t nId = pGame->GetSelectionGroup().GetIdArray().front();
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

CUIPanel* ActionBarPanel()
{
    CScreenWorld* pWorld = WorldScreen();
    return pWorld != nullptr ? pWorld->GetManager()->GetPanel(kActionBarPanel) : nullptr;
}

bool HasListEntry(CGameSprite* pLeader, int32_t nKind)
{
    return pLeader != nullptr && !pLeader->GetSpellButtonList(nKind, true).empty();
}

// "Cast Spell" and every spell slot ask the same question; one pass asks
// the leader once.
struct CCastableTest {
    CGameSprite* pLeader;
    int8_t nAnswer = -1;
    bool Has()
    {
        if (nAnswer < 0)
            nAnswer = HasListEntry(pLeader, B::kLocationCastSpell) ? 1 : 0;
        return nAnswer == 1;
    }
};
CCastableTest* g_pCastable = nullptr;  // the pass under way

bool HasCastable(CGameSprite* pLeader)
{
    return g_pCastable != nullptr && g_pCastable->pLeader == pLeader ? g_pCastable->Has()
                                                                       : HasListEntry(pLeader, B::kLocationCastSpell);
}

const CItem* ItemOf(CGameSprite* pLeader, const CButtonData& entry)
{
    const uint16_t nSlot = entry.m_abilityId.m_nSlot;
    if (pLeader == nullptr || entry.m_abilityId.m_nKind != CAbilityId::kItem || nSlot >= CGameSpriteEquipment::kSlots)
        return nullptr;
    return pLeader->GetEquipment().m_items[nSlot];
}

// "F1" to "F12": shown before a tooltip whose button has no bound key.
const CString& KeyPrefix(int32_t n)
{
    static const std::array<CString, CGameButtonArray::kButtons> prefixes = [] {
        std::array<CString, CGameButtonArray::kButtons> texts;
        for (size_t i = 0; i < texts.size(); i++)
            texts[i].Format("F%d", int32_t(i + 1));
        return texts;
    }();
    return prefixes[size_t(n)];
}

void SetToolTip(CUIControlBase* pControl, uint32_t nStrref, uint32_t nPlaceholder, uint16_t nKey1, uint16_t nKey2,
                const CString& strPrefix)
{
    pControl->SetToolTipStrref(int32_t(nStrref == uint32_t(-1) ? nPlaceholder : nStrref));
    pControl->SetToolTip(nKey1, nKey2, strPrefix);
}

}  // namespace

void CGameButtonArrayButton::SetIcons(const CResRef& icon, const CResRef& second)
{
    // A name the index does not know is looked up once, not on every fill.
    if (!(m_icon == icon)) {
        m_icon = icon;
        m_vcIcon.m_cResCell.SetResRef(icon);
    }
    if (!(m_secondIcon == second)) {
        m_secondIcon = second;
        m_vcSecondIcon.m_cResCell.SetResRef(second);
    }
}

uint16_t CGameButtonArray::GetKeyBinding(int32_t nType)
{
    switch (nType) {
    case kTypeBattleSong: return 11;
    case kTypeCastSpell: return 12;
    case kTypeTrapDetection: return 17;
    case kTypeDialog: return 14;
    case kTypeGuard: return 9;
    case kTypeGroupAttack: return 19;
    case kTypeSpecialAbilities: return 20;
    case kTypeStealth: return 16;
    case kTypeThieving: return 15;
    case kTypeTurnUndead: return 10;
    case kTypeUseItem: return 13;
    case kTypeGroupStop: return 18;
    default: break;
    }
    if (nType >= kTypeFormationSlot && nType < kTypeItemSlot)
        return uint16_t(43 + nType - kTypeFormationSlot);
    if (nType >= kTypeItemSlot && nType < kTypeSpellSlot)
        return uint16_t(40 + nType - kTypeItemSlot);
    if (nType >= kTypeSpellSlot && nType < kTypeWeaponSlot)
        return uint16_t(33 + nType - kTypeSpellSlot);
    if (nType >= kTypeWeaponSlot && nType < kTypeListEntry)
        return uint16_t(36 + nType - kTypeWeaponSlot);
    return kNoKey;
}

const CResRef& CGameButtonArray::GetSpellHotKeySpell(int32_t n)
{
    static const CResRef empty;
    return n >= 0 && n < kSpellHotKeys ? SpellHotKeys()[size_t(n)] : empty;
}

uint16_t CGameButtonArray::FindSpellHotKey(const CResRef& spell)
{
    const auto& spells = SpellHotKeys();
    for (size_t n = 0; n < spells.size(); n++)
        if (spells[n] == spell)
            return uint16_t(kFirstSpellHotKey + n);
    return kNoKey;
}

CGameButtonArray::CGameButtonArray()
{
    for (int32_t& nType : m_nButtonType)
        nType = kTypeEmpty;
    SetState(0);
}

CGameButtonArray::~CGameButtonArray() { FreeChoiceList(); }

void CGameButtonArray::FreeChoiceList()
{
    delete s_pChoiceList;
    s_pChoiceList = nullptr;
}

CButtonList* CGameButtonArray::GetChoiceList(int32_t nIndex, int32_t nKind, bool bFlag)
{
    if (nKind < 1 || nKind > 5)
        return nullptr;
    CGameSprite* pSprite = FirstSelected();
    if (pSprite == nullptr)
        return nullptr;
    switch (nKind) {
    case 1:
        return new CButtonList(pSprite->GetItemAbilityButtonList(nIndex, kLocationWeapon, kEveryAbility));
    case 2:
        return new CButtonList(pSprite->GetSpellButtonList(kLocationCastSpell, false));
    case 3: {
        CVisGame* pGame = Game();
        if (pGame->GetOptions().m_bStupidQuickItemStuff != 0 && !bFlag)
            return new CButtonList(pSprite->GetItemAbilityButtonList(nIndex + 15, kLocationItem, kEveryAbility));
        return new CButtonList(pSprite->GetSpellButtonList(kLocationItem, false));
    }
    case 4:
        return new CButtonList(pSprite->GetSpellButtonList(kLocationSpecial, false));
    default:
        return new CButtonList(pSprite->GetEffectAbilityButtonList());
    }
}

CGameSprite* CGameButtonArray::GetLeader() { return FirstSelected(); }

bool CGameButtonArray::HasEntryOfKind(CGameSprite* pLeader, int32_t nKind) { return HasListEntry(pLeader, nKind); }

// ---- States

void CGameButtonArray::SetTypes(std::initializer_list<int32_t> types)
{
    int32_t n = 0;
    for (int32_t nType : types)
        if (n < kButtons)
            m_nButtonType[n++] = nType;
    while (n < kButtons)
        m_nButtonType[n++] = kTypeEmpty;
}

void CGameButtonArray::SetListTypes(size_t nEntries, int32_t nFirst)
{
    const bool bPages = nEntries > size_t(kButtons);
    int32_t n = nFirst;
    if (bPages)
        m_nButtonType[n++] = kTypePreviousPage;
    const int32_t nEnd = bPages ? kButtons - 1 : kButtons;
    for (int32_t nEntry = kTypeListEntry; n < nEnd; n++, nEntry++)
        m_nButtonType[n] = nEntry;
    if (bPages)
        m_nButtonType[kButtons - 1] = kTypeNextPage;
}

void CGameButtonArray::SetState(int32_t nState)
{
    m_vcSelectFrames.m_cResCell.SetResRef(BarName("GUIWDBUT"));
    m_vcActionFrames.m_cResCell.SetResRef(BarName("GUIBTACT"));
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetVideoMode() != nullptr && WorldScreen() != nullptr)
        WorldScreen()->GetManager()->ClearToolTip();
    FreeChoiceList();
    const auto enterChoice = [&](int32_t nNew) {
        m_nListTop = 0;
        m_nPreviousState = m_nState;
        m_nState = nNew;
    };
    const size_t nNoList = 0;
    if (const CClassRow* pRow = FindClassRow(nState)) {
        const int32_t* t = pRow->types;
        SetTypes({kTypeDialog, kTypeWeaponSlot, kTypeWeaponSlot + 1, t[0], t[1], t[2], t[3], kTypeUseItem,
                  kTypeItemSlot, kTypeItemSlot + 1, kTypeItemSlot + 2, kTypeSpecialAbilities});
        m_nState = m_nPreviousState = nState;
    } else if (nState == 109) {
        SetTypes({kTypeDialog, kTypeGroupAttack, kTypeGroupStop, E, E, E, E, kTypeFormationSlot,
                  kTypeFormationSlot + 1, kTypeFormationSlot + 2, kTypeFormationSlot + 3, kTypeFormationSlot + 4});
        m_nState = m_nPreviousState = nState;
    } else if (nState == 112) {
        SetTypes({kTypeDialog, kTypeGroupAttack, E, kTypeSpellSlot, kTypeSpellSlot + 1, kTypeSpellSlot + 2,
                  kTypeCastSpell, kTypeUseItem, kTypeItemSlot, kTypeItemSlot + 1, kTypeItemSlot + 2,
                  kTypeSpecialAbilities});
        m_nState = m_nPreviousState = nState;
    } else if (nState == 101 || nState == 107) {
        if (nState == 101)
            s_pChoiceList = GetChoiceList(m_nChoiceIndex + kWeaponInventorySlot, 1, false);
        SetListTypes(nNoList, 0);
        m_nPreviousState = m_nState;
        m_nState = nState;
    } else if ((nState >= 102 && nState <= 105) || nState == 111) {
        const int32_t nKind = nState <= 103 ? 2 : nState == 111 ? 5 : 3;
        s_pChoiceList = GetChoiceList(m_nChoiceIndex, nKind, nState == 105);
        SetListTypes(s_pChoiceList != nullptr ? s_pChoiceList->size() : nNoList, 0);
        enterChoice(nState);
    } else if (nState == 106) {
        s_pChoiceList = GetChoiceList(m_nChoiceIndex, 4, false);
        const size_t nEntries = s_pChoiceList != nullptr ? s_pChoiceList->size() : nNoList;
        if (m_nState == 15) {
            // The thief keeps its thieving button at the left of its abilities.
            m_nButtonType[0] = kTypeThieving;
            SetListTypes(nEntries, 1);
        } else {
            SetListTypes(nEntries, 0);
        }
        enterChoice(nState);
    } else if (nState == 113 || nState == 114) {
        s_pChoiceList = GetChoiceList(m_nChoiceIndex, 2, false);
        m_nListSplit = s_pChoiceList != nullptr ? s_pChoiceList->m_nPriestCount : 0;
        const size_t nEntries = s_pChoiceList != nullptr ? s_pChoiceList->size() : nNoList;
        SetListTypes(nEntries, 0);
        if (nEntries > size_t(kButtons)) {
            SetListTypes(nEntries, 1);
            m_nButtonType[0] = kTypePreviousPage;
            m_nButtonType[1] = m_bListFirstPart != 0 ? kTypeToSecondPart : kTypeToFirstPart;
        }
        enterChoice(nState);
        m_bListFirstPart = 1;
    } else {
        SetTypes({});
        m_nState = m_nPreviousState = 0;
    }
    FillButtons();
}

bool CGameButtonArray::RestoreState()
{
    SetState(m_nPreviousState != 0 ? m_nPreviousState : m_nState);
    m_bListFirstPart = 1;
    return true;
}

void CGameButtonArray::RefreshState()
{
    m_nStateRefreshes++;
    const int32_t nPrevious = m_nPreviousState;
    SetState(m_nState);
    m_nPreviousState = nPrevious;
}

// ---- Leader queries

bool CGameButtonArray::IsButtonTypeAllowed(int32_t nType) const
{
    const int32_t nFlag = PermissionFlag(nType);
    if (nFlag < 0)
        return true;
    return IsAllowedFor(FirstSelected(), nFlag);
}

int32_t CGameButtonArray::PermissionFlag(int32_t nType)
{
    int32_t nFlag = -1;
    switch (nType) {
    case kTypeStealth: nFlag = 0; break;
    case kTypeThieving: nFlag = 1; break;
    case kTypeCastSpell: nFlag = 2; break;
    case kTypeSpellSlot:
    case kTypeSpellSlot + 1:
    case kTypeSpellSlot + 2: nFlag = 3 + nType - kTypeSpellSlot; break;
    case kTypeTurnUndead: nFlag = 6; break;
    case kTypeDialog: nFlag = 7; break;
    case kTypeUseItem: nFlag = 8; break;
    case kTypeItemSlot: nFlag = 9; break;
    case kTypeItemSlot + 1: nFlag = 11; break;
    case kTypeItemSlot + 2: nFlag = 12; break;
    case kTypeSpecialAbilities: nFlag = 13; break;
    default: break;
    }
    return nFlag;
}

bool CGameButtonArray::IsAllowedFor(const CGameSprite* pLeader, int32_t nFlag)
{
    return nFlag < 0 || pLeader == nullptr || pLeader->GetActiveStats().m_flags[nFlag] == 0;
}

int32_t CGameButtonArray::FindButton(int32_t nType) const
{
    for (int32_t n = 0; n < kButtons; n++)
        if (m_nButtonType[n] == nType && m_buttons[n].m_bDisabled == 0)
            return n;
    return -1;
}

uint8_t CGameButtonArray::GetLeaderModalState() const
{
    const CGameSprite* pLeader = FirstSelected();
    return pLeader != nullptr ? pLeader->GetModalState() : 0;
}

void CGameButtonArray::GetQuickButtonData(uint8_t nSlot, CButtonData& out, int32_t nKind) const
{
    CGameSprite* pSprite = FirstSelected();
    if (pSprite == nullptr)
        return;
    if (nKind == 1)
        pSprite->GetWeaponButton(nSlot, out);
    else if (nKind == 2)
        out = pSprite->GetQuickSpellButton(nSlot);
    else if (nKind == 3)
        pSprite->GetQuickItemButton(nSlot, out);
}

void CGameButtonArray::GetCurrentWeaponButton(CButtonData& out) const
{
    if (const CGameSprite* pLeader = FirstSelected())
        pLeader->GetQuickWeaponButton(out);
}

// ---- Contents

void CGameButtonArray::UpdateButtons()
{
    m_nButtonUpdates++;
    FillButtons();
}

void CGameButtonArray::FillButtons()
{
    CUIPanel* pPanel = ActionBarPanel();
    if (pPanel == nullptr)
        return;
    CGameSprite* pLeader = FirstSelected();
    CButtonData quick;
    CButtonData inUse;
    bool bFistFree = true;
    m_bInUseRead = false;
    CCastableTest castable{pLeader};
    g_pCastable = &castable;
    for (int32_t n = 0; n < kButtons; n++)
        if (CUIControlBase* pControl = pPanel->GetControl(uint32_t(n)))
            FillButton(n, pControl, pLeader, quick, inUse, bFistFree);
    g_pCastable = nullptr;
    FillListEntries(pLeader);
    if (CUIManager* pManager = pPanel->GetManager())
        pManager->InvalidateRect(nullptr);
}

void CGameButtonArray::FillButton(int32_t n, CUIControlBase* pControl, CGameSprite* pLeader, CButtonData& quick,
                                  CButtonData& inUse, bool& bFistFree)
{
    CGameButtonArrayButton& button = m_buttons[n];
    const int32_t nType = m_nButtonType[n];
    button.m_bSelected = m_nSelectedType == nType;
    button.m_bDisabled = 0;
    if (FindFrameRow(nType) != nullptr)
        FillFrameButton(n, pControl, pLeader);
    else if (nType >= kTypeFormationSlot && nType <= kTypeListEntry + kButtons - 1)
        FillIconButton(n, pControl, pLeader, quick, inUse, bFistFree);
    else {
        button.m_bPresent = button.m_bIconButton = button.m_bFrameButton = button.m_bSelected = button.m_bInUse = 0;
        button.m_nFrameNormal = button.m_nFrameActive = -1;
        button.SetIcons(CResRef(), CResRef());
        button.m_nCount = button.m_nCharges = 0;
        pControl->SetToolTipStrref(-1);
    }
    if (button.m_bPresent != 0 && button.m_bDisabled == 0)
        button.m_bDisabled = !IsAllowedFor(pLeader, PermissionFlag(nType));
}

void CGameButtonArray::FillFrameButton(int32_t n, CUIControlBase* pControl, CGameSprite* pLeader)
{
    const CFrameRow& row = *FindFrameRow(m_nButtonType[n]);
    CGameButtonArrayButton& button = m_buttons[n];
    button.m_bPresent = 1;
    button.m_bIconButton = 0;
    button.m_bFrameButton = 1;
    button.m_nFrameNormal = row.nNormal;
    button.m_nFrameActive = row.nActive;
    button.SetIcons(CResRef(), CResRef());
    button.m_bInUse = 0;
    button.m_nCount = button.m_nCharges = 0;
    if (row.active == kActiveModal)
        button.m_bSelected = GetLeaderModalState() == row.nModal;
    else if (row.active == kActiveNever)
        button.m_bSelected = 0;
    const int32_t nListSize = s_pChoiceList != nullptr ? int32_t(s_pChoiceList->size()) : 0;
    switch (row.disabled) {
    case kNever: break;
    case kNoCastable: button.m_bDisabled = !HasCastable(pLeader); break;
    case kNoSpecial: button.m_bDisabled = m_nState != 15 && !HasListEntry(pLeader, kLocationSpecial); break;
    case kCooldown: button.m_bDisabled = pLeader != nullptr && pLeader->GetStealthCooldown() > 0; break;
    case kNoTurning: button.m_bDisabled = pLeader != nullptr && pLeader->GetTurnUndeadLevel() < 1; break;
    case kNoUsable: button.m_bDisabled = !HasListEntry(pLeader, kLocationItem); break;
    case kNoSecondPart: button.m_bDisabled = m_nListSplit == nListSize; break;
    case kNoFirstPart: button.m_bDisabled = m_nListSplit == 0; break;
    }
    pControl->SetToolTipStrref(row.nStrref);
    if (row.nStrref == -1)
        return;
    pControl->SetToolTip(row.bHotKey ? GetKeyBinding(row.nType) : kNoKey, kNoKey, KeyPrefix(n));
}

void CGameButtonArray::FillIconButton(int32_t n, CUIControlBase* pControl, CGameSprite* pLeader, CButtonData& quick,
                                      CButtonData& inUse, bool& bFistFree)
{
    const int32_t nType = m_nButtonType[n];
    CGameButtonArrayButton& button = m_buttons[n];
    button.m_bPresent = button.m_bIconButton = 1;
    button.m_bFrameButton = 0;
    button.m_nFrameNormal = button.m_nFrameActive = -1;
    button.m_bInUse = 0;
    button.m_nCount = button.m_nCharges = 0;
    const CString& strPrefix = KeyPrefix(n);
    const auto iconOr = [](const CResRef& icon, const char* pszPlaceholder) {
        return icon == "" ? BarName(pszPlaceholder) : icon;
    };
    if (nType < kTypeItemSlot) {
        const int32_t k = nType - kTypeFormationSlot;
        const CVisGame* pGame = Game();
        const int16_t f = pGame != nullptr ? pGame->GetQuickFormation(k) : int16_t(-1);
        CString strIcon = "STONFORM";
        if (f != -1 && f < 10)
            strIcon.Format("FORM%d", int32_t(f));
        else if (f != -1)
            strIcon.Format("FORM%c", char('7' + f));
        button.SetIcons(BarName(strIcon), CResRef());
        button.m_bSelected = pGame != nullptr && f == pGame->GetFormation();
        SetToolTip(pControl, 4935, 4935, GetKeyBinding(nType), kNoKey, strPrefix);
    } else if (nType < kTypeSpellSlot) {
        GetQuickButtonData(uint8_t(nType - kTypeItemSlot), quick, 3);
        button.SetIcons(iconOr(quick.m_icon, "STONITEM"), CResRef());
        button.m_nCount = quick.m_bSecondFlag != 0 ? quick.m_nCount : 0;
        if (const CItem* pItem = ItemOf(pLeader, quick)) {
            const uint16_t nUses = pItem->GetUsageCount(quick.m_abilityId.m_nAbility);
            if (pItem->GetItemType() == kCategoryWand ||
                (pItem->GetItemType() == kCategoryCharged && pItem->GetMaxStackCount() == 1 && nUses > 1))
                button.m_nCharges = nUses;
            if (pItem->GetMaxStackCount() == 1)
                button.m_nCount = 0;
        }
        SetToolTip(pControl, quick.m_nName, 4937, GetKeyBinding(nType), kNoKey, strPrefix);
    } else if (nType < kTypeWeaponSlot) {
        GetQuickButtonData(uint8_t(nType - kTypeSpellSlot), quick, 2);
        button.SetIcons(iconOr(quick.m_icon, "STONSPEL"), CResRef());
        button.m_nCount = quick.m_bSecondFlag != 0 ? quick.m_nCount : 0;
        button.m_bDisabled = !HasCastable(pLeader);
        SetToolTip(pControl, quick.m_nName, 4938, FindSpellHotKey(quick.m_abilityId.m_resRef), GetKeyBinding(nType),
                   strPrefix);
    } else if (nType < kTypeListEntry) {
        if (!m_bInUseRead) {
            // Nothing changes the weapon in use during a pass.
            GetCurrentWeaponButton(inUse);
            m_bInUseRead = true;
        }
        GetQuickButtonData(uint8_t(nType - kTypeWeaponSlot), quick, 1);
        CResRef icon = iconOr(quick.m_icon, "STONWEAP");
        button.m_nCount = quick.m_bSecondFlag != 0 ? quick.m_nCount : 0;
        const bool bFist = icon == "FIST";
        if (quick.m_abilityId.m_nSlot == inUse.m_abilityId.m_nSlot &&
            quick.m_abilityId.m_nAbility == inUse.m_abilityId.m_nAbility && (bFistFree || !bFist)) {
            button.m_bInUse = 1;
            if (m_nSelectedType >= kTypeWeaponSlot && m_nSelectedType < kTypeListEntry)
                button.m_bSelected = 1;
        } else {
            // Only one empty slot shows the fist; the others show an empty slot.
            if (bFist && !bFistFree)
                icon = BarName("STONWEAP");
            button.m_bInUse = button.m_bSelected = 0;
        }
        button.SetIcons(icon, quick.m_launcherIcon);
        if (icon == "FIST")
            bFistFree = false;
        SetToolTip(pControl, quick.m_nName, 4950, GetKeyBinding(nType), kNoKey, strPrefix);
    } else {
        button.m_bSelected = 0;
        button.SetIcons(CResRef(), CResRef());
        pControl->SetToolTipStrref(-1);
    }
}

void CGameButtonArray::FillListEntries(CGameSprite* pLeader)
{
    if (m_nState == 107) {
        for (int32_t f = 0; f < kButtons; f++) {
            CString strIcon;
            strIcon.Format(f < 10 ? "FORM%d" : "FORM%c", f < 10 ? f : '7' + f);
            m_buttons[f].SetIcons(BarName(strIcon), CResRef());
        }
        return;
    }
    if (s_pChoiceList == nullptr)
        return;
    const bool bMany = s_pChoiceList->size() > size_t(kButtons);
    int32_t nFirst = bMany ? 1 : 0;
    int32_t nLast = bMany ? kButtons - 2 : kButtons - 1;
    int32_t nTop = m_nListTop;
    const char* pszPlaceholder = "STONSPEL";
    uint32_t nPlaceholder = 4938;
    bool bName = false;
    bool bDisabledByEntry = false;
    bool bItemCharges = false;
    switch (m_nState) {
    case 101:
        nFirst = 0, nLast = kButtons - 1, nTop = 0, pszPlaceholder = "STONWEAP", nPlaceholder = 4950;
        break;
    case 113:
    case 114:
        nFirst = bMany ? 2 : 0;
        [[fallthrough]];
    case 102:
    case 103:
        bName = bDisabledByEntry = true;
        break;
    case 104:
    case 105:
        pszPlaceholder = "STONITEM", nPlaceholder = 4950, bItemCharges = true;
        break;
    case 106:
        pszPlaceholder = "STONITEM", nPlaceholder = 4950;
        if (m_nPreviousState == 15)
            nFirst++;
        break;
    case 111:
        bDisabledByEntry = true;
        break;
    default:
        return;
    }
    CUIPanel* pPanel = ActionBarPanel();
    for (int32_t n = nFirst; n <= nLast; n++) {
        CGameButtonArrayButton& button = m_buttons[n];
        const int64_t nEntry = int64_t(nTop) + (n - nFirst);
        if (nEntry < 0 || nEntry >= int64_t(s_pChoiceList->size())) {
            button.m_bPresent = 0;
            continue;
        }
        const CButtonData& entry = (*s_pChoiceList)[size_t(nEntry)];
        button.m_bPresent = 1;
        button.SetIcons(entry.m_icon == "" ? BarName(pszPlaceholder) : entry.m_icon, CResRef());
        if (entry.m_bSecondFlag != 0)
            button.m_nCount = entry.m_nCount;
        button.m_nCharges = 0;
        if (bDisabledByEntry)
            button.m_bDisabled = entry.m_bDisabled;
        if (bItemCharges) {
            if (const CItem* pItem = ItemOf(pLeader, entry)) {
                button.m_nCharges = pItem->GetUsageCount(entry.m_abilityId.m_nAbility);
                if (pItem->GetMaxStackCount() == 1)
                    button.m_nCount = 0;
            }
        }
        if (CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(uint32_t(n)) : nullptr)
            SetToolTip(pControl, bName ? entry.m_nName : entry.m_abilityId.m_nTooltip, nPlaceholder, kNoKey, kNoKey,
                       CString());
    }
}

// ---- Drawing

bool CGameButtonArray::DrawButtonFrame(const CPoint& ptOrigin, const CRect& rClip, bool bPressed, int32_t n)
{
    if (n < 0 || n >= kButtons)
        return true;
    const CGameButtonArrayButton& button = m_buttons[n];
    uint32_t dwFlags = 0;
    if (button.m_bDisabled != 0) {
        m_vcActionFrames.m_rgbTint = m_vcSelectFrames.m_rgbTint = kGreyTint;
        dwFlags = kDrawTint | kDrawGrey;
    }
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetVideoMode() == nullptr)
        return false;
    if (button.m_bPresent == 0)
        return true;
    CVidCell* pCell = nullptr;
    int32_t nFrame = 0;
    if (button.m_bFrameButton != 0 && button.m_nFrameNormal >= 0) {
        pCell = &m_vcActionFrames;
        nFrame = button.m_bSelected != 0 ? button.m_nFrameActive : button.m_nFrameNormal;
    } else if (button.m_bSelected != 0) {
        pCell = &m_vcSelectFrames;
        nFrame = 24 + 2 * n;
    } else {
        return false;
    }
    pCell->SequenceSet(0);
    pCell->FrameSet(uint16_t(nFrame + (bPressed ? 1 : 0)));
    pCell->Render(ptOrigin.x, ptOrigin.y, rClip, nullptr, 0, dwFlags, -1);
    return true;
}

bool CGameButtonArray::DrawButtonIcon(const CPoint& ptOrigin, const CRect& rClip, bool bPressed, int32_t n)
{
    if (n < 0 || n >= kButtons)
        return true;
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetVideoMode() == nullptr)
        return false;
    const CPoint ptAt = bPressed ? CPoint(ptOrigin.x + 2, ptOrigin.y + 2) : ptOrigin;
    CRect rDraw(ptAt.x, ptAt.y, ptAt.x + rClip.Width(), ptAt.y + rClip.Height());
    rDraw.IntersectWith(rClip);
    const CGameButtonArrayButton& button = m_buttons[n];
    if (button.m_bPresent == 0)
        return true;
    if (button.m_bIconButton == 0)
        return false;
    const bool bDisabled = button.m_bDisabled != 0;
    if (button.m_bInUse != 0 && button.m_bSelected == 0) {
        CVidCell highlight(BarName("HIGHLGHT"));
        highlight.Render(ptAt.x, ptAt.y, rDraw, nullptr, 0, bDisabled ? kDrawGrey : 0, -1);
    }
    const uint32_t nTone = bDisabled ? kPortraitToneSecond : 0;
    const CSize size(rDraw.Width(), rDraw.Height());
    DrawPortrait(ptAt, size, rDraw, button.m_secondIcon, nTone, 0, false, 0, false);
    const bool bSpellSlot = m_nButtonType[n] >= kTypeSpellSlot && m_nButtonType[n] < kTypeWeaponSlot;
    const bool bForceCount = bSpellSlot && !(button.m_icon == "STONSPEL");
    const uint16_t nCharges = button.m_nCharges > 0 && !bSpellSlot ? uint16_t(button.m_nCharges) : 0;
    DrawPortrait(ptAt, size, rDraw, button.m_icon, nTone, uint16_t(button.m_nCount), bForceCount, nCharges, false);
    return true;
}
