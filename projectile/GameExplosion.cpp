#include "projectile/GameExplosion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "creature/SoundObjects.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "video/MosData.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidPolygon.h"

namespace {

constexpr int kExplosionSoundChannel = 14;
constexpr uint8_t kCostBlocked = 255;
constexpr uint16_t kExplosionSeenMask = 0x7FFF;

// What a kind sets; the 3-D variant of kinds 0, 15 and 17 has its own row.
enum : uint8_t {
    kExpNoRing = 0x1,       // no ring puffs
    kExpNoTrail = 0x2,      // no trail puffs, no central puff
    kExpRandom = 0x4,       // random trail puffs
    kExpSecond = 0x8,       // second blend
    kExpZeroTime = 0x10,    // duration 0
    kExpDull = 0x20,        // not brightened
    kExpGradients = 0x40,   // ranges 0 and 1 from colours 0 and 1
};

struct CExplosionKind {
    const char* pszSound;      // explosion sound, null none
    const char* pszPuffSound;  // central puff sound, null none
    const char* pszCell;       // central cell, null none
    const char* pszBitmap;     // palette bitmap of the cell, null none
    uint16_t nRing, nTrail;    // animation ids
    uint16_t nSpacing;         // before the density option
    uint8_t nFlags;
};

constexpr CExplosionKind kExplosionKinds[CGameExplosion::kKinds] = {
    {"EFF_M21", nullptr, "SPBOOM", nullptr, 0, 0, 24, kExpZeroTime | kExpDull | kExpGradients},
    {"EFF_M18a", "ARE_M02", nullptr, nullptr, 0x520, 0x520, 64, 0},
    {"EFF_M18a", "ARE_M02", nullptr, nullptr, 0x520, 0x520, 64, 0},
    {"EFF_M34", "ARE_M04", "SPBOOM", nullptr, 0x600, 0x610, 144, kExpNoRing | kExpGradients},
    {"EFF_M31b", "ARE_M01", nullptr, nullptr, 0x700, 0x710, 80, 0},
    {"EFF_M19", "ARE_M03", nullptr, nullptr, 0x800, 0x810, 64, 0},
    {"EFF_M34", "ARE_P14", nullptr, nullptr, 0x900, 0x910, 240, kExpNoRing},
    {"EFF_M34", nullptr, "SPHORWIL", nullptr, 0xA00, 0xA10, 64, kExpNoRing},
    {"EFF_M34", "ARE_M11", "SPWRDFLD", nullptr, 0xA01, 0xA11, 80, kExpNoRing},
    {"EFF_M19", "ARE_P01", "SPgflsh1", nullptr, 0xA02, 0xA12, 64, kExpNoRing | kExpSecond},
    {"EFF_M19", nullptr, nullptr, nullptr, 0xB03, 0xB03, 24, kExpRandom},
    {"EFF_M19", nullptr, nullptr, nullptr, 0xB01, 0xB01, 48, kExpRandom},
    {"EFF_M34", nullptr, nullptr, nullptr, 0xA03, 0xA23, 16, kExpNoRing},
    {"EFF_M34", nullptr, nullptr, nullptr, 0xA04, 0xA24, 16, kExpNoRing},
    {"EFF_M34", nullptr, nullptr, nullptr, 0xB04, 0xB04, 24, kExpRandom},
    {"EFF_M21", nullptr, "sprdrde2", nullptr, 2, 2, 24, kExpZeroTime | kExpDull},
    {nullptr, nullptr, nullptr, nullptr, 0xC00, 0xC10, 80, kExpNoRing},
    {"EFF_M21", nullptr, "SPBOOM", nullptr, 3, 3, 24, kExpZeroTime | kExpDull | kExpGradients},
    {"EFF_M21", nullptr, nullptr, nullptr, 4, 4, 24, kExpZeroTime | kExpDull},
};

// The 3-D variants: kinds 0 and 17 fire cells without trails, 15 its own
// cell, 18 only brightened.
const CExplosionKind* Kind3d(uint8_t nKind)
{
    static constexpr CExplosionKind k0 = {"EFF_M21", nullptr, "SPFIREPI", nullptr, 1, 1, 24, kExpZeroTime | kExpNoTrail};
    static constexpr CExplosionKind k15 = {"EFF_M21", nullptr, "sprdrdex", nullptr, 2, 2, 24, kExpZeroTime};
    static constexpr CExplosionKind k17 = {"EFF_M21", nullptr, "SPFIREPI", "SPFIREPB", 3, 3, 24, kExpZeroTime | kExpNoTrail};
    static constexpr CExplosionKind k18 = {"EFF_M21", nullptr, nullptr, nullptr, 4, 4, 24, kExpZeroTime};
    switch (nKind) {
    case 0: return &k0;
    case 15: return &k15;
    case 17: return &k17;
    case 18: return &k18;
    default: return nullptr;
    }
}

CResRef ExplosionName(const char* psz)
{
    CResRef resRef;
    if (psz != nullptr)
        resRef = psz;
    return resRef;
}

const CGameOptions* Options()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetOptions() : nullptr;
}

