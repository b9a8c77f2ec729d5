#include "game/VisGame.h"

#include "app/OstrelMesoth.h"
#include "animation/CreatureAnimation.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/map/ScreenMap.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/options/ScreenOptions.h"
#include "screens/party/ScreenParty.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/record/ScreenRecord.h"
#include "screens/save/ScreenSave.h"
#include "screens/store/ScreenStore.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint8_t kSoundSelect = 20;
constexpr uint8_t kSoundLeader = 7;
constexpr uint8_t kAllegianceParty = 2;
constexpr uint8_t kAllegianceLeft = 128;

// The nine game screens with portraits, in the order they are told.
std::vector<CScreenBase*> PortraitScreens()
{
    if (g_pOstrelMesoth == nullptr)
        return {};
    COstrelMesoth& app = *g_pOstrelMesoth;
    std::vector<CScreenBase*> screens = {app.GetRecordScreen(),       app.GetInventoryScreen(), app.GetJournalScreen(),
                                         app.GetMapScreen(),          app.GetOptionsScreen(),   app.GetPriestSpellScreen(),
                                         app.GetWizSpellScreen(),     app.GetStoreScreen(),     app.GetWorldScreen()};
    std::erase(screens, nullptr);
    return screens;
}

bool IsSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool RemoveFromList(CTypedPtrList<intptr_t>& list, int32_t nId)
{
    POSITION pos = list.Find(nId);
    if (pos == nullptr)
        return false;
    list.RemoveAt(pos);
    return true;
}

void SetAllegiance(CGameSprite* pSprite, uint8_t nAllegiance)
{
    CObjectSpecifier typeAI = pSprite->GetAIType();
    typeAI.SetEnemyAlly(nAllegiance);
    pSprite->SetAIType(typeAI, 0);
}

}  // namespace

// ---- Queries ----

int16_t CVisGame::GetPartySlot(int32_t nId) const
{
    if (nId == -1)
        return -1;
    for (int16_t n = 0; n < kMaxPartySize; n++) {
        if (m_partyMembers[n] == nId)
            return n;
    }
    return -1;
}

int16_t CVisGame::GetPartyOrderSlot(int32_t nId) const
{
    if (nId == -1)
        return -1;
    for (int16_t n = 0; n < kMaxPartySize; n++) {
        if (m_partyOrder[n] == nId)
            return n;
    }
    return -1;
}

bool CVisGame::SetPartyOrderId(int32_t i, int32_t nId)
{
    if (i < 0 || i >= kMaxPartySize || m_partyOrder[i] != -1)
        return false;
    m_partyOrder[i] = nId;
    return true;
}

int32_t CVisGame::GetPartyMemberId(int32_t n) const
{
    return n >= 0 && n < m_nPartySize ? m_partyMembers[n] : -1;
}

bool CVisGame::AddJoinRequest(int32_t nId)
{
    m_joinRequests.Add(reinterpret_cast<void*>(intptr_t(nId)));
    m_nJoinState++;
    return true;
}

bool CVisGame::IsJoinRequest(int32_t nId) const
{
    for (int i = 0; i < m_joinRequests.GetSize(); i++) {
        if (int32_t(reinterpret_cast<intptr_t>(m_joinRequests[i])) == nId)
            return true;
    }
    return false;
}

// ---- Portraits ----

void CVisGame::EnablePortrait(int32_t nPortrait, bool bEnable)
{
    for (CScreenBase* pScreen : PortraitScreens())
        pScreen->EnablePortrait(CScreenBase::kPortraitPanel, uint32_t(nPortrait), bEnable);
}

void CVisGame::SetPortraitTooltip(int32_t nPortrait, uint32_t nStrRef)
{
    for (CScreenBase* pScreen : PortraitScreens()) {
        CUIPanel* pPanel = pScreen->GetManager()->GetPanel(CScreenBase::kPortraitPanel);
        if (CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(uint32_t(nPortrait)) : nullptr)
            pControl->SetToolTipStrRef(nStrRef);
    }
}

