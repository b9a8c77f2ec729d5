#include "ui/UIControlFactory.h"

#include <SDL.h>

#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/OstrelMesoth.h"
#include "foundation/PtrList.h"
#include "game/VisGame.h"
#include "ui/UIControl.h"
#include "ui/UIControlButtonActionBar.h"
#include "ui/UIControlButtonPortraits.h"
#include "ui/UIControlButtonSidePanel.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditLuaConsole.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIControlHotspot.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlMessageWindow.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlScreenButtons.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {
namespace factory {

// The screens' branches of the table.
enum : uint8_t {
    kStart, kMovies, kLoad, kSave, kChapter, kConnection, kMultiPlayer, kWorld, kBase, kStore, kOptions,
    kJournal, kInventory, kRecord, kWizSpell, kPriestSpell, kMap, kWorldMap, kCharGen, kParty, kHelp, kBranches
};

struct CScreenName {
    const char* pszName;
    uint8_t nBranch;
};

// In the order they are compared.
constexpr CScreenName kScreenNames[] = {
    {"START", kStart},       {"GUIMOVIE", kMovies},  {"GUILOAD", kLoad},      {"GUISAVE", kSave},
    {"GUICHAP", kChapter},   {"GUICONN", kConnection}, {"GUIMP", kMultiPlayer}, {"GUIW", kWorld},
    {"GUIW08", kWorld},      {"GUIW09", kWorld},     {"GUIW10", kWorld},      {"GUIW12", kWorld},
    {"GUIW13", kWorld},      {"GUIW16", kWorld},     {"GUIW20", kWorld},      {"GUIBASE", kBase},
    {"GUITEST", kBase},      {"GUISTORE", kStore},   {"GUIOPT", kOptions},    {"GUIJRNL", kJournal},
    {"GUIINV", kInventory},  {"GUIREC", kRecord},    {"GUIMG", kWizSpell},    {"GUIPR", kPriestSpell},
    {"GUIMAP", kMap},        {"GUIWMAP", kWorldMap}, {"GUICG", kCharGen},     {"GUIPARTY", kParty},
    {"GUIHELP", kHelp},
};
static_assert(sizeof(kScreenNames) / sizeof(kScreenNames[0]) == 29);

// Screens whose panel list the table leaves open: their other panels get
// the generic classes, as their other controls do.
constexpr uint8_t kOpenBranches[] = {kConnection, kStore, kJournal, kInventory, kRecord, kPriestSpell};

// Conditions of a row, tested when it is reached.
constexpr uint8_t kTouchOff = 0x01;   // only with "Fake Touch UI" off
constexpr uint8_t kTouchOn = 0x02;    // only with it on
constexpr uint8_t kPortraits = 0x04;  // only with it off and a portrait listed
constexpr uint8_t kInactive = CScreenControlChoice::kInactive;
constexpr uint8_t kRendered = CScreenControlChoice::kInactiveRendered;

constexpr const char* kGeneric = "";
constexpr const char* kNothing = nullptr;
constexpr uint32_t kAll = 0xFFFFFFFF;

struct CIdRange {
    uint32_t nFirst, nLast;
    CIdRange(uint32_t n) : nFirst(n), nLast(n) {}  // NOLINT: a single id reads as one
    CIdRange(uint32_t nA, uint32_t nB) : nFirst(nA), nLast(nB) {}
};

struct CFactoryRow {
    uint32_t nFirst, nLast;  // control ids
    const char* pszClass;
    int32_t nArgument;
    uint8_t nFlags;
};

// A panel of a branch: its rows and the default of its other controls.
struct CPanelEntry {
    std::vector<CFactoryRow> rows;
    CFactoryRow others{0, kAll, kGeneric, 0, 0};
};

bool IsOpenBranch(int nBranch);

// The classes of the screens of later subsystems whose places the table
// leaves to their names: "...P<panel>C<control>". A place an explicit row
// already fills keeps that row.
struct CNamedPlaces {
    uint8_t nBranch;
    std::vector<const char*> classes;
};

const std::vector<CNamedPlaces>& NamedPlaces()
{
    static const std::vector<CNamedPlaces> s_places = {
        {kChapter,
        {
         "CUIControlButtonChapterP0C0",
         "CUIControlTextDisplayChapterP0C2",
         "CUIControlButtonChapterP0C3"}},
        {kConnection,
        {
         "CUIControlButtonConnectionP0C0",
         "CUIControlButtonConnectionP0C1",
         "CUIControlButtonToggleConnectionP1C1",
         "CUIControlButtonConnectionP1C2",
         "CUIControlButtonConnectionP1C6",
         "CUIControlButtonConnectionP1C9",
         "CUIControlEditConnectionP5C1",
         "CUIControlTextDisplayConnectionP5C6",
         "CUIControlButtonConnectionP6C10",
         "CUIControlButtonConnectionP6C11",
         "CUIControlButtonConnectionP6C15"}},
        {kStore,
        {
         "CUIControlButtonStoreP2C2",
         "CUIControlButtonStoreP2C3",
         "CUIControlButtonStoreP2C5",
         "CUIControlScrollBarStoreP2C11",
         "CUIControlScrollBarStoreP2C12",
         "CUIControlButtonStoreP2C13",
         "CUIControlButtonStoreP2C50",
         "CUIControlButtonStoreP3C0",
         "CUIControlButtonStoreP3C1",
         "CUIControlButtonStoreP4C5",
         "CUIControlScrollBarStoreP4C7",
         "CUIControlButtonStoreP5C5",
         "CUIControlScrollBarStoreP5C7",
         "CUIControlButtonStoreP5C8",
         "CUIControlButtonStoreP6C1",
         "CUIControlButtonStoreP7C11",
         "CUIControlButtonStoreP8C0",
         "CUIControlScrollBarStoreP8C7",
         "CUIControlButtonStoreP9C3",
         "CUIControlEditStoreP9C5",
         "CUIControlButtonRepeatStoreP9C6",
         "CUIControlButtonStoreP12C2",
         "CUIControlButtonStoreP12C4",
         "CUIControlButtonStoreP12C7",
         "CUIControlButtonStoreP12C9",
         "CUIControlButtonStoreP14C2",
         "CUIControlButtonStoreP16C0",
         "CUIControlButtonStoreP16C1",
         "CUIControlButtonStoreP16C2",
         "CUIControlButtonRepeatStoreP16C3",
         "CUIControlEditStoreP16C6"}},
        {kJournal,
        {
         "CUIControlTextDisplayJournalP2C1",
         "CUIControlButtonJournalP2C10"}},
        {kInventory,
        {
         "CUIControlButtonInventoryP4C0",
         "CUIControlButtonInventoryP4C1",
         "CUIControlButtonInventoryP4C2",
         "CUIControlButtonRepeatInventoryP4C3",
         "CUIControlButtonInventoryP5C8",
         "CUIControlButtonInventoryP5C9",
         "CUIControlButtonInventoryP6C1"}},
        {kRecord,
        {
         "CUIControlButtonRecordP2C0",
         "CUIControlButtonRecordP2C1",
         "CUIControlButtonRecordP2C36",
         "CUIControlButtonRecordP2C37",
         "CUIControlButtonRecordP2C50",
         "CUIControlButtonRecordP2C51",
         "CUIControlButtonRecordP2C52",
         "CUIControlButtonRecordP3C0",
         "CUIControlButtonRepeatRecordP3C1",
         "CUIControlButtonRepeatRecordP3C17",
         "CUIControlButtonImageRecordP3C48",
         "CUIControlScrollBarRecordP3C108",
         "CUIControlScrollBarRecordP3C109",
         "CUIControlButtonRecordP3C125",
         "CUIControlButtonRecordP3C126",
         "CUIControlButtonRecordP4C24",
         "CUIControlButtonRecordP4C26",
         "CUIControlButtonRecordP5C2",
         "CUIControlButtonRecordP5C3",
         "CUIControlButtonRecordP5C5",
         "CUIControlButtonRecordP5C6",
         "CUIControlButtonToggleRecordP6C1",
         "CUIControlButtonRepeatRecordP7C9",
         "CUIControlScrollBarRecordP7C26",
         "CUIControlButtonRecordP8C0",
         "CUIControlTextDisplayRecordP11C2",
         "CUIControlTextDisplayRecordP13C0",
         "CUIControlEditRecordP13C6",
         "CUIControlButtonToggleRecordP14C1",
         "CUIControlButtonRecordP15C0",
         "CUIControlButtonRepeatRecordP15C50",
         "CUIControlScrollBarRecordP15C78",
         "CUIControlScrollBarRecordP16C1",
         "CUIControlButtonToggleRecordP16C2",
         "CUIControlButtonRecordP17C0",
         "CUIControlTextDisplayRecordP19C2",
         "CUIControlTextDisplayRecordP20C5",
         "CUIControlButtonRecordP20C7",
         "CUIControlButtonRecordP21C3",
         "CUIControlButtonRecordP23C3",
         "CUIControlButtonRecordP23C5"}},
        {kWizSpell,
        {
         "CUIControlButtonWizSpellP2C55",
         "CUIControlButtonToggleWizSpellP2C56",
         "CUIControlButtonWizSpellP3C5",
         "CUIControlButtonWizSpellP3C6",
         "CUIControlTextDisplayWizSpellP6C4",
         "CUIControlTextDisplayWizSpellP6C6",
         "CUIControlButtonToggleWizSpellP6C8",
         "CUIControlButtonRepeatWizSpellP6C9",
         "CUIControlButtonWizSpellP6C11",
         "CUIControlButtonWizSpellP6C22",
         "CUIControlButtonWizSpellP6C29",
         "CUIControlButtonWizSpellP7C43"}},
        {kPriestSpell,
        {
         "CUIControlButtonTogglePriestSpellP2C55",
         "CUIControlButtonPriestSpellP3C5"}},
        {kWorldMap,
        {
         "CUIControlButtonWorldMapP0C0",
         "CUIControlButtonRepeatWorldMapP0C1",
         "CUIControlButtonImageWorldMapP0C4"}},
        {kCharGen,
        {
         "CUIControlButtonCharGenP0C0",
         "CUIControlButtonCharGenP0C8",
         "CUIControlButtonCharGenP0C11",
         "CUIControlButtonCharGenP0C13",
         "CUIControlButtonCharGenP0C15",
         "CUIControlButtonCharGenP0C16",
         "CUIControlButtonCharGenP1C0",
         "CUIControlButtonToggleCharGenP1C2",
         "CUIControlButtonCharGenP1C6",
         "CUIControlButtonToggleCharGenP2C2",
         "CUIControlButtonCharGenP2C10",
         "CUIControlButtonToggleCharGenP3C2",
         "CUIControlButtonCharGenP4C2",
         "CUIControlButtonRepeatCharGenP4C16",
         "CUIControlButtonCharGenP4C37",
         "CUIControlButtonCharGenP4C38",
         "CUIControlEditCharGenP5C2",
         "CUIControlButtonRepeatCharGenP6C11",
         "CUIControlScrollBarCharGenP6C32",
         "CUIControlButtonCharGenP7C2",
         "CUIControlButtonCharGenP7C30",
         "CUIControlButtonToggleCharGenP8C2",
         "CUIControlButtonRepeatCharGenP9C11",
         "CUIControlButtonImageCharGenP9C27",
         "CUIControlScrollBarCharGenP9C78",
         "CUIControlButtonToggleCharGenP10C2",
         "CUIControlButtonToggleCharGenP12C2",
         "CUIControlButtonCharGenP13C2",
         "CUIControlScrollBarCharGenP15C1",
         "CUIControlButtonToggleCharGenP15C6",
         "CUIControlButtonCharGenP16C2",
         "CUIControlButtonCharGenP17C2",
         "CUIControlTextDisplayCharGenP18C2",
         "CUIControlTextDisplayCharGenP19C45",
         "CUIControlButtonCharGenP19C47",
         "CUIControlTextDisplayCharGenP20C2",
         "CUIControlTextDisplayCharGenP21C2",
         "CUIControlButtonToggleCharGenP22C1",
         "CUIControlButtonCharGenP23C4",
         "CUIControlButtonCharGenP25C2",
         "CUIControlScrollBarCharGenP25C23"}},
        {kParty,
        {
         "CUIControlButtonPartyP0C0",
         "CUIControlButtonPartyP0C6",
         "CUIControlButtonTogglePartyP0C7",
         "CUIControlButtonPartyP1C1"}},
    };
    return s_places;
}

// The panel and control a class name ends with; false for a name without both.
bool PlaceFromName(const char* pszClass, uint32_t& nPanel, uint32_t& nControl)
{
    const std::string_view name(pszClass);
    const size_t nC = name.find_last_of('C');
    const size_t nP = nC == std::string_view::npos || nC == 0 ? std::string_view::npos : name.find_last_of('P', nC - 1);
    if (nP == std::string_view::npos || nC == name.size() - 1 || nC == nP + 1)
        return false;
    const auto Digits = [&](size_t nFrom, size_t nTo, uint32_t& nValue) {
        nValue = 0;
        for (size_t i = nFrom; i < nTo; ++i) {
            if (name[i] < '0' || name[i] > '9' || nValue > 100000)
                return false;
            nValue = nValue * 10 + uint32_t(name[i] - '0');
        }
        return true;
    };
    return Digits(nP + 1, nC, nPanel) && Digits(nC + 1, name.size(), nControl);
}

class CFactoryTable {
public:
    CFactoryTable();
    // A panel's records come one after another: the last answer is kept.
    const CPanelEntry* Find(uint8_t nBranch, uint32_t nPanel) const
    {
        const uint64_t nKey = Key(nBranch, nPanel);
        if (nKey != m_nLastKey) {
            const auto it = m_panels.find(nKey);
            m_nLastKey = nKey;
            m_pLastEntry = it != m_panels.end() ? &it->second : nullptr;
        }
        return m_pLastEntry;
    }

private:
    static uint64_t Key(uint8_t nBranch, uint32_t nPanel) { return uint64_t(nBranch) << 32 | nPanel; }
    // Selects the panels that the rows below go to.
    CFactoryTable& On(uint8_t nBranch, std::initializer_list<CIdRange> panels)
    {
        m_nBranch = nBranch;
        m_current.assign(panels.begin(), panels.end());
        for (const CIdRange& r : m_current)
            for (uint32_t n = r.nFirst; n <= r.nLast; ++n)
                m_panels[Key(nBranch, n)];
        return *this;
    }
    CFactoryTable& Row(std::initializer_list<CIdRange> ids, const char* pszClass, int32_t nArgument = 0,
                       uint8_t nFlags = 0)
    {
        ForCurrent([&](CPanelEntry& e) {
            for (const CIdRange& r : ids)
                e.rows.push_back(CFactoryRow{r.nFirst, r.nLast, pszClass, nArgument, nFlags});
        });
        return *this;
    }
    // The class (or nothing, or the generic) of the panels' other controls.
    CFactoryTable& Others(const char* pszClass)
    {
        ForCurrent([&](CPanelEntry& e) { e.others.pszClass = pszClass; });
        return *this;
    }
    template <class F>
    void ForCurrent(F f)
    {
        for (const CIdRange& r : m_current)
            for (uint32_t n = r.nFirst; n <= r.nLast; ++n)
                f(m_panels[Key(m_nBranch, n)]);
    }
    void SideTabs(uint8_t nBranch);
    void SidePanels(uint8_t nBranch);
    void SubsystemScreens();
    void World();
    void Options();
    void OtherScreens();
    void PlacesFromNames();

