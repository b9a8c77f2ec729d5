#pragma once

// The priest and wizard spell screens over a loaded main game screen: the
// spell screens' panel files, pictures and spells as override files, and
// casters with books built from creature records and put in the party.

#include <string>

#include "app/install/spell_resources.h"
#include "resource/tlk_writer.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/spells/SpellControls.h"
#include "world_screen_fixture.h"

namespace spell_book_fixture {

namespace ev = sdl_events;

using spell_resources::Place;

class SpellBookTest : public world_screen_fixture::WorldScreenTest {
protected:
    // The spell screens' files join the overrides here, before the
    // program starts and walks the override folder.
    std::string PanelFile() override
    {
        for (const spell_resources::SpellFile& file : spell_resources::SpellFiles())
            WriteOverride(file.name + "." + file.ext, std::string(file.bytes.begin(), file.bytes.end()));
        std::vector<tlk_writer::Entry> strings(1, tlk_writer::Entry(1, "No text"));
        spell_resources::AddSpellStrings(strings);
        const Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        return world_screen_fixture::WorldPanels();
    }

    void SetUp() override
    {
        WorldScreenTest::SetUp();
        g_nControlRedrawFrames = 2;
        Enter();
        m_pPriest = m_pApp->GetPriestSpellScreen();
        m_pWizard = m_pApp->GetWizSpellScreen();
        m_pPriest->EngineGameInit();
        m_pWizard->EngineGameInit();
    }
    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        WorldScreenTest::TearDown();
    }

    // A caster in the party (after the fixture's member, so in slot 1),
    // shown on the screen.
    CGameSprite* Join(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTCASTR");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(240, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        return pSprite;
    }
    void Leave(CGameSprite* pSprite)
    {
        uint8_t bJoin = 0;
        m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bJoin);
    }
    CGameSprite* Wizard(int nKnown, int nReady = 0, int nWaiting = 0, uint16_t nRoom = 4, uint8_t nClass = 1)
    {
        return Join(spell_resources::Caster(nClass, 1, nKnown, nReady, nWaiting, nRoom));
    }
    CGameSprite* Priest(int nKnown, int nReady = 0, int nWaiting = 0, uint16_t nRoom = 4)
    {
        return Join(spell_resources::Caster(3, 0, nKnown, nReady, nWaiting, nRoom));
    }
    // The screen made active with the caster of party slot 1 selected.
    void Show(CScreenSpellBook* pScreen)
    {
        pScreen->SetPortraitSelection(m_pGame->GetNumCharacters() - 1);
        m_pApp->SelectEngine(pScreen);
        ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pScreen));
    }
    void SetOverConfirm(bool b) { m_pGame->GetOptions().m_bOverConfirmEverything = b ? 1 : 0; }

    static CPoint Inside(const Place& p) { return CPoint(p.x + p.w / 2, p.y + p.h / 2); }
    void ClickAt(const CPoint& pt, uint8_t nButton = SDL_BUTTON_LEFT)
    {
        Pump({ev::Motion(pt.x, pt.y), Press(SDL_MOUSEBUTTONDOWN, pt.x, pt.y, nButton),
              Press(SDL_MOUSEBUTTONUP, pt.x, pt.y, nButton)});
        // Time enough passes for the next click to be one of its own.
        m_pApp->ResetModifierKeys();
    }
    void ClickKnown(int n, uint8_t nButton = SDL_BUTTON_LEFT) { ClickAt(Inside(spell_resources::KnownPlace(n)), nButton); }
    void ClickSlot(int n, uint8_t nButton = SDL_BUTTON_LEFT) { ClickAt(Inside(spell_resources::SlotPlace(n)), nButton); }
    void Key(int32_t nKey)
    {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.state = SDL_PRESSED;
        down.key.keysym.sym = nKey;
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        Pump({down, up});
    }
    // Frames of the active screen until its flash has stopped.
    void FinishFlash(CScreenSpellBook* pScreen)
    {
        for (int n = 0; n < 20 && pScreen->IsFlashing(); n++)
            Frame();
    }
    // One frame of the active screen, drawn whole and read back.
    std::vector<uint32_t> Frame()
    {
        DrawDisableScissor();
        DrawClear();
        static_cast<CScreenBase*>(m_pApp->GetActiveEngine())->GetManager()->InvalidateRect(nullptr);
        m_pApp->GetActiveEngine()->Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 1024, 768, 768);
    }
    static uint32_t Rgb(const std::vector<uint32_t>& px, const CPoint& pt)
    {
        return px[size_t(pt.y) * 1024 + size_t(pt.x)] & 0xFFFFFF;
    }
    static uint32_t Grey(uint8_t n) { return uint32_t(n) * 0x010101u; }

    CUIControlButtonBookSpell* Button(CScreenSpellBook* pScreen, uint32_t nId, uint32_t nPanel = 2)
    {
        CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel);
        return dynamic_cast<CUIControlButtonBookSpell*>(pPanel != nullptr ? pPanel->GetControl(nId) : nullptr);
    }
    std::string Shown(CScreenSpellBook* pScreen, uint32_t nId, uint32_t nPanel = 2)
    {
        CUIControlButtonBookSpell* pButton = Button(pScreen, nId, nPanel);
        return pButton != nullptr ? std::string(pButton->GetSpell().GetResRefStr()) : "<none>";
    }
    // Known spell n of level 1 as the book keeps it (sorted by name).
    static std::string Known(CGameSprite* pSprite, int n, uint16_t nBook = 1)
    {
        const CKnownSpell* pKnown = nBook == 0 ? pSprite->GetKnownSpellPriest(0, n) : pSprite->GetKnownSpellMage(0, n);
        return pKnown != nullptr ? std::string(pKnown->m_resRef, strnlen(pKnown->m_resRef, 8)) : "";
    }
    static int Memorized(CGameSprite* pSprite, uint16_t nBook = 1)
    {
        int n = 0;
        while ((nBook == 0 ? pSprite->GetMemorizedSpellPriest(0, n) : pSprite->GetMemorizedSpellMage(0, n)) != nullptr)
            n++;
        return n;
    }

    CScreenPriestSpell* m_pPriest = nullptr;
    CScreenWizSpell* m_pWizard = nullptr;
};

}  // namespace spell_book_fixture
