// The two record forms of an effect and the factory between them: the
// writers against hand-made dumps, the 48-to-264 widening and the way back,
// stored records read into effects, and the table from opcode to class.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "creature/ability_effect_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/effect_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

const CPoint kRecordNoPoint(-1, -1);

std::unique_ptr<CGameEffect> FromItem(const ability_effect_writer::Effect& e, int32_t nSecond = -1)
{
    const Bytes bytes = ability_effect_writer::Write(e);
    CItemEffectRecord record;
    memcpy(&record, bytes.data(), sizeof record);
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffect(record, CPoint(5, 6), 42, CPoint(7, 8), nSecond));
}

std::unique_ptr<CGameEffect> FromBody(const effect_writer::Record& r)
{
    const Bytes bytes = effect_writer::Write(r);
    CEffectRecord body;
    memcpy(&body, bytes.data(), sizeof body);
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffectFromBody(body));
}

Bytes ItemBytes(const CGameEffect& effect)
{
    std::unique_ptr<CItemEffectRecord> p(effect.MakeItemEffectRecord());
    const auto* b = reinterpret_cast<const uint8_t*>(p.get());
    return Bytes(b, b + sizeof *p);
}

Bytes Hex(const char* psz)
{
    Bytes out;
    for (const char* p = psz; p[0] != '\0';) {
        if (p[0] == ' ') {
            ++p;
            continue;
        }
        out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

TEST(EffectRecordForm, WritersMatchHandMadeDumps)
{
    ability_effect_writer::Effect e;
    e.opcode = 0x0102, e.target = 3, e.power = 4, e.param1 = 0x05060708, e.param2 = 9, e.timing = 0x0101;
    e.duration = 0x0A0B0C0D, e.probUpper = 90, e.probLower = 10, e.resource = "GLAIVE", e.word1C = 2;
    e.word20 = 6, e.saveType = 1, e.saveBonus = -2, e.special = 7;
    EXPECT_EQ(ability_effect_writer::Write(e), Hex("0201 03 04 08070605 09000000 0101 0D0C0B0A 5A 0A"
                                                  "474C4149564500 00 02000000 06000000 01000000 FEFFFFFF"
                                                  "07000000"));
    effect_writer::Record r;
    r.opcode = 12, r.param1 = 3, r.timing = 0x1000, r.duration = 0x1234, r.resource = "OSTAR1";
    r.reserved48 = 0xAB, r.flags = 5, r.parentType = 1, r.parentResource = "GLAIVE", r.parentFlags = 0x400;
    r.text = "OSTAR1", r.castingLevel = 9, r.secondaryType = 4, r.reservedFill = 0xEE;
    const Bytes file = effect_writer::WriteFile(r);
    ASSERT_EQ(file.size(), 272u);
    Bytes want(272, 0);
    const Bytes head = Hex("45464620 56322E30 45464620 56322E30 0C000000 00000000 00000000 03000000"
                           "00000000 00100000 34120000 6400 0000 4F5354415231 0000");
    std::copy(head.begin(), head.end(), want.begin());
    want[8 + 0x48] = 0xAB;
    want[8 + 0x54] = 5;
    for (size_t at : {0x78, 0x7C, 0x80, 0x84, 0x9C})
        memset(want.data() + 8 + at, 0xFF, 4);
    want[8 + 0x88] = 1;
    memcpy(want.data() + 8 + 0x8C, "GLAIVE", 6);
    want[8 + 0x95] = 0x04;
    memcpy(want.data() + 8 + 0xA0, "OSTAR1", 6);
    want[8 + 0xC0] = 9, want[8 + 0xC4] = 1, want[8 + 0xC8] = 4;
    memset(want.data() + 8 + 0xCC, 0xEE, 60);
    EXPECT_EQ(file, want);
}

TEST(EffectRecordForm, ItemRecordWidensAndNarrowsBack)
{
    ability_effect_writer::Effect e;
    e.opcode = 101, e.target = 2, e.power = 3, e.param1 = 11, e.param2 = 22, e.timing = 0x0101, e.duration = 60;
    e.probUpper = 80, e.probLower = 5, e.resource = std::string("os\0XY", 5), e.word1C = 9, e.word20 = 3;
    e.saveType = 4, e.saveBonus = -3, e.special = 77;
    std::unique_ptr<CGameEffect> p = FromItem(e, 99);
    ASSERT_NE(p, nullptr);
    const CEffectRecord& r = p->GetRecord();
    EXPECT_EQ(r.m_nTimingMode, 1u);
    EXPECT_EQ(r.m_nFlags, 1u);
    EXPECT_EQ(std::string(r.m_resRef, 8), std::string("OS\0\0\0\0\0\0", 8));  // stray bytes after the zero go
    EXPECT_EQ(r.m_nMaxLevel, 9u);
    EXPECT_EQ(r.m_nMinLevel, 3u);
    EXPECT_EQ(r.m_nDiceCount, 0u);
    EXPECT_EQ(p->GetSourcePoint(), CPoint(5, 6));
    EXPECT_EQ(p->GetTargetPoint(), CPoint(7, 8));
    EXPECT_EQ(p->GetSourceId(), 42);
    EXPECT_EQ(p->GetSecondObjectId(), 99);
    EXPECT_EQ(p->GetInitialDuration(), 60u);
    e.resource = std::string("OS\0\0\0\0\0\0", 8);
    EXPECT_EQ(ItemBytes(*p), ability_effect_writer::Write(e));  // timing word 0x0101 again

    // Bit 0x200 both ways, and probabilities cut to their low byte.
    p->SetResistanceFlags(2);
    p->GetRecord().m_nProbUpper = 300;
    std::unique_ptr<CItemEffectRecord> pBack(p->MakeItemEffectRecord());
    EXPECT_EQ(pBack->m_nTiming, 0x0201);
    EXPECT_EQ(pBack->m_nProbUpper, 44);
}

// Names that fill their whole field have no terminator: the bytes after one
// belong to the next field and are neither read as part of the name nor
// upper-cased with it.
TEST(EffectRecordForm, FullWidthNamesEndWithTheirField)
{
    effect_writer::Record r;
    r.opcode = 187, r.resource = "glaivexy", r.diceCount = 0x71717171;  // "qqqq" after the name
    r.resource2 = "abcdefgh", r.resource3 = "ijklmnop", r.sourceX = 0x72727272;
    r.text = std::string(32, 'v'), r.castingLevel = 0x77777777;
    std::unique_ptr<CGameEffect> p = FromBody(r);
    ASSERT_NE(p, nullptr);
    const CEffectRecord& got = p->GetRecord();
    EXPECT_TRUE(p->GetResRef() == "GLAIVEXY");
    const CString strName = p->GetResRef().GetResRefStr();
    EXPECT_EQ(std::string(strName, size_t(strName.GetLength())), "GLAIVEXY");
    const CString strText = p->GetText();
    EXPECT_EQ(std::string(strText, size_t(strText.GetLength())), std::string(32, 'v'));
    EXPECT_EQ(got.m_nDiceCount, 0x71717171u);
    EXPECT_EQ(std::string(got.m_resRef2, 8), "ABCDEFGH");
    EXPECT_EQ(std::string(got.m_resRef3, 8), "IJKLMNOP");
    EXPECT_EQ(got.m_nSourceX, 0x72727272);
    EXPECT_EQ(got.m_nCastingLevel, 0x77777777u);

    ability_effect_writer::Effect e;
    e.opcode = 101, e.resource = "ostar1gl", e.word1C = 0x61616161;  // "aaaa" after the name
    std::unique_ptr<CGameEffect> q = FromItem(e);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->GetResRef() == "OSTAR1GL");
    EXPECT_EQ(q->GetRecord().m_nMaxLevel, 0x61616161u);
    const Bytes back = ItemBytes(*q);
    EXPECT_EQ(std::string(back.begin() + 0x14, back.begin() + 0x20), "OSTAR1GLaaaa");
}

// Only a to z change case, and only before the name's first zero: the
// letters' neighbours, bytes of 0x80 and above and an empty name stay.
TEST(EffectRecordForm, NameCaseChangesOnlyLettersBeforeTheEnd)
{
    const struct Case {
        std::string in;
        std::string want;
    } cases[] = {
        {std::string("az`{@[\x7f!", 8), std::string("AZ`{@[\x7f!", 8)},
        {std::string("\xe1\xfa\x81q\xc1z0m", 8), std::string("\xe1\xfa\x81Q\xc1Z0M", 8)},
        {std::string("\0glaive", 8), std::string(8, '\0')},
        {std::string("g\0\xe1\0zz\x80\0", 8), std::string("G\0\0\0\0\0\0\0", 8)},
        {std::string("ostar1g\0", 8), std::string("OSTAR1G\0", 8)},
    };
    for (const Case& c : cases) {
        ability_effect_writer::Effect e;
        e.opcode = 101, e.resource = c.in;
        std::unique_ptr<CGameEffect> p = FromItem(e);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p->GetRecord().m_resRef, 8), c.want) << c.in;
    }
}

