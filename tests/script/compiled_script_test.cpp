// Reading compiled scripts: a script written in the tag form reads back
// record by record; the reader's edge cases; scripts from the installation.
#include <gtest/gtest.h>

#include <string>

#include "foundation/StringDBCS.h"
#include "script/Script.h"
#include "script/script_text_writer.h"

namespace {

void ExpectEqual(const CObjectSpecifier& a, const CObjectSpecifier& b)
{
    EXPECT_TRUE(a.IdentifiersEqual(b));
    EXPECT_STREQ(a.GetName(), b.GetName());
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(a.GetSpecialCase(i), b.GetSpecialCase(i));
}

void ExpectEqual(const CScriptTrigger& a, const CScriptTrigger& b)
{
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetInt1(), b.GetInt1());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetInt2(), b.GetInt2());
    EXPECT_EQ(a.GetInt3(), b.GetInt3());
    EXPECT_STREQ(a.GetString1(), b.GetString1());
    EXPECT_STREQ(a.GetString2(), b.GetString2());
    ExpectEqual(a.GetObject(), b.GetObject());
}

void ExpectEqual(const CScriptAction& a, const CScriptAction& b)
{
    EXPECT_EQ(a.GetActionId(), b.GetActionId());
    ExpectEqual(a.GetActor(), b.GetActor());
    ExpectEqual(a.GetTarget(), b.GetTarget());
    ExpectEqual(a.GetTarget2(), b.GetTarget2());
    EXPECT_EQ(a.GetInt1(), b.GetInt1());
    EXPECT_EQ(a.GetInt2(), b.GetInt2());
    EXPECT_EQ(a.GetInt3(), b.GetInt3());
    EXPECT_EQ(a.GetDest(), b.GetDest());
    EXPECT_STREQ(a.GetString1(), b.GetString1());
    EXPECT_STREQ(a.GetString2(), b.GetString2());
}

void ExpectEqual(const CScript& a, const CScript& b)
{
    ASSERT_EQ(a.GetBlocks().size(), b.GetBlocks().size());
    for (size_t i = 0; i < a.GetBlocks().size(); i++) {
        const CScriptBlock& ba = *a.GetBlocks()[i];
        const CScriptBlock& bb = *b.GetBlocks()[i];
        ASSERT_EQ(ba.GetCondition().GetTriggers().size(), bb.GetCondition().GetTriggers().size());
        for (size_t t = 0; t < ba.GetCondition().GetTriggers().size(); t++)
            ExpectEqual(*ba.GetCondition().GetTriggers()[t], *bb.GetCondition().GetTriggers()[t]);
        const auto& ra = ba.GetResponseSet().GetResponses();
        const auto& rb = bb.GetResponseSet().GetResponses();
        ASSERT_EQ(ra.size(), rb.size());
        EXPECT_EQ(ba.GetResponseSet().GetWeightSum(), bb.GetResponseSet().GetWeightSum());
        for (size_t r = 0; r < ra.size(); r++) {
            EXPECT_EQ(ra[r]->GetWeight(), rb[r]->GetWeight());
            ASSERT_EQ(ra[r]->GetActions().size(), rb[r]->GetActions().size());
            for (size_t n = 0; n < ra[r]->GetActions().size(); n++)
                ExpectEqual(*ra[r]->GetActions()[n], *rb[r]->GetActions()[n]);
        }
    }
}

// A script with every field of every record set.
void BuildFullScript(CScript& script)
{
    const uint8_t special[5] = {11, 12, 13, 14, 15};
    CObjectSpecifier who(200, 2, 3, 7, 4, 2, 0x13, -1, special, "Mirel Dune");
    CObjectSpecifier other(30, 1, 1, 202, 0, 1, 0x22, -1, nullptr, "TOLVEN");
    CScriptCondition condition;
    CScriptTrigger see(0x4001, who, 3);
    see.SetFlags(1);
    see.SetInt2(-7);
    see.SetInt3(123456);
    see.SetString1("GLOBAL");
    see.SetString2("QUEST_TWO");
    condition.AddTrigger(see);
    condition.AddTrigger(CScriptTrigger(0x0002, other, 0));
    CScriptResponseSet responses;
    CScriptResponse first;
    first.SetWeight(60);
    CScriptAction act(21, other, -5, 77, 300);
    act.SetActor(who);
    act.SetTarget2(other);
    act.SetDest(1200, -40);
    act.SetString1("AREA01");
    act.SetString2("Two words");
    first.AddAction(act);
    first.AddAction(CScriptAction(36, CPoint(3, 4), 0, 0));
    responses.AddResponse(first);
    CScriptResponse second;
    second.SetWeight(40);
    second.AddAction(CScriptAction(5, CObjectSpecifier::EmptySpecifier(), 1, 2, 3));
    responses.AddResponse(second);
    script.AddBlock(condition, responses);
    CScriptCondition none;
    CScriptResponseSet idle;
    CScriptResponse third;
    third.SetWeight(100);
    third.AddAction(CScriptAction());
    idle.AddResponse(third);
    script.AddBlock(none, idle);
}

