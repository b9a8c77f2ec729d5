// What the creature's drawing keeps from tick to tick: the spell overlays'
// frames and sound, the blood and impact visual, the look and chunks of a
// violent death, the set-up of the arc motion, the list of items lying
// near it, and its mark on the area map.

#include "creature/GameSprite.h"

#include <algorithm>
#include <new>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "creature/Item.h"
#include "creature/SoundObjects.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "projectile/ParticleEmitter.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

constexpr uint8_t kOverlayChannel = 14;
constexpr uint32_t kElectricalFlags = 8;
// Gradient rows of the fire impacts' two palette ranges.
constexpr int32_t kGradientFire = 67, kGradientFireHot = 65, kGradientBurn = 71;
constexpr uint16_t kTypeGroundPile = 4;
constexpr int32_t kGroundItemsPerPage = 10;

CResRef Name(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

// One frame on, or from the end of sequence 0 to the start of sequence 1
// or 2 (the entangle always 1).
void AnimateOverlay(CVidCell& cell, bool bEntangle)
{
    if (cell.m_nCurrentSequence == 0 && cell.IsEndOfSequence()) {
        cell.SequenceSet(uint16_t(bEntangle ? 1 : 1 + RandomRange(2)));
        cell.FrameSet(0);
        return;
    }
    cell.FrameAdvance();
}

// A redrawn offset of the spread inside the body's frame.
CPoint SpreadOffset(int32_t w, int32_t h, const CPoint& r)
{
    return CPoint(w / 3 + RandomRange(w / 3 + 1) - r.x, h - r.y - RandomRange(4 * h / 5 + 1));
}

bool IsBodyReachable(int32_t w, int32_t h, const CPoint& r, const CPoint& o)
{
    return o.x >= w / 3 - r.x && o.x <= 2 * w / 3 - r.x && o.y >= h - r.y - (4 * h / 5 + 1) && o.y <= h - r.y;
}

void FillFromGradients(CVidCell& cell, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CVidPalette palette(1);
    for (const auto& range : ranges)
        palette.SetRange(range.first, range.second, pGame->GetColorGradientBitmap());
    cell.SetPalette(palette);
}

} // namespace

