#include "area/Visibility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "game/VisGame.h"
#include "sound/SoundMixer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

// Ray endpoints wanted per radius 0..24.
constexpr uint8_t kEndpointCounts[] = {2,  2,  5,  9,  9,  9,  9,  17, 17, 17, 17, 33, 33,
                                       33, 33, 33, 33, 33, 33, 33, 33, 33, 65, 65, 65};
constexpr int32_t kMaxEndpoints = 97;
// Rows of a search cell (12 pixels) within its visibility cell (32).
constexpr int32_t kRowInCell[8] = {0, 0, 1, 1, 1, 2, 2, 2};
constexpr uint32_t kFogColour = 0x030103;

void AddChild(CAreaVisibility::CRayNode* pTree, uint16_t nParent, uint16_t nChild)
{
    CAreaVisibility::CRayNode& parent = pTree[nParent];
    int nSlot = 0;
    while (nSlot < 3 && parent.children[nSlot] != 0)
        nSlot++;
    // A fourth child takes the first slot: the older ray loses that branch.
    parent.children[nSlot < 3 ? nSlot : 0] = nChild;
    pTree[nChild].parent = nParent;
}

}  // namespace

void* (*CAreaVisibility::s_pfnAllocate)(size_t nSize) = malloc;

// The state of one quadrant's walk.
struct CAreaVisibility::CWalk {
    const CRayNode* pTree;   // the radius's tree
    int32_t x0, y0;          // the viewer's search cell
    int32_t sx, sy;          // the quadrant's signs
    uint8_t nMask;           // the viewer's bit
    const uint8_t* pTerrain; // its visible-terrain costs
    uint16_t nBlocking = 0;  // the node whose shadow the walk is in, 0 none
    uint8_t nLevel = 0;      // how tall that shadow's wall is
    int32_t nLast = -1;      // the cell marked last
};

CAreaVisibility::CAreaVisibility()
{
    std::fill(std::begin(m_viewers), std::end(m_viewers), -1);
    RayTrees();
}

const std::unique_ptr<CAreaVisibility::CRayNode[]>* CAreaVisibility::RayTrees()
{
    struct CTrees {
        std::unique_ptr<CRayNode[]> m_trees[kMaxRadius + 1];  // 1..23 used
        CTrees()
        {
            for (int32_t r = 1; r <= kMaxRadius; r++)
                m_trees[r] = BuildRayTree(r);
        }
    };
    static const CTrees s_trees;
    return s_trees.m_trees;
}

CAreaVisibility::~CAreaVisibility() = default;

std::unique_ptr<CAreaVisibility::CRayNode[]> CAreaVisibility::BuildRayTree(int32_t r)
{
    const int32_t d = 2 * r;
    auto pTree = std::make_unique<CRayNode[]>(size_t(d) * size_t(d + 1));
    CPoint ends[kMaxEndpoints];
    int32_t nEnds = 0;
    ends[nEnds++] = CPoint{0, d};
    ends[nEnds++] = CPoint{d - 1, 0};
    for (double step = M_PI / 4; nEnds < kEndpointCounts[r] && step > 0.0005; step /= 2) {
        for (double a = step; a < M_PI / 2 && nEnds < kMaxEndpoints; a += step) {
            CPoint pt{std::min(int32_t(std::cos(a) * d), d - 1), int32_t(std::sin(a) * d)};
            if (std::find(ends, ends + nEnds, pt) == ends + nEnds)
                ends[nEnds++] = pt;
        }
    }
    for (int32_t e = 0; e < nEnds && (ends[e].x != 0 || ends[e].y != 0); e++) {
        // Bresenham from the endpoint to the viewer, the viewer left out.
        int32_t ax = ends[e].x, ay = ends[e].y;
        const bool bSteep = ax <= ay;
        int32_t nMajor = bSteep ? ay : ax, nMinor = bSteep ? ax : ay;
        int32_t nError = 2 * nMinor - nMajor;
        int32_t x = ax, y = ay;
        int32_t nPrevious = -1;
        for (int32_t i = 0; i < nMajor; i++) {
            const uint16_t nNode = uint16_t(y * d + x);
            const bool bUsed = pTree[nNode].x != 0 || pTree[nNode].y != 0;
            if (!bUsed)
                pTree[nNode].x = x, pTree[nNode].y = y;
            if (nPrevious >= 0)
                AddChild(pTree.get(), nNode, uint16_t(nPrevious));
            if (bUsed)
                break;  // the rest of the line is an older ray's
            nPrevious = nNode;
            bool bDiagonal = nError > 0;
            nError += bDiagonal ? 2 * (nMinor - nMajor) : 2 * nMinor;
            (bSteep ? y : x)--;
            if (bDiagonal && (bSteep ? x : y) > 0)
                (bSteep ? x : y)--;
        }
    }
    for (CPoint near : {CPoint{1, 0}, CPoint{0, 1}, CPoint{1, 1}}) {
        const uint16_t nNode = uint16_t(near.y * d + near.x);
        if (pTree[nNode].x != 0 || pTree[nNode].y != 0)
            AddChild(pTree.get(), 0, nNode);
    }
    return pTree;
}

