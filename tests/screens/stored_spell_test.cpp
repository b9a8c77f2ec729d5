// The wizard screen's stored spells on a loaded game: the selection a
// storing effect opens (the spells offered, the picks spent from the book,
// the rows, Done and Cancel) and the list of what a character carries
// stored, driven by real clicks and keys.

#include "spell_book_fixture.h"

#include "effects/GameEffect.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/spells/StoredSpellControls.h"
#include "ui/UIControlLabel.h"

namespace {

using namespace spell_book_fixture;
using spell_resources::WizardSpell;
namespace spr = spell_resources;

class StoredSpellTest : public SpellBookTest {
protected:
    // A wizard with spells 1..nKnown of level 1 known and nReady ready
    // copies (the known spells in turn), made the screen's character.
    CGameSprite* Caster(int nKnown, int nReady, uint8_t nClass = 1)
    {
        CGameSprite* p = Join(spr::Caster(nClass, 1, nKnown, nReady, 0, uint16_t(nReady + 1)));
        m_pWizard->SetPortraitSelection(m_pGame->GetNumCharacters() - 1);
        return p;
    }
    // What the storing effects do: from the world screen, the wizard
    // screen comes up with the selection.
    void Start(uint8_t nMaximum, uint8_t nCount, uint16_t nMode, const char* pszSource = "OSSTORE")
    {
        CResRef source;
        source = pszSource;
        m_pWizard->StartEffectSpellSelection(nMaximum, nCount, nMode, source);
        ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWizard));
        ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kSelectionPanel);
    }
    CUIPanel* Panel(uint32_t nId) { return m_pWizard->GetManager()->GetPanel(nId); }
    template <class T>
    T* Control(uint32_t nPanel, uint32_t nId)
    {
        CUIPanel* pPanel = Panel(nPanel);
        return dynamic_cast<T*>(pPanel != nullptr ? pPanel->GetControl(nId) : nullptr);
    }
    CUIControlButtonWizSpellP6C11* Offered(uint32_t nId) { return Control<CUIControlButtonWizSpellP6C11>(6, nId); }
    std::string Label(uint32_t nPanel, uint32_t nId)
    {
        auto* pLabel = Control<CUIControlLabel>(nPanel, nId);
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "<none>";
    }
    void Click(uint32_t nControl) { ClickAt(Inside(spr::SelectionButton(nControl))); }
    // The offered spells as "name:count" in list order.
    std::string Offer()
    {
        std::string s;
        for (const CStoredSpellChoice& entry : m_pWizard->GetSpellList())
            s += std::string(entry.m_spell.GetResRefStr()) + ":" + std::to_string(entry.m_nCount) + " ";
        return s;
    }
    static int Ready(CGameSprite* p, const std::string& spell)
    {
        int n = 0;
        for (int i = 0; const CMemorizedSpell* pCopy = p->GetMemorizedSpellMage(0, i); i++)
            if ((pCopy->m_wFlags & CGameSprite::kCastable) != 0 && std::string(pCopy->m_resRef, strnlen(pCopy->m_resRef, 8)) == spell)
                n++;
        return n;
    }
    bool DoneEnabled()
    {
        auto* pDone = Control<CUIControlButton>(6, 27);
        return pDone != nullptr && pDone->IsEnabled();
    }
    // A storing effect of opcode 232 held by the character: listed (its
    // third parameter 1) or hidden, spells 1 and 2 stored, the statistics
    // built again.
    void Store(CGameSprite* p, bool bListed, uint32_t nCondition = 0, uint32_t nTarget = 1, int nSpell = 1)
    {
        CItemEffectRecord record;
        InitItemEffect(record, 232);
        record.m_nTiming = 1;
        record.m_nParam1 = nTarget;
        record.m_nParam2 = nCondition;
        strncpy(record.m_resRef, WizardSpell(nSpell).c_str(), sizeof record.m_resRef);
        CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        strncpy(pEffect->GetRecord().m_resRef2, WizardSpell(nSpell + 1).c_str(), 8);
        pEffect->GetRecord().m_nParam3 = bListed ? 1 : 0;
        p->GetTimedEffectList().AddEffect(pEffect);
        Settle(p);
    }
    static void Settle(CGameSprite* p)
    {
        for (int n = 0; n < 2; n++) {
            p->SetEvaluateEffects(true);
            p->ProcessEffectList();
        }
    }
    void RunMessages() { m_pApp->GetObjectMessageHandler().Update(); }
    // The timed effects of an opcode.
    static std::vector<const CGameEffect*> Held(CGameSprite* p, uint16_t nOpcode)
    {
        std::vector<const CGameEffect*> found;
        for (const auto& pEffect : p->GetTimedEffectList())
            if (pEffect->GetOpcode() == nOpcode)
                found.push_back(pEffect.get());
        return found;
    }
    static std::string Name(const char (&name)[8]) { return std::string(name, strnlen(name, 8)); }
};

