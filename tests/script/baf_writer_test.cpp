// The source writer over the generated installation's symbol tables: the
// exact text of a small script, the parameters of each kind it writes,
// objects, names that must not leave the folder, and source (object forms
// among it) that compiles, writes and compiles again to the same records.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/install/install_writer.h"
#include "game/game_fixture.h"
#include "script/GameAIObject.h"
#include "script/Script.h"
#include "script/ScriptCompiler.h"
#include "script_text_writer.h"

namespace {

// Ids of the generated TRIGGER and ACTION tables.
constexpr uint16_t kAlways = 0x4023;
constexpr uint16_t kMarkIs = 0x400F;
constexpr uint16_t kIdle = 0;
constexpr uint16_t kConfront = 3;

// Answers true for the status triggers in its set, false for the rest.
class CAnnotatedObject : public CGameAIObject {
public:
    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override { return m_holding.count(trigger.GetId()) > 0; }

    std::set<uint16_t> m_holding;  // ids that hold
};

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

// One block of one trigger and one response of one action.
void AddBlock(CScript& script, const CScriptTrigger& trigger, uint16_t nWeight, const CScriptAction& action)
{
    CScriptCondition condition;
    condition.AddTrigger(trigger);
    CScriptResponse response;
    response.SetWeight(nWeight);
    response.AddAction(action);
    CScriptResponseSet set;
    set.AddResponse(response);
    script.AddBlock(condition, set);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BafWriterTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
        Start();
        m_object.m_holding = {kAlways};
    }

    void TearDown() override
    {
        m_pCompiler.reset();
        VisGameTest::TearDown();
    }

    // The text of one action line as the writer gives it.
    std::string ActionLine(const CScriptAction& action)
    {
        m_pCompiler = std::make_unique<CScriptCompiler>();
        m_pCompiler->WriteAction(action);
        return std::string(m_pCompiler->GetOutput());
    }

    std::string TriggerLine(const CScriptTrigger& trigger)
    {
        m_pCompiler = std::make_unique<CScriptCompiler>();
        m_pCompiler->WriteTrigger(trigger, &m_object);
        return std::string(m_pCompiler->GetOutput());
    }

    // Compiles the source, writes it and compiles the text again: both
    // give the same records. Answers the written text.
    std::string ExpectRoundTrip(const std::string& source)
    {
        CScriptCompiler first;
        Compile(first, source);
        EXPECT_EQ(std::string(first.GetErrorText()), "") << source;
        EXPECT_EQ(first.GetScript().GetBlocks().size(), 1u) << source;
        CScriptCompiler writer;
        writer.WriteScript(first.GetScript(), &m_object);
        const std::string written(writer.GetOutput());
        CScriptCompiler second;
        Compile(second, written);
        EXPECT_EQ(std::string(second.GetErrorText()), "") << written;
        EXPECT_EQ(script_text_writer::Script(second.GetScript()), script_text_writer::Script(first.GetScript()))
            << written;
        return written;
    }

    static void Compile(CScriptCompiler& compiler, const std::string& source)
    {
        compiler.Reset();
        size_t nStart = 0;
        while (nStart < source.size()) {
            size_t nEnd = source.find('\n', nStart);
            if (nEnd == std::string::npos)
                nEnd = source.size();
            compiler.ParseStatement(source.substr(nStart, nEnd - nStart).c_str());
            nStart = nEnd + 1;
        }
    }

    CAnnotatedObject m_object;
    std::unique_ptr<CScriptCompiler> m_pCompiler;
};

TEST_F(BafWriterTest, SmallScriptWritesTheSixLinesExactly)
{
    CScript script;
    script.SetResRef(Name("probe"));
    AddBlock(script, CScriptTrigger(kAlways, 0), 100, CScriptAction(kIdle, CObjectSpecifier(), 0, 0, 0));
    std::filesystem::path folder = m_dir / "dump";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(script.WriteBaf(folder.string().c_str(), &m_object));
    EXPECT_EQ(ReadFile(folder / "PROBE.baf"),
              "IF\n"
              "\tAlways()\t// <TRUE>\n"
              "THEN\n"
              "\tRESPONSE #100\n"
              "\t\tIdle()\n"
              "END\n"
              "\n");

    CScript empty;
    empty.SetResRef(Name("blank"));
    ASSERT_TRUE(empty.WriteBaf(folder.string().c_str(), &m_object));
    EXPECT_EQ(ReadFile(folder / "BLANK.baf"), "");
}

