// Containers at work: items that go through the object messages so that
// every machine keeps the same list, the container panel that shows them,
// a container's trap that fires on opening, and the containers built from
// piles that waited for their area to load.
#include "area/AreaObjects.h"

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint16_t kTriggerOpened = 82;

bool InSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

CMessageItemRecord RecordOf(const CItem& item)
{
    CMessageItemRecord record;
    item.GetItemRecord(reinterpret_cast<uint8_t*>(&record));
    return record;
}

// The world screen's container panel shows the container's items anew.
void RefreshPanel(int32_t nContainerId)
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pWorld != nullptr)
        pWorld->InvalidateContainerSlot(uint32_t(nContainerId), -1);
}

// The record of a pile: its position, type and bounding box; the outline
// and the items come apart.
void WritePileRecord(uint8_t* p, const CPendingContainer& record)
{
    WriteLE16(p + 0x20, uint16_t(record.m_nX));
    WriteLE16(p + 0x22, uint16_t(record.m_nY));
    WriteLE16(p + 0x24, CGameContainer::kTypeGroundPile);
    for (int i = 0; i < 4; i++)
        WriteLE16(p + 0x38 + 2 * i, uint16_t(record.m_rect[i]));
}

}  // namespace

CGameContainer::CGameContainer(CGameArea* pArea, const CPendingContainer& record)
    : CGameContainer(pArea, CRect(record.m_rect[0], record.m_rect[1], record.m_rect[2], record.m_rect[3]))
{
    WritePileRecord(m_record, record);
    m_outline.clear();
    for (int i = 0; i < record.m_nOutlinePoints; i++)
        m_outline.emplace_back(record.m_pOutline[2 * i], record.m_pOutline[2 * i + 1]);
    for (int32_t i = 0; i < record.m_nItems; i++)
        m_items.emplace_back(new CItem(record.m_pItems + CItemRecord::kSize * size_t(i)));
    m_bBuiltFromPending = 1;
    SetPosition(CPoint(record.m_nX, record.m_nY));
}

void CGameContainer::SetItem(uint16_t nSlot, CItem* pItem)
{
    if (nSlot >= m_items.size()) {
        if (pItem != nullptr)
            m_items.emplace_back(pItem);
    } else {
        // The slot's earlier item went to the hand already: not ours to free.
        (void)m_items[nSlot].release();
        m_items[nSlot].reset(pItem);
    }
    RefreshPanel(GetId());
}

void CGameContainer::CompactItems()
{
    std::erase_if(m_items, [](const std::unique_ptr<CItem>& p) { return p == nullptr; });
    RefreshPanel(GetId());
    if (InSession())
        PostItems();
}

void CGameContainer::PostItems() const
{
    std::vector<CMessageItemRecord> items;
    for (const std::unique_ptr<CItem>& pItem : m_items)
        if (pItem != nullptr)
            items.push_back(RecordOf(*pItem));
    PostObjectMessage(new CMessageSetContainerItems(items, GetId(), GetId()));
}

void CGameContainer::AddItem(CItem* pItem, uint16_t nValue, uint16_t nSlot, bool bSend)
{
    if (pItem == nullptr)
        return;
    if (!bSend) {
        AddItem(pItem);
        return;
    }
    PostObjectMessage(new CMessageSetContainerItem(RecordOf(*pItem), nSlot, nValue, GetId(), GetId()));
    // The message carries a copy; the hand may still point at this one.
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr)
        pGame->QueueObjectForDeletion(pItem);
    else
        delete pItem;
}

void CGameContainer::NoteOpener(const CObjectSpecifier& opener)
{
    if (m_nArmed == 0)
        return;
    PostObjectMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerOpened, opener, 0), GetId(), GetId()));
    if ((m_dwFlags & kFlagRearms) != 0)
        return;
    m_nArmed = 0;
    PostObjectMessage(new CMessageSetContainerState(GetStoredFlags(), m_nTrapped, m_nTrapDetected, GetId(), GetId()));
}

CPoint CGameContainer::GetLocation() const
{
    if (m_nContainerType == kTypeGroundPile)
        return CPoint((m_rBounds.left + m_rBounds.right) / 2, (m_rBounds.top + m_rBounds.bottom) / 2);
    return AreaRecord::ReadPoint(m_record + 0x20);
}
