#pragma once

// Makes an area view active for tests whose areas come without a layout:
// binds a one-tile layout "OSTVWX" held in memory (no tile set), shows the
// view at the screen rectangle and keeps it within an area of the given
// size in pixels. Header-only: it calls the area library, which the shared
// fixture library does not link.

#include <cstdint>
#include <vector>

#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "foundation/Geometry.h"
#include "resource/GameResources.h"

namespace view_fixture {

// False when the layout cannot be made or bound.
inline bool ActivateView(CVistaron& view, const CSize& areaSize, const CRect& rScreen)
{
    const std::vector<uint8_t> bytes = wed_writer::Write({wed_writer::Grid(1, 1, "OSTVWX")});
    CResRef resRef;
    resRef = "OSTVWX";
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resRef, RES_TYPE_WED, true));
    if (pLayout == nullptr)
        return false;
    pLayout->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
    if (!view.InitTileSets(pLayout, 0, CVistaron::kSelectDay) || !view.Activate(rScreen))
        return false;
    view.SetWorldSize(areaSize);
    return true;
}

// The same for an area's own view, at the size its file gives.
inline bool ActivateView(CGameArea& area, const CRect& rScreen)
{
    return ActivateView(area.GetAreaView(), CSize(area.GetWidth(), area.GetHeight()), rScreen);
}

}  // namespace view_fixture
