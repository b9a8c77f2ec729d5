// Game variables: the exact slot of a name, normalised names, replacement,
// doubling, export order and names that fill the record.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "foundation/StringDBCS.h"
#include "game/ObjectTable.h"
#include "script/VariableTable.h"

namespace {

CGameVariable Variable(const char* pszName, int32_t nValue)
{
    CGameVariable variable;
    variable.SetName(pszName);
    variable.m_nValue = nValue;
    return variable;
}

struct HashCase {
    const char* pszName;
    int32_t nSlot16;
    int32_t nSlot512;
    int32_t nSlot100;  // a size that is no power of two
};

// Worked out by hand: "A" is 65 % 47 = 18, times 2 = 36; sum 36 and product
// 36 % N. A byte of 0xE9 counts as -23, which is 19 modulo 47 as an unsigned
// 32-bit number. The 25th and 26th characters weigh 91 and 93.
TEST(VariableTableTest, HashGivesTheWorkedSlots)
{
    const HashCase cases[] = {
        {"A", 8, 72, 72}, {"AB", 1, 97, 45}, {"\xE9", 12, 76, 76}, {"CHAPTER", 12, 156, 68},
        {"ZZZZZZZZZZZZZZZZZZZZZZZZZZ", 3, 275, 47}, {"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", 10, 186, 46},
    };
    CVariableTable small(16);
    CVariableTable large(512);
    CVariableTable odd(100);
    for (const HashCase& c : cases) {
        EXPECT_EQ(small.Hash(c.pszName), c.nSlot16) << c.pszName;
        EXPECT_EQ(large.Hash(c.pszName), c.nSlot512) << c.pszName;
        EXPECT_EQ(odd.Hash(c.pszName), c.nSlot100) << c.pszName;
    }
}

TEST(VariableTableTest, NamesAreNormalisedAndAddReplaces)
{
    CVariableTable table;
    CGameVariable variable = Variable("  my var ", 7);
    variable.m_nInt = 11;
    ASSERT_TRUE(table.Add(variable));
    EXPECT_STREQ(variable.m_szName, "MYVAR");  // written back into the caller's record
    ASSERT_NE(table.Find("MYVAR"), nullptr);
    EXPECT_EQ(table.Find("m y v a r")->m_nValue, 7);

    CGameVariable second = Variable("MyVar", 8);
    ASSERT_TRUE(table.Add(second));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.Find("MYVAR")->m_nValue, 8);
    EXPECT_EQ(table.Find("MYVAR")->m_nInt, 0);  // the whole record is replaced

    CGameVariable blanks = Variable("   ", 1);
    EXPECT_FALSE(table.Add(blanks));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.Find("MYVA"), nullptr);

    table.Clear();
    EXPECT_EQ(table.GetSize(), CVariableTable::kCapacity);
    EXPECT_EQ(table.Find("MYVAR"), nullptr);
    CGameVariable* pExported = reinterpret_cast<CGameVariable*>(1);
    uint32_t nCount = 1;
    table.Export(pExported, nCount);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(pExported, nullptr);
}

TEST(VariableTableTest, AFullTableDoublesAndKeepsEveryVariable)
{
    CVariableTable table(16);
    for (int i = 0; i < 17; i++) {
        CGameVariable variable = Variable(("LOCAL" + std::to_string(i)).c_str(), i);
        ASSERT_TRUE(table.Add(variable));
    }
    EXPECT_EQ(table.GetSize(), 32);
    EXPECT_EQ(table.GetCount(), 17);
    for (int i = 0; i < 17; i++) {
        const CGameVariable* pVariable = table.Find(("local" + std::to_string(i)).c_str());
        ASSERT_NE(pVariable, nullptr) << i;
        EXPECT_EQ(pVariable->m_nValue, i);
    }
}

