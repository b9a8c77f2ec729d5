// The wizard spell screen in the running program on the generated
// installation: a save whose one member is a wizard, the screen opened by
// its key binding from the main game screen, and a click on a known spell
// read back from the offscreen frames as the flash moves it into a slot.

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "app/install/spell_resources.h"
#include "one_member_save.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"

namespace {

using SpellBookRoad = OneMemberSaveTest;

// Near the top left corner of a control, clear of the pointer that the
// click leaves over its middle.
uint32_t Rgb(const std::vector<uint32_t>& px, const start_resources::Place& p)
{
    return px[size_t(p.y + 4) * 1024 + size_t(p.x + 4)] & 0xFFFFFF;
}

bool IsFlash(uint32_t nRgb)
{
    for (uint8_t nGrey : spell_resources::kFlashGrey)
        if (nRgb == uint32_t(nGrey) * 0x010101u)
            return true;
    return false;
}

}  // namespace

TEST_F(SpellBookRoad, TheKeyOpensTheBookAndAClickFlashesTheSpellIntoItsSlot)
{
    ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
    StartToMenu();
    gam_writer::Game game = load_resources::OneMemberGame();
    game.party[0].record = cre_writer::Write(spell_resources::Caster(1, 1, 3, 0, 0, 4));
    WriteSave(load_resources::kHomeSaveFolder, gam_writer::Write(game));
    ClickThroughToLoad();
    Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    Step();

    PressKey('w');
    CScreenWizSpell* pWizard = m_pApp->GetWizSpellScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pWizard));
    std::vector<uint32_t> px = Step();
    const start_resources::Place known = spell_resources::KnownPlace(0), slot = spell_resources::SlotPlace(0);
    const uint32_t nIcon = Rgb(px, known);
    EXPECT_EQ(nIcon, uint32_t(spell_resources::kIconGrey) * 0x010101u);
    const uint32_t nEmptySlot = Rgb(px, slot);

    Click(known.x + known.w / 2, known.y + known.h / 2);
    bool bOverKnown = false, bOverSlot = false, bSlotFilledDuringFirstHalf = false;
    for (int n = 0; n < 20; n++) {
        px = Step();
        bOverKnown |= IsFlash(Rgb(px, known));
        bSlotFilledDuringFirstHalf |= !bOverSlot && bOverKnown && Rgb(px, slot) != nEmptySlot && !IsFlash(Rgb(px, slot));
        bOverSlot |= IsFlash(Rgb(px, slot));
        if (!pWizard->IsFlashing())
            break;
    }
    EXPECT_TRUE(bOverKnown) << "the flash starts over the known spell";
    EXPECT_TRUE(bOverSlot) << "and moves to the new slot";
    EXPECT_FALSE(bSlotFilledDuringFirstHalf);
    ASSERT_FALSE(pWizard->IsFlashing());
    px = Step();
    EXPECT_NE(Rgb(px, slot), nEmptySlot) << "the slot shows the spell";
    EXPECT_FALSE(IsFlash(Rgb(px, slot)));
    EXPECT_EQ(Rgb(px, known), nIcon);
}
