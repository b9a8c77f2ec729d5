// The journal: game entries and their quest mirror in SQL, notes, the two
// sort orders, the game-file records, the journal screen's display, and
// every change routed through the host of a session.
#include "state_fixture.h"

#include <strings.h>

#include <algorithm>
#include <functional>

#include "game/GameJournal.h"
#include "libsql/sql.h"
#include "screens/journal/ScreenJournal.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"
#include "sdl_log_lines.h"

namespace {

constexpr uint32_t kNone = CGameJournal::kNoStrref;

class JournalTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
        m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
        // The screen as an activation leaves it: sorted by time, the
        // information entries shown, the first entry picked.
        Screen().SetSortMode(0);
        Screen().SetCurrentFilter(3);
        Screen().SetSelectedEntry(0);
        CUIManager* pManager = Screen().GetManager();
        auto* pPanel = new CUIPanel(pManager, 2, CPoint(0, 0), CSize(300, 200));
        m_pText = new CUIControlTextDisplay(pPanel, 1);
        pPanel->AddControl(m_pText);
        pManager->AddPanel(pPanel);
    }
    CGameJournal& Journal() { return m_pGame->GetJournal(); }
    CScreenJournal& Screen() { return *m_pApp->GetJournalScreen(); }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    // The strrefs of a chapter in list order.
    std::vector<uint32_t> Chapter(int n)
    {
        std::vector<uint32_t> strrefs;
        CTypedPtrList<CGameJournalEntry*>* pList = Journal().GetChapter(n);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
            strrefs.push_back(pList->GetNext(pos)->m_strref);
        return strrefs;
    }
    CGameJournalEntry* Entry(int nChapter, int nIndex)
    {
        CTypedPtrList<CGameJournalEntry*>* pList = Journal().GetChapter(nChapter);
        POSITION pos = pList->FindIndex(nIndex);
        return pos != nullptr ? pList->GetAt(pos) : nullptr;
    }
    // "state time stamp" of the journals_quests row.
    static std::string EntryRow(uint32_t nStrref)
    {
        std::string row = "(none)";
        sql_query(g_pDatabase, "SELECT state, time_recieved, time_stamp FROM journals_quests SEARCH journal_id ?1;",
                  int32_t(nStrref));
        while (sql_query(g_pDatabase, nullptr) != 0)
            row = std::string(sql_columnastext(g_pDatabase, 0)) + " " + sql_columnastext(g_pDatabase, 1) + " " +
                  sql_columnastext(g_pDatabase, 2);
        return row;
    }
    // "state chapter time" of the quests row.
    static std::string QuestRow(int32_t nId)
    {
        std::string row = "(none)";
        sql_query(g_pDatabase, "SELECT state, chapter, time_recieved FROM quests SEARCH id ?1;", nId);
        while (sql_query(g_pDatabase, nullptr) != 0)
            row = std::string(sql_columnastext(g_pDatabase, 0)) + " " + sql_columnastext(g_pDatabase, 1) + " " +
                  sql_columnastext(g_pDatabase, 2);
        return row;
    }
    std::string Date(uint32_t nTime)
    {
        CString strDate;
        m_pGame->GetWorldTimer().SetTimeTokens(nTime, 15980, &strDate);
        return std::string(strDate);
    }
    CUIControlTextDisplay* m_pText = nullptr;
};

TEST_F(JournalTest, AddingAgainChangesTheKindAndMirrorsBothTimes)
{
    EXPECT_TRUE(Journal().AddEntryAt(20801, 0, 4500, 1));
    EXPECT_EQ(EntryRow(20801), "1 4500 " + Date(4500));
    EXPECT_TRUE(Journal().AddEntryAt(20801, 0, 9000, 4));
    EXPECT_EQ(Chapter(0), (std::vector<uint32_t>{20801}));
    EXPECT_EQ(Entry(0, 0)->m_type, 4);
    EXPECT_EQ(Entry(0, 0)->m_time, 4500u);
    EXPECT_EQ(EntryRow(20801), "4 9000 " + Date(9000));
    EXPECT_EQ(QuestRow(1), "5 0 9000");  // the schema's 1, then 1 and 4
    // Only the new entry is announced.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Journal|The Lantern of Harrowmere"}));
    // A quest keeps the newest time of its entries.
    Journal().AddEntryAt(20802, 12, 100, 4);
    EXPECT_EQ(Chapter(10), (std::vector<uint32_t>{20802}));
    EXPECT_EQ(QuestRow(1), "5 10 9000");
}

