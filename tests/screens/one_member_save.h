#pragma once

// The running program with the generated home's save: the starting game
// with one selected party member, "Cellar", at (300, 300) in OSTAR1.

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "game/ObjectTable.h"
#include "save_folder_fixture.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"

class OneMemberSaveTest : public SaveFolderTest {
protected:
    static gam_writer::Bytes OneMemberSave() { return gam_writer::Write(load_resources::OneMemberGame()); }

    CGameObject* Member() const
    {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(GameObject()->GetPartyOrderId(0), pObject) != 0)
            return nullptr;
        return pObject;
    }

    // The clicks a player makes from the main menu to a loaded game: the
    // main campaign, single player, the load screen, the first row's load
    // button; a frame follows each but the last.
    void ClickThroughToLoad()
    {
        ClickControl(11, start_resources::MenuButton(1));
        Step();
        ClickControl(0, start_resources::MainButton(0));
        Step();
        ClickControl(0, start_resources::MainButton(1));
        Step();
        const load_resources::Place load = load_resources::LoadButton(0);
        Click(load.x + 10, load.y + 10);
    }

    // The home's save loaded from the main menu over the ground layout, the
    // world screen up.
    void LoadHomeSave()
    {
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    }
};
