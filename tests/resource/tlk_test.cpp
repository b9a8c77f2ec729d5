#include <gtest/gtest.h>

#include "index_fixture.h"
#include "resource/Res.h"
#include "resource/ResourceSql.h"
#include "resource/TlkTable.h"
#include "tlk_writer.h"

using namespace tlk_writer;

namespace {

class TlkTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        ASSERT_TRUE(InitResourceManager());
        g_bStrrefOn = false;
    }
    void TearDown() override
    {
        g_bStrrefOn = false;
        FreeResObjects();
        ResourceIndexTest::TearDown();
    }

    std::string Fetch(CTlkTable& table, uint32_t nStrref)
    {
        CTlkString result;
        EXPECT_TRUE(table.Fetch(nStrref, result)) << nStrref;
        return std::string(result.m_szText, size_t(result.m_szText.GetLength()));
    }

    // Makes the "default" resource of a type hold the bytes (override set 0).
    static void SetDefault(int32_t nType, Bytes bytes)
    {
        CResRef name;
        name = "default";
        CRes* pRes = GetResObject(name, nType, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(bytes.data(), uint32_t(bytes.size()), 0, true);
    }

    static Bytes GetDefault(int32_t nType)
    {
        CResRef name;
        name = "default";
        CRes* pRes = GetResObject(name, nType, false);
        auto* p = static_cast<const uint8_t*>(CRes::Demand(pRes));
        return p != nullptr ? Bytes(p, p + pRes->GetSize()) : Bytes();
    }

    static std::string Override(CTlkTable& table, uint32_t nStrref)
    {
        CString str;
        return table.GetOverrideString(nStrref, str) ? std::string(str) : "(none)";
    }
};

// The writer's bytes for one entry, against a dump made by hand.
TEST_F(TlkTest, TalkFileWriterLayout)
{
    Bytes tlk = MakeTalkFile({{3, "Hi", "snd", 5, 7}});
    const Bytes expected = {
        'T', 'L', 'K', ' ', 'V', '1', ' ', ' ', 0, 0, 1, 0, 0, 0, 44, 0, 0, 0,   // header
        3, 0, 's', 'n', 'd', 0, 0, 0, 0, 0,                                      // flags, sound
        5, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,                          // variances, text
        'H', 'i'};
    EXPECT_EQ(tlk, expected);
}

TEST_F(TlkTest, ReplaceTokens)
{
    CTlkTable table;
    table.m_tokens.SetAt("CHARNAME", "Aria");
    table.m_tokens.SetAt("charname", "lower");
    struct Case {
        const char* in;
        uint16_t flags;
        const char* out;
    } cases[] = {
        {"Hello <CHARNAME>!", 4, "Hello Aria!"},
        {"Hello <CHARNAME>!", 1, "Hello <CHARNAME>!"},   // no tokens bit: untouched
        {"<charname>/<CharName>", 4, "lower/"},          // exact names; unknown vanishes
        {"cut <CHARNAME here", 4, "cut "},               // open token drops the rest
        {"a[comment]b", 4, "ab"},
        {"a[open comment", 4, "a"},
        {"\\<CHARNAME>", 4, "<CHARNAME>"},               // escaped "<" is literal
        {"x\\\\y", 4, "x\\y"},
        {"line\r\nnext\n\n", 4, "line\nnext"},
        {"trailing\\", 4, "trailing"},                   // nothing after the backslash
        {"caf\xC3\xA9 <CHARNAME>", 4, "caf\xC3\xA9 Aria"},
        {"\\\xC3\xA9", 4, "\xC3\xA9"},
        {"cut\xE2\x82", 4, "cut\xE2\x82"},               // cut character stays within the text
    };
    for (const Case& c : cases) {
        CString str(c.in);
        table.ReplaceTokens(str, c.flags);
        EXPECT_EQ(std::string(str, size_t(str.GetLength())), c.out) << c.in;
    }
}

