#include "projectile/VEFObject.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/CreatureMessages.h"
#include "projectile/SpellEffectNameTable.h"
#include "resource/Res.h"
#include "messages/ObjectMessageHandler.h"
#include "sound/Sound.h"
#include "video/MosData.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"

namespace {

constexpr int kVefSoundChannel = 15;
constexpr int32_t kVefFrameRate = 15;
constexpr uint8_t kVefBlocked = CAreaSearchMap::kBlockedCost;
constexpr uint16_t kVefSeenMask = 0x7FFF;
constexpr int32_t kVefPixels = 32767;

// Cosine and sine of the sixteen directions (22.5 degrees each), in
// thousandths; direction 0 faces straight down the screen.
constexpr int32_t kVefCos[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
constexpr int32_t kVefSin[16] = {0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383};

CGameObject* ResolveVefObject(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

CVEFVidCell* ResolveVefCell(int32_t nId)
{
    CGameObject* pObject = ResolveVefObject(nId);
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeVisualEffect
               ? dynamic_cast<CVEFVidCell*>(pObject)
               : nullptr;
}

CGameOptions* VefOptions()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetOptions() : nullptr;
}

bool VefCellsDisabled()
{
    const CGameOptions* pOptions = VefOptions();
    return pOptions != nullptr && pOptions->VidCellsDisabled();
}

bool VefSoundsDisabled()
{
    const CGameOptions* pOptions = VefOptions();
    return pOptions != nullptr && pOptions->m_bDisableVVCSounds != 0;
}

// The direction between two area points, y scaled by 4/3; nSame when they
// are equal.
int32_t VefDirection(const CPoint& from, const CPoint& to, int32_t nSame)
{
    if (from == to)
        return nSame;
    return CGameSprite::GetDirection(CPoint(from.x, int32_t(int64_t(from.y) * 4 / 3)),
                                     CPoint(to.x, int32_t(int64_t(to.y) * 4 / 3)));
}

// (x, y) turned by the direction, in 64 bits.
CPoint VefRotate(int64_t x, int64_t y, int32_t nDirection)
{
    const int32_t c = kVefCos[nDirection & 15], s = kVefSin[nDirection & 15];
    return CPoint(int32_t((c * x - s * y) / 1000), int32_t((s * x + c * y) / 1000));
}

// Channel by channel, a x b / 256.
uint32_t VefModulate(uint32_t a, uint32_t b)
{
    uint32_t rgb = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
        rgb |= (((a >> nShift) & 0xFF) * ((b >> nShift) & 0xFF) / 256) << nShift;
    return rgb;
}

// To the message handler, which runs it at its next update (or sends it).
void VefPost(CObjectMessage* pMessage)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

CResRef VefName(const uint8_t* p)
{
    CResRef resRef;
    resRef.SetResRef(p);
    return resRef;
}

}  // namespace

// ---- The VVC header ----

CVVCHeader CVVCHeader::Read(const uint8_t* p)
{
    CVVCHeader h;
    h.animation = VefName(p + 0x08);
    h.secondAnimation = VefName(p + 0x10);
    h.dwDisplayFlags = ReadLE32(p + 0x18);
    h.nUnused1C = ReadLE32(p + 0x1C);
    h.dwBehaviour = ReadLE32(p + 0x20);
    h.nUnused24 = ReadLE32(p + 0x24);
    // Offsets, heights and sizes are pixels of an area: held to its range.
    auto pixels = [p](uint32_t nAt) { return std::clamp(int32_t(ReadLE32(p + nAt)), -kVefPixels, kVefPixels); };
    h.nOffsetX = pixels(0x28);
    h.nOffsetY = pixels(0x2C);
    h.dwOffsetFlags = ReadLE32(p + 0x30);
    h.nFrameRate = int32_t(ReadLE32(p + 0x34));
    // The step rule divides 30 by the rate and by 30 less it.
    if (h.nFrameRate < 1 || h.nFrameRate > 29)
        h.nFrameRate = kVefFrameRate;
    h.nDirections = int32_t(ReadLE32(p + 0x38));
    h.nDirection = int32_t(ReadLE32(p + 0x3C) & 15);
    h.dwDirectionRule = ReadLE32(p + 0x40);
    h.paletteBitmap = VefName(p + 0x44);
    h.nHeight = pixels(0x4C);
    h.nWidth = pixels(0x50);
    h.nDrawHeight = pixels(0x54);
    h.nGrey = int32_t(ReadLE32(p + 0x58));
    h.nDuration = int32_t(ReadLE32(p + 0x5C));
    h.nFirstCycle = int32_t(ReadLE32(p + 0x68));
    h.nSecondCycle = int32_t(ReadLE32(p + 0x6C));
    h.nStartCycle = int32_t(ReadLE32(p + 0x70));
    h.startSound = VefName(p + 0x78);
    h.runningSound = VefName(p + 0x80);
    h.thirdAnimation = VefName(p + 0x88);
    h.nEndCycle = int32_t(ReadLE32(p + 0x90));
    h.endSound = VefName(p + 0x94);
    return h;
}

// ---- Visual-effect cells ----

CVEFVidCell::CVEFVidCell()
{
    m_nObjectType = kTypeVisualEffect;
    // Impassable terrain hides a cell; every other terrain shows it.
    memset(m_terrainTable, 5, sizeof m_terrainTable);
    m_terrainTable[0] = m_terrainTable[10] = m_terrainTable[13] = kVefBlocked;
}

CVEFVidCell::CVEFVidCell(const CResRef& animation) : CVEFVidCell()
{
    m_resRef = animation;
    m_header.animation = animation;
    m_pCell = std::make_unique<CVidCell>(animation);
}

CVEFVidCell::~CVEFVidCell()
{
    if (GetArea() != nullptr)
        RemoveFromArea();
    if (GetId() != -1)
        CObjectTable::Delete(GetId());
}

void CVEFVidCell::SetHeader(const CVVCHeader& header)
{
    m_header = header;
    m_nStoredDirection = header.nDirection;
    m_nCurrentCycle = header.nStartCycle;
    m_pCell.reset();
    m_pSecond.reset();
    m_pThird.reset();
    m_pPaletteBitmap.reset();
    if (!header.animation.IsEmpty()) {
        m_pCell = std::make_unique<CVidCell>(header.animation);
        if (header.nFirstCycle > 0 && m_nCurrentCycle < 1) {
            m_pCell->SequenceSet(uint16_t(int64_t(header.nFirstCycle - 1) * CycleSpan()));
            m_nCurrentCycle = header.nFirstCycle;
        }
    }
    // The companions start in that first cycle only while no cycle was set.
    const bool bFirstCycle = m_nCurrentCycle < 1 && m_pCell != nullptr;
    if (!header.secondAnimation.IsEmpty() && !header.animation.IsEmpty()) {
        m_pSecond = std::make_unique<CVidCell>(header.animation);
        if (bFirstCycle)
            m_pSecond->SequenceSet(m_pCell->m_nCurrentSequence);
    }
    if (!header.thirdAnimation.IsEmpty()) {
        m_pThird = std::make_unique<CVidCell>(header.thirdAnimation);
        if (bFirstCycle)
            m_pThird->SequenceSet(m_pCell->m_nCurrentSequence);
    }
    if (!header.paletteBitmap.IsEmpty())
        m_pPaletteBitmap = std::make_unique<CVidBitmap>(header.paletteBitmap);
}

void CVEFVidCell::SetSpellEffectValues(uint32_t dwFirst, uint32_t dwSecond, uint32_t nLevel)
{
    m_dwFirstMask = dwFirst, m_dwSecondMask = dwSecond, m_nDrawLevel = nLevel;
}

void CVEFVidCell::SetEnding(bool b)
{
    if (b)
        m_header.dwBehaviour |= kBehaviourEnding;
    else
        m_header.dwBehaviour &= ~kBehaviourEnding;
}

void CVEFVidCell::TurnTo(uint8_t nDirection)
{
    m_nComputedDirection = nDirection & 15;
    m_nStoredDirection = nDirection & 15;
}

bool CVEFVidCell::AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType,
                            int32_t nStartTick)
{
    if (m_header.nDuration > 0)
        m_nEndTick = int32_t(std::min<int64_t>(int64_t(m_header.nDuration) + nStartTick, INT32_MAX));
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0) {
        delete this;
        return false;
    }
    CGameObject::AddToArea(pArea, pt, nHeight, nListType);
    if (!m_header.startSound.IsEmpty()) {
        m_nSoundState = 0;
        const bool bNoRunning = m_header.runningSound.IsEmpty();
        PlaySound(m_header.startSound, (m_header.dwBehaviour & kBehaviourLoop) != 0 && bNoRunning, bNoRunning);
    }
    return true;
}

