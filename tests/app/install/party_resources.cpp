#include "app/install/party_resources.h"

#include "app/install/install_writer.h"
#include "app/install/spell_resources.h"
#include "ui/chu_writer.h"

namespace party_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeCre = 1009;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;
constexpr int32_t kDetailsX = 312, kDetailsY = 284;

Bytes SolidBitmap(int32_t nWidth, int32_t nHeight, int32_t nBand, uint8_t nTop, uint8_t nRest)
{
    std::vector<Bytes> rows;
    for (int32_t y = 0; y < nHeight; y++)
        rows.push_back(Bytes(size_t(nWidth), uint8_t(y < nBand ? 1 : 2)));
    std::vector<uint32_t> colors(256, 0);
    colors[1] = uint32_t(nTop) * 0x010101u;
    colors[2] = uint32_t(nRest) * 0x010101u;
    return WriteBmp(nWidth, 8, rows, colors);
}

Bytes PortraitBitmap(uint8_t nGrey)
{
    std::vector<Bytes> rows(60, Bytes(size_t(60) * 3, nGrey));
    return WriteBmp(60, 24, rows);
}

chu_writer::Control ButtonOf(uint32_t nId, const Place& p, int32_t nPanelX = 0, int32_t nPanelY = 0)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x - nPanelX), uint16_t(p.y - nPanelY), uint16_t(p.w),
                                               uint16_t(p.h), "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

Bytes PartyPanels()
{
    using namespace chu_writer;
    Window main{0, 0, 0, 1024, 768, "OSTBACK", 0, {}};
    for (int32_t s = 0; s < 6; s++) {
        main.controls.push_back(ButtonOf(uint32_t(s), SlotButton(s)));
        main.controls.push_back(ButtonOf(uint32_t(7 + s), Portrait(s)));
        const Place n = NameLabel(s);
        main.controls.push_back(Label(uint32_t(13 + s), uint16_t(n.x), uint16_t(n.y), uint16_t(n.w), uint16_t(n.h),
                                      kNoTarget, "NORMAL"));
    }
    main.controls.push_back(ButtonOf(6, DoneButton()));
    main.controls.push_back(ButtonOf(19, BackButton()));
    Window details{1, kDetailsX, kDetailsY, 400, 200, "OSTPOPUP", 0,
                   {TextArea(2, 0, 5, 400, 70, "NORMAL"), TextArea(3, 0, 80, 400, 70, "NORMAL"),
                    ButtonOf(1, DetailsDone(), kDetailsX, kDetailsY)}};
    return Write({main, details});
}

struct CPartyString {
    uint32_t nStrref;
    const char* pszText;
};

// The screen's own texts; the others it shows are the shared ones.
constexpr CPartyString kPartyStrings[] = {{12136, "Class"}, {17318, "Play"}};

}  // namespace

Place SlotButton(int32_t nSlot) { return {60, 60 + 100 * nSlot, 200, 40}; }
Place Portrait(int32_t nSlot) { return {300, 40 + 100 * nSlot, 80, 80}; }
Place NameLabel(int32_t nSlot) { return {420, 60 + 100 * nSlot, 400, 40}; }
Place DoneButton() { return {60, 690, 200, 40}; }
Place BackButton() { return {300, 690, 200, 40}; }
Place DetailsDone() { return {kDetailsX + 100, kDetailsY + 155, 200, 40}; }

cre_writer::Creature Premade(int nSlot)
{
    const CPremade& p = kCharacters[nSlot];
    cre_writer::Creature c;
    c.nameStrRef = p.nNameStrref;
    c.klass = p.nClass;
    c.abilities[0] = p.nStrength;
    c.abilities[1] = p.nExceptional;
    c.gender = uint8_t(1 + nSlot % 2);
    c.portraitSmall = p.pszPortrait;
    c.maxHitPoints = uint16_t(12 + nSlot);
    c.hitPoints = int16_t(c.maxHitPoints);
    if (p.nClass == 14) {
        c.levels[1] = 1;
        c.known.push_back({spell_resources::WizardSpell(1), 0, 1});
        c.known.push_back({spell_resources::PriestSpell(1), 0, 0});
    }
    return c;
}

void AddPartyResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    const auto Add = [&](const std::string& name, uint16_t nType, Bytes bytes) {
        entries.push_back({name, nType, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(std::move(bytes));
    };
    Add("GUIPARTY", kTypeChu, PartyPanels());
    Add("OSTSPL1", install_writer::kTypeBmp,
        SolidBitmap(kSplashSmallWidth, kSplashSmallHeight, 0, kSplashGrey[0], kSplashGrey[0]));
    Add("OSTSPL2", install_writer::kTypeBmp,
        SolidBitmap(kSplashLargeWidth, kSplashLargeHeight, kSplashLargeBand, kSplashGrey[1], kSplashGrey[2]));
    for (int s = 0; s < 6; s++) {
        Add(kCharacters[s].pszResource, kTypeCre, cre_writer::Write(Premade(s)));
        Add(kCharacters[s].pszPortrait, install_writer::kTypeBmp, PortraitBitmap(kPortraitGrey[s]));
    }
}

void AddPartyStrings(std::vector<tlk_writer::Entry>& strings)
{
    const auto Put = [&](uint32_t nStrref, const char* pszText) {
        if (strings.size() <= nStrref)
            strings.resize(nStrref + 1, tlk_writer::Entry(0, ""));
        strings[nStrref] = {1, pszText};
    };
    for (const CPartyString& shown : kPartyStrings)
        Put(shown.nStrref, shown.pszText);
    for (const CPremade& p : kCharacters)
        Put(p.nNameStrref, p.pszName);
}

std::vector<rule_tables::Table> PartyTables()
{
    using rule_tables::TwoDA;
    return {
        {"SplashSc.2da", TwoDA("*START", {"BITMAP", "TICKS"}, {{"0", "OSTSPL1", "3"}, {"1", "OSTSPL2", "2"}})},
        {"STARTDM.2da", TwoDA("*", {"VALUE"},
                              {{"START_AREA", "OSTAR1"}, {"START_XPOS", "310"}, {"START_YPOS", "420"}})},
        {"SplSrcKn.2da", TwoDA("0", {"1", "2", "3"}, {{"1", "3", "2"}})},
    };
}

}  // namespace party_resources
