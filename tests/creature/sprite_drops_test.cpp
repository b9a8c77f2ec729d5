// Items leaving a creature: one slot dropped at a point or at its feet,
// everything dropped with the gold, an item handed to another creature, a
// container opened by a selected party member; the bodies that only walk
// or hold a pose; and the sound of a swing. Real item, creature, store and
// talk-table files in a temporary installation, a seeded generator and the
// application's own message handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/full_object_table.h"
#include "game/game_fixture.h"
#include "game/sto_writer.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/tlk_writer.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "script/CreationActions.h"
#include "sound/SoundMixer.h"
#include "sound/SoundTestFiles.h"

// A namespace of its own: the test files of a folder are built together.
namespace drop_test {

using creation_actions::ResRefOf;

constexpr uint32_t kCryStrref = 1;  // strrefs 1..3 carry the attack cries
constexpr int kFist = 10;

CObjectSpecifier TargetOf(const CGameObject& object)
{
    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    specifier.SetInstance(object.GetId());
    return specifier;
}

class CreatureDropTest : public VisGameTest {
protected:
    void SetUp() override
    {
        // The swing sounds play through OpenAL's silent output: no sound
        // card is needed.
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        itm_writer::Item blade;
        blade.category = 20;
        blade.abilities.push_back(itm_writer::Ability());
        WriteItem("OSBLADE", blade);
        itm_writer::Item bow;
        bow.category = 15;
        itm_writer::Ability shoot;
        shoot.type = 4;
        bow.abilities.push_back(shoot);
        WriteItem("OSBOW", bow);
        itm_writer::Item flagged;
        flagged.flags = 0x4 | 0x1;
        WriteItem("OSFLAG", flagged);
        itm_writer::Item stuck;
        stuck.flags = 0;
        WriteItem("OSSTUCK", stuck);
        itm_writer::Item gold;
        gold.stackSize = 65535;
        WriteItem("MISC07", gold);
        itm_writer::Item bag;
        bag.category = 36;
        WriteItem("OSBAG", bag);
        WriteItem("OSGEM", itm_writer::Item());
        WriteItem("OSKEY", itm_writer::Item());
        for (uint16_t nType = 5; nType <= 30; nType++) {
            itm_writer::Item weapon;
            weapon.category = nType;
            WriteItem(TypedWeapon(nType), weapon);
        }
        sto_writer::Store contents;
        contents.type = 5;
        contents.items.push_back(sto_writer::Entry{"OSGEM", 0, {1, 0, 0}, 1, 2, 0});
        sto_writer::Bytes store = sto_writer::Write(contents);
        WriteOverride("OSBAG.sto", std::string(store.begin(), store.end()));

        const std::vector<uint8_t> wave = soundtest::RiffMono16(std::vector<int16_t>(4410, 0x400), 11025);
        for (const char* pszSound : {"WWOLF06", "SWI_04", "SWI_04A", "SWI_04B", "SWI_04C", "SWI_04D"})
            WriteOverride(std::string(pszSound) + ".wav", std::string(wave.begin(), wave.end()));
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= 19862; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        for (uint32_t n = 0; n < 3; n++)
            strings[kCryStrref + n] = tlk_writer::Entry(3, "cry", "OSCRY" + std::to_string(n + 1));
        tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));