void CVEFVidCell::PlaySound(const CResRef& name, bool bFireForget, bool bLooping)
{
    if (VefSoundsDisabled() || name.IsEmpty())
        return;
    if (m_pSound == nullptr)
        m_pSound = std::make_unique<CSound>();
    else
        m_pSound->Stop();
    m_pSound->SetResRef(name);
    m_pSound->SetFireAndForget(bFireForget ? 1 : 0);
    m_pSound->SetLooping(bLooping ? 1 : 0);
    m_pSound->SetChannel(kVefSoundChannel, GetArea());
    m_pSound->PlayAt(GetPosition().x, GetPosition().y, 0, false);
}

int32_t CVEFVidCell::CycleSpan() const
{
    int32_t nSpan = m_header.nDirections;
    if ((m_header.dwDisplayFlags & kDisplayMirror10) != 0)
        nSpan = nSpan / 2 + 1;
    if ((m_header.dwDisplayFlags & kDisplayMirror20) != 0)
        nSpan = nSpan / 2 + 1;
    return nSpan;
}

void CVEFVidCell::SetSequenceOnCells(uint16_t nSequence)
{
    for (CVidCell* pCell : {m_pCell.get(), m_pSecond.get(), m_pThird.get()})
        if (pCell != nullptr) {
            pCell->SequenceSet(nSequence);
            pCell->FrameSet(0);
        }
}