int32_t Saturate(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// c / k plus or minus u, u uniform in 0..|c| / m - 1 with the sign of c.
int32_t Scatter(int32_t c, int32_t k, int32_t m)
{
    if (c == 0)
        return 0;
    const int32_t nRange = int32_t(std::abs(int64_t(c)) / m);
    const int32_t u = nRange > 0 ? RandomRange(std::min(nRange, 65536)) : 0;
    return c / k + (c < 0 ? -u : u);
}

}  // namespace

CGameExplosion::CGameExplosion(uint8_t nKind, const uint8_t* pColors, const CPoint& pt, int32_t nRadius,
                               uint8_t nSpeed, uint8_t nObstacleMode, uint16_t nDuration, bool bCone,
                               uint16_t nConeWidth, const CPoint& ptTarget)
{
    (void)nKind;
    memset(m_walkTable, 5, sizeof m_walkTable);
    for (const int nCode : {0, 8, 10, 12, 13, 14})
        m_walkTable[nCode] = kCostBlocked;
    memset(m_sightTable, 5, sizeof m_sightTable);
    for (const int nCode : {0, 10, 13})
        m_sightTable[nCode] = kCostBlocked;
    if (pColors != nullptr)
        std::copy_n(pColors, 7, m_colors);
    // A speed of 0 would never expand: it counts as 1.
    const int32_t nStep = nSpeed != 0 ? nSpeed : 1;
    m_nSteps = uint8_t((std::max(nRadius, 1) - 1) / nStep + 1);
    m_nDuration = nDuration;
    m_nObstacleMode = nObstacleMode;
    m_bCone = bCone ? 1 : 0;
    m_nConeWidth = nConeWidth;
    m_posTarget = ptTarget;
    SetPosition(pt);
}

CGameExplosion::~CGameExplosion() = default;

