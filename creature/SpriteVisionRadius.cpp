// The vision radius of a creature. The party's sight is what the
// visibility map shows, so a party member's change goes to the map at once;
// anyone else's only decides how far its own searches reach.
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

// The map's viewers carry their radius: a party member's sight is taken
// off where and with the radius it was put on with, then put on again
// with the new one where the creature stands.
uint16_t CGameSprite::SetVisualRange(uint8_t nRadius)
{
    const uint8_t nOld = m_nVisualRange;
    CVisGame* pGame = Game();
    CGameArea* pArea = GetArea();
    if (pGame == nullptr || pArea == nullptr || pGame->GetPartySlot(GetId()) == -1) {
        m_nVisualRange = nRadius;
        return nOld;
    }
    CAreaVisibility& vis = pArea->GetVisibility();
    vis.ClearViewer(m_ptLastViewerPos, GetId(), 0, nOld, 0, 1);
    m_nVisualRange = nRadius;
    m_ptLastViewerPos = GetPosition();
    vis.AddViewer(m_ptLastViewerPos, GetId(), SightTable(), nRadius, 0);
    return nOld;
}
