// The game file: the test writer against a hand-made dump, a game written,
// read and written again byte for byte, the layout of small games, the game
// types, the creature entries the reader skips or builds from resources, and
// damaged files refused before anything changes.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/resource.h>
#include <functional>
#include <string>

#include "app/ProgressBar.h"
#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "area/area_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/ByteOrder.h"
#include "game/GameJournal.h"
#include "gam_writer.h"
#include "game_fixture.h"
#include "hex_bytes.h"
#include "sdl_log_lines.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

using gam_writer::Bytes;

TEST(GameFileWriterTest, MatchesAHandMadeDump)
{
    gam_writer::Game g;
    g.signature = "GAMEV2.1";
    g.gameTime = 0x01020304;
    g.formation = 2;
    uint16_t formations[5] = {1, 3, 5, 3, 0};
    memcpy(g.formations, formations, sizeof formations);
    g.gold = 500;
    g.weather = 7;
    g.modeArea = "OSKEEP";
    g.modeValue = 0xFFFFFFFF;
    g.reputation = 120;
    g.flags = 0x81;
    g.gameType = 5;
    g.realTime = 9;
    g.zoom = 150;
    g.worldMapArea = "WORLDMAP";
    g.journal = {{0x1234, 0x10, 2, 1, 4, 0xFF}};
    g.listB = {{"OSHOLM", 10, 20}};
    Bytes expected = Hex(
        "47414D4556322E31 04030201 0200 0100030005000300 0000 F4010000 0000 0700"
        "B4000000 00000000 0000000000000000 B4000000 00000000 00000000 00000000"
        "4F534B4545500000 FFFFFFFF 01000000 B4000000 78000000 0000000000000000"
        "81000000 05000000 C0000000 50020000 00000000 09000000 50020000 01000000"
        "96000000 574F524C444D4150");
    expected.resize(180);
    Bytes tail = Hex("34120000 10000000 02 01 04 FF");
    expected.insert(expected.end(), tail.begin(), tail.end());
    size_t nFamiliar = expected.size();
    expected.resize(nFamiliar + 400);
    WriteLE32(expected.data() + nFamiliar + 72, 0x250);
    tail = Hex("4F53484F4C4D0000 0A00 1400");
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(gam_writer::Write(g), expected);
}

class GameFileTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        cre_writer::Creature c;
        c.scriptName = "ORVANTH";
        WriteCreature("ORVANTH", c);
        // A weather area with rain on every roll, for the saved weather.
        area_writer::Area a;
        a.header.U16(0x14, CVistaron::kTypeWeather).U16(0x1C, 100);
        const area_writer::Bytes area = area_writer::Write(a);
        WriteOverride("OSTWX3.are", std::string(area.begin(), area.end()));
        // What the members' quick buttons name: a pike in weapon slot 36 and
        // a spell.
        itm_writer::Item pike;
        pike.abilities.resize(1);
        const itm_writer::Bytes item = itm_writer::Write(pike);
        WriteOverride("OSPIKE.itm", std::string(item.begin(), item.end()));
        const spl_writer::Bytes spell = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride("SPWI112.spl", std::string(spell.begin(), spell.end()));
        Start();
        m_pGame->SetLoadingGame(1);
    }

    static Bytes Record(uint32_t nXP = 1000, const char* pszScript = "")
    {
        cre_writer::Creature c;
        c.xp = nXP;
        c.scriptName = pszScript;
        c.items = {{"OSPIKE", 0, {}, 0}};
        c.slots[10] = 0;  // weapon slot 36
        return cre_writer::Write(c);
    }

    static gam_writer::Entry Member(uint16_t nSlot, const char* pszName)
    {
        gam_writer::Entry e;
        e.flags = 0x8000;
        e.partyIndex = nSlot;
        e.resRef = "*EMBER";
        e.firstChar = 'M';
        e.area = "NO_AREA";
        e.x = uint16_t(100 + nSlot);
        e.y = 0xFFFF;
        e.name = pszName;
        e.talkCount = 4;
        e.interactions[23] = 9;
        e.weaponSlots[1] = 36;
        e.spells[2] = "SPWI112";
        e.itemAbilities[2] = 1;
        e.stats[0] = 1234;
        e.stats[4] = 1;
        e.favouriteWeapons[3] = "FALCHN";
        e.weaponCounts[3] = 6;
        e.voiceSet = "VOXA";
        e.record = Record(1000 + nSlot);
        return e;
    }

    // Everything the file holds, a creature of each kind and a record in
    // every section.
    static gam_writer::Game FullGame()
    {
        gam_writer::Game g;
        g.gameType = 4;
        g.gameTime = 4000;
        g.gold = 77;
        g.reputation = -5;
        g.formation = 2;
        uint16_t formations[5] = {1, 3, 5, 3, 0};
        memcpy(g.formations, formations, sizeof formations);
        g.modeArea = "OSDELL";
        g.modeValue = 0xFFFFFFFF;
        g.realTime = 1234;
        g.zoom = 125;
        g.party = {Member(0, "Talvin"), Member(1, "Orsa")};
        gam_writer::Entry global = Member(0, "");
        global.partyIndex = 0xFFFF;
        global.flags = 0;
        global.area = "OSVALE";
        global.record = Record(5000, "VELKORN");
        g.globals = {global};
        g.variables = {{"CHAPTER", 0, 3, 0}, {"FOUNDRELIC", 0, 1, 0}};
        g.journal = {{501, 90, 0, 1, 1, 0xFF}, {502, 91, 3, 0, 2, 0xFF}};
        g.familiarDefaults[4] = "FAMNEUT";
        g.familiars[2][0] = {"FAMIMP", "FAMIMP2"};
        g.familiars[8][8] = {"FAMDARK"};
        g.listA = {{"OSDELL", 5, 6}};
        g.listB = {{"OSFEN0", 7, 8}, {"OSWOLD", 9, 10}};
        return g;
    }

    static CGameSprite* Sprite(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
    }
    CGameSprite* LoadedMember(int n) const { return Sprite(m_pGame->GetCharacterId(n)); }
    int32_t FirstLeftId() const
    {
        POSITION pos = m_pGame->GetLeftParty().GetHeadPosition();
        return pos != nullptr ? int32_t(m_pGame->GetLeftParty().GetNext(pos)) : -1;
    }

    bool Load(const Bytes& bytes) { return m_pGame->UnmarshalGameFile(bytes.data(), uint32_t(bytes.size()), 0); }

    Bytes Save()
    {
        uint8_t* pData = nullptr;
        uint32_t nSize = 0;
        m_pGame->MarshalGameFile(pData, nSize, 0);
        Bytes out(pData, pData + nSize);
        delete[] pData;
        return out;
    }
};

TEST_F(GameFileTest, AGameWrittenReadAndWrittenAgainIsByteIdentical)
{
    ASSERT_TRUE(Load(gam_writer::Write(FullGame())));
    Bytes first = Save();
    m_pGame->DestroyGame(0, 0);
    m_pGame->SetLoadingGame(1);
    ASSERT_TRUE(Load(first));
    EXPECT_EQ(Save(), first);

    // What the load restored, beyond the bytes.
    EXPECT_EQ(m_pGame->GetNumCharacters(), 2);
    EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 1);
    EXPECT_EQ(m_pGame->GetFormation(), 5);  // button 2 of (1, 3, 5, 3, 0)
    EXPECT_EQ(m_pGame->GetPartyGold(), 77u);
    EXPECT_EQ(m_pGame->GetReputationRaw(), -5);
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 4000u * 15);
    EXPECT_EQ(m_pGame->GetJournal().CountAll(), 2);
    EXPECT_EQ(m_pGame->GetFamiliarPoolCount(2, 0), 2);
    EXPECT_EQ(m_pGame->GetSavedLocations(1).GetCount(), 2);
    ASSERT_NE(m_pGame->GetGlobalVariables().Find("FOUNDRELIC"), nullptr);
    CGameVariable* pNamed = m_pGame->GetSecondVariables().Find("VELKORN");
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, FirstLeftId());
    CGameSprite* pMember = LoadedMember(1);
    ASSERT_NE(pMember, nullptr);
    EXPECT_STREQ(pMember->GetOwnName(), "Orsa");
    EXPECT_EQ(pMember->GetQuickWeaponButton(1).m_abilityId.m_nSlot, 36);
    EXPECT_EQ(pMember->GetQuickSpellButton(2).m_abilityId.m_resRef, "SPWI112");
    EXPECT_EQ(pMember->GetPosition(), CPoint(101, -1));
    EXPECT_EQ(pMember->GetResRef(), "*EMBER");
}