TEST_F(JournalTest, QuestGroupsRefuseReopeningAndFinishTogether)
{
    sql_exec(g_pDatabase, "UPDATE journals_quests SET state = 2 SEARCH journal_id 20813;");
    EXPECT_TRUE(Journal().AddEntryAt(20811, 0, 100, 1));
    EXPECT_EQ(Chapter(0), std::vector<uint32_t>{});
    EXPECT_EQ(EntryRow(20811), "0 0 ");

    sql_exec(g_pDatabase, "UPDATE journals_quests SET state = 0 SEARCH journal_id 20813;");
    Journal().AddEntryAt(20811, 0, 100, 1);
    Journal().AddEntryAt(20812, 1, 200, 1);
    EXPECT_EQ(QuestRow(2), "1 1 200");
    // The finished entry takes the place of every entry of its group.
    Journal().AddEntryAt(20813, 0, 300, 2);
    EXPECT_EQ(Chapter(0), (std::vector<uint32_t>{20813}));
    EXPECT_EQ(Chapter(1), std::vector<uint32_t>{});
    EXPECT_EQ(EntryRow(20811).substr(0, 3), "-1 ");
    EXPECT_EQ(EntryRow(20812).substr(0, 3), "-1 ");
    EXPECT_EQ(QuestRow(2), "2 0 300");
}

TEST_F(JournalTest, BothSortOrders)
{
    struct Case {
        uint32_t nSortMode;
        std::vector<std::pair<uint32_t, uint32_t>> added;  // strref, time
        std::vector<uint32_t> shown;
    };
    const Case cases[] = {
        {0, {{20821, 10}, {20822, 30}, {20823, 20}}, {20822, 20823, 20821}},
        {0, {{20821, 5}, {20822, 5}}, {20822, 20821}},
        {0, {{20821, 10}, {20822, 30}, {20823, 20}, {20824, 25}}, {20822, 20824, 20823, 20821}},
        // Each pass turns equal times round: the third addition sorts them again.
        {0, {{20821, 5}, {20822, 5}, {20823, 7}}, {20823, 20821, 20822}},
        {0, {{20821, 5}, {20822, 7}, {20823, 7}}, {20823, 20822, 20821}},
        {1, {{20821, 5}, {20822, 5}, {20823, 5}}, {20822, 20823, 20821}},   // b A a: A a b
        {1, {{20821, 5}, {20823, 5}, {20822, 5}}, {20823, 20822, 20821}},   // b a A: a A b
        {1, {{20823, 9}, {20822, 5}}, {20822, 20823}},                      // equal texts: oldest first
        {1, {{20811, 1}, {20801, 2}}, {20801, 20811}},                      // by the first line
    };
    for (const Case& c : cases) {
        Journal().Clear();
        Screen().SetSortMode(c.nSortMode);
        for (const auto& entry : c.added)
            Journal().AddEntryAt(entry.first, 3, entry.second, 4);
        EXPECT_EQ(Chapter(3), c.shown) << "sort mode " << c.nSortMode;
    }
}

// The time test wraps, so for times 2^31 or more apart it is not
// transitive: each entry's place is where a walk from the head finds it.
TEST_F(JournalTest, JournalWrapOrderFollowsTheWalkFromTheHead)
{
    struct Case {
        std::vector<uint32_t> times;  // of strrefs 20821, 20822, ... in record order
        std::vector<uint32_t> shown;
    };
    const Case cases[] = {
        {{0, 0x40000000, 0xA0000000}, {20823, 20822, 20821}},
        // Newest first between neighbours, but the whole span is 2^31: the
        // third entry goes to the head, before the one 2^31 newer.
        {{0xC0000000, 0x80000000, 0x40000000, 0x20000000}, {20823, 20824, 20821, 20822}},
        {{0x30000000, 0x20000000, 0x10000000, 0x18000000}, {20821, 20822, 20824, 20823}},
    };
    Screen().SetSortMode(0);
    for (const Case& c : cases) {
        Journal().Clear();
        std::vector<uint8_t> records;
        for (size_t i = 0; i < c.times.size(); i++) {
            uint32_t nStrref = 20821 + uint32_t(i);
            uint32_t nTime = c.times[i];
            for (uint32_t nField : {nStrref, nTime})
                for (int nShift = 0; nShift < 32; nShift += 8)
                    records.push_back(uint8_t(nField >> nShift));
            records.insert(records.end(), {3, 0xFF, 4, 0xFF});
        }
        Journal().ImportEntries(records.data(), uint32_t(c.times.size()));
        EXPECT_EQ(Chapter(3), c.shown) << "times from " << c.times[0];
    }
}