using StoredSpellChoice = StoredSpellTest;
using StoredSpellLevels = StoredSpellTest;
using StoredSpellConfirm = StoredSpellTest;
using StoredSpellAbandon = StoredSpellTest;
using StoredSpellRows = StoredSpellTest;

// Spells 1..6 ready, 1 and 2 twice: 1 and 2 are listed once with count 2,
// 4 is excluded at level 1 (before "****") but 3 is not (after it), and 5
// stands for the spells of its table, 6 and 7, backed by 5; the ready 6
// counts with the 6 of the table.
TEST_F(StoredSpellChoice, ReadyCopiesCountAndTablesExcludeAndExpand)
{
    Caster(6, 8);
    Start(9, 3, 0);
    EXPECT_EQ(Offer(), "OSMAG01:2 OSMAG02:2 OSMAG03:1 OSMAG06:2 OSMAG07:1 ");
    EXPECT_TRUE(m_pWizard->GetSpellList()[3].m_source == WizardSpell(5).c_str());
    EXPECT_EQ(Offered(11)->GetCount(), 2);
    EXPECT_TRUE(Offered(14)->GetSpell() == WizardSpell(6).c_str());
    EXPECT_FALSE(Offered(16)->IsEnabled());
}

// Two picks of a spell ready twice spend both copies and it leaves the
// list; a pick of a table's spell spends the spell that stands for it.
TEST_F(StoredSpellChoice, PicksSpendTheirSourceAndAnEmptiedSpellLeaves)
{
    CGameSprite* p = Caster(6, 8);
    Start(9, 3, 0);
    Click(11);
    EXPECT_EQ(Ready(p, WizardSpell(1)), 1);
    EXPECT_EQ(Offer(), "OSMAG01:1 OSMAG02:2 OSMAG03:1 OSMAG06:2 OSMAG07:1 ");
    Click(11);
    EXPECT_EQ(Ready(p, WizardSpell(1)), 0);
    EXPECT_EQ(Offer(), "OSMAG02:2 OSMAG03:1 OSMAG06:2 OSMAG07:1 ");
    EXPECT_TRUE(m_pWizard->GetChosenSpell(1) == WizardSpell(1).c_str());
    // The last pick slot takes spell 7, backed by 5.
    Click(14);
    EXPECT_TRUE(m_pWizard->GetChosenSource(2) == WizardSpell(5).c_str());
    EXPECT_EQ(Ready(p, WizardSpell(5)), 0);
    auto* pChosen = Control<CUIControlButtonWizSpellP6C22>(6, 24);
    ASSERT_NE(pChosen, nullptr);
    EXPECT_TRUE(pChosen->GetSpell() == WizardSpell(7).c_str());
    // A pick given back by its button returns its source to the book.
    Click(22);
    EXPECT_TRUE(m_pWizard->GetChosenSpell(0).IsEmpty());
    EXPECT_EQ(Ready(p, WizardSpell(1)), 1);
}