TEST(VariableTableTest, ExportFollowsSlotOrder)
{
    CVariableTable table(16);
    CGameVariable first = Variable("A", 1);   // slot 8
    CGameVariable second = Variable("AB", 2); // slot 1
    CGameVariable third = Variable("B", 3);   // 66 % 47 = 19, 38 + 6: slot 12
    table.Add(first);
    table.Add(second);
    table.Add(third);
    CGameVariable* pExported = nullptr;
    uint32_t nCount = 0;
    table.Export(pExported, nCount);
    std::unique_ptr<CGameVariable[]> owned(pExported);
    ASSERT_EQ(nCount, 3);
    EXPECT_STREQ(pExported[0].m_szName, "AB");
    EXPECT_STREQ(pExported[1].m_szName, "A");
    EXPECT_STREQ(pExported[2].m_szName, "B");
    EXPECT_EQ(pExported[2].m_nValue, 3);
}

// Names of 32 bytes come unterminated from stored records, and long names
// from scripts; both are cut to 31 characters in Find and Add alike.
TEST(VariableTableTest, LongNamesStayTerminated)
{
    const std::string strFull(32, 'Q');
    CGameVariable variable;
    memcpy(variable.m_szName, strFull.data(), 32);  // no terminator, as a file may hold it
    variable.m_nValue = 5;
    CVariableTable table;
    ASSERT_TRUE(table.Add(variable));
    EXPECT_EQ(std::string(variable.m_szName), std::string(31, 'Q'));
    ASSERT_NE(table.Find((strFull + "TAIL").c_str()), nullptr);
    EXPECT_EQ(table.Find(strFull.c_str())->m_nValue, 5);
    EXPECT_EQ(table.Find(std::string(30, 'Q').c_str()), nullptr);
}

// A name and a value stored at once (the object-name tables) give the very
// record that a record named by SetName gives through Add: blanks and case,
// the 31-character cut made before the blanks go, and the whole record
// replaced.
TEST(VariableTableTest, AddValueStoresWhatAddStores)
{
    const std::string strLong = "a b" + std::string(30, 'c') + " tail";
    const char* names[] = {"Chest of Unlit Stars", "gate", strLong.c_str(), "  ", ""};
    CVariableTable viaAdd(16);
    CVariableTable viaValue(16);
    CGameVariable old = Variable("GATE", 1);
    old.m_nInt = 9;
    viaAdd.Add(old);
    old = Variable("GATE", 1);
    old.m_nInt = 9;
    viaValue.Add(old);
    int32_t nValue = 40;
    for (const char* pszName : names) {
        CGameVariable variable = Variable(pszName, nValue);
        EXPECT_EQ(viaValue.AddValue(pszName, nValue), viaAdd.Add(variable)) << pszName;
        nValue++;
    }
    ASSERT_EQ(viaValue.GetCount(), 3);
    CGameVariable* pAdded = nullptr;
    CGameVariable* pValued = nullptr;
    uint32_t nAdded = 0, nValued = 0;
    viaAdd.Export(pAdded, nAdded);
    viaValue.Export(pValued, nValued);
    std::unique_ptr<CGameVariable[]> ownedAdded(pAdded), ownedValued(pValued);
    ASSERT_EQ(nValued, nAdded);
    EXPECT_EQ(memcmp(pValued, pAdded, nAdded * sizeof(CGameVariable)), 0);
    EXPECT_EQ(viaValue.Find("gate")->m_nInt, 0);
}