void CVEFVidCell::SetDirection(int32_t nDirection)
{
    if (m_pCell == nullptr)
        return;
    if (m_nCurrentCycle < 1)
        m_nCurrentCycle = m_header.nFirstCycle;
    if (m_nCurrentCycle < 1)
        m_nCurrentCycle = 1;
    const int32_t d = nDirection & 15;
    const int32_t nDirections = m_header.nDirections;
    const int64_t nCycleBase = (int64_t(m_nCurrentCycle) - 1) * CycleSpan();
    uint16_t nPlain = 0;
    if (nDirections == 0 || nDirections == 1) {
        nPlain = uint16_t(m_nCurrentCycle - 1);
        if (nPlain != m_pCell->m_nCurrentSequence)
            SetSequenceOnCells(nPlain);
    }
    if (d == m_nStoredDirection && m_pCell->m_nCurrentSequence == nPlain)
        return;
    if (nDirections == 16 || nDirections == 8) {
        int32_t t = nDirections == 16 ? d : d & ~1;
        if ((m_header.dwDisplayFlags & kDisplayMirror10) != 0 && t > 8)
            t = 16 - t;
        if ((m_header.dwDisplayFlags & kDisplayMirror20) != 0 && t >= 5 && t <= 11)
            t = 8 - t;
        SetSequenceOnCells(uint16_t(nCycleBase + t));
    }
    m_nStoredDirection = d;
}

void CVEFVidCell::UpdateDirection(const CPoint& ptOwner, const CPoint& ptOwnerPrevious, const CPoint& ptBase,
                                  int32_t nGivenDirection)
{
    const uint32_t dwRule = m_header.dwDirectionRule;
    if ((dwRule & 0x1) != 0)
        m_nComputedDirection = VefDirection(GetPosition(), ptBase, m_nStoredDirection);
    else if ((dwRule & 0x2) != 0)
        m_nComputedDirection = nGivenDirection & 15;
    else if ((dwRule & 0x8) != 0)
        return;
    else
        m_nComputedDirection = VefDirection(ptOwnerPrevious, ptOwner, m_nStoredDirection);
}

void CVEFVidCell::SetPosition(const CPoint& ptOwner)
{
    CPoint offset = GetOffset();
    if ((m_header.dwOffsetFlags & 0x1) != 0)
        offset = VefRotate(offset.x, offset.y, m_nComputedDirection);
    const CPoint pt(int32_t(std::clamp<int64_t>(int64_t(ptOwner.x) + offset.x, INT32_MIN, INT32_MAX)),
                    int32_t(std::clamp<int64_t>(int64_t(ptOwner.y) + offset.y, INT32_MIN, INT32_MAX)));
    CGameObject::SetPosition(pt);
    if (m_pSound != nullptr)
        m_pSound->SetCoordinates(pt.x, pt.y, GetZ());
}

void CVEFVidCell::AdvanceFrame(int32_t nTick)
{
    if (VefCellsDisabled()) {
        m_bDone = 1;
        return;
    }
    if (m_pCell == nullptr) {
        // Nothing to step: the cell ends when its time does.
        if (m_nEndTick > 0 && nTick > m_nEndTick)
            m_bDone = 1;
        return;
    }
    const bool bLoop = (m_header.dwBehaviour & kBehaviourLoop) != 0;
    if (m_nSoundState == 0 && !m_header.runningSound.IsEmpty() &&
        (m_pSound == nullptr || m_pSound->IsSoundPlaying(false) == 0)) {
        m_nSoundState = 1;
        PlaySound(m_header.runningSound, bLoop, false);
    }
    const int32_t r = m_header.nFrameRate;
    const bool bStep = r < 16 ? nTick % (30 / r) == 0 : nTick % (30 / (30 - r)) != 0;
    if (bStep) {
        const bool bEnd = m_pCell->IsEndOfSequence();
        if ((m_dwSequenceFlags & kSequenceAll) != 0 && bEnd && m_pCell->GetNumberSequences() > m_nCurrentCycle) {
            m_nCurrentCycle++;
            SetDirection(m_nStoredDirection);
        } else if (m_header.nSecondCycle > 0 && m_nCurrentCycle == m_header.nFirstCycle && bEnd) {
            m_nCurrentCycle = m_header.nSecondCycle;
            SetDirection(m_nStoredDirection);
        } else if (m_header.nEndCycle > 0 && m_nCurrentCycle == m_header.nSecondCycle && bEnd && !bLoop) {
            m_nCurrentCycle = m_header.nEndCycle;
            SetDirection(m_nStoredDirection);
            if (!m_header.endSound.IsEmpty()) {
                m_nSoundState = 2;
                PlaySound(m_header.endSound, false, false);
            }
        } else if (!bLoop && bEnd) {
            m_bDone = 1;
        }
        for (CVidCell* pCell : {m_pCell.get(), m_pSecond.get(), m_pThird.get()})
            if (pCell != nullptr) {
                // A sequence that runs on starts over: the end test above
                // sees every end, drawn or not.
                pCell->FrameAdvance();
                const uint8_t nLength = pCell->GetCurrentSequenceLength();
                if (nLength > 0 && pCell->m_nCurrentFrame >= nLength)
                    pCell->FrameSet(0);
            }
    }
    if (m_nEndTick > 0 && nTick > m_nEndTick)
        m_bDone = 1;
}

