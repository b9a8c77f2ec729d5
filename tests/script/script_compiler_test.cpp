// The script compiler over the generated installation's symbol tables: the
// statement machine, every signature kind of triggers and actions, objects,
// points, the messages with their line numbers, and compiled scripts that
// read back equal through the compiled text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/install/install_writer.h"
#include "game/game_fixture.h"
#include "script/Script.h"
#include "script/ScriptCompiler.h"
#include "script_text_writer.h"

namespace {

using script_text_writer::Action;
using script_text_writer::Trigger;

// Object-function codes of the generated OBJECT table.
constexpr uint8_t kMyself = 1;
constexpr uint8_t kPartyLeader = 2;
constexpr uint8_t kNearestFoe = 3;
constexpr uint8_t kLastSpeaker = 4;

CObjectSpecifier Codes(std::initializer_list<uint8_t> codes)
{
    CObjectSpecifier object;
    int i = 0;
    for (uint8_t n : codes)
        object.SetSpecialCase(i++, n);
    return object;
}

CObjectSpecifier Named(const char* psz)
{
    CObjectSpecifier object;
    object.SetName(psz);
    return object;
}

CObjectSpecifier Side(uint8_t nEnemyAlly)
{
    return CObjectSpecifier(nEnemyAlly, 0, 0, 0, 0, 0, 0, -1);
}

// The expected fields of one action; the rest as in a new record.
struct Fields {
    uint16_t id = 0;
    CObjectSpecifier actor = {};
    CObjectSpecifier target = {};
    CObjectSpecifier target2 = {};
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t x = 0;
    int32_t y = 0;
    const char* s1 = "";
    const char* s2 = "";
};

CScriptAction Build(const Fields& f)
{
    CScriptAction action;
    action.SetActionId(f.id);
    action.SetActor(f.actor);
    action.SetTarget(f.target);
    action.SetTarget2(f.target2);
    action.SetInt1(f.int1);
    action.SetInt2(f.int2);
    action.SetInt3(f.int3);
    action.SetDest(f.x, f.y);
    action.SetString1(f.s1);
    action.SetString2(f.s2);
    return action;
}

CScriptTrigger BuildTrigger(uint16_t nId, int32_t nFlags, const CObjectSpecifier& object, int32_t nInt1,
                            int32_t nInt2, const char* pszString1, const char* pszString2)
{
    CScriptTrigger trigger(nId, object, nInt1);
    trigger.SetFlags(nFlags);
    trigger.SetInt2(nInt2);
    trigger.SetString1(pszString1);
    trigger.SetString2(pszString2);
    return trigger;
}

// The message lines that one line (line number 1) gives.
std::string Errors(std::initializer_list<std::string> messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += message + " Line Number:1\n";
    return text;
}

class ScriptCompilerTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
        Start();
        m_pCompiler = std::make_unique<CScriptCompiler>();
    }

    void TearDown() override
    {
        m_pCompiler.reset();
        VisGameTest::TearDown();
    }

    // Compiles one action line as an action text; its one action.
    CScriptAction CompileAction(const std::string& line)
    {
        m_pCompiler->ParseActions(line.c_str());
        CScriptResponse* pResponse = m_pCompiler->GetPendingResponse();
        EXPECT_EQ(pResponse->GetActions().size(), 1u) << line;
        return pResponse->GetActions().empty() ? CScriptAction() : *pResponse->GetActions()[0];
    }

    std::string ErrorText() const { return std::string(m_pCompiler->GetErrorText()); }

    std::unique_ptr<CScriptCompiler> m_pCompiler;
};

