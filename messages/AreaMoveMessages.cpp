// The run of the move-to-area message: the creature it names goes into the
// area.
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"

void CMessageMoveToArea::Run()
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(GetTarget(), pObject) != 0)
        return;
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject))
        pSprite->PlaceInArea(m_area, m_pt);
}