// The records of entries 20821, 20822, ... of one chapter with these times.
std::vector<uint8_t> ChapterRecords(const std::vector<uint32_t>& times, uint8_t nChapter)
{
    std::vector<uint8_t> records;
    for (size_t i = 0; i < times.size(); i++) {
        for (uint32_t nField : {20821 + uint32_t(i), times[i]})
            for (int nShift = 0; nShift < 32; nShift += 8)
                records.push_back(uint8_t(nField >> nShift));
        records.insert(records.end(), {nChapter, 0xFF, 4, 0xFF});
    }
    return records;
}

// The order of a chapter's full pass computed literally: each entry, taken
// in list order, goes before the first of those placed that does not come
// before it.
std::vector<uint32_t> WalkFromTheHead(const std::vector<uint32_t>& times, const std::vector<std::string>& texts,
                                      bool bByTime)
{
    std::vector<size_t> placed;
    for (size_t i = 0; i < times.size(); i++) {
        auto place = std::find_if(placed.begin(), placed.end(), [&](size_t n) {
            bool bNewer = int32_t(times[n] - times[i]) > 0;
            if (bByTime)
                return !bNewer;
            int nCompare = strcasecmp(texts[n].c_str(), texts[i].c_str());
            return nCompare > 0 || (nCompare == 0 && bNewer);
        });
        placed.insert(place, i);
    }
    std::vector<uint32_t> strrefs;
    for (size_t n : placed)
        strrefs.push_back(20821 + uint32_t(n));
    return strrefs;
}

// Both sort modes against the walk over times that wrap: the clock's ends,
// halves exactly 2^31 apart, shared times, and texts that share first lines.
TEST_F(JournalTest, JournalFullPassScaleMatchesTheWalk)
{
    const uint32_t kTimes[] = {0, 1, 5, 0x40000000, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xC0000000, 0xFFFFFFFF};
    const char* const kTexts[] = {"b", "A", "a", "B\nsecond", "b\nother"};
    uint32_t nSeed = 12345;
    auto next = [&](uint32_t nBelow) {
        nSeed = nSeed * 1103515245u + 12345u;
        return (nSeed >> 8) % nBelow;
    };
    CTlkTable& tlk = m_pApp->GetTlkTable();
    for (uint32_t nMode : {0u, 1u}) {
        Screen().SetSortMode(nMode);
        for (int nCase = 0; nCase < 300; nCase++) {
            size_t nCount = 1 + next(24);
            std::vector<uint32_t> times;
            std::vector<std::string> texts;
            for (size_t i = 0; i < nCount; i++) {
                // Mostly the listed times, some anywhere on the clock.
                times.push_back(next(4) == 0 ? next(0xFFFFFFu) * 0x100u + next(0x100) : kTimes[next(9)]);
                std::string text = kTexts[next(nCase % 2 == 0 ? 2 : 5)];
                texts.push_back(text.substr(0, text.find('\n')));
                tlk.SetOverrideString(20821 + uint32_t(i), text.c_str());
            }
            Journal().Clear();
            std::vector<uint8_t> records = ChapterRecords(times, 3);
            Journal().ImportEntries(records.data(), uint32_t(nCount));
            ASSERT_EQ(Chapter(3), WalkFromTheHead(times, texts, nMode == 0)) << "mode " << nMode << " case " << nCase;
        }
    }
    // One long run of a line whose times lie exactly 2^31 apart, among
    // others: long enough to be placed block by block.
    std::vector<uint32_t> times;
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < 3000; i++) {
        times.push_back(next(3) == 0 ? next(0xFFFFFFu) * 0x100u : kTimes[next(9)]);
        texts.push_back("b");
        tlk.SetOverrideString(20821 + i, "b");
    }
    Journal().Clear();
    std::vector<uint8_t> records = ChapterRecords(times, 3);
    Journal().ImportEntries(records.data(), uint32_t(times.size()));
    EXPECT_EQ(Chapter(3), WalkFromTheHead(times, texts, false));
}