void CAreaVisibility::ResetMap(CGameArea* pArea)
{
    m_pArea = pArea;
    m_pSearchMap = &pArea->GetSearchMap();
    m_nWidth = pArea->GetWidth() / kCellSize + 1;
    m_nHeight = pArea->GetHeight() / kCellSize + 1;
    m_cells.assign(size_t(m_nWidth) * size_t(m_nHeight), 0);
    std::fill(std::begin(m_viewers), std::end(m_viewers), -1);
    m_bOutdoor = pArea->GetAreaType() & 1;
}

void CAreaVisibility::Clear()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_nWidth = m_nHeight = 0;
    std::fill(std::begin(m_viewers), std::end(m_viewers), -1);
}

// ---- Viewers ----

int32_t CAreaVisibility::FindSlot(int32_t nId) const
{
    for (int32_t n = 0; n < kViewerSlots; n++)
        if (m_viewers[n] == nId)
            return n;
    return -1;
}

uint8_t CAreaVisibility::GetViewerMask(int32_t nId) const
{
    int32_t nSlot = FindSlot(nId);
    return nSlot >= 0 ? SlotMask(nSlot) : 255;
}

bool CAreaVisibility::AddViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrain, uint8_t nRange,
                                int32_t nUnused)
{
    (void)nUnused;
    uint8_t nMask = 0;
    for (int32_t n = 0; n < kViewerSlots; n++) {
        if (m_viewers[n] == -1 || m_viewers[n] == nId) {
            m_viewers[n] = nId;
            nMask = SlotMask(n);
            break;
        }
    }
    RevealFrom(pt, nMask, pTerrain, std::min<int32_t>(nRange, kMaxRadius), 0);
    return true;
}

void CAreaVisibility::ClearSquare(const CPoint& pt, uint8_t nMask, int32_t r)
{
    if (nMask == 0)
        return;
    const int32_t ox = pt.x / kCellSize, oy = pt.y / kCellSize;
    const int32_t nLeft = std::max(ox - r - 1, 0), nRight = std::min(ox + r, m_nWidth - 1);
    const int32_t nTop = std::max(oy - r - 1, 0), nBottom = std::min(oy + r, m_nHeight - 1);
    for (int32_t y = nTop; y <= nBottom; y++)
        for (int32_t x = nLeft; x <= nRight; x++)
            ClearCellBits(y * m_nWidth + x, nMask);
}

void CAreaVisibility::UpdateViewer(const CPoint& ptOld, const CPoint& ptNew, int32_t nId, const uint8_t* pTerrain,
                                   uint8_t nRange, int32_t nUnused, int32_t bForce)
{
    (void)nUnused;
    if (ptOld == ptNew && bForce == 0)
        return;
    const int32_t nSlot = FindSlot(nId);
    if (nSlot < 0)
        return;
    const int32_t r = std::min<int32_t>(nRange, kMaxRadius);
    ClearSquare(ptOld, SlotMask(nSlot), r);
    RevealFrom(ptNew, SlotMask(nSlot), pTerrain, r, 0);
}