        Start();
        SeedRandom(78);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSDROP", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
    }
    // The item "OSWTnn" of item type nn, written for every type 5..30.
    static std::string TypedWeapon(uint16_t nType)
    {
        char sz[8];
        snprintf(sz, sizeof sz, "OSWT%02u", unsigned(nType % 100));
        return sz;
    }
    static std::unique_ptr<CItem> NewItem(const std::string& name)
    {
        return std::make_unique<CItem>(ResRefOf(name.c_str()), 0, 0, 0, 0, 0);
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }
    CGameSprite* Enter(const cre_writer::Creature& c = cre_writer::Creature(), CPoint pt = CPoint(100, 100))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "drops");
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }
    static void Put(CGameSprite& s, int nSlot, const char* pszItem, uint32_t dwFlags = 0)
    {
        s.GetEquipment().m_items[nSlot] = new CItem(ResRefOf(pszItem), 1, 0, 0, 0, dwFlags);
    }
    static CString SlotName(const CGameSprite& s, int nSlot)
    {
        const CItem* pItem = const_cast<CGameSprite&>(s).GetEquipment().m_items[nSlot];
        return pItem != nullptr ? pItem->GetResRef().GetResRefStr() : CString();
    }
    // A container of the area standing over the rectangle.
    CGameContainer* Container(const CRect& r)
    {
        CGameContainer* pContainer = m_pArea->AdoptContainer(new CGameContainer(m_pArea, r));
        m_pArea->UpdateObjectLists();
        return pContainer;
    }
    CGameContainer* ContainerAt(const CPoint& pt)
    {
        CGameObject* pObject = nullptr;
        const int32_t nId = m_pArea->GetContainerAt(pt);
        if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
            return nullptr;
        return dynamic_cast<CGameContainer*>(pObject);
    }
    // The names of a container's items once the queued messages ran.
    std::vector<std::string> Contents(CGameContainer* pContainer)
    {
        Handler().Update();
        std::vector<std::string> names;
        for (int n = 0; pContainer != nullptr && n < pContainer->GetItemCount(); n++)
            if (const CItem* pItem = pContainer->PeekItem(n))
                names.push_back(static_cast<const char*>(pItem->GetResRef().GetResRefStr()));
        return names;
    }
    static void SetButtons(CGameSprite& s)
    {
        CButtonData button;
        button.m_icon = ResRefOf("OSBLADE");
        for (int n = 0; n < CGameSprite::kQuickWeapons; n++)
            s.SetQuickWeaponButton(n, button);
        for (int n = 0; n < CGameSprite::kQuickItems; n++)
            s.SetQuickItemButton(n, button);
    }
    static int CountSetButtons(const CGameSprite& s)
    {
        int n = 0;
        for (int i = 0; i < CGameSprite::kQuickWeapons; i++)
            n += s.GetQuickWeaponButton(i).m_icon.IsEmpty() ? 0 : 1;
        for (int i = 0; i < CGameSprite::kQuickItems; i++)
            n += s.GetQuickItemButton(i).m_icon.IsEmpty() ? 0 : 1;
        return n;
    }

    CGameArea* m_pArea = nullptr;
};

}  // namespace drop_test

using drop_test::CreatureDropTest;
using namespace drop_test;