// A chapter at the journal's limit, every entry of one time: the load, one
// more entry and one change of kind each sort the whole chapter, and each
// pass turns the shared time's order round.
TEST_F(JournalTest, JournalFullPassScaleAtTheLimit)
{
    constexpr uint32_t kCount = CGameJournal::kMaxEntries - 1;
    Screen().SetSortMode(0);
    std::vector<uint8_t> records = ChapterRecords(std::vector<uint32_t>(kCount, 700), 4);
    Journal().ImportEntries(records.data(), kCount);
    std::vector<uint32_t> shown = Chapter(4);
    ASSERT_EQ(shown.size(), size_t(kCount));
    EXPECT_EQ(shown.front(), 20821 + kCount - 1);
    EXPECT_EQ(shown.back(), 20821u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), std::greater<uint32_t>()));

    // The new entry was taken last and stands first; the rest turn round.
    const uint32_t nNew = 20821 + kCount;
    ASSERT_TRUE(Journal().AddEntryAt(nNew, 4, 700, 4));
    shown = Chapter(4);
    ASSERT_EQ(shown.size(), size_t(kCount) + 1);
    EXPECT_EQ(shown.front(), nNew);
    EXPECT_TRUE(std::is_sorted(shown.begin() + 1, shown.end()));

    ASSERT_TRUE(Journal().AddEntryAt(20900, 4, 700, 1));
    shown = Chapter(4);
    EXPECT_EQ(shown.back(), nNew);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1, std::greater<uint32_t>()));
    EXPECT_EQ(Entry(4, int(kCount - 1 - (20900 - 20821)))->m_type, 1);
    EXPECT_EQ(Journal().CountAll(), CGameJournal::kMaxEntries);
}

TEST_F(JournalTest, NotesGoByPositionAmongVisibleEntries)
{
    for (uint32_t n = 0; n < 4; n++)
        Journal().AddEntryAt(20821 + n, 2, 40 - 10 * n, 4);
    Entry(2, 0)->m_visibleTo = 2;  // not visible to mask 1
    Journal().AddUserEntry("first note", 0, 2, 50, 1, 0, kNone);
    Journal().AddUserEntry("second note", 2, 2, 50, 1, 0, kNone);
    Journal().AddUserEntry("", 0, 2, 50, 1, 0, kNone);  // ignored
    std::vector<uint32_t> strrefs = Chapter(2);
    ASSERT_EQ(strrefs.size(), 6u);
    EXPECT_EQ(strrefs[0], 20821u);
    EXPECT_EQ(Text(strrefs[1]), "first note");
    EXPECT_EQ(strrefs[2], 20822u);
    EXPECT_EQ(strrefs[3], 20823u);
    EXPECT_EQ(Text(strrefs[4]), "second note");
    EXPECT_EQ(Entry(2, 4)->m_visibleTo, 1);

    // Changing a note sorts the chapter again (by time: the notes are newest).
    Journal().ChangeUserEntry(3, "second, changed", 2, 1);
    EXPECT_EQ(Text(strrefs[4]), "second, changed");
    EXPECT_EQ(Chapter(2), (std::vector<uint32_t>{strrefs[4], strrefs[1], 20821, 20822, 20823, 20824}));
    // An empty text removes the entry and its text.
    Journal().ChangeUserEntry(0, "", 2, 1);
    EXPECT_EQ(Chapter(2), (std::vector<uint32_t>{strrefs[1], 20821, 20822, 20823, 20824}));
    CString strOld;
    EXPECT_FALSE(m_pApp->GetTlkTable().GetOverrideString(strrefs[4], strOld));
    Journal().ChangeUserEntry(9, "", 2, 1);  // no such entry
    EXPECT_EQ(Chapter(2).size(), 5u);
    // A text of the player's own for a game entry, and back again.
    Journal().AddUserEntry("my own words", 0, 2, 60, 1, 4, 20824);
    Screen().SetCurrentChapter(2);
    EXPECT_TRUE(Journal().HasUserText(0));
    EXPECT_EQ(Text(20824), "my own words");
    Journal().RevertEntryText(0);
    EXPECT_FALSE(Journal().HasUserText(0));
}