TEST_F(GameFileTest, SmallGamesLayTheirSectionsOneAfterAnother)
{
    // No party at all: every section starts at the end of the header.
    Bytes empty = Save();
    EXPECT_EQ(ReadLE32(empty.data() + 0x30), 180u);
    EXPECT_EQ(ReadLE32(empty.data() + 0x38), 0u);
    EXPECT_EQ(ReadLE32(empty.data() + 0x50), 180u);
    EXPECT_EQ(ReadLE32(empty.data() + 0x68), 180u);
    EXPECT_EQ(empty.size(), 180u + 400u);

    // A party of one: its entry, then its record, then the global entries.
    gam_writer::Game g;
    g.party = {Member(0, "Talvin")};
    ASSERT_TRUE(Load(gam_writer::Write(g)));
    Bytes one = Save();
    uint32_t nRecord = ReadLE32(one.data() + 180 + 8);
    EXPECT_EQ(ReadLE32(one.data() + 0x24), 1u);
    EXPECT_EQ(ReadLE32(one.data() + 180 + 4), 180u + 352u);
    EXPECT_EQ(ReadLE32(one.data() + 0x30), 180u + 352u + nRecord);
    EXPECT_EQ(ReadLE32(one.data() + 0x50), 180u + 352u + nRecord);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.data() + 180 + 0x0C), 6), "*EMBER");
}

TEST_F(GameFileTest, SaveAndLoadEachReportFiveMillionProgressUnits)
{
    CProgressBar& bar = m_pApp->GetProgressBar();
    for (int nMembers : {0, 2}) {
        SCOPED_TRACE(nMembers);
        m_pGame->DestroyGame(0, 0);
        m_pGame->SetLoadingGame(1);
        gam_writer::Game g;
        for (int i = 0; i < nMembers; i++)
            g.party.push_back(Member(uint16_t(i), "Talvin"));
        Bytes bytes = gam_writer::Write(g);
        bar.SetProgress(0);
        ASSERT_TRUE(m_pGame->UnmarshalGameFile(bytes.data(), uint32_t(bytes.size()), 1));
        EXPECT_EQ(bar.GetProgress(), 5000000);
        bar.SetProgress(0);
        uint8_t* pData = nullptr;
        uint32_t nSize = 0;
        m_pGame->MarshalGameFile(pData, nSize, 1);
        delete[] pData;
        EXPECT_EQ(bar.GetProgress(), 5000000);
    }
}

TEST_F(GameFileTest, SignatureFollowsTheExpansionCampaignAndBothRead)
{
    for (int32_t b : {0, 1}) {
        m_pGame->SetExpansionCampaign(b);
        Bytes bytes = Save();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), b ? "GAMEV2.1" : "GAMEV2.0");
        EXPECT_TRUE(Load(bytes));
        EXPECT_EQ(m_pGame->IsExpansionCampaign(), b);  // loading leaves the choice alone
    }
}