void CVisGame::InvalidatePortrait(int32_t nSlot, uint32_t nPanel)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CEngine* pActive = app.GetActiveEngine();
    // These screens show no portraits of their own.
    if (pActive == nullptr || pActive == app.GetMoviePlayerScreen() || pActive == app.GetMultiPlayerScreen() ||
        pActive == app.GetWorldMapScreen() || pActive == app.GetSaveScreen())
        return;
    auto* pScreen = dynamic_cast<CScreenBase*>(pActive);
    if (pScreen == nullptr)
        return;
    if (CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel)) {
        if (CUIControlBase* pControl = pPanel->GetControl(uint32_t(nSlot)))
            pControl->InvalidateRect(nullptr);
    }
}

void CVisGame::UpdatePortraitById(int32_t nId, uint8_t nFlag)
{
    (void)nFlag;
    const int16_t nSlot = GetPartySlot(nId);
    if (nSlot != -1)
        InvalidatePortrait(nSlot, CScreenBase::kPortraitPanel);
}

// Panel 1 of the world screen when it shows, else of the active screen
// unless that screen has no portraits.
void CVisGame::RedrawPartyPanel()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CEngine* pActive = app.GetActiveEngine();
    if (pActive == nullptr || pActive == app.GetMoviePlayerScreen() || pActive == app.GetMultiPlayerScreen() ||
        pActive == app.GetWorldMapScreen() || pActive == app.GetSaveScreen() || pActive == app.GetPartyScreen())
        return;
    if (auto* pScreen = dynamic_cast<CScreenBase*>(pActive)) {
        if (CUIPanel* pPanel = pScreen->GetManager()->GetPanel(CScreenBase::kPortraitPanel))
            pPanel->InvalidateRect(nullptr);
    }
}

void CVisGame::RefreshPartyMemberAt(int16_t nSlot)
{
    if (CGameSprite* pSprite = ResolveSprite(m_partyMembers[nSlot]))
        SetPortraitTooltip(nSlot, pSprite->GetOwnNameStrRef());
}

// ---- Joining and leaving ----

bool CVisGame::AddCharacterToParty(int32_t nId, int16_t nPosition)
{
    if (GetPartySlot(nId) != -1 || m_nPartySize >= kMaxPartySize)
        return false;
    RemoveFromList(m_creatures, nId);
    RemoveFromList(m_creatures2, nId);
    RemoveFromList(m_leftParty, nId);
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    int16_t nSlot = nPosition >= 0 && nPosition < kMaxPartySize ? nPosition : m_nPartySize;
    m_partyMembers[nSlot] = nId;
    for (int32_t& nOrder : m_partyOrder) {
        if (nOrder == -1) {
            nOrder = nId;
            break;
        }
    }
    SetPortraitTooltip(nSlot, pSprite->GetOwnNameStrRef());
    // A member belongs to the game now: leaving an area must not delete it.
    pSprite->SetPersistent(true);
    pSprite->SetSoundChannels(true);
    CResRef dialog;
    dialog = m_ruleTables.GetInteractionDialog(pSprite->GetScriptName());
    pSprite->SetInteractionDialog(dialog);
    EnablePortrait(nSlot, true);
    m_nPartySize++;
    if (CScreenWorld* pWorld = WorldScreen()) {
        if (CUIPanel* pPanel = pWorld->GetManager()->GetPanel(CScreenBase::kPortraitPanel))
            pPanel->InvalidateRect(nullptr);
    }
    return true;
}

bool CVisGame::RemoveCharacterFromParty(int32_t nId, uint8_t& bWasJoinRequest)
{
    bWasJoinRequest = 0;
    int16_t nSlot = GetPartySlot(nId);
    if (nSlot == -1) {
        if (!IsJoinRequest(nId) || ResolveSprite(nId) == nullptr)
            return false;
        for (int i = 0; i < m_joinRequests.GetSize(); i++) {
            if (int32_t(reinterpret_cast<intptr_t>(m_joinRequests[i])) == nId) {
                m_joinRequests.RemoveAt(i);
                break;
            }
        }
        bWasJoinRequest = 1;
        return true;
    }
    for (int32_t& nOrder : m_partyOrder) {
        if (nOrder == nId)
            nOrder = -1;
    }
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    m_selection.RemoveMember(nId);
    pSprite->SetSoundChannels(false);
    pSprite->StopPartyStopwatch();
    for (int16_t n = nSlot; n + 1 < m_nPartySize; n++) {
        m_partyMembers[n] = m_partyMembers[n + 1];
        RefreshPartyMemberAt(n);
    }
    m_leftParty.AddHead(nId);
    m_nPartySize--;
    m_partyMembers[m_nPartySize] = -1;
    EnablePortrait(m_nPartySize, false);
    RedrawPartyPanel();
    return true;
}

