// The creature's side of the saved-character entry: building it from the
// creature, and giving a creature built from the entry's record what the
// entry holds, optionally placing it in its area and the party.
#include "creature/SavedEntry.h"

#include <SDL.h>

#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "script/Script.h"

namespace {

// A dual class from fighter to mage, cleric or druid, marked by bit 0 of
// the kit, carries this spell until its new class is whole.
constexpr const char* kDualClassSpell = "SPCL322";
constexpr uint8_t kClassMage = 1;
constexpr uint8_t kClassFighter = 2;
constexpr uint8_t kClassCleric = 3;
constexpr uint8_t kClassDruid = 11;
constexpr int kSavedWizardType = 0;
constexpr int kSavedPriestType = 1;

// A name as the entry holds it; with bUpper in upper case.
CResRef ResRefFrom(const uint8_t* p, bool bUpper = false)
{
    CResRef resRef;
    if (bUpper)
        resRef.SetResRef(p);
    else
        resRef.CopyResRef(p);
    return resRef;
}

// The name field: up to 32 characters, zero padded.
CString NameFrom(const uint8_t* p)
{
    const char* psz = reinterpret_cast<const char*>(p);
    return CString(psz, int(strnlen(psz, CSavedCharacterEntry::kNameSize)));
}

}  // namespace

void CGameSprite::BuildSavedCharacterEntry(CSavedCharacterEntry& entry, uint8_t bNoArea, std::vector<uint8_t>& record)
{
    entry = CSavedCharacterEntry();
    uint8_t* p = entry.m_bytes;
    uint16_t nFlags = IsSelected() ? CSavedCharacterEntry::kSelected : 0;
    if (bNoArea != 0)
        nFlags |= CSavedCharacterEntry::kNoArea;
    const CVisGame* pGame = Game();
    const int16_t nPartySlot = pGame != nullptr ? pGame->GetPartySlot(GetId()) : int16_t(-1);
    WriteLE16(p + CSavedCharacterEntry::kPartyIndex, uint16_t(nPartySlot));
    uint8_t name[8];
    m_resRef.GetResRef(name);
    p[CSavedCharacterEntry::kFirstChar] = name[0] == '*' ? m_chResRefFirst : name[0];
    name[0] = '*';
    memcpy(p + CSavedCharacterEntry::kResRef, name, 8);

    // The record goes beside the entry; its place in the file is the game
    // writer's to fill in.
    const uint16_t nFacing = MarshalInto(record, true);
    WriteLE32(p + CSavedCharacterEntry::kRecordSize, uint32_t(record.size()));
    WriteLE32(p + CSavedCharacterEntry::kFacing, nFacing);

    CResRef area = m_resAreaName;
    const bool bPartyMember = pGame != nullptr && pGame->GetPartyOrderSlot(GetId()) != -1;
    if (GetArea() != nullptr) {
        area = GetArea()->GetResRef();
        int32_t x, y;
        GetArea()->GetAreaView().GetViewPosition(x, y);
        WriteLE16(p + CSavedCharacterEntry::kViewX, uint16_t(x));
        WriteLE16(p + CSavedCharacterEntry::kViewY, uint16_t(y));
    } else if (bPartyMember) {
        area = "NO_AREA";
        nFlags |= CSavedCharacterEntry::kNoArea;
    }
    WriteLE16(p + CSavedCharacterEntry::kFlags, nFlags);
    area.GetResRef(p + CSavedCharacterEntry::kArea);

    WriteLE16(p + CSavedCharacterEntry::kX, uint16_t(GetPosition().x));
    WriteLE16(p + CSavedCharacterEntry::kY, uint16_t(GetPosition().y));
    WriteLE16(p + CSavedCharacterEntry::kModalState, m_nModalState);
    WriteLE16(p + CSavedCharacterEntry::kHappiness, uint16_t(m_nHappiness));
    for (int i = 0; i < kInteractionCounts; i++)
        WriteLE32(p + CSavedCharacterEntry::kInteractions + 4 * i, m_interactionCounts[i]);
    WriteQuickButtons(p + CSavedCharacterEntry::kWeaponSlots);
    // A name the player typed lives only in the entry; under a strref the
    // field stays all zero.
    if (GetOwnNameStrRef() == uint32_t(-1)) {
        const int nLength = m_strOwnName.GetLength();
        memcpy(p + CSavedCharacterEntry::kName, static_cast<const char*>(m_strOwnName),
               size_t(nLength < int(CSavedCharacterEntry::kNameSize) ? nLength : CSavedCharacterEntry::kNameSize));
    }
    WriteLE32(p + CSavedCharacterEntry::kTalkCount, m_nTimesTalkedTo);
    const CCharacterStats& stats = m_characterStats;
    for (int i = 0; i < 4; i++) {
        WriteLE32(p + CSavedCharacterEntry::kStatsWords + 4 * i, stats.m_words[i]);
        WriteLE32(p + CSavedCharacterEntry::kStatsWords2 + 4 * i, stats.m_words[5 + i]);
        stats.m_spells[i].GetResRef(p + CSavedCharacterEntry::kFavouriteSpells + 8 * i);
        WriteLE16(p + CSavedCharacterEntry::kFavouriteSpells + 32 + 2 * i, stats.m_spellCounts[i]);
        stats.m_weapons[i].GetResRef(p + CSavedCharacterEntry::kFavouriteWeapons + 8 * i);
        WriteLE16(p + CSavedCharacterEntry::kFavouriteWeapons + 32 + 2 * i, stats.m_weaponCounts[i]);
    }
    p[CSavedCharacterEntry::kStatsByte] = uint8_t(stats.m_words[4]);
    m_voiceSet.GetResRef(p + CSavedCharacterEntry::kVoiceSet);
}

