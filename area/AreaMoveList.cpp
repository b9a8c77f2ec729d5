#include "area/AreaMoveList.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"

namespace {

CGameSprite* ListedSprite(int32_t nId)
{
    CGameObject* pObject;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
}

}  // namespace

void CAreaMoveList::AddMove(const CAreaMoveEntry& entry)
{
    for (CAreaMoveEntry& listed : m_entries) {
        if (listed.m_nId == entry.m_nId) {
            listed = entry;
            return;
        }
    }
    m_entries.push_back(entry);
}

void CAreaMoveList::ApplyToArea(CGameArea* pArea) const
{
    if (pArea == nullptr)
        return;
    for (const CAreaMoveEntry& entry : m_entries)
        if (ListedSprite(entry.m_nId) != nullptr)
            pArea->AddTransitActor(entry.m_nId);
}

void CAreaMoveList::ClearMoveFlags() const
{
    for (const CAreaMoveEntry& entry : m_entries)
        if (CGameSprite* pSprite = ListedSprite(entry.m_nId))
            pSprite->SetFlags(pSprite->GetFlags() & ~kFlagInTransit);
}
