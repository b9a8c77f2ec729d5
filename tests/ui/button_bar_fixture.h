#pragma once

// The action bar over panel 3 of a loaded main game screen: the panel file
// with the twelve bar buttons, the bar's frame and icon cells, a few spells
// and items, and a selected leader built from a creature record.

#include <SDL.h>

#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/install/spell_resources.h"
#include "area/orders_fixture.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundTestFiles.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "ui/control_files.h"
#include "ui/pointer_cells.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

using CBar = CGameButtonArray;

constexpr int32_t kBarX = 100, kBarY = 440, kButtonSize = 40;
constexpr int kSpells = 13;
constexpr int kSpellFiles = 30, kInnateFiles = 20;

// "GUIBTACT" and "GUIWDBUT": frame f is 40 x 40 of colour ActionColour(f)
// or SelectColour(f), never grey.
uint32_t ActionColour(int f) { return 0x000040u | uint32_t(f * 3) << 8; }
uint32_t SelectColour(int f) { return 0x400000u | uint32_t(f * 3) << 8; }
constexpr uint32_t kHighlight = 0x00C0C0;
constexpr uint32_t kIcon = 0xC000C0;
uint32_t DigitColour(int d) { return 0x00A000u | uint32_t(d * 8); }
// The buttons' own cell "OSTBTN": frame 0 up, frame 1 down.
uint32_t OwnColour(int f) { return 0x00E000u | uint32_t(f * 0x40); }

std::string BarPanels()
{
    using namespace chu_writer;
    auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return Window{nId, x, y, w, h, "", 0, {}};
    };
    Window bar = W(3, kBarX, kBarY, 12 * kButtonSize, kButtonSize);
    for (uint32_t n = 0; n < 12; n++)
        bar.controls.push_back(Button(n, uint16_t(n * kButtonSize), 0, kButtonSize, kButtonSize, "OSTBTN"));
    const Bytes chu = Write({W(0, 0, 0, 40, 200), W(1, 984, 0, 40, 200), W(2, 0, 0, 1024, 768), bar});
    return std::string(chu.begin(), chu.end());
}

std::string BarCell(uint16_t nFrames, uint16_t nSize, uint32_t (*pColour)(int))
{
    std::vector<uitest::CellFrame> frames;
    std::vector<uint32_t> palette{0};
    for (uint16_t f = 0; f < nFrames; f++) {
        frames.push_back({nSize, nSize, uint8_t(f + 1)});
        palette.push_back(pColour(f) | 0xFF000000u);
    }
    return uitest::Text(uitest::SolidCell(frames, palette));
}

std::string InnateName(int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "OSINN%02d", n);
    return sz;
}

// Each innate ability has an icon name of its own (no picture behind it).
std::string InnateIcon(int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "OSINI%02d", n);
    return sz;
}

CResRef BarResRef(const std::string& s)
{
    CResRef name;
    name = s.c_str();
    return name;
}

std::string SpellName(int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "OSSPL%02d", n);
    return sz;
}

