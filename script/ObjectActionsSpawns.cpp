#include "script/GameAIObject.h"

// Spawn points and area animations run no scripts: scripts change them only
// by messages, so that every machine applies the change. The test is made
// before the message runs, so two such actions in one tick may both post.

#include "area/AreaObjects.h"
#include "messages/GameMessages.h"

namespace {

CGameSpawnPoint* AsSpawnPoint(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSpawnPoint
               ? static_cast<CGameSpawnPoint*>(pObject)
               : nullptr;
}

CGameAreaAnimation* AsAnimation(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeAreaAnimation
               ? static_cast<CGameAreaAnimation*>(pObject)
               : nullptr;
}

}  // namespace

int16_t CGameAIObject::EnableSpawnPointAction(CGameObject* pTarget)
{
    CGameSpawnPoint* pSpawn = AsSpawnPoint(pTarget);
    if (pSpawn == nullptr)
        return kActionFailed;
    if (!pSpawn->IsEnabled())
        PostMessage(new CMessageSetSpawnPointEnabled(1, GetId(), pSpawn->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::DisableSpawnPointAction(CGameObject* pTarget)
{
    CGameSpawnPoint* pSpawn = AsSpawnPoint(pTarget);
    if (pSpawn == nullptr)
        return kActionFailed;
    if (pSpawn->IsEnabled())
        PostMessage(new CMessageSetSpawnPointEnabled(0, GetId(), pSpawn->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SpawnNowAction(CGameObject* pTarget)
{
    CGameSpawnPoint* pSpawn = AsSpawnPoint(pTarget);
    if (pSpawn == nullptr)
        return kActionFailed;
    if (pSpawn->IsEnabled())
        PostMessage(new CMessageSpawnNow(GetPos(), GetId(), pSpawn->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetAreaAnimationActiveAction(CGameObject* pTarget, uint8_t bActive)
{
    CGameAreaAnimation* pAnimation = AsAnimation(pTarget);
    if (pAnimation == nullptr)
        return kActionFailed;
    if (pAnimation->IsInactive() == (bActive != 0))
        PostMessage(new CMessageSetAreaAnimationActive(bActive, GetId(), pAnimation->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetAreaAnimationSequenceAction(CGameObject* pTarget, uint16_t nSequence)
{
    CGameAreaAnimation* pAnimation = AsAnimation(pTarget);
    if (pAnimation == nullptr)
        return kActionFailed;
    if (pAnimation->GetSequence() != nSequence)
        PostMessage(new CMessageSetAreaAnimationSequence(nSequence, GetId(), pAnimation->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetAreaAnimationResourceAction(CGameObject* pTarget, const CString& strName)
{
    CGameAreaAnimation* pAnimation = AsAnimation(pTarget);
    if (pAnimation == nullptr)
        return kActionFailed;
    CResRef name;
    name = strName;
    if (!(name == pAnimation->GetResRef()))
        PostMessage(new CMessageSetAreaAnimationResource(name, GetId(), pAnimation->GetId()));
    return kActionDone;
}
