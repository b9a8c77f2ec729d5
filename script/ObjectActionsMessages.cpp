#include "script/GameAIObject.h"

// The inline actions whose work every player must see alike: each builds
// one object message and posts it; its Run does the work on every machine.
// What changes here at once is only what this machine must show before the
// message runs (the view's zoom, an animation's or a sound's switch).

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint8_t kForceAlways = 1;


bool IsSessionClient()
{
    if (g_pOstrelMesoth == nullptr)
        return false;
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    return network.IsSessionOpen() && !network.IsHost();
}

CResRef AsResRef(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

}  // namespace

int16_t CGameAIObject::PostMessageAction(int16_t nId)
{
    CScriptAction& action = m_currentAction;
    const int32_t nSelf = GetId();
    const int32_t nInt1 = action.GetInt1();
    const int32_t nInt2 = action.GetInt2();
    CGameArea* pArea = GetArea();
    const CResRef areaName = pArea != nullptr ? pArea->GetResRef() : CResRef();
    CGameObject* pTarget = nullptr;
    switch (nId) {
    case 65:
        PostMessage(new CMessageExploreArea(pArea != nullptr ? CString(areaName.GetResRefStr()) : CString(), nSelf,
                                            nSelf));
        break;
    case 121:
    case 122:
        if (pArea != nullptr)
            pArea->GetAreaView().EnableZoom(nId == 122);
        PostMessage(new CMessageSetCutsceneMode(nId == 121 ? 1 : 0, nSelf, nSelf));
        break;
    case 125:
    case 126:
        pTarget = GetTargetObjectOfType(kTypeSprite);
        if (pTarget == nullptr)
            break;
        // Party members are never switched off by a script.
        if (nId == 125 && Game() != nullptr && Game()->GetPartySlot(pTarget->GetId()) != -1)
            break;
        PostMessage(new CMessageSetActiveState(nId == 126 ? 1 : 0, nSelf, pTarget->GetId()));
        break;
    case 132:
    case 271: {
        pTarget = GetTargetObjectOfType(kTypeSprite);
        if (pTarget == nullptr)
            break;
        auto* pMessage = new CMessagePlaySoundSetIndex(uint32_t(nInt1), nSelf, pTarget->GetId());
        const bool bCutscene = Game() != nullptr && Game()->GetGameMode().GetMode() == CGameMode::kModeGameOver;
        pMessage->m_bForce = nId == 271 || bCutscene ? 1 : 0;
        PostMessage(pMessage);
        break;
    }
    case 190:
        if (IsSessionClient())
            break;
        // The expansion campaign keeps its own three fixed saves.
        if (Game() != nullptr && Game()->IsExpansionCampaign() != 0 && nInt1 >= 0 && nInt1 <= 2)
            action.SetInt1(nInt1 + 3);
        PostMessage(new CMessageLoadGame(uint32_t(action.GetInt1()), nSelf, nSelf));
        break;
    case 216:
    case 217:
        PostMessage(new CMessageSetPartyFollower(nId == 216 ? 1 : 0, nSelf, nSelf));
        break;
    case 254: {
        // Only the low bytes of the point travel.
        const CPoint& pt = action.GetDest();
        PostMessage(new CMessageScreenShake(uint16_t(nInt1), uint8_t(pt.x), uint8_t(pt.y), kForceAlways, nSelf,
                                            nSelf));
        break;
    }
    case 299:
        PostMessage(new CMessageSetWorldTimerA(uint32_t(nInt1), nSelf, nSelf));
        break;
    case 300:
        PostMessage(new CMessageSetWorldFlagA(uint8_t(nInt1), nSelf, nSelf));
        break;
    case 312:
        PostMessage(new CMessageSetWorldTimerB(uint32_t(nInt1), nSelf, nSelf));
        break;
    case 313:
        PostMessage(new CMessageSetWorldFlagB(uint8_t(nInt1), nSelf, nSelf));
        break;
    case 301:
        pTarget = GetTargetObjectOfType(kTypeAreaAnimation);
        if (pTarget == nullptr)
            break;
        static_cast<CGameAreaAnimation*>(pTarget)->SetShown(nInt1 != 0);
        PostMessage(new CMessageSetActiveState(uint32_t(nInt1), nSelf, pTarget->GetId()));
        break;
    case 316:
        pTarget = GetTargetObjectOfType(kTypeAmbient);
        if (pTarget == nullptr)
            break;
        static_cast<CGameAmbient*>(pTarget)->SetActive(uint16_t(nInt1));
        PostMessage(new CMessageSetActiveState(uint32_t(nInt1), nSelf, pTarget->GetId()));
        break;
    case 314:
    case 315:
        PostMessage(new CMessageSetRestInterruptChance(areaName, uint8_t(nInt1), nId == 314 ? 1 : 0, nSelf, nSelf));
        break;
    case 320:
        pTarget = GetTargetObjectOfType(kTypeSprite);
        if (pTarget == nullptr)
            break;
        PostMessage(new CMessageSetSoundSetEntry(uint32_t(nInt1), uint8_t(nInt2), nSelf, pTarget->GetId()));
        break;
    case 338:
        PostMessage(new CMessageSetHideInterfaceMode(uint8_t(nInt1), nSelf, nSelf));
        break;
    case 352:
        PostMessage(new CMessageSetAreaScript(AsResRef(action.GetString1()), uint32_t(nInt1), nSelf, nSelf));
        break;
    case 357:
        PostMessage(new CMessageSetWorldMapResRef(action.GetString1(), nSelf, nSelf));
        break;
    case 359:
        PostMessage(new CMessageSetAreaSong(areaName, uint32_t(nInt1), uint8_t(nInt2), nSelf, nSelf));
        break;
    case 360:
        PostMessage(new CMessageSetStorePrices(AsResRef(action.GetString1()), uint16_t(nInt1), uint16_t(nInt2),
                                               nSelf, nSelf));
        break;
    default:
        return kActionFailed;
    }
    return kActionDone;
}