TEST_F(ScriptCompilerTest, EveryStatementInEveryMode)
{
    struct Case {
        int16_t nMode;       // the mode before the line
        const char* pszLine;
        int16_t nAfter;      // the mode after it
        const char* pszError;
    };
    const char* const kNest = "Can not nest IF statements. Check for missing END.";
    const Case cases[] = {
        {0, "IF", 1, ""},
        {0, "THEN", -1, "Misplaced THEN."},
        {0, "RESPONSE #5", 0, "Misplaced RESPONSE."},
        {0, "END", 0, "Misplaced END."},
        {0, "Always()", 0, "Statement out side of IF END."},
        {0, "  // a note", 0, ""},
        {1, "IF", 1, kNest},
        {1, "THEN", 2, ""},
        {1, "RESPONSE #5", 1, "Misplaced RESPONSE."},
        {1, "END", 1, "Misplaced END."},
        {1, "Always()", 1, ""},
        {2, "IF", 2, kNest},
        {2, "THEN", -1, "Misplaced THEN."},
        {2, "RESPONSE #5", 2, ""},
        {2, "END", 0, ""},
        {2, "KeepGoing()", 2, ""},
        {2, " \t ", 2, ""},
        {-1, "IF", -1, kNest},
        {-1, "THEN", -1, "Misplaced THEN."},
        {-1, "RESPONSE #5", -1, "Misplaced RESPONSE."},
        {-1, "END", -1, "Misplaced END."},
        {-1, "Always()", -1, "Unknown Mode"},
        {-1, "", -1, ""},
    };
    for (const Case& c : cases) {
        m_pCompiler->Reset();
        const std::vector<const char*> path = c.nMode == 1    ? std::vector<const char*>{"IF"}
                                              : c.nMode == 2  ? std::vector<const char*>{"IF", "THEN"}
                                              : c.nMode == -1 ? std::vector<const char*>{"THEN"}
                                                              : std::vector<const char*>{};
        for (const char* pszStep : path)
            m_pCompiler->ParseStatement(pszStep);
        ASSERT_EQ(m_pCompiler->GetMode(), c.nMode);
        std::string before = ErrorText();
        EXPECT_EQ(m_pCompiler->ParseStatement(c.pszLine), c.nAfter) << c.nMode << " " << c.pszLine;
        std::string expected = *c.pszError == '\0' ? "" : std::string(c.pszError) + " Line Number:0\n";
        EXPECT_EQ(ErrorText().substr(before.size()), expected) << c.nMode << " " << c.pszLine;
    }
}

TEST_F(ScriptCompilerTest, TextsCompileLineByLine)
{
    m_pCompiler->ParseActions("");
    ASSERT_NE(m_pCompiler->GetPendingResponse(), nullptr);
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetWeight(), 100);
    EXPECT_TRUE(m_pCompiler->GetPendingResponse()->GetActions().empty());
    EXPECT_EQ(ErrorText(), "");

    // The response of weight 100 gives way to the one the text opens.
    m_pCompiler->ParseActions("RESPONSE #30\nKeepGoing()");
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetWeight(), 30);
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetActions().size(), 1u);
    EXPECT_EQ(m_pCompiler->GetPendingResponseSet(), nullptr);
    EXPECT_EQ(ErrorText(), "");

    m_pCompiler->ParseActions("RESPONSE\n");
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetWeight(), 0);

    m_pCompiler->ParseActions("END\nKeepGoing()\n");
    EXPECT_EQ(ErrorText(), "Statement out side of IF END. Line Number:2\n");
    EXPECT_TRUE(m_pCompiler->GetScript().GetBlocks().empty());

    m_pCompiler->ParseTriggers("IF");
    EXPECT_EQ(ErrorText(), "Can not nest IF statements. Check for missing END. Line Number:1\n");

    // Keywords are upper case: "if" is a trigger name the table lacks.
    m_pCompiler->ParseTriggers("Always()\nif\n");
    EXPECT_EQ(ErrorText(), "Trigger:if Not found.  Check for proper brackets. Line Number:2\n");

    m_pCompiler->ParseTriggers("Always()\r\n!See(Myself) // the hero\r\n// nothing here\r\nOR(2)\r\n");
    EXPECT_EQ(ErrorText(), "");
    const auto& triggers = m_pCompiler->GetPendingCondition()->GetTriggers();
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[1]->GetFlags(), 1);
    EXPECT_EQ(triggers[2]->GetInt1(), 2);

    // THEN and a response in a trigger text; then an action without a
    // RESPONSE line opens a response of weight 100.
    m_pCompiler->ParseTriggers("Always()\nTHEN\nRESPONSE #100\nKeepGoing()\n");
    EXPECT_EQ(m_pCompiler->GetPendingCondition()->GetTriggers().size(), 1u);
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetActions().size(), 1u);
    m_pCompiler->ParseTriggers("Always()\nTHEN\nKeepGoing()\nIdle()\n");
    ASSERT_NE(m_pCompiler->GetPendingResponse(), nullptr);
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetWeight(), 100);
    EXPECT_EQ(m_pCompiler->GetPendingResponse()->GetActions().size(), 2u);
    EXPECT_EQ(ErrorText(), "");

    // After a misplaced THEN nothing more compiles.
    m_pCompiler->ParseActions("THEN\nKeepGoing()\n\nIF\n");
    EXPECT_EQ(ErrorText(), "Misplaced THEN. Line Number:1\nUnknown Mode Line Number:2\n"
                           "Can not nest IF statements. Check for missing END. Line Number:4\n");
    EXPECT_TRUE(m_pCompiler->GetPendingResponse()->GetActions().empty());
}