void CVEFVidCell::GetDrawRect(CRect& rDraw, CPoint& ptReference)
{
    CSize size(0, 0);
    CPoint ptCenter(0, 0);
    if (m_pCell != nullptr) {
        m_pCell->GetCurrentFrameSize(size);
        m_pCell->GetCurrentCenterPoint(ptCenter);
    }
    rDraw = CRect(0, 0, size.cx, size.cy);
    ptReference = ptCenter;
    if ((m_header.dwDisplayFlags & kDisplaySecond) != 0 && m_pSecond != nullptr) {
        // The second cell stands raised by the height; the drawing spans both.
        CSize second(0, 0);
        CPoint ptSecond(0, 0);
        m_pSecond->GetCurrentFrameSize(second);
        m_pSecond->GetCurrentCenterPoint(ptSecond);
        const int32_t nLeft = std::max(ptCenter.x, ptSecond.x);
        const int32_t nTop = std::max(ptCenter.y, ptSecond.y + m_header.nHeight);
        const int32_t nRight = std::max(size.cx - ptCenter.x, second.cx - ptSecond.x);
        const int32_t nBottom = std::max(size.cy - ptCenter.y, second.cy - ptSecond.y - m_header.nHeight);
        ptReference = CPoint(nLeft, nTop);
        rDraw = CRect(0, 0, nLeft + nRight, nTop + nBottom);
    }
    if ((m_header.dwBehaviour & kBehaviourSized) != 0) {
        const int32_t w = std::max(rDraw.Width(), m_header.nWidth);
        const int32_t h = std::max(rDraw.Height(), m_header.nDrawHeight);
        ptReference.x += (w - rDraw.Width()) / 2;
        ptReference.y += (h - rDraw.Height()) / 2;
        rDraw = CRect(0, 0, w, h);
        if (m_nComputedDirection >= 5 && m_nComputedDirection <= 11)
            ptReference.y = h - ptReference.y;
    }
}

bool CVEFVidCell::IsDrawable(CGameArea* pArea, CVistaron* pView) const
{
    const CPoint& pt = GetPosition();
    if (pArea == nullptr || pView == nullptr || pt.x < 0 || pt.y < 0 || pt.x >= pArea->GetWidth() ||
        pt.y >= pArea->GetHeight())
        return false;
    const CAreaVisibility& vis = pArea->GetVisibility();
    if ((vis.GetCellValue(vis.PointToCell(pt)) & kVefSeenMask) == 0)
        return false;
    uint16_t nTerrain = 0;
    return pArea->GetSearchMap().GetCost(CAreaSearchMap::PixelToSearchCell(pt), m_terrainTable, nTerrain, 0) !=
           kVefBlocked;
}

void CVEFVidCell::Render(CGameArea* pArea, CVistaron* pView)
{
    if (VefCellsDisabled() || m_pCell == nullptr || !IsDrawable(pArea, pView))
        return;
    if ((m_header.dwBehaviour & kBehaviourDrawn) == 0)
        return;
    if (m_header.nDirections > 1)
        SetDirection(m_nComputedDirection);
    CRect rFrame;
    CPoint ptCenter;
    GetDrawRect(rFrame, ptCenter);
    const CPoint& pt = GetPosition();
    const bool bLateHeight =
        (m_header.dwBehaviour & kBehaviourSized) != 0 || (m_header.dwDisplayFlags & kDisplaySecond) != 0;
    int32_t y = bLateHeight ? pt.y : pt.y - m_header.nHeight;
    if ((m_header.dwBehaviour & kBehaviourLightLift) != 0)
        y += pArea->GetLightModifier(pt, GetListType());
    uint32_t dwFlags = m_header.dwDisplayFlags & ~(kDisplayMirror10 | kDisplayMirror20);
    // The cells are composed unmirrored around ptCenter; the view mirrors
    // the canvas and its centre when it places it, so only the world
    // rectangle is measured from the mirrored edges.
    CPoint ptPlace = ptCenter;
    const int32_t d = m_nComputedDirection;
    if ((m_header.dwDisplayFlags & kDisplayMirror10) != 0 && d > 8) {
        dwFlags |= CVistaron::kCellMirrorX;
        ptPlace.x = rFrame.Width() - ptCenter.x;
    }
    if ((m_header.dwDisplayFlags & kDisplayMirror20) != 0 && d >= 5 && d <= 11) {
        dwFlags |= CVistaron::kCellMirrorY;
        ptPlace.y = rFrame.Height() - ptCenter.y;
    }
    if (bLateHeight)
        y -= m_header.nHeight;
    const CPoint ptDraw(pt.x, y);
    CPoint ptOrigin;
    const CRect rWorld(ptDraw.x - ptPlace.x, ptDraw.y - ptPlace.y, ptDraw.x - ptPlace.x + rFrame.Width(),
                       ptDraw.y - ptPlace.y + rFrame.Height());
    if (!pView->IsWorldRectShown(rWorld, ptOrigin))
        return;

    uint32_t rgbLight = 0xFFFFFF;
    const bool bSized = (m_header.dwBehaviour & kBehaviourSized) != 0;
    if ((m_header.dwDisplayFlags & kDisplayLightTint) != 0 || bSized)
        rgbLight = pArea->GetLightColour(pt, 0);
    const uint32_t rgbOwn = m_pCell->m_rgbTint;
    if (bSized) {
        const uint32_t nGrey = uint32_t(m_header.nGrey) & 0xFF;
        m_pCell->m_rgbTint = VefModulate(nGrey | nGrey << 8 | nGrey << 16, rgbLight);
        dwFlags |= CVistaron::kCellKeepTint;
    } else {
        dwFlags |= CVistaron::kCellFirstCall;
    }
    if ((m_header.dwDisplayFlags & kDisplayLightTint) != 0)
        m_pCell->m_rgbTint = rgbLight;

    CRect rCell = rFrame;
    pView->BlitVidCellClipped(rCell, dwFlags, ptDraw, ptCenter);
    if (pView->SetCellRect(rCell, dwFlags)) {
        if ((m_header.dwDisplayFlags & kDisplaySecond) != 0 && m_pSecond != nullptr)
            pView->BlitVidCellShaded(m_pSecond.get(), ptCenter.x, ptCenter.y - m_header.nHeight, dwFlags, 0);
        if ((m_header.dwBehaviour & kBehaviourPalette) != 0 && m_pPaletteBitmap != nullptr) {
            const CBmpData* pBmp = m_pPaletteBitmap->GetBmpData();
            if (pBmp != nullptr && pBmp->GetColorTable() != nullptr)
                m_pCell->SetPalette(const_cast<uint8_t*>(pBmp->GetColorTable()), pBmp->GetColorCount(), 0);
        }
        pView->BlitVidCellShaded(m_pCell.get(), ptCenter.x, ptCenter.y, dwFlags | CVistaron::kCellFirstCall, 0);
        if (m_pThird != nullptr)
            pView->RenderCellShadedKeepPalette(m_pThird.get(), ptCenter.x, ptCenter.y,
                                               dwFlags | CVistaron::kCellFirstCall, 0);
        if ((m_header.dwBehaviour & kBehaviourNoWallCut) == 0)
            pView->CutWallsFromCell(ptDraw.x, ptDraw.y, 0, ptCenter, rWorld, false, dwFlags);
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        pView->BlitVidCell(rCell, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
    }
    if ((m_header.dwDisplayFlags & kDisplayLightTint) == 0)
        m_pCell->m_rgbTint = rgbOwn;
}

bool CVEFVidCell::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    nStrref = kCannotSaveStrref;
    return true;
}

