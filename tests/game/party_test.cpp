// The party arrays, the creature lists, joining and leaving, the selection
// rules and the action bar's state for a selection.
#include "game_fixture.h"

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "screens/world/ScreenWorld.h"

namespace {

class PartyTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        for (int klass : {1, 2, 19, 21, 210}) {
            cre_writer::Creature c;
            c.klass = uint8_t(klass);
            c.nameStrRef = uint32_t(1000 + klass);
            c.scriptName = klass == 2 ? "ORVANTH" : "";
            WriteCreature("C" + std::to_string(klass), c);
        }
        cre_writer::Creature ported;
        ported.portraitSmall = "PWREN";
        WriteCreature("PORTED", ported);
        Start();
    }

    int32_t Make(int klass = 2)
    {
        CGameSprite* pSprite = LoadCreature(("C" + std::to_string(klass)).c_str());
        EXPECT_NE(pSprite, nullptr);
        return pSprite != nullptr ? pSprite->GetId() : -1;
    }
    CGameSprite* Sprite(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
    }
    // An area in slot n; creatures stand in it.
    CGameArea* Area(int n)
    {
        if (m_pGame->GetArea(n) == nullptr)
            m_pGame->SetArea(n, new CGameArea(uint8_t(n)));
        return m_pGame->GetArea(n);
    }
    void Place(int32_t nId, int nArea) { Sprite(nId)->SetArea(Area(nArea)); }
    void Keys(bool bCtrl, bool bShift) { m_pApp->GetWorldScreen()->SetModifierKeys(bCtrl, bShift); }
    std::vector<int32_t> Members()
    {
        std::vector<int32_t> ids;
        for (int n = 0; n < 6; n++)
            ids.push_back(m_pGame->GetPartyMemberId(n));
        return ids;
    }
    std::vector<int32_t> Order()
    {
        std::vector<int32_t> ids;
        for (int n = 0; n < 6; n++)
            ids.push_back(m_pGame->GetPartyOrderId(n));
        return ids;
    }
};

TEST_F(PartyTest, JoiningFillsBothArraysAndRefusesASeventhOrATwin)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 7; i++)
        ids.push_back(Make());
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(m_pGame->AddCharacterToParty(ids[size_t(i)], i == 3 ? 7 : -1));  // 7 appends too
    EXPECT_FALSE(m_pGame->AddCharacterToParty(ids[6], -1));
    EXPECT_FALSE(m_pGame->AddCharacterToParty(ids[2], -1));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 6);
    EXPECT_EQ(m_pGame->GetPartySlot(ids[3]), 3);
    EXPECT_EQ(m_pGame->GetPartySlot(-1), -1);
    EXPECT_EQ(m_pGame->GetProtagonistId(), ids[0]);
    CGameSprite* pSprite = Sprite(ids[0]);
    EXPECT_TRUE(pSprite->HasPartyChannels());
    EXPECT_TRUE(pSprite->GetInteractionDialog() == "BORVAN");
    EXPECT_FALSE(m_pGame->AddCharacterToParty(CObjectTable::MakeId(0, 900), -1));  // not resolved
}

TEST_F(PartyTest, LeavingClosesTheGapButKeepsTheCharacterSlots)
{
    int32_t a = Make(), b = Make(), c = Make();
    for (int32_t nId : {a, b, c})
        m_pGame->AddCharacterToParty(nId, -1);
    uint8_t bWasJoinRequest = 9;
    ASSERT_TRUE(m_pGame->RemoveCharacterFromParty(a, bWasJoinRequest));
    EXPECT_EQ(bWasJoinRequest, 0);
    EXPECT_EQ(Members(), (std::vector<int32_t>{b, c, -1, -1, -1, -1}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{-1, b, c, -1, -1, -1}));
    EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 1);
    EXPECT_EQ(int32_t(const_cast<CTypedPtrList<intptr_t>&>(m_pGame->GetLeftParty()).GetHead()), a);
    EXPECT_FALSE(m_pGame->RemoveCharacterFromParty(a, bWasJoinRequest));

    // Rejoining takes the first free character slot and leaves the list.
    ASSERT_TRUE(m_pGame->AddCharacterToParty(a, -1));
    EXPECT_EQ(Order()[0], a);
    EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 0);

    // A join request leaves as such.
    int32_t d = Make();
    m_pGame->AddJoinRequest(d);
    EXPECT_EQ(m_pGame->GetJoinState(), 1);
    ASSERT_TRUE(m_pGame->RemoveCharacterFromParty(d, bWasJoinRequest));
    EXPECT_EQ(bWasJoinRequest, 1);
    EXPECT_EQ(m_pGame->GetJoinRequestCount(), 0);
}

