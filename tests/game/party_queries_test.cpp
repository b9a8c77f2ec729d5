// Party members picked by a rule, the party's average level, the familiar
// pools, and new world-map areas imported from a rule table.
#include "game_fixture.h"

#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "wmp_writer.h"

namespace {

struct Member {
    uint8_t klass;     // specifier class byte
    uint8_t gender;    // specifier gender byte
    uint8_t level;     // first class level
    int16_t maxHp;
    int16_t hp;
    int16_t ac;
    bool dead = false;
};

class PartyQueriesTest : public VisGameTest {
protected:
    // Builds the members and adds them to the party; their ids in order.
    std::vector<int32_t> MakeParty(const std::vector<Member>& members)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < members.size(); i++) {
            const Member& m = members[i];
            cre_writer::Creature c;
            c.klass = m.klass;
            c.gender = m.gender;
            c.levels[0] = m.level;
            c.levels[1] = m.klass == 7 ? uint8_t(m.level + 1) : 0;
            std::vector<uint8_t> record = cre_writer::Write(c);
            auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "PARTY");
            EXPECT_TRUE(pSprite->IsBuilt());
            pSprite->GetActiveStats().m_maxHitPoints = m.maxHp;
            pSprite->GetActiveStats().m_armorClass = m.ac;
            pSprite->SetHitPoints(m.hp);
            if (m.dead)
                pSprite->SetStateFlags(CGameSprite::kStateDead);
            EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
            ids.push_back(pSprite->GetId());
        }
        return ids;
    }
    void EmptyParty(const std::vector<int32_t>& ids)
    {
        uint8_t bWasRequest;
        for (int32_t nId : ids)
            m_pGame->RemoveCharacterFromParty(nId, bWasRequest);
    }
};

TEST_F(PartyQueriesTest, FindPartyMemberForPicksByKindWithItsTieRules)
{
    Start();
    struct Case {
        const char* what;
        std::vector<Member> party;
        int expected[9];  // member index by kind 0..8; -1 none
    } cases[] = {
        {"mixed party",
         {{2, 1, 3, 20, 20, 5}, {1, 1, 3, 10, 4, 8}, {4, 2, 5, 15, 12, 2}, {6, 1, 5, 30, 29, -1}},
         // lowest: the mage replaces the fighter of equal level; highest: the
         // paladin replaces the thief; male fighter: the paladin's higher level
         {-1, 1, 3, 1, 0, 3, 1, 3, -1}},
        {"unhurt, a dead fighter",
         {{1, 1, 4, 10, 10, 10}, {2, 1, 9, 40, 0, 0, true}, {3, 1, 6, 8, 8, 10}},
         {-1, 0, 2, -1, 0, 2, 0, 0, -1}},
        {"a fighter taken at once over a higher non-fighter",
         {{1, 1, 7, 5, 5, 25}, {2, 1, 2, 5, 5, 20}, {12, 1, 2, 5, 5, 20}},
         {-1, 1, 0, -1, 0, 1, 0, -1, -1}},  // nobody below armour class 20
        {"a multi-class fighter, no males",
         {{1, 2, 4, 5, 5, -20}, {7, 2, 4, 5, 5, -30}},
         {-1, 0, 1, -1, 0, -1, -1, 1, -1}},  // nobody above armour class -20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> ids = MakeParty(c.party);
        ASSERT_EQ(ids.size(), c.party.size());
        for (int16_t nKind = 0; nKind < 9; nKind++) {
            int32_t nExpected = c.expected[nKind] < 0 ? -1 : ids[size_t(c.expected[nKind])];
            EXPECT_EQ(m_pGame->FindPartyMemberFor(nKind), nExpected) << "kind " << nKind;
        }
        EmptyParty(ids);
    }
}

TEST_F(PartyQueriesTest, AveragePartyLevel)
{
    Start();
    EXPECT_EQ(m_pGame->GetAveragePartyLevel(), 1);
    // 3 + 5 + the fighter-mage's 4 and 5 rounded up to 5: 13 / 3.
    MakeParty({{2, 1, 3, 1, 1, 0}, {1, 1, 5, 1, 1, 0}, {7, 1, 4, 1, 1, 0}});
    EXPECT_EQ(m_pGame->GetAveragePartyLevel(), 4);
}

using FamiliarsTest = VisGameTest;

TEST_F(FamiliarsTest, PoolsHandOutEachNameOnceThenTheDefault)
{
    Start();
    CResRef fallback;
    fallback = "FAMDEF";
    m_pGame->SetFamiliarDefault(0, fallback);
    m_pGame->AddFamiliarToPool(0, 0, "FAMONE");
    m_pGame->AddFamiliarToPool(0, 8, "FAMNINE");
    m_pGame->AddFamiliarToPool(8, 4, "FAMDARK");
    CString strName;
    struct Case {
        uint8_t level;
        uint8_t alignment;
        const char* expected;
    } cases[] = {
        {0, 0x11, "FAMONE"},   // level 0 counts as 1
        {1, 0x11, "FAMDEF"},   // the pool is empty now
        {12, 0x11, "FAMNINE"}, // level 12 counts as 9
        {5, 0x33, "FAMDARK"},
        {5, 0x33, ""},         // no default for chaotic evil
        {3, 0x01, ""},         // outside the nine
        {3, 0x00, ""},
    };
    for (const Case& c : cases) {
        m_pGame->TakeFamiliarResRef(c.level, c.alignment, strName);
        EXPECT_STREQ(strName, c.expected) << int(c.level) << " " << int(c.alignment);
    }
}

