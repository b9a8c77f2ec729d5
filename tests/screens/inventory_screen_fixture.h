#pragma once

// The inventory screen in the running program on the generated
// installation, over a loaded save of two party members in OSTAR1, driven
// through SDL's queue.

#include <string>
#include <vector>

#include "app/install/inventory_resources.h"
#include "app/install/record_resources.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ClassParts.h"
#include "game/ObjectTable.h"
#include "one_member_save.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "ui/sdl_events.h"

class InventoryScreenTest : public OneMemberSaveTest {
protected:
    static constexpr int32_t kKeyEscape = 27, kKeyReturn = 13;
    static constexpr int kPackFirst = 18, kPackLast = 33;

    // The two-member save loaded: the world screen.
    void LoadTheSave()
    {
        using namespace start_resources;
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, gam_writer::Write(record_resources::TwoMemberGame()));
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
        ASSERT_EQ(GameObject()->GetNumCharacters(), 2);
    }

    // The inventory tab picked from the world screen.
    void OpenInventory()
    {
        World()->SwitchToTab(3);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Inv()));
        Step();
    }

    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CScreenInventory* Inv() const { return m_pApp->GetInventoryScreen(); }
    CGameSprite* Creature(int32_t n) const { return class_parts::FindCreature(GameObject()->GetPartyMemberId(n)); }
    CItem*& Slot(int32_t nMember, int nSlot) const { return Creature(nMember)->GetEquipment().m_items[nSlot]; }

    // A new item of the installation in an inventory slot of a member.
    void Put(int32_t nMember, int nSlot, const char* pszItem, uint16_t nCount = 1)
    {
        CResRef name;
        name = pszItem;
        delete Slot(nMember, nSlot);
        Slot(nMember, nSlot) = new CItem(name, nCount, 0, 0, 0, 0);
    }
    std::string ItemIn(int32_t nMember, int nSlot) const
    {
        const CItem* pItem = Slot(nMember, nSlot);
        return pItem != nullptr ? std::string(static_cast<const char*>(pItem->GetResRef().GetResRefStr())) : "";
    }
    uint16_t CountIn(int32_t nMember, int nSlot) const
    {
        const CItem* pItem = Slot(nMember, nSlot);
        return pItem != nullptr ? pItem->GetStack() : 0;
    }
    std::string Held() const
    {
        const CItem* pItem = Inv()->GetHeldObject();
        return pItem != nullptr ? std::string(static_cast<const char*>(pItem->GetResRef().GetResRefStr())) : "";
    }

    // Inside a slot of the main panel (or a control of another panel).
    static CPoint PointOf(uint32_t nPanel, uint32_t nControl)
    {
        const start_resources::Place panel = inventory_resources::PanelPlace(nPanel);
        const start_resources::Place control = inventory_resources::ControlPlace(nPanel, nControl);
        return CPoint(panel.x + control.x + 12, panel.y + control.y + 12);
    }
    void Motion(const CPoint& pt) { sdl_events::Push(sdl_events::Motion(pt.x, pt.y)); }
    void Press(const CPoint& pt) { sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, pt.x, pt.y)); }
    void Release(const CPoint& pt) { sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, pt.x, pt.y)); }
    // A press on one point, the pointer moved to another, the release there.
    void Drag(const CPoint& from, const CPoint& to)
    {
        Idle();
        Motion(from);
        Press(from);
        m_pApp->PumpEvents();
        Motion(to);
        Release(to);
        m_pApp->PumpEvents();
    }
    // A right click (press and release) at a point, through SDL's queue.
    void RightClickAt(const CPoint& pt)
    {
        Idle();
        Motion(pt);
        for (uint32_t nType : {uint32_t(SDL_MOUSEBUTTONDOWN), uint32_t(SDL_MOUSEBUTTONUP)}) {
            SDL_Event event = sdl_events::Button(nType, pt.x, pt.y);
            event.button.button = SDL_BUTTON_RIGHT;
            sdl_events::Push(event);
        }
        m_pApp->PumpEvents();
    }
    void ClickAt(const CPoint& pt)
    {
        Idle();
        Click(pt.x, pt.y);
    }
    void DoubleClickAt(const CPoint& pt)
    {
        Idle();
        Click(pt.x, pt.y);
        Click(pt.x, pt.y);
    }

    // The ground pile at member 0's feet, made when there is none.
    CGameContainer* GroundPile()
    {
        const int32_t nPile = GameObject()->CreateGroundPile(Creature(0)->GetId());
        CGameObject* pObject = nullptr;
        if (nPile == -1 || CObjectTable::GetObject(nPile, pObject) != 0)
            return nullptr;
        return dynamic_cast<CGameContainer*>(pObject);
    }

    // Binding n is the key alone; no other binding keeps that key.
    void Bind(int32_t n, uint32_t nKey)
    {
        for (int32_t i = 0; i < CVisGame::kKeyBindings; i++) {
            if (GameObject()->GetKeymapKey(i) == nKey)
                GameObject()->SetKeymapKey(i, 0);
        }
        GameObject()->SetKeymapKey(n, nKey);
        GameObject()->SetKeymapCtrl(n, false);
    }
};
