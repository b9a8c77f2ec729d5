#pragma once

// The real application with its screens and game object, started over a
// temporary installation whose override folder holds the rule tables, the
// trigger table and creature records that a test writes first.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/options_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/Res.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"

class VisGameTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        m_dir.MakeFolder("install/override");
        WriteTables();
        m_pCwd = std::make_unique<CScopedCwd>(m_dir / "install");
        ASSERT_TRUE(m_pCwd->Ok());
        sql_exec(g_pDatabase, "CREATE TABLE cfunctions( name string, cfunction integer );");
        LoadOptions(g_pszSettingsFile);
    }

    // Starts the application; the tables and records written so far are
    // part of the installation.
    void Start()
    {
        m_pApp = new COstrelMesoth(0, nullptr);
        m_pApp->Init();
        MenuCreateControlTables(g_pDatabase);
        m_pGame = m_pApp->GetObjectGame();
        ASSERT_NE(m_pGame, nullptr);
    }

    void TearDown() override
    {
        if (m_pApp != nullptr) {
            if (m_pApp->GetNetwork().IsSessionOpen())
                m_pApp->GetNetwork().CloseSession(true);
            // A game in progress is torn down with the game object, which
            // must not reach the screens deleted first.
            if (m_pApp->GetObjectGame() != nullptr)
                m_pApp->GetObjectGame()->SetGameLoaded(0);
            const CPtrList& engines = m_pApp->GetEngines();
            for (POSITION pos = engines.GetHeadPosition(); pos != nullptr;)
                delete static_cast<CEngine*>(engines.GetNext(pos));
            delete m_pApp->GetObjectGame();
            delete m_pApp->GetCursor();
            delete m_pApp;
        }
        FreeResObjects();
        m_pCwd.reset();
        OptionsTest::TearDown();
    }

    void WriteOverride(const std::string& file, const std::string& text) const
    {
        m_dir.WriteFile("install/override/" + file, text);
    }

    // A creature record in the installation, as "<name>.cre".
    void WriteCreature(const std::string& name, const cre_writer::Creature& c) const
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        WriteOverride(name + ".cre", std::string(bytes.begin(), bytes.end()));
    }

    // Builds the creature of a record of the installation; null when it
    // cannot be built.
    CGameSprite* LoadCreature(const char* pszName) const
    {
        CResHelper<RES_TYPE_CRE> res;
        CResRef resRef;
        resRef = pszName;
        res.SetResRef(resRef);
        if (res.Demand() == nullptr)
            return nullptr;
        auto* pSprite = new CGameSprite(res.m_pRes->GetData(), res.m_pRes->GetSize(), pszName);
        if (!pSprite->IsBuilt()) {
            delete pSprite;
            return nullptr;
        }
        return pSprite;
    }

    // Opens an in-process session: players 101..103 in slots 0..2, all
    // admitted to the game unless bListed is false; the host in slot 0,
    // this machine in nLocalSlot.
    // A client's settings change only by the host's block: the client's
    // own block, edited, taken in as the host's.
    void TakeSettingsBlock(const std::function<void(uint8_t* pBlock)>& edit)
    {
        std::vector<uint8_t> block;
        m_pGame->GetMultiplayerSettings().Marshal(block);
        edit(block.data());
        m_pGame->GetMultiplayerSettings().Unmarshal(block.data(), uint32_t(block.size()));
    }

    void OpenSession(int32_t nLocalSlot, bool bListed = true)
    {
        const int32_t players[6] = {101, 102, 103, 0, 0, 0};
        m_pApp->GetNetwork().OpenLocalSession(players, 0, nLocalSlot);
        for (int i = 0; i < 6; i++)
            m_pGame->GetMultiplayerSettings().SetListedId(i, bListed ? players[i] : 0);
    }

    // The host's 'R','R' answer: name length, name, type, size, data.
    static std::vector<uint8_t> ResourceAnswer(const std::string& name, uint32_t nType,
                                               const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> out = {uint8_t(name.size())};
        out.insert(out.end(), name.begin(), name.end());
        for (uint32_t v : {nType, uint32_t(data.size())})
            for (int i = 0; i < 4; i++)
                out.push_back(uint8_t(v >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

    CObjectMessageHandler& Handler() { return m_pApp->GetObjectMessageHandler(); }

    // The queued messages of one class, oldest first.
    template <class T>
    std::vector<const T*> Queued()
    {
        std::vector<const T*> found;
        for (int n = 0; n < Handler().GetQueuedCount(); n++) {
            if (const auto* pMessage = dynamic_cast<const T*>(Handler().GetQueued(n)))
                found.push_back(pMessage);
        }
        return found;
    }

    COstrelMesoth* m_pApp = nullptr;
    CVisGame* m_pGame = nullptr;

private:
    void WriteTables() const
    {
        WriteOverride("HAPPY.2da",
                      "2DA V1.0\n0\n   NEUTRAL GOOD EVIL\n"
                      "1  -300 -300 80\n2  -200 -290 60\n3  -100 -280 40\n4  0 -270 20\n5  10 -260 0\n"
                      "6  20 -250 -10\n7  30 -240 -20\n8  40 -230 -30\n9  50 -220 -40\n10 60 -210 -50\n"
                      "11 70 -200 -60\n12 80 -190 -70\n13 90 -180 -80\n14 100 -170 -90\n15 110 -160 -100\n"
                      "16 120 -150 -110\n17 130 -140 -120\n18 140 -130 -130\n19 150 -120 -140\n20 160 -110 -150\n");
        WriteOverride("REPUTATI.2da",
                      "2DA V1.0\n0\n   KILLED_INNOCENT HELPED\n"
                      "1 -10 2\n2 -10 2\n3 -10 2\n4 -10 2\n5 -10 2\n6 -10 2\n7 -10 2\n8 -10 2\n9 -10 2\n10 -20 1\n"
                      "11 -20 1\n12 -20 1\n13 -20 1\n14 -20 1\n15 -20 1\n16 -20 1\n17 -20 1\n18 -20 1\n19 -20 1\n20 -20 1\n");
        WriteOverride("INTERDIA.2da", "2DA V1.0\nNONE\n   FILE 25FILE\nORVANTH BORVAN B25ORVAN\n");
        WriteOverride("PDIALOG.2da",
                      "2DA V1.0\n***\n   POST_DIALOG_FILE JOIN_DIALOG_FILE DREAM_SCRIPT_FILE\n"
                      "ORVANTH ORVANP ORVANJ ORVAND\n");
        WriteOverride("SVTRIOBJ.ids", "IDS V1.0\n0x4021 StruckBy(O:Object*,I:Style*)\n0x4022 Slain(O:Object*)\n");
    }

    std::unique_ptr<CScopedCwd> m_pCwd;
};
