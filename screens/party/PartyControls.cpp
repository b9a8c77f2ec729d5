// The party screen's details popup and its control classes.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/common/CharacterDetails.h"
#include "screens/party/ScreenParty.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace party_controls {

constexpr int32_t kStrrefName = 1047, kStrrefGender = 12135, kStrrefRace = 1048, kStrrefClass = 12136,
                  kStrrefAlignment = 1049;

CScreenParty* PartyScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetPartyScreen() : nullptr;
}

const char* Chars(const CString& str) { return static_cast<const char*>(str); }

}  // namespace party_controls

using namespace party_controls;

// ---- The details popup ----

void CScreenParty::AppendIdentity(CScreenBase& screen, CUIControlTextDisplay* pText, CGameSprite& sprite)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    const CObjectSpecifier type = sprite.GetAIType();
    CGameRules& rules = pGame->GetRules();
    const CString strName = MemberName(sprite.GetId());
    CString strGender, strRace, strClass, strAlignment;
    CGameRules::GetGenderName(type.GetGender(), strGender);
    rules.GetRaceName(strRace, type.GetRace());
    rules.GetClassNameMixed(type.GetClass(), sprite.GetKitRaw(), sprite.GetBaseStats().m_flags, strClass, &sprite);
    CGameRules::GetAlignmentText(type.GetAlignment(), strAlignment);
    const struct {
        int32_t nStrref;
        const CString& strValue;
    } lines[] = {{kStrrefName, strName},
                 {kStrrefGender, strGender},
                 {kStrrefRace, strRace},
                 {kStrrefClass, strClass},
                 {kStrrefAlignment, strAlignment}};
    for (const auto& line : lines)
        screen.TextDisplayAppendf(pText, "%s: %s", Chars(Text(line.nStrref)), Chars(line.strValue));
    screen.TextDisplayAppendf(pText, "%s", "");
    screen.TextDisplayAppendf(pText, "%s", "");
    screen_common::AppendAbilities(screen, pText, sprite);
}

void CScreenParty::FillCharacterDetails()
{
    CUIPanel* pPanel = Panel(kDetailsPanel);
    if (pPanel == nullptr)
        return;
    auto* pIdentity = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kIdentityText));
    auto* pBelongings = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kBelongingsText));
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pIdentity == nullptr || pBelongings == nullptr || pGame == nullptr)
        return;
    pIdentity->RemoveAll();
    pBelongings->RemoveAll();
    const int32_t nId = pGame->GetPartyOrderId(m_nSelectedSlot);
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return;
    auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr)
        return;
    pSprite->SetStateMessagePending();
    pSprite->ProcessEffectList();
    AppendIdentity(*this, pIdentity, *pSprite);
    screen_common::AppendBelongings(*this, pBelongings, *pSprite);
    pIdentity->SetTopLineByIndex(0);
    pBelongings->SetTopLineByIndex(0);
}

// ---- Control classes ----

CUIControlButtonPartyP0C0::CUIControlButtonPartyP0C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonPartyP0C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenParty* pScreen = PartyScreen())
        pScreen->OnSlotButton(int32_t(m_nId));
}

CUIControlButtonPartyP0C6::CUIControlButtonPartyP0C6(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonPartyP0C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenParty* pScreen = PartyScreen();
    if (pScreen == nullptr)
        return;
    if (m_nId == CScreenParty::kBackButton)
        pScreen->ReturnToStart();
    else
        pScreen->OnDone();
}

CUIControlButtonTogglePartyP0C7::CUIControlButtonTogglePartyP0C7(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleMultiPlayerP0C6(pPanel, record)
{
}

void CUIControlButtonTogglePartyP0C7::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenParty* pScreen = PartyScreen())
        pScreen->OnPortraitClick(int32_t(m_nId) - int32_t(CScreenParty::kFirstPortrait));
}

CUIControlButtonPartyP1C1::CUIControlButtonPartyP1C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    if (g_pOstrelMesoth != nullptr) {
        CString strDone;
        g_pOstrelMesoth->FetchString(strDone, uint32_t(kStrrefDone));
        SetText(strDone);
    }
}

void CUIControlButtonPartyP1C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenParty* pScreen = PartyScreen())
        pScreen->OnDone();
}

void RegisterPartyControlClasses()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    s_bRegistered = true;
    OSTREL_REGISTER_CONTROL(CUIControlButtonPartyP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPartyP0C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTogglePartyP0C7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPartyP1C1);
}
