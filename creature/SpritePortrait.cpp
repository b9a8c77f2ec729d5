// The creature's portrait button: its small portrait centred in the button,
// darkened when it is dead or while a script holds it, the share of its lost
// hit points multiplied over the picture (in the hit flash's colour while
// that runs), its state icons, the level-up and dialog marks, the icon of
// what it is doing, and the outline and frame around it.

#include "creature/GameSprite.h"

#include <algorithm>
#include <initializer_list>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerSettings.h"
#include "creature/SpellLink.h"
#include "screens/map/ScreenMap.h"
#include "video/VidCell.h"
#include "video/DrawLayer.h"
#include "video/VidBitmap.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

constexpr uint32_t kOutlineColour = 0x00FFFF;      // around the whole button
constexpr uint32_t kSelectedColour = 0x00FA00;     // frame of a selected character
constexpr uint32_t kOtherPlayerColour = 0xFFB7BE;  // frame of another player's character
constexpr uint32_t kDamageColour = 0x1E1E78;       // multiplied over the lost share
constexpr uint32_t kHitFlashBase = 0x1E1E00;       // the flash's damage colour without its red
constexpr uint32_t kAreaScriptPauseShown = 16;     // area flag: a script's hold darkens portraits
constexpr int32_t kIconStep = 13;                  // state icons stand this far apart
constexpr uint16_t kIconFirst = 65;                // sequence of state icon 0
constexpr uint16_t kIconLevelUp = 254;
constexpr uint16_t kIconSecondMark = 154;
constexpr uint16_t kIconDialog = 153;
// A dead character's picture is turned grey and multiplied by this dark
// tone.
constexpr uint32_t kDeadTint = 0x505050;
constexpr uint32_t kDarkFlags = VID_FLAG_GREY | VID_FLAG_TINT;
constexpr int32_t kButtonMarginX = 10;  // the picture leaves this much of the button's width
constexpr int32_t kButtonMarginY = 6;   // and of its height
// Permission kinds under which a player sees the state of another player's
// characters: the portrait kind and the one that grants everything.
constexpr int kPermissionPortraits = 3;
constexpr int kPermissionAll = 6;

CScreenBase* ActiveScreen()
{
    return g_pOstrelMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()) : nullptr;
}

// Whether the active screen shows party slot nSlot (-1 none) as the
// selected portrait.
bool IsShownSelected(CScreenBase* pScreen, int32_t nSlot)
{
    return pScreen != nullptr && nSlot != -1 && pScreen->GetPortraitSelection() == nSlot;
}

constexpr int16_t kUseItemAction = 34;  // shows the icon of the item it uses

bool IsOneOf(int16_t nId, std::initializer_list<int16_t> ids)
{
    return std::find(ids.begin(), ids.end(), nId) != ids.end();
}

// Destination x colour over the rectangle: the damage share's red.
void MultiplyRect(const CRect& r, const CRect& rClip, uint32_t rgb)
{
    if (r.Height() <= 0 || r.Width() <= 0)
        return;
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_ZERO, DRAW_BF_SRC_COLOR);
    DrawColor(rgb | 0xFF000000u);
    DrawRect(r, rClip);
    DrawDisable(GL_BLEND);
}

} // namespace

CRect CGameSprite::GetPortraitImageRect(const CPoint& pt, const CSize& size, const CSize& picture)
{
    const int32_t w = std::min(picture.cx, size.cx - kButtonMarginX);
    const int32_t h = std::min(picture.cy, size.cy - kButtonMarginY);
    const int32_t x = pt.x + (size.cx - w) / 2;
    const int32_t y = pt.y + (size.cy - h) / 2;
    return CRect(x, y, x + w, y + h);
}

uint32_t CGameSprite::ApplyPauseTone(uint32_t rgb, bool bGrey, bool bSecondTone)
{
    const int32_t l = (ColorChannel(rgb, 0) + ColorChannel(rgb, 1) + ColorChannel(rgb, 2)) / 4;
    if (bGrey)
        return uint32_t(l) * 0x010101u;
    if (bSecondTone)
        return uint32_t(std::min(l + 21, 255)) | uint32_t(l) << 8 | uint32_t(std::max(l - 32, 0)) << 16;
    return rgb;
}

int32_t CGameSprite::GetPortraitDamageHeight(int32_t nImageHeight) const
{
    const int32_t nMax = std::max<int32_t>(GetActiveStats().m_maxHitPoints, 1);
    const int32_t nMissing = (nMax - m_baseStats.m_hitPoints) * nImageHeight / nMax;
    return std::clamp(nMissing, 0, nImageHeight);
}

bool CGameSprite::IsPortraitStateShown() const
{
    if (IsLocallyControlled())
        return true;
    CVisGame* pGame = Game();
    if (pGame == nullptr || !g_pOstrelMesoth->GetNetwork().IsSessionOpen() ||
        pGame->GetGameMode().m_bArenaGame != 0)
        return false;
    const CMultiplayerPermissions& row = pGame->GetLocalPermissions();
    return g_pOstrelMesoth->GetNetwork().IsHost() || CMultiplayerSettings::GetRowPermission(row, kPermissionAll) ||
           CMultiplayerSettings::GetRowPermission(row, kPermissionPortraits);
}

