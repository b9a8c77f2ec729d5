// Resolving specifiers against an acting object: script names in the area
// and the game, the object functions with their searches, party slots and
// trigger-object records, and chains of them; then GetObject.
#include <gtest/gtest.h>

#include "area/search_bitmap.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/state_fixture.h"
#include "script/GameAIObject.h"
#include "script/ObjectPattern.h"

namespace {

// The objects of the fixture by role.
enum ERole {
    kNoObject,
    kActing,
    kEnemyNear,    // side 255, 50 away
    kEnemySecond,  // side 200, 80 away
    kEnemyFar,     // side 200, 200 away, named "Ferrow" in the area
    kAlly,         // side 30, beside the far enemy
    kNeutral,      // side 128
    kMember0,      // the party by portrait slot
    kMember1,
    kMember2,
    kMember3,
    kMember4,
    kMember5,
    kRoles
};

class ObjectDecodeTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        std::fill(std::begin(m_ids), std::end(m_ids), -1);
        StartGame();
        area_writer::Area a;
        a.header.Ref(0x08, "OSTAR9").U16(0x10, 640).U16(0x12, 480);
        area_writer::Bytes bytes = area_writer::Write(a);
        m_pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTAR9";
        m_pArea->SetResRef(resRef);
        ASSERT_TRUE(m_pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, 1));
        m_pGame->SetArea(0, m_pArea);

        // The acting object stands in the back list: its searches measure
        // from its position.
        auto* pActing = new CGameAIObject;
        int32_t nId;
        ASSERT_EQ(CObjectTable::Add(nId, pActing), 0);
        pActing->SetAIType(CObjectSpecifier(2, 0, 0, 0, 0, 0, 0, nId), 0);
        pActing->SetArea(m_pArea);
        pActing->SetPosition(CPoint{100, 100});
        pActing->SetListType(CGameArea::kListBack);
        m_pArea->AddObjectToList(nId, CGameArea::kListBack);
        m_pArea->UpdateObjectLists();
        m_pActing = pActing;
        m_ids[kActing] = nId;
        m_ids[kEnemyNear] = Place(150, 100, 255);
        m_ids[kEnemySecond] = Place(100, 160, 200);
        m_ids[kEnemyFar] = Place(300, 100, 200);
        m_ids[kAlly] = Place(290, 100, 30);
        m_ids[kNeutral] = Place(100, 110, 128);
        AddName(m_pArea->GetNamedObjects(), "Ferrow", m_ids[kEnemyFar]);
        AddName(m_pGame->GetSecondVariables(), "Orvanth", m_ids[kEnemySecond]);
        AddName(m_pGame->GetSecondVariables(), "Ferrow", m_ids[kAlly]);  // the area's is found first
        AddName(m_pArea->GetNamedObjects(), "Anyone", -1);
        // The ally is the object that last attacked the acting object.
        CObjectSpecifier attacker = ObjectOf(kAlly)->GetAIType();
        m_pActing->SetRecordedObject(CGameAIObject::kObjectR2, attacker);
    }

    // A creature of that side in the front list; the object table owns it.
    int32_t Place(int x, int y, uint8_t nSide)
    {
        cre_writer::Creature c;
        c.enemyAlly = nSide;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "decoded");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint{x, y}, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return pSprite->GetId();
    }

    static void AddName(CVariableTable& table, const char* pszName, int32_t nId)
    {
        CGameVariable variable;
        variable.SetName(pszName);
        variable.m_nValue = nId;
        table.Add(variable);
    }

    // Party members in portrait slots 0..5, then the slots of the list
    // emptied again.
    void MakePartyWithGaps(std::initializer_list<int> gaps)
    {
        std::vector<int32_t> ids = MakeParty(std::vector<uint32_t>(6, 0));
        for (size_t i = 0; i < ids.size(); i++)
            m_ids[kMember0 + int(i)] = ids[i];
        for (int nSlot : gaps) {
            EXPECT_TRUE(m_pGame->RemovePartyMemberAt(nSlot));
            m_ids[kMember0 + nSlot] = -1;
        }
    }

    static CGameObject* ObjectOf(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
    }
    CGameObject* ObjectOf(ERole role) const { return ObjectOf(m_ids[role]); }

    static CObjectSpecifier Make(uint8_t nSide, std::initializer_list<uint8_t> codes, const char* pszName = "",
                                 int32_t nInstance = -1)
    {
        uint8_t special[5] = {};
        int i = 0;
        for (uint8_t nCode : codes)
            special[i++] = nCode;
        return CObjectSpecifier(nSide, 0, 0, 0, 0, 0, 0, nInstance, special, pszName);
    }

    // What a decoded specifier names: the role whose own identifiers and
    // id it carries.
    ERole RoleOf(const CObjectSpecifier& decoded) const
    {
        if (decoded.IdentifiersEqual(CObjectSpecifier::NoObjectSpecifier()))
            return kNoObject;
        for (int role = kActing; role < kRoles; role++) {
            const CGameObject* pObject = ObjectOf(ERole(role));
            if (pObject != nullptr && decoded.IdentifiersEqual(pObject->GetAIType()))
                return ERole(role);
        }
        ADD_FAILURE() << "decoded to no object of the fixture: instance " << decoded.GetInstance();
        return kRoles;
    }

    CGameArea* m_pArea = nullptr;      // owned by the game
    CGameAIObject* m_pActing = nullptr; // owned by the object table
    int32_t m_ids[kRoles];              // object ids by role, -1 for none
};