// With a count of 1 only one spell is picked: a second click on another
// spell neither adds nor spends; the other pick buttons are hidden.
TEST_F(StoredSpellChoice, CountOneTakesOneSpell)
{
    CGameSprite* p = Caster(3, 3);
    Start(9, 1, 0);
    Click(11);
    Click(12);
    EXPECT_TRUE(m_pWizard->GetChosenSpell(0) == WizardSpell(1).c_str());
    EXPECT_TRUE(m_pWizard->GetChosenSpell(1).IsEmpty());
    EXPECT_EQ(Ready(p, WizardSpell(3)), 1);
    EXPECT_TRUE(Control<CUIControlButton>(6, 22)->IsActive());
    EXPECT_FALSE(Control<CUIControlButton>(6, 23)->IsActive());
    // The help text tells what the clicked spell does.
    auto* pHelp = Control<CUIControlTextDisplay>(6, 25);
    CString strName, strText;
    ASSERT_TRUE(pHelp->GetEntryText(0, strName, strText));
    EXPECT_STREQ(strText, "What spell 3 does.");
}

// Eleven entries fill the eleven buttons without arrows; twelve show ten
// and the next-page arrow, which pages on with the previous-page arrow.
TEST_F(StoredSpellChoice, PagesTakeArrowsFromTwelveEntries)
{
    Caster(13, 13);
    Start(9, 3, 0);
    ASSERT_EQ(m_pWizard->GetSpellList().size(), 11u);
    EXPECT_EQ(Offered(11)->GetArrow(), 0);
    EXPECT_EQ(Offered(21)->GetArrow(), 0);
    EXPECT_TRUE(Offered(21)->GetSpell() == WizardSpell(13).c_str());
    m_pWizard->ClosePopup();

    Caster(14, 14);
    Start(9, 3, 0);
    ASSERT_EQ(m_pWizard->GetSpellList().size(), 12u);
    EXPECT_EQ(Offered(21)->GetArrow(), CUIControlButtonWizSpellP6C11::kArrowNext);
    EXPECT_TRUE(Offered(20)->GetSpell() == WizardSpell(12).c_str());
    Click(21);
    EXPECT_EQ(Offered(11)->GetArrow(), CUIControlButtonWizSpellP6C11::kArrowPrevious);
    EXPECT_TRUE(Offered(21)->GetSpell() == WizardSpell(14).c_str());
    EXPECT_EQ(Offered(21)->GetArrow(), 0);
    Click(11);
    EXPECT_EQ(m_pWizard->GetListPosition(), 0);
    EXPECT_TRUE(Offered(11)->GetSpell() == WizardSpell(1).c_str());
}

// A maximum level of 0 leaves no level to search: level 0 is shown; a
// level step finds no other level of a book of one level.
TEST_F(StoredSpellLevels, MaximumZeroShowsLevelZero)
{
    Caster(3, 3);
    Start(0, 3, 0);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 0);
    EXPECT_EQ(Label(6, 0x1000001D), "Level 1 spells");
    Click(9);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 0);
    m_pWizard->ClosePopup();
    Start(5, 3, 0);
    Click(9);
    Click(10);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 0);
    EXPECT_EQ(Offer(), "OSMAG01:1 OSMAG02:1 OSMAG03:1 ");
}

// A level with memorised spells is a stop for the level steps, but only
// below the maximum; the level search brings a shown level above the
// maximum down.
TEST_F(StoredSpellLevels, StepsStopAtMemorisedLevelsBelowTheMaximum)
{
    cre_writer::Creature c = spr::Caster(1, 1, 2, 2, 0, 3);
    cre_writer::AddBook(c, 1, 2, 2, {WizardSpell(20)}, {{WizardSpell(20), 1, 0}});
    Join(c);
    m_pWizard->SetPortraitSelection(m_pGame->GetNumCharacters() - 1);
    Start(2, 3, 0);
    Click(9);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 0) << "level 3 is not below the maximum 2";
    m_pWizard->ClosePopup();
    Start(3, 3, 0);
    Click(9);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 2);
    EXPECT_EQ(Offer(), "OSMAG20:1 ");
    EXPECT_EQ(Label(6, 0x1000001D), "Level 3 spells");
    Click(10);
    EXPECT_EQ(m_pWizard->GetSelectionLevel(), 0);
    EXPECT_EQ(Offer(), "OSMAG01:1 OSMAG02:1 ");
}

