#include "script/ObjectDecode.h"

#include "game/ObjectTable.h"

// The least of resolution that the action queue needs: specifiers that
// carry an instance resolve through the object table; names, object
// functions and the area searches come with the full resolution.

void CObjectSpecifier::Decode(CGameAIObject* pActing)
{
    (void)pActing;
}

CGameObject* CObjectSpecifier::GetObject(CGameAIObject* pActing, bool bSearchAll) const
{
    (void)bSearchAll;
    return GetObjectNoFallback(pActing);
}

CGameObject* CObjectSpecifier::GetObjectNoFallback(CGameAIObject* pActing) const
{
    (void)pActing;
    if (IdentifiersEqual(NoObjectSpecifier()) || m_nInstance < 0)
        return nullptr;
    CGameObject* pObject;
    if (CObjectTable::GetObject(m_nInstance, pObject) != 0)
        return nullptr;
    if (m_nGeneral != 0 && pObject->GetAIType().GetGeneral() != m_nGeneral)
        return nullptr;
    return pObject;
}

CGameObject* CObjectSpecifier::GetObjectOfType(CGameAIObject* pActing, uint8_t nType, bool bSearchAll) const
{
    CGameObject* pObject = GetObject(pActing, bSearchAll);
    return CGameAIObject::PassesTypeFilter(pObject, nType) ? pObject : nullptr;
}

void CScriptAction::DecodeObjects(CGameAIObject* pActing)
{
    m_actor.Decode(pActing);
    m_target.Decode(pActing);
    m_target2.Decode(pActing);
}