TEST(CompiledScriptTest, WrittenScriptReadsBackRecordByRecord)
{
    CScript original;
    BuildFullScript(original);
    std::string text = script_text_writer::Script(original);
    CScript read;
    read.ReadText(text);
    ExpectEqual(read, original);
    EXPECT_EQ(read.GetBlocks()[0]->GetCondition().GetTriggers()[0]->GetObject().GetInstance(), -1);
}

TEST(CompiledScriptTest, RecordContents)
{
    CScriptTrigger trigger(0, 0);
    trigger.Read(std::string_view("16385 0 1 0 0 \"\" \"\" OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n"));
    EXPECT_EQ(trigger.GetId(), 0x4001);
    EXPECT_EQ(trigger.GetFlags(), 1);
    EXPECT_EQ(trigger.GetInt1() | trigger.GetInt2() | trigger.GetInt3(), 0);
    EXPECT_STREQ(trigger.GetString1(), "");
    EXPECT_TRUE(trigger.GetObject().IdentifiersEqual(CObjectSpecifier::EmptySpecifier()));

    CObjectSpecifier object;
    object.Read(std::string_view("300 0 0 0 0 0 0 0 0 0 0 0 \"\""));
    EXPECT_EQ(object.GetEnemyAlly(), 44);
    EXPECT_TRUE(object.GetName().IsEmpty());
    object.Read(std::string_view("5 6"));  // the missing numbers read 0
    EXPECT_EQ(object.GetGeneral(), 6);
    EXPECT_EQ(object.GetRace(), 0);

    CScriptAction action;
    action.Read(std::string_view("7"));  // no object: the whole short content is the id
    EXPECT_EQ(action.GetActionId(), 7);
    action.Read(std::string_view("123"));
    EXPECT_EQ(action.GetActionId(), 0);
}

struct ReadCase {
    const char* pszName;
    std::string text;
    size_t nBlocks;
    size_t nResponses;   // of the last block
    uint16_t nWeight;    // of its first response
    size_t nActions;     // of that response
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class CompiledScriptCaseTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CompiledScriptCaseTest, Reads)
{
    const ReadCase& c = GetParam();
    CScript script;
    script.ReadText(c.text);
    ASSERT_EQ(script.GetBlocks().size(), c.nBlocks);
    if (c.nBlocks == 0)
        return;
    const auto& responses = script.GetBlocks().back()->GetResponseSet().GetResponses();
    ASSERT_EQ(responses.size(), c.nResponses);
    if (c.nResponses == 0)
        return;
    EXPECT_EQ(responses[0]->GetWeight(), c.nWeight);
    EXPECT_EQ(responses[0]->GetActions().size(), c.nActions);
}

const std::string kAction = "AC\n9OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\nOB\nOB\nOB\nOB\n0 0 0 0 0 \"\" \"\"AC\n";

INSTANTIATE_TEST_SUITE_P(
    Edges, CompiledScriptCaseTest,
    ::testing::Values(
        ReadCase{"Weight50", "SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRS\nCR\nSC\n", 1, 1, 50, 0},
        ReadCase{"Weight100", "SC\nCR\nCO\nCO\nRS\nRE\n100RE\nRS\nCR\nSC\n", 1, 1, 0, 0},
        ReadCase{"Actions", "SC\nCR\nCO\nCO\nRS\nRE\n80" + kAction + kAction + "RE\nRS\nCR\nSC\n", 1, 1, 80, 2},
        ReadCase{"EmptyActionEndsTheList", "SC\nCR\nRS\nRE\n8" + kAction + "AC\nAC\n" + kAction + "RE\nRS\nCR\nSC\n", 1,
                 1, 8, 1},
        ReadCase{"CarriageReturns", "SC\r\nCR\r\nCO\r\nCO\r\nRS\r\nRE\r\n50RE\r\nRS\r\nCR\r\nSC\r\n", 0, 0, 0, 0},
        ReadCase{"EmptyBlockEndsTheScript",
                 "SC\nCR\nRS\nRE\n1RE\nRS\nCR\nCR\nCR\nCR\nRS\nRE\n2RE\nRS\nCR\nSC\n", 1, 1, 1, 0},
        ReadCase{"UnclosedBlock", "SC\nCR\nRS\nRE\n1RE\nRS\nCR\nCR\nRS\nRE\n2RE\nRS\n", 2, 1, 2, 0},
        ReadCase{"UnclosedResponse", "SC\nCR\nRS\nRE\n3RE\nRE\n4" + kAction + "RS\nCR\nSC\n", 1, 2, 3, 0},
        ReadCase{"UnclosedAction", "SC\nCR\nRS\nRE\n5" + kAction + "AC\n7OB\nOB\nRE\nRS\nCR\nSC\n", 1, 1, 5, 2},
        ReadCase{"NoScriptTag", "CR\nRS\nRE\n1RE\nRS\nCR\n", 0, 0, 0, 0}));