void CGameExplosion::ApplyKind(uint8_t nKind, CGameArea* pArea)
{
    const CGameOptions* pOptions = Options();
    const bool b3d = pOptions != nullptr && pOptions->Use3dAnimations();
    const CExplosionKind* pKind = b3d ? Kind3d(nKind) : nullptr;
    if (pKind == nullptr)
        pKind = &kExplosionKinds[nKind < kKinds ? nKind : 0];
    if (pKind->pszSound != nullptr && pArea != nullptr) {
        m_sound.SetResRef(ExplosionName(pKind->pszSound));
        m_sound.SetFireAndForget(1);
        m_sound.SetChannel(kExplosionSoundChannel, pArea);
        m_sound.PlayAt(GetPosition().x, GetPosition().y, 0, false);
    }
    m_puffSound = ExplosionName(pKind->pszPuffSound);
    if (pKind->pszCell != nullptr) {
        m_cellName = ExplosionName(pKind->pszCell);
        m_pCell = std::make_unique<CVidCell>(m_cellName);
        m_pCell->SequenceSet(0);
        m_pCell->FrameSet(0);
        if ((pKind->nFlags & kExpGradients) != 0) {
            if (CVisGame* pGame = Game()) {
                m_palette.SetRange(0, m_colors[0], pGame->GetColorGradientBitmap());
                m_palette.SetRange(1, m_colors[1], pGame->GetColorGradientBitmap());
            }
            m_pCell->SetPalette(m_palette);
        }
        if (pKind->pszBitmap != nullptr) {
            m_paletteBitmap.SetResRef(ExplosionName(pKind->pszBitmap));
            m_bUsePaletteBitmap = 1;
        }
    }
    m_nRingAnimation = pKind->nRing;
    m_nTrailAnimation = pKind->nTrail;
    m_nSpacing = pKind->nSpacing;
    m_bRingPuffs = (pKind->nFlags & kExpNoRing) == 0;
    m_bTrailPuffs = (pKind->nFlags & kExpNoTrail) == 0;
    m_bRandomPuffs = (pKind->nFlags & kExpRandom) != 0;
    m_bSecondBlend = (pKind->nFlags & kExpSecond) != 0;
    m_bBrighten = (pKind->nFlags & kExpDull) == 0;
    if ((pKind->nFlags & kExpZeroTime) != 0)
        m_nDuration = 0;
}

bool CGameExplosion::Allocate(int32_t nRadius, uint8_t nSpeed)
{
    const CGameOptions* pOptions = Options();
    // A density of 0 would divide by zero: it counts as 100.
    const int32_t nDensity = pOptions != nullptr && pOptions->m_nAreaEffectsDensity != 0
                                 ? pOptions->m_nAreaEffectsDensity : 100;
    m_nSpacing = uint16_t(std::max<int64_t>(int64_t(m_nSpacing) * 100 / nDensity, 1));
    const int64_t n = (int64_t(nRadius) - 1) / m_nSpacing + 1;
    if (2 * n + 1 > kMaxGridSide)
        return false;
    m_nHalfWidth = m_nHalfHeight = int32_t(n);
    const size_t nCells = size_t(2 * n + 1) * size_t(2 * n + 1);
    m_pCoverage.reset(new (std::nothrow) uint8_t[nCells]);
    if (m_pCoverage == nullptr)
        return false;
    memset(m_pCoverage.get(), 0, nCells);
    if (nRadius < 1)
        return true;  // no ring to run
    std::vector<uint8_t> steps1, steps2;
    m_nArc1 = GetEllipseSteps(m_nHalfWidth, m_nHalfHeight, steps1) + 1;
    m_nArc2 = GetEllipseSteps(m_nHalfHeight, m_nHalfWidth, steps2) + 1;
    steps1.resize(size_t(m_nArc1), 0);
    steps2.resize(size_t(m_nArc2), 0);
    steps1.back() = 1;
    steps2.back() = 1;
    const size_t nParticles = 4 * size_t(m_nArc1 + m_nArc2);
    m_pParticles.reset(new (std::nothrow) CParticle[nParticles]);
    m_pParticleStates.reset(new (std::nothrow) uint8_t[nParticles]);
    if (m_pParticles == nullptr || m_pParticleStates == nullptr)
        return false;
    memset(m_pParticleStates.get(), kMoving, nParticles);
    MakeRing(nRadius, nSpeed, steps1.data(), steps2.data());
    return true;
}