TEST_F(PartyTest, CompactPartyPacksBothArraysInCharacterOrder)
{
    int32_t a = Make(), b = Make(), c = Make();
    for (int32_t nId : {a, b, c})
        m_pGame->AddCharacterToParty(nId, -1);
    uint8_t bWasJoinRequest;
    m_pGame->RemoveCharacterFromParty(a, bWasJoinRequest);
    m_pGame->AddCharacterToParty(a, -1);  // slot 0 again, but party slot 2
    EXPECT_EQ(Members(), (std::vector<int32_t>{b, c, a, -1, -1, -1}));
    m_pGame->CompactParty();
    EXPECT_EQ(Members(), (std::vector<int32_t>{a, b, c, -1, -1, -1}));
    EXPECT_EQ(Order(), Members());
    EXPECT_TRUE(Sprite(a)->IsPartyStopwatchRunning());
}

TEST_F(PartyTest, RemovingAtAPositionDropsTheCharacterEntirely)
{
    int32_t a = Make(), b = Make();
    m_pGame->AddCharacterToParty(a, -1);
    m_pGame->AddCharacterToParty(b, -1);
    Place(b, 0);
    EXPECT_FALSE(m_pGame->RemovePartyMemberAt(4));
    ASSERT_TRUE(m_pGame->RemovePartyMemberAt(1));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 1);
    EXPECT_EQ(m_pGame->GetLeftParty().GetCount(), 0);
    EXPECT_EQ(Sprite(b)->GetArea(), nullptr);
}

TEST_F(PartyTest, CreatureListsExcludeThePartyAndEachOther)
{
    int32_t a = Make(), b = Make();
    m_pGame->AddCharacterToParty(a, -1);
    EXPECT_FALSE(m_pGame->AddGlobalCreature(a));
    ASSERT_TRUE(m_pGame->AddGlobalCreature(b));
    EXPECT_FALSE(m_pGame->AddGlobalCreature2(b));
    EXPECT_TRUE(m_pGame->IsGlobalCreature(b));
    EXPECT_EQ(Sprite(b)->GetMarkerUpdateCount(), 1);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(b, -1));  // joining takes it off the list
    EXPECT_FALSE(m_pGame->IsGlobalCreature(b));
    EXPECT_FALSE(m_pGame->RemoveGlobalCreature(b));
}

TEST_F(PartyTest, BarStateFollowsTheSelection)
{
    m_pGame->UpdateButtonBarForSelection();
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), 0);
    struct {
        int klass;
        int32_t nState;
    } cases[] = {{19, 1}, {1, 1}, {2, 2}, {210, 0}, {21, 112}};
    for (const auto& c : cases) {
        int32_t nId = Make(c.klass);
        m_pGame->GetSelectionGroup().RemoveAll();
        m_pGame->GetSelectionGroup().AddMember(nId);
        m_pGame->UpdateButtonBarForSelection();
        EXPECT_EQ(m_pGame->GetButtonArray().GetState(), c.nState) << "class " << c.klass;
    }
    m_pGame->GetSelectionGroup().AddMember(Make(2));
    m_pApp->GetWorldScreen()->SetModalPanelId(CScreenWorld::kContainerPanelId);
    m_pGame->UpdateButtonBarForSelection();
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), 109);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetModalPanelId(), -1);  // the container panel closed
    m_pGame->GetSelectionGroup().RemoveAll();
    m_pGame->GetSelectionGroup().AddMember(CObjectTable::MakeId(0, 5000));
    m_pGame->UpdateButtonBarForSelection();
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), 0);
}

