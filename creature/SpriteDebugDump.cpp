// The creature's description for the developers' console and debug keys:
// one line per entry of the world screen's message window, in a fixed
// order (identity, position, scripts, morale, schedule, equipment, spells).
#include <strings.h>

#include <deque>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int kNameChars = 8;
constexpr int kScriptNameChars = 32;
constexpr int kHoursPerDay = 24;
constexpr uint16_t kSpellReady = 0x1;
constexpr int kWeaponSlots = 4, kQuiverSlots = 4, kQuickSlots = 20;

// The worn slots in the order the dump lists them.
constexpr struct {
    int nSlot;
    const char* pszFormat;
} kWornSlots[] = {
    {1, "    Armor: %.*s\n"},    {6, "    Helmet: %.*s\n"}, {0, "    Necklace: %.*s\n"},
    {2, "    Belt: %.*s\n"},     {9, "    Shield: %.*s\n"}, {3, "    Boots: %.*s\n"},
    {7, "    RingLeft: %.*s\n"}, {8, "    RingRight: %.*s\n"},
};

class CDumpWriter {
public:
    explicit CDumpWriter(CScreenWorld& world) : m_world(world) {}
    void Line(const CString& strLine) { m_world.DisplayText(CString(), strLine, -1, 0); }
    template <class... Args>
    void Linef(const char* pszFormat, Args... args)
    {
        CString strLine;
        strLine.Format(pszFormat, args...);
        Line(strLine);
    }

private:
    CScreenWorld& m_world;
};

bool SameSpellName(const CMemorizedSpell& a, const CMemorizedSpell& b)
{
    return strncasecmp(a.m_resRef, b.m_resRef, kNameChars) == 0;
}

// Each ready spell of a level once, with the number of its ready copies;
// spells already cast give no line.
void DumpMemorizedLevel(CDumpWriter& out, const CMemorizedSpellList& level)
{
    std::deque<CMemorizedSpell> copy(level.begin(), level.end());
    while (!copy.empty()) {
        const CMemorizedSpell first = copy.front();
        copy.pop_front();
        if ((first.m_wFlags & kSpellReady) == 0)
            continue;
        int nCount = 1;
        for (auto it = copy.begin(); it != copy.end();) {
            if ((it->m_wFlags & kSpellReady) != 0 && SameSpellName(first, *it)) {
                it = copy.erase(it);
                nCount++;
            } else {
                ++it;
            }
        }
        out.Linef("    %.*s %d\n", kNameChars, first.m_resRef, nCount);
    }
}

}  // namespace

void CGameSprite::DebugDump(const char* pszHeading, bool bShow)
{
    if (!bShow || g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetWorldScreen() == nullptr)
        return;
    CDumpWriter out(*g_pOstrelMesoth->GetWorldScreen());
    const CString strArea = GetArea() != nullptr ? GetArea()->GetResRef().GetResRefStr() : CString();
    const CString strScriptName = GetScriptName();

    out.Line("DEBUG DUMP: CGameSprite");
    out.Line(pszHeading != nullptr ? pszHeading : "");
    out.Linef("Current Area: %.*s", kNameChars, static_cast<const char*>(strArea));
    out.Linef("Current Position: x=%d y=%d", GetPosition().x, GetPosition().y);
    out.Linef("CRE Resref: %.*s\n", kNameChars, static_cast<const char*>(m_resRef.GetResRefStr()));
    out.Linef("Name: %s", static_cast<const char*>(GetName()));
    out.Linef("Hitpoints: %d", int32_t(m_baseStats.m_hitPoints));
    out.Linef("My scriptname: %.*s", kScriptNameChars, static_cast<const char*>(strScriptName));
    out.Linef("Scripts: %.*s, %.*s, %.*s, %.*s, %.*s", kNameChars, m_baseStats.m_scriptOverride, kNameChars,
              m_baseStats.m_scriptClass, kNameChars, m_baseStats.m_scriptRace, kNameChars,
              m_baseStats.m_scriptGeneral, kNameChars, m_baseStats.m_scriptDefault);
    out.Line(CString("Specific Script: ") + m_resSpecificScript.GetResRefStr());
    out.Linef("Dialog: %.*s", kNameChars, static_cast<const char*>(m_resDialog.GetResRefStr()));
    out.Linef("Morale: %d", int32_t(m_baseStats.m_morale));
    out.Linef("Morale Breaking Point: %d", int32_t(m_baseStats.m_moraleBreak));

    CString strHours("Time Of Day Active: ");
    for (int nHour = 0; nHour < kHoursPerDay; nHour++) {
        if (((m_dwSchedule >> nHour) & 1) == 0)
            continue;
        CString strHour;
        strHour.Format("%d,", nHour);
        strHours += strHour;
    }
    // The trailing comma goes (or, with no hour, the prefix's blank stays).
    strHours.SetAt(strHours.GetLength() - 1, ' ');
    out.Line(strHours);

    out.Line("Items:");
    auto itemName = [this](int nSlot) { return m_equipment.m_items[nSlot]->GetResRef().GetResRefStr(); };
    auto dumpSelectable = [&](int nFirst, int nCount, const char* pszSelected, const char* pszPlain) {
        for (int i = 0; i < nCount; i++) {
            const int nSlot = nFirst + i;
            if (m_equipment.m_items[nSlot] == nullptr)
                continue;
            const CString strName = itemName(nSlot);
            out.Linef(m_equipment.m_selectedWeapon == nSlot ? pszSelected : pszPlain, i + 1, kNameChars,
                      static_cast<const char*>(strName));
        }
    };
    dumpSelectable(CGameSpriteEquipment::kWeaponFirst, kWeaponSlots, "    Weapon%d: %.*s Selected\n", "    Weapon%d: %.*s\n");
    dumpSelectable(CGameSpriteEquipment::kQuiverFirst, kQuiverSlots, "    Quiver%d: %.*s Selected\n", "    Quiver%d: %.*s\n");
    for (const auto& worn : kWornSlots) {
        if (m_equipment.m_items[worn.nSlot] != nullptr)
            out.Linef(worn.pszFormat, kNameChars, static_cast<const char*>(itemName(worn.nSlot)));
    }
    for (int i = 0; i < kQuickSlots; i++) {
        if (m_equipment.m_items[CGameSpriteEquipment::kQuickItemFirst + i] != nullptr)
            out.Linef("    QuickSlot%d: %.*s\n", i + 1, kNameChars,
                      static_cast<const char*>(itemName(CGameSpriteEquipment::kQuickItemFirst + i)));
    }

    out.Line("Spells Known:");
    const CKnownBooks& books = ReadKnownBooks();
    auto dumpKnown = [&](const auto& levels) {
        for (const CKnownSpellList& level : levels)
            for (const CKnownSpell& spell : level)
                out.Linef("    %.*s\n", kNameChars, spell.m_resRef);
    };
    dumpKnown(books.m_knownSpellsPriest);
    dumpKnown(books.m_knownSpellsMage);
    dumpKnown(books.m_knownSpellsInnate);

    out.Line("Spells Memorized:");
    auto dumpMemorized = [&](const auto& levels) {
        for (const CMemorizedSpellList& level : levels)
            DumpMemorizedLevel(out, level);
    };
    dumpMemorized(m_memorizedSpellsPriest);
    dumpMemorized(m_memorizedSpellsMage);
    dumpMemorized(m_memorizedSpellsInnate);
}