void CAreaVisibility::ClearViewer(const CPoint& pt, int32_t nId, int32_t nUnused, uint8_t nRange, int32_t nUnused2,
                                  int32_t bRelease)
{
    (void)nUnused, (void)nUnused2;
    const int32_t nSlot = FindSlot(nId);
    if (nSlot < 0)
        return;
    if (bRelease != 0)
        m_viewers[nSlot] = -1;
    ClearSquare(pt, SlotMask(nSlot), std::min<int32_t>(nRange, kMaxRadius));
}

// ---- Sight ----

void CAreaVisibility::SearchCellToCell(int32_t sx, int32_t sy, int32_t& x, int32_t& y)
{
    x = sx >> 1;
    y = (sy >> 3) * 3 + kRowInCell[sy & 7];
}

void CAreaVisibility::RevealFrom(const CPoint& pt, uint8_t nMask, const uint8_t* pTerrain, int32_t nRadius,
                                 int32_t nUnused)
{
    (void)nUnused;
    const int32_t nOwn = PointToCell(pt);
    if (nOwn < 0)
        return;
    MarkCellSeen(nOwn, nMask);
    const int32_t r = std::min(nRadius, kMaxRadius);
    if (r >= 1 && m_pSearchMap != nullptr && pTerrain != nullptr) {
        static constexpr int32_t kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (const auto& sign : kSigns) {
            CWalk walk{RayTrees()[r].get(), pt.x / CAreaSearchMap::kCellWidth, pt.y / CAreaSearchMap::kCellHeight,
                       sign[0], sign[1], nMask, pTerrain};
            WalkQuadrant(walk, 0);
        }
    }
    // The first sight in the visible area lets the view place the listener.
    CSoundMixer* pMixer = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetSoundMixer() : nullptr;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pMixer != nullptr && pGame != nullptr && m_pArea != nullptr && pGame->GetVisibleArea() == m_pArea) {
        CPoint ptListen;
        int z = 0;
        pMixer->GetListenPosition(ptListen, z);
        if (ptListen.x == -1 && ptListen.y == -1)
            m_pArea->GetAreaView().SetViewMoved(true);
    }
}

void CAreaVisibility::MarkWall(CWalk& walk, int32_t x, int32_t y, uint8_t nLevel)
{
    const int32_t nIndex = y * m_nWidth + x;
    if (nIndex == walk.nLast)
        return;
    MarkCellSeen(nIndex, walk.nMask);
    walk.nLast = nIndex;
    // Tall walls rise into the rows above their foot.
    for (int32_t nUp = 1; nUp < nLevel && y - nUp >= 0; nUp++)
        MarkCellSeen(nIndex - nUp * m_nWidth, walk.nMask);
}

void CAreaVisibility::WalkQuadrant(CWalk& walk, uint16_t nParent)
{
    for (uint16_t nNode : walk.pTree[nParent].children) {
        if (nNode == 0)
            continue;
        const CRayNode& node = walk.pTree[nNode];
        const CPoint cell{walk.x0 + walk.sx * node.x, walk.y0 + walk.sy * node.y};
        int32_t x = 0, y = 0;
        SearchCellToCell(cell.x, cell.y, x, y);
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
            continue;
        uint16_t nTerrain = 0;
        if (m_pSearchMap->GetCost(cell, walk.pTerrain, nTerrain, uint8_t(m_bOutdoor)) != CAreaSearchMap::kBlockedCost) {
            if (walk.nBlocking != 0)
                continue;  // in a wall's shadow
            const int32_t nIndex = y * m_nWidth + x;
            if (nIndex != walk.nLast) {
                MarkCellSeen(nIndex, walk.nMask);
                walk.nLast = nIndex;
            }
            WalkQuadrant(walk, nNode);
            continue;
        }
        if (walk.nBlocking == 0)
            walk.nBlocking = nNode;
        const uint8_t nLevel = CAreaSearchMap::GetBlockingLevel(nTerrain);
        if (nLevel >= walk.nLevel) {
            walk.nLevel = nLevel;
            MarkWall(walk, x, y, nLevel);
            WalkQuadrant(walk, nNode);
        }
        if (walk.nBlocking == nNode)
            walk.nBlocking = 0, walk.nLevel = 0;
    }
}

// ---- Cells ----

void CAreaVisibility::ExploreAll()
{
    for (uint16_t& nCell : m_cells)
        nCell |= kExplored;
}