// The title and help by source spell, whatever its letter case.
TEST_F(StoredSpellChoice, SourceSpellPicksTheTexts)
{
    Caster(1, 1);
    const struct {
        const char* pszSource;
        const char* pszTitle;
        const char* pszHelp;
    } cases[] = {
        {"SPWI420", "Store a spell", "Pick one spell."},
        {"spwi809", "Store spells to release", "Pick the spells to release together."},
        {"OSSTORE", "Store spells", "Pick the spells, a condition and a target."},
    };
    for (const auto& c : cases) {
        Start(9, 3, 0, c.pszSource);
        EXPECT_EQ(Label(6, 0xFFFFFFF), c.pszTitle) << c.pszSource;
        CString strName, strText;
        ASSERT_TRUE(Control<CUIControlTextDisplay>(6, 25)->GetEntryText(0, strName, strText));
        EXPECT_STREQ(strText, c.pszHelp) << c.pszSource;
        m_pWizard->ClosePopup();
    }
}

// The rows: conditions from row 0 until the first row that is not valid,
// skipping a name of -1; mode 1 fixes the target to row 0.
TEST_F(StoredSpellChoice, RowsStopAtTheFirstInvalidRow)
{
    Caster(1, 1);
    Start(9, 3, 0);
    auto* pConditions = Control<CUIControlTextDisplay>(6, 4);
    auto* pTargets = Control<CUIControlTextDisplay>(6, 6);
    ASSERT_NE(pConditions, nullptr);
    EXPECT_EQ(pConditions->GetEntryCount(), 2);
    EXPECT_EQ(pTargets->GetEntryCount(), 2);
    EXPECT_EQ(m_pWizard->GetTarget(), -1);
    m_pWizard->ClosePopup();
    Start(9, 3, 1);
    EXPECT_EQ(pTargets->GetEntryCount(), 1);
    EXPECT_EQ(m_pWizard->GetTarget(), 0);
}

// Mode 2 hides the rows and enables Done only when every counted slot is
// filled; Done sends the sequencer of the picks and the spell to cast it.
TEST_F(StoredSpellConfirm, ModeTwoNeedsEveryCountedPick)
{
    CGameSprite* p = Caster(3, 3);
    Start(9, 2, 2, "OSSEQ");
    EXPECT_FALSE(Control<CUIControlBase>(6, 4)->IsActive());
    EXPECT_FALSE(Control<CUIControlBase>(6, 6)->IsActive());
    EXPECT_FALSE(DoneEnabled());
    Click(11);
    EXPECT_FALSE(DoneEnabled());
    Click(11);
    EXPECT_TRUE(DoneEnabled());
    Click(27);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    // The spell to cast the sequencer ends "D": the picks are not cast
    // on the caster alone.
    const CObjectMessageHandler& messages = m_pApp->GetObjectMessageHandler();
    ASSERT_EQ(messages.GetQueuedCount(), 2);
    auto* pLearn = dynamic_cast<const CMessageAddEffect*>(messages.GetQueued(1));
    ASSERT_NE(pLearn, nullptr);
    EXPECT_EQ(pLearn->GetEffect()->GetOpcode(), 171);
    EXPECT_EQ(Name(pLearn->GetEffect()->GetRecord().m_resRef), "OSSEQD");
    RunMessages();
    std::vector<const CGameEffect*> sequencers = Held(p, 256);
    ASSERT_EQ(sequencers.size(), 1u);
    const CEffectRecord& r = sequencers[0]->GetRecord();
    EXPECT_EQ(Name(r.m_resRef), WizardSpell(1));
    EXPECT_EQ(Name(r.m_resRef2), WizardSpell(2));
    EXPECT_EQ(Name(r.m_parentResRef), "OSSEQ");
    EXPECT_EQ(r.m_nParam1, 0xFFFFFFFFu);
    EXPECT_EQ(r.m_nParam3, 1u);
}

