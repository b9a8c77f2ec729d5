#include "projectile/ProjectileSpellVisuals.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "video/MosData.h"

namespace {

constexpr uint16_t kUnexploredMask = 0x7FFF;
constexpr uint32_t kCastFlags = 0x80;       // added to the stored flags of the cast and hit classes
constexpr uint32_t kDoorFlags = 0x1;
constexpr uint32_t kColumnFlags[2] = {0x20001, 0x20088};

// A cell whose resource is missing has no sequence to wait for: it counts
// as played out.
bool AtEnd(CVidCell& cell)
{
    return cell.GetNumberSequences() == 0 || cell.IsEndOfSequence() || cell.IsPastEndOfSequence();
}

bool Explored(CGameArea* pArea, const CPoint& pt)
{
    if (pt.x < 0 || pt.y < 0 || pt.x >= pArea->GetWidth() || pt.y >= pArea->GetHeight())
        return false;
    const CAreaVisibility& vis = pArea->GetVisibility();
    return (vis.GetCellValue(vis.PointToCell(pt)) & kUnexploredMask) != 0;
}

// Binds the palette bitmap when named; whether it was.
uint8_t BindPalette(CVidBitmap& bitmap, const CResRef& palette)
{
    if (palette.IsEmpty())
        return 0;
    bitmap.SetResRef(palette);
    return 1;
}

// The cell's current frame drawn at ptDraw through the area view; the walls
// are cut for feet nHeight below the point. False when nothing was drawn.
bool DrawCell(CVistaron* pView, CVidCell& cell, CVidBitmap* pPalette, const CPoint& ptDraw, int32_t nHeight,
              uint32_t dwFlags, uint8_t nShade)
{
    CSize size(0, 0);
    CPoint ptCenter(0, 0);
    if (!cell.GetCurrentFrameSize(size) || !cell.GetCurrentCenterPoint(ptCenter))
        return false;
    const CRect rWorld(ptDraw.x - ptCenter.x, ptDraw.y - ptCenter.y, ptDraw.x - ptCenter.x + size.cx,
                       ptDraw.y - ptCenter.y + size.cy);
    CPoint ptOrigin;
    if (!pView->IsWorldRectShown(rWorld, ptOrigin))
        return false;
    if (pPalette != nullptr) {
        const CBmpData* pBmp = pPalette->GetBmpData();
        if (pBmp != nullptr && pBmp->GetColorTable() != nullptr)
            cell.SetPalette(const_cast<uint8_t*>(pBmp->GetColorTable()), pBmp->GetColorCount(), 0);
    }
    CRect rCell(0, 0, size.cx, size.cy);
    if (!pView->BlitVidCellClipped(rCell, dwFlags, ptDraw, ptCenter) || !pView->SetCellRect(rCell, dwFlags))
        return false;
    pView->BlitVidCellShaded(&cell, ptCenter.x, ptCenter.y, dwFlags, nShade);
    const CRect rWalls(rWorld.left, rWorld.top + nHeight, rWorld.right, rWorld.bottom + nHeight);
    pView->CutWallsFromCell(ptDraw.x, ptDraw.y + nHeight, -nHeight, ptCenter, rWalls, false, dwFlags);
    return pView->BlitVidCell(rCell, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

// The drawing of the cast, hit and door classes at the projectile's place.
void DrawAtPosition(CProjectile& p, CGameArea* pArea, CVistaron* pView, CVidCell& cell, CVidBitmap* pPalette,
                    uint32_t dwFlags, uint8_t nShade, bool bWallShift)
{
    if (pArea == nullptr || pView == nullptr || p.GetArea() != pArea || !Explored(pArea, p.GetPosition()))
        return;
    const CPoint& pt = p.GetPosition();
    const CPoint ptDraw(pt.x, pt.y + pArea->GetLightModifier(pt, p.GetListType()) - p.GetZ());
    DrawCell(pView, cell, pPalette, ptDraw, bWallShift ? p.GetZ() : 0, dwFlags, nShade);
}

CPoint FixedPoint(const CPoint& pt)
{
    return CPoint(int32_t(std::clamp<int64_t>(int64_t(pt.x) << 10, INT32_MIN, INT32_MAX)),
                  int32_t(std::clamp<int64_t>((int64_t(pt.y) << 10) * 4 / 3, INT32_MIN, INT32_MAX)));
}

}  // namespace

// ---- The casting glow ----

CProjectileSchoolCast::CProjectileSchoolCast(const CResRef& cell, const CResRef& sound, const CResRef& palette,
                                             uint32_t dwDrawFlags, uint8_t nLoopTicks, uint8_t nShade,
                                             uint8_t nStartDelay)
    : m_cell(cell), m_dwCellFlags(dwDrawFlags), m_nShade(nShade), m_nLoopTicks(nLoopTicks),
      m_nStartDelay(nStartDelay)
{
    m_travelSound = sound;
    m_bAimAtHeight = 1;
    m_bHasPaletteBitmap = BindPalette(m_paletteBitmap, palette);
    // A closing as long as the loop leaves no time for the rest: only the
    // closing plays.
    const uint8_t nClosing = m_cell.GetSequenceLength(2);
    if (m_nLoopTicks <= nClosing) {
        m_cell.SequenceSet(2);
        m_nLoopTicks = 0;
    } else {
        m_cell.SequenceSet(0);
        m_nLoopTicks = uint8_t(m_nLoopTicks - nClosing);
    }
    m_cell.FrameSet(0);
}

CProjectileSchoolCast::~CProjectileSchoolCast() = default;

void CProjectileSchoolCast::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                 int32_t nHeight, uint16_t nFlags)
{
    (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    CGameObject* pTarget = FindObject(nTargetId);
    if (pTarget == nullptr) {
        // Never placed, nobody else would free it or its effects.
        Abort();
        return;
    }
    m_posTarget = pTarget->GetPosition();
    CPoint pt(x, y);
    GetTargetPoint(nSourceId, &pt, true);
    if (!PlaceInArea(pArea, pt, nHeight))
        return;
    m_posExact = FixedPoint(pt);
    DeliverEffects();
}

void CProjectileSchoolCast::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    if (m_nStartDelay > 0) {
        m_nStartDelay--;
        return;
    }
    if (m_nLoopTicks > 0) {
        m_nLoopTicks--;
        if (!AtEnd(m_cell)) {
            m_cell.FrameAdvance();
        } else {
            m_cell.SequenceSet(1);
            m_cell.FrameSet(0);
        }
    } else if (m_cell.m_nCurrentSequence == 2) {
        if (AtEnd(m_cell)) {
            Arrive();
            return;
        }
        m_cell.FrameAdvance();
    } else {
        m_cell.SequenceSet(2);
        m_cell.FrameSet(0);
    }
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

void CProjectileSchoolCast::Render(CGameArea* pArea, CVistaron* pView)
{
    if (m_nStartDelay > 0)
        return;
    DrawAtPosition(*this, pArea, pView, m_cell, m_bHasPaletteBitmap != 0 ? &m_paletteBitmap : nullptr,
                   m_dwCellFlags | kCastFlags, m_nShade, true);
}

// ---- The impact burst and the smoke jet ----

CProjectileSpellHit::CProjectileSpellHit(const CResRef& cell, const CResRef& sound, const CResRef& palette,
                                         uint32_t dwDrawFlags, uint8_t nShade)
    : m_cell(cell), m_dwCellFlags(dwDrawFlags), m_nShade(nShade)
{
    m_travelSound = sound;
    m_bAimAtHeight = 1;
    m_bHasPaletteBitmap = BindPalette(m_paletteBitmap, palette);
    m_cell.SequenceSet(0);
    m_cell.FrameSet(0);
}

CProjectileSpellHit::~CProjectileSpellHit() = default;

bool CProjectileSpellHit::PlaceDelivered(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, const CPoint& pt,
                                         int32_t nHeight)
{
    SetFiredIds(nSourceId, nTargetId);
    // Whatever the target, the effects are handed over now; those that
    // reach nobody go with the projectile.
    DeliverEffects();
    if (!PlaceInArea(pArea, pt, nHeight))
        return false;
    m_posExact = FixedPoint(pt);
    return true;
}

void CProjectileSpellHit::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                               int32_t nHeight, uint16_t nFlags)
{
    (void)nFlags;
    CPoint pt(x, y);
    if (nTargetId != -1)
        GetTargetPoint(nTargetId, &pt, false);
    pt.y += 1;
    PlaceDelivered(pArea, nSourceId, nTargetId, pt, nHeight);
}

void CProjectileSmokeJet::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                               int32_t nHeight, uint16_t nFlags)
{
    (void)nFlags;
    if (PlaceDelivered(pArea, nSourceId, nTargetId, CPoint(x, y), nHeight))
        PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
}

