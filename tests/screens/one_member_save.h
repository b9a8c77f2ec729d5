#pragma once

// The running program with the generated home's save: the starting game
// with one selected party member, "Cellar", at (300, 300) in OSTAR1.

#include "app/install/load_resources.h"
#include "game/ObjectTable.h"
#include "save_folder_fixture.h"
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
};
