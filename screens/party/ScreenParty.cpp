// The party screen's slots, popups and leaving.

#include "screens/party/ScreenParty.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace party_screen {

constexpr int32_t kStrrefCreate = 13954, kStrrefDelete = 13957, kStrrefDone = 17318, kStrrefBack = 15416;
constexpr int32_t kStrrefLostCharacter = 10262;
constexpr char kEmptyPortrait[] = "NOPORTSM";
constexpr uint8_t kPartySide = 2;  // the enemy-ally byte of a party member

CVisGame* PartyGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

CGameSprite* FormationSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

CResRef PortraitName(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

// Frees the creature's id and destroys it when the table left it to us.
void DestroyCreature(int32_t nId)
{
    CGameSprite* pSprite = FormationSprite(nId);
    if (CObjectTable::Delete(nId) == 0 && pSprite != nullptr)
        delete pSprite;
}

}  // namespace party_screen

using namespace party_screen;

// ---- Life cycle ----

void CScreenParty::EngineInitialized()
{
    RegisterPartyControlClasses();
    CResRef name;
    name = "GUIPARTY";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    if (CUIPanel* pDetails = Panel(kDetailsPanel))
        pDetails->SetActive(false);
}

void CScreenParty::EngineActivated()
{
    CResRef font;
    font = "STONESML";
    m_fontText.SetResRef(font);
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->DimMusic(false);
    GetManager()->InvalidateRect(nullptr);
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr) {
        pCursor->SetCursor(0, false, -1);
        pCursor->SetVisible(true);
    }
    CVisGame* pGame = PartyGame();
    if (pGame == nullptr)
        return;
    pGame->CompactParty();
    FillEmptyParty();
    UpdateScreen();
}

void CScreenParty::FillEmptyParty()
{
    CVisGame* pGame = PartyGame();
    CScreenCharGen* pCharGen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr;
    if (pGame == nullptr || pCharGen == nullptr)
        return;
    for (int32_t i = 0; i < kSlots; i++) {
        if (pGame->GetPartyMemberId(i) != -1)
            return;
        const CResRef resource = pGame->GetRules().GetPartyCharacter(i);
        CGameSprite* pSprite = BuildCreatureFromResource(resource.GetResRefStr());
        if (pSprite == nullptr) {
            SDL_Log("GUIPARTY: party character %d, creature \"%s\", is missing or refused; skipped", int(i),
                    static_cast<const char*>(resource.GetResRefStr()));
            continue;
        }
        CScreenCharGen::MarkGenerated(*pSprite);
        const uint32_t nName = pSprite->GetOwnNameStrRef();
        pCharGen->ResetBaseCreature(*pSprite);
        pCharGen->FinishCharacter(*pSprite);
        pCharGen->CompleteCharacter(*pSprite);
        pSprite->SetNameStrRefs(nName, pSprite->GetSecondNameStrRef());
        CObjectSpecifier live = pSprite->GetAIType();
        live.SetEnemyAlly(kPartySide);
        pSprite->SetAITypeEx(live, false, false);
        CObjectSpecifier saved = pSprite->GetStoredAIType();
        saved.SetEnemyAlly(kPartySide);
        pSprite->SetStoredAITypes(saved, saved);
        const int32_t nId = pSprite->GetId();
        if (!pGame->AddCharacterToParty(nId, -1)) {
            SDL_Log("GUIPARTY: party character %d, creature \"%s\", finds no place in the party", int(i),
                    static_cast<const char*>(resource.GetResRefStr()));
            DestroyCreature(nId);
        }
    }
}

void CScreenParty::Render()
{
    GetManager()->Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
}

void CScreenParty::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyTab)
            GetManager()->ArmToolTip();
        else if (nKey == kKeyEscape)
            ReturnToStart();
        else if (nKey == kKeyPrintScreen && g_pVidMode != nullptr)
            g_pVidMode->RequestScreenShot();
    }
}

void CScreenParty::OnLeaveEngine()
{
    while (!m_lPopupPanels.IsEmpty())
        ClosePopup();
}

// ---- The slots ----

CString CScreenParty::Text(int32_t nStrref)
{
    CString str;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(str, uint32_t(nStrref));
    return str;
}

CString CScreenParty::MemberName(int32_t nId)
{
    CGameSprite* pSprite = FormationSprite(nId);
    if (pSprite == nullptr)
        return Text(kStrrefLostCharacter);
    const uint32_t nName = pSprite->GetOwnNameStrRef();
    return nName == 0xFFFFFFFFu ? pSprite->GetName() : Text(int32_t(nName));
}

