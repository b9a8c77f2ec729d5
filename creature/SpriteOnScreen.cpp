// Whether the creature shows on the screen: the rectangle it is drawn in
// against the part of the area the view shows, and the explored test.
#include <algorithm>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"

bool CGameSprite::IsDrawnInView(const CPoint& pos, bool bExactFrame) const
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return false;
    CRect rFrame(0, 0, 0, 0);
    CPoint ptCenter(0, 0);
    if (CCreatureAnimation* pAnimation = m_animation.GetAnimation()) {
        if (bExactFrame)
            pAnimation->GetCurrentFrameRect(rFrame, ptCenter, GetZ());
        else
            pAnimation->GetSizeLimits(rFrame, ptCenter, GetZ());
    }
    const int32_t y = pos.y + pArea->GetLightModifier(pos, GetListType());
    const CRect rDrawn(pos.x - ptCenter.x, y - ptCenter.y, pos.x - ptCenter.x + rFrame.Width(),
                       y - ptCenter.y + rFrame.Height());
    const CRect rView = pArea->GetAreaView().GetWorldViewRect();
    return rDrawn.left < rView.right && rView.left < rDrawn.right && rDrawn.top < rView.bottom &&
           rView.top < rDrawn.bottom;
}

bool CGameSprite::IsVisibleOnScreen(bool bExactFrame) const
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return false;
    const CPoint& pos = GetPosition();
    const CPoint at(std::clamp<int32_t>(pos.x, 0, std::max(pArea->GetWidth() - 1, 0)),
                    std::clamp<int32_t>(pos.y, 0, std::max(pArea->GetHeight() - 1, 0)));
    const CAreaVisibility& vis = pArea->GetVisibility();
    if (!CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(at))))
        return false;
    return IsDrawnInView(at, bExactFrame);
}