TEST_F(ScriptCompilerTest, TriggerKindsAndTheirMessages)
{
    struct Case {
        const char* pszLine;
        bool bKept;
        CScriptTrigger expected;
        std::string errors;
    };
    const CObjectSpecifier none;
    const CScriptTrigger dropped(0, 0);
    const Case cases[] = {
        {"!See(Myself)", true, BuildTrigger(0x4001, 1, Codes({kMyself}), 0, 0, "", ""), ""},
        {"See(Myself)", true, BuildTrigger(0x4001, 0, Codes({kMyself}), 0, 0, "", ""), ""},
        {"Always()", true, BuildTrigger(0x4023, 0, none, 0, 0, "", ""), ""},
        {"OR(-2)", true, BuildTrigger(0x4089, 0, none, -2, 0, "", ""), ""},
        {"HitBy([PARTY],3)", true, BuildTrigger(2, 0, Side(2), 3, 0, "", ""), ""},
        {"HeardWord(\"Hello there\")", true, BuildTrigger(0x40F1, 0, none, 0, 0, "Hellothere", ""), ""},
        {"MarkAbove(\"Gate\",5)", true, BuildTrigger(0x40F2, 0, none, 5, 0, "Gate", ""), ""},
        {"MarkIs(\"Seen\",\"GLOBAL\",1)", true, BuildTrigger(0x400F, 0, none, 1, 0, "GLOBALSeen", ""), ""},
        {"between(-4,fallen)", true, BuildTrigger(0x40F3, 0, none, -4, 3, "", ""), ""},
        {"Carries(\"Gem\",[BADSIDE])", true, BuildTrigger(0x40F4, 0, Side(200), 0, 0, "Gem", ""), ""},
        {"SameTexts(\"a\",\"b\")", true, BuildTrigger(0x40F5, 0, none, 0, 0, "a", "b"), ""},
        {"StatBetween(LastSpeaker,1,9)", true, BuildTrigger(0x40F6, 0, Codes({kLastSpeaker}), 1, 9, "", ""), ""},
        {"CarriesCount(\"Gem\",NearestFoe,4)", true, BuildTrigger(0x40F7, 0, Codes({kNearestFoe}), 4, 0, "Gem", ""),
         ""},
        {"!Reached([1.2])", true, BuildTrigger(0x40F8, 1, none, 0, 0, "", ""),
         Errors({"Parser Error: Unknown statement"})},
        {"MarkAbove(\"\",5)", true, BuildTrigger(0x40F2, 0, none, 5, 0, "", ""), Errors({"Must specify first name"})},
        {"MarkIs(\"\",\"\",1)", true, BuildTrigger(0x400F, 0, none, 1, 0, "", ""),
         Errors({"Must specify first name", "Must specify second name"})},
        {"Always(,)", true, BuildTrigger(0x4023, 0, none, 0, 0, "", ""),
         Errors({"Warning: Too many parameters:Always(,)"})},
        {"HitBy(Myself,1,2,3)", true, BuildTrigger(2, 0, Codes({kMyself}), 1, 0, "", ""),
         Errors({"Warning: Too many parameters:HitBy(Myself,1,2,3)"})},
        {"(Myself)", false, dropped, Errors({"Invalid trigger: No Opening bracket '('"})},
        {"Always", false, dropped, Errors({"Invalid trigger: Nothing after opening bracket '('"})},
        {"Nowhere()", false, dropped, Errors({"Trigger:Nowhere Not found.  Check for proper brackets."})},
        {"See()", false, dropped, Errors({"Missing First Parameter"})},
        {"OR()", false, dropped, Errors({"Missing First Parameter"})},
        {"HitBy(Myself,)", false, dropped, Errors({"Missing Second Parameter"})},
        {"Between(1,)", false, dropped, Errors({"Missing First Parameter"})},
        {"Carries(\"Gem\",)", false, dropped, Errors({"Missing First Parameter"})},
        {"StatBetween(Myself,1)", false, dropped,
         Errors({"Warning: Too few parameters:StatBetween(Myself,1)", "Missing First Parameter"})},
    };
    for (const Case& c : cases) {
        m_pCompiler->ParseTriggers(c.pszLine);
        EXPECT_EQ(ErrorText(), c.errors) << c.pszLine;
        const auto& triggers = m_pCompiler->GetPendingCondition()->GetTriggers();
        ASSERT_EQ(triggers.size(), c.bKept ? 1u : 0u) << c.pszLine;
        if (c.bKept) {
            EXPECT_EQ(Trigger(*triggers[0]), Trigger(c.expected)) << c.pszLine;
        }
    }
}

