#include "script/GameAIObject.h"

// Scripts make objects speak: a talk-table string goes into every player's
// message window with the speaker's name in its colour, and may float over
// the speaker. The messages do the showing when they run.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "sound/SoundMixer.h"

namespace {

constexpr uint32_t kAllyTextColor = 0xD7C8A0;
constexpr uint32_t kOtherTextColor = 0xFFB4B4;
constexpr uint8_t kAllySide = 2;
constexpr int32_t kNoName = -1;
constexpr int kVoiceChannel = 6;
constexpr uint16_t kWaitTicks = 101;

// Who is named and in which colours.
struct CSpeaker {
    int32_t nName = kNoName;
    uint32_t nNameColor = 0;
    uint32_t nTextColor = kOtherTextColor;
};

CSpeaker SpeakerOf(const CGameObject& target, bool bWithName)
{
    CSpeaker speaker;
    if (target.GetObjectType() == CGameObject::kTypeSprite) {
        const auto& creature = static_cast<const CGameSprite&>(target);
        speaker.nName = bWithName ? int32_t(creature.GetNameStrRef()) : kNoName;
        speaker.nNameColor = creature.GetNameColor();
        speaker.nTextColor = kAllyTextColor;
    }
    // Only allies speak in the warm colour.
    if (target.GetAIType().GetEnemyAlly() != kAllySide)
        speaker.nTextColor = kOtherTextColor;
    return speaker;
}

// The text of a string with its leading blanks gone.
CTlkString FetchTrimmed(int32_t nStrref)
{
    CTlkString result;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(nStrref), result);
    result.m_szText.TrimLeft();
    return result;
}

// Whether the voices can be heard at all.
bool VoicesAudible()
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetSoundMixer() == nullptr ||
        !g_pOstrelMesoth->GetSoundMixer()->IsInitialized())
        return false;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    return pGame != nullptr && pGame->GetOptions().m_soundDialogVolume != 0;
}

}  // namespace

int16_t CGameAIObject::DisplayStringAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    const int16_t nId = m_currentAction.GetActionId();
    const int32_t nStrref = m_currentAction.GetInt1();
    CSpeaker speaker = SpeakerOf(*pTarget, nId != 262 && nId != 346);
    const CString strItem = m_currentAction.GetString1();
    if (nId == 292 && !strItem.IsEmpty() && pTarget->GetObjectType() == kTypeSprite) {
        // The item's true name, as if it were identified.
        CResRef itemName;
        itemName = strItem;
        CItem item(itemName, 0, 0, 0, 0, 0);
        item.SetIdentified();
        speaker.nName = int32_t(item.GetNameStrRef());
    }
    if (FetchTrimmed(nStrref).m_szText.IsEmpty())
        return kActionDone;
    bool bOverHead = GetObjectType() != kTypeSprite || nId == 269 || nId == 342 || nId == 346;
    // The area's script runner has no head to float over, unless it speaks as an ally.
    if (pTarget->GetAIType().GetEnemyAlly() != kAllySide && pTarget->GetObjectType() == kTypeAreaScriptRunner)
        bOverHead = false;
    auto* pMessage = new CMessageDisplayText(speaker.nName, nStrref, speaker.nNameColor, speaker.nTextColor, -1,
                                             GetId(), pTarget->GetId());
    pMessage->m_bOverHead = bOverHead ? 1 : 0;
    PostMessage(pMessage);
    return kActionDone;
}

int16_t CGameAIObject::DisplayStringWaitAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    if (GetTicksInAction() < 1) {
        const int32_t nStrref = m_currentAction.GetInt1();
        const CSpeaker speaker = SpeakerOf(*pTarget, true);
        const CTlkString text = FetchTrimmed(nStrref);
        if (!text.m_sound.m_resRef.IsEmpty()) {
            m_sound.SetResRef(text.m_sound.m_resRef);
            m_sound.SetChannel(kVoiceChannel, pTarget->GetArea());
            m_sound.Play(false);
            m_currentAction.SetInt2(1);
            // The other machines hear it through the message; this one already does.
            PostMessage(new CMessagePlaySound(text.m_sound.m_resRef, 0, GetId(), pTarget->GetId()));
        }
        if (!text.m_szText.IsEmpty()) {
            auto* pMessage = new CMessageDisplayText(speaker.nName, nStrref, speaker.nNameColor, speaker.nTextColor,
                                                     -1, GetId(), pTarget->GetId());
            pMessage->m_bOverHead = 1;
            pMessage->m_bSound = 0;
            PostMessage(pMessage);
        }
        return kActionRunning;
    }
    const uint16_t nTicks = GetTicksInAction();
    if (VoicesAudible() && m_currentAction.GetInt2() != 0)
        return m_sound.IsSoundPlaying(false) != 0 ? kActionRunning : kActionDone;
    return nTicks < kWaitTicks ? kActionRunning : kActionDone;
}

int16_t CGameAIObject::DisplayStrrefAtPoint(CGameArea* pArea, int32_t nStrref, const CPoint& pt)
{
    if (pArea == nullptr || pArea->GetScriptRunnerId() == -1)
        return kActionFailed;
    PostMessage(new CMessageDisplayStrrefOverHead(uint32_t(nStrref), kOtherTextColor, pt, GetId(),
                                                  pArea->GetScriptRunnerId()));
    return kActionDone;
}
