// The data behind the action bar: spell buttons from the memorised books
// (copies merged, abilities gated by the casting level), weapon and quick
// item buttons with the created weapon, the fist and launchers with their
// ammunition, the uses left on quick buttons, their 52-byte block, and what
// using a button asks of the game. Spells and items are written into a
// temporary installation with a TOOLTIP table; creatures are built from
// records.
#include "script/spell_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "game/rule_tables.h"

namespace {

constexpr uint16_t kWizard = 1, kPriest = 2, kInnate = 4;   // spell types
constexpr uint32_t kBoltName = 9101, kBowName = 9102, kArrowName = 9103, kBladeName = 9104;

class QuickButtonsTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        WriteSpell("OSBOLT", Spell(kWizard, {Ability(1, 1, 2, "OSBOLTI")}, kBoltName));
        WriteSpell("OSBLESS", Spell(kPriest, {Ability(1, 1, 2, "OSBLESSI")}));
        // Needs a caster of level 3: no ability for less.
        WriteSpell("OSHEAL", Spell(kPriest, {Ability(3, 1, 2)}));
        WriteSpell("OSGAZE", Spell(kInnate, {Ability(1, 1, 4)}));
        // Two abilities: the level chooses the later one from level 5.
        WriteSpell("OSSELF", Spell(kWizard, {Ability(1, 5, 2), Ability(5, 1, 2)}));
        WriteSpell("OSPOINT", Spell(kWizard, {Ability(1, 4, 2)}));
        WriteSpell("OSTRIO", Spell(kWizard, {Ability(1, 1, 2, "", 3)}));

        WriteItem("FIST", Weapon(0, {Melee("OSFISTI")}));
        WriteItem("OSBLADE", Weapon(20, {Melee("OSBLADEI")}, kBladeName));
        WriteItem("OSCONJ", Weapon(20, {Melee("OSCONJI")}));
        itm_writer::Ability launcher = Melee("OSBOWI");
        launcher.type = 4;
        itm_writer::Item bow = Weapon(15, {launcher}, kBowName);
        bow.icon = "OSBOWINV";
        WriteItem("OSBOW", bow);
        WriteItem("OSARROW", Ammunition(1, kArrowName));
        WriteItem("OSQUARL", Ammunition(2));
        // A wand used on the user, whose tooltip the rules do not name.
        itm_writer::Item wand = Weapon(35, {Melee("OSWANDI")});
        wand.abilities[0].location = 3, wand.abilities[0].target = 5, wand.abilities[0].maxCharges = 5;
        WriteItem("OSWAND", wand);
        WriteOverride("TOOLTIP.2da", rule_tables::TwoDA("-1", {"1", "2"}, {{"OSBOW", "9200", "9201"}}));
    }

    static spl_writer::Ability Ability(uint16_t nMinLevel, uint8_t nTarget, uint16_t nLocation,
                                       const char* pszIcon = "", uint8_t nTargets = 0)
    {
        spl_writer::Ability ability;
        ability.minLevel = nMinLevel, ability.target = nTarget, ability.location = nLocation;
        ability.icon = pszIcon, ability.targetCount = nTargets;
        return ability;
    }

    static spl_writer::Spell Spell(uint16_t nType, std::vector<spl_writer::Ability> abilities,
                                   uint32_t nName = 0xFFFFFFFF)
    {
        spl_writer::Spell spell;
        spell.type = nType, spell.genericName = nName;
        spell.abilities = std::move(abilities);
        return spell;
    }

    static itm_writer::Ability Melee(const char* pszIcon)
    {
        itm_writer::Ability ability;
        ability.location = 1, ability.icon = pszIcon;
        return ability;
    }

    static itm_writer::Item Weapon(uint16_t nCategory, std::vector<itm_writer::Ability> abilities,
                                   uint32_t nName = 0xFFFFFFFF)
    {
        itm_writer::Item item;
        item.category = nCategory, item.genericName = item.identifiedName = nName;
        item.abilities = std::move(abilities);
        return item;
    }

    // Stacks of 20 fired from a launcher of that kind.
    static itm_writer::Item Ammunition(uint8_t nLauncher, uint32_t nName = 0xFFFFFFFF)
    {
        itm_writer::Ability shot = Melee("OSSHOTI");
        shot.type = 2, shot.launcher = nLauncher;
        itm_writer::Item item = Weapon(5, {shot}, nName);
        item.stackSize = 20;
        return item;
    }

    // A creature of that class (a mage) and level standing in the area,
    // holding the memorised copies (name, book kind 0 priest 1 wizard 2
    // innate, level index, flags), those of one book level side by side;
    // the object table owns it.
    struct Copy {
        const char* pszName;
        uint16_t nKind;
        uint16_t nLevel;
        uint16_t nFlags;
    };
    CGameSprite* Caster(const std::vector<Copy>& copies, uint8_t nLevel = 1, uint8_t nClass = 1)
    {
        cre_writer::Creature c;
        c.klass = nClass, c.levels[0] = nLevel;
        for (const Copy& copy : copies) {
            if (c.infos.empty() || c.infos.back().kind != copy.nKind || c.infos.back().level != copy.nLevel)
                c.infos.push_back({copy.nLevel, 9, 9, copy.nKind, uint32_t(c.memorized.size()), 0});
            c.infos.back().count++;
            if (c.known.empty() || c.known.back().name != copy.pszName)
                c.known.push_back({copy.pszName, copy.nLevel, copy.nKind});
            c.memorized.push_back({copy.pszName, copy.nFlags, 0});
        }
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "quick buttons");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        return pSprite;
    }

    CItem*& Slot(CGameSprite& sprite, int nSlot) { return sprite.GetEquipment().m_items[nSlot]; }

    static std::vector<int> Slots(const CButtonList& list)
    {
        std::vector<int> slots;
        for (const CButtonData& button : list)
            slots.push_back(button.m_abilityId.m_nSlot);
        return slots;
    }
};