// A creature's locals become its variable-carrying effects: the old ones are
// replaced, other effects stay, and every field of a record lands where the
// effect that sets a local reads it back.
TEST(VariableTableTest, StoreAsEffectsReplacesTheCarryingEffects)
{
    CObjectTable::Clean();
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    CGameSprite& sprite = *new CGameSprite(bytes.data(), uint32_t(bytes.size()));  // the object table owns it
    CItemEffectRecord item;
    InitItemEffect(item, 187);
    // Straight into the list: the creature's intake would apply them.
    CGameEffectList& list = sprite.GetTimedEffectList();
    list.AddEffect(CGameEffect::DecodeEffect(item, CPoint(-1, -1), -1, CPoint(-1, -1), -1));  // stale
    InitItemEffect(item, 104);
    list.AddEffect(CGameEffect::DecodeEffect(item, CPoint(-1, -1), -1, CPoint(-1, -1), -1));

    CVariableTable locals(16);
    CGameVariable full = Variable("met warden", -3);
    full.m_nType = 2;
    full.m_nResType = 9;
    full.m_nInt = 77;
    full.m_fValue = -41.75;
    memcpy(full.m_szString, "FIRSTPRTSECONDPTTHIRDPRT", 24);
    locals.Add(full);
    CGameVariable plain = Variable("BELLS", 1);
    locals.Add(plain);
    locals.StoreAsEffects(sprite);

    const auto& effects = sprite.GetTimedEffectList();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects.front()->GetOpcode(), 104);
    const CEffectRecord* pFull = nullptr;
    for (auto it = std::next(effects.begin()); it != effects.end(); ++it) {
        EXPECT_EQ((*it)->GetOpcode(), 187);
        if (strcmp((*it)->GetRecord().m_szText, "METWARDEN") == 0)
            pFull = &(*it)->GetRecord();
    }
    ASSERT_NE(pFull, nullptr);
    EXPECT_EQ(int32_t(pFull->m_nParam1), -3);
    EXPECT_EQ(pFull->m_nParam2, 77u);
    EXPECT_EQ(pFull->m_nFlags, 2u);
    EXPECT_EQ(pFull->m_nParam3, 9u);
    EXPECT_EQ(int32_t(pFull->m_nParam4), -41);
    EXPECT_EQ(std::string(pFull->m_resRef, 8) + std::string(pFull->m_resRef2, 8) + std::string(pFull->m_resRef3, 8),
              "FIRSTPRTSECONDPTTHIRDPRT");

    CVariableTable empty(16);
    empty.StoreAsEffects(sprite);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects.front()->GetOpcode(), 104);
    CObjectTable::Clean();
}

// Stored as effects and read back, a creature's locals lose nothing: a
// second name of all 32 bytes (case kept) and a fractional, a huge and a
// negative floating-point field come back byte for byte. A record that
// carries only parameter 4 and the three resource names (one written
// elsewhere) gives those.
TEST(VariableTableTest, LocalsAsEffectsKeepEveryByte)
{
    CObjectTable::Clean();
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    CGameSprite& sprite = *new CGameSprite(bytes.data(), uint32_t(bytes.size()));  // the object table owns it
    const struct {
        const char* pszName;
        double fValue;
    } cases[] = {{"HALF", 0.5}, {"HUGE", 3.5e12}, {"BELOW", -41.75}, {"WHOLE", 7.0}};
    CVariableTable locals(16);
    for (const auto& c : cases) {
        CGameVariable variable = Variable(c.pszName, 11);
        variable.m_nType = 2;
        variable.m_nResType = 9;
        variable.m_nInt = -77;
        variable.m_fValue = c.fValue;
        memcpy(variable.m_szString, "firstPrtSECONDptThirdPRTlastEIGH", 32);  // no terminator
        locals.Add(variable);
    }
    locals.StoreAsEffects(sprite);
    ASSERT_EQ(sprite.GetTimedEffectList().size(), std::size(cases));

    CVariableTable restored(16);
    for (const auto& pEffect : sprite.GetTimedEffectList()) {
        CGameVariable variable;
        variable.FromEffectRecord(pEffect->GetRecord());
        restored.Add(variable);
    }
    for (const auto& c : cases) {
        const CGameVariable* pBefore = locals.Find(c.pszName);
        const CGameVariable* pAfter = restored.Find(c.pszName);
        ASSERT_NE(pAfter, nullptr) << c.pszName;
        EXPECT_EQ(memcmp(pBefore, pAfter, sizeof(CGameVariable)), 0) << c.pszName;
        const double fAfter = pAfter->m_fValue;  // the record is packed
        EXPECT_EQ(fAfter, c.fValue) << c.pszName;
    }

    // Only the fields every reader knows.
    CEffectRecord plain;
    memcpy(plain.m_szText, "OLDFORM", 8);
    plain.m_nParam4 = uint32_t(-41);
    memcpy(plain.m_resRef, "FIRSTPRT", 8);
    memcpy(plain.m_resRef2, "SECONDPT", 8);
    CGameVariable variable;
    variable.FromEffectRecord(plain);
    const double fPlain = variable.m_fValue;
    EXPECT_EQ(fPlain, -41.0);
    EXPECT_EQ(std::string(variable.m_szString, 32), std::string("FIRSTPRTSECONDPT") + std::string(16, '\0'));
    CObjectTable::Clean();
}


