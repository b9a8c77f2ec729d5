// Rule queries that answer texts and looks from the fixture set.

#include <gtest/gtest.h>

#include <memory>

#include "game/rule_fixture.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

TEST_F(RuleTest, AnimationTables)
{
    Start();
    const CGameRules& rules = Rules();
    char chArmor = 0, chBase = 0, chSpecific = 0;
    uint8_t bLie = 9, bInfra = 9, nBlood = 0, nChunks = 0, nSpace = 0;
    int32_t bDouble = 9, bHelmet = 9, bSplit = 9, bFalse = 9, nFreq = 0;
    CString strHeight = "KEEP", strHelmet, strShield, strRes, strPaperDoll = "KEEP", strShadow;
    EXPECT_EQ(rules.GetAnimationAttributes(0x7000, &chArmor, &bLie, &bInfra, &bDouble, &bHelmet, &bSplit, &nBlood,
                                           &nChunks, &bFalse, &strHeight, &strHelmet, &strShield, &nFreq, &nSpace,
                                           &strRes, &strPaperDoll, &chBase, &chSpecific, &strShadow),
              1);
    EXPECT_EQ(chArmor, '4');
    EXPECT_EQ(std::vector<int>({bLie, bInfra, bDouble, bHelmet, bSplit, bFalse}),
              std::vector<int>({1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(nBlood, 44);  // 300 in 8 bits
    EXPECT_EQ(nChunks, 47);
    EXPECT_EQ(strHeight, "KEEP");   // "NONE" keeps the caller's
    EXPECT_EQ(strHelmet, "none");   // only "NONE" exactly
    EXPECT_EQ(strShield, "WP");
    EXPECT_EQ(nFreq, 9);
    EXPECT_EQ(nSpace, 3);
    EXPECT_EQ(strRes, "ORVA");
    EXPECT_EQ(strPaperDoll, "KEEP");
    EXPECT_EQ(chBase, 'L');
    EXPECT_EQ(chSpecific, 'H');
    EXPECT_EQ(strShadow, "ORVSHD");

    // Only the outputs asked for are set; an id without a row sets none.
    nFreq = -1;
    EXPECT_EQ(rules.GetAnimationAttributes(28673, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, &nFreq, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(nFreq, 5);
    nFreq = -1;
    EXPECT_EQ(rules.GetAnimationAttributes(0x6000, &chArmor, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, &nFreq, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(nFreq, -1);
    EXPECT_EQ(chArmor, '4');

    EXPECT_EQ(rules.GetAnimationSpeed(0x7000, 6), 9);
    EXPECT_EQ(rules.GetAnimationSpeed(0x7001, 6), 6);
    // The answers kept for later builds follow the table when it changes:
    // a row written, a row added.
    EXPECT_EQ(rules.GetAnimationSpeed(0x7001, 7), 7);
    ASSERT_EQ(sql_exec(g_pDatabase, "UPDATE EXTSPEED SET SPEED = '4';"), 1);
    ASSERT_EQ(sql_exec(g_pDatabase, "INSERT INTO EXTSPEED( row, SPEED ) VALUES( '28673', '3' );"), 1);
    EXPECT_EQ(rules.GetAnimationSpeed(0x7000, 6), 4);
    EXPECT_EQ(rules.GetAnimationSpeed(0x7001, 6), 3);
    // ... and a table dropped: no row answers any more.
    ASSERT_EQ(sql_exec(g_pDatabase, "DROP TABLE EXTSPEED;"), 1);
    EXPECT_EQ(rules.GetAnimationSpeed(0x7000, 6), 6);

    CGameSprite* pFighter = Creature(Klass(2));
    rules.GetDefaultColors(*pFighter);
    const uint8_t* pColors = pFighter->GetBaseColors();
    EXPECT_EQ(std::vector<int>(pColors, pColors + 7), (std::vector<int>{21, 22, 23, 31, 24, 25, 32}));
    // No column for the thief: the default cell, 7; an elf has no race column.
    CGameSprite* pThief = Creature(Klass(4, 0x4000, 0, 2));
    rules.GetDefaultColors(*pThief);
    pColors = pThief->GetBaseColors();
    EXPECT_EQ(std::vector<int>(pColors, pColors + 7), (std::vector<int>{7, 7, 7, 0, 7, 7, 0}));
}

TEST_F(RuleTest, ClassTexts)
{
    Start();
    const CGameRules& rules = Rules();
    EXPECT_EQ(rules.GetRaceTextStrref1(1), 101);
    EXPECT_EQ(rules.GetRaceTextStrref(2), 202);
    EXPECT_EQ(rules.GetRaceStrref(1), 103);
    EXPECT_EQ(rules.GetRaceStrref(0), -1);  // the row without a number does not match
    EXPECT_EQ(rules.GetRaceStrref(3), -1);

    struct Case {
        int32_t (CGameRules::*pfn)(int32_t, uint32_t, uint32_t) const;
        int32_t nClass;
        uint32_t nKit, nFlags;
        int32_t nStrref;
    };
    const Case cases[] = {
        {&CGameRules::GetClassLowerStrref, 2, 0, 0, 2000},
        {&CGameRules::GetClassLowerStrref, 2, 0x4000, 0, 2000},
        {&CGameRules::GetClassMixedStrref, 2, 0x4005, 0, 2502},  // searched as 5
        {&CGameRules::GetClassTextStrref, 2, 1, 0, 2101},
        {&CGameRules::GetClassLowerStrref, 2, 0, 0x200, 2900},
        {&CGameRules::GetClassLowerStrref, 4, 0, 0x400, -1},  // only ordinary rows
        {&CGameRules::GetClassLowerStrref, 2, 2, 0, -1},      // no retry
        {&CGameRules::GetClassTextStrref2, 2, 2, 0, 2003},    // retried without kit
        {&CGameRules::GetClassTextStrref3, 2, 1, 0, 2104},
        {&CGameRules::GetClassTextStrref3, 6, 0, 0, -1},
        {&CGameRules::GetClassTextStrref2, 9, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ((rules.*c.pfn)(c.nClass, c.nKit, c.nFlags), c.nStrref) << c.nClass << "/" << c.nKit;
}

TEST_F(RuleTest, ClassTextsOfAnOldTable)
{
    WriteOverride("CLASTEXT.2da", rule_tables::TwoDA("-1", {"CLASSID", "KIT", "LOWER", "TEXT", "MIXED", "X", "FLAG"},
                                                     {{"PALADIN", "6", "16384", "6000", "6001", "6002", "0", "0"}}));
    Start();
    EXPECT_EQ(Rules().GetClassTextStrref3(6, 0, 0), 19620);
    EXPECT_EQ(Rules().GetClassTextStrref3(12, 0, 0), 19621);
    EXPECT_EQ(Rules().GetClassTextStrref3(2, 0, 0), -1);
    EXPECT_EQ(Rules().GetClassLowerStrref(6, 0, 0), 6000);
}

TEST_F(RuleTest, ClassTextsOfClassNamesSetTheirTokens)
{
    Start();
    const CGameRules& rules = Rules();
    CTlkTable& tlk = m_pApp->GetTlkTable();
    auto token = [&](const char* pszName) {
        CString str;
        tlk.m_tokens.Lookup(pszName, str);
        return std::string(static_cast<const char*>(str));
    };
    CString strName;
    rules.GetClassNameLower(2, 0x4000, 0, strName, nullptr);
    EXPECT_EQ(strName, "T2000");
    EXPECT_EQ(token("FIGHTERTYPE"), "T10086");
    EXPECT_EQ(token("MAGESCHOOL"), "T18039");
    rules.GetClassNameMixed(2, 2, 0, strName, nullptr);  // no row for kit 2: the class's
    EXPECT_EQ(strName, "T2002");
    EXPECT_EQ(token("FIGHTERTYPE"), "T16799");
    EXPECT_EQ(token("MAGESCHOOL"), "T9987");

    // A human: fighter kit 1 from its race's kit table, the school of the
    // first "1" in its column.
    CGameSprite* pHuman = Creature(Klass(1));
    rules.GetClassNameLower(1, 0x4000, 0, strName, pHuman);
    EXPECT_EQ(strName, "T1000");
    EXPECT_EQ(token("FIGHTERTYPE"), "T2100");
    EXPECT_EQ(token("MAGESCHOOL"), "T1100");
    // An elf: no fighter kit; its first cell is "1", so the kit names the school.
    CGameSprite* pElf = Creature(Klass(1, 0x40, 0, 2));
    rules.GetClassNameMixed(1, 0x40, 0, strName, pElf);
    EXPECT_EQ(strName, "T1102");
    EXPECT_EQ(token("FIGHTERTYPE"), "T16799");
    EXPECT_EQ(token("MAGESCHOOL"), "T1102");

    // A custom class name wins, except for the former class of a dual class.
    CGameSprite* pDual = Creature(Klass(9, 0x4000, 0x8));
    pDual->GetActiveStats().SetStat(CDerivedStats::kCustomClassNameLower, 555);
    rules.GetClassNameLower(4, 0x4000, 0, strName, pDual);
    EXPECT_EQ(strName, "T555");
    rules.GetClassNameLower(2, 0x4000, 0, strName, pDual);
    EXPECT_EQ(strName, "T2000");
}

TEST_F(RuleTest, ChapterTables)
{
    using rule_tables::TwoDA;
    WriteOverride("CHPTXT1.2da", TwoDA("*", {"0", "1", "2", "3"},
                                       {{"SWITCH", "RACE", "REPUTATION", "DEFAULT", "NONE"},
                                        {"DEFAULT", "1", "2", "x", "4"},
                                        {"HUMAN", "500", "501", "502", "503"},
                                        {"GOOD_REPUTATION", "600", "601", "602", "603"},
                                        {"BAD_REPUTATION", "700", "701", "702", "703"},
                                        {"GOOD_POWER", "NONE", "SPGOOD", "SPLATE", "X"},
                                        {"BAD_POWER", "NONE", "none", "NONE", "X"},
                                        {"BMP", "PIC0", "*", "PIC2", "PIC3"}}));
    WriteOverride("CHPTXT2.2da", TwoDA("0", {"0"}, {{"SWITCH", "DEFAULT"}, {"DEFAULT", "9"}, {"BMP", "PIC9"}}));
    WriteOverride("CHPTXT3.2da", TwoDA("*", {"0", "1"},
                                       {{"SWITCH", "CLASS", "NONE"}, {"FIGHTER", "42", "1"}, {"BMP", "PICF", "X"}}));
    Start();
    const CGameRules& rules = Rules();
    auto texts = [&](const char* pszTable, uint16_t nReputation, CResRef& power) {
        CResRef table;
        table = pszTable;
        std::unique_ptr<CDWordList> pList(rules.GetChapterTexts(table, 1, 2, nReputation, power));
        std::vector<uint32_t> numbers;
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
            numbers.push_back(pList->GetNext(pos));
        return numbers;
    };
    CResRef power;
    // Column 2 has no number: it repeats the one before.
    EXPECT_EQ(texts("CHPTXT1", 10, power), (std::vector<uint32_t>{500, 601, 601}));
    EXPECT_EQ(power.GetResRefStr(), "SPGOOD");
    EXPECT_EQ(texts("CHPTXT1", 9, power), (std::vector<uint32_t>{500, 701, 701}));
    EXPECT_FALSE(power.IsValid());  // every bad power cell is "NONE"
    EXPECT_EQ(texts("CHPTXT3", 9, power), (std::vector<uint32_t>{42}));
    EXPECT_TRUE(texts("NOCHAP", 9, power).empty());
    EXPECT_FALSE(power.IsValid());

    auto pictures = [&](const char* pszTable, CResRef& resRef) {
        CResRef table;
        table = pszTable;
        CTypedPtrList<CResRef*> list;
        rules.GetChapterPictures(table, 1, 2, 10, resRef, list);
        std::vector<std::string> names;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            names.push_back(std::string(list.GetNext(pos)->GetResRefStr()));
        list.DeleteAll();
        return names;
    };
    CResRef resRef;
    EXPECT_EQ(pictures("CHPTXT1", resRef), (std::vector<std::string>{"PIC0", "PIC2"}));
    EXPECT_FALSE(resRef.IsValid());
    resRef = "SPKEEP";
    EXPECT_TRUE(pictures("CHPTXT2", resRef).empty());  // the default cell is not "*"
    EXPECT_EQ(resRef.GetResRefStr(), "SPKEEP");
    resRef = "";
    EXPECT_TRUE(pictures("CHPTXT2", resRef).empty());
    EXPECT_FALSE(resRef.IsValid());

    CString strTitle, strText;
    rules.GetScriptDescription("WTASIGHT", strTitle, strText);
    EXPECT_EQ(strTitle, "T300");
    EXPECT_EQ(strText, "T301");
    rules.GetScriptDescription("BADSCRPT", strTitle, strText);
    EXPECT_EQ(strTitle, "T310");
    EXPECT_EQ(strText, "T311");
    CString strToken;
    EXPECT_TRUE(m_pApp->GetTlkTable().m_tokens.Lookup("script", strToken));
    EXPECT_EQ(strToken, "BADSCRPT");
    rules.GetStatDescription(12, strText);
    EXPECT_EQ(strText, "T320");
    rules.GetMovieDescription("INTRO", strText);
    EXPECT_EQ(strText, "T330");
    rules.GetSpellDescription("SPWI101", strText);
    EXPECT_EQ(strText, "T340");
}

TEST_F(RuleTest, CharacterTexts)
{
    Start();
    const CGameRules& rules = Rules();
    CString strText;
    rules.GetRaceName(strText, 1);
    EXPECT_EQ(strText, "T103");
    CGameRules::GetAlignmentText(0x12, strText);
    EXPECT_EQ(strText, "T1104");
    CGameRules::GetAlignmentText(0x13, strText);
    EXPECT_EQ(strText, "T1103");
    CGameRules::GetGenderName(2, strText);
    EXPECT_EQ(strText, "T1051");
    CString strInvalid;
    m_pApp->FetchString(strInvalid, uint32_t(-1));
    CGameRules::GetAlignmentText(0x14, strText);
    EXPECT_EQ(strText, strInvalid);
    CGameRules::GetGenderName(0, strText);
    EXPECT_EQ(strText, strInvalid);

    EXPECT_EQ(rules.GetReputationText(1), 351);
    CResRef spell;
    spell = "SPWI101";
    EXPECT_EQ(rules.GetTooltipValue(spell, 0), 360);
    EXPECT_EQ(rules.GetTooltipValue(spell, 1), 361);

    struct Slot {
        uint8_t nKind;
        const char* pszText;
        bool bFlag;
    };
    const Slot slots[] = {{0, "SEL", true}, {1, "ATK", false}, {9, "", false}};
    for (const Slot& s : slots) {
        EXPECT_EQ(rules.GetCreatureSoundSlot(strText, s.nKind), s.bFlag);
        EXPECT_EQ(strText, s.pszText);
    }

    struct Environment {
        const char* pszKey;
        bool bFound;
        uint32_t nPreset;
        float fDamping, fDecay, fVolume, fReverb;
    };
    const Environment environments[] = {
        {"CAVE", true, 25, 0.0f, 0.1f, 0.5f, 1.0f},
        {"HALL", true, 25, 0.25f, 100.0f, 1.0f, 0.75f},
        {"NOWHERE", false, 7, 7, 7, 7, 7},  // no such environment
        {"ATTIC", false, 7, 7, 7, 7, 7},    // the default cell
    };
    for (const Environment& e : environments) {
        uint32_t nPreset = 7;
        float f[4] = {7, 7, 7, 7};
        EXPECT_EQ(rules.GetSoundEnvironment(e.pszKey, nPreset, f[0], f[1], f[2], f[3]), e.bFound) << e.pszKey;
        EXPECT_EQ(nPreset, e.nPreset);
        EXPECT_FLOAT_EQ(f[0], e.fDamping);
        EXPECT_FLOAT_EQ(f[1], e.fDecay);
        EXPECT_FLOAT_EQ(f[2], e.fVolume);
        EXPECT_FLOAT_EQ(f[3], e.fReverb);
    }
    // The application's hook hands every value on, the reverb level too.
    uint32_t nPreset = 0;
    float fDamping = -1, fDecay = -1, fVolume = -1, fReverb = -1;
    EXPECT_EQ(m_pApp->GetSoundEnvironment("HALL", &nPreset, &fDamping, &fDecay, &fVolume, &fReverb), 1);
    uint32_t nRulePreset = 0;
    float rule[4] = {};
    ASSERT_TRUE(rules.GetSoundEnvironment("HALL", nRulePreset, rule[0], rule[1], rule[2], rule[3]));
    EXPECT_EQ(nPreset, nRulePreset);
    EXPECT_FLOAT_EQ(fDamping, rule[0]);
    EXPECT_FLOAT_EQ(fDecay, rule[1]);
    EXPECT_FLOAT_EQ(fVolume, rule[2]);
    EXPECT_FLOAT_EQ(fReverb, rule[3]);

    EXPECT_EQ(rules.GetJoinDialog("ORVANTH"), "ORVANJ");
    EXPECT_EQ(rules.GetLoadingHintCount(), 2);
    EXPECT_EQ(rules.GetLoadingHint(1), 371);
    EXPECT_EQ(rules.GetNPCLevelTable().GetAt("LEVEL", "ORVANTH"), "3");
    m_pGame->SetExpansionRules(1);
    EXPECT_EQ(rules.GetJoinDialog("ORVANTH"), "ORVAN25J");
    EXPECT_EQ(rules.GetInteractionDialog("ORVANTH"), "B25ORVAN");
    EXPECT_EQ(rules.GetLoadingHintCount(), 1);
    EXPECT_EQ(rules.GetLoadingHint(0), 380);
    EXPECT_EQ(rules.GetNPCLevelTable().GetAt("LEVEL", "ORVANTH"), "9");
}

TEST_F(RuleTest, CharacterTextsMoviesWithASoundOverrideAreUnlocked)
{
    Start();
    m_pApp->UnlockMovie("SNDMOVIE");
    m_pApp->UnlockMovie("MUTEMOV");  // its cell is the table's default
    m_pApp->UnlockMovie("NOMOVIE");
    std::unique_ptr<CStringList> pList(m_pApp->GetUnlockedMovies());
    std::vector<std::string> names;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
        names.push_back(std::string(static_cast<const char*>(pList->GetNext(pos))));
    EXPECT_EQ(names, std::vector<std::string>{"SNDMOVIE"});
}