void CScreenParty::UpdateScreen()
{
    CVisGame* pGame = PartyGame();
    CUIPanel* pMain = MainPanel();
    if (pGame == nullptr || pMain == nullptr)
        return;
    pGame->CompactParty();
    bool bAnyMember = false;
    for (int32_t i = 0; i < kSlots; i++) {
        const int32_t nId = pGame->GetPartyOrderId(i);
        auto* pPortrait = dynamic_cast<CUIControlButtonTogglePartyP0C7*>(pMain->GetControl(kFirstPortrait + uint32_t(i)));
        if (nId == -1) {
            LabelSetTextf(pMain, kFirstNameLabel + uint32_t(i), "%s", "");
            if (pPortrait != nullptr) {
                pPortrait->SetEnabled(false);
                pPortrait->SetPortrait(PortraitName(kEmptyPortrait));
            }
            SetControlTextStrref(kMainPanel, kFirstSlotButton + uint32_t(i), kStrrefCreate);
        } else {
            bAnyMember = true;
            const CString strName = MemberName(nId);
            if (pPortrait != nullptr) {
                pPortrait->SetEnabled(true);
                CGameSprite* pSprite = FormationSprite(nId);
                pPortrait->SetPortrait(pSprite != nullptr ? pSprite->GetPortraitSmall() : PortraitName(kEmptyPortrait));
            }
            LabelSetTextf(pMain, kFirstNameLabel + uint32_t(i), "%s", static_cast<const char*>(strName));
            SetControlTextStrref(kMainPanel, kFirstSlotButton + uint32_t(i), kStrrefDelete);
        }
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pMain->GetControl(kFirstSlotButton + uint32_t(i))))
            pButton->SetEnabled(true);
    }
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pMain->GetControl(kDoneButton)))
        pDone->SetEnabled(bAnyMember);
    SetControlTextStrref(kMainPanel, kDoneButton, kStrrefDone);
    SetControlTextStrref(kMainPanel, kBackButton, kStrrefBack);
    pGame->CompactParty();
}

void CScreenParty::OnSlotButton(int32_t nSlot)
{
    CVisGame* pGame = PartyGame();
    if (pGame == nullptr || g_pOstrelMesoth == nullptr || nSlot < 0 || nSlot >= kSlots)
        return;
    const int32_t nId = pGame->GetPartyOrderId(nSlot);
    if (nId == -1) {
        if (CScreenCharGen* pCharGen = g_pOstrelMesoth->GetCharGenScreen()) {
            pCharGen->StartCharGen(nSlot, kCharGenMode);
            SelectEngine(pCharGen);
        }
        return;
    }
    uint8_t bWasJoinRequest = 0;
    pGame->RemoveCharacterFromParty(nId, bWasJoinRequest);
    pGame->CompactParty();
    DestroyCreature(nId);
    UpdateScreen();
}

void CScreenParty::OnPortraitClick(int32_t nSlot)
{
    SDL_Log("portrait");
    m_nSelectedSlot = nSlot;
    ShowPopup(kDetailsPanel);
}

// ---- Popups ----

CUIPanel* CScreenParty::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenParty::ShowPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("GUIPARTY: no panel %u", unsigned(nPanel));
        return;
    }
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPopup())
        EnablePanel(pTop->GetId(), false);
    else
        EnableMainPanel(false);
    m_lPopupPanels.AddTail(pPanel);
    FillPopup(nPanel);
    ShowPopupPanelOverMain(nPanel, true);
    EnablePanel(nPanel, true);
}

void CScreenParty::ClosePopup()
{
    ReleaseCapture();
    if (m_lPopupPanels.IsEmpty())
        return;
    CUIPanel* pTop = m_lPopupPanels.RemoveTail();
    ShowPopupPanelOverMain(pTop->GetId(), false);
    if (CUIPanel* pNext = GetTopPopup()) {
        ShowPopupPanelOverMain(pNext->GetId(), true);
        EnablePanel(pNext->GetId(), true);
        return;
    }
    EnableMainPanel(true);
    UpdateScreen();
}

void CScreenParty::FillPopup(uint32_t nPanel)
{
    if (nPanel == kDetailsPanel)
        FillCharacterDetails();
}

// ---- Leaving ----

void CScreenParty::OnDone()
{
    if (CUIPanel* pTop = GetTopPopup(); pTop != nullptr && pTop->GetId() == kDetailsPanel) {
        ClosePopup();
        return;
    }
    CVisGame* pGame = PartyGame();
    if (pGame == nullptr || g_pOstrelMesoth == nullptr)
        return;
    pGame->SetProtagonistTokens(pGame->GetPartyOrderId(0));
    pGame->CompactParty();
    pGame->PlacePartyAtStart(0);
    SelectEngine(g_pOstrelMesoth->GetWorldScreen());
    pGame->SelectCharacter(pGame->GetProtagonistId(), 0);
    pGame->UpdateButtonBarForSelection();
}

void CScreenParty::ReturnToStart()
{
    CVisGame* pGame = PartyGame();
    if (pGame != nullptr)
        pGame->DestroyGame(1, 0);
    CScreenStart* pStart = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStartScreen() : nullptr;
    if (pStart == nullptr)
        return;
    pStart->SetMode(CScreenStart::kModeCampaign);
    SelectEngine(pStart);
}
