#pragma once

// What the multiplayer screen's files share: the application's objects,
// texts, the party's creatures and small control helpers.

#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"

namespace mp_screen {

inline constexpr uint32_t kDetailsPanel = 8;
inline constexpr int32_t kStrrefCancel = 13727;
inline constexpr int32_t kStrrefDetailsPending = 10314, kStrrefNoGameChosen = 11547, kStrrefGameChosen = 20605;
inline constexpr int32_t kStrrefFetchingDetails = 10247, kStrrefDetailsFetched = 10637;
inline constexpr int32_t kStrrefMissingObject = 10262, kStrrefNoPlayer = 10263, kStrrefCreateCharacter = 10264;
inline constexpr int32_t kStrrefMissingCharacter = 10265, kStrrefCreating = 10266, kStrrefEmptySlot = 10267;
inline constexpr int32_t kSongExpansion = 81, kSongMenu = 33;
inline constexpr uint32_t kFlagNotSelectable = 0x800;  // the base statistics' flags word
inline constexpr int32_t kPermissionLeader = 6;
inline constexpr uint8_t kStatusEmpty = 0, kStatusHas = 1, kStatusCreating = 2;

// The tooltips of the permissions panel: a column's header hotspot and its
// six toggles share a text.
struct CColumnTip {
    uint32_t nHotspot, nFirstToggle;
    int32_t nStrref;
};
inline constexpr CColumnTip kColumnTips[] = {{64, 13, 17565}, {65, 19, 17566}, {66, 25, 17567}, {67, 31, 17568},
                                      {68, 37, 17569}, {69, 49, 17570}, {70, 55, 17571}};
inline constexpr int32_t kStrrefKickTip = 17564;
inline constexpr uint32_t kHiddenPanels[] = {1, 2, 3, 4, 8, 6, 5, 7};

inline COstrelMesoth* MpApp() { return g_pOstrelMesoth; }
inline CVisGame* MpGame() { return MpApp() != nullptr ? MpApp()->GetObjectGame() : nullptr; }
inline CNetwork* MpNetwork() { return MpApp() != nullptr ? &MpApp()->GetNetwork() : nullptr; }

inline CMultiplayerSettings* MpSettings()
{
    CVisGame* pGame = MpGame();
    return pGame != nullptr ? &pGame->GetMultiplayerSettings() : nullptr;
}

inline bool DetailsPending() { return MpSettings() != nullptr && MpSettings()->IsJoining(); }
inline bool GameChosen() { return MpSettings() != nullptr && MpSettings()->GetOptionA() != 0; }
inline bool SessionOpen() { return MpNetwork() != nullptr && MpNetwork()->IsSessionOpen(); }
inline bool IsHost() { return SessionOpen() && MpNetwork()->IsHost(); }

inline CString FetchText(int32_t nStrref)
{
    CString str;
    if (MpApp() != nullptr && nStrref >= 0)
        MpApp()->FetchString(str, uint32_t(nStrref));
    return str;
}

inline CGameSprite* PartySprite(int32_t nSlot)
{
    CVisGame* pGame = MpGame();
    const int32_t nId = pGame != nullptr ? pGame->GetCharacterId(nSlot) : -1;
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

inline bool HasPartyMember(int32_t nSlot) { return MpGame() != nullptr && MpGame()->GetCharacterId(nSlot) != -1; }

inline void SetTooltip(CUIPanel* pPanel, uint32_t nControl, int32_t nStrref)
{
    if (CUIControlBase* pControl = pPanel->GetControl(nControl))
        pControl->SetToolTipStrref(nStrref);
}

template <class T>
inline T* ControlOf(CUIPanel* pPanel, uint32_t nControl)
{
    return pPanel != nullptr ? dynamic_cast<T*>(pPanel->GetControl(nControl)) : nullptr;
}

inline void SetLabelText(CUIControlLabel* pLabel, const CString& strText)
{
    if (pLabel == nullptr || pLabel->GetText() == strText)
        return;
    pLabel->SetText(strText);
    pLabel->InvalidateRect(nullptr);
}

inline void SetButtonText(CUIControlButton* pButton, const CString& strText)
{
    if (pButton != nullptr && pButton->GetText() != strText)
        pButton->SetText(strText);
}

inline void ShowControl(CUIControlBase* pControl, bool bShown)
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(bShown);
    pControl->SetInactiveRender(bShown);
}

// What a party row shows, gathered once per update.
struct CPartyRow {
    CString strCharacter;
    CString strController;
    bool bController = false;
    uint8_t bReady = 0;
    uint8_t nStatus = kStatusEmpty;
    bool bComplete = false;
};

}  // namespace mp_screen