// Castable copies of one spell make one button counting them; a spent copy,
// a copy kept off the lists and an ability beyond the caster's level give
// nothing; priest spells lead and are counted; the innate kind lists only
// innate-located abilities.
TEST_F(QuickButtonsTest, QuickButtonListMergesCastableCopiesAndGatesByLevel)
{
    CGameSprite* p = Caster({{"OSBOLT", 1, 0, 1}, {"OSBOLT", 1, 0, 1}, {"OSBOLT", 1, 0, 0}, {"OSBOLT", 1, 0, 3},
                             {"OSHEAL", 0, 0, 1}, {"OSBLESS", 0, 0, 1}, {"OSGAZE", 2, 0, 1}});

    const CButtonList spells = p->GetSpellButtonList(2, false);
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells.m_nPriestCount, 1);
    EXPECT_EQ(spells[0].m_abilityId.m_resRef, "OSBLESS");
    EXPECT_EQ(spells[0].m_nCount, 1);
    const CButtonData& bolt = spells[1];
    EXPECT_EQ(bolt.m_abilityId.m_resRef, "OSBOLT");
    EXPECT_EQ(bolt.m_nCount, 2);
    EXPECT_EQ(bolt.m_abilityId.m_nKind, CAbilityId::kSpell);
    EXPECT_EQ(bolt.m_abilityId.m_nSlot, CAbilityId::kNone);
    EXPECT_EQ(bolt.m_icon, "OSBOLTI");
    EXPECT_EQ(bolt.m_nName, kBoltName);
    EXPECT_EQ(bolt.m_abilityId.m_nTooltip, kBoltName);
    EXPECT_EQ(bolt.m_bDisabled, 0);
    EXPECT_EQ(bolt.m_bSecondFlag, 1);

    const CButtonList first = p->GetSpellButtonList(2, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].m_abilityId.m_resRef, "OSBLESS");

    const CButtonList innate = p->GetSpellButtonList(4, false);
    ASSERT_EQ(innate.size(), 1u);
    EXPECT_EQ(innate[0].m_abilityId.m_resRef, "OSGAZE");
    EXPECT_TRUE(p->GetSpellButtonList(7, false).empty());

    // The same level-3 priest spell is listed for a cleric of level 3.
    CGameSprite* pHigher = Caster({{"OSHEAL", 0, 0, 1}}, 3, 3);
    EXPECT_EQ(pHigher->GetSpellButtonList(2, false).size(), 1u);
}