bool CVEFVidCell::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    return true;
}

bool CVidCellResLink::CanCreateVidCell() const
{
    uint32_t dwFlags;
    return GetBehaviourFlags(dwFlags);
}

bool CVidCellResLink::GetBehaviourFlags(uint32_t& dwFlags) const
{
    dwFlags = 0;
    if (m_resRef.IsEmpty())
        return false;
    CResHelper<RES_TYPE_VVC> res;
    res.SetResRef(m_resRef);
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr || res.m_pRes->GetSize() < CVVCHeader::kSize)
        return false;
    dwFlags = ReadLE32(pData + 0x20);
    return true;
}

CVEFVidCell* CVidCellResLink::CreateVidCell() const
{
    if (m_resRef.IsEmpty())
        return nullptr;
    CResHelper<RES_TYPE_VVC> res;
    res.SetResRef(m_resRef);
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr || res.m_pRes->GetSize() < CVVCHeader::kSize)
        return nullptr;
    auto* pCell = new CVEFVidCell();
    pCell->SetHeader(CVVCHeader::Read(pData));
    pCell->m_resRef = m_resRef;
    CVisGame* pGame = Game();
    const CSpellEffectNameTable::SEntry* pEntry =
        pGame != nullptr ? pGame->GetSpellEffectNames().Find(m_resRef) : nullptr;
    if (pEntry != nullptr)
        pCell->SetSpellEffectValues(pEntry->dwFirstMask, pEntry->dwSecondMask, pEntry->nDrawLevel);
    if (!pCell->m_header.paletteBitmap.IsEmpty())
        pCell->m_header.dwBehaviour |= CVEFVidCell::kBehaviourPalette;
    return pCell;
}

// ---- Visual-effect objects ----

CVEFObject* CVEFResLink::CreateVEFObject() const
{
    if (m_resRef.IsEmpty())
        return nullptr;
    CResHelper<RES_TYPE_VEF> res;
    res.SetResRef(m_resRef);
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr)
        return nullptr;
    const uint64_t nSize = res.m_pRes->GetSize();
    if (nSize < 0x18) {
        SDL_Log("Visual effect %s: too short for its lists", static_cast<const char*>(m_resRef.GetResRefStr()));
        return nullptr;
    }
    // Both lists must lie inside the data, whole records, before any is read.
    for (uint32_t nAt : {0x08u, 0x10u}) {
        const uint64_t nOffset = ReadLE32(pData + nAt), nCount = ReadLE32(pData + nAt + 4);
        if (nCount != 0 && (nOffset > nSize || nCount > (nSize - nOffset) / CVEFComponent::kSize)) {
            SDL_Log("Visual effect %s: a component list lies past its data",
                    static_cast<const char*>(m_resRef.GetResRefStr()));
            return nullptr;
        }
    }
    auto* pObject = new CVEFObject();
    for (uint32_t nAt : {0x08u, 0x10u}) {
        const uint32_t nOffset = ReadLE32(pData + nAt), nCount = ReadLE32(pData + nAt + 4);
        for (uint32_t i = 0; i < nCount; i++) {
            const uint8_t* p = pData + nOffset + uint64_t(i) * CVEFComponent::kSize;
            CVEFComponent component;
            component.nStart = int32_t(ReadLE32(p + 0x00));
            component.nRepeat = int32_t(ReadLE32(p + 0x08));
            component.nKind = int32_t(ReadLE32(p + 0x0C));
            component.resRef = VefName(p + 0x10);  // CResRef upper-cases
            component.dwFlags = ReadLE32(p + 0x18);
            pObject->m_timeline.push_back(component);
        }
    }
    return pObject;
}