TEST_F(JournalTest, FinishingAndRemoving)
{
    Journal().AddEntryAt(20801, 1, 100, 1);
    Journal().SetEntryState(20801);  // chapter 0 is shown: nothing
    EXPECT_EQ(Entry(1, 0)->m_type, 1);
    Screen().SetCurrentChapter(1);
    Journal().SetEntryState(20801);
    EXPECT_EQ(Entry(1, 0)->m_type, 2);
    EXPECT_EQ(EntryRow(20801), "2 100 " + Date(100));
    EXPECT_EQ(QuestRow(1), "3 1 100");  // the entry still counted as open
    Journal().RemoveEntry(20801);
    Journal().RemoveEntry(20801);
    EXPECT_EQ(Chapter(1), std::vector<uint32_t>{});
    EXPECT_EQ(EntryRow(20801).substr(0, 3), "-1 ");
    EXPECT_EQ(QuestRow(1), "1 1 100");  // no finished entry is left
}

TEST_F(JournalTest, GameFileRecords)
{
    // strref, time, chapter, unread, kind, visibility.
    const uint8_t records[3][12] = {
        {0x21, 0x51, 0, 0, 10, 0, 0, 0, 3, 0x0F, 4, 0},      // visible to nobody: member 0 then
        {0x31, 0x51, 0, 0, 20, 0, 0, 0, 11, 0xFF, 1, 0x03},  // chapter 11: the last
        {0x22, 0x51, 0, 0, 30, 0, 0, 0, 3, 0x01, 4, 0xFF},
    };
    sql_exec(g_pDatabase, "UPDATE quests SET time_recieved = 777;");
    Journal().ImportEntries(&records[0][0], 3);
    EXPECT_EQ(Journal().CountAll(), 3);
    EXPECT_EQ(Chapter(3), (std::vector<uint32_t>{20770, 20769}));
    EXPECT_EQ(Chapter(10), (std::vector<uint32_t>{20785}));
    EXPECT_EQ(Entry(3, 1)->m_visibleTo, 1);
    EXPECT_EQ(Entry(3, 1)->m_unreadBy, 0x0F);
    EXPECT_EQ(QuestRow(1), "1 0 0");  // the times start again

    std::vector<uint8_t> out(size_t(Journal().CountAll()) * CGameJournal::kRecordSize);
    Journal().ExportEntries(out.data());
    const uint8_t expected[3][12] = {
        {0x22, 0x51, 0, 0, 30, 0, 0, 0, 3, 0x01, 4, 0xFF},
        {0x21, 0x51, 0, 0, 10, 0, 0, 0, 3, 0x0F, 4, 0x01},
        {0x31, 0x51, 0, 0, 20, 0, 0, 0, 10, 0xFF, 1, 0x03},
    };
    EXPECT_EQ(out, std::vector<uint8_t>(&expected[0][0], &expected[0][0] + 36));
}

TEST_F(JournalTest, ImportMirrorsQuestEntries)
{
    const uint8_t record[12] = {0x41, 0x51, 0, 0, 0x10, 0, 0, 0, 0, 0xFF, 1, 0xFF};  // 20801 at 16
    sql_exec(g_pDatabase, "UPDATE journals_quests SET time_recieved = 5;");
    Journal().ImportEntries(record, 1);
    EXPECT_EQ(EntryRow(20801), "1 16 " + Date(16));
    EXPECT_EQ(EntryRow(20802), "0 0 ");
    EXPECT_EQ(QuestRow(1), "1 0 16");
}

