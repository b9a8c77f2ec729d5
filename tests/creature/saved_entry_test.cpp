// The creature's two stored entries beside its record: the saved-character
// entry of the game file (built from a creature, applied to a creature
// built from its record, optionally placing it in its area and the party)
// and the area actor entry of the area file (built with the position kept
// near the area, applied for the scripts and names, and round trips through
// a real area file). Rule tables, spells, bitmaps, scripts and areas are
// written into a temporary installation.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "resource/ResourceIndex.h"

namespace {

using Entry = CSavedCharacterEntry;

// An animation that lies down when dead (or not), drawing nothing.
class CLyingProbeAnimation : public CCreatureAnimation {
public:
    explicit CLyingProbeAnimation(bool bLies) : m_bLies(bLies) { m_animationID = 0x6000; }
    bool CanLieDown() override { return m_bLies; }
    uint8_t GetPersonalSpace() override { return 3; }
    const char* GetSndAmbient(char* p) override { return std::strcpy(p, ""); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    int16_t SetSequence(int16_t n) override { return n; }

private:
    bool m_bLies;
};

// The log lines written while it lives.
class CLogCapture {
public:
    CLogCapture()
    {
        SDL_LogGetOutputFunction(&m_pfnOld, &m_pOld);
        SDL_LogSetOutputFunction(
            [](void* p, int, SDL_LogPriority, const char* psz) { *static_cast<std::string*>(p) += psz + std::string("\n"); },
            &m_text);
    }
    ~CLogCapture() { SDL_LogSetOutputFunction(m_pfnOld, m_pOld); }
    const std::string& Text() const { return m_text; }

private:
    SDL_LogOutputFunction m_pfnOld = nullptr;
    void* m_pOld = nullptr;
    std::string m_text;
};

void PutName(uint8_t* p, const char* psz)
{
    memset(p, 0, 8);
    memcpy(p, psz, strnlen(psz, 8));
}

std::string NameAt(const uint8_t* p, size_t n = 8)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
}

class SavedEntryTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("ORVAND.bcs", "SC\nSC\n");
        WriteOverride("OSCRIPT.bcs", "SC\nSC\n");
        WriteDualClassSpell();
        // Two abilities: the quick-weapon button names the second.
        itm_writer::Item glaiveItem;
        glaiveItem.abilities.resize(2);
        glaiveItem.abilities[1].icon = "OSSWIPE";
        itm_writer::Bytes glaive = itm_writer::Write(glaiveItem);
        WriteOverride("OSGLAIVE.itm", std::string(glaive.begin(), glaive.end()));
        spl_writer::Bytes bolt = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride("OSBOLT.spl", std::string(bolt.begin(), bolt.end()));
        area_writer::Bytes area = area_writer::Write(area_writer::Area());
        WriteOverride("OSMIRE.are", std::string(area.begin(), area.end()));
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSTICK", search_bitmap::Grid(40, 40, 1), 640, 480);
    }

    // The spell whose effect a dual class from fighter loses: one ability
    // with a permanent casting block on the priest book.
    void WriteDualClassSpell()
    {
        spl_writer::Spell spell;
        spl_writer::Ability ability;
        ability.effects.push_back(DualClassEffect(1));
        spell.abilities.push_back(ability);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride("SPCL322.spl", std::string(bytes.begin(), bytes.end()));
    }
    static ability_effect_writer::Effect DualClassEffect(uint32_t nBook)
    {
        ability_effect_writer::Effect e;
        e.opcode = 145;
        e.target = 1;
        e.timing = 9;
        e.param2 = nBook;
        return e;
    }

    // A creature built from the record, not in any area, with an
    // animation that lies down when dead (or not); the test owns it.
    CGameSprite* Make(const cre_writer::Creature& c = cre_writer::Creature(), bool bLies = true)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "saved entry");
        pSprite->GetAnimation().Adopt(new CLyingProbeAnimation(bLies));
        // The test frees it: leaving an area must not.
        pSprite->SetDeleteOnLeave(false);
        m_owned.emplace_back(pSprite);
        return pSprite;
    }
    // The same, standing in the test area at the point.
    CGameSprite* MakeInArea(const CPoint& pt, const cre_writer::Creature& c = cre_writer::Creature())
    {
        CGameSprite* pSprite = Make(c);
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        return pSprite;
    }
    void TearDown() override
    {
        // Out of the party, their areas and the object table (which would
        // otherwise destroy them with the game), then freed here.
        for (auto& pSprite : m_owned) {
            uint8_t bWasRequest;
            if (m_pGame->GetPartySlot(pSprite->GetId()) != -1)
                m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
            if (pSprite->GetArea() != nullptr)
                pSprite->RemoveFromArea();
            CObjectTable::Delete(pSprite->GetId());
        }
        m_owned.clear();
        VisGameTest::TearDown();
    }

    // An entry as the game writer would find it for a creature of the
    // record: area, flags and position as given, the rest zero.
    static Entry MakeEntry(const char* pszArea, uint16_t nFlags, uint16_t x, uint16_t y)
    {
        Entry entry;
        WriteLE16(entry.m_bytes + Entry::kFlags, nFlags);
        WriteLE16(entry.m_bytes + Entry::kPartyIndex, 0xFFFF);
        PutName(entry.m_bytes + Entry::kArea, pszArea);
        WriteLE16(entry.m_bytes + Entry::kX, x);
        WriteLE16(entry.m_bytes + Entry::kY, y);
        return entry;
    }

    CGameArea* m_pArea = nullptr;
    std::vector<std::unique_ptr<CGameSprite>> m_owned;
};

