#include "area/AreaObjects.h"

// The state changes that scripts and their messages make to doors and
// area animations.

#include "area/GameArea.h"

void CGameDoor::SetTravelTriggerName(const CString& strName)
{
    m_strTravelTrigger = strName.GetLength() > int(kTravelNameLength) ? strName.Left(kTravelNameLength) : strName;
}

void CGameDoor::SetTravelTriggerFlag(bool bSet)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || m_strTravelTrigger.IsEmpty())
        return;
    for (const auto& pRegion : pArea->GetRegions()) {
        if (pRegion->m_strName.CompareNoCase(m_strTravelTrigger) != 0)
            continue;
        const uint32_t dwFlags = pRegion->GetStoredFlags();
        pRegion->SetFlags(bSet ? (dwFlags | CGameTrigger::kFlagDoorClosed) : (dwFlags & ~CGameTrigger::kFlagDoorClosed));
        return;
    }
}

void CGameAreaAnimation::SetResource(const CResRef& resRef)
{
    if (resRef.IsEmpty()) {
        m_dwFlags &= ~kFlagSecondCell;
        return;
    }
    m_animation = resRef;
    m_dwFlags |= kFlagSecondCell;
}