TEST_F(PartyTest, SelectAllWithThePartyElsewhereSelectsNobody)
{
    int32_t a = Make(), b = Make();
    m_pGame->AddCharacterToParty(a, -1);
    m_pGame->AddCharacterToParty(b, -1);
    Place(a, 1);
    Place(b, 1);
    Area(0);
    EXPECT_TRUE(m_pGame->SelectAllInArea(1));
    EXPECT_TRUE(m_pGame->GetSelectionGroup().IsEmpty());
    EXPECT_EQ(Sprite(a)->GetSoundPlayCount(), 0);
}

TEST_F(PartyTest, SelectAllInViewWithCtrlAndShift)
{
    int32_t a = Make(), b = Make(), list = Make(), away = Make();
    m_pGame->AddCharacterToParty(a, -1);
    m_pGame->AddCharacterToParty(b, -1);
    m_pGame->AddCharacterToParty(away, -1);
    m_pGame->AddGlobalCreature(list);
    for (int32_t nId : {a, b, list})
        Place(nId, 0);
    Place(away, 2);

    // In view, no keys: party and list creature selected, the first party
    // member speaks.
    Keys(false, false);
    EXPECT_TRUE(m_pGame->SelectAllInArea(1));
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray(), (std::vector<int32_t>{a, b, list}));
    EXPECT_EQ(Sprite(a)->GetSoundPlayCount(), 1);
    EXPECT_EQ(Sprite(b)->GetSoundPlayCount(), 0);
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), 109);

    // Shift in view: the selected list creature is unselected, the party stays.
    Keys(false, true);
    m_pGame->SelectAllInArea(0);
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray(), (std::vector<int32_t>{a, b}));

    // Ctrl: selected party members are unselected; the list creature, not
    // selected and in view, is selected.
    Keys(true, false);
    EXPECT_TRUE(m_pGame->SelectAllInArea(0));
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray(), (std::vector<int32_t>{list}));
    // Ctrl again: the party, unselected and in view, comes back; the list
    // creature is unselected.
    m_pGame->SelectAllInArea(0);
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray(), (std::vector<int32_t>{a, b}));
    EXPECT_FALSE(Sprite(away)->IsSelected());
}

TEST_F(PartyTest, SelectCharacterSwitchesToItsAreaWhenNothingIsSelected)
{
    int32_t a = Make(), b = Make();
    m_pGame->AddCharacterToParty(a, -1);
    m_pGame->AddCharacterToParty(b, -1);
    Place(a, 0);
    Place(b, 4);
    ASSERT_TRUE(m_pGame->SelectCharacter(b, 1));
    EXPECT_EQ(m_pGame->GetVisibleArea(), Area(4));
    EXPECT_TRUE(Area(4)->IsActive());
    EXPECT_TRUE(Sprite(b)->IsSelected());
    EXPECT_EQ(Sprite(b)->GetLastSoundEntry(), 20);
    // With b selected, a in another area is not selected.
    ASSERT_TRUE(m_pGame->SelectCharacter(a, 0));
    EXPECT_FALSE(Sprite(a)->IsSelected());
    // Clicking the selected one again unselects it.
    m_pGame->SelectCharacter(b, 0);
    EXPECT_FALSE(Sprite(b)->IsSelected());
    EXPECT_FALSE(m_pGame->SelectCharacter(Make(), 0));  // neither party nor list
}

// An object that counts the left clicks it receives.
class CClickedObject : public CGameObject {
public:
    void OnLeftClick(const CPoint& pt) override { m_clicks.push_back(pt); }
    std::vector<CPoint> m_clicks;  // points clicked, in order
};

