// What the weather asks of an area: its ambients quieter under heavy rain,
// and a creature struck by lightning, which takes its damage as an effect.
#include "area/GameArea.h"

#include <algorithm>
#include <vector>

#include "app/OstrelMesoth.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "script/GameObject.h"
#include "sound/Sound.h"

namespace {

constexpr uint16_t kLightningOpcode = 12;              // damage
constexpr uint32_t kLightningDamageType = 0x40000;     // electricity, taken from the hit points
constexpr uint32_t kLightningDice = 3;
constexpr uint32_t kLightningDieSize = 6;

}  // namespace

void CGameArea::SetAmbientVolume(int32_t nPercent)
{
    m_nAmbientPercent = std::clamp<int32_t>(nPercent, 0, 100);
    for (int n = 0; n < 2; n++)
        ApplyAmbientVolume(n);
}

// Every start and fade of an ambient comes through here, so that a dawn
// or dusk under heavy rain stays as quiet as the rain left it.
void CGameArea::ApplyAmbientVolume(int nWhich)
{
    if (m_pAmbientSound[nWhich] != nullptr && m_nAmbientVolumeNow[nWhich] >= 0)
        m_pAmbientSound[nWhich]->SetVolume(m_nAmbientVolumeNow[nWhich] * m_nAmbientPercent / 100);
}

void CGameArea::StrikeRandomCreature()
{
    const CObjectIdList& list = GetLiveList(kListFront);
    if (list.GetCount() == 0)
        return;
    POSITION pos = list.FindIndex(RandomRange(list.GetCount()));
    if (pos == nullptr)
        return;
    const int32_t nId = int32_t(list.GetNext(pos));
    CGameObject* pObject = nullptr;
    if (nId == int32_t(kLeaving) || CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return;
    m_nLightningStrikes++;
    m_nLastStruckId = nId;
    // The bolt comes from the sky over the creature: an electrical blow of
    // 3d6, no save, given as any other effect is.
    CItemEffectRecord record;
    InitItemEffect(record, kLightningOpcode);
    record.m_nParam2 = kLightningDamageType;
    record.m_nTiming = 1;
    record.m_nDiceCount = kLightningDice;
    record.m_nDiceSize = kLightningDieSize;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pObject->GetPosition(), -1, CPoint(-1, -1), nId);
    if (pEffect != nullptr && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageAddEffect(pEffect, nId, nId), false);
    else
        delete pEffect;
}
