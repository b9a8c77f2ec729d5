#include "area/TileSwitch.h"

#include "area/AreaTiles.h"
#include "area/Vistaron.h"
#include "foundation/ByteOrder.h"
#include "resource/GameResources.h"

namespace {

constexpr uint32_t kDoorCellsFirst = 10;
constexpr uint32_t kDoorCellsCount = 12;
constexpr uint32_t kDoorPolygonCount[2] = {14, 16};  // open, closed
constexpr uint32_t kDoorPolygonOffset[2] = {18, 22}; //
constexpr uint32_t kPolygonSize = 18;
constexpr uint32_t kPolygonFlags = 8;
constexpr uint8_t kPolygonInactive = 0x02;
constexpr uint16_t kNoPolygons = 65535;

// The address of nSize bytes at nOffset of the layout's data; null when
// they do not fit.
uint8_t* LayoutAt(const CResWED* pLayout, uint64_t nOffset, uint64_t nSize)
{
    if (pLayout == nullptr || pLayout->GetData() == nullptr || nOffset + nSize > pLayout->GetSize())
        return nullptr;
    return pLayout->GetData() + nOffset;
}

uint64_t OffsetIn(const CResWED* pLayout, const uint8_t* p)
{
    return uint64_t(p - pLayout->GetData());
}

// Whether nSize bytes at nOffset overlap the header or the tables whose
// places the layout checked when it was loaded (layers, secondary header,
// doors). A damaged layout may point a tile map or a polygon list at them;
// writing there would move the tables out of the data behind the checks.
bool OverlapsTables(const CResWED* pLayout, uint64_t nOffset, uint64_t nSize)
{
    const uint8_t* p = pLayout->GetData();
    const uint64_t tables[4][2] = {
        {0, 32},
        {ReadLE32(p + 16), 24 * uint64_t(ReadLE32(p + 8))},
        {ReadLE32(p + 20), 20},
        {ReadLE32(p + 24), 26 * uint64_t(ReadLE32(p + 12))},
    };
    for (const auto& t : tables)
        if (nOffset < t[0] + t[1] && t[0] < nOffset + nSize)
            return true;
    return false;
}

} // namespace

void CTileSwitch::Init(CResWED* pLayout, const CResRef& doorName, int32_t nListPosition, uint16_t nWantedState)
{
    m_pLayout = pLayout;
    m_nListPosition = nListPosition;
    m_doorName = doorName;
    m_doorName.MakeUpper();
    m_nWantedState = nWantedState;
    m_nAppliedState = nWantedState == kOpen ? kClosed : kOpen;
    FindDoor();
}

void CTileSwitch::SetTileSet(CResWED* pLayout)
{
    m_pLayout = pLayout;
    m_nAppliedState = kOpen;
    FindDoor();
}

void CTileSwitch::FindDoor()
{
    m_nDoorIndex = -1;
    if (m_pLayout == nullptr || m_pLayout->Demand() == nullptr)
        return;
    for (uint32_t n = 0; n < m_pLayout->GetDoorCount(); ++n) {
        const uint8_t* pDoor = m_pLayout->GetDoor(n);
        CResRef name;
        if (pDoor == nullptr || LayoutAt(m_pLayout, OffsetIn(m_pLayout, pDoor), 26) == nullptr)
            return;
        if (name.SetResRef(pDoor) == m_doorName) {
            m_nDoorIndex = int32_t(n);
            SetPolygons(pDoor, false, true);
            SetPolygons(pDoor, true, false);
            return;
        }
    }
}

void CTileSwitch::SetPolygons(const uint8_t* pDoor, bool bClosedList, bool bActive)
{
    const uint16_t nCount = ReadLE16(pDoor + kDoorPolygonCount[bClosedList]);
    if (nCount == kNoPolygons)
        return;
    const uint32_t nOffset = ReadLE32(pDoor + kDoorPolygonOffset[bClosedList]);
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint64_t nAt = nOffset + uint64_t(i) * kPolygonSize;
        uint8_t* pPolygon = LayoutAt(m_pLayout, nAt, kPolygonSize);
        if (pPolygon == nullptr)
            return;
        if (OverlapsTables(m_pLayout, nAt + kPolygonFlags, 1))
            continue;
        if (bActive)
            pPolygon[kPolygonFlags] &= uint8_t(~kPolygonInactive);
        else
            pPolygon[kPolygonFlags] |= kPolygonInactive;
    }
}

void CTileSwitch::ReplaceTile(CTileSet* pBase, int32_t nOld, int32_t nNew)
{
    if (pBase == nullptr)
        return;
    const int32_t nLeft = pBase->ReleaseTile(nOld);
    uint8_t flags[4] = {};
    pBase->GetTileFlags(nOld, flags);
    // A door out of view holds no uses: its cells are drawn from their door
    // state and take their uses when they come into view.
    if (nLeft == -1)
        return;
    pBase->AcquireTile(nNew);
    pBase->SetTileFlags(nNew, flags);
}

void CTileSwitch::Update(CVistaron& view)
{
    if (m_nWantedState == m_nAppliedState || m_nDoorIndex == -1)
        return;
    m_nAppliedState = m_nWantedState;
    const uint8_t* pCells = m_pLayout->GetDoorTileCells();
    const uint8_t* pDoor = m_pLayout->GetDoor(uint32_t(m_nDoorIndex));
    if (pCells == nullptr || pDoor == nullptr)
        return;
    CTileSet* pBase = view.GetTileSet(0);
    const uint32_t nFirst = ReadLE16(pDoor + kDoorCellsFirst);
    const uint32_t nCount = ReadLE16(pDoor + kDoorCellsCount);
    for (uint32_t i = nFirst; i < nFirst + nCount; ++i) {
        const uint8_t* pIndex = LayoutAt(m_pLayout, OffsetIn(m_pLayout, pCells) + 2 * uint64_t(i), 2);
        uint8_t* pCell = pIndex != nullptr ? m_pLayout->GetTileMapEntry(0, uint32_t(ReadLE16(pIndex))) : nullptr;
        if (pCell == nullptr)
            continue;
        if (!OverlapsTables(m_pLayout, OffsetIn(m_pLayout, pCell) + 8, 2)) {
            pCell[8] = uint8_t(m_nAppliedState);
            pCell[9] = uint8_t(m_nAppliedState >> 8);
        }
        const int32_t nSecondary = int16_t(ReadLE16(pCell + 4));
        const uint8_t* pLookup = m_pLayout->GetTileIndexLookup(0);
        const uint8_t* pPrimary =
            pLookup != nullptr ? LayoutAt(m_pLayout, OffsetIn(m_pLayout, pLookup) + 2 * uint64_t(ReadLE16(pCell)), 2)
                               : nullptr;
        const int32_t nPrimary = pPrimary != nullptr ? ReadLE16(pPrimary) : -1;
        if (m_nAppliedState == kOpen)
            ReplaceTile(pBase, nSecondary, nPrimary);
        else if (m_nAppliedState == kClosed)
            ReplaceTile(pBase, nPrimary, nSecondary);
    }
    if (m_nAppliedState == kOpen || m_nAppliedState == kClosed) {
        SetPolygons(pDoor, false, m_nAppliedState == kOpen);
        SetPolygons(pDoor, true, m_nAppliedState == kClosed);
    }
}