// One slot dropped at a point where nothing stands: a new ground container
// over 10 pixels each side, the item in it, the slot empty. The selection
// falls back to the fist when the selected weapon leaves, or a launcher
// leaves while quiver 11, 12 or 13 is selected (never 14). The fist, an
// empty slot and items that may not be dropped answer -1 and stay; the
// container the search made stays, empty.
TEST_F(CreatureDropTest, DropToGroundSlotsAndWeaponSelection)
{
    struct Case {
        const char* pszName;
        int nSlot;
        const char* pszItem;  // null: the slot stays empty
        uint32_t dwInstance;
        int nSelected;
        int16_t nResult;
        bool bDropped;
        int nSelectedAfter;
    };
    const Case cases[] = {
        {"selected weapon", 35, "OSBLADE", 0, 35, -1, true, kFist},
        {"launcher, quiver 11", 36, "OSBOW", 0, 11, -1, true, kFist},
        {"launcher, quiver 13", 36, "OSBOW", 0, 13, -1, true, kFist},
        {"launcher, quiver 14", 36, "OSBOW", 0, 14, -1, true, 14},
        {"blade, quiver 11", 36, "OSBLADE", 0, 11, -1, true, 11},
        {"other item", 20, "OSBLADE", 0, 35, -1, true, 35},
        {"fist", kFist, "OSBLADE", 0, 35, -1, false, 35},
        {"empty slot", 21, nullptr, 0, 35, -1, false, 35},
        {"header not movable", 22, "OSSTUCK", 0, 35, -1, false, 35},
        {"instance not movable", 23, "OSBLADE", CItem::kNotMovable, 35, -1, false, 35},
    };
    int x = 40;
    for (const Case& c : cases) {
        CGameSprite* p = Enter();
        if (c.pszItem != nullptr)
            Put(*p, c.nSlot, c.pszItem, c.dwInstance);
        p->GetEquipment().m_selectedWeapon = uint8_t(c.nSelected);
        const CPoint pt(x += 40, 300);
        ASSERT_EQ(ContainerAt(pt), nullptr) << c.pszName;
        EXPECT_EQ(p->DropItemToGround(int16_t(c.nSlot), pt.x, pt.y), c.nResult) << c.pszName;
        CGameContainer* pMade = ContainerAt(pt);
        ASSERT_NE(pMade, nullptr) << c.pszName;
        const CRect& r = pMade->m_rBounds;
        EXPECT_TRUE(r.left == pt.x - 10 && r.top == pt.y - 10 && r.right == pt.x + 10 && r.bottom == pt.y + 10)
            << c.pszName;
        const std::vector<std::string> contents = Contents(pMade);
        if (c.bDropped) {
            EXPECT_EQ(contents, std::vector<std::string>{c.pszItem}) << c.pszName;
            EXPECT_EQ(p->GetEquipment().m_items[c.nSlot], nullptr) << c.pszName;
        } else {
            EXPECT_TRUE(contents.empty()) << c.pszName;
            if (c.pszItem != nullptr) {
                EXPECT_EQ(SlotName(*p, c.nSlot), CString(c.pszItem)) << c.pszName;
            }
        }
        EXPECT_EQ(p->GetEquipment().m_selectedWeapon, c.nSelectedAfter) << c.pszName;
    }
}

// A container already under the point takes the item, and (-1, -1) puts it
// on the ground pile at the creature's feet. Slot -1 fails at once.
TEST_F(CreatureDropTest, DropToGroundIntoAContainerOrThePile)
{
    CGameSprite* p = Enter();
    CGameContainer* pChest = Container(CRect(300, 300, 340, 330));
    Put(*p, 20, "OSBLADE");
    Put(*p, 21, "OSGEM");
    EXPECT_EQ(p->DropItemToGround(-1, 310, 310), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->DropItemToGround(20, 310, 310), CGameAIObject::kActionDone);
    EXPECT_EQ(Contents(pChest), std::vector<std::string>{"OSBLADE"});
    EXPECT_EQ(p->DropItemToGround(21, -1, -1), CGameAIObject::kActionDone);
    CGameContainer* pPile = ContainerAt(p->GetPosition());
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->GetContainerType(), CGameContainer::kTypeGroundPile);
    EXPECT_EQ(Contents(pPile), std::vector<std::string>{"OSGEM"});
}

// With no object id free neither a new container nor a pile can be made:
// the drop answers -2 and the item stays in its slot, as does the weapon.
TEST_F(CreatureDropTest, DropToGroundWithAFullObjectTable)
{
    CGameSprite* p = Enter();
    Put(*p, 35, "OSBLADE");
    p->GetEquipment().m_selectedWeapon = 35;
    {
        CFullObjectTable full;
        EXPECT_EQ(p->DropItemToGround(35, 400, 400), CGameAIObject::kActionFailed);
        EXPECT_EQ(p->DropItemToGround(35, -1, -1), CGameAIObject::kActionFailed);
    }
    EXPECT_EQ(SlotName(*p, 35), CString("OSBLADE"));
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, 35);
    EXPECT_EQ(ContainerAt(CPoint(400, 400)), nullptr);
}

// Action 9 drops a carried item at the action's point, else one taken out
// of a bag; an item found nowhere fails.
TEST_F(CreatureDropTest, DropToGroundActionFromSlotOrBag)
{
    CGameSprite* p = Enter();
    Put(*p, 20, "OSBLADE");
    Put(*p, 22, "OSBAG");
    CScriptAction drop(9, CPoint(500, 200), 0, 0);
    drop.SetString1("OSBLADE");
    p->SetCurrentAction(drop);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    drop.SetString1("OSGEM");
    p->SetCurrentAction(drop);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_EQ(Contents(ContainerAt(CPoint(500, 200))), (std::vector<std::string>{"OSBLADE", "OSGEM"}));
    EXPECT_EQ(m_pGame->CountStoreItem(ResRefOf("OSBAG"), ResRefOf("OSGEM"), false), 1u);
    drop.SetString1("OSNONE");
    p->SetCurrentAction(drop);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->DropBagItemAtPoint(nullptr, 500, 200), CGameAIObject::kActionFailed);
}

