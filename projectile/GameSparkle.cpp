#include "projectile/GameSparkle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "video/VidMode.h"

namespace {

// The row of "SPRKLCLR" of each colour kind 1..12.
constexpr int kSparkleRowOfKind[12] = {5, 0, 6, 1, 8, 2, 7, 9, 3, 4, 10, 11};
constexpr int32_t kSparkleFix = 1024;  // fixed point: 10 fraction bits

// Where the repeated bursts start, by burst number mod 8.
constexpr int32_t kSparkleBurstOffsets[8][2] = {{3, -5}, {5, 5}, {-5, 3}, {-15, 5}, {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};

// The three stream velocities of each of the eight aims (d / 2).
struct CSparkleStreams {
    int32_t v[3][2];  // streams A, B, C: x and y velocity
};
constexpr CSparkleStreams kSparkleStreams[8] = {
    {{{700, 700}, {0, 1000}, {-700, 700}}},    {{{0, 1000}, {-700, 700}, {-1000, 0}}},
    {{{-700, 700}, {-1000, 0}, {-700, -700}}}, {{{-1000, 0}, {-700, -700}, {0, -1000}}},
    {{{-700, -700}, {0, -1000}, {700, -700}}}, {{{0, -1000}, {700, -700}, {1000, 0}}},
    {{{700, -700}, {1000, 0}, {700, 700}}},    {{{1000, 0}, {700, 700}, {0, 1000}}},
};

// The aim of the streams, 0..14 even, from the sparkle at (x, y) and its
// stream source.
int SparkleStreamAim(int32_t dx, int32_t dy)
{
    const int32_t ax = dx > 0 ? dx : -dx;
    const int32_t ay = dy > 0 ? dy : -dy;
    if (dy > 0) {
        if (dx > 0)
            return 27 * dy > 16 * dx ? (7 * dy > 38 * dx ? 8 : 6) : 4;
        return 27 * dy > 16 * ax ? (7 * dy > 38 * ax ? 8 : 10) : 12;
    }
    if (dx > 0)
        return 27 * ay > 16 * dx ? (7 * ay > 38 * dx ? 0 : 2) : 4;
    return 27 * ay > 16 * ax ? (7 * ay > 38 * ax ? 0 : 14) : 12;
}

uint32_t ReadSparkleColor(const C2DArray& table, int nColumn, int nRow)
{
    unsigned r = 0, g = 0, b = 0;
    const CString strCell = table.GetAt(CPoint(nColumn, nRow));
    if (std::sscanf(static_cast<const char*>(strCell), "RGB(%u,%u,%u)", &r, &g, &b) != 3)
        return 0;
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

}  // namespace

CGameSparkle::CGameSparkle(int16_t nKind, uint16_t nFlags, uint16_t nBurstLimit)
    : m_nKind(nKind), m_nFlags(nFlags), m_nBurstLimit(nBurstLimit)
{
    m_nObjectType = kTypeSparkle;
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable("SPRKLCLR") : nullptr;
    if (pTable == nullptr || nKind < 1 || nKind > 12)
        return;
    for (int n = 0; n < 5; n++)
        m_colors[n] = ReadSparkleColor(*pTable, n, kSparkleRowOfKind[nKind - 1]);
}

CGameSparkle::~CGameSparkle() = default;

void CGameSparkle::SetBandHeights(int32_t nHeight)
{
    m_bands[0] = uint8_t(nHeight * 99 / 100);
    m_bands[1] = uint8_t(nHeight * 85 / 100);
    m_bands[2] = uint8_t(nHeight * 75 / 100);
    m_bands[3] = uint8_t(nHeight * 55 / 100);
}

void CGameSparkle::MakeBurst(const CPoint& ptOrigin, int32_t nHeight, bool bTwoColours)
{
    for (int i = 1; i <= kMotesPerBurst; i++) {
        const int32_t r1 = std::rand() & 0x7FFF;
        const int32_t r2 = std::rand() & 0x7FFF;
        const uint32_t rgb = bTwoColours && (r1 % 10) % 2 != 0 ? m_colors[1] : m_colors[0];
        m_motes.push_back(std::make_unique<CParticle>(
            (ptOrigin.x + r1 % 10) * kSparkleFix, ((ptOrigin.y + r2 % 10) * 4 / 3) * kSparkleFix,
            nHeight * kSparkleFix, i % 2 != 0 ? 4 : -4, 0, 0, rgb, 0, m_nBaseGravity + 10 * (i - 1), 1));
    }
}

void CGameSparkle::MakeStreams(int32_t nHeight)
{
    const CPoint pt = GetPosition();
    const CSparkleStreams& aim = kSparkleStreams[SparkleStreamAim(pt.x - m_ptStreamSource.x,
                                                                  pt.y - m_ptStreamSource.y) / 2];
    m_rBounds = CRect(std::max(pt.x - 50, 0), std::max(pt.y - nHeight - 50, 0), pt.x + 50, pt.y - nHeight + 50);
    const CPoint ptOrigin(pt.x - 10, pt.y - 10);
    for (const auto& v : aim.v) {
        for (int i = 1; i <= kMotesPerBurst; i++) {
            const int32_t r1 = std::rand() & 0x7FFF;
            const int32_t r2 = std::rand() & 0x7FFF;
            m_motes.push_back(std::make_unique<CParticle>(
                (ptOrigin.x + (r1 % 10) * 2) * kSparkleFix, ((ptOrigin.y + (r2 % 10) * 2) * 4 / 3) * kSparkleFix,
                nHeight * kSparkleFix, v[0], v[1], 1000, m_colors[0], 0, m_nBaseGravity + 10 * (i - 1), 1));
        }
    }
}

void CGameSparkle::AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType)
{
    SetBandHeights(nHeight);
    m_nHeight = nHeight;
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0) {
        delete this;
        return;
    }
    CGameObject::AddToArea(pArea, pt, nHeight, nListType);
    if ((m_nFlags & kFlagStreams) != 0) {
        MakeStreams(nHeight);
        return;
    }
    CPoint ptOrigin;
    if ((m_nFlags & kFlagRepeat) == 0) {
        ptOrigin = CPoint(pt.x - 5, pt.y - 5);
        m_rBounds = CRect(std::max(pt.x - 5, 0), std::max(pt.y - 5 - nHeight, 0), pt.x + 4, pt.y + 4);
    } else {
        m_nBursts = 0;
        ptOrigin = CPoint(pt.x + 3, pt.y - 5);
        m_rBounds = CRect(std::max(pt.x - 13, 0), std::max(pt.y - nHeight - 13, 0), pt.x + 13, pt.y + 13);
    }
    MakeBurst(ptOrigin, nHeight, true);
}