TEST_F(FamiliarsTest, APooledFamiliarIsDroppedOnEveryMachine)
{
    Start();
    OpenSession(0);
    m_pGame->AddFamiliarToPool(4, 1, "FAMGREY");
    CString strName;
    m_pGame->TakeFamiliarResRef(2, 0x22, strName);
    EXPECT_STREQ(strName, "FAMGREY");
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('C', 81), 1);
    EXPECT_EQ(m_pApp->GetObjectMessageHandler().GetQueuedCount(), 0);  // already gone here

    // What the other machines run: the first entry of that name goes.
    m_pGame->AddFamiliarToPool(4, 1, "FAMGREY");
    m_pGame->AddFamiliarToPool(4, 1, "FAMGREY");
    CResRef name;
    name = "famgrey";
    CMessageRemoveFamiliar(name, 4, 1).Run();
    EXPECT_EQ(m_pGame->GetFamiliarPoolCount(4, 1), 1);
    m_pGame->RemoveFamiliarResRef(name, 9, 1);  // outside the pools: nothing
    EXPECT_EQ(m_pGame->GetFamiliarPoolCount(4, 1), 1);
}

using AreaImportTest = VisGameTest;

TEST_F(AreaImportTest, RowsBecomeAreasWithTheirOwnAndIncomingLinks)
{
    wmp_writer::Page page;
    for (int i = 0; i < 4; i++) {
        wmp_writer::Area a;
        a.name = "OSFEN" + std::to_string(i);
        a.x = 10 * i;
        page.areas.push_back(a);
    }
    page.areas[2].east = {wmp_writer::Link{}};
    page.areas[2].east[0].to = 3;
    std::vector<uint8_t> bytes = wmp_writer::Write({page});
    WriteOverride("WORLDMAP.wmp", std::string(bytes.begin(), bytes.end()));
    WriteOverride("XNEWAREA.2da",
                  "2DA V1.0\n****\n"
                  "   NAME TITLE FLAGS ICON X Y CAPTION NAME2 LINKS N E S W IN\n"
                  "0  OSLEA1 Sunmere 5 3 50 100 1234 5678 XNEWLNK 0 0 0 1 1\n"
                  "1  OSLEA2 **** 1 0 60 100 -1 -1 **** 0 0 0 0 0\n"
                  "2  OSLEA3 **** 1 0 70 100 -1 -1 XNEWLNK 9 0 0 0 0\n");
    WriteOverride("XNEWLNK.2da",
                  "2DA V1.0\n****\n"
                  "   AREA ARRIVAL ENTRANCE DIST CHANCE E1 E2 E3 E4 SPARE E5\n"
                  "0  OSFEN3 4 FromSunmere 9 20 OSCAVE **** **** **** **** ****\n"
                  "1  OSFEN2 0 **** 5 0 **** **** **** **** **** 1\n");
    Start();
    CWorldMap& map = m_pGame->GetWorldMap();
    map.Unmarshal(CResRef() = "WORLDMAP");
    ASSERT_EQ(map.GetAreaCount(0), 4u);
    EXPECT_EQ(m_pGame->GetNewAreasFlag(), 0);

    m_pGame->ImportWorldMapAreas(0, "XNewArea");
    EXPECT_EQ(m_pGame->GetNewAreasFlag(), 1);
    ASSERT_EQ(map.GetAreaCount(0), 7u);
    const CWorldMapAreaEntry& added = map.GetArea(0, 4);
    EXPECT_EQ(added.m_resRef, CResRef() = "OSLEA1");
    EXPECT_STREQ(added.m_szName, "Sunmere");
    EXPECT_EQ(added.m_nIcon, 3u);
    EXPECT_EQ(added.m_nX, 50);
    EXPECT_EQ(added.m_strCaption, 1234u);
    EXPECT_EQ(added.m_nWest, 1u);
    const CWorldMapLinkEntry& out = map.GetLink(0, added.m_nFirstWest);
    EXPECT_EQ(out.m_nArea, 3u);
    EXPECT_STREQ(out.m_szEntrance, "FromSunmere");
    EXPECT_EQ(out.m_dwArrivalFlags, 4u);
    EXPECT_EQ(out.m_nEncounterChance, 20u);
    EXPECT_EQ(out.m_encounterAreas[0], CResRef() = "OSCAVE");
    EXPECT_TRUE(out.m_encounterAreas[1].IsEmpty());
    // The incoming link opens OSFEN2's east group.
    const CWorldMapAreaEntry& source = map.GetArea(0, 2);
    EXPECT_EQ(source.m_nEast, 2u);
    EXPECT_EQ(map.GetLink(0, source.m_nFirstEast).m_nArea, 4u);
    EXPECT_EQ(map.FindLinkTo(0, 2, 4), int32_t(source.m_nFirstEast));
    // A row without links, and one asking for more links than its table has.
    EXPECT_EQ(map.CollectAreaLinks(0, 5).size(), 0u);
    EXPECT_EQ(map.CollectAreaLinks(0, 6).size(), 0u);
    EXPECT_EQ(map.GetLinkCount(0), 3u);
    // The import is idempotent by position.
    m_pGame->ImportWorldMapAreas(0, "XNewArea");
    EXPECT_EQ(map.GetAreaCount(0), 7u);
}

}  // namespace