// ---- The favourites ----

// A use count at the top of its 16 bits stays there: wrapped to 0 it would
// make the most used entry the least, and the next newcomer would take it.
TEST(FavouriteCounts, FavouriteCountWrap)
{
    CGameSprite::CCharacterStats stats;
    CResRef bolt, glaive, other;
    bolt = "OSBOLT", glaive = "GLAIVE", other = "OSOTHER";
    stats.m_spells[0] = bolt;
    stats.m_spellCounts[0] = 0xFFFF;
    stats.m_weapons[2] = glaive;
    stats.m_weaponCounts[2] = 0xFFFE;
    stats.RecordSpellCast(bolt);
    stats.RecordWeaponUse(glaive);
    stats.RecordWeaponUse(glaive);
    EXPECT_EQ(stats.m_spellCounts[0], 0xFFFF);
    EXPECT_EQ(stats.m_weaponCounts[2], 0xFFFF);
    stats.RecordSpellCast(other);
    stats.RecordWeaponUse(other);
    EXPECT_TRUE(stats.m_spells[0] == bolt) << "the most cast spell keeps its place";
    EXPECT_TRUE(stats.m_spells[1] == other);
    EXPECT_TRUE(stats.m_weapons[2] == glaive);
    EXPECT_TRUE(stats.m_weapons[0] == other);
}

// ---- Building a saved-character entry ----