TEST_F(ScriptCompilerTest, ActionKindsAndTheirMessages)
{
    struct Case {
        const char* pszLine;
        Fields expected;
        std::string errors;
    };
    const CObjectSpecifier myself = Codes({kMyself});
    const Case cases[] = {
        {"StrideTo([10.-5])", {.id = 23, .x = 10, .y = -5}, ""},
        {"StrideFacing([5.6],3)", {.id = 24, .int1 = 3, .x = 5, .y = 6}, ""},
        {"HandOver(Myself,2,[PARTY])", {.id = 40, .target = myself, .target2 = Side(2), .int1 = 2}, ""},
        {"Confront()", {.id = 3, .target = myself}, ""},
        {"KeepGoing()", {.id = 36}, ""},
        {"Pause(15)", {.id = 63, .int1 = 15}, ""},
        {"LeadTo(\"Ann\",[1.-2])", {.id = 41, .target = Named("Ann"), .x = 1, .y = -2}, ""},
        {"Introduce(Myself,LastSpeaker)", {.id = 42, .target = myself, .target2 = Codes({kLastSpeaker})}, ""},
        {"Shadow([0.BEAST],BEAST)",
         {.id = 43, .target = CObjectSpecifier(0, 2, 0, 0, 0, 0, 0, -1), .int1 = 2}, ""},
        {"ShowText(\"Hi\")", {.id = 44, .s1 = "Hi"}, ""},
        {"SetMark(\"Gate\",7)", {.id = 45, .int1 = 7, .s1 = "Gate"}, ""},
        {"SetScopedMark(\"Name\",\"GLOBAL\",1)", {.id = 30, .int1 = 1, .s1 = "GLOBALName"}, ""},
        {"SetScopedMark(\"Name\",\"AREA1\",1)", {.id = 30, .int1 = 1, .s1 = "AREA1Name"}, ""},
        {"RollDice(2,6)", {.id = 46, .int1 = 2, .int2 = 6}, ""},
        {"TagObject(\"Tag\",Myself)", {.id = 47, .target = myself, .s1 = "Tag"}, ""},
        {"SummonAt(\"Wolf\",[3.4])", {.id = 48, .x = 3, .y = 4, .s1 = "Wolf"}, ""},
        {"SummonFacing(\"Wolf\",[3.4],2)", {.id = 49, .int1 = 2, .x = 3, .y = 4, .s1 = "Wolf"}, ""},
        {"PairTexts(\"a\",\"b\")", {.id = 50, .s1 = "a", .s2 = "b"}, ""},
        {"PushAway(Myself,5,6)", {.id = 51, .target = myself, .int1 = 5, .int2 = 6}, ""},
        {"MarkRange(\"N\",1,2)", {.id = 52, .int1 = 1, .int2 = 2, .s1 = "N"}, ""},
        {"MarkTriple(\"N\",1,2,3)", {.id = 53, .int1 = 1, .int2 = 2, .int3 = 3, .s1 = "N"}, ""},
        {"GiveNamed(\"Gem\",Myself,2)", {.id = 54, .target = myself, .int1 = 2, .s1 = "Gem"}, ""},
        {"GiveCharged(\"Gem\",Myself,2,3)", {.id = 55, .target = myself, .int1 = 2, .int2 = 3, .s1 = "Gem"}, ""},
        {"GiveMarked(\"Gem\",Myself,2,3,4)",
         {.id = 56, .target = myself, .int1 = 2, .int2 = 3, .int3 = 4, .s1 = "Gem"}, ""},
        {"Journey(\"AR1\",\"Gate\",[7.8],2)", {.id = 57, .int1 = 2, .x = 7, .y = 8, .s1 = "AR1", .s2 = "Gate"}, ""},
        {"JourneyPlain(\"AR1\",\"Gate\",[7.8])", {.id = 58, .x = 7, .y = 8, .s1 = "AR1", .s2 = "Gate"}, ""},
        {"TagAndLead(\"T\",Myself,[1.1])", {.id = 59, .target = myself, .x = 1, .y = 1, .s1 = "T"}, ""},
        {"TwoTags(\"a\",\"b\",Myself)", {.id = 60, .target = myself, .s1 = "a", .s2 = "b"}, ""},
        // Commas inside quotes count for the check but do not split the strings.
        {"TwoTags(\"a,b\",\"c\",Myself)", {.id = 60, .target = myself, .s1 = "a,b", .s2 = "c"},
         Errors({"Warning: Too many parameters:TwoTags(\"a,b\",\"c\",Myself)"})},
        {"ThreeTags(\"Name\",\"AREA1\",\"xyz\",Myself)",
         {.id = 61, .target = myself, .s1 = "AREA1 Name", .s2 = "xyz"}, ""},
        {"ThreeTexts(\"Name\",\"AREA1\",\"xyz\")", {.id = 62, .s1 = "AREA1 Name", .s2 = "xyz"}, ""},
        {"ThreeTexts(\"Name\",\"LONGSCOPE\",\"xyz\")", {.id = 62, .s1 = "LONGSCName", .s2 = "xyz"}, ""},
        // The override: the nested action with the quoted actor.
        {"Command(\"Bob\",Confront(NearestFoe(Myself)))",
         {.id = 3, .actor = Named("Bob"), .target = Codes({kMyself, kNearestFoe})}, ""},
        {"confront(Bogus)", {.id = 3, .target = Codes({0xFF})},
         Errors({"Special Case:Bogus Not found.  Check for proper brackets."})},
        {"StrideTo([70000.1])", {.id = 23, .x = 4464, .y = 1}, ""},
        {"StrideTo([10])", {.id = 23}, Errors({"Illegal Point.  Proper format: [X.Y]"})},
        {"StrideTo([.5])", {.id = 23}, Errors({"Illegal Point.  Proper format: [X.Y]"})},
        {"Drift(1)", {.id = 64}, Errors({"Unknown Action:Drift"})},
        {"(x)", {}, Errors({"Invalid action: No Opening bracket '('"})},
        {"Vanish()", {}, Errors({"Action:Vanish Not found.  Check for proper brackets."})},
        {"Pause", {.id = 63}, Errors({"Invalid action: Nothing after opening bracket '('"})},
        {"LeadTo(Myself)", {.id = 41}, Errors({"Warning: Too few parameters:LeadTo(Myself)", "Too few Parameters"})},
        {"Command(Myself,)", {.id = 1}, Errors({"Too few Parameters"})},
        {"JourneyPlain(\"AR1\",\"Gate\",)", {.id = 58}, Errors({"Too few Parameters"})},
        {"SetMark(\"\",7)", {.id = 45, .int1 = 7}, Errors({"Must specify file name"})},
        {"PairTexts(\"\",\"\")", {.id = 50}, Errors({"Must specify first name", "Must specify second name"})},
        {"Pause(1,2)", {.id = 63, .int1 = 1}, Errors({"Warning: Too many parameters:Pause(1,2)"})},
        {"Command(\"Bob\",Vanish())", {.actor = Named("Bob")},
         Errors({"Action:Vanish Not found.  Check for proper brackets."})},
    };
    for (const Case& c : cases) {
        CScriptAction action = CompileAction(c.pszLine);
        EXPECT_EQ(ErrorText(), c.errors) << c.pszLine;
        EXPECT_EQ(Action(action), Action(Build(c.expected))) << c.pszLine;
    }

    // Kinds 28 and 29 without their object give the stand-in action.
    CScriptAction missing = CompileAction("TwoTags(\"a\",\"b\")");
    EXPECT_EQ(ErrorText(), Errors({"Warning: Too few parameters:TwoTags(\"a\",\"b\")", "Missing First Parameter"}));
    EXPECT_EQ(Action(missing), Action(CScriptAction(0xFFFF, CPoint(-1, -1), 0, -1)));
}