TEST_F(BafWriterTest, NamesThatLeaveTheFolderAreRefused)
{
    std::filesystem::path folder = m_dir / "dump";
    std::filesystem::create_directories(folder);
    for (const char* pszName : {"../x", "a/b", "a\\b", "..", "a\tb"}) {
        CScript script;
        script.SetResRef(Name(pszName));
        AddBlock(script, CScriptTrigger(kAlways, 0), 100, CScriptAction());
        EXPECT_FALSE(script.WriteBaf(folder.string().c_str(), &m_object)) << pszName;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "X.baf"));
}

TEST_F(BafWriterTest, TriggerLinesShowTheUnnegatedAnswer)
{
    CScriptTrigger negated(kAlways, 0);
    negated.SetFlags(1);
    EXPECT_EQ(TriggerLine(negated), "\t!Always()\t// <TRUE>\n");

    CScriptTrigger scoped(kMarkIs, 4);
    scoped.SetString1("GLOBALName");
    EXPECT_EQ(TriggerLine(scoped), "\tMarkIs(\"Name\",\"GLOBAL\",4)\t// <FALSE>\n");

    // Unknown id: no name, no parameters.
    EXPECT_EQ(TriggerLine(CScriptTrigger(0x7777, 0)), "\t()\t// <FALSE>\n");
}

