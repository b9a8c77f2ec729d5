#pragma once

// The running program with save folders written under its home: game files
// from the project's game-file writer, optional previews and portraits.

#include <filesystem>
#include <fstream>
#include <string>

#include "game/gam_writer.h"
#include "resource/ResourceIndex.h"
#include "screens/load/ScreenLoad.h"
#include "start_app_fixture.h"

class SaveFolderTest : public StartAppTest {
protected:
    // A game file of one party member whose play-time base is nBase, with
    // the variables given.
    static gam_writer::Bytes GameFile(uint32_t nGameTime, uint32_t nBase,
                                      const std::vector<gam_writer::Variable>& variables = {},
                                      const char* pszSignature = "GAMEV2.0")
    {
        gam_writer::Game g;
        g.signature = pszSignature;
        g.gameTime = nGameTime;
        gam_writer::Entry member;
        member.partyIndex = 0;
        member.area = "OSTAR1";
        g.party.push_back(member);
        g.variables = variables;
        gam_writer::Bytes bytes = gam_writer::Write(g);
        gam_writer::Put32(bytes, gam_writer::kHeaderSize + 0xF0, nBase);
        return bytes;
    }

    // Writes a file of a save folder under the root ("save", "dmsave").
    static void WriteSaveFile(const std::string& root, const std::string& folder, const std::string& file,
                              const gam_writer::Bytes& bytes)
    {
        const std::filesystem::path dir = std::filesystem::path(ResolveAliasPath(("home:/" + root).c_str())) / folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }

    static void WriteSave(const std::string& folder, const gam_writer::Bytes& game, const std::string& root = "save")
    {
        WriteSaveFile(root, folder, "OSTREL.GAM", game);
    }

    // n saves "000000010-Save0" ... in byte order.
    static void WriteSaves(int n)
    {
        for (int i = 0; i < n; i++) {
            char name[32];
            snprintf(name, sizeof(name), "%09d-Save%d", 10 + i, i);
            WriteSave(name, GameFile(100, 0));
        }
    }

    CScreenLoad* Load() const { return m_pApp->GetLoadScreen(); }

    // The load screen's catalogue rebuilt for the main campaign.
    void Rescan(int32_t nMode = 0)
    {
        Load()->SetMainCampaignList(1);
        Load()->SetExpansionCampaignList(0);
        Load()->RescanSaveSlots(nMode);
    }

    std::string FolderOf(int32_t nSlot) const
    {
        const CSaveSlotRecord* pRecord = Load()->GetSlot(nSlot);
        return pRecord != nullptr ? std::string(static_cast<const char*>(pRecord->m_sFolderName)) : std::string("?");
    }
};