TEST_F(PartyTest, PortraitClickGoesToTheObjectUnderThePointer)
{
    int32_t a = Make();
    m_pGame->AddCharacterToParty(a, -1);
    Place(a, 0);
    m_pGame->SetVisibleArea(0);
    auto* pHovered = new CClickedObject;
    int32_t nHovered;
    ASSERT_EQ(CObjectTable::Add(nHovered, pHovered), 0);
    pHovered->SetPosition(CPoint(310, 205));
    Area(0)->SetObjectUnderCursor(nHovered);
    // A targeted action waits (input state 1): a ground click there picks
    // the point for the selected leader.
    m_pGame->SelectCharacter(a, 0);
    m_pGame->SetInputState(1);
    m_pGame->SetTargetCount(2);
    m_pGame->OnPortraitClick(0);
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1);
    m_pGame->DeselectAll();
    // Any other state: the object's own left click; nobody is selected.
    m_pGame->SetInputState(0);
    m_pGame->OnPortraitClick(0);
    ASSERT_EQ(pHovered->m_clicks.size(), 1u);
    EXPECT_EQ(pHovered->m_clicks[0].x, 310);
    EXPECT_FALSE(Sprite(a)->IsSelected());
    // An id that no longer resolves counts as nothing under the pointer.
    Area(0)->SetObjectUnderCursor(CObjectTable::MakeId(0, 900));
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    m_pGame->OnPortraitClick(0);
    EXPECT_TRUE(Sprite(a)->IsSelected());
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5)) << "no ground click";
    CObjectTable::Delete(nHovered);
    delete pHovered;
}

TEST_F(PartyTest, MemberInventoryPaletteAndPortraitQueries)
{
    int32_t a = Make();
    CGameSprite* pPorted = LoadCreature("PORTED");
    ASSERT_NE(pPorted, nullptr);
    m_pGame->AddCharacterToParty(a, -1);
    m_pGame->AddCharacterToParty(pPorted->GetId(), -1);
    CGameSpriteEquipment& equipment = Sprite(a)->GetEquipment();
    EXPECT_EQ(m_pGame->FindEmptyInventorySlot(0), 18);
    // Worn, quiver, quick and weapon slots never count.
    for (int nSlot : {0, 10, 15, 17, 18, 19, 34})
        equipment.m_items[nSlot] = new CItem;
    EXPECT_EQ(m_pGame->FindEmptyInventorySlot(0), 20);
    for (int nSlot = 20; nSlot <= 33; nSlot++)
        equipment.m_items[nSlot] = new CItem;
    EXPECT_EQ(m_pGame->FindEmptyInventorySlot(0), -1);
    EXPECT_EQ(m_pGame->FindEmptyInventorySlot(2), -1);  // no such member

    // A member's palette is its animation's; no member, none.
    EXPECT_EQ(m_pGame->GetPartyMemberPalette(0, 0), Sprite(a)->GetAnimation().GetAnimation()->GetAnimationPalette(0));
    EXPECT_EQ(m_pGame->GetPartyMemberPalette(2, 0), nullptr);

    CRect rClip(0, 0, 640, 480);
    for (int n : {0, 1, 2})
        m_pGame->RenderPortrait(n, CPoint(10, 10), CSize(60, 90), false, false, true, rClip);
    EXPECT_EQ(Sprite(a)->GetPortraitDrawCount(), 1);
    EXPECT_TRUE(Sprite(a)->GetLastPortraitDrawn() == "noportsm");
    EXPECT_EQ(pPorted->GetPortraitDrawCount(), 1);
    // Its own portrait is no bitmap of the installation: the stand-in is drawn.
    EXPECT_TRUE(pPorted->GetLastPortraitDrawn() == "noportsm");
}

TEST_F(PartyTest, ApplyPartyChangeMakesTheReceivedPartyLocal)
{
    int32_t a = Make(), b = Make(), request = Make();
    m_pGame->AddCharacterToParty(a, -1);
    const int32_t order[6] = {a, b, -1, -1, -1, -1};
    m_pGame->ApplyPartyChange(order, 1, &request);
    EXPECT_EQ(Order(), (std::vector<int32_t>{a, b, -1, -1, -1, -1}));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 2);
    EXPECT_TRUE(m_pGame->IsJoinRequest(request));
    EXPECT_EQ(Sprite(request)->GetAIType().GetEnemyAlly(), 2);
    EXPECT_TRUE(Sprite(b)->GetDialog() == "ORVANJ");

    const int32_t none[6] = {a, -1, -1, -1, -1, -1};
    m_pGame->ApplyPartyChange(none, 0, nullptr);
    EXPECT_FALSE(m_pGame->IsJoinRequest(request));
    EXPECT_EQ(Sprite(request)->GetAIType().GetEnemyAlly(), 128);
    EXPECT_EQ(m_pGame->GetNumCharacters(), 1);
    EXPECT_EQ(Sprite(b)->GetAIType().GetEnemyAlly(), 128);
}

}  // namespace