// Add, AddValue and Find place and find each name where its normalised form
// hashes, probing on past taken slots: a model of the table, filled the same
// way, must export the same names in the same order. Tables of a power of two
// and of another size; single-byte and double-byte text.
TEST(VariableTableTest, NamesLandWhereTheirNormalisedFormHashes)
{
    const std::string strLong = "a long name " + std::string(24, 'x') + " past the cut";
    // Names of every length round the 31-byte cut, blanks and case, bytes
    // next to the letters and from 0x80 up, and a name that ends early.
    const std::vector<std::string> names = {"Chest of Unlit Stars", "gate", " Wolf  Den ", "ToTheHillsAndAway",
                                            "Brazier", "rubblest", "\xE9t\xE9{`@[\xFA lune", "A", "AB", "b", strLong,
                                            "\x82\xA0 kana \x82\xA2", "z9_#", "MiXeDcAsEnAmEtHaTrUnSpAsTtHeCuTXy",
                                            std::string("padded\0\0zzzzzzzz", 16)};
    for (bool bDoubleByte : {false, true}) {
        SetSystemCodePage(bDoubleByte ? 932 : 1252);
        SetDoubleByteText(bDoubleByte);
        for (int32_t nSize : {16, 100, 512}) {
            CVariableTable viaAdd(nSize), viaValue(nSize);
            std::vector<std::string> model(static_cast<size_t>(nSize));
            int32_t nValue = 0;
            for (const std::string& strName : names) {
                char szNormal[32];
                CVariableTable::NormaliseName(strName.c_str(), 31, szNormal);
                size_t n = size_t(viaAdd.Hash(szNormal));
                while (!model[n].empty() && model[n] != szNormal)
                    n = (n + 1) % model.size();
                model[n] = szNormal;
                CGameVariable variable = Variable(strName.c_str(), ++nValue);
                ASSERT_TRUE(viaAdd.Add(variable)) << strName;
                ASSERT_TRUE(viaValue.AddValue(strName.c_str(), nValue)) << strName;
                // Long names are cut before their blanks go: found by what was kept.
                const std::string strFind = strName.size() > 31 ? std::string(szNormal) : strName;
                ASSERT_NE(viaValue.Find(strFind.c_str()), nullptr) << strName;
                EXPECT_EQ(viaValue.Find(strFind.c_str())->m_nValue, nValue) << strName;
            }
            std::vector<std::string> expected;
            for (const std::string& strSlot : model)
                if (!strSlot.empty())
                    expected.push_back(strSlot);
            for (CVariableTable* pTable : {&viaAdd, &viaValue}) {
                CGameVariable* pExported = nullptr;
                uint32_t nCount = 0;
                pTable->Export(pExported, nCount);
                std::unique_ptr<CGameVariable[]> owned(pExported);
                std::vector<std::string> exported;
                for (uint32_t i = 0; i < nCount; i++)
                    exported.push_back(pExported[i].m_szName);
                EXPECT_EQ(exported, expected) << "size " << nSize << (bDoubleByte ? ", double-byte" : "");
            }
            // Emptied, the table takes its slots afresh: a name placed again
            // comes back alone and whole.
            viaValue.Clear();
            EXPECT_EQ(viaValue.GetCount(), 0);
            EXPECT_EQ(viaValue.Find("gate"), nullptr);
            ASSERT_TRUE(viaValue.AddValue("gate", 77));
            ASSERT_EQ(viaValue.GetCount(), 1);
            EXPECT_EQ(viaValue.Find("GATE")->m_nValue, 77);
            EXPECT_EQ(viaValue.Find("GATE")->m_nInt, 0);
        }
    }
    SetSystemCodePage(1252);
    SetDoubleByteText(false);
}

