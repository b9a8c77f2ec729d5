#pragma once

// Areas of the running game for the pointer, the group's orders and the
// moves between areas: loaded into a slot of the game (which owns them),
// a 40 x 40 search map over the grid, explored; creatures of the party
// standing in them; the object messages run on demand.

#include <memory>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "area_fixture.h"
#include "game/ObjectTable.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"

class OrdersTest : public AreaTest {
protected:
    // An area of 640 x 480 pixels built from the bytes into the slot, its
    // search map the grid, every cell explored.
    CGameArea* AreaInSlot(int nSlot, const area_writer::Area& a, const char* pszName,
                          const search_bitmap::Grid& grid = search_bitmap::Grid(40, 40, 3))
    {
        auto pArea = std::make_unique<CGameArea>(uint8_t(nSlot));
        CResRef resRef;
        resRef = pszName;
        pArea->SetResRef(resRef);
        const area_writer::Bytes bytes = area_writer::Write(a);
        EXPECT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        search_bitmap::Install(*pArea, grid);
        pArea->GetVisibility().ExploreAll();
        CGameArea* p = pArea.release();
        m_pGame->SetArea(nSlot, p);
        return p;
    }
    CGameArea* BlankArea(int nSlot, const char* pszName,
                         const search_bitmap::Grid& grid = search_bitmap::Grid(40, 40, 3))
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480);
        return AreaInSlot(nSlot, a, pszName, grid);
    }
    // The area shown, its view over the screen at the world's corner, so
    // that a view point is the world point.
    void Show(CGameArea* pArea)
    {
        m_pGame->SetVisibleArea(pArea->GetAreaNumber());
        pArea->OnActivate();
        ASSERT_TRUE(view_fixture::ActivateView(*pArea, CRect(0, 0, 640, 480)));
        pArea->GetAreaView().SetZoom(1.0f);
        pArea->SetViewPosition(CPoint(0, 0), true);
        ASSERT_EQ(pArea->GetAreaView().ScreenToWorld(CPoint(200, 100)), CPoint(200, 100));
    }

    // A creature registered in the object table (which owns it) standing in
    // the area at the point; a party member, selected, with bParty.
    CGameSprite* Creature(CGameArea* pArea, const CPoint& pt, bool bParty = true)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");
        EXPECT_TRUE(pSprite->IsBuilt());
        if (pArea != nullptr) {
            pSprite->AddToArea(pArea, pt, 0, CGameArea::kListFront);
            pArea->UpdateObjectLists();
        }
        if (bParty) {
            EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
            m_pGame->SelectCharacter(pSprite->GetId(), 0);
        }
        return pSprite;
    }

    void RunMessages() { m_pApp->GetObjectMessageHandler().Update(); }
    int QueuedMessages() { return m_pApp->GetObjectMessageHandler().GetQueuedCount(); }
    void Shift(bool b) { m_pApp->GetWorldScreen()->SetModifierKeys(false, b); }
    CSelectionGroup& Group() { return m_pGame->GetSelectionGroup(); }

    // The action ids of the creature's queue, head first.
    static std::vector<int> Queue(const CGameAIObject& object)
    {
        std::vector<int> ids;
        for (int i = 0; i < object.GetQueueLength(); i++)
            ids.push_back(object.GetQueuedAction(i).GetActionId());
        return ids;
    }
    static CPoint CellOf(const CPoint& pt) { return CAreaSearchMap::PixelToSearchCell(pt); }
    static CPoint CentreOf(const CPoint& cell) { return CPoint(cell.x * 16 + 8, cell.y * 12 + 6); }
};