TEST(EffectRecordForm, DiceOrLevelWordsByClass)
{
    struct Case {
        uint16_t nOpcode;
        bool bDice;
    } cases[] = {{12, true}, {17, true}, {18, true}, {13, false}, {0, false}, {241, false}};
    for (const Case& c : cases) {
        ability_effect_writer::Effect e;
        e.opcode = c.nOpcode, e.word1C = 2, e.word20 = 6;
        std::unique_ptr<CGameEffect> p = FromItem(e);
        ASSERT_NE(p, nullptr) << c.nOpcode;
        const CEffectRecord& r = p->GetRecord();
        EXPECT_EQ(p->UsesDice(), c.bDice ? 1 : 0) << c.nOpcode;
        EXPECT_EQ(r.m_nDiceCount, c.bDice ? 2u : 0u) << c.nOpcode;
        EXPECT_EQ(r.m_nDiceSize, c.bDice ? 6u : 0u) << c.nOpcode;
        EXPECT_EQ(r.m_nMaxLevel, c.bDice ? 0u : 2u) << c.nOpcode;
        EXPECT_EQ(r.m_nMinLevel, c.bDice ? 0u : 6u) << c.nOpcode;
        std::unique_ptr<CItemEffectRecord> pBack(p->MakeItemEffectRecord());
        EXPECT_EQ(pBack->m_nDiceCount, 2u) << c.nOpcode;
        EXPECT_EQ(pBack->m_nDiceSize, 6u) << c.nOpcode;
    }
}