    std::unordered_map<uint64_t, CPanelEntry> m_panels;  // not changed once built
    mutable uint64_t m_nLastKey = ~uint64_t(0);         // no branch has that key
    mutable const CPanelEntry* m_pLastEntry = nullptr;
    uint8_t m_nBranch = 0;
    std::vector<CIdRange> m_current;
};

CFactoryTable::CFactoryTable()
{
    SubsystemScreens();
    World();
    for (uint8_t nBranch : {kBase, kStore, kOptions, kJournal, kInventory, kRecord, kWizSpell, kPriestSpell, kMap, kHelp})
        SidePanels(nBranch);
    Options();
    OtherScreens();
    PlacesFromNames();
}

void CFactoryTable::PlacesFromNames()
{
    for (const CNamedPlaces& places : NamedPlaces()) {
        for (const char* pszClass : places.classes) {
            uint32_t nPanel = 0, nControl = 0;
            if (!PlaceFromName(pszClass, nPanel, nControl))
                continue;
            // A screen limited to its listed panels gains none here.
            const auto it = m_panels.find(Key(places.nBranch, nPanel));
            if (it == m_panels.end() && !IsOpenBranch(places.nBranch))
                continue;
            CPanelEntry& entry = m_panels[Key(places.nBranch, nPanel)];
            bool bTaken = false;
            for (const CFactoryRow& row : entry.rows)
                bTaken = bTaken || (nControl >= row.nFirst && nControl <= row.nLast);
            if (!bTaken)
                entry.rows.push_back(CFactoryRow{nControl, nControl, pszClass, 0, 0});
        }
    }
}

// The screen tabs of panel 0 that the world screen shares with the side-panel screens.
void CFactoryTable::SideTabs(uint8_t nBranch)
{
    On(nBranch, {0})
        .Row({0}, "CUIControlButtonTabWorld")
        .Row({1}, "CUIControlButtonTabAreaMap")
        .Row({2}, "CUIControlButtonTabJournal")
        .Row({3}, "CUIControlButtonTabInventory")
        .Row({4}, "CUIControlButtonTabRecord")
        .Row({5}, "CUIControlButtonTabWizSpell")
        .Row({6}, "CUIControlButtonTabPriestSpell")
        .Row({7}, "CUIControlButtonTabOptions")
        .Row({8}, "CUIControlButtonTabMultiPlayer");
}

// The tabs, the fold button and the portraits of the side-panel screens.
void CFactoryTable::SidePanels(uint8_t nBranch)
{
    SideTabs(nBranch);
    On(nBranch, {0}).Row({9}, "CUIControlButtonWorldP0C13");
    const char* pszPortraits = nBranch == kStore       ? "CUIControlButtonStoreP1"
                               : nBranch == kInventory ? "CUIControlButtonInventoryP1"
                                                       : "CUIControlButtonPortrait";
    On(nBranch, {1}).Row({{0, 5}}, pszPortraits);
}

void CFactoryTable::SubsystemScreens()
{
    On(kStart, {0}).Row({{0, 5}}, "CUIControlButtonStartP0C0").Row({{6, 7}}, "CUIControlButtonStartP0C6").Others(kNothing);
    On(kStart, {{1, 3}}).Row({{1, 2}}, "CUIControlButtonStartP1");
    On(kStart, {4}).Row({2}, "CUIControlButtonStartP4C2");
    On(kStart, {5}).Row({{10, 11}}, "CUIControlButtonStartP1");
    On(kStart, {6}).Row({{1, 4}}, "CUIControlButtonStartP1");
    On(kStart, {7})
        .Row({2}, "CUIControlButtonStartMainCampaign")
        .Row({3}, "CUIControlButtonStartSecondCampaign")
        .Row({4}, "CUIControlButtonStartP7C4", 0, kTouchOff)
        .Row({6}, "CUIControlButtonStartThirdCampaign")
        .Row({7}, "CUIControlButtonStartP7C7");
    On(kStart, {8}).Row({2}, "CUIControlButtonStartP1");
    On(kStart, {11})
        .Row({{1, 4}}, "CUIControlButtonStartCampaign")
        .Row({5}, "CUIControlButtonStartP7C4", 0, kTouchOff)
        .Others(kNothing);

    On(kMovies, {0})
        .Row({0}, "CUIControlTextDisplayMovies")
        .Row({2}, "CUIControlButtonMoviesPlay")
        .Row({3}, "CUIControlButtonMoviesCredits")
        .Row({4}, "CUIControlButtonMoviesDone");

    On(kLoad, {0})
        .Row({{1, 4}}, "CUIControlButtonLoadP0C1")
        .Row({25}, "CUIControlScrollBarLoad")
        .Row({{26, 29}}, "CUIControlButtonLoadLoad")
        .Row({{30, 33}}, "CUIControlButtonLoadDelete")
        .Row({34}, "CUIControlButtonLoadCancel")
        .Row({{40, 63}}, "CUIControlButtonLoadPortrait");
    On(kLoad, {1}).Row({{1, 2}}, "CUIControlButtonLoadP1");

    On(kSave, {0})
        .Row({{1, 4}}, "CUIControlButtonSaveP0C1")
        .Row({25}, "CUIControlScrollBarSave")
        .Row({{26, 29}}, "CUIControlButtonSaveSave")
        .Row({{30, 33}}, "CUIControlButtonSaveDelete")
        .Row({34}, "CUIControlButtonSaveCancel")
        .Row({{40, 63}}, "CUIControlButtonSavePortrait");
    On(kSave, {1})
        .Row({0}, "CUIControlButtonSaveP0C1")
        .Row({3}, "CUIControlEditSave")
        .Row({7}, "CUIControlButtonSaveConfirm")
        .Row({8}, "CUIControlButtonSaveP1C8")
        .Row({{40, 45}}, "CUIControlButtonSavePortrait");
    On(kSave, {{2, 3}}).Row({{1, 2}}, "CUIControlButtonSaveP2");

    On(kConnection, {0})
        .Row({0}, "CUIControlButtonConnectionP0C0")
        .Row({1}, "CUIControlButtonConnectionP0C1")
        .Row({2}, "CUIControlButtonConnectionP0C0V2")
        .Row({3}, "CUIControlButtonConnectionP0");
    On(kConnection, {1})
        .Row({0, 1, 3}, "CUIControlButtonToggleConnectionP1C1")
        .Row({5}, "CUIControlButtonConnectionP1C2")
        .Row({6}, "CUIControlButtonConnectionP1C6")
        .Row({9}, "CUIControlButtonConnectionP1C9")
        .Row({2}, kGeneric);
    On(kConnection, {5})
        .Row({1}, "CUIControlEditConnectionP5C1", 3)
        .Row({2}, "CUIControlButtonConnectionP1C2")
        .Row({3}, "CUIControlButtonConnectionP1C6")
        .Row({6}, "CUIControlTextDisplayConnectionP5C6");
    On(kConnection, {6})
        .Row({0}, "CUIControlEditConnectionP5C1", 0)
        .Row({4}, "CUIControlEditConnectionP5C1", 1)
        .Row({1}, "CUIControlEditConnectionP5C1", 2)
        .Row({6}, "CUIControlButtonConnectionP1C2")
        .Row({10}, "CUIControlButtonConnectionP6C10")
        .Row({11}, "CUIControlButtonConnectionP6C11")
        .Row({15}, "CUIControlButtonConnectionP6C15");
    On(kConnection, {7})
        .Row({0}, "CUIControlButtonConnectionP1C2")
        .Row({1}, "CUIControlButtonConnectionP1C6")
        .Row({2}, "CUIControlEditConnectionP5C1", 1);
    On(kConnection, {8})
        .Row({5}, "CUIControlEditConnectionP5C1", 2)
        .Row({6}, "CUIControlButtonConnectionP1C2")
        .Row({7}, "CUIControlButtonConnectionP1C6");
    On(kConnection, {19, 20, 22}).Row({{1, 2}}, "CUIControlButtonConnectionP23");
    On(kConnection, {21}).Row({{1, 3}}, "CUIControlButtonConnectionP21");

    On(kMultiPlayer, {0})
        .Row({{0, 5}}, "CUIControlButtonToggleMultiPlayerP0C0")
        .Row({{6, 11}}, "CUIControlButtonToggleMultiPlayerP0C6")
        .Row({{12, 17}}, "CUIControlButtonMultiPlayerP0C12")
        .Row({{18, 23}}, "CUIControlButtonMultiPlayerP0C18")
        .Row({27}, "CUIControlEditMultiPlayer")
        .Row({28}, "CUIControlButtonMultiPlayerLaunch")
        .Row({29}, "CUIControlButtonMultiPlayerP0C29")
        .Row({30}, "CUIControlButtonMultiPlayerP0C30")
        .Row({43}, "CUIControlButtonMultiPlayerP0C43");
    On(kMultiPlayer, {1})
        .Row({{0, 5}}, "CUIControlButtonMultiPlayerP1C0")
        .Row({{13, 42}, {49, 60}}, "CUIControlButtonMultiPlayerP1C13")
        .Row({61}, "CUIControlButtonMultiPlayerP1C61")
        .Row({62}, "CUIControlButtonMultiPlayerP1C62")
        .Row({63}, "CUIControlButtonMultiPlayerP1C63")
        .Row({{64, 70}}, "CUIControlButtonHotspot")
        .Row({74}, "CUIControlEditMultiPlayer");
    On(kMultiPlayer, {2})
        .Row({{2, 4}}, "CUIControlButtonMultiPlayerP2C2")
        .Row({7}, "CUIControlButtonMultiPlayerP2C7")
        .Row({8}, "CUIControlButtonMultiPlayerP1C63")
        .Row({{11, 13}}, "CUIControlButtonHotspotMultiPlayerP2C11")
        .Row({17, 18, 21, 22}, kNothing);
    On(kMultiPlayer, {3})
        .Row({0}, "CUIControlButtonMultiPlayerP3C0")
        .Row({3}, "CUIControlButtonMultiPlayerP3C3")
        .Row({4}, "CUIControlButtonMultiPlayerP2C7");
    On(kMultiPlayer, {4}).Row({{0, 5}}, "CUIControlButtonMultiPlayerP4").Row({6}, "CUIControlButtonMultiPlayerP2C7");
    On(kMultiPlayer, {{5, 7}}).Row({{1, 2}}, "CUIControlButtonMultiPlayerP5");
    On(kMultiPlayer, {8}).Row({1}, "CUIControlButtonMultiPlayerP8C1");

    On(kMap, {2})
        .Row({1}, "CUIControlButtonMapWorld")
        .Row({2}, "CUIControlButtonMapView")
        .Row({3}, "CUIControlButtonToggleMapP2C3")
        .Row({{10, kAll}}, "CUIControlButtonMapP2C3");
    On(kMap, {{3, 4}}).Row({{0, 1}}, "CUIControlButtonMapPopup");
    On(kMap, {5})
        .Row({0}, "CUIControlButtonMapP5C0")
        .Row({1}, "CUIControlTextEditorScrolled")
        .Row({2}, "CUIControlButtonMapP5C2")
        .Row({3}, "CUIControlButtonMapP5C3")
        .Row({{4, 11}}, "CUIControlButtonMapNoteFlag")
        .Row({12}, "CUIControlScrollBarTextEditor");
}

void CFactoryTable::World()
{
    SideTabs(kWorld);
    On(kWorld, {0})
        .Row({9}, "CUIControlButtonWorldClock")
        .Row({10}, "CUIControlButtonToggleWorldP0C13", 1)
        .Row({11}, "CUIControlButtonWorldP0C13")
        .Row({12}, "CUIControlButtonWorldP0C13V2")
        .Row({13}, "CUIControlButtonWorldP0C13V3");
    On(kWorld, {1})
        .Row({{0, 5}}, "CUIControlButtonWorldPortrait")
        .Row({6}, "CUIControlButtonWorldP1C6")
        .Row({7}, "CUIControlButtonWorldP1C7")
        .Row({8}, "CUIControlButtonToggleWorldP0C13", 0)
        .Row({9}, "CUIControlButtonWorldP1C9", 0, kTouchOn)
        .Row({10}, "CUIControlButtonToggleWorldP1C10", 0, kTouchOn);
    On(kWorld, {3}).Row({{0, 11}}, "CUIControlButtonToggleWorldActionBar").Row({63}, "CUIControlButtonToggleWorldP3C63");
    On(kWorld, {4}).Row({2}, "CUIControlButtonWorldP4C2");
    On(kWorld, {6}).Row({0}, "CUIControlEditLuaConsole");
    On(kWorld, {7, 29})
        .Row({0}, "CUIControlButtonWorldP7C0")
        .Row({1}, "CUIControlTextDisplayWorldMessages", 0)
        .Row({4}, "CUIControlButtonToggleWorldP7C4");
    On(kWorld, {8})
        .Row({{0, 5}, {10, 13}}, "CUIControlButtonToggleWorldContainerSlot")
        .Row({50}, "CUIControlButtonWorldP8C50")
        .Row({51}, "CUIControlButtonWorldContainerClose")
        .Row({{52, 53}}, "CUIControlScrollBarWorld")
        .Row({54}, "CUIControlButtonWorldP8C54");
    On(kWorld, {9}).Row({0}, "CUIControlButtonWorldP9C0");
    On(kWorld, {12, 22})
        .Row({0}, "CUIControlButtonWorldP12C0")
        .Row({1}, "CUIControlTextDisplayWorldMessages", 0)
        .Row({3}, "CUIControlButtonWorldP12C3");
    On(kWorld, {22}).Row({4}, "CUIControlEditMultiPlayer");
    On(kWorld, {13}).Row({0}, "CUIControlButtonWorldP13C0").Row({1}, "CUIControlTextDisplayWorldMessages", 0);
    On(kWorld, {14}).Row({0}, "CUIControlButtonWorldP14C0").Row({1}, "CUIControlTextDisplayWorldMessages", 0);
    On(kWorld, {16, 24})
        .Row({{0, 6}}, "CUIControlButtonWorldP24C0")
        .Row({8}, "CUIControlButtonWorldP24C8")
        .Row({15}, "CUIControlButtonWorldP24C15");
    On(kWorld, {16}).Row({12}, "CUIControlEditMultiPlayer");
    On(kWorld, {17}).Row({1}, "CUIControlButtonWorldP17C1").Row({2}, "CUIControlButtonWorldP17C2");
    On(kWorld, {18})
        .Row({0}, "CUIControlButtonWorldP7C0")
        .Row({1}, "CUIControlTextDisplayWorldMessages", 0)
        .Row({3}, "CUIControlEditMultiPlayer");
    // The chat panels: a message button, the messages, the chat line and the fold button.
    const auto chat = [this](std::initializer_list<CIdRange> panels, const char* pszButton) {
        On(kWorld, panels)
            .Row({0}, pszButton)
            .Row({1}, "CUIControlTextDisplayWorldMessages", 0)
            .Row({5}, "CUIControlEditMultiPlayer")
            .Row({6}, "CUIControlButtonToggleWorldP7C4");
    };
    chat({19, 30}, "CUIControlButtonWorldP13C0");
    chat({21, 31}, "CUIControlButtonWorldP14C0");
    On(kWorld, {{25, 26}}).Row({{1, 2}}, "CUIControlButtonWorldP25");
    On(kWorld, {32}).Others("CUIControlButtonToggleWorldP32C1");
    On(kWorld, {33})
        .Row({60}, "CUIControlButtonToggleWorldP0C13", 1)
        .Row({62}, "CUIControlButtonWorldClock")
        .Others(kNothing);
    On(kWorld, {34}).Row({61}, "CUIControlButtonToggleWorldP0C13", 0).Others(kNothing);
}

void CFactoryTable::Options()
{
    const char* kToggle = "CUIControlButtonToggleOptionsP6C9";
    const char* kHotspot = "CUIControlButtonHotspotOptionsP6C15";
    const char* kDone = "CUIControlButtonOptionsP6C21";
    const char* kCancel = "CUIControlButtonOptionsCancel";
    const char* kSlider = "CUIControlSliderOptions";
    const char* kPage = "CUIControlButtonOptionsP2";
    On(kOptions, {2}).Row({{5, 11}}, kPage).Row({12}, "CUIControlButtonStartP0C6");
    On(kOptions, {3, 4, 5, 15, 16}).Row({{0, 2}}, "CUIControlButtonOptionsP3");
    On(kOptions, {6})
        .Row({3, 22}, kNothing)
        .Row({9, {13, 14}}, kToggle)
        .Row({{15, 17}}, kHotspot)
        .Row({21}, kDone)
        .Row({32}, kCancel);
    On(kOptions, {7})
        .Row({{1, 4}, 22}, kSlider)
        .Row({13}, kPage)
        .Row({{16, 20}}, kHotspot)
        .Row({24}, kDone)
        .Row({25}, kCancel);
    On(kOptions, {8})
        .Row({{1, 3}, 12}, kSlider)
        .Row({{5, 6}}, kPage)
        .Row({7}, kDone)
        .Row({14, 19, 42, 47, 50}, kToggle)
        .Row({20}, kCancel)
        .Row({{21, 25}, 27, 44, 46, 48}, kHotspot)
        .Row({51}, kNothing);
    On(kOptions, {9})
        .Row({{8, 9}}, kSlider)
        .Row({{10, 15}, 38, 41}, kToggle)
        .Row({26}, kDone)
        .Row({27}, kCancel)
        .Row({{30, 37}, {39, 40}}, kHotspot);
    On(kOptions, {10})
        .Row({{1, 5}, 13, {25, 26}, 31, 34, 37}, kToggle)
        .Row({11}, kDone)
        .Row({14}, kCancel)
        .Row({{17, 22}, 24, 27, 30, 33, 36}, kHotspot);
    On(kOptions, {11}).Others(kNothing);
    On(kOptions, {12})
        .Row({{5, 7}}, kToggle)
        .Row({{8, 10}, {58, 60}}, "CUIControlButtonOptionsP12C8")
        .Row({{18, 21}, 57}, kHotspot)
        .Row({24}, kDone)
        .Row({25}, kCancel);
    On(kOptions, {13}).Row({{7, 9}, {11, 12}}, kPage).Row({{13, 15}}, "CUIControlButtonStartP0C6");
    On(kOptions, {14})
        .Row({1}, kDone)
        .Row({2}, kCancel)
        .Row({{3, 9}}, "CUIControlButtonOptionsP12C8")
        .Row({10}, "CUIControlTextDisplay")
        .Row({11}, "CUIControlScrollBarOptions")
        .Row({{18, 23}}, "CUIControlEditOptions")
        .Others(kNothing);
}

// The screens of the party, inventory, spells, journal, store, record and
// character generation: the rows whose places are set down here; their
// screens add the rest of their rows with their classes.
void CFactoryTable::OtherScreens()
{
    On(kChapter, {{0, 9}, {50, 63}, {100, 101}});
    On(kChapter, {{50, 63}}).Row({4}, "CUIControlButtonToggleChapterP50C4");
    // Every text panel has the chapter panels' done button, text and replay
    // button; panel 101 has the text alone, as its control 0.
    On(kChapter, {{0, 9}, {50, 63}, {100}})
        .Row({0}, "CUIControlButtonChapterP0C0")
        .Row({2}, "CUIControlTextDisplayChapterP0C2")
        .Row({3}, "CUIControlButtonChapterP0C3");
    On(kChapter, {101}).Row({0}, "CUIControlTextDisplayChapterP0C2");

    On(kStore, {13}).Others(kNothing);
    On(kStore, {2}).Row({44}, "CUIControlButtonWorldP8C54");
    On(kStore, {6}).Row({37}, "CUIControlButtonWorldP8C54");
    On(kStore, {2}).Row({{51, 56}}, "CUIControlButtonHotspotStoreP2C51").Row({{57, 62}}, "CUIControlButtonHotspotStoreP2C57");
    On(kStore, {4}).Row({{25, 30}}, "CUIControlButtonHotspotStoreP2C57");
    On(kStore, {5}).Row({{25, 30}}, "CUIControlButtonHotspotStoreP2C51");
    On(kStore, {6}).Row({{41, 46}}, "CUIControlButtonHotspotStoreP2C51").Row({{47, 52}}, "CUIControlButtonHotspotStoreP2C57");

    On(kJournal, {{3, 6}}).Others(kNothing);
    On(kJournal, {2}).Row({1}, "CUIControlTextDisplayJournalP2C1");
    On(kJournal, {9}).Row({{1, 4}}, "CUIControlButtonJournalP9C1").Row({5}, "CUIControlScrollBarTextEditor");
    On(kJournal, {2}).Row({{3, 4}}, "CUIControlButtonJournalChapter").Row({{6, 9}}, "CUIControlButtonJournalQuestState");
    On(kJournal, {{7, 8}}).Row({{0, 1}}, "CUIControlButtonJournalP7");
    On(kJournal, {9}).Row({0}, "CUIControlTextEditorScrolled");

    On(kInventory, {2}).Row({50}, "CUIControlButtonInventoryP2C50").Row({67}, "CUIControlButtonWorldP8C54");
    // The slots, the ground bar, the split panel and the message boxes.
    On(kInventory, {2})
        .Row({{1, 7}, {11, 17}, {21, 26}, {30, 45}, {68, 75}}, "CUIControlButtonInventorySlot")
        .Row({66}, "CUIControlScrollBarInventory");
    On(kInventory, {4}).Row({{3, 4}}, "CUIControlButtonRepeatInventoryP4C3").Row({6}, "CUIControlEditInventory");
    On(kInventory, {6}).Row({10}, "CUIControlButtonInventoryP4C1").Row({7}, "CUIControlButtonInventoryP4C2");
    On(kInventory, {6}).Row({{1, 3}}, "CUIControlButtonInventoryP6C1");
    On(kInventory, {5}).Row({4}, "CUIControlButtonInventoryP4C2");
    On(kInventory, {5})
        .Row({2}, "CUIControlButtonInventoryP4C0")
        .Row({8}, "CUIControlButtonInventoryP5C8")
        .Row({9}, "CUIControlButtonInventoryP5C9");
    On(kInventory, {{7, 9}}).Row({{0, 2}}, "CUIControlButtonInventoryP7");

    On(kRecord, {2}).Row({2}, "CUIControlButtonRecordP2C2");
    // The message buttons, and the Done and Cancel classes that serve
    // several popups.
    On(kRecord, {9, 10}).Row({{0, 1}}, "CUIControlButtonRecordP9");
    On(kRecord, {6}).Row({8}, "CUIControlButtonRecordP5C2").Row({7}, "CUIControlButtonRecordP3C125");
    On(kRecord, {14}).Row({11}, "CUIControlButtonRecordP5C2").Row({12}, "CUIControlButtonRecordP3C125");
    On(kRecord, {15}).Row({76}, "CUIControlButtonRecordP5C2");
    On(kRecord, {5}).Row({1}, "CUIControlButtonRecordP3C125");
    On(kRecord, {19}).Row({{0, 1}}, "CUIControlButtonRecordP2C2");
    On(kRecord, {3}).Row({{112, 118}, {120, 123}}, "CUIControlButtonHotspotRecordP3C112");
    On(kRecord, {7}).Row({{5, 8}}, "CUIControlButtonHotspotRecordP7C5");
    On(kRecord, {8}).Row({28}, kNothing);
    // The spell and ability grid of panel 8.
    On(kRecord, {8}).Row({{0, 24}}, "CUIControlButtonRecordP8C0");
    On(kRecord, {16}).Row({{2, 7}}, "CUIControlButtonToggleRecordP16C2");
    On(kRecord, {15}).Row({{66, 73}}, "CUIControlButtonHotspotRecordP15C66");
    On(kRecord, {18})
        .Row({0}, "CUIControlButtonRecordP18C0")
        .Row({1}, "CUIControlButtonRecordP18C1")
        .Row({2}, "CUIControlButtonRecordP18C2")
        .Row({5}, "CUIControlButtonRecordP18C5", 0, kPortraits);
    On(kRecord, {21}).Row({0}, "CUIControlButtonRecordP21C0");
    // The editor sits between controls 3 and 5 of panel 23, its bar at 6.
    On(kRecord, {23}).Row({4}, "CUIControlTextEditorScrolled").Row({6}, "CUIControlScrollBarTextEditor");

    On(kWizSpell, {{0, 8}, {100, 101}});
    On(kWizSpell, {2, 8}).Row({1}, "CUIControlButtonWizSpellP2C1").Row({2}, "CUIControlButtonWizSpellP2C2");
    On(kPriestSpell, {2}).Row({1}, "CUIControlButtonPriestSpellP2C1").Row({2}, "CUIControlButtonPriestSpellP2C2");
    On(kPriestSpell, {2})
        .Row({{3, 14}, {27, 50}}, "CUIControlButtonPriestSpell")
        .Row({{55, 61}}, "CUIControlButtonTogglePriestSpellP2C55");
    On(kPriestSpell, {3}).Row({2}, "CUIControlButtonStoreP14C2");
    On(kPriestSpell, {4, 5}).Row({{0, 1}}, "CUIControlButtonPriestSpellP4");
    On(kWizSpell, {2}).Row({{3, 14}}, "CUIControlButtonWizSpell");
    On(kWizSpell, {2, 8}).Row({{27, 51}}, "CUIControlButtonWizSpell").Row({{56, 64}}, "CUIControlButtonToggleWizSpellP2C56");
    On(kWizSpell, {3}).Row({2}, "CUIControlButtonStoreP14C2");
    On(kWizSpell, {4, 5, 100, 101}).Row({{0, 1}}, "CUIControlButtonWizSpellP4");
    On(kWizSpell, {6})
        .Row({{9, 10}}, "CUIControlButtonRepeatWizSpellP6C9")
        .Row({{11, 21}}, "CUIControlButtonWizSpellP6C11")
        .Row({{22, 24}}, "CUIControlButtonWizSpellP6C22")
        .Row({27}, "CUIControlButtonWizSpellP3C5");
    On(kWizSpell, {7})
        .Row({2}, "CUIControlButtonWizSpellP3C5")
        .Row({3}, "CUIControlScrollBarWizSpell")
        .Row({{25, 29}, {31, 35}, {37, 41}}, "CUIControlButtonWizSpellP6C11")
        .Row({{43, 47}}, "CUIControlButtonWizSpellP7C43");
    On(kWizSpell, {2, 8}).Row({55}, "CUIControlButtonWizSpellP2C55");

    On(kWorldMap, {{0, 1}});
    On(kWorldMap, {1}).Row({7}, "CUIControlEditMultiPlayer");

    On(kCharGen, {{0, 25}});
    On(kCharGen, {0}).Row({12}, "CUIControlButtonCharGenP0C12");
    On(kCharGen, {18}).Row({{0, 1}}, "CUIControlButtonCharGenP0C12");
    On(kCharGen, {4}).Row({{30, 35}}, "CUIControlButtonHotspotCharGenP4C30");
    On(kCharGen, {6}).Row({{21, 26}}, "CUIControlButtonHotspotCharGenP6C21");
    On(kCharGen, {9}).Row({{69, 76}}, "CUIControlButtonHotspotCharGenP9C69");
    On(kCharGen, {11})
        .Row({1}, "CUIControlButtonRecordP18C0")
        .Row({2}, "CUIControlButtonCharGenP11C2")
        .Row({3}, "CUIControlButtonCharGenP11C3")
        .Row({6}, "CUIControlButtonCharGenP11C6", 0, kPortraits);
    On(kCharGen, {12}).Row({14}, "CUIControlButtonToggleCharGenP12C2", 0, kInactive);
    On(kCharGen, {13}).Row({1}, "CUIControlButtonCharGenP13C1");
    On(kCharGen, {23}).Row({3}, "CUIControlTextEditorScrolled").Row({5}, "CUIControlScrollBarTextEditor");
    On(kCharGen, {25}).Row({{14, 16}, 21}, "CUIControlButtonCharGenP25C14");
    // The generation screen's classes that serve several places: the step
    // buttons, the popups' Done and Cancel, the choice toggles, the name
    // fields and the start panel's buttons.
    On(kCharGen, {0}).Row({{0, 7}}, "CUIControlButtonCharGenP0C0");
    On(kCharGen, {{1, 13}, {16, 17}, {19, 21}}).Row({0}, "CUIControlButtonCharGenP1C0");
    On(kCharGen, {15}).Row({5}, "CUIControlButtonCharGenP1C0");
    On(kCharGen, {18}).Row({6}, "CUIControlButtonCharGenP1C0");
    On(kCharGen, {22}).Row({7}, "CUIControlButtonCharGenP1C0");
    On(kCharGen, {23}).Row({1}, "CUIControlButtonCharGenP1C0");
    {
        const uint32_t cancels[][2] = {{1, 6},  {2, 14},  {3, 13},  {4, 36},  {5, 3},  {6, 31},  {7, 29},
                                       {8, 10}, {9, 77},  {10, 14}, {11, 5},  {12, 12}, {13, 13}, {15, 4},
                                       {16, 29}, {17, 29}, {18, 7}, {19, 10}, {20, 1},  {21, 1},  {22, 8},
                                       {23, 2}};
        for (const auto& cancel : cancels)
            On(kCharGen, {cancel[0]}).Row({cancel[1]}, "CUIControlButtonCharGenP1C6");
    }
    On(kCharGen, {1}).Row({{2, 3}}, "CUIControlButtonToggleCharGenP1C2");
    On(kCharGen, {2}).Row({{2, 9}, {15, 17}}, "CUIControlButtonToggleCharGenP2C2");
    On(kCharGen, {3}).Row({{2, 10}}, "CUIControlButtonToggleCharGenP3C2");
    On(kCharGen, {8}).Row({{2, 8}}, "CUIControlButtonToggleCharGenP8C2");
    On(kCharGen, {10}).Row({{2, 11}}, "CUIControlButtonToggleCharGenP10C2");
    On(kCharGen, {12}).Row({{2, 9}, 13}, "CUIControlButtonToggleCharGenP12C2");
    On(kCharGen, {22}).Row({{1, 4}, {9, 14}}, "CUIControlButtonToggleCharGenP22C1");
    On(kCharGen, {21}).Row({7}, "CUIControlEditCharGenP5C2");
    On(kCharGen, {24}).Row({{1, 3}}, "CUIControlButtonCharGenP24");
    On(kCharGen, {25}).Row({{2, 4}, 18, 22, 24, 25}, "CUIControlButtonCharGenP25C2");
    // The generation screen's ability and racial-enemy panels.
    On(kCharGen, {4}).Row({2}, "CUIControlButtonCharGenP4C2").Row({{16, 27}}, "CUIControlButtonRepeatCharGenP4C16");
    On(kCharGen, {4}).Row({37}, "CUIControlButtonCharGenP4C37").Row({38}, "CUIControlButtonCharGenP4C38");
    On(kCharGen, {6}).Row({{11, 18}, {27, 30}}, "CUIControlButtonRepeatCharGenP6C11").Row({32}, "CUIControlScrollBarCharGenP6C32");
    On(kCharGen, {15}).Row({1}, "CUIControlScrollBarCharGenP15C1").Row({{6, 16}}, "CUIControlButtonToggleCharGenP15C6");

    On(kParty, {{0, 1}});
    // The six slot buttons and portraits, and back beside done.
    On(kParty, {0})
        .Row({{0, 5}}, "CUIControlButtonPartyP0C0")
        .Row({6}, "CUIControlButtonPartyP0C6")
        .Row({19}, "CUIControlButtonPartyP0C6")
        .Row({{7, 12}}, "CUIControlButtonTogglePartyP0C7");

    On(kHelp, {2}).Row({{1, 2}}, "CUIControlButtonHelpPage").Row({4}, "CUIControlLabel");
    On(kHelp, {3})
        .Row({{1, 15}}, "CUIControlButtonHelpP3C1", 0, kRendered)
        .Row({16}, "CUIControlButtonWorldClock")
        .Row({{17, 32}}, "CUIControlLabel");
    On(kHelp, {4}).Row({{1, 12}}, "CUIControlButtonImageHelpP4C1", 0, kInactive).Row({{13, 24}}, "CUIControlLabel");
}

const CFactoryTable& Table()
{
    static const CFactoryTable table;
    return table;
}

int BranchOf(const CUIPanel* pPanel)
{
    const CUIManager* pManager = pPanel != nullptr ? pPanel->GetManager() : nullptr;
    if (pManager == nullptr)
        return -1;
    // A panel file's records all ask with the same name: the last answer
    // holds while the name's bytes are the same.
    static CResRef s_lastName;
    static int s_nLastBranch = -1;
    static bool s_bAsked = false;
    const CResRef& name = pManager->GetPanelFileName();
    if (s_bAsked && name == s_lastName)
        return s_nLastBranch;
    s_bAsked = true;
    s_lastName = name;
    s_nLastBranch = -1;
    // Text comparison: letters folded, over the whole name.
    for (const CScreenName& screen : kScreenNames)
        if (name == screen.pszName) {
            s_nLastBranch = screen.nBranch;
            break;
        }
    return s_nLastBranch;
}

bool IsOpenBranch(int nBranch)
{
    for (uint8_t n : kOpenBranches)
        if (n == nBranch)
            return true;
    return false;
}

bool FakeTouchUI()
{
    return g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI();
}

bool HasPortraits()
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetObjectGame() == nullptr)
        return false;
    CStringList* pList = g_pOstrelMesoth->GetObjectGame()->ListPortraits();
    const bool bAny = pList != nullptr && pList->GetCount() > 0;
    delete pList;
    return bAny;
}