class ButtonBar : public OrdersTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("GUIW.chu", BarPanels());
        WriteOverride("GUIW10.chu", BarPanels());
        WriteOverride("GUIBTACT.bam", BarCell(72, kButtonSize, ActionColour));
        WriteOverride("GUIWDBUT.bam", BarCell(48, kButtonSize, SelectColour));
        WriteOverride("OSTBTN.bam", BarCell(2, kButtonSize, OwnColour));
        WriteOverride("CURSORS.bam", uitest::Text(pointer_cells::CursorCells()));
        // The press sound and the battle song's, short and quiet.
        for (const char* pszSound : {"GAM_09", "ACT_01"}) {
            const std::vector<uint8_t> wav = soundtest::RiffMono16(std::vector<int16_t>(11025 * 3, 0x400), 11025);
            WriteOverride(std::string(pszSound) + ".wav", std::string(wav.begin(), wav.end()));
        }
        // The priest screen's panels, for the descriptions the bar opens there.
        for (const spell_resources::SpellFile& file : spell_resources::SpellFiles()) {
            if (file.name == "GUIPR")
                WriteOverride("GUIPR.chu", std::string(file.bytes.begin(), file.bytes.end()));
        }
        WriteOverride("HIGHLGHT.bam", BarCell(1, kButtonSize, [](int) { return kHighlight; }));
        // Icons: frame 1 is drawn, 10 x 10 in the middle of the button.
        for (const char* pszIcon : {"FIST", "STONWEAP", "STONSPEL", "OSSPLI"})
            WriteOverride(std::string(pszIcon) + ".bam", BarCell(2, 10, [](int) { return kIcon; }));
        for (int n = 1; n <= kSpellFiles; n++)
            WriteSpell(SpellName(n), 2, "OSSPLI");
        for (int n = 1; n <= kInnateFiles; n++)
            WriteSpell(InnateName(n), 4, InnateIcon(n).c_str());
        WriteSpell("SPWI101", 2, "OSSPLI");
        WriteSpell("OSGAZE", 4, "");
        itm_writer::Item fist;
        fist.category = 28;
        fist.abilities.resize(1);
        fist.abilities[0].location = 1, fist.abilities[0].icon = "FIST";
        WriteItem("FIST", fist);
        itm_writer::Item wand;
        wand.category = 35;
        wand.abilities.resize(1);
        wand.abilities[0].location = 3, wand.abilities[0].target = 5, wand.abilities[0].maxCharges = 5;
        wand.abilities[0].icon = "OSWANDI";
        WriteItem("OSWAND", wand);
        itm_writer::Item rod = wand;
        rod.abilities.push_back(wand.abilities[0]);
        rod.abilities[1].icon = "OSRODI";
        WriteItem("OSROD", rod);
        itm_writer::Item cursed;
        cursed.category = 20, cursed.flags = 0x14, cursed.lore = 10;
        cursed.abilities.resize(1);
        cursed.abilities[0].location = 1, cursed.abilities[0].icon = "OSCURI";
        WriteItem("OSCURSE", cursed);
        itm_writer::Item axe = fist;
        axe.category = 25;
        axe.abilities.push_back(fist.abilities[0]);
        axe.abilities[0].icon = "OSAXEI", axe.abilities[1].icon = "OSAXEJ";
        WriteItem("OSAXE", axe);
        // Digit d of the numbers is 4 x 6 of DigitColour(d).
        std::vector<uitest::CellFrame> digits;
        std::vector<uint32_t> palette{0};
        for (uint8_t d = 0; d < 10; d++) {
            digits.push_back({4, 6, uint8_t(d + 1)});
            palette.push_back(DigitColour(d) | 0xFF000000u);
        }
        WriteOverride("NUMBER.bam", uitest::Text(uitest::SolidCell(digits, palette)));
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        Start();
        if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
            pVidMode->SetWindowSize(1024, 768);
        m_pGame->SetGameLoaded(1);
        m_pWorld = m_pApp->GetWorldScreen();
        m_strSuffix = g_strWorldPanelSuffix;
        m_pArea = BlankArea(0, "OSTAR1");
        Show(m_pArea);
        m_pWorld->EngineGameInit();
        m_pApp->SelectEngine(m_pWorld);
    }

    void TearDown() override
    {
        g_strWorldPanelSuffix = m_strSuffix;
        if (m_pApp != nullptr) {
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
            m_pGame->DestroyGame(0, 0);
        }
        DrawShutdown();
        OrdersTest::TearDown();
    }

    void WriteSpell(const std::string& name, uint16_t nLocation, const char* pszIcon) const
    {
        spl_writer::Spell spell;
        spl_writer::Ability ability;
        ability.location = nLocation, ability.icon = pszIcon;
        spell.abilities.push_back(ability);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // A party member of the class, selected alone, with one castable
    // wizard copy of each named spell (innate ones in the innate book).
    CGameSprite* Leader(uint8_t nClass, const std::vector<std::string>& spells = {},
                        const std::vector<std::string>& innate = {}, const std::vector<std::string>& priest = {})
    {
        cre_writer::Creature c;
        c.klass = nClass;
        auto book = [&](const std::vector<std::string>& names, uint16_t nKind) {
            if (names.empty())
                return;
            c.infos.push_back({0, 20, 20, nKind, uint32_t(c.memorized.size()), 0});
            for (const std::string& name : names) {
                c.infos.back().count++;
                c.known.push_back({name, 0, nKind});
                c.memorized.push_back({name, 1, 0});
            }
        };
        book(priest, 0);
        book(spells, 1);
        book(innate, 2);
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        m_pGame->SelectCharacter(pSprite->GetId(), 0);
        m_pGame->UpdateButtonBarForSelection();
        return pSprite;
    }
    static std::vector<std::string> Spells(int nCount, int nFirst = 1, std::string (*pName)(int) = SpellName)
    {
        std::vector<std::string> names;
        for (int n = nFirst; n < nFirst + nCount; n++)
            names.push_back(pName(n));
        return names;
    }

    CGameButtonArray& Bar() { return m_pGame->GetButtonArray(); }
    std::vector<int32_t> Types()
    {
        std::vector<int32_t> types;
        for (int n = 0; n < CBar::kButtons; n++)
            types.push_back(Bar().GetButtonType(n));
        return types;
    }
    CUIControlBase* Control(int n) { return m_pWorld->GetManager()->GetPanel(3)->GetControl(uint32_t(n)); }
    std::string Icon(int n) { return static_cast<const char*>(Bar().GetButton(n).m_icon.GetResRefStr()); }

    // Button n drawn as its control draws it: the frame, then the icon; the
    // pixels of the button read back.
    std::vector<uint32_t> Draw(int n, bool bPressed = false)
    {
        DrawClear();
        const CPoint pt(kBarX + n * kButtonSize, kBarY);
        const CRect rClip(pt.x, pt.y, pt.x + kButtonSize, pt.y + kButtonSize);
        Bar().DrawButtonFrame(pt, rClip, bPressed, n);
        Bar().DrawButtonIcon(pt, rClip, bPressed, n);
        DrawFlush();
        return glctx::ReadBack(pt.x, pt.y, kButtonSize, kButtonSize, 768);
    }
    static int CountOf(const std::vector<uint32_t>& px, uint32_t nColour)
    {
        int n = 0;
        for (uint32_t p : px)
            n += (p & 0xFFFFFF) == nColour ? 1 : 0;
        return n;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kButtonSize + x] & 0xFFFFFF; }

    CScreenWorld* m_pWorld = nullptr;
    CGameArea* m_pArea = nullptr;
    CString m_strSuffix;
};

}  // namespace
