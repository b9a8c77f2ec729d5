// Speaker tokens by gender and by "TOKENTXT", experience from "XPLIST",
// and the variables written from points, sums, resurrection records and
// wish draws.
#include "game_action_fixture.h"

#include "resource/TlkTable.h"

namespace {

class TokenActionTest : public GameActionTest {
protected:
    std::string Token(const char* pszName)
    {
        CString strText = CString("<") + pszName + ">";
        m_pApp->GetTlkTable().ReplaceTokens(strText, TLK_FLAG_TOKENS);
        return std::string(strText);
    }
    int WishesOffered()
    {
        int nOffered = 0;
        for (int n = 0; n < 60; n++) {
            char szName[16];
            std::snprintf(szName, sizeof(szName), "WISHPOWER%02d", n);
            nOffered += Global(szName) == 1 ? 1 : 0;
        }
        return nOffered;
    }
};

}  // namespace

TEST_F(TokenActionTest, SpeakerTokensFollowGenderAndTheTable)
{
    CGameSprite& creature = Creature();
    CObjectSpecifier type = creature.GetAIType();
    struct Case {
        uint8_t nGender;
        uint32_t nHeShe, nHimHer;
    };
    const Case cases[] = {{2, 27485, 27487}, {1, 27484, 27488}, {0, 27484, 27488}};
    for (const Case& c : cases) {
        type.SetGender(c.nGender);
        creature.SetAIType(type, 0);
        EXPECT_EQ(Run(Door(), CScriptAction(249, creature.GetAIType(), 0, 0, 0)), -1);
        EXPECT_EQ(Token("HESHE"), Text(c.nHeShe)) << int(c.nGender);
        EXPECT_EQ(Token("HIMHER"), Text(c.nHimHer)) << int(c.nGender);
    }
    EXPECT_EQ(Token("HISHER"), Text(27486));

    // Mode 1 and value 10: the first text only from a statistic of 11.
    creature.GetActiveStats().SetStat(36, 10);
    Run(Door(), CScriptAction(249, creature.GetAIType(), 0, 0, 0));
    EXPECT_EQ(Token("STRONG"), "weak");
    creature.GetActiveStats().SetStat(36, 11);
    Run(Door(), CScriptAction(249, creature.GetAIType(), 0, 0, 0));
    EXPECT_EQ(Token("STRONG"), "mighty");
    EXPECT_EQ(Token("PROTAG"), "");  // rows not marked 0 are skipped: never set

    EXPECT_EQ(Run(Door(), CScriptAction(249, CObjectSpecifier::NoObjectSpecifier(), 0, 0, 0)), -2);
}

TEST_F(TokenActionTest, TableExperienceForEachOrShared)
{
    std::vector<int32_t> ids = MakeParty({0, 0});
    Run(Door(), Named(327, "EACH"));  // falls back to column "0"
    auto effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->GetEffect()->GetParam1(), 300u);
    EXPECT_EQ(effects[1]->GetTarget(), ids[1]);

    Handler().FlushQueue();
    Run(Door(), Named(327, "SHARED"));
    effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->GetEffect()->GetParam1() + effects[1]->GetEffect()->GetParam1(), 300u);

    Handler().FlushQueue();
    EXPECT_EQ(Run(Door(), Named(327, "NONE")), -1);
    EXPECT_EQ(Run(Door(), Named(327, "MISSING")), -1);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

// Each member given the table's experience is told: feedback kind 50 with
// the value, once per member, as action 259 does; the shared award tells
// the party as a whole, not each member.
TEST_F(TokenActionTest, TableExperienceFeedbackPerMember)
{
    std::vector<int32_t> ids = MakeParty({0, 0, 0});
    Run(Door(), Named(327, "SHARED"));
    for (int32_t nId : ids)
        EXPECT_EQ(Sprite(nId)->GetLastFeedBackKind(), 0) << nId;
    Run(Door(), Named(327, "EACH"));
    for (int32_t nId : ids) {
        EXPECT_EQ(Sprite(nId)->GetLastFeedBackKind(), 50) << nId;
        EXPECT_EQ(Sprite(nId)->GetLastFeedBackValue(), 300) << nId;
    }
}

TEST_F(TokenActionTest, PointsSumsAndResurrectionRecords)
{
    CScriptAction point(244, CPoint(100, 200), 0, 0);
    point.SetString1("global");
    point.SetString2("spot");
    Run(Door(), point);
    EXPECT_EQ(Global("SPOT"), 100 * 65536 + 200);
    point.SetDest(40000, 5);  // wraps as 32 bits
    Run(Door(), point);
    EXPECT_EQ(Global("SPOT"), int32_t(uint32_t(40000) * 65536u + 5u));

    Run(Door(), Named(30, "GLOBALa", 3));
    Run(Door(), Named(30, "GLOBALb", 4));
    EXPECT_EQ(Run(Door(), Named(255, "a", 0, 0, "b")), -1);
    EXPECT_EQ(Global("A"), 7);
    EXPECT_EQ(Run(Door(), Named(255, "fresh", 0, 0, "b")), -1);
    EXPECT_EQ(Global("FRESH"), 4);
    EXPECT_EQ(Run(Door(), Named(255, "a", 0, 0, "nothing")), -2);

    Handler().FlushQueue();
    CScriptAction resurrect(305, CPoint(7, 8), 2, 0);
    resurrect.SetString1("ARENA");
    EXPECT_EQ(Run(Door(), resurrect), -1);  // a door has no own table
    EXPECT_TRUE(Queued<CMessageSetVariableRecord>().empty());
    resurrect.SetActionId(303);
    Run(Door(), resurrect);
    const CGameVariable* pRecord = m_pGame->GetGlobalVariables().Find("DEATHMATCH_RESURRECT2");
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->m_nValue, 7);
    EXPECT_EQ(pRecord->m_nInt, 8);
    EXPECT_EQ(std::string(pRecord->m_szString), "ARENA");
    EXPECT_EQ(Queued<CMessageSetVariableRecord>().size(), 1u);
}

TEST_F(TokenActionTest, WishesOfferFiveAndNeverLoop)
{
    Run(Door(), CScriptAction(348, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(WishesOffered(), 5);
    Run(Door(), CScriptAction(348, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(WishesOffered(), 5);
    // Three usable powers, a column beyond the table: the draws stop.
    Run(Door(), CScriptAction(348, CObjectSpecifier(), 2, 0, 0));
    EXPECT_EQ(WishesOffered(), 3);
    Run(Door(), CScriptAction(348, CObjectSpecifier(), 9, 0, 0));
    EXPECT_EQ(WishesOffered(), 0);
    // 349 needs a creature target.
    EXPECT_EQ(Run(Door(), CScriptAction(349, CObjectSpecifier::NoObjectSpecifier(), 1, 0, 0)), -2);
}