bool CVisGame::RemovePartyMemberAt(int32_t nPosition)
{
    if (nPosition < 0 || nPosition >= kMaxPartySize || m_partyOrder[nPosition] == -1)
        return false;
    int32_t nId = m_partyOrder[nPosition];
    m_partyOrder[nPosition] = -1;
    uint8_t bWasJoinRequest;
    RemoveCharacterFromParty(nId, bWasJoinRequest);
    RemoveFromList(m_leftParty, nId);
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite != nullptr && pSprite->GetArea() != nullptr)
        pSprite->RemoveFromArea();
    return true;
}

void CVisGame::CompactParty()
{
    CMultiplayerSettings& settings = m_multiplayerSettings;
    bool bHost = IsSessionHost();
    m_nPartySize = 0;
    for (int i = 0; i < kMaxPartySize; i++) {
        int32_t nId = m_partyOrder[i];
        if (nId == -1 || (IsSession() && settings.GetCharacterStatus(i) != 1))
            continue;
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr)
            return;
        int16_t nSlot = m_nPartySize;
        if (bHost) {
            int32_t nController = settings.GetCharacterController(i);
            settings.SetCharacterStatus(nSlot, settings.GetCharacterStatus(i) == 1 ? 11 : 12);
            settings.SetCharacterController(nSlot, nController);
            settings.SetCharacterReady(nSlot, 1);
        }
        m_partyOrder[nSlot] = m_partyMembers[nSlot] = nId;
        pSprite->StartPartyStopwatch();
        EnablePortrait(nSlot, true);
        SetPortraitTooltip(nSlot, pSprite->GetOwnNameStrRef());
        m_nPartySize++;
    }
    for (int n = m_nPartySize; n < kMaxPartySize; n++) {
        m_partyOrder[n] = m_partyMembers[n] = -1;
        if (bHost) {
            settings.SetCharacterController(n, 0);
            settings.SetCharacterStatus(n, 12);
            settings.SetCharacterReady(n, 0);
        }
    }
    if (bHost && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendSettings(CString());
}

void CVisGame::SwapPartyMembers(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= kMaxPartySize || b >= kMaxPartySize)
        return;
    std::swap(m_partyMembers[a], m_partyMembers[b]);
    RefreshPartyMemberAt(int16_t(a));
    RefreshPartyMemberAt(int16_t(b));
    if ((a == 0 || b == 0) && m_partyMembers[0] != -1)
        PostObjectMessage(new CMessagePlaySoundSetEntry(kSoundLeader, 1, 0, m_partyMembers[0], m_partyMembers[0]));
}

// A join request that the received composition no longer holds leaves.
bool CVisGame::LeaveJoinRequest(int32_t nId)
{
    uint8_t bWasJoinRequest;
    if (!RemoveCharacterFromParty(nId, bWasJoinRequest))
        return false;
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    SetAllegiance(pSprite, kAllegianceLeft);
    return true;
}

// A creature that the received composition lists as a join request joins.
bool CVisGame::JoinAsRequest(int32_t nId)
{
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    SetAllegiance(pSprite, kAllegianceParty);
    pSprite->SetJoinDialog();
    return true;
}