// A table on word slots answers every lookup as a table on the stored slots:
// the same record for each name however it is spelt (case, blanks, the
// 31-byte cut), nothing for names it lacks, through doubling, and with the
// records it held when it switched.
TEST(VariableTableTest, WordSlotsAnswerAsStoredSlots)
{
    const std::string strLong = "a long name " + std::string(24, 'x') + " past the cut";
    std::vector<std::string> names = {"Chest of Unlit Stars", "gate", " Wolf  Den ", "Brazier", "\xE9t\xE9{`@[\xFA lune",
                                      "A", strLong, "\x82\xA0 kana \x82\xA2", "MiXeDcAsEnAmEtHaTrUnSpAsTtHeCuTXy",
                                      "z9_#{`@[\xFA\xE9zeta", "NoBlanksInTheFirstThirtyOneBytes and then some"};
    for (int n = 0; n < 40; n++)
        names.push_back("Ostar Guard " + std::to_string(n));
    const std::vector<std::string> probes = {"CHESTOFUNLITSTARS", "Gate ", "wolfden", "brazier", "a", "Ostar Guard 7",
                                             "OSTARGUARD39", "Ostar Guard 40", "nowhere", "gat", "",
                                             "Z9_#{`@[\xFA\xE9ZETA", "NOBLANKSINTHEFIRSTTHIRTYONEBYTE", "mixedcaseNameThatRunsPastTheCutXy"};
    for (bool bDoubleByte : {false, true}) {
        SetSystemCodePage(bDoubleByte ? 932 : 1252);
        SetDoubleByteText(bDoubleByte);
        for (int32_t nSize : {16, 100, 512}) {
            CVariableTable stored(nSize), words(nSize);
            int32_t nValue = 0;
            for (const std::string& strName : names) {
                // The first few go in before the switch; names go in by both ways.
                if (nValue == 4)
                    words.HashByWords();
                CGameVariable variable = Variable(strName.c_str(), ++nValue);
                CGameVariable copy = variable;
                ASSERT_TRUE(stored.Add(variable)) << strName;
                ASSERT_TRUE(nValue % 2 == 0 ? words.AddValue(strName.c_str(), nValue) : words.Add(copy)) << strName;
            }
            const std::string strWhere = "size " + std::to_string(nSize) + (bDoubleByte ? ", double-byte" : "");
            EXPECT_EQ(words.GetCount(), stored.GetCount()) << strWhere;
            std::vector<std::string> all = names;
            all.insert(all.end(), probes.begin(), probes.end());
            all.push_back(strLong.substr(0, 31) + "anything after the cut");
            for (const std::string& strName : all) {
                const CGameVariable* pStored = stored.Find(strName.c_str());
                const CGameVariable* pWords = words.Find(strName.c_str());
                ASSERT_EQ(pWords == nullptr, pStored == nullptr) << strName << ", " << strWhere;
                if (pStored != nullptr) {
                    EXPECT_EQ(pWords->m_nValue, pStored->m_nValue) << strName << ", " << strWhere;
                    EXPECT_STREQ(pWords->m_szName, pStored->m_szName) << strName << ", " << strWhere;
                }
            }
        }
    }
    SetSystemCodePage(1252);
    SetDoubleByteText(false);
}

}  // namespace