// Where the entry says the creature stands: in its area with the view's
// corner; a party member outside every area "NO_AREA" with bit 0x8000; any
// other creature outside every area the area it keeps. The record goes
// beside the entry, never its address into 0x004.
TEST_F(SavedEntryTest, SavedEntryBuildNamesTheAreaByWhereTheCreatureStands)
{
    m_pArea->SetViewPosition(CPoint(64, 48), true);
    int32_t nViewX, nViewY;
    m_pArea->GetAreaView().GetViewPosition(nViewX, nViewY);
    struct Case {
        const char* pszWhat;
        bool bInArea, bParty;
        const char* pszArea;
        uint16_t nFlags;
        int32_t nViewX, nViewY;
    } cases[] = {
        {"in an area", true, true, "OSTICK", 0, nViewX, nViewY},
        {"party member in none", false, true, "NO_AREA", Entry::kNoArea, 0, 0},
        {"other creature in none", false, false, "OSFORD", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pSprite = c.bInArea ? MakeInArea(CPoint(100, 120)) : Make();
        CResRef kept;
        kept = "OSFORD";
        if (!c.bInArea)
            pSprite->SetAreaName(kept);
        if (c.bParty) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        }
        Entry entry;
        std::vector<uint8_t> record(3, 0xEE);
        pSprite->BuildSavedCharacterEntry(entry, 0, record);
        const uint8_t* p = entry.m_bytes;
        EXPECT_EQ(NameAt(p + Entry::kArea), c.pszArea);
        EXPECT_EQ(ReadLE16(p + Entry::kFlags), c.nFlags);
        EXPECT_EQ(int32_t(ReadLE16(p + Entry::kViewX)), c.nViewX);
        EXPECT_EQ(int32_t(ReadLE16(p + Entry::kViewY)), c.nViewY);
        EXPECT_EQ(ReadLE16(p + Entry::kPartyIndex), c.bParty ? uint16_t(m_pGame->GetPartySlot(pSprite->GetId())) : 0xFFFF);
        EXPECT_EQ(ReadLE32(p + Entry::kRecordOffset), 0u);
        std::vector<uint8_t> again;
        pSprite->MarshalInto(again, true);
        EXPECT_EQ(record, again);
        EXPECT_EQ(ReadLE32(p + Entry::kRecordSize), uint32_t(record.size()));
        if (c.bParty) {
            uint8_t bWasRequest;
            m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
        }
    }
}

// The fields the creature keeps: its resource name behind "*" with the
// first character apart, the facing at 0x014, the name only when the
// player typed it, the counts, buttons and party statistics; the no-area
// flag of the caller.
TEST_F(SavedEntryTest, SavedEntryBuildWritesTheCreaturesFields)
{
    cre_writer::Creature typed;
    typed.nameStrRef = 0xFFFFFFFF;
    cre_writer::Creature talked = typed;
    talked.nameStrRef = 4242;
    for (const cre_writer::Creature* pRecord : {&typed, &talked}) {
        CGameSprite* pSprite = Make(*pRecord);
        CResRef resRef;
        resRef = "OSTAR1";
        pSprite->SetResRef(resRef);
        pSprite->SetOwnName("Ilvena of the Mire");
        pSprite->SetFacing(11);
        pSprite->SetHappiness(-3);
        pSprite->SetTimesTalkedTo(9);
        pSprite->SetInteractionCount(23, 77);
        pSprite->GetCharacterStats().m_words[4] = 0x1234;
        pSprite->GetCharacterStats().m_spells[2] = "OSBOLT";
        CResRef voice;
        voice = "OSVOX";
        pSprite->SetVoiceSet(voice);
        Entry entry;
        std::vector<uint8_t> record;
        pSprite->BuildSavedCharacterEntry(entry, 1, record);
        const uint8_t* p = entry.m_bytes;
        EXPECT_EQ(NameAt(p + Entry::kResRef), "*STAR1");
        EXPECT_EQ(p[Entry::kFirstChar], 'O');
        EXPECT_EQ(ReadLE32(p + Entry::kFacing), 11u);
        EXPECT_EQ(ReadLE16(p + Entry::kFlags), Entry::kNoArea);
        EXPECT_EQ(int16_t(ReadLE16(p + Entry::kHappiness)), -3);
        EXPECT_EQ(ReadLE32(p + Entry::kTalkCount), 9u);
        EXPECT_EQ(ReadLE32(p + Entry::kInteractions + 4 * 23), 77u);
        EXPECT_EQ(p[Entry::kStatsByte], 0x34);
        EXPECT_EQ(p[Entry::kStatsByte + 1], 0);  // reserved
        EXPECT_EQ(NameAt(p + Entry::kFavouriteSpells + 16), "OSBOLT");
        EXPECT_EQ(NameAt(p + Entry::kVoiceSet), "OSVOX");
        if (pRecord == &typed) {
            EXPECT_EQ(NameAt(p + Entry::kName, 32), "Ilvena of the Mire");
        } else {
            const std::vector<uint8_t> zeros(32, 0);
            EXPECT_EQ(std::vector<uint8_t>(p + Entry::kName, p + Entry::kName + 32), zeros);
        }
    }
}