void CVisGame::ApplyPartyChange(const int32_t orderIds[kMaxPartySize], int32_t nJoinRequests,
                                const int32_t* pJoinRequestIds)
{
    auto received = [&](int32_t nId) {
        for (int32_t i = 0; i < nJoinRequests; i++) {
            if (pJoinRequestIds[i] == nId)
                return true;
        }
        return false;
    };
    for (int i = m_joinRequests.GetSize() - 1; i >= 0; i--) {
        int32_t nId = int32_t(reinterpret_cast<intptr_t>(m_joinRequests[i]));
        if (!received(nId) && !LeaveJoinRequest(nId))
            return;
    }
    for (int32_t i = 0; i < nJoinRequests; i++) {
        if (IsJoinRequest(pJoinRequestIds[i]))
            continue;
        AddJoinRequest(pJoinRequestIds[i]);
        if (!JoinAsRequest(pJoinRequestIds[i]))
            return;
    }
    bool bHost = IsSessionHost();
    for (int i = 0; i < kMaxPartySize; i++) {
        int32_t nOld = m_partyOrder[i];
        int32_t nNew = orderIds[i];
        if (nOld == nNew)
            continue;
        if (nOld != -1) {
            uint8_t bWasJoinRequest;
            if (!RemoveCharacterFromParty(nOld, bWasJoinRequest))
                return;
            CGameSprite* pOld = ResolveSprite(nOld);
            if (pOld == nullptr)
                return;
            SetAllegiance(pOld, kAllegianceLeft);
            if (bHost) {
                m_multiplayerSettings.SetCharacterController(i, 0);
                m_multiplayerSettings.SetCharacterStatus(i, 12);
                m_multiplayerSettings.SetCharacterReady(i, 0);
            }
        }
        if (nNew != -1) {
            if (!AddCharacterToParty(nNew, -1) || !JoinAsRequest(nNew))
                return;
            if (bHost) {
                m_multiplayerSettings.SetCharacterStatus(i, 11);
                m_multiplayerSettings.SetCharacterReady(i, 1);
            }
        }
    }
    for (int i = 0; i < kMaxPartySize; i++)
        m_partyOrder[i] = orderIds[i];
    if (bHost && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendSettings(CString());
}

CStringList* CVisGame::GetPartyScriptList() const
{
    return GetResRefsOfType(RES_TYPE_BS);
}

void CVisGame::ShowPartyHitPoints(uint8_t nDisplay, uint8_t nRefresh)
{
    for (int n = 0; n < m_nPartySize; n++) {
        if (CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]))
            pSprite->ShowHitPointText(1, uint8_t(nDisplay + 1), uint8_t(nRefresh + 1));
    }
}

// ---- The two creature lists ----

bool CVisGame::AddToCreatureList(CIdList& list, int32_t nId)
{
    if (GetPartySlot(nId) != -1 || IsGlobalCreature(nId) || IsInCreatureList2(nId))
        return false;
    list.AddTail(nId);
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    // The game keeps it from now on: its next area change must not delete it.
    pSprite->SetPersistent(true);
    pSprite->UpdateSelectionMarker();
    return true;
}

bool CVisGame::RemoveFromCreatureList(CIdList& list, int32_t nId)
{
    if (!RemoveFromList(list, nId))
        return false;
    if (list.IsEmpty())
        list.RemoveAll();  // frees its node blocks
    return true;
}

bool CVisGame::AddGlobalCreature(int32_t nId)
{
    return AddToCreatureList(m_creatures, nId);
}

bool CVisGame::AddGlobalCreature2(int32_t nId)
{
    return AddToCreatureList(m_creatures2, nId);
}

bool CVisGame::RemoveGlobalCreature(int32_t nId)
{
    return RemoveFromCreatureList(m_creatures, nId);
}

bool CVisGame::RemoveGlobalCreature2(int32_t nId)
{
    return RemoveFromCreatureList(m_creatures2, nId);
}

// ---- Selection ----

void CVisGame::DeselectAll()
{
    std::vector<int32_t> ids = m_selection.GetIdArray();
    for (int32_t nId : ids) {
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr) {
            m_selection.RemoveMember(nId);
            continue;
        }
        pSprite->Unselect();
        m_selection.RemoveMember(nId);
        int16_t nSlot = GetPartySlot(nId);
        if (nSlot != -1)
            InvalidatePortrait(nSlot, CScreenBase::kPortraitPanel);
    }
}