bool ConditionHolds(uint8_t nFlags)
{
    if ((nFlags & kTouchOff) != 0 && FakeTouchUI())
        return false;
    if ((nFlags & kTouchOn) != 0 && !FakeTouchUI())
        return false;
    if ((nFlags & kPortraits) != 0 && (FakeTouchUI() || !HasPortraits()))
        return false;
    return true;
}

CScreenControlChoice ChoiceOf(const CFactoryRow& row)
{
    if (!ConditionHolds(row.nFlags))
        return CScreenControlChoice{};
    return CScreenControlChoice{row.pszClass, row.nArgument, uint8_t(row.nFlags & (kInactive | kRendered))};
}

// A class of the table that is not registered yet stands as the generic
// class of the record's type; its name is logged the first time.
CUIControlBase* MakeStandIn(const char* pszClass, CUIPanel* pPanel, const CUIControlRecord& record)
{
    static std::unordered_set<const char*> seen;        // by address first: the same literals come back
    static std::unordered_set<std::string_view> logged;
    if (seen.insert(pszClass).second && logged.insert(std::string_view(pszClass)).second)
        SDL_Log("control factory: %s is not built yet; its controls get their generic classes", pszClass);
    return CreateGenericControl(pPanel, record);
}

CString FileOf(const CUIPanel* pPanel)
{
    const CUIManager* pManager = pPanel->GetManager();
    return pManager != nullptr ? pManager->GetPanelFileName().GetResRefStr() : CString();
}