TEST(CompiledScriptTest, UnclosedTriggerEndsTheCondition)
{
    CScript script;
    script.ReadText("SC\nCR\nCO\nTR\n16385 0 0 0 0 \"\" \"\"OB\nOB\nTR\nTR\n1 0 0 0 0 OB\nOB\nCO\nRS\nRS\nCR\nSC\n");
    ASSERT_EQ(script.GetBlocks().size(), 1u);
    const auto& triggers = script.GetBlocks()[0]->GetCondition().GetTriggers();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[1]->GetId(), 1);
}

// A tag whose letters follow a lead byte belongs to a double-byte character.
TEST(CompiledScriptTest, TagsInsideDoubleByteCharactersAreNotTags)
{
    SetSystemCodePage(932);
    SetDoubleByteText(true);
    CScript script;
    script.ReadText("SC\nCR\nRS\nRE\n1RE\nRS\nCR\n\x81SC\nCR\nRS\nRE\n2RE\nRS\nCR\nSC\n");
    EXPECT_EQ(script.GetBlocks().size(), 2u);
    SetDoubleByteText(false);
    script.ReadText("SC\nCR\nRS\nRE\n1RE\nRS\nCR\n\x81SC\nCR\nRS\nRE\n2RE\nRS\nCR\nSC\n");
    EXPECT_EQ(script.GetBlocks().size(), 1u);
    SetSystemCodePage(1252);
}

}  // namespace

// Whole texts are read through an index of their tags; double-byte text is
// searched tag by tag. On text of single bytes both must read the same
// records, whatever stands where: tag letters inside strings, records left
// open, tags at every offset of the scan.
TEST(CompiledScriptTest, TagIndexReadsAsTheTagSearch)
{
    CScript full;
    BuildFullScript(full);
    std::string blocks;
    for (size_t i = 0; i < full.GetBlocks().size(); i++)
        blocks += script_text_writer::Block(*full.GetBlocks()[i]);
    std::string shifted;
    for (int n = 0; n < 17; n++)  // each copy one byte further along
        shifted += "CR\nCO\nTR\n16385 " + std::string(size_t(n), ' ') + "0 0 0 0 \"\" \"\" OB\n1 2 3OB\nTR\nCO\nRS\nRE\n" +
                   std::to_string(n) + kAction + "RE\nRS\nCR\n";
    const std::string texts[] = {
        "SC\n" + blocks + blocks + "SC\n",
        "SC\n" + shifted + "SC\n",
        // Tags within the strings of a trigger and an action.
        "SC\nCR\nCO\nTR\n1 0 0 0 0 \"OB\nTR\n\" \"CR\nCO\n\" OB\n0 \"RS\nOB\n\"OB\nTR\nCO\nRS\nRE\n5AC\n3OB\nOB\nOB\nOB\n"
        "OB\nOB\n0 0 0 0 0 \"AC\nRE\n\" \"SC\n\"AC\nRE\nRS\nCR\nSC\n",
        // Records left open at each level.
        "SC\nCR\nCO\nTR\n1 0 0 0 0 OB\n0 0OB\nTR\nTR\n2 0 0 0 0 OB\n7OB\n",
        "SC\nCR\nRS\nRE\n5" + kAction + "AC\n7OB\nOB\nRE\nRS\nCR\nCR\nRS\nRE\n9RE\n",
        "SC\nOB\nCR\nRS\nRE\n1RE\nRS\nCR\nSC\nSC\nCR\nRS\nRE\n2RE\nRS\nCR\nSC\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        CScript indexed;
        indexed.ReadText(text);
        SetSystemCodePage(932);
        SetDoubleByteText(true);
        CScript searched;
        searched.ReadText(text);
        SetDoubleByteText(false);
        SetSystemCodePage(1252);
        ExpectEqual(indexed, searched);
    }
    // The first text holds every record of the full script twice.
    CScript read;
    read.ReadText(texts[0]);
    EXPECT_EQ(read.GetBlocks().size(), 2 * full.GetBlocks().size());
}