// Everything droppable but the fist goes into one pile; the filters keep
// to header flag 0x1 or to slots 15..34. The fist is selected and the seven
// quick buttons emptied once the pile is used.
TEST_F(CreatureDropTest, DropAllItemsFilters)
{
    struct Case {
        uint8_t bFlagged;
        uint32_t bGeneral;
        std::set<int> dropped;
    };
    const Case cases[] = {
        {0, 0, {1, 20, 21, 35}},
        {1, 0, {1, 21}},
        {0, 1, {20, 21}},
        {1, 1, {21}},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        CGameSprite* p = Enter(cre_writer::Creature(), CPoint(60 + 48 * nCase++, 200));
        Put(*p, 1, "OSFLAG");
        Put(*p, kFist, "OSBLADE");
        Put(*p, 20, "OSBLADE");
        Put(*p, 21, "OSFLAG");
        Put(*p, 22, "OSSTUCK");
        Put(*p, 35, "OSBLADE");
        p->GetEquipment().m_selectedWeapon = 35;
        SetButtons(*p);
        EXPECT_EQ(p->DropAllItems(c.bFlagged, c.bGeneral), CGameAIObject::kActionDone);
        for (int nSlot : {1, kFist, 20, 21, 22, 35})
            EXPECT_EQ(p->GetEquipment().m_items[nSlot] == nullptr, c.dropped.count(nSlot) == 1)
                << int(c.bFlagged) << c.bGeneral << " slot " << nSlot;
        EXPECT_EQ(Contents(ContainerAt(p->GetPosition())).size(), c.dropped.size());
        EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
        EXPECT_EQ(CountSetButtons(*p), 0);
    }
}

// Nothing to drop: no pile, the fist, the buttons kept. Gold becomes
// "MISC07" items, 65535 pieces at most each, none lost.
TEST_F(CreatureDropTest, DropAllItemsGold)
{
    CGameSprite* p = Enter();
    Put(*p, 22, "OSSTUCK");
    Put(*p, 35, "OSBLADE", CItem::kNotMovable);
    p->GetEquipment().m_selectedWeapon = 35;
    SetButtons(*p);
    EXPECT_EQ(p->DropAllItems(0, 0), CGameAIObject::kActionDone);
    EXPECT_EQ(ContainerAt(p->GetPosition()), nullptr);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(CountSetButtons(*p), 7);

    const std::map<uint32_t, std::vector<uint16_t>> golds = {
        {250, {250}}, {65535, {65535}}, {70000, {65535, 4465}}, {200000, {65535, 65535, 65535, 3395}}};
    int nCase = 0;
    for (const auto& [nGold, counts] : golds) {
        CGameSprite* q = Enter(cre_writer::Creature(), CPoint(300 + 48 * nCase++, 300));
        q->SetGold(nGold);
        SetButtons(*q);
        EXPECT_EQ(q->DropAllItems(0, 0), CGameAIObject::kActionDone);
        EXPECT_EQ(q->GetGold(), 0u);
        EXPECT_EQ(CountSetButtons(*q), 0);
        CGameContainer* pPile = ContainerAt(q->GetPosition());
        ASSERT_EQ(Contents(pPile).size(), counts.size()) << nGold;
        for (size_t n = 0; n < counts.size(); n++) {
            EXPECT_EQ(pPile->PeekItem(int(n))->GetResRef(), "MISC07") << nGold;
            EXPECT_EQ(pPile->PeekItem(int(n))->GetRawUsage(0), counts[n]) << nGold;
        }
    }
}

