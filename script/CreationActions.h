#pragma once

// What the creation action bodies and their messages share: the game,
// object lookups by id, posting a message, resource checks and item records
// for messages.

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/MessageRecords.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/Res.h"

class CGameAIObject;
class CGameArea;

namespace creation_actions {

// Makes a visual effect in an area (none without one) and tells the other
// players, naming the message's area; the message comes from the actor.
void ShowVisualEffect(CGameAIObject& actor, const CString& strName, CGameArea* pArea, const CPoint& pt,
                      int32_t nSourceId, const CPoint& ptTarget, const CString& strMessageArea, uint16_t nHeight);

inline CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

template <class T>
T* ResolveAs(int32_t nId)
{
    return dynamic_cast<T*>(Resolve(nId));
}

inline bool HasResource(const CString& strName, int32_t nType)
{
    return !strName.IsEmpty() && ResourceExists(static_cast<const char*>(strName), nType);
}

inline CResRef ResRefOf(const CString& strName)
{
    CResRef resRef;
    resRef = strName;
    return resRef;
}

inline CMessageItemRecord RecordOf(const CItem& item)
{
    static_assert(sizeof(CMessageItemRecord) == CItemRecord::kSize, "one item record");
    uint8_t bytes[CItemRecord::kSize];
    item.GetItemRecord(bytes);
    CMessageItemRecord record;
    std::memcpy(&record, bytes, sizeof(record));
    return record;
}

// A new item from a carried record; the caller owns it.
inline CItem* ItemOf(const CMessageItemRecord& record)
{
    uint8_t bytes[CItemRecord::kSize];
    std::memcpy(bytes, &record, sizeof(bytes));
    return new CItem(bytes);
}

}  // namespace creation_actions