void CProjectileSpellHit::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    if (AtEnd(m_cell)) {
        Arrive();
        return;
    }
    m_cell.FrameAdvance();
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

void CProjectileSpellHit::Render(CGameArea* pArea, CVistaron* pView)
{
    DrawAtPosition(*this, pArea, pView, m_cell, m_bHasPaletteBitmap != 0 ? &m_paletteBitmap : nullptr,
                   m_dwCellFlags | kCastFlags, m_nShade, true);
}

// ---- The vanishing door ----

CProjectileDimensionDoor::CProjectileDimensionDoor(const CString& strBase, const CResRef& sound,
                                                   uint32_t dwDrawFlags, uint8_t nShade)
    : m_dwCellFlags(dwDrawFlags), m_nShade(nShade), m_strBase(strBase)
{
    m_travelSound = sound;
    Bind("2", 0);
}

CProjectileDimensionDoor::~CProjectileDimensionDoor() = default;

void CProjectileDimensionDoor::Bind(const char* pszSuffix, int16_t nFrame)
{
    CString strName = m_strBase;
    strName += pszSuffix;
    m_cell.m_cResCell.SetResRef(ResRefOf(static_cast<const char*>(strName)));
    m_cell.SequenceSet(0);
    m_cell.FrameSet(uint16_t(std::max<int16_t>(nFrame, 0)));
}