uint8_t CGameSprite::GetColorLuminance(uint32_t rgb)
{
    return uint8_t((299 * (rgb & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * ((rgb >> 16) & 0xFF)) / 2550);
}

void CGameSprite::UpdateOverlays()
{
    static const char* const kSounds[kOverlays] = {"AFT_P01", nullptr, "AFT_M02", "AFT_M01", nullptr, nullptr};
    for (int n : {kOverlayGrease, kOverlaySanctuary, kOverlayMinorGlobe, kOverlayShield, kOverlayEntangle,
                  kOverlayWeb}) {
        if (m_overlayShown[n] == 0)
            continue;
        // A later overlay leaves a sound that still plays alone.
        if (kSounds[n] != nullptr && m_sndOverlay.IsSoundPlaying(false) == 0) {
            m_sndOverlay.SetResRef(Name(kSounds[n]));
            m_sndOverlay.SetLooping(1);
            m_sndOverlay.SetChannel(kOverlayChannel, GetArea());
            m_sndOverlay.PlayAt(GetPosition().x, GetPosition().y, 0, false);
        }
        AnimateOverlay(GetOverlayCell(n), n == kOverlayEntangle);
    }
    if (m_impact.m_nTicks == 0) {
        m_impact.m_pCells.reset();
        m_impact.m_pOffsets.reset();
        return;
    }
    if (m_impact.m_pMain != nullptr && !m_impact.m_pMain->IsEndOfSequence())
        m_impact.m_pMain->FrameAdvance();
    else if (m_impact.m_pCells != nullptr)
        SpreadStep();
    m_impact.m_nTicks--;
}

void CGameSprite::SpreadStep()
{
    CRect rFrame;
    CPoint r;
    m_animation.GetCurrentFrameRect(rFrame, r, GetZ());
    const int32_t w = rFrame.Width(), h = rFrame.Height();
    const int32_t nSlots = m_impact.SlotsPerRow();
    const int32_t nRows = m_impact.m_nRows;
    if (nSlots <= 0 || nRows <= 0)
        return;
    CVisGame* pGame = Game();
    const uint32_t nTime = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
    const int32_t nRefreshed = int32_t(nTime / 2 % uint32_t(nRows));
    bool bSaved = false;
    for (int32_t row = 0; row < nRows; row++) {
        if (row == nRefreshed)
            continue;
        for (int32_t s = 0; s < nSlots; s++) {
            const size_t i = size_t(row * nSlots + s);
            if (m_impact.m_pCells[i] == 0xFFFF)
                break;
            CPoint& o = m_impact.m_pOffsets[i];
            if (!IsBodyReachable(w, h, r, o)) {
                const CPoint fresh = SpreadOffset(w, h, r);
                if (o.x < w / 3 - r.x || o.x > 2 * w / 3 - r.x)
                    o.x = fresh.x;
                if (o.y < h - r.y - (4 * h / 5 + 1) || o.y > h - r.y)
                    o.y = fresh.y;
                if (!bSaved)
                    m_impact.m_rFrame = rFrame, m_impact.m_ptReference = r, bSaved = true;
            }
            const uint16_t nWord = m_impact.m_pCells[i];
            m_impact.m_pCells[i] = uint16_t((nWord & 0xFF00) | ((nWord + 1) & 0xFF));
        }
    }
    for (int32_t s = 0; s < nSlots; s++)
        m_impact.m_pCells[size_t(nRefreshed * nSlots + s)] = 0xFFFF;
    if (m_impact.m_nTicks < nRows)
        return;
    const int32_t k = m_impact.m_nColumnOffset + RandomRange(std::max<int32_t>(m_impact.m_nColumns, 1));
    for (int32_t s = 0; s < std::min(k, nSlots); s++) {
        const size_t i = size_t(nRefreshed * nSlots + s);
        m_impact.m_pCells[i] = uint16_t(RandomRange(std::max<int32_t>(m_impact.m_nSequences, 1)) << 8);
        m_impact.m_pOffsets[i] = SpreadOffset(w, h, r);
    }
}

void CGameSprite::PlayBloodEffect(uint8_t nKind, uint8_t nSize, uint8_t nExtraTicks)
{
    m_impact.m_nTicks = 0;
    m_impact.m_pCells.reset();
    m_impact.m_pOffsets.reset();
    int8_t a = 0;
    uint8_t b = 1;
    m_impact.m_nRows = 1;
    m_impact.m_dwMainFlags = m_impact.m_dwSpreadFlags = 0;
    m_impact.m_pSpread.reset();
    m_impact.m_pMain = std::make_unique<CVidCell>();
    CVidCell& main = *m_impact.m_pMain;
    static const int8_t kColumnOffset[3] = {-2, -1, 0};
    static const uint8_t kColumns[3] = {4, 3, 2};
    switch (nKind) {
    case 0: {
        const char* pszBlood = nSize == 5 ? "BLOODS" : nSize == 4 ? "BLOODM" : nSize == 3 || nSize == 7 ? "BLOODL"
                             : nSize == 6 ? "BLOODCR" : nullptr;
        if (pszBlood == nullptr)
            return;
        main.m_cResCell.SetResRef(Name(pszBlood));
        FillFromGradients(main, {{0, m_animation.GetBloodColor()}});
        break;
    }
    case 1:
    case 3:
    case 2: {
        const bool bElectrical = nKind == 2;
        main.m_cResCell.SetResRef(Name(bElectrical ? "SPSHKIMP" : "SPFIRIMP"));
        m_impact.m_pSpread = std::make_unique<CVidCell>();
        m_impact.m_pSpread->m_cResCell.SetResRef(Name(bElectrical ? "SPSPARKS" : "SPBURN"));
        if (!bElectrical) {
            const int32_t nFirst = nKind == 1 ? kGradientFire : kGradientBurn;
            FillFromGradients(main, {{0, nFirst}, {1, kGradientFireHot}});
            FillFromGradients(*m_impact.m_pSpread, {{0, nFirst}, {1, kGradientFireHot}});
        }
        m_impact.m_dwMainFlags = m_impact.m_dwSpreadFlags = bElectrical ? kElectricalFlags : 0;
        m_impact.m_nSequences = uint8_t(bElectrical ? m_impact.m_pSpread->GetNumberSequences() : 1);
        m_impact.m_nRows = m_impact.m_pSpread->GetSequenceLength(0);
        m_impact.m_nMode = bElectrical ? 0 : 1;
        const int nIndex = nKind == 3 ? 2 : std::min<int>(nSize, 2);
        a = nKind == 3 ? 0 : kColumnOffset[nIndex];
        b = nKind == 3 ? 1 : kColumns[nIndex];
        m_impact.m_pSpread->SequenceSet(0);
        m_impact.m_pSpread->FrameSet(0);
        break;
    }
    default:
        return;
    }
    main.SequenceSet(0);
    main.FrameSet(0);
    m_impact.m_nColumnOffset = a;
    m_impact.m_nColumns = b;
    const int32_t nCells = m_impact.SlotsPerRow() * m_impact.m_nRows;
    if (nCells > 0) {
        m_impact.m_pCells.reset(new (std::nothrow) uint16_t[size_t(nCells)]);
        m_impact.m_pOffsets.reset(new (std::nothrow) CPoint[size_t(nCells)]);
        if (m_impact.m_pCells == nullptr || m_impact.m_pOffsets == nullptr) {
            m_impact.m_pCells.reset();
            m_impact.m_pOffsets.reset();
            return;
        }
        std::fill_n(m_impact.m_pCells.get(), nCells, uint16_t(0xFFFF));
    }
    m_impact.m_nTicks = uint8_t(nExtraTicks + m_impact.m_nRows + main.GetCurrentSequenceLength() - 2);
    CPoint r;
    m_animation.GetCurrentFrameRect(m_impact.m_rFrame, r, GetZ());
    m_impact.m_ptReference = r;
}

void CGameSprite::SpawnDeathEffects(uint8_t nDeathKind)
{
    CRect rFrame;
    CPoint r;
    m_animation.GetCurrentFrameRect(rFrame, r, GetZ());
    SetZ(-r.y / 2);
    const int32_t c = m_nBounceCount;
    m_nBounceVelocity = c * RandomRange(3) + c;
    StartBounce();
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || nDeathKind > 3)
        return;
    static const uint8_t kColours[4] = {71, 72, 70, 72};
    static const uint16_t kIds[4] = {0x100, 0x100, 0x230, 0x100};
    std::fill_n(m_baseStats.m_colors, 7, kColours[nDeathKind]);
    SetBaseAnimationId(kIds[nDeathKind]);
    m_animation.SetAnimationType(kIds[nDeathKind], m_baseStats.m_colors, m_nDirection);
    std::vector<uint16_t> chunks;
    if (nDeathKind <= 1)
        chunks.assign(size_t(10 + RandomRange(16)), 0x100);
    else if (nDeathKind == 2)
        chunks = {0x210, 0x200, 0x200, 0x220, 0x220, 0x240, 0x240};
    const int32_t h = r.y;
    for (uint16_t nId : chunks) {
        const int32_t nHeight = std::max(-(h / 5 + RandomRange(std::max(3 * h / 5, 1))), -452);
        const CPoint velocity(RandomRange(7) - 3, RandomRange(7) - 3);
        new CGameSoundObject(nId, m_baseStats.m_colors, CResRef(), pArea, GetPosition(), velocity, nHeight,
                             c * RandomRange(3) + c, 128, 32);
    }
    m_nDeathChunks = int32_t(chunks.size());
    // The electrical death also sprays: the hit visual of size 7, thrown
    // the way the creature faces.
    if (nDeathKind == 2)
        SpawnHitEffect(0, m_nDirection, 7);
}

