#pragma once

// The application started in the generated installation: its talk table,
// its calendar and the quest and key-binding tables of its schema. Helpers
// read the object messages that the game posted and build a party.

#include <string>
#include <vector>

#include "app/install/install_writer.h"
#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/ResMedia.h"
#include "ui/Menu.h"

class GameStateTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
    }

    // Starts the application, runs the installation's schema and theme, as
    // the program's late start-up does, and opens the talk-table overrides.
    void StartGame()
    {
        Start();
        MenuRegisterCFunctions();
        CString strSchema;
        ASSERT_TRUE(DemandResourceText("schema", RES_TYPE_SQL, strSchema));
        ASSERT_EQ(sql_execn(g_pDatabase, strSchema, strSchema.GetLength()), 1);
        CString strTheme;
        ASSERT_TRUE(DemandResourceText("VSRA", RES_TYPE_SQL, strTheme));
        ASSERT_EQ(sql_execn(g_pDatabase, strTheme, strTheme.GetLength()), 1);
        // A game brings its talk-table overrides.
        m_pApp->GetTlkTable().LoadOverrides();
    }


    // The texts of the message-log lines made of texts: "name|text".
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const auto* pLine : Queued<CMessageDisplayTextStrings>())
            lines.push_back(std::string(pLine->GetName()) + "|" + std::string(pLine->GetText()));
        return lines;
    }

    // The fixture area loaded under a name into a slot of the game.
    CGameArea* LoadAreaAs(int nSlot, const char* pszName)
    {
        area_writer::Bytes bytes = area_writer::Write(area_fixture::MakeArea());
        auto* pArea = new CGameArea(nSlot);
        CResRef resRef;
        resRef = pszName;
        pArea->SetResRef(resRef);
        EXPECT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        m_pGame->SetArea(nSlot, pArea);
        return pArea;
    }

    // A loaded area on screen in slot 0.
    CGameArea* ShowArea()
    {
        CGameArea* pArea = LoadAreaAs(0, "OSTAR1");
        m_pGame->SetVisibleArea(0);
        return pArea;
    }

    // Party members of the given state flags (0x800 dead), in party order;
    // their ids.
    std::vector<int32_t> MakeParty(const std::vector<uint32_t>& states)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < states.size(); i++) {
            cre_writer::Creature c;
            c.klass = 2;
            c.state = states[i];
            std::vector<uint8_t> bytes = cre_writer::Write(c);
            // The object table owns the creature.
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
            EXPECT_TRUE(pSprite->IsBuilt());
            EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), int16_t(i)));
            ids.push_back(pSprite->GetId());
        }
        return ids;
    }

    static CGameSprite* Sprite(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
    }

    std::string Text(uint32_t nStrref)
    {
        CString strText;
        m_pApp->FetchString(strText, nStrref);
        return std::string(strText);
    }
};

// A game in progress with the fixture area on screen.
class GameOnScreenTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pArea = ShowArea();
    }

    // The screens go before the game: the game must not reach them while it
    // is torn down.
    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    CGameArea* m_pArea = nullptr;
};
