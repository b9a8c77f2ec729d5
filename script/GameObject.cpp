#include "script/GameObject.h"

#include "app/Mesoth.h"

bool CGameObject::IsLocallyControlled() const
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return true;
    return m_nRemotePlayerId == g_pMesoth->GetNetwork().GetLocalPlayerID();
}
