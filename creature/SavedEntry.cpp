// The creature's side of the saved-character entry and its area bookkeeping.
#include "creature/SavedEntry.h"

#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"

namespace {

constexpr uint16_t kBagCategory = 36;


CResRef ResRefFrom(const uint8_t* p)
{
    CResRef resRef;
    resRef.CopyResRef(p);
    return resRef;
}

}  // namespace

void CGameSprite::BuildSavedCharacterEntry(CSavedCharacterEntry& entry, uint8_t bNoArea,
                                           std::vector<uint8_t>* pRecord)
{
    entry = CSavedCharacterEntry();
    uint8_t* p = entry.m_bytes;
    uint16_t nFlags = IsSelected() ? CSavedCharacterEntry::kSelected : 0;
    if (bNoArea != 0)
        nFlags |= CSavedCharacterEntry::kNoArea;
    const CVisGame* pGame = Game();
    int16_t nPartySlot = pGame != nullptr ? pGame->GetPartySlot(GetId()) : -1;
    WriteLE16(p + CSavedCharacterEntry::kPartyIndex, uint16_t(nPartySlot));
    uint8_t name[8];
    m_resRef.GetResRef(name);
    p[CSavedCharacterEntry::kFirstChar] = name[0] == '*' ? m_chResRefFirst : name[0];
    name[0] = '*';
    memcpy(p + CSavedCharacterEntry::kResRef, name, 8);
    // The facing is the one the record writer reports; without a record
    // it is the creature's own.
    uint16_t nFacing = GetFacing();
    if (pRecord != nullptr) {
        nFacing = MarshalInto(*pRecord, true);
        WriteLE32(p + CSavedCharacterEntry::kRecordSize, uint32_t(pRecord->size()));
    }
    WriteLE32(p + CSavedCharacterEntry::kSequence, nFacing);
    CResRef area = m_rememberedArea;
    bool bPartyMember = pGame != nullptr && pGame->GetPartyOrderSlot(GetId()) != -1;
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
    for (int i = 0; i < 24; i++)
        WriteLE32(p + CSavedCharacterEntry::kInteractions + 4 * i, m_interactions[i]);
    WriteQuickButtons(p + CSavedCharacterEntry::kWeaponSlots);
    if (GetOwnNameStrRef() == uint32_t(-1))
        memcpy(p + CSavedCharacterEntry::kName, static_cast<const char*>(m_strOwnName),
               size_t(m_strOwnName.GetLength() < 32 ? m_strOwnName.GetLength() : 32));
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

void CGameSprite::ApplySavedCharacterEntry(const CSavedCharacterEntry& entry, uint8_t bPartyMember, uint8_t bProgress)
{
    const uint8_t* p = entry.m_bytes;
    auto Coordinate = [](uint16_t n) { return n == 0xFFFF ? -1 : int32_t(n); };
    SetPosition(CPoint(Coordinate(ReadLE16(p + CSavedCharacterEntry::kX)),
                       Coordinate(ReadLE16(p + CSavedCharacterEntry::kY))));
    SetFacing(int32_t(ReadLE32(p + CSavedCharacterEntry::kSequence)));
    m_nModalState = p[CSavedCharacterEntry::kModalState];
    m_nHappiness = int16_t(ReadLE16(p + CSavedCharacterEntry::kHappiness));
    for (int i = 0; i < 24; i++)
        m_interactions[i] = ReadLE32(p + CSavedCharacterEntry::kInteractions + 4 * i);
    ReadQuickButtons(p + CSavedCharacterEntry::kWeaponSlots);
    // A name the player typed lives only in the entry.
    if (GetOwnNameStrRef() == uint32_t(-1)) {
        const char* pszName = reinterpret_cast<const char*>(p + CSavedCharacterEntry::kName);
        m_strOwnName = CString(pszName, int(strnlen(pszName, 32)));
    }
    m_nTimesTalkedTo = ReadLE32(p + CSavedCharacterEntry::kTalkCount);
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
    // A vanquished-creature strref of 0 is none.
    if (stats.m_words[0] == 0)
        stats.m_words[0] = uint32_t(-1);
    m_voiceSet = ResRefFrom(p + CSavedCharacterEntry::kVoiceSet);
    CResRef area;
    area.CopyResRef(p + CSavedCharacterEntry::kArea);
    if (bPartyMember == 0)
        m_rememberedArea = area;
    else
        PlaceFromSavedEntry(entry, area, bProgress);
}

void CGameSprite::PlaceFromSavedEntry(const CSavedCharacterEntry& entry, const CResRef& area, uint8_t bProgress)
{
    const uint8_t* p = entry.m_bytes;
    uint16_t nFlags = ReadLE16(p + CSavedCharacterEntry::kFlags);
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CGameArea* pArea = nullptr;
    if ((nFlags & CSavedCharacterEntry::kNoArea) == 0) {
        pArea = pGame->LoadArea(area.GetResRefStr(), 0xFF, 0, bProgress);
        if (pArea != nullptr)
            pArea->SetViewPosition(
                CPoint(ReadLE16(p + CSavedCharacterEntry::kViewX), ReadLE16(p + CSavedCharacterEntry::kViewY)), true);
    }
    uint16_t nSlot = ReadLE16(p + CSavedCharacterEntry::kPartyIndex);
    if (pGame->IsLoadingGame() && nSlot < CVisGame::kMaxPartySize)
        pGame->AddCharacterToParty(GetId(), int16_t(nSlot));
    if (pArea != nullptr && GetArea() == nullptr)
        AddToArea(pArea, GetPosition(), 0, CGameArea::kListFront);
    if ((nFlags & CSavedCharacterEntry::kSelected) != 0)
        pGame->SelectCharacter(GetId(), 0);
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
    for (CItem*& pItem : m_equipment.m_items) {
        if (pItem != nullptr && pItem->GetItemType() == kBagCategory) {
            delete pItem;
            pItem = nullptr;
        }
    }
}

// Block offsets: weapon slots 0, abilities 8, spells 16, item slots 40,
// item abilities 46.
void CGameSprite::WriteQuickButtons(uint8_t* pBlock) const
{
    for (int i = 0; i < kQuickWeapons; i++) {
        WriteLE16(pBlock + 2 * i, uint16_t(m_quickWeapons[i].m_nValue1));
        WriteLE16(pBlock + 8 + 2 * i, uint16_t(m_quickWeapons[i].m_nValue2));
    }
    for (int i = 0; i < kQuickSpells; i++)
        m_quickSpells[i].m_resRef.GetResRef(pBlock + 16 + 8 * i);
    for (int i = 0; i < kQuickItems; i++) {
        WriteLE16(pBlock + 40 + 2 * i, uint16_t(m_quickItems[i].m_nValue1));
        WriteLE16(pBlock + 46 + 2 * i, uint16_t(m_quickItems[i].m_nValue2));
    }
}

void CGameSprite::ReadQuickButtons(const uint8_t* pBlock)
{
    for (int i = 0; i < kQuickWeapons; i++) {
        m_quickWeapons[i].m_nValue1 = int16_t(ReadLE16(pBlock + 2 * i));
        m_quickWeapons[i].m_nValue2 = int16_t(ReadLE16(pBlock + 8 + 2 * i));
    }
    for (int i = 0; i < kQuickSpells; i++)
        m_quickSpells[i].m_resRef = ResRefFrom(pBlock + 16 + 8 * i);
    for (int i = 0; i < kQuickItems; i++) {
        m_quickItems[i].m_nValue1 = int16_t(ReadLE16(pBlock + 40 + 2 * i));
        m_quickItems[i].m_nValue2 = int16_t(ReadLE16(pBlock + 46 + 2 * i));
    }
}