TEST_F(GameFileTest, GameTypesSetTheRulesReputationAndExperienceCap)
{
    struct Case {
        uint32_t nType;
        int16_t nReputation;  // after the load
        uint32_t nXP;         // of a creature saved with 5,000,000
        int32_t nNewAreas;
        int32_t nExpansion;
        uint32_t nWritten;    // game type written next
    } cases[] = {
        {0, 100, 161000, 0, 0, 3},
        {1, 100, 161000, 0, 0, 3},
        {3, 120, 2950000, 1, 0, 4},
        {4, 120, 5000000, 1, 0, 4},
        {5, 120, 5000000, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        m_pGame->DestroyGame(0, 0);
        m_pGame->SetNewAreasFlag(0);
        m_pGame->SetExpansionRules(0);
        gam_writer::Game g;
        g.gameType = c.nType;
        g.reputation = 120;
        gam_writer::Entry global = Member(0, "");
        global.partyIndex = 0xFFFF;
        global.record = Record(5000000);
        g.globals = {global};
        ASSERT_TRUE(Load(gam_writer::Write(g)));
        EXPECT_EQ(m_pGame->GetReputationRaw(), c.nReputation);
        CGameSprite* pGlobal = Sprite(FirstLeftId());
        ASSERT_NE(pGlobal, nullptr);
        EXPECT_EQ(pGlobal->GetBaseXP(), c.nXP);
        EXPECT_EQ(m_pGame->GetNewAreasFlag(), c.nNewAreas);
        EXPECT_EQ(m_pGame->GetExpansionRules(), c.nExpansion);
        EXPECT_EQ(ReadLE32(Save().data() + 0x64), c.nWritten);
    }
}

TEST_F(GameFileTest, EntriesWithoutARecordAreSkippedAndNamedOnesComeFromTheirResource)
{
    gam_writer::Game g;
    gam_writer::Entry empty = Member(0, "");
    empty.partyIndex = 0xFFFF;
    empty.record.clear();  // '*' but no record
    gam_writer::Entry named = Member(0, "");
    named.resRef = "ORVANTH";
    named.record.clear();
    g.globals = {empty, named};
    ASSERT_TRUE(Load(gam_writer::Write(g)));
    ASSERT_EQ(m_pGame->GetLeftParty().GetCount(), 1);
    CGameSprite* pBuilt = Sprite(FirstLeftId());
    ASSERT_NE(pBuilt, nullptr);
    EXPECT_STREQ(pBuilt->GetScriptName(), "ORVANTH");
}

TEST_F(GameFileTest, DamagedFilesAreRefusedAndChangeNothing)
{
    const Bytes good = gam_writer::Write(FullGame());
    struct Case {
        const char* pszWhat;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"short", [](Bytes& b) { b.resize(100); }},
        {"signature", [](Bytes& b) { memcpy(b.data(), "GAMEV3.0", 8); }},
        {"seven party entries", [](Bytes& b) { WriteLE32(b.data() + 0x24, 7); }},
        {"formation 7", [](Bytes& b) { WriteLE16(b.data() + 0x0C, 7); }},
        {"party past the end", [](Bytes& b) { WriteLE32(b.data() + 0x20, uint32_t(b.size()) - 100); }},
        {"huge global count", [](Bytes& b) { WriteLE32(b.data() + 0x34, 0xFFFFFFFF); }},
        {"record past the end", [](Bytes& b) { WriteLE32(b.data() + 180 + 4, uint32_t(b.size())); }},
        {"record size huge", [](Bytes& b) { WriteLE32(b.data() + 180 + 8, 0xFFFFFFF0); }},
        {"variables past the end", [](Bytes& b) { WriteLE32(b.data() + 0x3C, 0x10000000); }},
        {"journal past the end", [](Bytes& b) { WriteLE32(b.data() + 0x50, 0xFFFFFFF8); }},
        {"familiar block past the end", [](Bytes& b) { WriteLE32(b.data() + 0x68, uint32_t(b.size()) - 8); }},
        {"familiar count huge",
         [](Bytes& b) { WriteLE32(b.data() + ReadLE32(b.data() + 0x68) + 76, 0xFFFFFFFF); }},
        {"location list past the end", [](Bytes& b) { WriteLE32(b.data() + 0x7C, 0x20000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(Load(bytes));
        EXPECT_EQ(m_pGame->GetNumCharacters(), 0);
        EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 0);
        EXPECT_EQ(m_pGame->GetPartyGold(), 0u);
        EXPECT_EQ(m_pGame->GetJournal().CountAll(), 0);
        EXPECT_EQ(m_pGame->GetGlobalVariables().GetCount(), 0);
        EXPECT_EQ(m_pGame->GetSavedLocations(1).GetCount(), 0);
    }
    EXPECT_TRUE(Load(good));
}

// The journal's count travels in 32 bits: a journal filled to its limit is
// saved and loaded whole, one entry more is refused with a log line, and a
// file that announces more is refused.
TEST_F(GameFileTest, JournalLimitHoldsThroughASaveAndALoad)
{
    const uint32_t nMax = CGameJournal::kMaxEntries;
    Bytes records(size_t(nMax) * gam_writer::kJournalSize);
    for (uint32_t i = 0; i < nMax; i++) {
        uint8_t* pRecord = records.data() + size_t(i) * gam_writer::kJournalSize;
        WriteLE32(pRecord, 400000 + i);
        pRecord[8] = uint8_t(i % CGameJournal::kChapters);
        pRecord[11] = 0xFF;
    }
    CGameJournal& journal = m_pGame->GetJournal();
    journal.ImportEntries(records.data(), nMax);
    ASSERT_EQ(journal.CountAll(), nMax);
    {
        CLogLines log;
        EXPECT_FALSE(journal.AddEntryAt(399999, 0, 0, CGameJournal::kNote));
        EXPECT_TRUE(log.Has("Journal: full at 65536 entries; entry 399999")) << log.Text();
    }
    EXPECT_EQ(journal.CountAll(), nMax);

    Bytes saved = Save();
    EXPECT_EQ(ReadLE32(saved.data() + 0x4C), nMax);
    EXPECT_EQ(ReadLE32(saved.data() + 0x68), ReadLE32(saved.data() + 0x50) + nMax * gam_writer::kJournalSize);
    m_pGame->DestroyGame(0, 0);
    m_pGame->SetLoadingGame(1);
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_pGame->GetJournal().CountAll(), nMax);
    Bytes again = Save();
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_EQ(ReadLE32(again.data() + 0x4C), nMax);

    m_pGame->DestroyGame(0, 0);
    gam_writer::Game g;
    g.journal.resize(size_t(nMax) + 1, {1, 0, 0, 0, 0, 0xFF});
    CLogLines log;
    EXPECT_FALSE(Load(gam_writer::Write(g)));
    EXPECT_TRUE(log.Has("more journal entries than a journal holds")) << log.Text();
}

// Entries that all name one embedded record would each copy it: a file of
// 4 MB would take the memory of 200 records. Such a file is refused before
// anything is built, and the load stays near the file's size.
TEST_F(GameFileTest, SharedRecordIsRefusedAndMemoryStaysNearTheFileSize)
{
    constexpr size_t kRecordBytes = size_t(4) << 20;
    gam_writer::Game g;
    gam_writer::Entry first;
    first.resRef = "*EMBER";
    first.record = Record();
    first.record.resize(kRecordBytes);
    g.globals.assign(200, gam_writer::Entry{});
    g.globals[0] = first;
    for (size_t i = 1; i < g.globals.size(); i++)
        g.globals[i].resRef = "*EMBER";
    Bytes file = gam_writer::Write(g);
    uint8_t* pEntries = file.data() + ReadLE32(file.data() + 0x30);
    for (size_t i = 1; i < g.globals.size(); i++)
        memcpy(pEntries + i * gam_writer::kEntrySize + 4, pEntries + 4, 8);  // the first one's offset and size

    rusage before = {};
    getrusage(RUSAGE_SELF, &before);
    CLogLines log;
    EXPECT_FALSE(Load(file));
    EXPECT_TRUE(log.Has("share creature records")) << log.Text();
    EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 0);
    rusage after = {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(size_t(after.ru_maxrss - before.ru_maxrss) * 1024, 4 * file.size());

    // The same file with its own record in the first entry only loads.
    for (size_t i = 1; i < g.globals.size(); i++)
        memset(pEntries + i * gam_writer::kEntrySize + 4, 0, 8);
    EXPECT_TRUE(Load(file));
}

// More than 65,535 GLOBAL variables are all written (the count is 32 bits)
// and all read back.
TEST_F(GameFileTest, GlobalsPastU16AreSavedAndReadBack)
{
    constexpr int32_t kVariables = 70000;
    for (int32_t i = 0; i < kVariables; i++) {
        CGameVariable variable;
        variable.SetName(("TALLY" + std::to_string(i)).c_str());
        variable.m_nValue = i;
        m_pGame->GetGlobalVariables().Add(variable);
    }
    int nStored = m_pGame->GetGlobalVariables().GetCount();
    ASSERT_GE(nStored, kVariables);
    Bytes saved = Save();
    EXPECT_EQ(ReadLE32(saved.data() + 0x3C), uint32_t(nStored));
    m_pGame->DestroyGame(0, 0);
    m_pGame->SetLoadingGame(1);
    m_pGame->GetGlobalVariables().Clear();
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_pGame->GetGlobalVariables().GetCount(), nStored);
    for (int32_t i : {0, 65534, 65535, 65536, kVariables - 1}) {
        const CGameVariable* pVariable = m_pGame->GetGlobalVariables().Find(("TALLY" + std::to_string(i)).c_str());
        ASSERT_NE(pVariable, nullptr) << i;
        EXPECT_EQ(pVariable->m_nValue, i);
    }
}