// Weapon lists: the created weapon in slot 34 heads them, an empty weapon
// slot lists the fist, a launcher lists only the ammunition it fires with
// the launcher's picture, name and tooltip.
TEST_F(QuickButtonsTest, QuickButtonListWeaponSlotsFistAndLaunchers)
{
    CGameSprite* p = Caster({});
    Slot(*p, 35) = NewItem("OSBOW");
    Slot(*p, 11) = NewItem("OSARROW", 12);
    Slot(*p, 12) = NewItem("OSQUARL", 7);

    const CButtonList shots = p->GetItemAbilityButtonList(35, 1, 0xFFFF);
    ASSERT_EQ(Slots(shots), std::vector<int>{11});
    EXPECT_EQ(shots[0].m_nCount, 12);
    EXPECT_EQ(shots[0].m_nName, kArrowName);
    EXPECT_EQ(shots[0].m_icon, "OSSHOTI");
    EXPECT_EQ(shots[0].m_launcherIcon, "OSBOWINV");
    EXPECT_EQ(shots[0].m_nLauncherName, kBowName);
    EXPECT_EQ(shots[0].m_abilityId.m_nTooltip, 9200u);

    const CButtonList fist = p->GetItemAbilityButtonList(36, 1, 0xFFFF);
    ASSERT_EQ(Slots(fist), std::vector<int>{10});
    EXPECT_EQ(fist[0].m_icon, "OSFISTI");
    EXPECT_TRUE(p->GetItemAbilityButtonList(36, 3, 0xFFFF).empty()) << "only weapon buttons fall back";
    EXPECT_TRUE(p->GetItemAbilityButtonList(39, 1, 0xFFFF).empty());

    CButtonData weapon;
    p->GetWeaponButton(1, weapon);
    EXPECT_EQ(weapon.m_abilityId.m_nSlot, 10) << "a button without a slot shows the fist";
    EXPECT_EQ(p->GetQuickWeaponButton(1).m_abilityId.m_nSlot, 10);

    Slot(*p, 36) = NewItem("OSBLADE");
    Slot(*p, 34) = NewItem("OSCONJ");
    EXPECT_EQ(Slots(p->GetItemAbilityButtonList(35, 1, 0xFFFF)), std::vector<int>{34});
    for (int nSlot : {36, 37, 38})
        EXPECT_TRUE(p->GetItemAbilityButtonList(nSlot, 1, 0xFFFF).empty()) << nSlot;
    for (int n = 0; n < CGameSprite::kQuickWeapons; n++) {
        p->GetWeaponButton(n, weapon);
        EXPECT_EQ(weapon.m_icon, "OSCONJI") << n;
    }
}

