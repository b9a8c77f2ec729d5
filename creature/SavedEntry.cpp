// The creature's side of the saved-character entry and its area bookkeeping.
#include "creature/SavedEntry.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"

void CGameSprite::BuildSavedCharacterEntry(CSavedCharacterEntry& entry, uint8_t bPlace) const
{
    entry = CSavedCharacterEntry();
    uint8_t* p = entry.m_bytes;
    uint16_t nFlags = IsSelected() ? CSavedCharacterEntry::kSelected : 0;
    CResRef area = GetArea() != nullptr ? GetArea()->GetResRef() : m_rememberedArea;
    if (GetArea() == nullptr || bPlace == 0)
        nFlags |= CSavedCharacterEntry::kNoArea;
    WriteLE16(p + CSavedCharacterEntry::kFlags, nFlags);
    WriteLE16(p + CSavedCharacterEntry::kPartyIndex, 0xFFFF);
    m_resRef.GetResRef(p + CSavedCharacterEntry::kResRef);
    area.GetResRef(p + CSavedCharacterEntry::kArea);
    WriteLE16(p + CSavedCharacterEntry::kX, uint16_t(GetPosition().x));
    WriteLE16(p + CSavedCharacterEntry::kY, uint16_t(GetPosition().y));
    for (int i = 0; i < 24; i++)
        WriteLE32(p + CSavedCharacterEntry::kInteractions + 4 * i, m_interactions[i]);
    WriteLE32(p + CSavedCharacterEntry::kTalkCount, m_nTalkCount);
}

void CGameSprite::ApplySavedCharacterEntry(const CSavedCharacterEntry& entry, uint8_t bPartyMember, uint8_t bProgress)
{
    (void)bProgress;  // the party's area loading comes with the game file
    const uint8_t* p = entry.m_bytes;
    auto Coordinate = [](uint16_t n) { return n == 0xFFFF ? -1 : int32_t(n); };
    SetPosition(CPoint(Coordinate(ReadLE16(p + CSavedCharacterEntry::kX)),
                       Coordinate(ReadLE16(p + CSavedCharacterEntry::kY))));
    for (int i = 0; i < 24; i++)
        m_interactions[i] = ReadLE32(p + CSavedCharacterEntry::kInteractions + 4 * i);
    m_nTalkCount = ReadLE32(p + CSavedCharacterEntry::kTalkCount);
    if (bPartyMember == 0) {
        CResRef area;
        area.CopyResRef(p + CSavedCharacterEntry::kArea);
        m_rememberedArea = area;
    }
}