// ---- Applying a saved-character entry ----

// What every entry gives: the game's own creature, the area name in upper
// case, the facing, counts, statistics (word 0 of 0 read as -1), the voice
// set in upper case, the first character, the buttons from the stored slot
// and spell names; without placing, the position as stored and the typed
// name.
TEST_F(SavedEntryTest, SavedEntryApplyRestoresTheCreaturesFields)
{
    cre_writer::Creature c;
    c.items.push_back(cre_writer::Item{});
    c.items.back().name = "OSGLAIVE";
    c.slots[9] = 0;  // weapon slot 35
    CGameSprite* pSprite = Make(c);
    Entry entry = MakeEntry("osford", 0, 0xFFFF, 40);
    uint8_t* p = entry.m_bytes;
    WriteLE32(p + Entry::kFacing, 5);
    WriteLE32(p + Entry::kTalkCount, 4);
    WriteLE32(p + Entry::kInteractions, 8);
    WriteLE32(p + Entry::kStatsWords, 0);
    WriteLE32(p + Entry::kStatsWords + 4, 600);
    p[Entry::kStatsByte] = 0x7F;
    PutName(p + Entry::kVoiceSet, "osvox");
    p[Entry::kFirstChar] = 'O';
    WriteLE16(p + Entry::kWeaponSlots, 35);
    WriteLE16(p + Entry::kWeaponAbilities, 1);
    PutName(p + Entry::kSpells + 8, "OSBOLT");
    strcpy(reinterpret_cast<char*>(p + Entry::kName), "Tamsel");
    pSprite->ApplySavedCharacterEntry(entry, 0, 0);

    EXPECT_TRUE(pSprite->IsPersistent());
    EXPECT_EQ(pSprite->GetAreaName().GetResRefStr(), CString("OSFORD"));
    EXPECT_EQ(pSprite->GetFacing(), 5);
    EXPECT_EQ(pSprite->GetTimesTalkedTo(), 4u);
    EXPECT_EQ(pSprite->GetInteractionCount(0), 8u);
    EXPECT_EQ(pSprite->GetCharacterStats().m_words[0], uint32_t(-1));
    EXPECT_EQ(pSprite->GetCharacterStats().m_words[1], 600u);
    EXPECT_EQ(pSprite->GetCharacterStats().m_words[4], 0x7Fu);
    EXPECT_EQ(pSprite->GetVoiceSet().GetResRefStr(), CString("OSVOX"));
    EXPECT_EQ(pSprite->GetResRefFirst(), 'O');
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nSlot, 35);
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nAbility, 1);
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_icon.GetResRefStr(), CString("OSSWIPE"));
    EXPECT_EQ(pSprite->GetQuickSpellButton(1).m_abilityId.m_resRef.GetResRefStr(), CString("OSBOLT"));
    // Without placing the stored coordinates stand as they are.
    EXPECT_EQ(pSprite->GetPosition(), CPoint(0xFFFF, 40));
    EXPECT_EQ(pSprite->GetOwnName(), CString("Tamsel"));
    EXPECT_EQ(pSprite->GetArea(), nullptr);
}