void CProjectileDimensionDoor::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                    int32_t nHeight, uint16_t nFlags)
{
    (void)nHeight, (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    DeliverEffects();
    CPoint pt(x, y);
    if (nTargetId != -1) {
        GetTargetPoint(nTargetId, &pt, false);
        pt.y -= 1;
    }
    if (!PlaceInArea(pArea, pt, 0))
        return;
    m_posExact = FixedPoint(pt);
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
}

void CProjectileDimensionDoor::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    const bool bEnd = AtEnd(m_cell);
    switch (m_nPhase) {
    case 0:
        if (bEnd) {
            Bind("1", 0);
            m_nPhase = 1;
        } else {
            m_cell.FrameAdvance();
        }
        break;
    case 1: case 2: case 3:
        if (bEnd) {
            m_cell.FrameSet(0);
            m_nPhase++;
        }
        m_cell.FrameAdvance();
        break;
    case 4:
        if (bEnd) {
            Bind("2", 0);
            m_cell.FrameSet(uint16_t(std::max(m_cell.GetSequenceLength(0) - 1, 0)));
            m_nPhase = kLastPhase;
        } else {
            m_cell.FrameAdvance();
        }
        break;
    default:
        // Backward: the first frame ends it. A missing animation has none
        // to step through.
        if (m_cell.GetCurrentFrameId() <= 0 || m_cell.GetNumberSequences() == 0) {
            Arrive();
            return;
        }
        m_cell.FrameDecrement();
        break;
    }
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

void CProjectileDimensionDoor::Render(CGameArea* pArea, CVistaron* pView)
{
    DrawAtPosition(*this, pArea, pView, m_cell, nullptr, kDoorFlags, m_nShade, false);
}

// ---- The strike from the sky ----

CProjectileSkyStrike::CProjectileSkyStrike(const CResRef& cell, const CResRef& sound, uint8_t nColorRow,
                                           uint32_t nDrawMode, uint32_t bRandomFrames, uint16_t nLifetime)
    : m_cell(cell), m_nDrawMode(nDrawMode), m_bRandomFrames(bRandomFrames), m_nLifetime(nLifetime)
{
    m_travelSound = sound;
    m_cell.FrameSet(0);
    if (nColorRow < 255) {
        if (CVisGame* pGame = Game())
            m_palette.SetRange(0, nColorRow, pGame->GetColorGradientBitmap());
        m_cell.SetPalette(m_palette);
    }
}

CProjectileSkyStrike::~CProjectileSkyStrike() = default;

void CProjectileSkyStrike::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                int32_t nHeight, uint16_t nFlags)
{
    (void)nHeight, (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    DeliverEffects();
    CPoint pt(x, y);
    if (nTargetId != -1) {
        CGameObject* pTarget = FindObject(nTargetId);
        if (pTarget == nullptr) {
            // Never placed, nobody else would free it.
            Abort();
            return;
        }
        pt = CPoint(pTarget->GetPosition().x, pTarget->GetPosition().y + kBelowTarget);
    }
    if (!PlaceInArea(pArea, pt, 0))
        return;
    m_posExact = FixedPoint(pt);
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    if (auto* pParent = dynamic_cast<CProjectile*>(FindObject(m_parentId)))
        pParent->OnChildDone();
}

void CProjectileSkyStrike::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    if (m_nLifetime == 0 || --m_nLifetime == 0) {
        Abort();
        return;
    }
    if (m_bRandomFrames != 0) {
        m_cell.SequenceSet(0);
        m_cell.FrameSet(uint16_t(RandomRange(std::max<int32_t>(m_cell.GetSequenceLength(0), 1))));
    } else if (AtEnd(m_cell)) {
        m_cell.FrameSet(0);
    } else {
        m_cell.FrameAdvance();
    }
    CGameObject* pTarget = FindObject(m_targetId);
    if (pTarget == nullptr || pTarget->GetArea() != GetArea()) {
        Abort();
        return;
    }
    SetPosition(CPoint(pTarget->GetPosition().x, pTarget->GetPosition().y + kBelowTarget));
    m_posExact = FixedPoint(GetPosition());
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

void CProjectileSkyStrike::Render(CGameArea* pArea, CVistaron* pView)
{
    if (pArea == nullptr || pView == nullptr || GetArea() != pArea)
        return;
    const CPoint& pt = GetPosition();
    int32_t y = std::min(pt.y + pArea->GetLightModifier(pt, GetListType()), pArea->GetHeight() - 1);
    const uint32_t dwFlags = kColumnFlags[m_nDrawMode != 0 ? 1 : 0];
    const uint16_t nSequences = m_cell.GetNumberSequences();
    const uint16_t nShown = m_cell.m_nCurrentSequence;
    // Sequence 0 at the bottom, each next one stacked on the one before.
    for (uint16_t i = 0; i < nSequences && y >= 0; i++) {
        if (!Explored(pArea, CPoint(pt.x, y)))
            break;
        m_cell.SequenceSet(i);
        CSize size(0, 0);
        if (!m_cell.GetCurrentFrameSize(size) || !DrawCell(pView, m_cell, nullptr, CPoint(pt.x, y), GetZ(), dwFlags, 0))
            break;
        y -= size.cy;
    }
    m_cell.SequenceSet(nShown);
}