// The uses left never fall below 0; a quick spell empties at 0 only when
// asked, weapons and items below 1; a creature outside the party and the
// global list keeps no counts.
TEST_F(QuickButtonsTest, QuickButtonListCountsNeverBelowZero)
{
    CGameSprite* p = Caster({{"OSBOLT", 1, 0, 1}});
    CGameSprite* pStranger = Caster({{"OSBOLT", 1, 0, 1}});
    for (CGameSprite* pSprite : {p, pStranger}) {
        CButtonData bolt;
        pSprite->FillSpellButton(CResRef() = "OSBOLT", bolt);
        ASSERT_EQ(bolt.m_nCount, 1);
        pSprite->SetQuickSpellButton(0, bolt);
        pSprite->SetQuickSpellButton(1, bolt);
    }
    p->SetPersistent(true);
    const CAbilityId bolt = CAbilityId::OfSpell(CResRef() = "OSBOLT");

    p->AdjustQuickButtonCount(bolt, -3, false, false);
    EXPECT_EQ(p->GetQuickSpellButton(0).m_nCount, 0);
    EXPECT_EQ(p->GetQuickSpellButton(1).m_abilityId.m_resRef, "OSBOLT") << "kept at 0";
    p->AdjustQuickButtonCount(bolt, 2, false, false);
    EXPECT_EQ(p->GetQuickSpellButton(1).m_nCount, 2);
    p->AdjustQuickButtonCount(bolt, -2, false, true);
    EXPECT_TRUE(p->GetQuickSpellButton(0).m_abilityId.m_resRef.IsEmpty());
    EXPECT_TRUE(p->GetQuickSpellButton(1).m_abilityId.m_resRef.IsEmpty());

    pStranger->AdjustQuickButtonCount(bolt, -1, true, true);
    EXPECT_EQ(pStranger->GetQuickSpellButton(0).m_nCount, 1);

    Slot(*p, 15) = NewItem("OSWAND", 2);
    CButtonData wand;
    p->FillItemButton(15, 0, wand);
    EXPECT_EQ(wand.m_nCount, 2);
    EXPECT_EQ(wand.m_abilityId.m_nTooltip, wand.m_nName) << "no TOOLTIP row: the item's name";
    p->SetQuickItemButton(0, wand);
    p->AdjustQuickButtonCount(CAbilityId::OfItem(15, 0), -1, false, false);
    EXPECT_EQ(p->GetQuickItemButton(0).m_nCount, 1);
    p->AdjustQuickButtonCount(CAbilityId::OfItem(15, 0), -5, false, false);
    EXPECT_EQ(p->GetQuickItemButton(0).m_abilityId.m_nSlot, CAbilityId::kNone);
}

// The quick buttons keep 52 bytes in game and character files and come
// back from them with their counts.
TEST_F(QuickButtonsTest, QuickButtonListBlockRoundTrip)
{
    const std::vector<Copy> copies = {{"OSBOLT", 1, 0, 1}, {"OSBOLT", 1, 0, 1}};
    CGameSprite* p = Caster(copies);
    Slot(*p, 36) = NewItem("OSBLADE");
    Slot(*p, 15) = NewItem("OSWAND", 3);
    CButtonData button;
    p->FillItemButton(36, 0, button);
    p->SetQuickWeaponButton(1, button);
    p->FillSpellButton(CResRef() = "OSBOLT", button);
    p->SetQuickSpellButton(2, button);
    p->FillItemButton(15, 0, button);
    p->SetQuickItemButton(0, button);
    static_assert(CGameSprite::kQuickButtonBlock == 52);
    uint8_t block[CGameSprite::kQuickButtonBlock + 1];
    memset(block, 0xAB, sizeof block);
    p->WriteQuickButtons(block);
    EXPECT_EQ(block[CGameSprite::kQuickButtonBlock], 0xAB) << "nothing past the block";
    EXPECT_EQ(ReadLE16(block + 2), 36);
    EXPECT_EQ(ReadLE16(block + 8 + 2), 0);
    EXPECT_EQ(ReadLE16(block + 0), 0xFFFF) << "an empty button";
    EXPECT_EQ(ReadLE16(block + 46 + 2), 0xFFFF);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 32), 6), "OSBOLT");
    EXPECT_EQ(ReadLE16(block + 40), 15);

    CGameSprite* pCopy = Caster(copies);
    Slot(*pCopy, 36) = NewItem("OSBLADE");
    Slot(*pCopy, 15) = NewItem("OSWAND", 3);
    pCopy->ReadQuickButtons(block);
    EXPECT_EQ(pCopy->GetQuickWeaponButton(1).m_nName, kBladeName);
    EXPECT_EQ(pCopy->GetQuickSpellButton(2).m_nCount, 2);
    EXPECT_EQ(pCopy->GetQuickItemButton(0).m_nCount, 3);
    uint8_t again[CGameSprite::kQuickButtonBlock];
    pCopy->WriteQuickButtons(again);
    EXPECT_EQ(memcmp(block, again, sizeof again), 0);
}