void CGameSprite::ApplySavedCharacterEntry(const CSavedCharacterEntry& entry, uint8_t bPlace, uint8_t nAreaFlag)
{
    const uint8_t* p = entry.m_bytes;
    // One of the game's own creatures, not an area's.
    m_bPersistent = 1;
    m_resAreaName = ResRefFrom(p + CSavedCharacterEntry::kArea, true);
    SetFacing(int32_t(ReadLE32(p + CSavedCharacterEntry::kFacing)));
    m_nModalState = p[CSavedCharacterEntry::kModalState];
    ReadQuickButtons(p + CSavedCharacterEntry::kWeaponSlots);

    m_nTimesTalkedTo = ReadLE32(p + CSavedCharacterEntry::kTalkCount);
    m_nHappiness = int16_t(ReadLE16(p + CSavedCharacterEntry::kHappiness));
    for (int i = 0; i < kInteractionCounts; i++)
        m_interactionCounts[i] = ReadLE32(p + CSavedCharacterEntry::kInteractions + 4 * i);
    CCharacterStats& stats = m_characterStats;
    for (int i = 0; i < 4; i++) {
        stats.m_words[i] = ReadLE32(p + CSavedCharacterEntry::kStatsWords + 4 * i);
        stats.m_words[5 + i] = ReadLE32(p + CSavedCharacterEntry::kStatsWords2 + 4 * i);
        stats.m_spells[i] = ResRefFrom(p + CSavedCharacterEntry::kFavouriteSpells + 8 * i);
        stats.m_spellCounts[i] = ReadLE16(p + CSavedCharacterEntry::kFavouriteSpells + 32 + 2 * i);
        stats.m_weapons[i] = ResRefFrom(p + CSavedCharacterEntry::kFavouriteWeapons + 8 * i);
        stats.m_weaponCounts[i] = ReadLE16(p + CSavedCharacterEntry::kFavouriteWeapons + 32 + 2 * i);
    }
    stats.m_words[4] = p[CSavedCharacterEntry::kStatsByte];
    // Word 0 is a strref: an entry's 0 means none.
    if (stats.m_words[0] == 0)
        stats.m_words[0] = uint32_t(-1);
    m_voiceSet = ResRefFrom(p + CSavedCharacterEntry::kVoiceSet, true);
    m_chResRefFirst = p[CSavedCharacterEntry::kFirstChar];

    if (bPlace != 0) {
        PlaceFromSavedEntry(entry, nAreaFlag);
    } else {
        SetPosition(CPoint(ReadLE16(p + CSavedCharacterEntry::kX), ReadLE16(p + CSavedCharacterEntry::kY)));
        if (GetOwnNameStrRef() == uint32_t(-1))
            m_strOwnName = NameFrom(p + CSavedCharacterEntry::kName);
    }

    CorrectDualClass();
    CVisGame::ImportPortrait(*this);
}

