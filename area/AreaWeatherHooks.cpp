// What the weather asks of an area: its ambients quieter under heavy rain,
// and a creature struck by lightning.
#include "area/GameArea.h"

#include <algorithm>
#include <vector>

#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "script/GameObject.h"
#include "sound/Sound.h"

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
}
