#pragma once

// The running program with a save of the starting game in which one
// selected party member, "Cellar", stands at (300, 300) in OSTAR1.

#include "app/install/install_writer.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "save_folder_fixture.h"
#include "script/GameObject.h"

class OneMemberSaveTest : public SaveFolderTest {
protected:
    static gam_writer::Bytes OneMemberSave()
    {
        gam_writer::Game g = install_writer::StartingGame();
        gam_writer::Entry member;
        member.partyIndex = 0;
        member.flags = 1;  // selected
        member.resRef = "*CELLAR";
        member.firstChar = 'C';
        member.area = "OSTAR1";
        member.x = 300;
        member.y = 300;
        member.name = "Cellar";
        member.record = cre_writer::Write(cre_writer::Creature{});
        g.party.push_back(member);
        return gam_writer::Write(g);
    }

    CGameObject* Member() const
    {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(GameObject()->GetPartyOrderId(0), pObject) != 0)
            return nullptr;
        return pObject;
    }
};