void CGameSprite::StartArcMove(uint8_t nSpeed, int8_t nSign, int16_t nDistance)
{
    m_bPathFailed = 0;
    FreePath();
    CancelPathSearch();
    m_nArcDistance = nDistance;
    m_nArcMode = nSign;
    m_dArcStepsDone = 0.0;
    m_ptPrevPos = m_ptArcStart = GetPosition();
    m_bMayWalkBackwards = 0;
    m_bWalkingBackwards = 0;
    SetSequence(CCreatureAnimation::kSequenceWalk);
    // A held or overloaded creature has a move scale of 0: it does not move.
    const uint8_t m = m_animation.GetMoveScale();
    if (nSpeed == 0) {
        m_nArcMode = 0;
        m_dArcSteps = m == 0 ? 0.0 : double(nDistance / m);
        return;
    }
    m_dArcSteps = m == 0 ? 0.0 : double(nDistance) * nSpeed * kPi / m / 2;
    const int32_t d = m_nArcMode * nDistance;
    switch ((m_nDirection + 2) / 4 % 4 * 4) {
    case 0: m_ptPrevPos.x += d; break;
    case 4: m_ptPrevPos.y += d * 3 / 4; break;
    case 8: m_ptPrevPos.x -= d; break;
    default: m_ptPrevPos.y -= d * 3 / 4; break;
    }
    m_dArcStartAngle = (8 - int32_t(m_nDirection)) * kPi / 8 + (m_nArcMode == -1 ? kPi : 0.0);
}