// With no id free for the pile nothing changes: items, gold, weapon and
// buttons stay, and the answer is -2. A creature in no area drops nothing.
TEST_F(CreatureDropTest, DropAllItemsWithAFullObjectTable)
{
    CGameSprite* p = Enter();
    Put(*p, 20, "OSBLADE");
    Put(*p, 35, "OSBLADE");
    p->GetEquipment().m_selectedWeapon = 35;
    p->SetGold(70000);
    SetButtons(*p);
    {
        CFullObjectTable full;
        EXPECT_EQ(p->DropAllItems(0, 0), CGameAIObject::kActionFailed);
    }
    EXPECT_EQ(SlotName(*p, 20), CString("OSBLADE"));
    EXPECT_EQ(SlotName(*p, 35), CString("OSBLADE"));
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, 35);
    EXPECT_EQ(p->GetGold(), 70000u);
    EXPECT_EQ(CountSetButtons(*p), 7);
    EXPECT_EQ(ContainerAt(p->GetPosition()), nullptr);

    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    CGameSprite* pAway = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "away");
    pAway->SetGold(10);
    EXPECT_EQ(pAway->DropAllItems(0, 0), CGameAIObject::kActionDone);
    EXPECT_EQ(pAway->GetGold(), 10u);
}

// Action 15 hands the named item over by message, from a slot or a bag;
// the creature's own object goes to the deferred deletion. A missing item,
// or a target that is not fully active, fails.
TEST_F(CreatureDropTest, GiveItemActionFromSlotAndBag)
{
    CGameSprite* p = Enter();
    CGameSprite* q = Enter(cre_writer::Creature(), CPoint(200, 100));
    Put(*p, 20, "OSBLADE");
    Put(*p, 22, "OSBAG");
    CScriptAction give(15, TargetOf(*q), 0, 0, 0);
    for (const char* pszItem : {"OSBLADE", "OSGEM"}) {
        give.SetString1(pszItem);
        p->SetCurrentAction(give);
        EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone) << pszItem;
        const auto given = Queued<CMessageGiveItem>();
        ASSERT_EQ(given.size(), 1u) << pszItem;
        EXPECT_EQ(given[0]->GetTarget(), q->GetId());
        Handler().Update();
        EXPECT_NE(q->FindItemSlot(ResRefOf(pszItem), 0, false, false), -1) << pszItem;
    }
    EXPECT_EQ(p->GetEquipment().m_items[20], nullptr);
    EXPECT_EQ(m_pGame->CountStoreItem(ResRefOf("OSBAG"), ResRefOf("OSGEM"), false), 1u);

    give.SetString1("OSNONE");
    p->SetCurrentAction(give);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed);
    // The weapon in hand given away leaves the fist in hand, not an empty
    // slot.
    Put(*p, 35, "OSBLADE");
    p->GetEquipment().m_selectedWeapon = 35;
    give.SetString1("OSBLADE");
    p->SetCurrentAction(give);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetEquipment().m_items[35], nullptr);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    Handler().Update();

    Put(*p, 21, "OSGEM");
    give.SetString1("OSGEM");
    q->SetActivityFlagC(false);
    p->SetCurrentAction(give);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed);
    EXPECT_EQ(SlotName(*p, 21), CString("OSGEM"));
    EXPECT_TRUE(Queued<CMessageGiveItem>().empty());
}