TEST_F(JournalTest, DisplayByFilter)
{
    MakeParty({0});
    Journal().AddEntryAt(20811, 0, 4500, 1);   // open quest
    Journal().AddEntryAt(20821, 0, 4400, 4);   // information
    Journal().AddEntryAt(20822, 0, 4300, 2);   // finished quest without a line break
    Journal().AddUserEntry("a note", 9, 0, 4200, 0xFF, 0, kNone);
    struct Case {
        uint8_t nFilter;
        std::vector<std::string> names;  // names of the entries, blank lines left out
    };
    const Case cases[] = {
            {1, {}}, {2, {}}, {3, {Date(4400)}}, {4, {Date(4200)}},
        // Another filter takes the screen's, and its other filters skip nothing.
        {0, {"The Salt Road", Date(4400), "", Date(4200)}},
    };
    Screen().SetCurrentFilter(5);
    for (const Case& c : cases) {
        Journal().ShowChapter(0, m_pText, c.nFilter);
        std::vector<std::string> names;
        CString strName, strText;
        for (int32_t n = 0; m_pText->GetEntryText(n, strName, strText); n++) {
            if (!strText.IsEmpty())
                names.push_back(std::string(strName));
        }
        EXPECT_EQ(names, c.names) << "filter " << int(c.nFilter);
    }
    // The quest title is the first line; the body is the date and the rest,
    // one line each.
    CString strName, strText;
    ASSERT_TRUE(m_pText->GetEntryText(0, strName, strText));
    EXPECT_EQ(std::string(strText), Date(4500) + " A caravan waits at the ford.");
    EXPECT_EQ(m_pText->GetEntryLineCount(m_pText->GetEntryPosition(0)), 2u);
    const CUITextDisplayLine* pFirst = m_pText->GetLineAt(m_pText->GetEntryPosition(0));
    EXPECT_EQ(pFirst->m_rgbNameColor, CGameJournal::kQuestTitleColor);
    EXPECT_EQ(pFirst->m_rgbTextColor, CGameJournal::kEntryTextColor);
    ASSERT_TRUE(m_pText->GetEntryText(4, strName, strText));
    EXPECT_EQ(std::string(strText), Date(4300) + "A");
}

TEST_F(JournalTest, DisplayScrollsToTheSelectedEntryOrTheEnd)
{
    MakeParty({0});
    // Eight entries of two lines each, every one followed by a blank line:
    // 24 lines.
    for (uint32_t n = 0; n < 8; n++)
        Journal().GetChapter(0)->AddTail(new CGameJournalEntry(20801, 100 - n, 4));
    m_pText->SetMaxLines(12);
    Screen().SetSelectedEntry(1);  // 14 lines from it on: more than a page
    Journal().ShowChapter(0, m_pText, 3);
    EXPECT_EQ(m_pText->GetLineCount(), 24);
    EXPECT_EQ(m_pText->GetTopLineIndex(), 3);
    Screen().SetSelectedEntry(4);  // 8 lines: the last page instead
    Journal().ShowChapter(0, m_pText, 3);
    EXPECT_EQ(m_pText->GetTopLineIndex(), 24 - 12);
}

TEST_F(JournalTest, EntriesOfTheShownChapter)
{
    Journal().AddEntryAt(20811, 4, 300, 1);
    Journal().AddEntryAt(20821, 4, 200, 4);
    Journal().AddUserEntry("note", 9, 4, 100, 0xFF, 0, kNone);
    Screen().SetCurrentChapter(4);
    EXPECT_EQ(Journal().FindEntryIndex(0, 3, CGameJournal::kShownChapter), 1);
    EXPECT_EQ(Journal().FindEntryIndex(0, 4, 4), 2);
    EXPECT_EQ(Journal().FindEntryIndex(1, 1, 4), 2);    // fewer match: the last entry
    EXPECT_EQ(Journal().FindEntryIndex(0, 1, 5), -1);   // an empty chapter
    EXPECT_EQ(Journal().GetEntryType(9), 0);            // past the end: the last
    CString strText;
    Journal().GetShownEntryText(strText, 2);
    EXPECT_EQ(Entry(4, 2)->m_unreadBy, 255);  // reading a note changes nothing
    Entry(4, 0)->m_unreadBy = 0xFF;
    MakeParty({0, 0});
    Journal().GetShownEntryText(strText, 0);
    EXPECT_EQ(std::string(strText), Text(20811));
    EXPECT_EQ(Entry(4, 0)->m_unreadBy, 0xFC);
    CString strDate;
    Journal().GetEntryDate(strDate, 0);
    EXPECT_EQ(std::string(strDate), Date(300));
    Screen().SetCurrentChapter(5);
    Journal().GetEntryDate(strDate, 0);
    EXPECT_TRUE(strDate.IsEmpty());
}

