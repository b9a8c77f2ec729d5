// The run of the move-to-area message: the creature it names goes into the
// area.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

void CMessageMoveToArea::Run()
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(GetTarget(), pObject) != 0)
        return;
    auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr)
        return;
    // A peer's point: off the area (or off any area, when it is not loaded
    // here) the move is refused.
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const CGameArea* pArea = pGame != nullptr ? pGame->GetLoadedArea(m_area) : nullptr;
    if (!CGameSprite::IsOnArea(pArea, m_pt)) {
        SDL_Log("Move-to-area message for %d: the point (%d, %d) lies off area %s; refused", GetTarget(), m_pt.x,
                m_pt.y, static_cast<const char*>(m_area.GetResRefStr()));
        return;
    }
    pSprite->PlaceInArea(m_area, m_pt);
}