uint32_t CGameSprite::GetMapMarkColour() const
{
    CVisGame* pGame = Game();
    CScreenBase* pScreen = ActiveScreen();
    const int32_t nSlot = pGame != nullptr ? pGame->GetPartySlot(GetId()) : -1;
    const bool bShownSelected = IsShownSelected(pScreen, nSlot);
    uint32_t rgb;
    switch (GetAIType().GetEnemyAlly()) {
    case 2: case 3: case 4: case 5: case 7: case 30:
        if (IsLocallyControlled())
            rgb = bShownSelected ? kSelectedColour : 0x008000;
        else
            rgb = bShownSelected ? kOtherPlayerColour : 0xC66473;
        break;
    case 254: case 255:
        rgb = 0x2000FF;
        break;
    default:
        rgb = 0xFFFF40;
        break;
    }
    if (pScreen != nullptr && nSlot != -1 && pScreen->GetPortraitHighlight() == nSlot)
        rgb = CGameSpriteMarker::Pulse(rgb, GetFrameCounter());
    return rgb;
}

uint32_t CGameSprite::GetPortraitFrameColour(bool bInGame) const
{
    uint32_t rgb = 0;
    if (bInGame) {
        const bool bHovered = GetArea() != nullptr && CGameSpriteMarker::IsUnderPointer(*this);
        if (m_nSpeakingCountdown > 0 || bHovered)
            rgb = m_marker.m_rgbColor;
        else
            rgb = IsSelected() ? kSelectedColour : 0;
    } else {
        CVisGame* pGame = Game();
        CScreenBase* pScreen = ActiveScreen();
        if (IsShownSelected(pScreen, pGame != nullptr ? pGame->GetPartySlot(GetId()) : -1)) {
            if (pScreen == g_pOstrelMesoth->GetMapScreen())
                rgb = GetMapMarkColour();
            else
                rgb = IsLocallyControlled() ? kSelectedColour : kOtherPlayerColour;
        }
    }
    const CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetHaltExemptId() == GetId() || GetActiveStats().GetStat(kStatKeepsColours) != 0)
        return rgb;
    return ApplyPauseTone(rgb, pGame->GetGreyCountdown() > 0, pGame->GetSecondToneCountdown() > 0);
}

void CGameSprite::RenderPortrait(const CPoint& pt, const CSize& size, bool bPressed, bool bOutline, bool bInGame,
                                 const CRect& rClip, bool bFrame)
{
    // The control draws its own pressed state around the picture.
    (void)bPressed;
    m_nPortraitDraws++;
    CVidBitmap bitmap;
    m_lastPortrait = GetPortraitSmall();
    bitmap.SetResRef(m_lastPortrait);
    const uint16_t nBits = m_lastPortrait.IsEmpty() ? 0 : bitmap.GetBitCount();
    if (nBits != 24 && nBits != 8) {
        m_lastPortrait = "noportsm";
        bitmap.SetResRef(m_lastPortrait);
    }
    CSize picture;
    const bool bPicture = bitmap.GetImageDimensions(picture);
    const CRect rImage = GetPortraitImageRect(pt, size, bPicture ? picture : CSize(0, 0));
    if (bPicture)
        DrawPortraitPicture(bitmap, picture, rImage, rClip);
    if (bOutline)
        DrawRectOutline(CRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy), rClip, kOutlineColour);
    const uint32_t rgbFrame = bFrame ? GetPortraitFrameColour(bInGame) : 0;
    // The frame runs one pixel outside the picture, clear of its edges.
    if (rgbFrame != 0)
        DrawRectOutline(CRect(rImage.left - 1, rImage.top - 1, rImage.right + 1, rImage.bottom + 1), rClip, rgbFrame);
    DrawPortraitIcons(rImage, rClip, IsPortraitStateShown());
}

uint32_t CGameSprite::GetPortraitDamageColour() const
{
    return m_bHitFlashOn != 0 ? (uint32_t(m_nHitFlashLevel + 120) & 0xFF) | kHitFlashBase : kDamageColour;
}

std::vector<CPoint> CGameSprite::GetPortraitIconPoints(const CRect& rImage, int32_t nIcons)
{
    std::vector<CPoint> points;
    CPoint pt(rImage.left, rImage.bottom);
    for (int32_t n = 0; n < nIcons; n++) {
        points.push_back(pt);
        pt.x += kIconStep;
        if (pt.x > rImage.right - kIconStep)
            pt = CPoint(rImage.left, pt.y - kIconStep);
    }
    return points;
}