TEST_F(ScriptCompilerTest, ObjectsNestAndListIdentifiers)
{
    struct Case {
        const char* pszObject;
        CObjectSpecifier expected;
        std::string errors;
    };
    const uint8_t kFullCodes[5] = {kMyself, kNearestFoe, kPartyLeader, kLastSpeaker, kPartyLeader};
    const uint8_t kListCodes[5] = {kNearestFoe, kPartyLeader, kLastSpeaker, kPartyLeader, kNearestFoe};
    const Case cases[] = {
        {"[GOODSIDE]", Side(30), ""},
        {"[7]", Side(7), ""},
        {"[0.0.0.arcanist]", CObjectSpecifier(0, 0, 0, 2, 0, 0, 0, -1), ""},
        {"[PARTY.PERSON.TALLFOLK.BLADE.CHOSEN.MAN.BALANCED.]", CObjectSpecifier(2, 1, 1, 1, 1, 1, 0x22, -1), ""},
        {"[PARTY.PERSON.TALLFOLK.BLADE.CHOSEN.MAN.BALANCED.BADSIDE.99]", CObjectSpecifier(2, 1, 1, 1, 1, 1, 0x22, -1),
         ""},
        {"[300]", Side(44), ""},
        {"NearestFoe(PartyLeader(LastSpeaker(PartyLeader(NearestFoe(Myself)))))",
         CObjectSpecifier(0, 0, 0, 0, 0, 0, 0, -1, kFullCodes, ""), Errors({"Too many nested functions."})},
        {"NearestFoe(PartyLeader(LastSpeaker(PartyLeader(NearestFoe([PARTY])))))",
         CObjectSpecifier(2, 0, 0, 0, 0, 0, 0, -1, kListCodes, ""), ""},
        {"Lost(\"Ann\")", Named("Ann"), Errors({"Special Case:Lost Not found.  Check for proper brackets."})},
    };
    for (const Case& c : cases) {
        CObjectSpecifier object = CompileAction(std::string("Confront(") + c.pszObject + ")").GetTarget();
        EXPECT_EQ(ErrorText(), c.errors) << c.pszObject;
        if (std::string(c.pszObject).rfind("Lost", 0) == 0) {
            EXPECT_EQ(object.GetName(), CString("Ann"));
            EXPECT_EQ(object.GetSpecialCase(0), 0xFF);
            continue;
        }
        EXPECT_EQ(script_text_writer::Object(object), script_text_writer::Object(c.expected)) << c.pszObject;
        EXPECT_EQ(object.GetInstance(), -1);
    }
}