bool CVisGame::SelectCharacter(int32_t nId, uint8_t bPlayVoice)
{
    int16_t nSlot = GetPartySlot(nId);
    if (nSlot == -1 && !IsGlobalCreature(nId) && !IsInCreatureList2(nId))
        return false;
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return false;
    CScreenWorld* pWorld = WorldScreen();
    bool bShift = pWorld != nullptr && pWorld->IsShiftDown();
    if (pSprite->IsSelected() && !bShift) {
        pSprite->Unselect();
        m_selection.RemoveMember(nId);
    } else if (pSprite->IsControllable(0) && pSprite->GetArea() != nullptr &&
               (pSprite->GetArea() == GetVisibleArea() || m_selection.IsEmpty())) {
        if (pSprite->GetArea() != GetVisibleArea())
            SwitchVisibleArea(pSprite->GetArea()->GetAreaNumber());
        pSprite->Select();
        m_selection.AddMember(nId);
    }
    if (bPlayVoice != 0 && pSprite->IsControllable(0))
        pSprite->PlaySoundSetEntry(kSoundSelect);
    if (nSlot != -1)
        InvalidatePortrait(nSlot, CScreenBase::kPortraitPanel);
    return true;
}

// One creature of the select-all walk, by the rules of its kind.
void CVisGame::SelectForArea(CGameSprite* pSprite, int32_t nId, bool bPartyMember, bool bInView, bool bCtrl,
                             bool bShift, bool& bChanged, CGameSprite*& pVoice)
{
    bool bControllable = pSprite->IsControllable(0);
    auto select = [&]() {
        pSprite->Select();
        m_selection.AddMember(nId);
    };
    auto unselect = [&]() {
        pSprite->Unselect();
        m_selection.RemoveMember(nId);
    };
    if (bInView && !bCtrl) {
        if (bPartyMember) {
            if (bControllable && !pSprite->IsSelected()) {
                select();
                bChanged = true;
            }
        } else if (bControllable) {
            bChanged = true;
            if (!pSprite->IsSelected() && !bShift)
                select();
            else if (pSprite->IsSelected() && bShift)
                unselect();
        }
        bool bList2 = !bPartyMember && IsInCreatureList2(nId);
        bool bVoice = bControllable && ((bPartyMember || bList2) ? pSprite->IsSelected() : true);
        if (bVoice && pVoice == nullptr)
            pVoice = pSprite;
        return;
    }
    bChanged = true;
    if (bPartyMember) {
        if (pSprite->IsSelected())
            unselect();
        else if (bInView && !bShift)
            select();
    } else if (pSprite->IsSelected() && !bShift) {
        unselect();
    } else if (bInView && !pSprite->IsSelected()) {
        select();
    }
}

bool CVisGame::SelectAllInArea(uint8_t bPlayVoice)
{
    CScreenWorld* pWorld = WorldScreen();
    bool bCtrl = pWorld != nullptr && pWorld->IsCtrlDown();
    bool bShift = pWorld != nullptr && pWorld->IsShiftDown();
    CGameArea* pVisible = GetVisibleArea();
    bool bChanged = false;
    CGameSprite* pVoice = nullptr;
    auto visit = [&](int32_t nId, bool bPartyMember) {
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr)
            return;
        bool bInView = pSprite->GetArea() != nullptr && pSprite->GetArea() == pVisible;
        SelectForArea(pSprite, nId, bPartyMember, bInView, bCtrl, bShift, bChanged, pVoice);
        if (bPartyMember)
            InvalidatePortrait(GetPartySlot(nId), CScreenBase::kPortraitPanel);
    };
    for (int n = 0; n < m_nPartySize; n++)
        visit(m_partyMembers[n], true);
    for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
        visit(int32_t(m_creatures2.GetNext(pos)), false);
    for (POSITION pos = m_creatures.GetHeadPosition(); pos != nullptr;)
        visit(int32_t(m_creatures.GetNext(pos)), false);
    if (bChanged && bPlayVoice != 0 && pVoice != nullptr)
        pVoice->PlaySoundSetEntry(kSoundSelect);
    UpdateButtonBarForSelection();
    return bChanged;
}

