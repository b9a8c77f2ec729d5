// The animation debug keys on the selected leader.

#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimationCharacter.h"
#include "game/state_fixture.h"
#include "screens/world/ScreenWorld.h"

namespace {

class DebugAnimationKeysTest : public GameOnScreenTest {
protected:
    // A party member standing at (40, 30) with its footprint on the map.
    CGameSprite* Leader(bool bSelect)
    {
        int32_t nId = MakeParty({0})[0];
        CGameSprite* pSprite = Sprite(nId);
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, 1));
        pSprite->AddToArea(m_pArea, CPoint(40, 30), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        pSprite->AddToSearchMap(kCell);
        if (bSelect) {
            EXPECT_TRUE(m_pGame->SelectCharacter(nId, 0));
        }
        return pSprite;
    }

    std::string Shown() { return std::string(m_pApp->GetWorldScreen()->GetLastDisplayedText()); }

    const CPoint kCell{2, 2};
};

TEST_F(DebugAnimationKeysTest, AnimationKeysWrapBothWaysAndKeepSequenceAndFootprint)
{
    CGameSprite* pLeader = Leader(true);
    pLeader->SetSequence(5);
    struct {
        uint8_t key;
        int16_t index;
        uint16_t id;
        const char* name;
    } const steps[] = {
        {'7', 0, 0x6401, "ORMANTHEL"},
        {'6', 263, 0x7F3F, "FIRE GIANT DURG"},
        {'6', 262, 0x7F3E, "FIRE GIANT"},
        {'7', 263, 0x7F3F, "FIRE GIANT DURG"},
        {'7', 0, 0x6401, "ORMANTHEL"},
        {'7', 1, 0x6400, "VELKOR"},
    };
    for (const auto& step : steps) {
        m_pGame->DebugAnimationKey(step.key);
        EXPECT_EQ(m_pGame->GetDebugAnimationIndex(), step.index) << step.name;
        EXPECT_EQ(pLeader->GetAnimation().GetAnimationId(), step.id) << step.name;
        EXPECT_EQ(pLeader->GetCurrentSequence(), 5) << step.name;
        EXPECT_EQ(Shown(), step.name);
        // One blocking occupant on its cell.
        EXPECT_EQ(m_pArea->GetSearchMap().GetCellFlags(kCell), CAreaSearchMap::kBlockingStep) << step.name;
    }
    EXPECT_TRUE(m_pApp->GetWorldScreen()->GetLastDisplayedName().IsEmpty());
    // A few entries of the middle of the list, by index.
    EXPECT_EQ(CVisGame::GetDebugAnimationId(50), 0x6402);
    EXPECT_EQ(CVisGame::GetDebugAnimationId(201), 0x7300);
    EXPECT_EQ(CVisGame::GetDebugAnimationId(264), 0);
}

TEST_F(DebugAnimationKeysTest, ArmourLevelsCycleFromTwo)
{
    CGameSprite* pLeader = Leader(true);
    for (const char* level : {"2", "3", "4", "1", "2"}) {
        m_pGame->DebugAnimationKey('1');
        EXPECT_EQ(Shown(), std::string("Armor Level ") + level);
        EXPECT_NE(pLeader->GetAnimation().GetAnimation(), nullptr);
        // The character's own armour reaches the body: a cleric's letter at the highest level.
        auto* pCharacter = dynamic_cast<CCreatureAnimationCharacter*>(pLeader->GetAnimation().GetAnimation());
        ASSERT_NE(pCharacter, nullptr);
        EXPECT_EQ(pCharacter->m_armorCode, level[0]);
        EXPECT_EQ(std::string(static_cast<const char*>(pCharacter->m_resRef)), level[0] == '4' ? "CHMC" : "CHMB");
    }
}

TEST_F(DebugAnimationKeysTest, NothingWithoutALeaderOrForOtherKeys)
{
    CGameSprite* pSprite = Leader(false);
    for (uint8_t key : {'1', '6', '7'})
        m_pGame->DebugAnimationKey(key);
    EXPECT_EQ(m_pGame->GetDebugAnimationIndex(), -1);
    EXPECT_EQ(Shown(), "");

    ASSERT_TRUE(m_pGame->SelectCharacter(pSprite->GetId(), 0));
    // The script action passes '0' plus its parameter: 2 is no key.
    m_pGame->DebugAnimationKey('0' + 2);
    m_pGame->DebugAnimationKey('0' + 5);
    EXPECT_EQ(m_pGame->GetDebugAnimationIndex(), -1);
    EXPECT_EQ(Shown(), "");
    m_pGame->DebugAnimationKey('0' + 7);
    EXPECT_EQ(Shown(), "ORMANTHEL");
}

}  // namespace