TEST(EffectRecordForm, StoredRecordReadIntoAnEffect)
{
    effect_writer::Record r;
    r.opcode = 101, r.param1 = 4, r.timing = 1, r.duration = 300, r.resource = std::string("ab\0cd", 5);
    r.resource2 = "glaive", r.reserved48 = 0x5555, r.reservedFill = 0x77, r.parentResource = "os";
    r.sourceX = 10, r.text = "OSTAR1";
    std::unique_ptr<CGameEffect> p = FromBody(r);
    ASSERT_NE(p, nullptr);
    const CEffectRecord& got = p->GetRecord();
    EXPECT_EQ(got.m_nReserved, 0u);       // word 0x48 is not carried over
    EXPECT_EQ(got.m_reserved[0], 0);      // nor the bytes at 0xCC
    EXPECT_EQ(std::string(got.m_resRef, 8), std::string("AB\0\0\0\0\0\0", 8));
    EXPECT_EQ(std::string(got.m_resRef2, 6), "GLAIVE");
    EXPECT_EQ(std::string(got.m_parentResRef, 2), "os");  // byte for byte
    EXPECT_EQ(got.m_nDuration, 300u);
    EXPECT_EQ(got.m_nSourceX, 10);
    EXPECT_TRUE(p->GetText() == "OSTAR1");
    EXPECT_EQ(p->GetSourceId(), -1);      // whatever made the stored effect
    EXPECT_EQ(p->GetSecondObjectId(), -1);
    EXPECT_EQ(p->GetInitialDuration(), 0u);

    // Opcodes without a class give nothing; the class comes from the low 16
    // bits while the field keeps its value.
    for (uint32_t nOpcode : {61u, 318u, 324u, 65535u}) {
        r.opcode = nOpcode;
        EXPECT_EQ(FromBody(r), nullptr) << nOpcode;
    }
    r.opcode = 65548;
    std::unique_ptr<CGameEffect> pDamage = FromBody(r);
    ASSERT_NE(pDamage, nullptr);
    EXPECT_EQ(typeid(*pDamage), typeid(CGameEffectDamage));
    EXPECT_EQ(pDamage->GetRecord().m_nOpcode, 65548u);
}

