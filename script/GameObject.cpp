#include "script/GameObject.h"

#include "app/Mesoth.h"
#include "area/GameArea.h"
#include "game/ObjectTable.h"

// An object starts without identity: the stand-in identifiers, and no id
// until the table registers it. Made in place rather than copied from the
// shared stand-in: objects come by the thousand with every area.
CGameObject::CGameObject()
    : m_typeAI(CObjectSpecifier::kPlaceholderEnemyAlly, CObjectSpecifier::kNoObjectByte,
               CObjectSpecifier::kNoObjectByte, CObjectSpecifier::kNoObjectByte, CObjectSpecifier::kNoObjectByte,
               CObjectSpecifier::kNoObjectByte, CObjectSpecifier::kNoObjectByte, -1)
{
}

CGameObject::~CGameObject()
{
    LeaveArea();
}

void CGameObject::AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType)
{
    if (m_pArea != nullptr || m_posList != nullptr || pArea == nullptr || nListType >= CGameArea::kLiveLists)
        return;
    m_pos = pos;
    m_nZ = nZ;
    m_pArea = pArea;
    m_nListType = nListType;
    // The area hands out the node when it applies its lists.
    pArea->AddObjectToList(GetId(), nListType);
}

void CGameObject::LeaveArea()
{
    if (m_pArea == nullptr)
        return;
    // Only a listed object reaches into the area: one merely placed there
    // may outlive it, and one still waiting to join is dropped by the area.
    if (m_posList != nullptr) {
        m_pArea->RemoveObject(m_posList, m_nListType, GetId());
        m_posList = nullptr;
    }
    m_pArea = nullptr;
    m_pos = CPoint(-1, -1);
    m_nZ = 0;
}

bool CGameObject::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    nStrref = kCannotSaveStrref;
    return false;
}

bool CGameObject::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    RemoveFromArea();
    return false;
}

bool CGameObject::IsOnMap() const
{
    return m_pArea != nullptr && m_pos.x >= 0 && m_pos.y >= 0;
}

bool CGameObject::ShouldUpdate(bool bClockRunning, uint32_t nCounter) const
{
    return IsDueByMask(bClockRunning, nCounter);
}

bool CGameObject::IsLocallyControlled() const
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return true;
    return m_nRemotePlayerId == g_pMesoth->GetNetwork().GetLocalPlayerID();
}

void CGameObject::RemoveAndDelete()
{
    // The owner, not the area it stands in: an object may have left the
    // area that built it, or stand in another.
    CGameArea* pOwner = m_pOwnerArea;
    LeaveArea();
    CObjectTable::Delete(GetId());
    if (pOwner != nullptr)
        pOwner->ReleaseObject(this);
    delete this;
}