// Placing: the area is loaded unless bit 0x8000 says the creature stands in
// none, and the creature enters it at the stored position (0xFFFF as -1),
// a dead one that lies down on the back list; bit 0 selects it; the dream
// script is the rules' for its script name when that script exists.
TEST_F(SavedEntryTest, SavedEntryApplyPlacesTheCreatureInItsArea)
{
    struct Case {
        const char* pszWhat;
        uint16_t nFlags;
        bool bParty, bDead, bLies;
        uint16_t x;
        const char* pszScript;
        bool bPlaced;
        int32_t nX;
        uint8_t nList;
        bool bDream;
    } cases[] = {
        // First, while the area is not loaded yet: it must stay so.
        {"in no area", Entry::kNoArea | Entry::kSelected, true, false, true, 0xFFFF, "ORVANTH", false, -1, 0, true},
        {"standing", Entry::kSelected, true, false, true, 30, "ORVANTH", true, 30, CGameArea::kListFront, true},
        {"dead, lies down", 0, false, true, true, 0xFFFF, "MIRETH", true, -1, CGameArea::kListBack, false},
        {"dead, stays up", 0, false, true, false, 50, "MIRETH", true, 50, CGameArea::kListFront, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        cre_writer::Creature record;
        record.scriptName = c.pszScript;
        if (c.bDead)
            record.state = 0x800, record.hitPoints = 0;
        CGameSprite* pSprite = Make(record, c.bLies);
        pSprite->SetDreamScript(new CScript(CResRef()));
        if (c.bParty) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        }
        Entry entry = MakeEntry("osmire", c.nFlags, c.x, 60);
        pSprite->ApplySavedCharacterEntry(entry, 1, 0);
        CGameArea* pMire = m_pGame->GetLoadedArea(pSprite->GetAreaName());
        EXPECT_EQ(pMire != nullptr, c.bPlaced);
        EXPECT_EQ(pSprite->GetArea(), pMire);
        EXPECT_EQ(pSprite->GetPosition(), CPoint(c.nX, 60));
        EXPECT_EQ(pSprite->IsSelected(), c.bPlaced && (c.nFlags & Entry::kSelected) != 0);
        if (c.bPlaced) {
            EXPECT_EQ(pSprite->GetListType(), c.nList);
        }
        ASSERT_EQ(pSprite->GetDreamScript() != nullptr, c.bDream);
        EXPECT_EQ(pSprite->GetDestinationMarker().m_bRing, 1);
        if (pSprite->GetArea() != nullptr)
            pSprite->RemoveFromArea();
        if (c.bParty) {
            uint8_t bWasRequest;
            m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
        }
    }
}

// While a saved game loads, a placed creature takes its stored party slot.
TEST_F(SavedEntryTest, SavedEntryApplyJoinsThePartyWhileAGameLoads)
{
    for (uint8_t bLoading : {0, 1}) {
        SCOPED_TRACE(int(bLoading));
        CGameSprite* pSprite = Make();
        m_pGame->SetLoadingGame(bLoading);
        Entry entry = MakeEntry("OSTICK", 0, 10, 10);
        WriteLE16(entry.m_bytes + Entry::kPartyIndex, 0);
        pSprite->ApplySavedCharacterEntry(entry, 1, 0);
        m_pGame->SetLoadingGame(0);
        EXPECT_EQ(m_pGame->GetPartySlot(pSprite->GetId()), bLoading ? 0 : -1);
        if (bLoading) {
            uint8_t bWasRequest;
            m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
        }
        pSprite->RemoveFromArea();
    }
}

// An area that cannot be loaded (a damaged save, a missing area) leaves the
// creature out of every area with a log line that names the area; the
// application goes on and the rest of the entry still applies.
TEST_F(SavedEntryTest, SavedEntryApplyLeavesTheCreatureUnplacedWhenItsAreaCannotLoad)
{
    cre_writer::Creature c;
    c.portraitLarge = "OSFACEL";
    search_bitmap::InstallBitmap("OSFACEM", search_bitmap::Grid(4, 4, 1));
    CGameSprite* pSprite = Make(c);
    Entry entry = MakeEntry("OSGONE", Entry::kSelected, 30, 30);
    CLogCapture log;
    pSprite->ApplySavedCharacterEntry(entry, 1, 0);
    EXPECT_EQ(pSprite->GetArea(), nullptr);
    EXPECT_EQ(m_pGame->GetLoadedArea(pSprite->GetAreaName()), nullptr);
    EXPECT_FALSE(pSprite->IsSelected());
    EXPECT_NE(log.Text().find("OSGONE"), std::string::npos) << log.Text();
    EXPECT_EQ(pSprite->GetPortraitLarge().GetResRefStr(), CString("OSFACEM"));
    // The game still loads areas afterwards.
    EXPECT_NE(m_pGame->LoadArea("OSMIRE", 0xFF, 0, 0), nullptr);
}