// Each change of a session: what the sender does to its own journal and
// which packet leaves it.
// Each new game puts the quests back to their start, and a run of new
// games longer than the database's call stack leaves it free for queries.
TEST_F(JournalTest, EveryNewGameResetsTheQuestsAndLeavesTheDatabaseFree)
{
    auto state = [](const std::string& row) { return row.substr(0, row.find(' ')); };
    Journal().AddEntryAt(20801, 0, 4500, 4);
    Journal().AddEntryAt(20811, 0, 100, 1);
    ASSERT_EQ(state(QuestRow(2)), "1");
    ASSERT_EQ(state(EntryRow(20801)), "4");
    for (int n = 0; n < 25; n++)
        ASSERT_TRUE(m_pGame->LoadStartingGame(false, false)) << "new game " << n;
    EXPECT_EQ(state(QuestRow(1)), "1");
    EXPECT_EQ(state(QuestRow(2)), "0");
    EXPECT_EQ(state(EntryRow(20801)), "0");
    EXPECT_EQ(state(EntryRow(20811)), "0");
    m_pGame->DestroyGame(0, 0);  // before the fixture takes the screens down
}

class JournalSessionTest : public JournalTest {
protected:
    std::vector<uint8_t> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        for (const CPacket& packet : Packets().GetSent()) {
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                return packet.m_payload;
        }
        return {};
    }
    static std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> u32s, std::vector<uint8_t> tail = {})
    {
        std::vector<uint8_t> bytes;
        for (uint32_t n : u32s)
            for (int i = 0; i < 4; i++)
                bytes.push_back(uint8_t(n >> (8 * i)));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }
    static std::vector<uint8_t> TextPayload(const std::string& text, std::vector<uint8_t> tail)
    {
        std::vector<uint8_t> bytes = Bytes({uint32_t(text.size())});
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }
};