// A backslash at the very end of a text without a terminator: the walk must
// stay inside the text's bytes (AddressSanitizer watches the heap copy).
TEST_F(TlkTest, ReplaceTokensStopsAtTrailingBackslash)
{
    CTlkTable table;
    std::string raw = "abc\\";
    std::vector<char> heap(raw.begin(), raw.end());
    CString str(heap.data(), int(heap.size()));
    table.ReplaceTokens(str, TLK_FLAG_TOKENS);
    EXPECT_EQ(std::string(str, size_t(str.GetLength())), "abc");
}

TEST_F(TlkTest, FetchReadsEntries)
{
    std::string path = m_dir.Write("dialog.tlk", MakeTalkFile({
                                                     {1, "zero"},
                                                     {1, "Hello"},
                                                     {7, "Hi <CHARNAME>\r\n", "voice01", 10, 20},
                                                     {2, "no text bit", "x"},
                                                     {0, ""},
                                                 }));
    CTlkTable table;
    ASSERT_TRUE(table.Open(0, path.c_str()));
    table.m_tokens.SetAt("CHARNAME", "Aria");

    CTlkString result;
    ASSERT_TRUE(table.Fetch(2, result));
    EXPECT_STREQ(result.m_szText, "Hi Aria");
    EXPECT_TRUE(result.m_sound.m_resRef == "VOICE01");
    EXPECT_EQ(result.m_sound.m_nVolumeVariance, 10u);
    EXPECT_EQ(result.m_sound.m_nPitchVariance, 20u);

    ASSERT_TRUE(table.Fetch(1, result));
    EXPECT_TRUE(result.m_sound.m_resRef.IsEmpty()); // cleared from the last fetch
    EXPECT_EQ(result.m_sound.m_nPitchVariance, 0u);

    struct Case {
        uint32_t strref;
        const char* text;
    } cases[] = {
        {0, ""},                   // no text, the file is not read
        {0xFFFFFFFF, ""},
        {1, "Hello"},
        {0x7F000001, "Hello"},     // the top byte is ignored
        {3, ""},                   // sound only
        {5, "Invalid: 5"},
        {0xFF000009, "Invalid: 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fetch(table, c.strref), c.text) << c.strref;

    g_bStrrefOn = true;
    EXPECT_EQ(Fetch(table, 2), "2 : Hi Aria");
    EXPECT_EQ(Fetch(table, 0x01000001), "1 : Hello");

    ASSERT_TRUE(table.GetEntry(2, result));
    EXPECT_TRUE(result.m_sound.m_resRef == "VOICE01");
    ASSERT_TRUE(table.GetEntry(99, result));
    EXPECT_TRUE(result.m_sound.m_resRef.IsEmpty());
}

TEST_F(TlkTest, WithoutTalkFileOnlyOverridesAreFound)
{
    CTlkTable table;
    EXPECT_FALSE(table.Open(0, (m_dir / "missing.tlk").c_str()));
    CTlkString result;
    EXPECT_FALSE(table.Fetch(5, result));
    EXPECT_TRUE(result.m_szText.IsEmpty());
    EXPECT_TRUE(table.Fetch(0, result));
    EXPECT_FALSE(table.GetEntry(5, result));
    table.LoadOverrides();
    table.SetOverrideString(5, "from the game");
    EXPECT_EQ(Fetch(table, 5), "from the game");
}

TEST_F(TlkTest, FemaleTableFallsBackToTheMaleOne)
{
    std::string male = m_dir.Write("dialog.tlk", MakeTalkFile({{1, "x"}, {1, "he"}}));
    std::string female = m_dir.Write("dialogf.tlk", MakeTalkFile({{1, "x"}, {1, "she"}}));
    {
        CTlkTable table;
        ASSERT_TRUE(table.Open(0, male.c_str()));
        EXPECT_FALSE(table.Open(1, (m_dir / "nothing.tlk").c_str()));
        EXPECT_EQ(table.m_pFile[1], table.m_pFile[0]);
        table.m_nCurrentFile = 1;
        EXPECT_EQ(Fetch(table, 1), "he");
    }
    CTlkTable table;
    ASSERT_TRUE(table.Open(0, male.c_str()));
    ASSERT_TRUE(table.Open(1, female.c_str()));
    table.m_nCurrentFile = 1;
    EXPECT_EQ(Fetch(table, 1), "she");
    table.m_nCurrentFile = 0;
    EXPECT_EQ(Fetch(table, 1), "he");
}

// Damaged talk files are refused when opened, or their bad entries read as
// empty texts, never out of bounds.
TEST_F(TlkTest, DamagedTalkFilesAreRefused)
{
    Bytes good = MakeTalkFile({{1, "one"}, {1, "two"}});
    Bytes shortHeader(good.begin(), good.begin() + 12);
    Bytes tooManyEntries = good;
    PutU32(tooManyEntries, 10, 0x40000000);
    Bytes notTalk = good;
    notTalk[0] = 'X';
    for (const Bytes* bytes : {&shortHeader, &tooManyEntries, &notTalk}) {
        CLogCapture log;
        CTlkTable table;
        EXPECT_FALSE(table.Open(0, m_dir.Write("bad.tlk", *bytes).c_str()));
        EXPECT_EQ(table.m_pFile[0], nullptr);
    }

    Bytes badText = good;
    PutU32(badText, 18 + 18, 0xFFFFFFF0);               // entry 0 text offset
    PutU32(badText, 18 + 26 + 22, 0xFFFFFFFF);          // entry 1 text length
    Bytes badStrings = good;
    PutU32(badStrings, 14, 0xFFFFFFFF);                 // string data offset
    for (const Bytes* bytes : {&badText, &badStrings}) {
        CLogCapture log;
        CTlkTable table;
        ASSERT_TRUE(table.Open(0, m_dir.Write("bad.tlk", *bytes).c_str()));
        EXPECT_EQ(Fetch(table, 0), "");
        EXPECT_EQ(Fetch(table, 1), "");
        EXPECT_NE(log.Text().find("outside the file"), std::string::npos);
    }
}

TEST_F(TlkTest, OverrideStringsAndUserEntries)
{
    std::string path = m_dir.Write("dialog.tlk", MakeTalkFile({{1, "x"}, {1, "original"}}));
    CTlkTable table;
    ASSERT_TRUE(table.Open(0, path.c_str()));
    table.SetOverrideString(1, "ignored"); // the store is not loaded: no tables yet
    EXPECT_EQ(Override(table, 1), "(none)");
    EXPECT_EQ(Fetch(table, 1), "original");

    table.LoadOverrides();
    table.SetOverrideString(1, "changed <CHARNAME>");
    table.SetOverrideString(1, "changed twice");
    EXPECT_EQ(Fetch(table, 1), "changed twice"); // override texts keep their tokens' marks
    // Stored under the full number, found only under it.
    table.SetOverrideString(0x01000001, "full");
    EXPECT_EQ(Fetch(table, 0x01000001), "full");
    EXPECT_EQ(Fetch(table, 0x02000001), "original");
    table.DeleteOverrideString(1);
    EXPECT_EQ(Fetch(table, 1), "original");

    uint32_t nFirst = table.AddUserString("my notes");
    uint32_t nSecond = table.AddUserString("more notes");
    EXPECT_GE(nFirst, TLK_USER_STRREF_BASE);
    EXPECT_EQ(nSecond, nFirst + 1);
    EXPECT_EQ(Fetch(table, nFirst), "my notes");
    table.SetOverrideString(nSecond, "edited");
    EXPECT_EQ(Override(table, nSecond), "edited");
    table.DeleteOverrideString(nFirst);
    EXPECT_EQ(Override(table, nFirst), "(none)");

    table.LoadOverrides(); // no "default" resource: the tables start empty
    EXPECT_EQ(Override(table, nSecond), "(none)");
    EXPECT_EQ(Override(table, 0x01000001), "(none)");
}

// A fetch that found no override is not remembered: rows written straight
// through SQL by another caller, or a table made anew, are seen at once.
TEST_F(TlkTest, OverridesWrittenByAnyCallerAreFound)
{
    std::string path = m_dir.Write("dialog.tlk", MakeTalkFile({{1, "x"}, {1, "original"}, {1, "third"}}));
    CTlkTable table;
    ASSERT_TRUE(table.Open(0, path.c_str()));
    table.LoadOverrides();
    EXPECT_EQ(Fetch(table, 2), "third");
    ResExec("INSERT INTO OverrideStrings( id, text ) VALUES( ?1, $2 );", int32_t(2), "from a script");
    EXPECT_EQ(Fetch(table, 2), "from a script");
    EXPECT_EQ(Fetch(table, 1), "original");
    ResExec("DELETE FROM OverrideStrings WHERE id == ?1;", int32_t(2));
    EXPECT_EQ(Fetch(table, 2), "third");

    ResExec("INSERT INTO UserEntries( id, text ) VALUES( ?1, $2 );", int32_t(4), "a note");
    EXPECT_EQ(Override(table, TLK_USER_STRREF_BASE + 4), "a note");
    sql_exec(g_pDatabase, "DROP TABLE UserEntries; CREATE TABLE UserEntries( id unique, text string );");
    EXPECT_EQ(Override(table, TLK_USER_STRREF_BASE + 4), "(none)");
    ResExec("INSERT INTO UserEntries( id, text ) VALUES( ?1, $2 );", int32_t(4), "anew");
    EXPECT_EQ(Override(table, TLK_USER_STRREF_BASE + 4), "anew");
}

TEST_F(TlkTest, OverrideFileRoundTrip)
{
    CTlkTable table;
    table.LoadOverrides();
    table.SetOverrideString(7, "seven");
    table.SetOverrideString(12, "");
    uint32_t nUser = table.AddUserString("journal entry");
    ASSERT_TRUE(table.m_override.BuildOverrideFile());

    Bytes file = GetDefault(RES_TYPE_TOH);
    ASSERT_EQ(int32_t(file.size()), table.m_override.GetFileSize());
    // Header, three 8-byte entries, then the texts right behind them.
    Bytes expected = MakeOverrideHeader({{7, "seven"}, {12, ""}, {nUser, "journal entry"}});
    EXPECT_EQ(file, expected);
    Bytes copy(8);
    EXPECT_EQ(table.m_override.CopyFile(copy.data(), 8), 8);
    EXPECT_EQ(copy, Bytes(expected.begin(), expected.begin() + 8));

    // The saved tables come back from the resource, user ids included.
    table.SetOverrideString(7, "changed after saving");
    table.LoadOverrides();
    EXPECT_EQ(Override(table, 7), "seven");
    EXPECT_EQ(Override(table, 12), "");
    EXPECT_EQ(Override(table, nUser), "journal entry");
    EXPECT_EQ(table.AddUserString("next"), nUser + 1);
}

TEST_F(TlkTest, OldOverrideHeaderReadsTextChains)
{
    Bytes strings;
    std::string longText(512, 'a');
    uint32_t nSingle = AddStringBlock(strings, "short text  \n", 0xFFFFFFFF);
    uint32_t nTail = AddStringBlock(strings, "tail", 0xFFFFFFFF);
    uint32_t nHead = AddStringBlock(strings, longText, nTail);
    uint32_t nSelf = uint32_t(strings.size());
    AddStringBlock(strings, std::string(512, 's'), nSelf);    // names itself
    uint32_t nLoopA = uint32_t(strings.size());
    uint32_t nLoopB = nLoopA + 524;
    AddStringBlock(strings, std::string(512, 'p'), nLoopB);   // A -> B -> A
    AddStringBlock(strings, std::string(512, 'q'), nLoopA);
    SetDefault(RES_TYPE_TOH, MakeOldOverrideHeader({{1, nSingle},
                                                    {2, nHead},
                                                    {3, nSelf},
                                                    {4, nLoopA},
                                                    {5, 0x7FFFFFF0},
                                                    {3000004, nTail}}));
    SetDefault(RES_TYPE_TOT, strings);

    CLogCapture log;
    CTlkTable table;
    table.LoadOverrides();
    EXPECT_EQ(Override(table, 1), "short text");
    EXPECT_EQ(Override(table, 2), longText + "tail");
    EXPECT_EQ(Override(table, 3), std::string(512, 's'));
    EXPECT_EQ(Override(table, 4), std::string(512, 'p') + std::string(512, 'q'));
    EXPECT_EQ(Override(table, 5), "(none)"); // first block outside: skipped
    EXPECT_EQ(Override(table, 3000004), "tail");
    EXPECT_NE(log.Text().find("loops"), std::string::npos);
    EXPECT_NE(log.Text().find("outside the data"), std::string::npos);
}

TEST_F(TlkTest, DamagedOverrideHeadersAreRefused)
{
    Bytes good = MakeOverrideHeader({{1, "one"}, {2, "two"}});
    Bytes cut(good.begin(), good.begin() + 16);
    Bytes tooMany = good;
    PutU32(tooMany, 12, 0x20000000);
    Bytes tableOutside = good;
    PutU32(tableOutside, 16, 0xFFFFFFF0);
    Bytes oldTooMany = MakeOldOverrideHeader({{1, 0}});
    PutU32(oldTooMany, 12, 2);
    Bytes oldWithoutStrings = MakeOldOverrideHeader({{1, 0}}); // no tot resource here
    for (const Bytes* bytes : {&cut, &tooMany, &tableOutside, &oldTooMany, &oldWithoutStrings}) {
        CLogCapture log;
        SetDefault(RES_TYPE_TOH, *bytes);
        CTlkTable table;
        table.LoadOverrides();
        EXPECT_EQ(Override(table, 1), "(none)");
        EXPECT_FALSE(log.Text().empty());
    }

    // A bad entry is skipped; the others are kept.
    Bytes badEntry = good;
    PutU32(badEntry, 24, 0x00FFFFFF);                          // text offset of entry 0
    Bytes unterminated = MakeOverrideHeader({{1, "one"}, {2, "two"}});
    unterminated.pop_back();                                   // entry 1 loses its zero
    CLogCapture log;
    SetDefault(RES_TYPE_TOH, badEntry);
    CTlkTable table;
    table.LoadOverrides();
    EXPECT_EQ(Override(table, 1), "(none)");
    EXPECT_EQ(Override(table, 2), "two");
    SetDefault(RES_TYPE_TOH, unterminated);
    table.LoadOverrides();
    EXPECT_EQ(Override(table, 1), "one");
    EXPECT_EQ(Override(table, 2), "(none)");
}

// Override texts the engine cannot gather into the file must not replace
// the last good file with an empty one.
TEST_F(TlkTest, OverridesTooLargeToGatherKeepThePreviousFile)
{
    CTlkTable table;
    table.LoadOverrides();
    table.SetOverrideString(1, "kept");
    ASSERT_TRUE(table.m_override.BuildOverrideFile());
    Bytes before = GetDefault(RES_TYPE_TOH);

    for (uint32_t i = 2; i < 14; ++i)
        table.SetOverrideString(i, std::string(100000, char('a' + i)).c_str());
    CLogCapture log;
    EXPECT_FALSE(table.m_override.BuildOverrideFile());
    EXPECT_NE(log.Text().find("could not be gathered"), std::string::npos);
    EXPECT_EQ(GetDefault(RES_TYPE_TOH), before);
}

} // namespace