// A large portrait ending in "L" becomes the "M" form when that bitmap
// exists; otherwise it stays.
TEST_F(SavedEntryTest, SavedEntryApplyTakesTheMediumPortraitWhenOneExists)
{
    search_bitmap::InstallBitmap("OSFACEM", search_bitmap::Grid(4, 4, 1));
    struct Case {
        const char* pszLarge;
        const char* pszAfter;
    } cases[] = {{"OSFACEL", "OSFACEM"}, {"OSHOODL", "OSHOODL"}, {"OSFACES", "OSFACES"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLarge);
        cre_writer::Creature record;
        record.portraitLarge = c.pszLarge;
        CGameSprite* pSprite = Make(record);
        Entry entry = MakeEntry("OSFORD", 0, 0, 0);
        pSprite->ApplySavedCharacterEntry(entry, 0, 0);
        EXPECT_EQ(pSprite->GetPortraitLarge().GetResRefStr(), CString(c.pszAfter));
    }
}

// A dual class from fighter to mage, cleric or druid whose kit has bit 0
// loses the effects of "SPCL322"; any other class or kit keeps them.
TEST_F(SavedEntryTest, SavedEntryApplyCorrectsTheDualClassFromFighter)
{
    struct Case {
        const char* pszWhat;
        uint8_t nClass;
        uint32_t nFlags, nKit;
        bool bRemoved;
    } cases[] = {
        {"fighter to mage", 7, 0x08, 0x1, true},
        {"fighter to cleric", 8, 0x08, 0x1, true},
        {"fighter to druid", 16, 0x08, 0x4001, true},
        {"kit without bit 0", 8, 0x08, 0x4000, false},
        {"mage to fighter", 7, 0x10, 0x1, false},
        {"single class", 2, 0, 0x1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        cre_writer::Creature record;
        record.klass = c.nClass;
        record.flags = c.nFlags;
        record.kit = c.nKit;
        record.effects.push_back(ability_effect_writer::Write(DualClassEffect(1)));
        record.effects.push_back(ability_effect_writer::Write(DualClassEffect(0)));
        CGameSprite* pSprite = Make(record);
        auto Has = [&](uint32_t nBook) {
            return pSprite->GetTimedEffectList().HasEffect(145, nBook) ||
                   pSprite->GetEquippedEffectList().HasEffect(145, nBook);
        };
        ASSERT_TRUE(Has(1));
        Entry entry = MakeEntry("OSFORD", 0, 0, 0);
        pSprite->ApplySavedCharacterEntry(entry, 0, 0);
        EXPECT_EQ(Has(1), !c.bRemoved);
        EXPECT_TRUE(Has(0));  // an effect the spell does not carry stays
    }
}

// ---- The area actor entry ----

// A creature beyond the area's edge is written 100 pixels outside it and
// stays there, its arc motion reset; the schedule's hour 0 goes to the
// area's hour 23; the expiry in seconds; bit 31 of the flags cleared; the
// record beside the entry, its address never in 0x088.
TEST_F(SavedEntryTest, ActorEntryBuildKeepsTheCreatureNearItsArea)
{
    struct Case {
        CPoint pt, written;
        bool bClamped;
    } cases[] = {
        {CPoint(-150, 30), CPoint(-100, 30), true},
        {CPoint(-100, 580), CPoint(-100, 580), false},
        {CPoint(741, 600), CPoint(740, 580), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pt.x);
        cre_writer::Creature record;
        record.flags = 0x80000001;
        CGameSprite* pSprite = MakeInArea(CPoint(20, 20), record);
        pSprite->SetPosition(c.pt);
        pSprite->SetArcMotion(12.0, 40, 1, 0.5);
        pSprite->SetSchedule(0x1);
        pSprite->SetExpiryTime(4500);
        std::vector<uint8_t> record2;
        std::unique_ptr<CAreaActorRecord> pEntry(pSprite->BuildAreaActorEntry(record2));
        const uint8_t* p = pEntry->m_bytes;
        EXPECT_EQ(int16_t(ReadLE16(p + 0x20)), c.written.x);
        EXPECT_EQ(int16_t(ReadLE16(p + 0x22)), c.written.y);
        EXPECT_EQ(pSprite->GetPosition(), c.written);
        EXPECT_EQ(pSprite->GetArcSteps(), c.bClamped ? 0.0 : 12.0);
        EXPECT_EQ(pSprite->GetArcStepsDone(), c.bClamped ? 1.0 : pSprite->GetArcStepsDone());
        EXPECT_EQ(ReadLE32(p + 0x40), 0x800000u);
        EXPECT_EQ(ReadLE32(p + 0x38), 300u);
        EXPECT_EQ(pSprite->GetFlags(), 0x1u);
        EXPECT_EQ(ReadLE32(p + 0x88), 0u);
        EXPECT_EQ(ReadLE32(p + 0x8C), uint32_t(record2.size()));
        EXPECT_EQ(ReadLE32(record2.data() + 0x10) & 0x80000000, 0u);  // the record's flags
        pSprite->RemoveFromArea();
    }
}

// A creature in no area is written at (0, 0) and stays there, measured
// against the game's current area for the call, and is in no area after.
TEST_F(SavedEntryTest, ActorEntryBuildPutsACreatureInNoAreaAtTheOrigin)
{
    m_pGame->SetCurrentArea(m_pArea);
    CGameSprite* pSprite = Make();
    pSprite->SetPosition(CPoint(900, 700));
    std::vector<uint8_t> record;
    std::unique_ptr<CAreaActorRecord> pEntry(pSprite->BuildAreaActorEntry(record));
    EXPECT_EQ(ReadLE32(pEntry->m_bytes + 0x20), 0u);
    EXPECT_EQ(pSprite->GetPosition(), CPoint(0, 0));
    EXPECT_EQ(pSprite->GetArea(), nullptr);
    EXPECT_FALSE(record.empty());
}

// The entry's scripts, leading blanks dropped and blank fields ignored,
// become the creature's at their levels with their names in its fields;
// flag 0x8 makes the entry's name its script name, and without it the
// record's stays.
TEST_F(SavedEntryTest, ActorEntryApplySetsScriptsAndNames)
{
    for (bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed);
        cre_writer::Creature c;
        c.scriptName = "OSWARDEN";
        c.scriptOverride = "OSOLD";
        CGameSprite* pSprite = Make(c);
        CAreaActorRecord entry;
        uint8_t* p = entry.m_bytes;
        memcpy(p, "OSKEEPER", 8);
        WriteLE32(p + 0x28, bNamed ? 0x8 : 0);
        p[0x2E] = 'O';
        WriteLE32(p + 0x44, 12);
        PutName(p + 0x48, "OSTALK");
        memcpy(p + 0x50, "        ", 8);   // override: blanks only
        memcpy(p + 0x58, "  OSCRIP", 8);   // general: leading blanks
        PutName(p + 0x60, "OSCRIPT");      // class
        PutName(p + 0x78, "OSCRIPT");      // specific
        pSprite->ApplyAreaActorEntry(entry);
        EXPECT_EQ(pSprite->GetTimesTalkedTo(), 12u);
        EXPECT_EQ(pSprite->GetDialog().GetResRefStr(), CString("OSTALK"));
        EXPECT_EQ(NameAt(reinterpret_cast<const uint8_t*>(pSprite->GetBaseStats().m_scriptOverride)), "OSOLD");
        EXPECT_EQ(NameAt(reinterpret_cast<const uint8_t*>(pSprite->GetBaseStats().m_scriptGeneral)), "OSCRIP");
        EXPECT_EQ(NameAt(reinterpret_cast<const uint8_t*>(pSprite->GetBaseStats().m_scriptClass)), "OSCRIPT");
        EXPECT_EQ(pSprite->GetScriptResRef(5).GetResRefStr(), CString("OSCRIP"));   // level 6
        EXPECT_EQ(pSprite->GetScriptResRef(3).GetResRefStr(), CString("OSCRIPT"));  // level 4
        EXPECT_EQ(pSprite->GetScriptResRef(2).GetResRefStr(), CString("OSCRIPT"));  // level 2
        EXPECT_EQ(pSprite->GetSpecificScriptName().GetResRefStr(), CString("OSCRIPT"));
        EXPECT_EQ(pSprite->GetScriptName(), CString(bNamed ? "OSKEEPER" : "OSWARDEN"));
        CString strName;
        pSprite->GetAIType().GetName(strName);
        EXPECT_EQ(strName, CString(bNamed ? "OSKEEPER" : "OSWARDEN"));
        EXPECT_EQ(pSprite->GetResRefFirst(), 'O');
    }
}