void CGameSprite::PlaceFromSavedEntry(const CSavedCharacterEntry& entry, uint8_t nAreaFlag)
{
    const uint8_t* p = entry.m_bytes;
    const uint16_t nFlags = ReadLE16(p + CSavedCharacterEntry::kFlags);
    const bool bInArea = (nFlags & CSavedCharacterEntry::kNoArea) == 0;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameArea* pArea = nullptr;
    if (bInArea) {
        const CString strArea = m_resAreaName.GetResRefStr();
        pArea = pGame->LoadArea(strArea, 0xFF, 0, nAreaFlag);
        if (pArea == nullptr) {
            // A damaged save or a missing area: the creature stays out of
            // every area and the load goes on.
            SDL_Log("Saved character %s: area \"%s\" cannot be loaded; the character is not placed",
                    static_cast<const char*>(GetScriptName()), static_cast<const char*>(strArea));
            return;
        }
        pArea->SetViewPosition(
            CPoint(ReadLE16(p + CSavedCharacterEntry::kViewX), ReadLE16(p + CSavedCharacterEntry::kViewY)), true);
    }
    const uint16_t nSlot = ReadLE16(p + CSavedCharacterEntry::kPartyIndex);
    if (pGame->IsLoadingGame() && nSlot < CVisGame::kMaxPartySize)
        pGame->AddCharacterToParty(GetId(), int16_t(nSlot));

    auto Coordinate = [](uint16_t n) { return n == 0xFFFF ? -1 : int32_t(n); };
    const CPoint pt(Coordinate(ReadLE16(p + CSavedCharacterEntry::kX)), Coordinate(ReadLE16(p + CSavedCharacterEntry::kY)));
    SetPosition(pt);
    if (bInArea) {
        const bool bBackList = !IsAlive() && m_animation.UsesBackListWhenDead();
        AddToArea(pArea, pt, 0, bBackList ? CGameArea::kListBack : CGameArea::kListFront);
        if ((nFlags & CSavedCharacterEntry::kSelected) != 0)
            pGame->SelectCharacter(GetId(), 0);
    }
    if (GetOwnNameStrRef() == uint32_t(-1))
        m_strOwnName = NameFrom(p + CSavedCharacterEntry::kName);

    // The dream script the rules name for its script name, when such a
    // script exists; none otherwise.
    CResRef dream;
    dream = pGame->GetRules().GetDreamScript(GetScriptName());
    if (dream.IsValid() && ResourceExists(dream, RES_TYPE_BCS))
        m_pDreamScript = std::make_unique<CScript>(dream);
    else
        m_pDreamScript.reset();
    m_markerDestination.m_bRing = 1;
}

void CGameSprite::CorrectDualClass()
{
    uint8_t nFirst = 0, nSecond = 0;
    m_typeAIOriginal.SplitMultiClass(GetFlags(), nFirst, nSecond);
    if (nFirst == nSecond || nSecond != kClassFighter || (GetKitRaw() & 0x1) == 0)
        return;
    if (nFirst != kClassCleric && nFirst != kClassMage && nFirst != kClassDruid)
        return;
    CResRef spell;
    spell = kDualClassSpell;
    RemoveSpellEffects(spell);
    // The casting block the spell set on the new class's book goes with it.
    m_pDerivedStats->m_spellKindFlags[nFirst == kClassMage ? kSavedWizardType : kSavedPriestType] = 0;
}

void CGameSprite::SetQuickSpellButton(int n, const CButtonData& button)
{
    if (n >= 0 && n < kQuickSpells)
        m_quickSpells[n] = button;
}

void CGameSprite::SetQuickItemButton(int n, const CButtonData& button)
{
    if (n >= 0 && n < kQuickItems)
        m_quickItems[n] = button;
}

void CGameSprite::RemoveBagItems()
{
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem*& pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || pItem->GetItemType() != kBagCategory)
            continue;
        // A bag held as the weapon gives way to the fist.
        if (m_equipment.m_selectedWeapon == nSlot) {
            m_equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
            m_equipment.m_selectedWeaponAbility = 0;
        }
        // Only a bag that is on comes off: one that is not could only take
        // an equal effect of another item with it.
        if (GetItemOnState(nSlot) != 0)
            pItem->Unequip(this, nSlot, false, false);
        delete pItem;
        pItem = nullptr;
    }
}

// Block offsets: weapon slots 0, abilities 8, spells 16, item slots 40,
// item abilities 46.
void CGameSprite::WriteQuickButtons(uint8_t* pBlock) const
{
    for (int i = 0; i < kQuickWeapons; i++) {
        WriteLE16(pBlock + 2 * i, m_quickWeapons[i].m_abilityId.m_nSlot);
        WriteLE16(pBlock + 8 + 2 * i, m_quickWeapons[i].m_abilityId.m_nAbility);
    }
    for (int i = 0; i < kQuickSpells; i++)
        m_quickSpells[i].m_abilityId.m_resRef.GetResRef(pBlock + 16 + 8 * i);
    for (int i = 0; i < kQuickItems; i++) {
        WriteLE16(pBlock + 40 + 2 * i, m_quickItems[i].m_abilityId.m_nSlot);
        WriteLE16(pBlock + 46 + 2 * i, m_quickItems[i].m_abilityId.m_nAbility);
    }
}

// The buttons are rebuilt from the stored slots, abilities and names; one
// whose item, ability or spell is not there keeps what it held.
void CGameSprite::ReadQuickButtons(const uint8_t* pBlock)
{
    for (int i = 0; i < kQuickWeapons; i++)
        FillItemButton(int16_t(ReadLE16(pBlock + 2 * i)), int16_t(ReadLE16(pBlock + 8 + 2 * i)), m_quickWeapons[i]);
    for (int i = 0; i < kQuickSpells; i++)
        FillSpellButton(ResRefFrom(pBlock + 16 + 8 * i), m_quickSpells[i]);
    for (int i = 0; i < kQuickItems; i++)
        FillItemButton(int16_t(ReadLE16(pBlock + 40 + 2 * i)), int16_t(ReadLE16(pBlock + 46 + 2 * i)), m_quickItems[i]);
}