void CVisGame::UpdateButtonBarForSelection()
{
    m_nState = 0;
    m_buttonArray.SetSelectedButton(CGameButtonArray::kNoButton);
    int32_t nState = 0;
    if (m_selection.GetCount() > 1) {
        nState = 109;
    } else if (m_selection.GetCount() == 1) {
        CGameSprite* pSprite = ResolveSprite(m_selection.GetLeader());
        if (pSprite != nullptr) {
            uint8_t nCurrent, nFormer;
            pSprite->GetStoredAIType().SplitMultiClass(pSprite->GetFlags(), nCurrent, nFormer);
            // A dual class splits into its current and its former class;
            // the bar follows the current one.
            uint8_t nClass = nCurrent;
            if (nClass == 1 || nClass == 19)
                nState = 1;
            else if ((nClass >= 2 && nClass <= 18) || nClass == 20)
                nState = nClass;
            else if (nClass == 210)
                nState = 0;
            else
                nState = 112;
        }
    }
    m_buttonArray.SetState(nState);
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld != nullptr && pWorld->GetModalPanelId() == CScreenWorld::kContainerPanelId)
        pWorld->CloseContainerPanel();
}

void CVisGame::OnPortraitClick(int32_t n)
{
    // Hovering a portrait makes its character the object under the
    // pointer: the click is then a click on that object, so that a waiting
    // targeted action can aim at a party member.
    CGameArea* pVisible = GetVisibleArea();
    CGameObject* pHovered;
    if (pVisible != nullptr && CObjectTable::GetObject(pVisible->GetObjectUnderCursor(), pHovered) == 0) {
        if (m_nState == 1)
            pVisible->OnGroundClick(pHovered->GetPosition());
        else
            pHovered->OnLeftClick(pHovered->GetPosition());
        return;
    }
    if (n < 0 || n >= m_nPartySize)
        return;
    CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]);
    if (pSprite == nullptr || pSprite->GetArea() == nullptr)
        return;
    CScreenWorld* pWorld = WorldScreen();
    bool bModifier = pWorld != nullptr && (pWorld->IsCtrlDown() || pWorld->IsShiftDown());
    if (!pSprite->IsLocallyControlled()) {
        DeselectAll();
        SwitchVisibleArea(pSprite->GetArea()->GetAreaNumber());
    } else {
        if (!bModifier)
            DeselectAll();
        SelectCharacter(m_partyMembers[n], 1);
    }
    UpdateButtonBarForSelection();
}

void CVisGame::RenderPortrait(int32_t n, const CPoint& pt, const CSize& size, bool bPressed, bool bDragging,
                              bool bInGame, const CRect& rClip)
{
    if (n < 0 || n >= m_nPartySize)
        return;
    if (CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]))
        pSprite->RenderPortrait(pt, size, bPressed, bDragging, bInGame, rClip, true);
}

int32_t CVisGame::FindEmptyInventorySlot(int32_t n) const
{
    CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(n));
    if (pSprite == nullptr)
        return -1;
    CGameSpriteEquipment& equipment = pSprite->GetEquipment();
    for (int32_t nSlot = 18; nSlot <= 33; nSlot++) {
        if (equipment.m_items[nSlot] == nullptr)
            return nSlot;
    }
    return -1;
}

CVidPalette* CVisGame::GetPartyMemberPalette(int32_t n, uint8_t nRange) const
{
    CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(n));
    if (pSprite == nullptr || pSprite->GetAnimation().GetAnimation() == nullptr)
        return nullptr;
    return pSprite->GetAnimation().GetAnimation()->GetAnimationPalette(nRange);
}

// Moves the view of the creature's area so that the creature stands in its
// middle.
void CVisGame::CenterOn(int32_t nId)
{
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr || pSprite->GetArea() == nullptr)
        return;
    CGameArea* pArea = pSprite->GetArea();
    const CRect& rView = pArea->GetAreaView().GetViewRect();
    CPoint pt = pSprite->GetPosition();
    pArea->SetViewPosition(CPoint(pt.x - rView.Width() / 2, pt.y - rView.Height() / 2), false);
}

void CVisGame::CenterOnCharacter(int32_t n)
{
    if (n >= 0 && n < m_nPartySize)
        CenterOn(m_partyMembers[n]);
}

void CVisGame::CenterOnLeader()
{
    CenterOn(m_selection.GetLeader());
}

void CVisGame::RefreshSelection()
{
    std::vector<int32_t> ids = m_selection.GetIdArray();
    bool bChanged = false;
    for (int32_t nId : ids) {
        const CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite != nullptr && pSprite->GetArea() != nullptr)
            continue;
        m_selection.RemoveMember(nId);
        bChanged = true;
    }
    if (bChanged)
        UpdateButtonBarForSelection();
}
