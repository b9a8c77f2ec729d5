// A storing effect in the running program on the generated installation:
// the effect reaches the save's one member, a wizard, the wizard screen
// comes up with its selection, and clicks pick a spell, a condition and a
// target and press Done; the member then holds the contingency and the
// main game screen is drawn again.

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "app/install/spell_resources.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "one_member_save.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"

namespace {

using StoredSpellRoad = OneMemberSaveTest;

start_resources::Place StoredRoadCentre(const start_resources::Place& p)
{
    return {p.x + p.w / 2, p.y + p.h / 2, 1, 1};
}

}  // namespace

TEST_F(StoredSpellRoad, AStoringEffectOpensTheSelectionAndDoneStoresTheSpell)
{
    ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
    StartToMenu();
    gam_writer::Game game = load_resources::OneMemberGame();
    game.party[0].record = cre_writer::Write(spell_resources::Caster(1, 1, 3, 2, 0, 4));
    WriteSave(load_resources::kHomeSaveFolder, gam_writer::Write(game));
    ClickThroughToLoad();
    Step();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pWorld));
    Step();
    auto* pMember = dynamic_cast<CGameSprite*>(Member());
    ASSERT_NE(pMember, nullptr);

    // Spells below level 9, one of them, a condition and a target.
    CItemEffectRecord record;
    InitItemEffect(record, 234);
    record.m_nTiming = 1;
    record.m_nParam1 = 9;
    record.m_nParam2 = 1;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    ASSERT_NE(pEffect, nullptr);
    pEffect->GetRecord().m_nParentResType = 1;
    memcpy(pEffect->GetRecord().m_parentResRef, "OSSTORE", 7);
    m_pApp->GetObjectMessageHandler().AddMessage(new CMessageAddEffect(pEffect, pMember->GetId(), pMember->GetId()),
                                                 false);
    CScreenWizSpell* pWizard = m_pApp->GetWizSpellScreen();
    for (int n = 0; n < 10 && Active() != static_cast<CEngine*>(pWizard); n++)
        Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pWizard));
    ASSERT_EQ(pWizard->GetPopup(), CScreenWizSpell::kSelectionPanel);
    Step();

    const start_resources::Place spell = StoredRoadCentre(spell_resources::SelectionButton(11));
    Click(spell.x, spell.y);
    Step();
    ASSERT_TRUE(pWizard->GetChosenSpell(0) == spell_resources::WizardSpell(1).c_str());
    for (bool bTargets : {false, true}) {
        const start_resources::Place row = spell_resources::SelectionRow(bTargets);
        Click(row.x, row.y);
        Step();
    }
    EXPECT_EQ(pWizard->GetCondition(), 0);
    EXPECT_EQ(pWizard->GetTarget(), 0);
    const start_resources::Place done = StoredRoadCentre(spell_resources::SelectionButton(27));
    Click(done.x, done.y);
    Step();
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(pWorld));
    EXPECT_EQ(pWizard->GetPopupCount(), 0);
    int nHeld = 0;
    for (const auto& pHeld : pMember->GetTimedEffectList())
        if (pHeld->GetOpcode() == 232 && strncmp(pHeld->GetParentResRef(), "OSSTORE", 8) == 0)
            nHeld++;
    EXPECT_EQ(nHeld, 1);
    Step();
    EXPECT_EQ(pMember->GetDerivedStats().m_contingencies.size(), 1u);
}