TEST(EffectRecordForm, CopyKeepsTheRecordAndTheSource)
{
    ability_effect_writer::Effect e;
    e.opcode = 18, e.timing = 0, e.duration = 10, e.word1C = 3, e.word20 = 4;
    std::unique_ptr<CGameEffect> p = FromItem(e, 77);
    p->GetRecord().m_nParam3 = 123;
    p->GetRecord().m_nReserved = 9;
    p->SetDone(true);
    p->m_bMatchOpcode = true;
    std::unique_ptr<CGameEffect> pCopy(p->Copy());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(typeid(*pCopy), typeid(CGameEffectHitPoints));
    EXPECT_EQ(pCopy->GetRecord().m_nParam3, 123u);
    EXPECT_EQ(pCopy->GetRecord().m_nReserved, 0u);  // the copy's own reserved word
    EXPECT_EQ(pCopy->GetRecord().m_nDiceSize, 4u);
    EXPECT_EQ(pCopy->GetSourceId(), 42);
    EXPECT_EQ(pCopy->GetSecondObjectId(), -1);
    EXPECT_FALSE(pCopy->IsDone());
    EXPECT_FALSE(pCopy->m_bMatchOpcode);
    EXPECT_EQ(pCopy->GetInitialDuration(), 10u);
    EXPECT_EQ(static_cast<CGameEffectHitPoints&>(*pCopy).m_bFirstApplyPending, 1);
    EXPECT_TRUE(*pCopy == *p);
    EXPECT_EQ(CGameEffect().Copy(), nullptr);  // the plain base has no class to copy into

    // In place: the record, ids and flags, but not the resource match.
    p->m_bMatchResRef = true;
    CGameEffect held;
    held.CopyRecordFrom(*p);
    EXPECT_EQ(held.GetSecondObjectId(), 77);
    EXPECT_TRUE(held.IsDone());
    EXPECT_TRUE(held.m_bMatchOpcode);
    EXPECT_FALSE(held.m_bMatchResRef);
}

TEST(EffectRecordForm, ComparisonsByStrictness)
{
    ability_effect_writer::Effect e;
    e.opcode = 101, e.timing = 1, e.duration = 5;
    std::unique_ptr<CGameEffect> a = FromItem(e);
    std::unique_ptr<CGameEffect> b = FromItem(e);
    b->SetDuration(6);
    EXPECT_TRUE(a->Compare(*b, false));   // timing mode 1: durations not compared
    EXPECT_FALSE(*a == *b);
    b->SetDuration(5);
    memcpy(b->GetRecord().m_parentResRef, "GLAIVE", 6);
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(a->Compare(*b, true));   // strict: the parent resource too
    a->SetTiming(0);
    b->SetTiming(0);
    b->SetDuration(6);
    EXPECT_FALSE(a->Compare(*b, false));
}