void CGameExplosion::MakeRing(int32_t nRadius, uint8_t nSpeed, const uint8_t* pSteps1, const uint8_t* pSteps2)
{
    const int64_t nStep = nSpeed != 0 ? nSpeed : 1;
    const int64_t cx = GetPosition().x, cy = int64_t(GetPosition().y) * 4 / 3;
    const int64_t nSpacing = m_nSpacing, nSpacingY = nSpacing * 3 / 4;
    const int32_t nPoints = m_nArc1 + m_nArc2;
    auto place = [&](int32_t k, int64_t px, int64_t py) {
        const int64_t dx = px - cx, dy = py - cy;
        const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
        const int32_t vx = d != 0 ? Saturate((dx << 10) * nStep / d) : 0;
        const int32_t vy = d != 0 ? Saturate((dy << 10) * nStep / d) : 0;
        for (int q = 0; q < 4; q++) {
            CParticle& p = m_pParticles[size_t(q) * nPoints + k];
            p = CParticle{0, 0, (q & 2) != 0 ? -vy : vy, (q & 1) != 0 ? -vx : vx};
            // On an axis two of the four copies would run the same way.
            if (((q & 1) != 0 && vx == 0) || ((q & 2) != 0 && vy == 0))
                m_pParticleStates[size_t(q) * nPoints + k] = kStopped;
        }
    };
    int64_t px = cx, py = cy + nRadius;
    for (int32_t k = 0; k < m_nArc1; k++) {
        place(k, px, py);
        px += nSpacing;
        py -= nSpacingY * pSteps1[k];
    }
    px = cx + nRadius, py = cy;
    for (int32_t k = 0; k < m_nArc2; k++) {
        place(m_nArc1 + k, px, py);
        px -= nSpacing * pSteps2[k];
        py += nSpacingY;
    }
}

CGameExplosion* CGameExplosion::Create(uint8_t nKind, const uint8_t* pColors, CGameArea* pArea, const CPoint& pt,
                                       int32_t nRadius, uint8_t nSpeed, uint8_t nObstacleMode, uint16_t nDuration,
                                       bool bCone, uint16_t nConeWidth, const CPoint& ptTarget)
{
    if (pArea == nullptr)
        return nullptr;
    auto* p = new (std::nothrow)
        CGameExplosion(nKind, pColors, pt, nRadius, nSpeed, nObstacleMode, nDuration, bCone, nConeWidth, ptTarget);
    if (p == nullptr)
        return nullptr;
    p->ApplyKind(nKind, pArea);
    int32_t nId = -1;
    if (!p->Allocate(nRadius, nSpeed) || CObjectTable::Add(nId, p) != 0) {
        delete p;
        return nullptr;
    }
    p->AddToArea(pArea, pt, 0, 0);
    if (p->m_bTrailPuffs != 0 && p->m_bRandomPuffs == 0) {
        const CPoint ptFixed(Saturate(int64_t(pt.x) << 10), Saturate(int64_t(pt.y) << 10));
        auto* pPuff = new CGameTimedSoundObject(p->m_nTrailAnimation, p->m_colors, p->m_puffSound, pArea, ptFixed, 0,
                                                CPoint(0, 0), uint16_t(p->m_nDuration + 2 * p->m_nSteps), 0,
                                                p->m_nObstacleMode, !p->m_puffSound.IsEmpty(), p->PuffBlend());
        (void)pPuff;  // owned by the area
    }
    return p;
}

bool CGameExplosion::InCone(const CPoint& ptWorld) const
{
    if (m_bCone == 0)
        return true;
    const CPoint t(m_posTarget.x - GetPosition().x, m_posTarget.y - GetPosition().y);
    const CPoint v(ptWorld.x - GetPosition().x, ptWorld.y - GetPosition().y);
    if (m_nConeWidth <= 180)
        return IsAngleInArc(v, m_nConeWidth, t);
    return !IsAngleInArc(v, uint16_t(360 - m_nConeWidth), CPoint(-t.x, -t.y));
}

void CGameExplosion::MakePuff(uint16_t nAnimation, const CPoint& ptFixed, const CPoint& velocity, int32_t nLifetime)
{
    if (!InCone(CPoint(ptFixed.x >> 10, ptFixed.y >> 10)))
        return;
    new CGameTimedSoundObject(nAnimation, m_colors, CResRef(), GetArea(), ptFixed, 0, velocity,
                              uint16_t(std::clamp(nLifetime, 0, 65535)), 0, m_nObstacleMode, false, PuffBlend());
}