CUIControlBase* MakeClass(const CScreenControlChoice& choice, CUIPanel* pPanel, const CUIControlRecord& record)
{
    const CControlClass controlClass = FindControlClass(choice.pszClass);
    if (controlClass.pMake == nullptr)
        return MakeStandIn(choice.pszClass, pPanel, record);
    // A row names its class whatever the record's type: a record too short
    // for what the class reads (a label's bytes under a button's class)
    // makes nothing.
    if (record.m_nLength < controlClass.nRecordSize) {
        SDL_Log("panel file %s: control %u of panel %u has %u bytes; %s reads %u",
                static_cast<const char*>(FileOf(pPanel)), record.GetId(), pPanel->GetId(), record.m_nLength,
                choice.pszClass, controlClass.nRecordSize);
        return nullptr;
    }
    return controlClass.pMake(pPanel, record, choice.nArgument);
}

}  // namespace factory
}  // namespace

using namespace factory;

CScreenControlChoice ChooseScreenControl(const CUIPanel* pPanel, const CUIControlRecord& record)
{
    if (record.GetId() >= CUIControlRecord::kFirstLabelId)
        return CScreenControlChoice{"CUIControlLabel", 0, 0};
    const int nBranch = BranchOf(pPanel);
    if (nBranch < 0)
        return CScreenControlChoice{};
    const CPanelEntry* pEntry = Table().Find(uint8_t(nBranch), pPanel->GetId());
    if (pEntry == nullptr)
        return IsOpenBranch(nBranch) ? CScreenControlChoice{kGeneric, 0, 0} : CScreenControlChoice{};
    const uint32_t nId = record.GetId();
    for (const CFactoryRow& row : pEntry->rows)
        if (nId >= row.nFirst && nId <= row.nLast)
            return ChoiceOf(row);
    return ChoiceOf(pEntry->others);
}