// Opening a container: only a selected, controllable party member, not in
// the game-over mode, within reach; a locked one needs its key carried by
// the party, else the locked line is spoken. An open one is noted as being
// looted, the panel opens and the actions are cleared; a concealed opener
// becomes visible.
TEST_F(CreatureDropTest, ContainerUseCases)
{
    struct Case {
        const char* pszName;
        bool bMember, bSelected, bGameOver, bFar, bLocked, bKey, bConcealed;
        int16_t nResult;
        bool bOpens;
    };
    const Case cases[] = {
        {"opens", true, true, false, false, false, false, false, -1, true},
        {"concealed opener", true, true, false, false, false, false, true, -1, true},
        {"locked, key carried", true, true, false, false, true, true, false, -1, true},
        {"locked, no key", true, true, false, false, true, false, false, -1, false},
        {"out of reach", true, true, false, true, false, false, false, -1, false},
        {"not selected", true, false, false, false, false, false, false, -1, false},
        {"not in the party", false, true, false, false, false, false, false, -1, false},
        {"game over", true, true, true, false, false, false, false, -1, false},
    };
    message_lines::GiveWindow(*m_pApp->GetWorldScreen(), *m_pGame);
    int nCase = 0;
    for (const Case& c : cases) {
        const CPoint at(80 + 90 * (nCase % 5), 100 + 150 * (nCase / 5));
        nCase++;
        CGameSprite* p = Enter(cre_writer::Creature(), at);
        if (c.bMember) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0)) << c.pszName;
        }
        if (c.bSelected)
            p->Select();
        if (c.bKey)
            Put(*p, 20, "OSKEY");
        if (c.bConcealed)
            p->GetActiveStats().m_generalState |= 0x10;
        m_pGame->GetGameMode().m_nMode = c.bGameOver ? CGameMode::kModeGameOver : CGameMode::kModeNone;
        // 30 pixels down count as 40: with 49 across the container is in
        // reach (2401 + 1600), with 50 across not (2500 + 1600 > 4096).
        const CPoint pos = p->GetPosition();
        const int32_t dx = c.bFar ? 50 : 49;
        CGameContainer* pChest = Container(CRect(pos.x + dx - 8, pos.y + 22, pos.x + dx + 8, pos.y + 38));
        ASSERT_EQ(pChest->GetPosition(), CPoint(pos.x + dx, pos.y + 30));
        if (c.bLocked) {
            pChest->SetFlags(CGameContainer::kFlagLocked);
            pChest->m_keyItem = ResRefOf("OSKEY");
        }
        m_pGame->SetLootingContainer(-1, -1);
        m_pApp->GetWorldScreen()->CloseContainerPanel();
        const size_t nLines = message_lines::Shown(*m_pApp->GetWorldScreen()).size();
        p->AddAction(CScriptAction(36, CObjectSpecifier::EmptySpecifier(), 0, 0, 0));
        p->SetCurrentAction(CScriptAction(112, TargetOf(*pChest), 0, 0, 0));
        Handler().FlushQueue();

        EXPECT_EQ(p->ExecuteAction(), c.nResult) << c.pszName;
        EXPECT_EQ(m_pGame->GetLootingContainerId(), c.bOpens ? pChest->GetId() : -1) << c.pszName;
        EXPECT_EQ(m_pApp->GetWorldScreen()->GetModalPanelId() == CScreenWorld::kContainerPanelId, c.bOpens)
            << c.pszName;
        EXPECT_EQ(p->GetQueueLength() == 0, c.bOpens) << c.pszName;
        const bool bReached = c.bMember && c.bSelected && !c.bGameOver;
        EXPECT_EQ(Queued<CMessageRequestScriptPass>().size(), bReached ? 1u : 0u) << c.pszName;
        const auto effects = Queued<CMessageAddEffect>();
        EXPECT_EQ(effects.size(), c.bConcealed ? 1u : 0u) << c.pszName;
        const std::vector<message_lines::CShownEntry> lines = message_lines::Shown(*m_pApp->GetWorldScreen());
        const bool bSpoke = lines.size() > nLines && lines.back().m_strText == "T19862";
        EXPECT_EQ(bSpoke, c.bLocked && !c.bKey) << c.pszName;
        if (c.bOpens) {
            EXPECT_EQ(m_pGame->GetOpenContainerUser(), p->GetId()) << c.pszName;
        }
        uint8_t bJoining = 0;
        if (c.bMember)
            m_pGame->RemoveCharacterFromParty(p->GetId(), bJoining);
        p->Unselect();
    }
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
}