void CGameSparkle::AIUpdate()
{
    for (size_t i = 0; i < m_motes.size();) {
        CParticle& mote = *m_motes[i];
        const int32_t hp = mote.m_nZ / kSparkleFix;
        if (hp < m_bands[3])
            mote.m_rgbColor = m_colors[4];
        else if (hp < m_bands[2])
            mote.m_rgbColor = m_colors[3];
        else if (hp < m_bands[1])
            mote.m_rgbColor = m_colors[2];
        else if (hp < m_bands[0])
            mote.m_rgbColor = m_colors[1];
        if ((m_nFlags & kFlagStreams) == 0 && (std::rand() & 4) != 0)
            mote.SetVelocity(-mote.m_nVX, mote.m_nVY, mote.m_nVZ);
        const int32_t v = mote.m_nVZ - mote.m_nGravity;
        mote.m_nZ = std::max(mote.m_nZ + v, 0);
        if (mote.m_nZ < 1) {
            m_motes.erase(m_motes.begin() + std::ptrdiff_t(i));
            if (m_motes.empty()) {
                RemoveAndDelete();
                return;
            }
            continue;
        }
        mote.m_nX += mote.m_nVX;
        mote.m_nY += mote.m_nVY;
        mote.m_nVZ = v;
        i++;
    }
    if ((m_nFlags & kFlagRepeat) != 0 && m_nBursts < m_nBurstLimit) {
        const int32_t* pOffset = kSparkleBurstOffsets[m_nBursts % 8];
        m_nBursts++;
        const CPoint pt = GetPosition();
        MakeBurst(CPoint(pt.x + pOffset[0], pt.y + pOffset[1]), m_nHeight, false);
    }
}

void CGameSparkle::Render(CGameArea* pArea, CVistaron* pView)
{
    if (pArea == nullptr || pView == nullptr)
        return;
    // Unexplored ground shows no sparkle.
    const CAreaVisibility& vis = pArea->GetVisibility();
    if (!CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(GetPosition()))))
        return;
    CPoint ptOrigin;
    if (!pView->IsWorldRectShown(m_rBounds, ptOrigin))
        return;
    const CRect& rScreen = pView->GetZoomedRect();
    for (const std::unique_ptr<CParticle>& pMote : m_motes) {
        // Drawn in the colour the view and the screen's fade make of its own.
        const uint32_t rgbOwn = pMote->m_rgbColor;
        const uint32_t rgbAdjusted = pView->AdjustColor(rgbOwn);
        pMote->m_rgbColor = g_pVidMode != nullptr ? g_pVidMode->ApplyFade(rgbAdjusted) : rgbAdjusted;
        pMote->Render(ptOrigin, rScreen, PARTICLE_STYLE_POINTS, 5);
        pMote->m_rgbColor = rgbOwn;
    }
}