CVEFObject* CVEFObject::CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                                 const CPoint& ptTarget, int32_t nHeight, bool bFollow, int32_t nSpeed)
{
    return Create(resRef, pArea, pt, nTargetId, ptTarget, nHeight, bFollow, nSpeed, 0);
}

CVEFObject* CVEFObject::Create(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                               const CPoint& ptTarget, int32_t nHeight, bool bFollow, int32_t nSpeed, int nDepth)
{
    if (pArea == nullptr || resRef.IsEmpty())
        return nullptr;
    if (nDepth > kMaxNesting) {
        SDL_Log("Visual effect %s: visual effects nest deeper than %d; not created",
                static_cast<const char*>(resRef.GetResRefStr()), kMaxNesting);
        return nullptr;
    }
    const CPoint ptBase = ptTarget == CPoint(-1, -1) ? pt : ptTarget;
    CVEFObject* pObject = nullptr;
    CVEFVidCell* pCell = nullptr;
    if (ResourceExists(resRef, RES_TYPE_VEF)) {
        pObject = CVEFResLink(resRef).CreateVEFObject();
    } else if (ResourceExists(resRef, RES_TYPE_VVC)) {
        pObject = new CVEFObject();
        pCell = CVidCellResLink(resRef).CreateVidCell();
        if (pCell != nullptr)
            pCell->SetKind(CVEFVidCell::kKindVVC);
    } else if (ResourceExists(resRef, RES_TYPE_BAM)) {
        pObject = new CVEFObject();
        pCell = new CVEFVidCell(resRef);
        pCell->SetKind(CVEFVidCell::kKindBAM);
    }
    if (pObject == nullptr)
        return nullptr;
    pObject->m_resRef = resRef;
    pObject->m_nTargetId = nTargetId;
    pObject->m_ptBase = ptBase;
    pObject->m_nNesting = nDepth;
    int32_t nId;
    if (CObjectTable::Add(nId, pObject) != 0) {
        delete pObject;
        delete pCell;
        return nullptr;
    }
    pObject->AddToArea(pArea, pt, nHeight, kEffectList);  // registered: only placed
    if (pCell != nullptr)
        pObject->PlaceCell(pCell, 0);
    if (bFollow && nTargetId != -1) {
        pObject->m_dwFlags |= kFlagEndsWithTarget;
        pObject->m_bFollow = 1;
    }
    pObject->m_nSpeed = nSpeed;
    return pObject;
}

CVEFObject* CVEFObject::CreateGroup(int32_t nTargetId)
{
    auto* pGroup = new CVEFObject();
    pGroup->m_dwFlags |= kFlagPersistent | kFlagEndsWithTarget;
    pGroup->m_bFollow = 1;
    pGroup->m_nTargetId = nTargetId;
    int32_t nId;
    if (CObjectTable::Add(nId, pGroup) != 0) {
        delete pGroup;
        return nullptr;
    }
    return pGroup;
}

CVEFObject* CVEFObject::CreateTurned(const CResRef& animation, CGameArea* pArea, const CPoint& pt, int32_t nTargetId,
                                     uint8_t nDirection)
{
    CVEFObject* pObject = CreateAt(animation, pArea, pt, nTargetId, CPoint(-1, -1), 0, false, -1);
    if (pObject != nullptr)
        for (int32_t nId : pObject->m_components)
            if (CVEFVidCell* pCell = ResolveVefCell(nId))
                pCell->TurnTo(nDirection);
    return pObject;
}

CVEFObject::~CVEFObject()
{
    for (int32_t nId : m_components)
        if (CVEFVidCell* pCell = ResolveVefCell(nId))
            delete pCell;
}

void CVEFObject::AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType)
{
    if (GetId() == -1) {
        int32_t nId;
        if (CObjectTable::Add(nId, this) != 0) {
            delete this;
            return;
        }
    }
    CGameObject::AddToArea(pArea, pt, nHeight, nListType);
    m_nFixedX = int64_t(pt.x) * 1024;
    m_nFixedY = int64_t(pt.y) * 4 / 3 * 1024;
    m_ptPrevious = pt;
}

bool CVEFObject::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    nStrref = kCannotSaveStrref;
    return true;
}

bool CVEFObject::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    if ((m_dwFlags & kFlagPersistent) != 0)
        return true;
    RemoveAndDelete();
    return false;
}