struct DecodeCase {
    const char* pszWhat;
    uint8_t nSide;
    std::initializer_list<uint8_t> codes;
    const char* pszName;
    ERole expected;
};

TEST_F(ObjectDecodeTest, DecodeNamesAndObjectFunctions)
{
    MakePartyWithGaps({0, 2});
    // A creature keeps trigger records of its own, read when a chain reaches it.
    auto* pFerrow = dynamic_cast<CGameAIObject*>(ObjectOf(kEnemyFar));
    ASSERT_NE(pFerrow, nullptr);
    pFerrow->SetRecordedObject(CGameAIObject::kObjectR2, ObjectOf(kNeutral)->GetAIType());
    pFerrow->SetRecordedObject(CGameAIObject::kObjectR151, ObjectOf(kEnemyNear)->GetAIType());
    const DecodeCase cases[] = {
        {"name in the area, blanks and case ignored", 0, {}, "fer row", kEnemyFar},
        {"name only in the game", 0, {}, "ORVANTH", kEnemySecond},
        {"name nowhere", 0, {}, "Nobody", kNoObject},
        {"name with a negative id stays a pattern", 0, {}, "Anyone", kActing},
        {"the acting object", 0, {1}, "", kActing},
        {"its own specifier", 0, {3}, "", kActing},
        {"its own specifier, high codes", 0, {200}, "", kActing},
        {"the side opposite the acting object's", 0, {1, 12}, "", kEnemyNear},
        {"the side opposite the pattern's: 30", 30, {12}, "", kEnemyNear},
        {"the side opposite the pattern's: 200", 200, {12}, "", kAlly},
        {"side 31 has no opposite", 31, {12}, "", kNoObject},
        {"side 199 has no opposite", 199, {29}, "", kNoObject},
        {"side 128 has no opposite", 128, {37}, "", kNoObject},
        {"second nearest of the other side", 30, {29}, "", kEnemySecond},
        {"third nearest of the other side", 30, {30}, "", kEnemyFar},
        {"fourth nearest: none", 30, {31}, "", kNoObject},
        {"second nearest like the pattern", 200, {38}, "", kEnemySecond},
        {"the other side of the last attacker, around the acting object", 0, {10, 12}, "", kEnemyNear},
        {"a record no trigger fills", 0, {8}, "", kNoObject},
        {"named object's other side", 0, {12}, "Ferrow", kAlly},
        {"a named creature's last attacker", 0, {10}, "Ferrow", kNeutral},
        {"a named creature's record of trigger 151", 0, {49}, "Ferrow", kEnemyNear},
        {"portrait slot 1", 0, {22}, "", kMember1},
        {"empty portrait slot 0", 0, {21}, "", kNoObject},
        {"empty portrait slot 0 by code 2", 0, {2}, "", kNoObject},
        {"first member present", 0, {70}, "", kMember1},
        {"second member present", 0, {71}, "", kMember3},
        {"sixth member present: only four", 0, {75}, "", kNoObject},
        {"no door", 0, {76}, "", kNoObject},
        {"four codes", 30, {12, 12, 12, 12}, "", kAlly},
        {"five codes, all applied", 30, {12, 12, 12, 12, 12}, "", kEnemyNear},
        {"a zero code ends the chain", 30, {12, 0, 12}, "", kEnemyNear},
        {"a chain ends where an object is missing", 30, {31, 1}, "", kNoObject},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CObjectSpecifier specifier = Make(c.nSide, c.codes, c.pszName);
        specifier.Decode(m_pActing);
        if (c.expected == kActing && c.pszName[0] != '\0') {
            // A pattern name without an object: the specifier stays as it is.
            EXPECT_EQ(specifier.GetInstance(), -1);
            continue;
        }
        EXPECT_EQ(RoleOf(specifier), c.expected);
    }
}