void CAreaVisibility::UnexploreAll()
{
    for (uint16_t& nCell : m_cells)
        nCell &= uint16_t(~kExplored);
}

void CAreaVisibility::GetExploredBits(uint8_t*& pBits, uint32_t& nSize) const
{
    pBits = nullptr;
    nSize = 0;
    const uint32_t nBytes = uint32_t((m_cells.size() + 7) / 8);
    if (nBytes == 0)
        return;
    pBits = static_cast<uint8_t*>(s_pfnAllocate(nBytes));
    if (pBits == nullptr)
        return;
    memset(pBits, 0, nBytes);
    for (size_t n = 0; n < m_cells.size(); n++)
        if (IsTileExplored(m_cells[n]))
            pBits[n / 8] |= uint8_t(1 << (n % 8));
    nSize = nBytes;
}

void CAreaVisibility::SetExploredBits(const uint8_t* pBits, uint32_t nSize)
{
    if (pBits == nullptr)
        return;
    const size_t nCells = std::min(m_cells.size(), size_t(nSize) * 8);
    for (size_t n = 0; n < nCells; n++)
        if ((pBits[n / 8] >> (n % 8) & 1) != 0)
            m_cells[n] |= kExplored;
}

// ---- Fog ----

int32_t CAreaVisibility::GetFogBlockCell(int32_t nBlock) const
{
    const int32_t nHalf = std::max(m_nWidth / 2, 1);
    return nBlock / nHalf * 2 * m_nWidth + nBlock % nHalf * 2;
}

uint8_t CAreaVisibility::GetFogCornerCode(int32_t i) const
{
    if (i < 0 || size_t(i) >= m_cells.size())
        return 0xFF;
    const bool bLastRow = i / m_nWidth == m_nHeight - 1;
    const bool bLastColumn = i % m_nWidth == m_nWidth - 1;
    const uint16_t v0 = m_cells[size_t(i)];
    const uint16_t corners[4] = {
        v0,
        bLastRow ? v0 : m_cells[size_t(i + m_nWidth)],
        bLastRow || bLastColumn ? v0 : m_cells[size_t(i + m_nWidth + 1)],
        bLastColumn ? v0 : m_cells[size_t(i + 1)],
    };
    uint8_t nCode = 0;
    for (int n = 0; n < 4; n++) {
        if (!IsTileVisible(corners[n]))
            nCode |= uint8_t(0x10 << n);
        if (!IsTileExplored(corners[n]))
            nCode |= uint8_t(1 << n);
    }
    return nCode;
}

void CAreaVisibility::GetFogBlockCodes(int32_t nBlock, uint8_t* pCodes) const
{
    const int32_t i = GetFogBlockCell(nBlock);
    if (i < 0 || size_t(i) >= m_cells.size())
        return;
    pCodes[0] = GetFogCornerCode(i);
    const bool bRight = i % m_nWidth + 1 < m_nWidth;
    const bool bBelow = size_t(i + m_nWidth) < m_cells.size();
    if (bRight)
        pCodes[1] = GetFogCornerCode(i + 1);
    if (bBelow)
        pCodes[2] = GetFogCornerCode(i + m_nWidth);
    if (bRight && bBelow)
        pCodes[3] = GetFogCornerCode(i + m_nWidth + 1);
}

uint8_t CAreaVisibility::GetDarkFogQuadrants(int32_t nBlock) const
{
    uint8_t codes[4] = {};
    GetFogBlockCodes(nBlock, codes);
    uint8_t nDark = 0;
    for (int n = 0; n < 4; n++)
        if (IsDarkFogCode(codes[n]))
            nDark |= uint8_t(1 << n);
    return nDark;
}