// Entry, creature, entry: an entry the creature wrote, stored in an area
// file with its record and loaded by the area, gives the same entry back.
TEST_F(SavedEntryTest, ActorEntryBuildRoundTripsThroughAnAreaFile)
{
    cre_writer::Creature c;
    c.scriptName = "OSWARDEN";
    // Within 100 pixels of both areas: the file's area has no size of its
    // own, and keeps its creatures within 100 pixels of its origin.
    CGameSprite* pSprite = MakeInArea(CPoint(60, 40), c);
    CResRef resRef;
    resRef = "OSTAR1";
    pSprite->SetResRef(resRef);
    pSprite->SetSchedule(0x1);
    pSprite->SetExpiryTime(4500 * 100);
    pSprite->SetMoveRestrictions(3, 4);
    pSprite->SetDestination(CPoint(210, 160));
    pSprite->SetTimesTalkedTo(7);
    pSprite->SetFacing(6);
    CResRef specific;
    specific = "OSCRIPT";
    pSprite->SetScript(2, new CScript(specific));
    pSprite->ApplyAreaActorEntry([&] {
        CAreaActorRecord named;
        PutName(named.m_bytes + 0x78, "OSCRIPT");
        return named;
    }());
    std::vector<uint8_t> record;
    std::unique_ptr<CAreaActorRecord> pFirst(pSprite->BuildAreaActorEntry(record));
    EXPECT_EQ(NameAt(pFirst->m_bytes + 0x78), "OSCRIPT");

    area_writer::Area area;
    area.records[area_writer::kActors].emplace_back(pFirst->m_bytes, pFirst->m_bytes + CAreaActorRecord::kSize);
    area.creatures.push_back(record);
    area_writer::Bytes bytes = area_writer::Write(area);
    WriteOverride("OSVALE.are", std::string(bytes.begin(), bytes.end()));
    RescanOverrides("OSVALE", "are");
    CGameArea* pVale = m_pGame->LoadArea("OSVALE", 0xFF, 0, 0);
    ASSERT_NE(pVale, nullptr);
    ASSERT_EQ(pVale->GetActors().size(), 1u);
    CGameSprite* pLoaded = pVale->GetActors().front().get();
    EXPECT_EQ(pLoaded->GetSchedule(), 0x1u);
    std::vector<uint8_t> record2;
    std::unique_ptr<CAreaActorRecord> pSecond(pLoaded->BuildAreaActorEntry(record2));
    for (uint32_t n = 0; n < CAreaActorRecord::kSize; n++)
        EXPECT_EQ(pFirst->m_bytes[n], pSecond->m_bytes[n]) << "entry byte 0x" << std::hex << n;
    EXPECT_EQ(record2.size(), record.size());
}

}  // namespace