CVEFVidCell* CVEFObject::MakeCell(const CResRef& resRef, uint8_t nBamKind)
{
    if (ResourceExists(resRef, RES_TYPE_VVC)) {
        CVEFVidCell* pCell = CVidCellResLink(resRef).CreateVidCell();
        if (pCell != nullptr)
            pCell->SetKind(CVEFVidCell::kKindVVC);
        return pCell;
    }
    if (ResourceExists(resRef, RES_TYPE_BAM)) {
        auto* pCell = new CVEFVidCell(resRef);
        pCell->SetKind(nBamKind);
        return pCell;
    }
    return nullptr;
}

bool CVEFObject::PlaceCell(CVEFVidCell* pCell, int32_t nStartTick)
{
    const CPoint& pos = GetPosition();
    const CPoint pt(pos.x + pCell->GetOffset().x, pos.y + pCell->GetOffset().y);
    if (!pCell->AddToArea(GetArea(), pt, pCell->GetHeight(), kEffectList, nStartTick))
        return false;
    m_components.push_back(pCell->GetId());
    return true;
}

bool CVEFObject::AddComponent(const CResRef& resRef)
{
    for (int32_t nId : m_components) {
        CVEFVidCell* pCell = ResolveVefCell(nId);
        if (pCell == nullptr)
            continue;
        const CResRef& name = pCell->GetResRef().IsEmpty() ? pCell->GetAnimationName() : pCell->GetResRef();
        if (name == resRef) {
            pCell->SetEnding(false);
            m_dwMask |= pCell->GetSecondMask();
            return true;
        }
    }
    if (GetArea() == nullptr)
        return false;
    CVEFVidCell* pCell = MakeCell(resRef, CVEFVidCell::kKindVVC);
    if (pCell == nullptr)
        return false;
    m_dwMask |= pCell->GetSecondMask();
    PlaceCell(pCell, m_nAge);
    return false;
}

bool CVEFObject::RemoveComponent(const CResRef& resRef, uint8_t nKind)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        CVEFVidCell* pCell = ResolveVefCell(*it);
        if (pCell == nullptr)
            continue;
        const CResRef& name = nKind == CVEFVidCell::kKindVVC ? pCell->GetResRef() : pCell->GetAnimationName();
        if (name == resRef) {
            m_components.erase(it);
            delete pCell;
            return true;
        }
    }
    return false;
}

void CVEFObject::StopAllCells()
{
    m_dwMask = 0;
    for (int32_t nId : m_components)
        if (CVEFVidCell* pCell = ResolveVefCell(nId))
            pCell->SetEnding(true);
}

void CVEFObject::CopyMaskToCells()
{
    for (int32_t nId : m_components)
        if (CVEFVidCell* pCell = ResolveVefCell(nId))
            pCell->SetOwnerMask(m_dwMask);
}

void CVEFObject::MarkComponents(uint32_t dwFlags)
{
    for (int32_t nId : m_components)
        if (CVEFVidCell* pCell = ResolveVefCell(nId))
            pCell->SetComponentFlags(pCell->GetComponentFlags() | dwFlags);
}

void CVEFObject::KeepComponents()
{
    for (int32_t nId : m_components)
        if (CVEFVidCell* pCell = ResolveVefCell(nId))
            pCell->SetKeep(m_bKeep != 0);
}

