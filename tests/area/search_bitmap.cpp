#include "area/search_bitmap.h"

#include <fstream>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"
#include "video/mos_writer.h"

namespace search_bitmap {

Bytes Write(const Grid& grid)
{
    std::vector<Bytes> rows;
    for (int32_t y = 0; y < grid.height; y++) {
        Bytes row;
        for (int32_t x = 0; x < grid.width; x++) {
            const uint8_t nCell = grid.pixels[size_t(y) * size_t(grid.width) + size_t(x)];
            if (grid.bits == 8)
                row.push_back(uint8_t((nCell & 15) << 4 | nCell >> 4));
            else if (x % 2 == 0)
                row.push_back(uint8_t((nCell & 15) << 4));
            else
                row.back() |= uint8_t(nCell & 15);
        }
        rows.push_back(row);
    }
    return WriteBmp(grid.width, grid.bits, rows, std::vector<uint32_t>(16, 0x808080));
}

void InstallBitmap(const std::string& strName, const Grid& grid)
{
    InstallBmp(strName, Write(grid));
}

void InstallBmp(const std::string& strName, const Bytes& bytes)
{
    std::ofstream("override/" + strName + ".bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    RescanOverrides(strName.c_str(), "bmp");
    // A bitmap rewritten under a name already loaded is read again.
    CResRef resRef;
    resRef = strName.c_str();
    CRes::Release(GetResObject(resRef, RES_TYPE_BMP, false));
}

void Install(CGameArea& area, const Grid& grid)
{
    const std::string strName = std::string(area.GetResRef().GetResRefStr()) + "SR";
    InstallBitmap(strName, grid);
    area.GetSearchMap().Load(&area, strName.c_str());
}

CGameArea& MakeSeenArea(CVisGame& game, const char* pszName, const Grid& grid, uint16_t nWidth, uint16_t nHeight,
                        int nSlot)
{
    area_writer::Area a;
    a.header.Ref(0x08, pszName).U16(0x10, nWidth).U16(0x12, nHeight);
    return *MakeSeenArea(game, pszName, a, grid, nSlot);
}

CGameArea* MakeSeenArea(CVisGame& game, const char* pszName, const area_writer::Area& records, const Grid& grid,
                        int nSlot)
{
    const area_writer::Bytes bytes = area_writer::Write(records);
    auto* pArea = new CGameArea(0);
    CResRef name;
    name = pszName;
    pArea->SetResRef(name);
    if (!pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()))) {
        delete pArea;
        return nullptr;
    }
    Install(*pArea, grid);
    CAreaVisibility& vis = pArea->GetVisibility();
    for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
        vis.MarkCellSeen(i, 1);
    game.SetArea(nSlot, pArea);
    if (nSlot == 0)
        game.SetVisibleArea(0);
    pArea->UpdateObjectLists();
    return pArea;
}

}  // namespace search_bitmap