CUIControlBase* CreateGenericControl(CUIPanel* pPanel, const CUIControlRecord& record)
{
    switch (record.GetType()) {
    case CUIControlBase::kTypeButton:
        return new CUIControlButton(pPanel, record, CUIControlButton::kClickLeft, 0);
    case CUIControlBase::kTypeSlider:
        return new CUIControlSlider(pPanel, record);
    case CUIControlBase::kTypeEdit:
        return new CUIControlEdit(pPanel, record, true);
    case CUIControlBase::kTypeTextArea:
        return new CUIControlTextDisplay(pPanel, record, true);
    case CUIControlBase::kTypeLabel:
        return new CUIControlLabel(pPanel, record);
    case CUIControlBase::kTypeScrollBar:
        return new CUIControlScrollBar(pPanel, record);
    default:
        return nullptr;
    }
}

CUIControlBase* CreateScreenControl(CUIPanel* pPanel, const CUIControlRecord& record)
{
    const CScreenControlChoice choice = ChooseScreenControl(pPanel, record);
    if (choice.pszClass == nullptr)
        return nullptr;
    if (*choice.pszClass == '\0')
        return CreateGenericControl(pPanel, record);
    CUIControlBase* pControl = MakeClass(choice, pPanel, record);
    if (pControl == nullptr)
        return nullptr;
    if ((choice.nFlags & kRendered) != 0)
        pControl->SetInactiveRender(true);
    if ((choice.nFlags & (kInactive | kRendered)) != 0)
        pControl->SetActive(false);
    return pControl;
}

void RegisterUIControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlLabel);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplay);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBar);
    OSTREL_REGISTER_CONTROL(CUIControlButtonImage);
    OSTREL_REGISTER_CONTROL(CUIControlButtonAnimated);
    OSTREL_REGISTER_CONTROL(CUIControlTextEditorScrolled);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarTextEditor);
    OSTREL_REGISTER_CONTROL(CUIControlEditLuaConsole);
    RegisterHotspotClasses();
    RegisterScreenButtonClasses();
    RegisterActionBarClasses();
    RegisterSidePanelClasses();
    RegisterPortraitClasses();
    RegisterMessageWindowClasses();
    RegisterGroundItemClasses();
}