void CVEFObject::Move(const CPoint& ptTo)
{
    const CPoint& pos = GetPosition();
    m_nDirection = VefDirection(pos, ptTo, m_nDirection);
    const int64_t dx = int64_t(ptTo.x) - pos.x;
    const int64_t dy = (int64_t(ptTo.y) - pos.y) * 4 / 3;
    const int64_t nReach = int64_t(m_nSpeed) + 1;
    if (dx * dx + dy * dy * 16 / 9 <= nReach * nReach)
        return;
    if (m_nSpeed == -1) {
        CGameObject::SetPosition(ptTo);
        m_ptVelocity = CPoint(0, 0);
        m_nFixedX = int64_t(ptTo.x) * 1024;
        m_nFixedY = int64_t(ptTo.y) * 4 / 3 * 1024;
        return;
    }
    const auto dist = int64_t(std::sqrt(double(dx * dx + dy * dy)));
    int64_t vx = 1, vy = 1;
    if (dist != 0) {
        vx = dx * 1024 * m_nSpeed / dist;
        vy = dy * 1024 * m_nSpeed / dist;
    }
    const CPoint drift = VefRotate(m_ptDrift.x, m_ptDrift.y, m_nDirection);
    vx += drift.x, vy += drift.y;
    m_ptVelocity = CPoint(int32_t(std::clamp<int64_t>(vx, INT32_MIN, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(vy, INT32_MIN, INT32_MAX)));
    m_nFixedX += m_ptVelocity.x;
    m_nFixedY += m_ptVelocity.y;
    auto decay = [this](int32_t n) {
        const int64_t nDecay = std::abs(int64_t(m_nDriftDecay));
        if (std::abs(int64_t(n)) <= nDecay)
            return 0;
        return int32_t(n > 0 ? n - nDecay : n + nDecay);
    };
    m_ptDrift = CPoint(decay(m_ptDrift.x), decay(m_ptDrift.y));
    CGameObject::SetPosition(CPoint(int32_t(std::clamp<int64_t>(m_nFixedX / 1024, INT32_MIN, INT32_MAX)),
                                    int32_t(std::clamp<int64_t>(m_nFixedY * 3 / 4 / 1024, INT32_MIN, INT32_MAX))));
}

void CVEFObject::DriveCells(const CPoint& ptBase, int32_t nDirection)
{
    for (auto it = m_components.begin(); it != m_components.end();) {
        CVEFVidCell* pCell = ResolveVefCell(*it);
        if (pCell == nullptr) {
            ++it;  // ids that no longer resolve stay
            continue;
        }
        if (!pCell->IsEnding()) {
            pCell->UpdateDirection(GetPosition(), m_ptPrevious, ptBase, nDirection);
            pCell->SetPosition(GetPosition());
            if ((m_dwFlags & kFlagCellHeights) != 0 && (pCell->GetHeader().dwBehaviour & 0x4) != 0)
                pCell->SetZ(GetZ() + pCell->GetHeight());
            pCell->AdvanceFrame(m_nAge);
            if (pCell->IsDone()) {
                it = m_components.erase(it);
                delete pCell;
                continue;
            }
            ++it;
            continue;
        }
        const bool bVVC = pCell->GetKind() == CVEFVidCell::kKindVVC;
        VefPost(new CMessageVisualEffectRemoved(bVVC ? pCell->GetResRef() : pCell->GetAnimationName(),
                                                    bVVC ? CVEFVidCell::kKindVVC : CVEFVidCell::kKindBAM,
                                                    pCell->GetId(), m_nTargetId));
        it = m_components.erase(it);
        delete pCell;
    }
}

bool CVEFObject::FireTimeline(int nDepth)
{
    for (auto it = m_timeline.begin(); it != m_timeline.end();) {
        if (it->nStart > m_nAge) {
            ++it;
            continue;
        }
        const CVEFComponent component = *it;
        if (component.nKind == 1) {
            CVEFVidCell* pCell = MakeCell(component.resRef, CVEFVidCell::kKindBAM);
            if (pCell != nullptr) {
                if (pCell->GetKind() == CVEFVidCell::kKindVVC)
                    m_dwMask |= pCell->GetSecondMask();
                if ((component.dwFlags & 0x1) != 0)
                    pCell->SetSequenceFlags(pCell->GetSequenceFlags() | CVEFVidCell::kSequenceAll);
                PlaceCell(pCell, m_nAge);
            }
        } else if (component.nKind == 2) {
            if (Create(component.resRef, GetArea(), GetPosition(), m_nTargetId, m_ptBase, GetZ(), false, -1,
                       nDepth + 1) != nullptr) {
                const CString strArea = GetArea()->GetResRef().GetResRefStr();
                VefPost(new CMessageCreateVisualEffect(component.resRef, strArea, GetPosition(), m_ptBase.x,
                                                           m_ptBase.y, GetZ(), GetId(), m_nTargetId));
            }
        } else if (!VefSoundsDisabled()) {
            CSound sound(component.resRef, 0, kVefSoundChannel, true, 0);
            sound.SetFireAndForget(1);
            sound.SetChannel(kVefSoundChannel, GetArea());
            sound.PlayAt(GetPosition().x, GetPosition().y, 0, false);
        }
        if (component.nRepeat < 1) {
            it = m_timeline.erase(it);
        } else {
            it->nStart = int32_t(std::min<int64_t>(int64_t(it->nStart) + component.nRepeat, INT32_MAX));
            ++it;
        }
    }
    return true;
}

void CVEFObject::AIUpdate()
{
    if (CVisGame* pGame = Game(); pGame != nullptr && pGame->GetHaltCountdown() != 0 &&
                                 pGame->GetHaltExemptId() != GetId())
        return;
    CPoint ptTo = m_ptBase;
    int32_t nDirection = 0;
    CGameObject* pTarget = ResolveVefObject(m_nTargetId);
    if (pTarget != nullptr) {
        auto* pSprite = pTarget->GetObjectType() == kTypeSprite ? dynamic_cast<CGameSprite*>(pTarget) : nullptr;
        if (m_bFollow != 0) {
            if (pSprite != nullptr) {
                if (pSprite->GetVisualEffectId() == -1)
                    pSprite->SetVisualEffectId(GetId());
                else if (pSprite->GetVisualEffectId() != GetId()) {
                    RemoveAndDelete();
                    return;
                }
            }
            ptTo = pTarget->GetPosition();
        }
        if (pSprite != nullptr)
            nDirection = pSprite->GetFacing();
    } else if ((m_dwFlags & kFlagEndsWithTarget) != 0) {
        RemoveAndDelete();
        return;
    }
    Move(ptTo);
    DriveCells(ptTo, nDirection);
    FireTimeline(m_nNesting);
    m_nAge++;
    m_ptPrevious = GetPosition();
    if ((m_nDuration > 0 && m_nAge > m_nDuration) ||
        (m_components.empty() && m_timeline.empty() && (m_dwFlags & kFlagPersistent) == 0))
        RemoveAndDelete();
}