int32_t CAreaVisibility::BuildFogQuadrant(const CRect& r, uint8_t nCorners, uint32_t nOpaque, uint32_t nClear,
                                          CPoint* pPoints, uint32_t* pColours, uint16_t* pIndexes)
{
    // Corners in bit order: top-left, bottom-left, bottom-right, top-right;
    // point 4 is the centre.
    pPoints[0] = CPoint{r.left, r.top};
    pPoints[1] = CPoint{r.left, r.bottom};
    pPoints[2] = CPoint{r.right, r.bottom};
    pPoints[3] = CPoint{r.right, r.top};
    pPoints[4] = CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    int32_t nSet = 0;
    for (int n = 0; n < 4; n++) {
        const bool bOn = (nCorners >> n & 1) != 0;
        pColours[n] = bOn ? nOpaque : nClear;
        nSet += bOn ? 1 : 0;
    }
    if (nSet == 1 || nSet == 3) {
        // A lone corner, or a lone gap, meets the others at the centre.
        pColours[4] = nSet == 3 ? nOpaque : nClear;
        static constexpr uint16_t kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
        std::copy(kFan, kFan + 12, pIndexes);
        return 12;
    }
    pColours[4] = nClear;
    static constexpr uint16_t kPair[6] = {0, 1, 2, 0, 2, 3};
    std::copy(kPair, kPair + 6, pIndexes);
    return 6;
}

uint32_t CAreaVisibility::GetFogColour()
{
    uint32_t nColour = kFogColour;
    if (CVidMode* pMode = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetVideoMode() : nullptr)
        nColour = pMode->ApplyFade(nColour);
    return nColour & 0xFFFFFF;
}

CRect CAreaVisibility::GetFogQuadrant(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t n)
{
    const int32_t nHalfWidth = nWidth / 2, nHalfHeight = nHeight / 2;
    const int32_t nLeft = (n & 1) != 0 ? x + nHalfWidth : x, nRight = (n & 1) != 0 ? x + nWidth : x + nHalfWidth;
    const int32_t nTop = (n & 2) != 0 ? y + nHalfHeight : y, nBottom = (n & 2) != 0 ? y + nHeight : y + nHalfHeight;
    return CRect(nLeft, nTop, nRight, nBottom);
}

namespace {

// The fog of one block; with bLeaveUniform the quadrants of one colour
// are left out and returned as masks (DrawFogBlockTranslucent).
uint8_t DrawFogQuadrants(int32_t x, int32_t y, const uint8_t* pCodes, int32_t nWidth, int32_t nHeight,
                         int32_t bDrawShade, uint32_t nColour, bool bLeaveUniform)
{
    const uint32_t nDark = 0xFF000000 | nColour, nShade = 0x80000000 | nColour, nClear = nColour;
    CPoint points[5];
    uint32_t colours[5];
    uint16_t indexes[12];
    uint8_t nLeft = 0;
    for (int n = 0; n < 4; n++) {
        const uint8_t nHigh = pCodes[n] >> 4, nLow = pCodes[n] & 15;
        if (bLeaveUniform && CAreaVisibility::IsDarkFogCode(pCodes[n])) {
            nLeft |= uint8_t(1 << n);
            continue;
        }
        if (bLeaveUniform && bDrawShade != 0 && nHigh == 15 && nLow == 0) {
            nLeft |= uint8_t(0x10 << n);
            continue;
        }
        const CRect quadrant = CAreaVisibility::GetFogQuadrant(x, y, nWidth, nHeight, n);
        if (bDrawShade != 0 && nHigh != 0 && nHigh != nLow) {
            int32_t nCount = CAreaVisibility::BuildFogQuadrant(quadrant, nHigh, nShade, nClear, points, colours, indexes);
            DrawIndexedTriangles(colours, points, indexes, nCount, 0, 0);
        }
        if (nLow != 0) {
            int32_t nCount = CAreaVisibility::BuildFogQuadrant(quadrant, nLow, nDark, nClear, points, colours, indexes);
            DrawIndexedTriangles(colours, points, indexes, nCount, 0, 0);
        }
    }
    return nLeft;
}

} // namespace

void CAreaVisibility::DrawFogBlock(int32_t x, int32_t y, int32_t nUnused, const uint8_t* pCodes, int32_t nWidth,
                                   int32_t nHeight, int32_t bDrawShade)
{
    (void)nUnused;
    DrawFogQuadrants(x, y, pCodes, nWidth, nHeight, bDrawShade, GetFogColour(), false);
}

uint8_t CAreaVisibility::DrawFogBlockTranslucent(int32_t x, int32_t y, const uint8_t* pCodes, int32_t nWidth,
                                                 int32_t nHeight, int32_t bDrawShade, uint32_t nColour)
{
    return DrawFogQuadrants(x, y, pCodes, nWidth, nHeight, bDrawShade, nColour, true);
}