// The interface flags that live in the world screen's controls come back
// through them: the party-AI button is clicked when the switch differs from
// the file, and the first active panel of each group has its control feel
// the button let go over it (an inactive control feels nothing).
namespace {

// A world-screen button that reports its clicks and the button let go
// over it.
class CReportingButton : public CUIControlButton {
public:
    CReportingButton(CUIPanel* pPanel, uint32_t nId, std::function<void(const std::string&, const CPoint&)> report)
        : CUIControlButton(pPanel, nId), m_report(std::move(report)) {}
    void OnLButtonUp(const CPoint& pt) override { m_report("up", pt); }
    void OnLButtonClick(const CPoint& pt) override { m_report("click", pt); }

private:
    std::function<void(const std::string&, const CPoint&)> m_report;
};

}  // namespace

TEST_F(GameFileTest, GameFileFlagsReachTheWorldScreensControls)
{
    CUIManager* pManager = m_pApp->GetWorldScreen()->GetManager();
    std::vector<std::string> events;
    auto addControl = [&](uint32_t nPanel, bool bPanelActive, uint32_t nControl, bool bActive) {
        CUIPanel* pPanel = pManager->GetPanel(nPanel);
        if (pPanel == nullptr) {
            pPanel = new CUIPanel(pManager, nPanel, CPoint(0, 0), CSize(100, 100));
            pManager->AddPanel(pPanel);
        }
        pPanel->SetActive(bPanelActive);
        std::string name = std::to_string(nPanel) + "." + std::to_string(nControl);
        auto* pControl = new CReportingButton(pPanel, nControl, [this, &events, name](const std::string& what,
                                                                                      const CPoint& pt) {
            if (what == "up") {
                events.push_back(name + " up " + std::to_string(pt.x) + "," + std::to_string(pt.y));
                return;
            }
            // The world screen's party-AI button toggles the switch.
            events.push_back(name + " click");
            m_pGame->SetPartyAI(!m_pGame->GetPartyAI());
        });
        pControl->SetActive(bActive);
        pControl->SetPosition(CPoint(int(nPanel), int(nControl) + 40));
        pPanel->AddControl(pControl);
        return pControl;
    };
    addControl(1, true, 6, true);
    addControl(4, false, 2, true);   // bit 1: an inactive panel is passed over
    addControl(14, true, 0, true);   // for the first active one
    addControl(31, true, 0, true);
    addControl(12, true, 0, false);  // bit 2: the first active panel's control is inactive
    addControl(22, true, 0, true);

    struct Case {
        uint32_t flags;
        bool bPartyAIBefore;
        bool bPartyAIAfter;
        std::vector<std::string> events;
    } cases[] = {
        {0x00, true, true, {}},
        {0x01, true, false, {"1.6 click"}},
        {0x00, false, true, {"1.6 click"}},
        {0x02, true, true, {"14.0 up 14,40"}},
        {0x06, true, true, {"14.0 up 14,40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        m_pGame->DestroyGame(0, 0);
        m_pGame->SetPartyAI(c.bPartyAIBefore);
        events.clear();
        gam_writer::Game g;
        g.flags = c.flags;
        ASSERT_TRUE(Load(gam_writer::Write(g)));
        EXPECT_EQ(m_pGame->GetPartyAI(), c.bPartyAIAfter);
        EXPECT_EQ(events, c.events);
    }
}

// A game saved in the middle of rain loads with its master area master
// again and the rain at the step the word names, drawn over that area.
TEST_F(GameFileTest, SavedWeatherComesBackOverTheMasterArea)
{
    CGameArea* pArea = m_pGame->LoadArea("OSTWX3", 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    m_pGame->SetMasterArea(pArea);
    m_pGame->GetOptions().m_bWeatherEnabled = 1;
    CAreaWeather& weather = m_pApp->GetWorldScreen()->GetWeather();
    constexpr uint32_t P = CAreaWeather::kStep;
    m_pGame->GetWorldTimer().SetGameTime(15000);
    weather.SetWeather(pArea, 15000, CAreaWeather::kRain);
    // Saved times are whole seconds of 15 ticks.
    m_pGame->GetWorldTimer().SetGameTime(15000 + 2 * P + 15);
    weather.Update();
    const uint16_t nWord = weather.GetStateWord();
    ASSERT_EQ(nWord, CAreaWeather::kRain | 8 | 0x100);
    const Bytes saved = Save();
    ASSERT_EQ(ReadLE16(saved.data() + 0x1E), nWord);

    m_pGame->DestroyGame(0, 0);
    ASSERT_EQ(weather.GetKind(), CAreaWeather::kNone);
    m_pGame->SetLoadingGame(1);
    ASSERT_TRUE(Load(saved));
    CGameArea* pMaster = m_pGame->GetMasterArea();
    ASSERT_NE(pMaster, nullptr);
    EXPECT_EQ(pMaster->GetResRef(), "OSTWX3");
    EXPECT_EQ(weather.GetStateWord(), nWord);
    EXPECT_TRUE(weather.GetRain().IsStarted());
    EXPECT_EQ(weather.GetRain().GetDensity(), 50);
    EXPECT_EQ(weather.GetTint(), CAreaWeather::kFullTint);
    EXPECT_EQ(pMaster->GetAreaView().GetLimitColor(), CAreaWeather::kFullTint);
    EXPECT_EQ(pMaster->GetAreaView().GetWantedRainLevel(), 8);
    // From there the episode runs on: the next step is a full step away.
    EXPECT_EQ(weather.GetNextStep(), 15000 + 2 * P + 15 + P);
}

}  // namespace
