// Whether an area lets the game be saved.
#include "area/GameArea.h"

#include "game/ObjectTable.h"
#include "script/GameObject.h"

namespace {

constexpr uint32_t kNoSavingHere = 16502;    // the area's header forbids saving
constexpr uint32_t kBattleMusicRuns = 3041;  // a battle is going on
constexpr uint32_t kHeaderNoSaving = 0x1;

}  // namespace

bool CGameArea::CanSaveGame(uint32_t& nStrref, bool bNotForSave)
{
    if ((m_dwHeaderFlags & kHeaderNoSaving) != 0) {
        nStrref = kNoSavingHere;
        return false;
    }
    if (m_nSongTimer > 0 || m_nHostileCount[0] > 0 || m_nHostileCount[1] > 0) {
        nStrref = kBattleMusicRuns;
        return false;
    }
    for (const CObjectIdList& list : m_liveLists) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) == 0 &&
                !pObject->CanSaveGame(nStrref, bNotForSave ? 1 : 0))
                return false;
        }
    }
    nStrref = uint32_t(-1);
    return true;
}