// A target that does not resolve fails after the party tests.
TEST_F(CreatureDropTest, ContainerUseLostTarget)
{
    CGameSprite* p = Enter();
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    p->Select();
    // The slot of a live object with a serial it never had: stale.
    int16_t nIndex, nSerial;
    CObjectTable::SplitId(p->GetId(), nIndex, nSerial);
    CObjectSpecifier gone = CObjectSpecifier::EmptySpecifier();
    gone.SetInstance(CObjectTable::MakeId(nIndex, int16_t((nSerial + 1) & 0x7FFF)));
    p->SetCurrentAction(CScriptAction(112, gone, 0, 0, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed);
}

// Action 107 queues a walk by cells ahead of itself; while an interrupt is
// pending it waits with 1. 128 and 129 hold a pose until the animation's
// flag answers: an animation that always answers 1 ends 128 at once and
// holds 129, asking for sequence 15.
TEST_F(CreatureDropTest, MoveByCellOffsetAndAnimationFlags)
{
    CGameSprite* p = Enter();
    p->SetCurrentAction(CScriptAction(107, CPoint(2, -1), 0, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    ASSERT_EQ(p->GetQueueLength(), 1);
    CScriptAction next;
    p->GetNextAction(next);
    EXPECT_EQ(next.GetActionId(), 23);
    EXPECT_EQ(next.GetDest(), CPoint(p->GetPosition().x + 32, p->GetPosition().y - 12));
    p->SetCurrentAction(CScriptAction(107, CPoint(2, -1), 0, 0));
    p->SetInterrupt(true);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetQueueLength(), 0);

    Handler().FlushQueue();
    p->SetCurrentAction(CScriptAction(128, CPoint(0, 0), 0, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
    p->SetCurrentAction(CScriptAction(129, CPoint(0, 0), 0, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionRunning);
    const auto sequences = Queued<CMessageSetSequence>();
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0]->GetValue(), 15);
}

// The natural weapons' own sounds on channel 13 (names compared without
// regard to case); other weapons by the item type of the launcher, or of
// the weapon without one, on channel 3; types 24 and 28, and a silenced
// creature, make no sound.
TEST_F(CreatureDropTest, SwingSoundTable)
{
    cre_writer::Creature c;
    for (uint8_t n = 0; n < 3; n++)
        c.sounds.emplace_back(uint8_t(14 + n), kCryStrref + n);
    CGameSprite* p = Enter(c);
    struct Case {
        const char* pszWeapon;
        uint16_t nType;
        int nLauncherType;  // -1 none
        const char* pszSound;  // the name without its letter; null silent
        int32_t nChannel;
    };
    const Case cases[] = {
        {"WOLFWI2", 20, -1, "WWOLF06", 13},  {"wolfwi1", 0, -1, "WWOLF07", 13},
        {"ANKHEG1", 0, -1, "ANKHG06", 13},   {"BASILG3", 0, -1, "GBASI07", 13},
        {"WYVERN2", 0, -1, "WYVER06", 13},   {"OSW", 15, -1, "SWI_02", 3},
        {"OSW", 16, -1, "SWI_01", 3},        {"OSW", 25, -1, "SWI_01", 3},
        {"OSW", 18, -1, "SWI_05", 3},        {"OSW", 30, -1, "SWI_04", 3},
        {"OSW", 23, -1, "SWI_07", 3},        {"OSW", 27, -1, "SWI_03", 3},
        {"OSW", 29, -1, "SWI_06", 3},        {"OSW", 24, -1, nullptr, 3},
        {"OSW", 28, -1, nullptr, 3},         {"OSW", 16, 27, "SWI_03", 3},
        {"OSW", 27, 28, nullptr, 3},
    };
    auto make = [](const char* pszName, uint16_t nType) {
        return NewItem(strcmp(pszName, "OSW") == 0 ? TypedWeapon(nType) : std::string(pszName));
    };
    for (const Case& k : cases) {
        auto pWeapon = make(k.pszWeapon, k.nType);
        auto pLauncher = k.nLauncherType < 0 ? nullptr : NewItem(TypedWeapon(uint16_t(k.nLauncherType)));
        CResRef sound;
        int32_t nChannel = 0;
        const bool bSounds = p->ChooseSwingSound(pWeapon.get(), pLauncher.get(), sound, nChannel);
        EXPECT_EQ(bSounds, k.pszSound != nullptr) << k.pszWeapon << " " << k.nType;
        if (k.pszSound == nullptr)
            continue;
        EXPECT_EQ(nChannel, k.nChannel) << k.pszWeapon << " " << k.nType;
        const CString strName = sound.GetResRefStr();
        EXPECT_EQ(strName.Left(int(strlen(k.pszSound))), CString(k.pszSound)) << k.pszWeapon << " " << k.nType;
        if (k.nChannel == 13) {
            EXPECT_EQ(strName, CString(k.pszSound));
        }
    }
    auto pBlade = make("OSW", 20);
    p->GetActiveStats().m_generalState |= 0x1000;
    CResRef sound;
    int32_t nChannel = 0;
    EXPECT_FALSE(p->ChooseSwingSound(pBlade.get(), nullptr, sound, nChannel));
}

// After a swing code one of "A".."D" or no letter follows, each about a
// fifth of the time; a weapon outside 15..30 takes the sound-set entry of
// the swing shown (11 -> 14, 12 -> 15, 13 -> 16, any other 14).
TEST_F(CreatureDropTest, SwingSoundLettersAndSoundSet)
{
    cre_writer::Creature c;
    for (uint8_t n = 0; n < 3; n++)
        c.sounds.emplace_back(uint8_t(14 + n), kCryStrref + n);
    CGameSprite* p = Enter(c);
    CItem weapon(ResRefOf("OSWT20"), 0, 0, 0, 0, 0);
    std::map<std::string, int> seen;
    for (int n = 0; n < 500; n++) {
        CResRef sound;
        int32_t nChannel = 0;
        ASSERT_TRUE(p->ChooseSwingSound(&weapon, nullptr, sound, nChannel));
        seen[static_cast<const char*>(sound.GetResRefStr())]++;
    }
    ASSERT_EQ(seen.size(), 5u);
    for (const char* psz : {"SWI_04", "SWI_04A", "SWI_04B", "SWI_04C", "SWI_04D"})
        EXPECT_NEAR(seen[psz], 100, 35) << psz;

    CItem natural(ResRefOf("OSWT05"), 0, 0, 0, 0, 0);
    const std::map<uint16_t, const char*> cries = {{11, "OSCRY1"}, {12, "OSCRY2"}, {13, "OSCRY3"}, {0, "OSCRY1"}};
    for (const auto& [nSequence, pszCry] : cries) {
        p->GetAnimation().SetSequence(nSequence);
        CResRef sound;
        int32_t nChannel = 0;
        ASSERT_TRUE(p->ChooseSwingSound(&natural, nullptr, sound, nChannel)) << nSequence;
        EXPECT_EQ(sound, pszCry) << nSequence;
        EXPECT_EQ(nChannel, 3) << nSequence;
    }
}

// The chosen sound really plays, on its channel at the creature, and goes
// on after the swing's own sound object is gone; a silenced creature's
// swing starts nothing.
TEST_F(CreatureDropTest, SwingSoundPlays)
{
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    if (!pMixer->IsInitialized())
        pMixer->Initialize(8, 21);
    pMixer->SetActiveArea(m_pArea);
    CGameSprite* p = Enter();
    CGameSprite* q = Enter(cre_writer::Creature(), CPoint(140, 100));
    q->GetActiveStats().m_generalState |= 0x1000;
    const auto wolf = NewItem("WOLFWI2");
    const auto blade = NewItem(TypedWeapon(20));

    const int nBefore = pMixer->GetPlayingCount();
    q->PlaySwingSound(wolf.get(), nullptr);
    EXPECT_EQ(pMixer->GetPlayingCount(), nBefore);
    p->PlaySwingSound(wolf.get(), nullptr);
    EXPECT_EQ(pMixer->GetPlayingCount(), nBefore + 1);
    EXPECT_EQ(pMixer->IsChannelBusy(13), 1);
    p->PlaySwingSound(blade.get(), nullptr);
    EXPECT_EQ(pMixer->GetPlayingCount(), nBefore + 2);
    EXPECT_EQ(pMixer->IsChannelBusy(3), 1);
}
