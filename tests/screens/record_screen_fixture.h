#pragma once

// The running program over the record resources' two-member save: the save
// loaded to the world screen, the record tab opened, and files written into
// the installation's override folder before the program starts.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/load_resources.h"
#include "app/install/record_resources.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "one_member_save.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"

class RecordScreenFixture : public OneMemberSaveTest {
protected:
    // The main menu, the load screen, the two-member save loaded: the
    // world screen.
    void LoadTheSave()
    {
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, gam_writer::Write(record_resources::TwoMemberGame()));
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
        ASSERT_EQ(GameObject()->GetNumCharacters(), 2);
    }

    // A file of the installation's override folder, before the program
    // starts.
    void WriteOverride(const std::string& file, const std::string& text)
    {
        WriteOverride(file, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void WriteOverride(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path dir = std::filesystem::path(m_dir / "install") / "override";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The record tab picked from the world screen.
    void OpenRecord()
    {
        LoadTheSave();
        if (HasFatalFailure())
            return;
        World()->SwitchToTab(4);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Record()));
        Step();
    }

    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CScreenRecord* Record() const { return m_pApp->GetRecordScreen(); }
    CGameSprite* Creature(int32_t n) const { return class_parts::FindCreature(GameObject()->GetPartyMemberId(n)); }
    CUIPanel* Panel(uint32_t n) const { return Record()->GetManager()->GetPanel(n); }
};
