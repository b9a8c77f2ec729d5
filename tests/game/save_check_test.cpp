// A creature's answer to the save check, and the game's check over an area
// that holds creatures fresh from their records.

#include <functional>

#include "game/state_fixture.h"

namespace {

class CanSaveGameCreatureTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }

    // A creature outside the party, as its record builds it.
    CGameSprite* Stranger(uint8_t nEnemyAlly)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stranger");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }
};

TEST_F(CanSaveGameCreatureTest, CanSaveGameRefusalsInTheirOrder)
{
    using Setup = std::function<void(CGameSprite&, CVisGame&, int32_t nMember)>;
    auto action = [](int16_t nId) { return CScriptAction(uint16_t(nId), CObjectSpecifier(), 0, 0, 0); };
    struct Case {
        const char* name;
        bool bMember;
        uint8_t nEnemyAlly;
        Setup setup;
        uint32_t nStrref;
    };
    const Case cases[] = {
        {"fresh from its record", false, 2, [](CGameSprite&, CVisGame&, int32_t) {}, uint32_t(-1)},
        {"hostile, unseen", false, 255, [](CGameSprite&, CVisGame&, int32_t) {}, uint32_t(-1)},
        {"hostile, seen", false, 255, [](CGameSprite& s, CVisGame&, int32_t) { s.SetSeenByParty(1); }, 16501},
        {"hostile, seen, dead", false, 255,
         [](CGameSprite& s, CVisGame&, int32_t) {
             s.SetSeenByParty(1);
             s.SetStateFlags(CGameSprite::kStateDead);
         },
         uint32_t(-1)},
        {"hostile, seen, in the party", true, 255, [](CGameSprite& s, CVisGame&, int32_t) { s.SetSeenByParty(1); },
         uint32_t(-1)},
        {"cut-scene", false, 2, [](CGameSprite&, CVisGame& g, int32_t) { g.GetGameMode().m_bCutsceneRunning = 1; },
         16502},
        {"in a dialog", false, 2, [](CGameSprite& s, CVisGame&, int32_t) { s.SetDialogState(1, 0); }, 16502},
        {"action not to be broken off", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetCurrentAction().SetFlags(1); }, 16502},
        {"current action 8", false, 2, [=](CGameSprite& s, CVisGame&, int32_t) { s.SetCurrentAction(action(8)); },
         16502},
        {"current action 137", false, 2,
         [=](CGameSprite& s, CVisGame&, int32_t) { s.SetCurrentAction(action(137)); }, 16502},
        {"current action 207", false, 2,
         [=](CGameSprite& s, CVisGame&, int32_t) { s.SetCurrentAction(action(207)); }, 16502},
        {"announced 334", false, 2, [](CGameSprite& s, CVisGame&, int32_t) { s.SetAnnouncedActionId(334); }, 16502},
        {"announced 265", false, 2, [](CGameSprite& s, CVisGame&, int32_t) { s.SetAnnouncedActionId(265); }, 16502},
        {"announced 108 without text", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.SetAnnouncedActionId(108); }, uint32_t(-1)},
        {"announced 108 with text", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) {
             s.SetAnnouncedActionId(108);
             s.GetCurrentAction().SetString1("Ostrel");
         },
         16502},
        {"announced 207", false, 2, [](CGameSprite& s, CVisGame&, int32_t) { s.SetAnnouncedActionId(207); }, 16502},
        {"record flag bit 31", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.SetFlags(s.GetFlags() | 0x80000000); }, 16502},
        {"linked to a stranger", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetActiveStats().SetStat(138, 123456); }, 16502},
        {"linked to a party member", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t nMember) { s.GetActiveStats().SetStat(138, nMember); },
         uint32_t(-1)},
        {"member panicked", true, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetActiveStats().m_generalState = CGameSprite::kStatePanic; },
         54401},
        {"member confused", true, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetActiveStats().m_generalState = CGameSprite::kStateConfused; },
         54401},
        {"member berserk without the flag", true, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetActiveStats().m_generalState = CGameSprite::kStateBerserk; },
         uint32_t(-1)},
        {"member berserk", true, 2,
         [](CGameSprite& s, CVisGame&, int32_t) {
             s.GetActiveStats().m_generalState = CGameSprite::kStateBerserk;
             s.SetBerserkFlag(1);
         },
         54401},
        {"stranger panicked", false, 2,
         [](CGameSprite& s, CVisGame&, int32_t) { s.GetActiveStats().m_generalState = CGameSprite::kStatePanic; },
         uint32_t(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pGame->DestroyGame(0, 0);
        m_pGame->GetGameMode().m_bCutsceneRunning = 0;
        int32_t nMember = MakeParty({0})[0];
        CGameSprite* pSprite = Stranger(c.nEnemyAlly);
        if (c.bMember) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), 1));
        }
        c.setup(*pSprite, *m_pGame, nMember);
        uint32_t nStrref = 0;
        EXPECT_EQ(pSprite->CanSaveGame(nStrref, 0), c.nStrref == uint32_t(-1));
        EXPECT_EQ(nStrref, c.nStrref);
        if (!c.bMember) {
            CObjectTable::Delete(pSprite->GetId());
            delete pSprite;
        }
    }
    m_pGame->GetGameMode().m_bCutsceneRunning = 0;
}

// An area whose creatures come from their records lets the game be saved.
TEST_F(CanSaveGameCreatureTest, CanSaveGameOverAnAreaOfCreatures)
{
    CGameArea* pArea = LoadAreaAs(0, "OSTAR1");
    m_pGame->SetVisibleArea(0);
    CGameSprite* pSprite = Stranger(255);
    pSprite->AddToArea(pArea, CPoint(400, 400), 0, CGameArea::kListFront);
    pArea->UpdateObjectLists();
    uint32_t nStrref = 0;
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, true, true));
    EXPECT_EQ(nStrref, uint32_t(-1));
    pSprite->SetSeenByParty(1);
    EXPECT_FALSE(m_pGame->CanSaveGame(nStrref, true, true));
    EXPECT_EQ(nStrref, 16501u);
}

}  // namespace