// Picks all cast on the caster alone make the sequencer's spell end "P".
TEST_F(StoredSpellConfirm, PicksOnTheCasterAloneEndThePlayedSpellP)
{
    cre_writer::Creature c = spr::Caster(1, 1, 0, 0, 0, 2);
    cre_writer::AddBook(c, 1, 0, 2, {spr::kSelfSpell}, {{spr::kSelfSpell, 1, 0}});
    Join(c);
    m_pWizard->SetPortraitSelection(m_pGame->GetNumCharacters() - 1);
    Start(9, 1, 2, "OSSEQ");
    Click(11);
    Click(27);
    const CObjectMessageHandler& messages = m_pApp->GetObjectMessageHandler();
    ASSERT_EQ(messages.GetQueuedCount(), 2);
    auto* pLearn = dynamic_cast<const CMessageAddEffect*>(messages.GetQueued(1));
    ASSERT_NE(pLearn, nullptr);
    EXPECT_EQ(Name(pLearn->GetEffect()->GetRecord().m_resRef), "OSSEQP");
}

// A condition and a target picked with a spell: Done (Return here) adds
// the contingency of those rows; the previous screen comes back.
TEST_F(StoredSpellConfirm, ConditionTargetAndSpellMakeTheContingency)
{
    CGameSprite* p = Caster(3, 3);
    Start(9, 3, 0);
    Click(12);
    EXPECT_FALSE(DoneEnabled());
    ClickAt(Inside(spr::SelectionRow(false)));
    EXPECT_EQ(m_pWizard->GetCondition(), 0);
    uint32_t nColor = 0;
    ASSERT_TRUE(Control<CUIControlTextDisplay>(6, 4)->GetEntryTextColor(0, nColor));
    EXPECT_EQ(nColor, 0x66FFu);
    CString strName, strHelp;
    ASSERT_TRUE(Control<CUIControlTextDisplay>(6, 25)->GetEntryText(0, strName, strHelp));
    EXPECT_STREQ(strHelp, "When condition 0 holds.");
    m_pWizard->SelectTarget(1);
    m_pWizard->UpdateSelectionPanel();
    EXPECT_TRUE(DoneEnabled());
    Key(SDLK_RETURN);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    RunMessages();
    std::vector<const CGameEffect*> held = Held(p, 232);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->GetParam1(), 1u);
    EXPECT_EQ(held[0]->GetParam2(), 0u);
    EXPECT_EQ(Name(held[0]->GetRecord().m_resRef), WizardSpell(2));
    EXPECT_EQ(Name(held[0]->GetRecord().m_parentResRef), "OSSTORE");
    EXPECT_EQ(Ready(p, WizardSpell(2)), 0);
}

// Escape under "Over Confirm Everything" asks; the second answer keeps the
// picks, the first gives them back and leaves.
TEST_F(StoredSpellAbandon, EscapeAsksAndTheFirstAnswerGivesBack)
{
    CGameSprite* p = Caster(3, 3);
    SetOverConfirm(true);
    Start(9, 3, 0);
    Click(11);
    Key(SDLK_ESCAPE);
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kQuestionPanel);
    ClickAt(Inside(spr::PopupButton(1)));
    EXPECT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kSelectionPanel);
    EXPECT_TRUE(m_pWizard->GetChosenSpell(0) == WizardSpell(1).c_str());
    EXPECT_EQ(Ready(p, WizardSpell(1)), 0);
    Click(29);
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kQuestionPanel);
    ClickAt(Inside(spr::PopupButton(0)));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    EXPECT_EQ(Ready(p, WizardSpell(1)), 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
}

// Leaving the screen with the selection open gives the picks back without
// a question.
TEST_F(StoredSpellAbandon, LeavingGivesBackWithoutAQuestion)
{
    CGameSprite* p = Caster(3, 3);
    SetOverConfirm(true);
    Start(9, 3, 0);
    Click(11);
    Click(12);
    m_pWizard->SelectEngine(m_pWorld);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    EXPECT_EQ(Ready(p, WizardSpell(1)), 1);
    EXPECT_EQ(Ready(p, WizardSpell(2)), 1);
    EXPECT_EQ(m_pWizard->GetReturnScreen(), nullptr);
}