uint8_t CGameExplosion::PuffBlend() const
{
    return uint8_t((m_bBrighten != 0 ? CGameTimedSoundObject::kBlendBrighten : 0) |
                   (m_bThirdBlend != 0 ? CGameTimedSoundObject::kBlendThird : 0));
}

bool CGameExplosion::CellEnded()
{
    return m_pCell == nullptr || m_pCell->GetNumberSequences() == 0 || m_pCell->IsEndOfSequence() ||
           m_pCell->IsPastEndOfSequence();
}

bool CGameExplosion::MoveParticle(int32_t i, bool& bDone)
{
    CParticle& p = m_pParticles[i];
    uint8_t& nState = m_pParticleStates[i];
    const CPoint& pos = GetPosition();
    auto cellOf = [&](int32_t ox, int32_t oy) {
        return CPoint(int32_t((pos.x + int64_t(ox >> 10)) / 16),
                      int32_t((pos.y + (int64_t(oy) * 3 / 4 >> 10)) / 12));
    };
    const CPoint before = cellOf(p.ox, p.oy);
    p.ox = Saturate(int64_t(p.ox) + p.vx);
    p.oy = Saturate(int64_t(p.oy) + p.vy);
    const CPoint cell = cellOf(p.ox, p.oy);
    uint16_t nTerrain = 0;
    if (GetArea()->GetSearchMap().GetCost(cell, m_sightTable, nTerrain, 0) > 254) {
        if (m_nObstacleMode == 1) {
            if (nState == kMoving)
                bDone = false;
            nState = kStopped;
            return false;
        }
        if (cell.x != before.x)
            p.ox = Saturate(int64_t(p.ox) - 2 * int64_t(p.vx)), p.vx = -p.vx;
        if (cell.y != before.y)
            p.oy = Saturate(int64_t(p.oy) - 2 * int64_t(p.vy)), p.vy = -p.vy;
    }
    return true;
}

void CGameExplosion::AIUpdate()
{
    if (CVisGame* pGame = Game();
        pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId())
        return;
    if (--m_nSteps == 0) {
        if (!CellEnded()) {
            m_nSteps = 1;
            m_pCell->FrameAdvance();
        } else {
            RemoveAndDelete();
        }
        return;
    }
    const int32_t n = m_nHalfWidth, nSide = 2 * n + 1;
    memset(m_pCoverage.get(), 0, size_t(nSide) * size_t(nSide));
    bool bDone = true;
    const int32_t nParticles = GetParticleCount();
    const CPoint& pos = GetPosition();
    for (int32_t i = 0; i < nParticles; i++) {
        if (m_pParticleStates[i] == kStopped || !MoveParticle(i, bDone))
            continue;
        const CParticle& p = m_pParticles[i];
        const int32_t gx = std::clamp<int32_t>((p.ox / m_nSpacing >> 10) + n, 0, nSide - 1);
        const int32_t gy = std::clamp<int32_t>((p.oy / m_nSpacing >> 10) + n, 0, nSide - 1);
        uint8_t& nCount = m_pCoverage[size_t(gy) * nSide + gx];
        const CPoint ptFixed(Saturate((int64_t(pos.x) << 10) + p.ox), Saturate((int64_t(pos.y) << 10) + int64_t(p.oy) * 3 / 4));
        const CPoint velocity(p.vx, int32_t(int64_t(p.vy) * 3 / 4));
        if (m_bTrailPuffs != 0 && nCount == 0) {
            uint16_t nTerrain = 0;
            const CPoint cell(ptFixed.x / 16 >> 10, ptFixed.y / 12 >> 10);
            if (GetArea()->GetSearchMap().GetCost(cell, m_walkTable, nTerrain, 0) != kCostBlocked) {
                if (m_bRandomPuffs == 0) {
                    if (i % m_nSteps == m_nSteps / 2)
                        MakePuff(m_nTrailAnimation, ptFixed, CPoint(0, 0), m_nDuration + 2 * m_nSteps);
                } else if (RandomRange(5 - m_nSteps % 3) == 0) {
                    const int32_t s = m_nSteps % 2;
                    const CPoint v(Scatter(velocity.x, s + 1, 3 - s), Scatter(velocity.y, s + 1, 3 - s));
                    MakePuff(m_nTrailAnimation, ptFixed, v, m_nSteps + RandomRange(5) - 2);
                }
            }
        }
        const bool bFirst = nCount == 0;
        if (nCount < 255)
            nCount++;
        if (bFirst && m_pParticleStates[i] == kMoving && m_bRingPuffs != 0) {
            const CPoint v = m_bRandomPuffs != 0 ? CPoint(Scatter(velocity.x, 2, 1), Scatter(velocity.y, 2, 1))
                                                 : velocity;
            MakePuff(m_nRingAnimation, ptFixed, v, m_nSteps);
            m_pParticleStates[i] = kRingMade;
        } else if (m_pParticleStates[i] == kMoving) {
            bDone = false;
        }
    }
    if (bDone && CellEnded()) {
        RemoveAndDelete();
        return;
    }
    if (!CellEnded())
        m_pCell->FrameAdvance();
}