// The targeting each target kind starts when a quick spell is used, and
// the use on itself of the kinds that need no target.
TEST_F(QuickButtonsTest, ButtonTargetingByTargetKind)
{
    struct Case {
        const char* pszSpell;
        int32_t nState, nArgument, nTargets;
    };
    for (const Case& c : {Case{"OSBOLT", 2, 0, -1}, Case{"OSPOINT", 1, 0, -1}, Case{"OSTRIO", 2, 0, 3}}) {
        SCOPED_TRACE(c.pszSpell);
        CGameSprite* p = Caster({{c.pszSpell, 1, 0, 1}});
        CButtonData button;
        p->FillSpellButton(CResRef() = c.pszSpell, button);
        p->SetQuickSpellButton(0, button);
        m_pGame->SetState(0, 0);
        p->UseQuickSpell(0, false);
        EXPECT_EQ(m_pGame->GetInputState(), c.nState);
        EXPECT_EQ(m_pGame->GetStateArgument(), c.nArgument);
        EXPECT_EQ(m_pGame->GetStateCursor(), 20);
        EXPECT_EQ(m_pGame->GetStateTargetsLeft(), c.nTargets);
        EXPECT_EQ(p->GetQueueLength(), 0) << "only targeting";
        EXPECT_EQ(p->GetCurrentButton().m_abilityId.m_resRef, c.pszSpell);
    }

    // Kind 5: no target; the spell is queued at once on the caster, and the
    // bar drops its selected button.
    CGameSprite* p = Caster({{"OSSELF", 1, 0, 1}});
    CButtonData self;
    p->FillSpellButton(CResRef() = "OSSELF", self);
    p->SetQuickSpellButton(1, self);
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    bar.SetSelectedButton(3);
    const int32_t nRefreshes = bar.GetStateRefreshCount();
    m_pGame->SetState(2, 1);
    p->UseQuickSpell(1, true);
    EXPECT_EQ(m_pGame->GetInputState(), 0);
    EXPECT_EQ(bar.GetSelectedButton(), CGameButtonArray::kNoButton);
    EXPECT_EQ(bar.GetStateRefreshCount(), nRefreshes + 1);
    EXPECT_EQ(p->GetQueueLength(), 0) << "targeting only";
    p->UseQuickSpell(1, false);
    ASSERT_EQ(p->GetQueueLength(), 1);
    const CScriptAction& cast = p->GetQueuedAction(0);
    EXPECT_EQ(cast.GetActionId(), 31);
    EXPECT_STREQ(cast.GetString1(), "OSSELF");
    EXPECT_EQ(cast.GetTarget().GetInstance(), p->GetId());

    // A wand used on its user queues the use of its slot and ability.
    Slot(*p, 15) = NewItem("OSWAND", 2);
    CButtonData wand;
    p->FillItemButton(15, 0, wand);
    p->UseItemButton(wand, false);
    ASSERT_EQ(p->GetQueueLength(), 1);
    EXPECT_EQ(p->GetQueuedAction(0).GetActionId(), 34);
    EXPECT_EQ(p->GetQueuedAction(0).GetInt1(), 15);
    EXPECT_EQ(p->GetQueuedAction(0).GetInt2(), 0);
}

// A party member in an area without magic is refused the spell and item
// buttons with feedback 73; the quick buttons are not refused.
TEST_F(QuickButtonsTest, ButtonTargetingRefusedWithoutMagic)
{
    CGameSprite* p = Caster({{"OSBOLT", 1, 0, 1}});
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    m_pArea->SetHeaderFlags(m_pArea->GetHeaderFlags() | 0x4);
    CButtonData bolt;
    p->FillSpellButton(CResRef() = "OSBOLT", bolt);
    m_pGame->SetState(0, 0);
    p->UseSpellButton(bolt, false);
    EXPECT_EQ(p->GetLastFeedBackKind(), 73);
    EXPECT_EQ(m_pGame->GetInputState(), 0);
    EXPECT_TRUE(p->GetCurrentButton().m_abilityId.m_resRef.IsEmpty());

    p->SetQuickSpellButton(0, bolt);
    p->UseQuickSpell(0, false);
    EXPECT_EQ(m_pGame->GetInputState(), 2);
}

}  // namespace