TEST_F(BafWriterTest, ActionParametersByKind)
{
    auto named = [](const char* psz) {
        CObjectSpecifier object;
        object.SetName(psz);
        return object;
    };
    CScriptAction triple(53, CObjectSpecifier(), 1, 2, 3);
    triple.SetString1("abc");
    CScriptAction scoped(30, CObjectSpecifier(), 7, 0, 0);
    scoped.SetString1("GLOBALName");
    CScriptAction shortScope(30, CObjectSpecifier(), 0, 0, 0);
    shortScope.SetString1("ABC");
    CScriptAction handOver(40, named("Tamsin"), 5, 0, 0);
    handOver.SetTarget2(CObjectSpecifier(2, 0, 0, 0, 0, 0, 0, -1));
    CObjectSpecifier functions;
    functions.SetName("Tamsin");
    functions.SetSpecialCase(0, 3);  // NearestFoe, applied first
    functions.SetSpecialCase(1, 4);  // LastSpeaker of it
    CObjectSpecifier myself;
    myself.SetSpecialCase(0, 1);

    struct Case {
        CScriptAction action;
        const char* pszLine;
    };
    const Case cases[] = {
        {triple, "\t\tMarkTriple(\"abc\",1,2,3)\n"},
        {scoped, "\t\tSetScopedMark(\"Name\",\"GLOBAL\",7)\n"},
        {shortScope, "\t\tSetScopedMark(\"\",\"ABC\",0)\n"},
        {handOver, "\t\tHandOver(\"Tamsin\",5,[PARTY.ANYKIND.0.0.ORDINARY.0.0.])\n"},
        {CScriptAction(kConfront, CObjectSpecifier(), 0, 0, 0), "\t\tConfront()\n"},
        {CScriptAction(kConfront, CObjectSpecifier(0, 1, 0, 0, 0, 0, 0, -1), 0, 0, 0),
         "\t\tConfront([ANYONE.PERSON.0.0.ORDINARY.0.0.])\n"},
        {CScriptAction(kConfront, CObjectSpecifier(30, 0, 0, 0, 0, 0, 0, -1), 0, 0, 0),
         "\t\tConfront([GOODSIDE.ANYKIND.0.0.ORDINARY.0.0.])\n"},
        {CScriptAction(kConfront, CObjectSpecifier(126, 0, 0, 0, 0, 0, 0, -1), 0, 0, 0),
         "\t\tConfront([ANYSIDE.ANYKIND.0.0.ORDINARY.0.0.])\n"},
        {CScriptAction(kConfront, functions, 0, 0, 0), "\t\tConfront(LastSpeaker(NearestFoe(\"Tamsin\")))\n"},
        {CScriptAction(kConfront, myself, 0, 0, 0), "\t\tConfront(Myself)\n"},
        {CScriptAction(43, named("Tamsin"), 2, 0, 0), "\t\tShadow(\"Tamsin\",BEAST)\n"},
        {CScriptAction(24, CPoint(-5, 12), 9, 0), "\t\tStrideFacing([-5.12],9)\n"},
        // Kinds the writer does not know: the name and empty brackets.
        {CScriptAction(1, named("Tamsin"), 0, 0, 0), "\t\tCommand()\n"},
        {CScriptAction(48, CPoint(1, 2), 0, 0), "\t\tSummonAt()\n"},
        {CScriptAction(64, CObjectSpecifier(), 0, 0, 0), "\t\tDrift()\n"},
        {CScriptAction(999, CObjectSpecifier(), 0, 0, 0), "\t\t()\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionLine(c.action), c.pszLine);

    m_pCompiler = std::make_unique<CScriptCompiler>();
    CScriptResponse response;
    response.AddAction(CScriptAction());
    m_pCompiler->WriteResponse(response);
    EXPECT_EQ(std::string(m_pCompiler->GetOutput()), "\tRESPONSE #-1\n\t\tIdle()\n");
}

TEST_F(BafWriterTest, WrittenSourceCompilesBackToTheSameRecords)
{
    const char* pszSource =
        "IF\n"
        "\tOR(2)\n"
        "\tSee(NearestFoe(\"Tamsin\"))\n"
        "\t!HitBy([GOODSIDE.BEAST.STONEKIN.SEEKER.CHOSEN.WOMAN.BALANCED],3)\n"
        "\tMarkIs(\"Seen\",\"MYAREA\",2)\n"
        "\tAlways()\n"
        "THEN\n"
        "\tRESPONSE #40\n"
        "\t\tStrideTo([10.20])\n"
        "\t\tStrideFacing([3.4],5)\n"
        "\t\tHandOver(\"Tamsin\",5,[PARTY])\n"
        "\t\tConfront(LastSpeaker(\"Orrin\"))\n"
        "\t\tPause(15)\n"
        "\t\tLeadTo(\"Orrin\",[7.8])\n"
        "\t\tIntroduce(\"Orrin\",\"Tamsin\")\n"
        "\t\tShadow(\"Orrin\",FALLEN)\n"
        "\tRESPONSE #60\n"
        "\t\tShowText(\"hello\")\n"
        "\t\tSetMark(\"Door\",3)\n"
        "\t\tSetScopedMark(\"Bell\",\"LOCALS\",1)\n"
        "\t\tRollDice(2,6)\n"
        "\t\tMarkRange(\"Span\",1,9)\n"
        "\t\tMarkTriple(\"Trio\",1,2,3)\n"
        "\t\tKeepGoing()\n"
        "END\n";
    ExpectRoundTrip(pszSource);
}

// Object functions on their own, nested, and around a name or a list: each
// reads back as written, with no Myself added inside.
TEST_F(BafWriterTest, ObjectFormsSurviveTheRoundTrip)
{
    struct Case {
        const char* pszObject;
        const char* pszWritten;
    };
    const Case cases[] = {
        {"Myself", "Myself"},
        {"", "Myself"},
        {"NearestFoe", "NearestFoe"},
        {"LastSpeaker(NearestFoe)", "LastSpeaker(NearestFoe)"},
        {"LastSpeaker()", "LastSpeaker(Myself)"},
        {"LastSpeaker(\"Orrin\")", "LastSpeaker(\"Orrin\")"},
        {"NearestFoe([GOODSIDE])", "NearestFoe([GOODSIDE.ANYKIND.0.0.ORDINARY.0.0.])"},
        {"[PARTY]", "[PARTY.ANYKIND.0.0.ORDINARY.0.0.]"},
    };
    for (const Case& c : cases) {
        const std::string source =
            std::string("IF\n\tAlways()\nTHEN\n\tRESPONSE #1\n\t\tConfront(") + c.pszObject + ")\nEND\n";
        const std::string written = ExpectRoundTrip(source);
        EXPECT_NE(written.find(std::string("\t\tConfront(") + c.pszWritten + ")\n"), std::string::npos)
            << c.pszObject << "\n" << written;
    }
}

}  // namespace