TEST_F(ScriptCompilerTest, DeepNestingCompilesWithoutExhaustingTheStack)
{
    constexpr int kDepth = 20000;
    std::string object;
    for (int i = 0; i < kDepth; i++)
        object += "PartyLeader(";
    object += "Myself" + std::string(kDepth, ')');
    CScriptAction action = CompileAction("Confront(" + object + ")");
    EXPECT_EQ(action.GetTarget().GetSpecialCase(0), kMyself);
    EXPECT_EQ(action.GetTarget().GetSpecialCase(4), kPartyLeader);
    std::string errors = ErrorText();
    EXPECT_EQ(size_t(std::count(errors.begin(), errors.end(), '\n')), size_t(kDepth - 4));

    std::string line;
    for (int i = 0; i < kDepth; i++)
        line += "Command(\"A" + std::to_string(i) + "\",";
    line += "Confront()" + std::string(kDepth, ')');
    CScriptAction overridden = CompileAction(line);
    EXPECT_EQ(ErrorText(), "");
    EXPECT_EQ(Action(overridden), Action(Build({.id = 3, .actor = Named("A0"), .target = Codes({kMyself})})));
}

TEST_F(ScriptCompilerTest, CompiledScriptReadsBackRecordByRecord)
{
    const char* const kLines[] = {
        "IF",
        "!See(Myself)",
        "Always()",
        "OR(2)",
        "HitBy([PARTY.PERSON],3)",
        "HeardWord(\"Hi\")",
        "MarkAbove(\"Gate\",5)",
        "MarkIs(\"Seen\",\"GLOBAL\",1)",
        "Between(1,BEAST)",
        "Carries(\"Gem\",LastSpeaker(Myself))",
        "SameTexts(\"a\",\"b\")",
        "StatBetween(\"Ann\",1,9)",
        "CarriesCount(\"Gem\",NearestFoe,4)",
        "THEN",
        "RESPONSE #70",
        "StrideTo([10.-5])",
        "StrideFacing([5.6],3)",
        "HandOver(Myself,2,[PARTY])",
        "Confront()",
        "KeepGoing()",
        "Pause(15)",
        "LeadTo(\"Ann\",[1.-2])",
        "Introduce(Myself,LastSpeaker)",
        "Shadow([0.BEAST],BEAST)",
        "Command(\"Bob\",Confront(NearestFoe(Myself)))",
        "ShowText(\"Hi\")",
        "SetMark(\"Gate\",7)",
        "SetScopedMark(\"Name\",\"GLOBAL\",1)",
        "RESPONSE #30",
        "RollDice(2,6)",
        "TagObject(\"Tag\",Myself)",
        "SummonAt(\"Wolf\",[3.4])",
        "SummonFacing(\"Wolf\",[3.4],2)",
        "PairTexts(\"a\",\"b\")",
        "PushAway(Myself,5,6)",
        "MarkRange(\"N\",1,2)",
        "MarkTriple(\"N\",1,2,3)",
        "GiveNamed(\"Gem\",Myself,2)",
        "GiveCharged(\"Gem\",Myself,2,3)",
        "GiveMarked(\"Gem\",Myself,2,3,4)",
        "Journey(\"AR1\",\"Gate\",[7.8],2)",
        "JourneyPlain(\"AR1\",\"Gate\",[7.8])",
        "TagAndLead(\"T\",Myself,[1.1])",
        "TwoTags(\"a\",\"b\",Myself)",
        "ThreeTags(\"Name\",\"AREA1\",\"xyz\",Myself)",
        "ThreeTexts(\"Name\",\"AREA1\",\"xyz\")",
        "END",
        "IF",
        "Always()",
        "THEN",
        "RESPONSE #100",
        "Idle()",
        "END",
    };
    m_pCompiler->Reset();
    for (const char* pszLine : kLines)
        m_pCompiler->ParseStatement(pszLine);
    EXPECT_EQ(ErrorText(), "");
    const CScript& compiled = m_pCompiler->GetScript();
    ASSERT_EQ(compiled.GetBlocks().size(), 2u);
    EXPECT_EQ(compiled.GetBlocks()[0]->GetCondition().GetTriggers().size(), 12u);
    EXPECT_EQ(compiled.GetBlocks()[0]->GetResponseSet().GetWeightSum(), 100);

    CScript read;
    read.ReadText(script_text_writer::Script(compiled));
    ASSERT_EQ(read.GetBlocks().size(), compiled.GetBlocks().size());
    for (size_t b = 0; b < read.GetBlocks().size(); b++) {
        const CScriptBlock& left = *compiled.GetBlocks()[b];
        const CScriptBlock& right = *read.GetBlocks()[b];
        ASSERT_EQ(left.GetCondition().GetTriggers().size(), right.GetCondition().GetTriggers().size());
        for (size_t t = 0; t < left.GetCondition().GetTriggers().size(); t++)
            EXPECT_EQ(Trigger(*left.GetCondition().GetTriggers()[t]), Trigger(*right.GetCondition().GetTriggers()[t]));
        const auto& leftResponses = left.GetResponseSet().GetResponses();
        const auto& rightResponses = right.GetResponseSet().GetResponses();
        ASSERT_EQ(leftResponses.size(), rightResponses.size());
        for (size_t r = 0; r < leftResponses.size(); r++)
            EXPECT_EQ(script_text_writer::Response(*leftResponses[r]), script_text_writer::Response(*rightResponses[r]));
    }
}

}  // namespace