TEST_F(ObjectDecodeTest, DecodeKeepsNamesAndInstances)
{
    CObjectSpecifier named = Make(0, {}, "fer row");
    named.Decode(m_pActing);
    EXPECT_EQ(named.GetInstance(), m_ids[kEnemyFar]);
    EXPECT_STREQ(named.GetName(), "fer row");

    // A specifier that names its object already is left alone.
    CObjectSpecifier fixed = Make(30, {12}, "", m_ids[kNeutral]);
    fixed.Decode(m_pActing);
    EXPECT_EQ(fixed.GetInstance(), m_ids[kNeutral]);
    EXPECT_EQ(fixed.GetEnemyAlly(), 30);

    // A named object that is gone names nothing.
    int32_t nGone = Place(500, 400, 200);
    AddName(m_pArea->GetNamedObjects(), "Gone", nGone);
    CGameObject* pGone = ObjectOf(nGone);
    CObjectTable::Delete(nGone);
    delete pGone;
    CObjectSpecifier gone = Make(0, {}, "Gone");
    gone.Decode(m_pActing);
    EXPECT_TRUE(gone.IdentifiersEqual(CObjectSpecifier::NoObjectSpecifier()));

    // Without an acting object the functions find nothing.
    CObjectSpecifier acting = CObjectSpecifier::ActingObjectSpecifier();
    acting.Decode(nullptr);
    EXPECT_TRUE(acting.IdentifiersEqual(CObjectSpecifier::NoObjectSpecifier()));
}

TEST_F(ObjectDecodeTest, FullPartyAndSelectorCodes)
{
    MakePartyWithGaps({});
    CObjectSpecifier last = Make(0, {75});
    last.Decode(m_pActing);
    EXPECT_EQ(last.GetInstance(), m_ids[kMember5]);
    CObjectSpecifier first = Make(0, {2});
    first.Decode(m_pActing);
    EXPECT_EQ(first.GetInstance(), m_ids[kMember0]);
    for (uint8_t nCode : {4, 5, 6, 7, 28, 47, 48}) {
        SCOPED_TRACE(int(nCode));
        int16_t nCriterion = nCode <= 7 ? int16_t(nCode - 3) : nCode == 28 ? 5 : int16_t(nCode - 41);
        CObjectSpecifier picked = Make(0, {nCode});
        picked.Decode(m_pActing);
        int32_t nExpected = m_pGame->FindPartyMemberFor(nCriterion);
        if (nExpected == -1)
            EXPECT_EQ(RoleOf(picked), kNoObject);
        else
            EXPECT_EQ(picked.GetInstance(), nExpected);
    }
}

TEST_F(ObjectDecodeTest, GetObjectSearchesAndFallsBackToTheBackList)
{
    // A chest beside the acting object, in the back list.
    uint8_t record[CGameContainer::kRecordSize] = {};
    auto* pChest = new CGameContainer(m_pArea, record, nullptr, 0, nullptr, 0);
    ASSERT_TRUE(pChest->IsBuilt());
    pChest->SetAIType(CObjectSpecifier(77, 3, 0, 0, 0, 0, 0, pChest->GetId()), 0);
    pChest->SetPosition(CPoint{130, 100});
    pChest->SetListType(CGameArea::kListBack);
    m_pArea->AddObjectToList(pChest->GetId(), CGameArea::kListBack);
    m_pArea->UpdateObjectLists();

    CObjectSpecifier chest = Make(77, {});
    EXPECT_EQ(chest.GetObject(m_pActing, false), nullptr);
    EXPECT_EQ(chest.GetObject(m_pActing, true), pChest);
    EXPECT_EQ(chest.GetObjectOfType(m_pActing, 0x11, true), pChest);
    EXPECT_EQ(chest.GetObjectOfType(m_pActing, 1, true), pChest);
    EXPECT_EQ(chest.GetObjectOfType(m_pActing, 0x21, true), nullptr);

    // Found by pattern in the front list, nearest first.
    EXPECT_EQ(Make(200, {}).GetObject(m_pActing, false), ObjectOf(kEnemyNear));
    // By instance, unless the general byte differs.
    CObjectSpecifier byId = Make(0, {}, "", m_ids[kEnemyFar]);
    EXPECT_EQ(byId.GetObject(nullptr, false), ObjectOf(kEnemyFar));
    byId.SetGeneral(3);
    EXPECT_EQ(byId.GetObject(nullptr, false), nullptr);
    EXPECT_EQ(CObjectSpecifier::NoObjectSpecifier().GetObject(m_pActing, true), nullptr);
    EXPECT_EQ(Make(200, {}).GetObject(nullptr, true), nullptr);
}

}  // namespace