// Item data may be mapped read-only: a word 0x20 of 0xFFFFFFFF is read as 0
// without a write to it.
TEST(EffectRecordForm, AllOnesMinimumInReadOnlyItemData)
{
    const long nPage = 4096;
    void* pMap = mmap(nullptr, size_t(nPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pMap, MAP_FAILED);
    for (uint16_t nOpcode : {uint16_t(13), uint16_t(12)}) {
        ability_effect_writer::Effect e;
        e.opcode = nOpcode, e.word20 = 0xFFFFFFFF;
        const Bytes bytes = ability_effect_writer::Write(e);
        ASSERT_EQ(mprotect(pMap, size_t(nPage), PROT_READ | PROT_WRITE), 0);
        memcpy(pMap, bytes.data(), bytes.size());
        ASSERT_EQ(mprotect(pMap, size_t(nPage), PROT_READ), 0);
        const auto& record = *static_cast<const CItemEffectRecord*>(pMap);
        std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffect(record, kRecordNoPoint, -1, kRecordNoPoint, -1));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRecord().m_nMinLevel, 0u);
        EXPECT_EQ(p->GetRecord().m_nDiceSize, 0u);
        EXPECT_EQ(record.m_nDiceSize, 0xFFFFFFFFu);
    }
    munmap(pMap, size_t(nPage));
}

TEST(EffectFactoryTable, EveryOpcodeHasItsClass)
{
    int nMade = 0;
    for (uint32_t n = 0; n < 330; n++) {
        ability_effect_writer::Effect e;
        e.opcode = uint16_t(n);
        std::unique_ptr<CGameEffect> p = FromItem(e, 5);
        const bool bNone = n == 61 || n == 318 || n > 323;
        ASSERT_EQ(p == nullptr, bNone) << n;
        if (bNone)
            continue;
        ++nMade;
        EXPECT_EQ(p->GetRecord().m_nOpcode, n);
        EXPECT_EQ(p->GetSecondObjectId(), 5);
        EXPECT_EQ(p->UsesDice(), n == 12 || n == 17 || n == 18 ? 1 : 0) << n;
        std::unique_ptr<CGameEffect> pCopy(p->Copy());
        ASSERT_NE(pCopy, nullptr) << n;
        EXPECT_EQ(typeid(*pCopy), typeid(*p)) << n;
        EXPECT_EQ(pCopy->GetRecord().m_nOpcode, n);
    }
    EXPECT_EQ(nMade, 322);
}

TEST(EffectFactoryTable, SharedClassesKeepTheRecordsOpcode)
{
    struct Case {
        uint16_t nOpcode;
        const std::type_info& type;
    } cases[] = {
        {5, typeid(CGameEffectCharm)},          {241, typeid(CGameEffectCharm)},
        {16, typeid(CGameEffectHaste)},         {317, typeid(CGameEffectHaste)},
        {116, typeid(CGameEffectVisible)},      {110, typeid(CGameEffectNone)},
        {313, typeid(CGameEffectNone)},         {255, typeid(CGameEffectCreateItem)},
        {150, typeid(CGameEffectKnock)},        {176, typeid(CGameEffectMovementRate)},
        {185, typeid(CGameEffect175)},          {261, typeid(CGameEffect261)},
    };
    for (const Case& c : cases) {
        ability_effect_writer::Effect e;
        e.opcode = c.nOpcode;
        std::unique_ptr<CGameEffect> p = FromItem(e);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(typeid(*p), c.type) << c.nOpcode;
        EXPECT_EQ(p->GetOpcode(), c.nOpcode);
    }
    // Default constructors set the class's first opcode.
    EXPECT_EQ(CGameEffectDamage().GetOpcode(), 12);
    EXPECT_EQ(CGameEffectDeath().GetOpcode(), 13);
    EXPECT_EQ(CGameEffect261().GetOpcode(), 261);
    EXPECT_EQ(CGameEffectCharm().GetOpcode(), 5);
}

}  // namespace