TEST_F(JournalSessionTest, AClientAsksTheHost)
{
    OpenSession(1);
    Journal().AddEntryAt(20801, 2, 100, 1);
    Journal().AddUserEntry("note", 0, 2, 100, 1, 0, kNone);
    EXPECT_EQ(Chapter(2), std::vector<uint32_t>{});  // both wait for the host
    EXPECT_EQ(Sent('j', 'E'), Bytes({20801, 2, 100}, {1, 0}));
    EXPECT_EQ(Sent('j', 'u'), TextPayload("note", {1, 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Packets().GetSent().front().m_nPlayerId, 101);

    // The host's copies come back and change the journal without a reply.
    Packets().Clear();
    Packets().Inject(101, 'j', 'A', Bytes({20801, 2, 100}, {1, 0}));
    Packets().Inject(101, 'j', 'U', TextPayload("note", {1, 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC7, 0xC6, 0x2D, 0}));
    Packets().Inject(101, 'j', 'C', TextPayload("changed", {1, 2, 0, 0, 0, 1, 0, 0, 0}));
    Packets().Inject(101, 'j', 'A', Bytes({20802, 2, 100}));  // short: dropped
    Packets().Inject(101, 'j', 'E', Bytes({20802, 2, 100}, {1, 0}));  // a request: not for a client
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Chapter(2), (std::vector<uint32_t>{3000007, 20801}));  // sorted again after the change
    EXPECT_EQ(GameStateTest::Text(3000007), "changed");
    EXPECT_TRUE(Packets().GetSent().empty());

    // Finishing and removing change the client's own journal first.
    Screen().SetCurrentChapter(2);
    Journal().SetEntryState(20801);
    EXPECT_EQ(Entry(2, 1)->m_type, 2);
    EXPECT_EQ(Sent('j', 'd'), Bytes({20801}));
    Journal().RemoveEntry(20801);
    EXPECT_EQ(Sent('j', 'r'), Bytes({20801}));
    Journal().ChangeUserEntry(0, "", 2, 1);
    EXPECT_EQ(Sent('j', 'c'), TextPayload("", {1, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Chapter(2).size(), 1u);
}

TEST_F(JournalSessionTest, TheHostAppliesRequestsAndSendsCopies)
{
    OpenSession(0);
    struct Case {
        uint8_t nCode;                 // the request
        std::vector<uint8_t> payload;
        uint8_t nCopy;                 // the copy sent to all
    };
    const Case cases[] = {
        {'E', Bytes({20801, 2, 100}, {1, 0}), 'A'},
        {'d', Bytes({20801}), 'D'},
        {'u', TextPayload("note", {1, 2, 0, 0, 0, 100, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 'U'},
        {'c', TextPayload("changed", {1, 2, 0, 0, 0, 1, 0, 0, 0}), 'C'},
        {'r', Bytes({20801}), 'R'},
    };
    Screen().SetCurrentChapter(2);
    for (const Case& c : cases) {
        Packets().Clear();
        Packets().Inject(102, 'j', c.nCode, c.payload);
        m_pApp->GetMultiplayerMessages().ProcessPackets();
        EXPECT_EQ(Packets().CountSent('j', c.nCopy), 1) << c.nCode;
        if (c.nCode != 'u') {
            EXPECT_EQ(Sent('j', c.nCopy), c.payload) << c.nCode;
        }
    }
    // The note's text was made here and its id travelled with the copy.
    ASSERT_EQ(Chapter(2).size(), 1u);
    uint32_t nNote = Chapter(2)[0];
    EXPECT_NE(nNote, kNone);
    EXPECT_EQ(GameStateTest::Text(nNote), "changed");
    // A copy is not for the host.
    Packets().Clear();
    Packets().Inject(102, 'j', 'A', Bytes({20802, 2, 100}, {1, 0}));
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Chapter(2).size(), 1u);
    EXPECT_TRUE(Packets().GetSent().empty());
}

// A client's note under an existing id may only give a journal entry a text
// of its own: naming any other string of the talk table is dropped.
TEST_F(JournalSessionTest, ClientNoteStrrefRange)
{
    OpenSession(0);
    Screen().SetCurrentChapter(2);
    Journal().AddEntryAt(20801, 2, 100, 4);
    const std::string original = GameStateTest::Text(1);
    Packets().Clear();
    {
        CLogLines log;
        Packets().Inject(102, 'j', 'u', TextPayload("rewritten", {1, 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
        m_pApp->GetMultiplayerMessages().ProcessPackets();
        EXPECT_TRUE(log.Has("player 102 asked for a note under string 1, which is no journal entry; dropped")) << log.Text();
    }
    EXPECT_EQ(GameStateTest::Text(1), original);
    EXPECT_EQ(Packets().CountSent('j', 'U'), 0);
    EXPECT_EQ(Chapter(2), std::vector<uint32_t>{20801});

    const std::vector<uint8_t> own = TextPayload("my words", {1, 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0x51, 0, 0});
    Packets().Inject(102, 'j', 'u', own);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(GameStateTest::Text(20801), "my words");
    EXPECT_EQ(Sent('j', 'U'), own);
    EXPECT_EQ(Chapter(2).size(), 2u);
}

// A client takes the journal's copies and the world clock only from the
// host: the same packets from another player are dropped with a log line.
TEST_F(JournalSessionTest, HostCopiesAreTakenFromTheHostOnly)
{
    OpenSession(1);  // the host is player 101; 103 is another client
    const std::vector<uint8_t> note = TextPayload("forged", {1, 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x11, 0, 0});
    struct Case {
        uint8_t nCode1, nCode2;
        std::vector<uint8_t> payload;
    } cases[] = {
        {'j', 'A', Bytes({20801, 2, 100}, {1, 0})},
        {'j', 'U', note},
        {'T', 't', Bytes({777000}, {1})},
    };
    m_pGame->GetWorldTimer().SetGameTime(1000);
    for (const Case& c : cases) {
        CLogLines log;
        Packets().Inject(103, c.nCode1, c.nCode2, c.payload);
        m_pApp->GetMultiplayerMessages().ProcessPackets();
        EXPECT_TRUE(log.Has("from player slot 2, who is not the host; dropped")) << c.nCode1 << c.nCode2 << log.Text();
    }
    EXPECT_EQ(Chapter(2), std::vector<uint32_t>{});
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 1000u);

    // The very same packets from the host are applied.
    for (const Case& c : cases)
        Packets().Inject(101, c.nCode1, c.nCode2, c.payload);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Chapter(2).size(), 2u);
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 777000u);
}

}  // namespace