// Hidden entries alone leave button 55 unusable; listed ones take rows in
// order, hidden ones take no row and no number.
TEST_F(StoredSpellRows, HiddenEntriesTakeNoRow)
{
    CGameSprite* p = Caster(6, 1);
    Store(p, false);
    Show(m_pWizard);
    auto* p55 = Control<CUIControlButtonWizSpellP2C55>(2, 55);
    ASSERT_NE(p55, nullptr);
    EXPECT_FALSE(p55->IsActive());
    ClickAt(Inside(spr::StoredListButton()));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);

    Store(p, true, 0, 1, 2);
    Store(p, false);
    Store(p, true, 2, 0, 4);
    m_pWizard->UpdateMainPanel();
    EXPECT_TRUE(p55->IsActive());
    ClickAt(Inside(spr::StoredListButton()));
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kStoredListPanel);
    EXPECT_EQ(Label(7, 0x1000001F), "1");
    EXPECT_EQ(Label(7, 0x10000025), "Condition 0");
    EXPECT_EQ(Label(7, 0x1000002B), "Target 1");
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP6C11>(7, 25)->GetSpell() == WizardSpell(2).c_str());
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP6C11>(7, 31)->GetSpell() == WizardSpell(3).c_str());
    EXPECT_EQ(Label(7, 0x10000020), "2");
    EXPECT_EQ(Label(7, 0x10000026), "Condition 2");
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP6C11>(7, 26)->GetSpell() == WizardSpell(4).c_str());
    EXPECT_EQ(Label(7, 0x10000021), "");
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP7C43>(7, 44)->IsActive());
    EXPECT_FALSE(Control<CUIControlButtonWizSpellP7C43>(7, 45)->IsActive());
    EXPECT_EQ(m_pWizard->GetStoredEntryCount(), 4);
    // The icons here take no click.
    ClickAt(Inside(spr::StoredIconPlace(0, 0)));
    EXPECT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kStoredListPanel);
    EXPECT_TRUE(m_pWizard->GetChosenSpell(0).IsEmpty());
}

// Six entries: page down clamps to entries 2-6; removing the last entry
// of that page moves the page back; the question's second answer removes
// nothing, its first removes the effect with the entry.
TEST_F(StoredSpellRows, PagesClampAndRemovalMovesThePageBack)
{
    CGameSprite* p = Caster(12, 1);
    for (int n = 1; n <= 6; n++)
        Store(p, true, 0, 0, n);
    Show(m_pWizard);
    m_pWizard->OpenStoredSpellList();
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kStoredListPanel);
    auto* pBar = Control<CUIControlScrollBarWizSpell>(7, 3);
    ASSERT_NE(pBar, nullptr);
    pBar->PageDown(-1);
    EXPECT_EQ(m_pWizard->GetListPosition(), 1);
    EXPECT_EQ(Label(7, 0x1000001F), "2");
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP6C11>(7, 29)->GetSpell() == WizardSpell(6).c_str());

    SetOverConfirm(true);
    ClickAt(Inside(spr::RemovePlace(4)));
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kQuestionPanel);
    ClickAt(Inside(spr::PopupButton(1)));
    EXPECT_EQ(Held(p, 232).size(), 6u);
    ClickAt(Inside(spr::RemovePlace(4)));
    ClickAt(Inside(spr::PopupButton(0)));
    EXPECT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kStoredListPanel);
    EXPECT_EQ(Held(p, 232).size(), 5u);
    EXPECT_EQ(p->GetDerivedStats().m_contingencies.size(), 5u);
    EXPECT_EQ(m_pWizard->GetListPosition(), 0);
    EXPECT_EQ(Label(7, 0x1000001F), "1");
    EXPECT_TRUE(Control<CUIControlButtonWizSpellP6C11>(7, 29)->GetSpell() == WizardSpell(5).c_str());
    pBar->OnScrollUp();
    EXPECT_EQ(m_pWizard->GetListPosition(), 0);
}

}  // namespace
