// Arbitrary bytes as a creature's two stored entries, each with a record:
// the first byte chooses (bit 0: the saved-character entry places the
// creature, bit 1: a saved game is loading, bit 2: the entry is built with
// the no-area flag, bit 3: the area creature stands in the fixture area),
// the next 352 bytes are a saved-character entry, the next 272 an area
// actor entry, the rest a creature record (the fixture's creature when it
// does not build). Each entry is applied to a creature built from the
// record, written back with a new record, and that pair applied again to a
// creature built from it; nothing may fault, leak or read past its input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "area/GameArea.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "creature/cre_writer.h"
#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

constexpr size_t kHead = 1 + CSavedCharacterEntry::kSize + CAreaActorRecord::kSize;

// The record's creature, or the fixture's creature when it does not build.
CGameSprite* Build(const std::vector<uint8_t>& record)
{
    auto* pSprite = new CGameSprite(record.empty() ? nullptr : record.data(), uint32_t(record.size()), "fuzz");
    if (pSprite->IsBuilt())
        return pSprite;
    delete pSprite;
    static const std::vector<uint8_t> s_fixture = cre_writer::Write(cre_writer::Creature());
    return new CGameSprite(s_fixture.data(), uint32_t(s_fixture.size()), "fuzz fixture");
}

// The creature of an area actor entry, as the area builds it.
CGameSprite* BuildFromActorEntry(const std::vector<uint8_t>& record, const CAreaActorRecord& entry)
{
    const uint8_t* p = entry.m_bytes;
    auto* pSprite = new CGameSprite(record.empty() ? nullptr : record.data(), uint32_t(record.size()), ReadLE16(p + 0x2C),
                                    ExpiryFromArea(ReadLE32(p + 0x38)), ReadLE16(p + 0x3C), ReadLE16(p + 0x3E),
                                    ScheduleFromArea(ReadLE32(p + 0x40)), int16_t(ReadLE16(p + 0x24)),
                                    int16_t(ReadLE16(p + 0x26)), ReadLE16(p + 0x34), "fuzz");
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return Build(record);
    }
    pSprite->SetPosition(CPoint{int16_t(ReadLE16(p + 0x20)), int16_t(ReadLE16(p + 0x22))});
    return pSprite;
}

// Out of the party, the selection, its area and the object table.
void Discard(CVisGame& game, CGameSprite* pSprite)
{
    if (game.GetPartySlot(pSprite->GetId()) != -1) {
        uint8_t bWasRequest;
        game.RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
    }
    // Leaving the area must not delete it: the harness deletes it below.
    pSprite->SetDeleteOnLeave(false);
    if (pSprite->GetArea() != nullptr)
        pSprite->RemoveFromArea();
    CObjectTable::Delete(pSprite->GetId());
    delete pSprite;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < kHead)
        return 0;
    const uint8_t nChoice = pData[0];
    CGameArea& area = fuzz_game::ResetGame(-1);
    CVisGame& game = *fuzz_game::App().GetObjectGame();
    CSavedCharacterEntry saved;
    memcpy(saved.m_bytes, pData + 1, CSavedCharacterEntry::kSize);
    CAreaActorRecord actor;
    memcpy(actor.m_bytes, pData + 1 + CSavedCharacterEntry::kSize, CAreaActorRecord::kSize);
    // A heap block of exactly the record's size, so a read past it trips
    // the sanitizer.
    const std::vector<uint8_t> record(pData + kHead, pData + nSize);

    // The saved-character entry: applied, written back, applied again.
    game.SetLoadingGame((nChoice & 2) != 0 ? 1 : 0);
    CGameSprite* pSaved = Build(record);
    pSaved->ApplySavedCharacterEntry(saved, nChoice & 1, 0);
    CSavedCharacterEntry written;
    std::vector<uint8_t> writtenRecord;
    pSaved->BuildSavedCharacterEntry(written, (nChoice >> 2) & 1, writtenRecord);
    CGameSprite* pAgain = Build(writtenRecord);
    pAgain->ApplySavedCharacterEntry(written, 0, 0);
    game.SetLoadingGame(0);
    Discard(game, pAgain);
    Discard(game, pSaved);

    // The area actor entry: built as the area builds it, written back,
    // built again.
    game.SetCurrentArea(&area);
    CGameSprite* pActor = BuildFromActorEntry(record, actor);
    pActor->ApplyAreaActorEntry(actor);
    if ((nChoice & 8) != 0)
        pActor->AddToArea(&area, pActor->GetPosition(), 0, CGameArea::kListFront);
    std::vector<uint8_t> actorRecord;
    std::unique_ptr<CAreaActorRecord> pWritten(pActor->BuildAreaActorEntry(actorRecord));
    CGameSprite* pActorAgain = BuildFromActorEntry(actorRecord, *pWritten);
    pActorAgain->ApplyAreaActorEntry(*pWritten);
    Discard(game, pActorAgain);
    Discard(game, pActor);
    return 0;
}