void CGameSprite::DrawPortraitIcons(const CRect& rImage, const CRect& rClip, bool bShowState)
{
    CResRef name;
    name = "STATES";
    CVidCell icons(name);
    const uint16_t nSequences = icons.GetNumberSequences();
    auto draw = [&](uint16_t nSequence, const CPoint& pt) {
        if (nSequence >= nSequences)
            return;
        icons.SequenceSet(nSequence);
        icons.FrameSet(0);
        CPoint ptCenter;
        CSize frame;
        if (!icons.GetCurrentCenterPoint(ptCenter) || !icons.GetCurrentFrameSize(frame))
            return;
        // Each icon's frame rests on the point: its bottom-left corner there.
        icons.Render(pt.x + ptCenter.x, pt.y - frame.cy + ptCenter.y, rClip, nullptr, 0, VID_DRAW_BLEND_ALPHA, -1);
        m_nPortraitIconsDrawn++;
    };
    if (bShowState) {
        std::vector<uint16_t> shown;
        for (uint32_t nIcon : m_portraitIcons)
            if (nIcon + kIconFirst < nSequences)
                shown.push_back(uint16_t(nIcon + kIconFirst));
        const std::vector<CPoint> points = GetPortraitIconPoints(rImage, int32_t(shown.size()));
        for (size_t n = 0; n < shown.size(); n++)
            draw(shown[n], points[n]);
        if (m_bLevelUp != 0)
            draw(kIconLevelUp, CPoint(rImage.right - kIconStep, rImage.top + kIconStep));
        DrawPortraitActionIcon(rImage, rClip);
    }
    const CPoint ptMark(rImage.left + kIconStep, rImage.top + kIconStep);
    if (m_bSecondPortraitMark != 0)
        draw(kIconSecondMark, ptMark);
    if (m_bDialogMark != 0)
        draw(kIconDialog, ptMark);
}

CResRef CGameSprite::GetPortraitActionIcon() const
{
    const CScriptAction& action = GetCurrentAction().GetActionId() != 0 || GetQueueLength() == 0
                                      ? GetCurrentAction()
                                      : GetQueuedAction(0);
    const int16_t nId = action.GetActionId();
    CResRef icon;
    int nSlot = -1;
    if (IsOneOf(nId, {3, 105, 134})) {  // the attacks
        if (m_equipment.m_selectedWeapon == CGameSpriteEquipment::kFistSlot)
            return icon = "IFIST";
        nSlot = m_equipment.m_selectedWeapon;
    } else if (IsOneOf(nId, {31, 95, 191, 192})) {  // the casts
        CResRef spell;
        spell = action.GetString1();
        const CSpellLink link(spell);
        // The ability is read from the loaded spell only: load it first.
        if (const uint8_t* pAbility = link.IsValid() ? link.GetAbility(0) : nullptr)
            icon.SetResRef(pAbility + kAbilityIcon);
        return icon;
    } else if (nId == kUseItemAction) {
        CResRef item;
        item = action.GetString1();
        nSlot = item.IsEmpty() ? action.GetInt1() : FindItemSlot(item, 0, false, false);
    }
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots || m_equipment.m_items[nSlot] == nullptr)
        return icon;
    return m_equipment.m_items[nSlot]->GetIcon();
}

void CGameSprite::DrawPortraitActionIcon(const CRect& rImage, const CRect& rClip) const
{
    const CResRef icon = GetPortraitActionIcon();
    if (icon.IsEmpty())
        return;
    CVidCell cell(icon);
    CPoint ptCenter;
    CSize frame;
    if (!cell.GetCurrentCenterPoint(ptCenter) || !cell.GetCurrentFrameSize(frame))
        return;
    // The frame's top-right corner on the picture's.
    cell.Render(rImage.right - frame.cx + ptCenter.x, rImage.top + ptCenter.y, rClip, nullptr, 0,
                VID_DRAW_BLEND_ALPHA, -1);
}

void CGameSprite::DrawPortraitPicture(CVidBitmap& bitmap, const CSize& picture, const CRect& rImage,
                                      const CRect& rClip)
{
    const bool bDead = !IsAlive() || m_baseStats.m_hitPoints < 1;
    const bool bShown = IsPortraitStateShown();
    CVisGame* pGame = Game();
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    const bool bHeld = bShown && m_nScriptPauseTime > 0 && pVisible != nullptr &&
                       (pVisible->GetHeaderFlags() & kAreaScriptPauseShown) != 0;
    const bool bDark = bDead || bHeld;
    bitmap.m_rgbTint = kDeadTint;
    // The one-pixel border of edge pixels keeps the scaled edges from
    // sampling a neighbour's texels.
    if (!bitmap.PrepareTexture(VID_FLAG_BITMAP_BORDER | (bDark ? kDarkFlags : 0)))
        return;
    DrawSetWhite(0);
    DrawTexturedRectScaled(rImage, CRect(1, 1, 1 + picture.cx, 1 + picture.cy), rClip);
    if (!bShown)
        return;
    if (!bDark) {
        const int32_t nDamage = GetPortraitDamageHeight(rImage.Height());
        MultiplyRect(CRect(rImage.left, rImage.bottom - nDamage, rImage.right, rImage.bottom), rClip,
                     GetPortraitDamageColour());
    }
}