void CGameSprite::RebuildGroundItemList()
{
    const size_t nBefore = m_groundItems.size();
    m_groundItems.clear();
    CGameArea* pArea = GetArea();
    if (pArea != nullptr) {
        const int32_t nRange = int32_t(m_nVisualRange) * 32;
        const CGameArea::CObjectIdList& list = pArea->GetLiveList(CGameArea::kListBack);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) != 0 || pObject == nullptr ||
                pObject->GetObjectType() != kTypeContainer)
                continue;
            auto* pPile = static_cast<CGameContainer*>(pObject);
            const CPoint d(pPile->GetPosition().x - GetPosition().x, pPile->GetPosition().y - GetPosition().y);
            if (pPile->GetContainerType() != kTypeGroundPile || int64_t(d.x) * d.x + int64_t(d.y) * d.y >
                                                                    int64_t(nRange) * nRange)
                continue;
            for (int n = 0; n < pPile->GetItemCount(); n++) {
                const CItem* pItem = pPile->PeekItem(n);
                if (pItem == nullptr)
                    continue;
                CGroundItemEntry entry{pPile->GetId(), pItem->GetResRef(), pItem->GetIcon(),
                                       uint16_t(pItem->IsStackable() ? pItem->GetRawUsage(0) : 0)};
                if ((pItem->GetInstanceFlags() & 1) != 0)
                    m_groundItems.insert(m_groundItems.begin(), entry);
                else
                    m_groundItems.push_back(entry);
            }
        }
    }
    if (nBefore == 0 || m_groundItems.empty())
        m_nGroundItemPage = 0;
    else if (m_groundItems.size() < nBefore && m_nGroundItemPage >= 1)
        m_nGroundItemPage = int32_t(m_groundItems.size()) / kGroundItemsPerPage;
}

void CGameSprite::DrawOnMap(const CRect& rMap, const CPoint& ptMap)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_bArenaGame != 0 && !IsLocallyControlled())
        return;
    const CPoint& ptCentre = ptMap;
    const int32_t s = m_animation.GetPersonalSpace();
    const CSize radii(std::max(s - 2, 3), s * 3 / 4);
    CVidMode* pMode = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetVideoMode() : nullptr;
    const uint32_t rgb = GetMapMarkColour();
    if (pMode != nullptr)
        pMode->DrawEllipse(ptCentre, radii, rMap, pMode->ApplyFade(rgb) & 0xFFFFFF);
}