void CGameExplosion::Render(CGameArea* pArea, CVistaron* pView)
{
    if (pArea == nullptr || pView == nullptr || CellEnded())
        return;
    uint32_t dwFlags = m_bBrighten != 0 ? 0x8 | 0x80 : m_bSecondBlend != 0 ? 0x200 | 0x80 : m_bThirdBlend != 0 ? 0x2001 : 0x1;
    const CPoint pos(std::clamp(GetPosition().x, 0, std::max(pArea->GetWidth() - 1, 0)),
                     std::clamp(GetPosition().y, 0, std::max(pArea->GetHeight() - 1, 0)));
    const CAreaVisibility& vis = pArea->GetVisibility();
    if ((vis.GetCellValue(vis.PointToCell(pos)) & kExplosionSeenMask) == 0)
        return;
    CSize size(0, 0);
    CPoint ptCenter(0, 0);
    m_pCell->GetCurrentFrameSize(size);
    m_pCell->GetCurrentCenterPoint(ptCenter);
    ptCenter.y += GetZ();
    const CRect rFrame(0, 0, size.cx, size.cy);
    const CPoint ptDraw(GetPosition().x, GetPosition().y + pArea->GetLightModifier(GetPosition(), GetListType()));
    const CRect rWorld(ptDraw.x - ptCenter.x, ptDraw.y - ptCenter.y, ptDraw.x - ptCenter.x + size.cx,
                       ptDraw.y - ptCenter.y + size.cy);
    CPoint ptOrigin;
    if (!pView->IsWorldRectShown(rWorld, ptOrigin))
        return;
    CRect rCell = rFrame;
    if (!pView->BlitVidCellClipped(rCell, dwFlags, ptDraw, ptCenter) || !pView->SetCellRect(rCell, dwFlags))
        return;
    if (m_bUsePaletteBitmap != 0) {
        const CBmpData* pBmp = m_paletteBitmap.GetBmpData();
        if (pBmp != nullptr && pBmp->GetColorTable() != nullptr)
            m_pCell->SetPalette(const_cast<uint8_t*>(pBmp->GetColorTable()), pBmp->GetColorCount(), 0);
    }
    pView->BlitVidCellShaded(m_pCell.get(), ptCenter.x, ptCenter.y, dwFlags, 0);
    pView->CutWallsFromCell(ptDraw.x, ptDraw.y, 0, ptCenter, rWorld, false, dwFlags);
    pView->BlitVidCell(rCell, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}
