// Script records and their containers: construction, the shared
// specifiers, copying into containers, and picking a response by weight.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/Numeric.h"
#include "script/Script.h"

namespace {

TEST(ScriptRecordTest, DefaultsAndConstructors)
{
    CScriptAction action;
    EXPECT_EQ(action.GetActionId(), 0);
    EXPECT_EQ(action.GetFlags(), 0);
    EXPECT_TRUE(action.GetActor().IdentifiersEqual(CObjectSpecifier::EmptySpecifier()));
    EXPECT_EQ(action.GetTarget2().GetInstance(), -1);

    const uint8_t special[5] = {9, 8, 7, 6, 5};
    CObjectSpecifier coded(2, 3, 4, 5, 6, 7, 8, 42, special, "ORVANTH");
    CObjectSpecifier plain(2, 3, 4, 5, 6, 7, 8, 42, nullptr, "");
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(coded.GetSpecialCase(i), special[i]);
        EXPECT_EQ(plain.GetSpecialCase(i), 0);
    }
    EXPECT_TRUE(coded.IdentifiersEqual(plain));  // name and special cases not compared
    plain.SetInstance(43);
    EXPECT_FALSE(coded.IdentifiersEqual(plain));
    EXPECT_TRUE(coded.IdentifiersEqualRecord(plain));

    CObjectSpecifier copy = coded;
    EXPECT_EQ(static_cast<const char*>(copy.GetName()), static_cast<const char*>(coded.GetName()));  // one buffer

    CScriptAction moved(0xFFFF, CPoint(10, 20), 1, 2);
    EXPECT_EQ(moved.GetActionId(), -1);  // ids read as signed 16-bit values
    moved.SetInt3(70000);
    EXPECT_EQ(moved.GetInt3(), int16_t(70000 - 65536));
    CScriptTrigger trigger(0x4001, coded, 5);
    EXPECT_EQ(trigger.GetInt1(), 5);
    EXPECT_EQ(trigger.GetFlags(), 0);
    EXPECT_STREQ(trigger.GetObject().GetName(), "ORVANTH");
}

TEST(ScriptRecordTest, SharedSpecifiers)
{
    const CObjectSpecifier& none = CObjectSpecifier::NoObjectSpecifier();
    const CObjectSpecifier& placeholder = CObjectSpecifier::PlaceholderSpecifier();
    EXPECT_EQ(none.GetEnemyAlly(), 255);
    EXPECT_EQ(none.GetAlignment(), 255);
    EXPECT_EQ(none.GetInstance(), -1);
    EXPECT_EQ(placeholder.GetEnemyAlly(), 127);
    EXPECT_EQ(placeholder.GetGender(), 255);
    EXPECT_EQ(uint32_t(placeholder.GetInstance()), 0x80000000u);
    EXPECT_EQ(CObjectSpecifier::AnySideSpecifier().GetEnemyAlly(), 126);
    EXPECT_EQ(CScriptAction::EmptyAction().GetActionId(), 0);
}

// A response of that weight and action ids, as a set or a test holds it.
std::unique_ptr<CScriptResponse> MakeResponse(uint16_t nWeight, std::initializer_list<uint16_t> ids)
{
    auto pResponse = std::make_unique<CScriptResponse>();
    pResponse->SetWeight(nWeight);
    for (uint16_t nId : ids)
        pResponse->AddAction(CScriptAction(nId, CObjectSpecifier::EmptySpecifier(), 0, 0, 0));
    return pResponse;
}

TEST(ResponseSetTest, CopyAndAppendKeepTheirRules)
{
    auto pSource = MakeResponse(40, {3, 36});
    CScriptResponse& source = *pSource;
    source.SetResponseNumber(2);
    source.SetBlockNumber(5);
    auto pCopy = MakeResponse(1, {7, 8, 9});
    CScriptResponse& copy = *pCopy;
    copy.SetScriptLevel(4);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetActions().size(), 2u);  // its own actions are gone
    EXPECT_EQ(copy.GetWeight(), 40);
    EXPECT_EQ(copy.GetResponseNumber(), CScriptResponse::kUnset);
    EXPECT_EQ(copy.GetScriptLevel(), 4);

    CScriptResponse gathered;
    gathered.SetBlockNumber(9);
    gathered.AppendFrom(source);
    EXPECT_EQ(gathered.GetActions().size(), 2u);
    EXPECT_EQ(gathered.GetWeight(), 40);
    EXPECT_EQ(gathered.GetResponseNumber(), 2);
    EXPECT_EQ(gathered.GetBlockNumber(), 9);  // already set
    EXPECT_EQ(gathered.GetScriptLevel(), CScriptResponse::kUnset);

    EXPECT_TRUE(source.HasAction(36));
    EXPECT_FALSE(source.HasAction(3));  // only the last action counts
    EXPECT_FALSE(CScriptResponse().HasAction(0));

    CScriptResponseSet set;
    set.AddResponse(*MakeResponse(10, {1}));
    CScriptResponseSet other;
    other.AddResponse(*MakeResponse(0xFFFF, {2}));  // -1 as a signed weight
    other.AddResponse(*MakeResponse(30, {3}));
    EXPECT_EQ(other.GetWeightSum(), 29);
    set.CopyFrom(other);
    EXPECT_EQ(set.GetResponses().size(), 3u);
    EXPECT_EQ(set.GetWeightSum(), 29);
    EXPECT_EQ(set.GetResponses()[0]->GetResponseNumber(), CScriptResponse::kUnset);
}

struct PickCase {
    uint16_t nFirst;
    uint16_t nSecond;
    uint32_t nSeed;
    uint16_t nPicked;
};

// Seed 1 draws 41 and then 18467: 41 * 100 >> 15 is 0, 18467 * 100 >> 15 is 56.
TEST(ResponseSetTest, PickResponseTakesTheFirstRunningSumAtOrAboveTheDraw)
{
    const PickCase cases[] = {{1, 1, 1, 1}, {1, 1, 7, 1}, {0, 100, 1, 1}};
    for (const PickCase& c : cases) {
        CScriptResponseSet set;
        set.AddResponse(*MakeResponse(c.nFirst, {1}));
        set.AddResponse(*MakeResponse(c.nSecond, {2}));
        SeedRandom(c.nSeed);
        CScriptResponse* pPicked = set.PickResponse();
        ASSERT_NE(pPicked, nullptr);
        EXPECT_EQ(pPicked->GetResponseNumber(), c.nPicked) << c.nFirst << "/" << c.nSecond;
        EXPECT_EQ(pPicked->GetActions()[0]->GetActionId(), c.nPicked);
    }
    CScriptResponseSet set;
    set.AddResponse(*MakeResponse(0, {1}));
    set.AddResponse(*MakeResponse(100, {2}));
    SeedRandom(1);
    NextRandom();
    EXPECT_EQ(set.PickResponse()->GetResponseNumber(), 2);
    EXPECT_EQ(CScriptResponseSet().PickResponse(), nullptr);
}

}  // namespace
