// The creature's portrait button: its small portrait centred in the button,
// darkened when it is dead, the share of its lost hit points multiplied over
// the picture in red, the icon of what it is doing in the picture's corner,
// and the outline and frame around it.
//
// Not drawn yet, for want of what they show: the state icons, the level-up
// mark and the dialog marks (the creature keeps no icon list and no such
// flags), the darkening while a script holds the creature, the hit flash in
// the damage colour, and the marker colour of a hovered or speaking
// character's frame.

#include "creature/GameSprite.h"

#include <algorithm>
#include <initializer_list>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "game/VisGame.h"
#include "creature/SpellLink.h"
#include "screens/ScreenMap.h"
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
// A dead character's picture is turned grey and multiplied by this dark
// tone.
constexpr uint32_t kDeadTint = 0x505050;
constexpr uint32_t kDarkFlags = VID_FLAG_GREY | VID_FLAG_TINT;
constexpr int32_t kButtonMarginX = 10;  // the picture leaves this much of the button's width
constexpr int32_t kButtonMarginY = 6;   // and of its height
constexpr int kStatKeepsColours = 197;  // the creature keeps its colours while the game is halted
constexpr int32_t kPulseFrames = 20;    // one pulse of a highlighted portrait's mark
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

// The channel-wise pulse of a highlighted portrait's mark at step t of 20:
// in from black, up to white, back down, out to black.
uint32_t PulseColour(uint32_t rgb, int32_t t)
{
    uint32_t out = 0;
    for (int32_t c = 0; c < 3; c++) {
        const int32_t v = ColorChannel(rgb, c);
        int32_t p;
        if (t < 5)
            p = v * t / 5;
        else if (t < 10)
            p = v + (t - 5) * (255 - v) / 5;
        else if (t < 15)
            p = 255 - (t - 10) * (255 - v) / 5;
        else
            p = v - (t - 15) * v / 5;
        out |= uint32_t(std::clamp(p, 0, 255)) << (8 * c);
    }
    return out;
}

constexpr int16_t kUseItemAction = 34;  // shows the icon of the item it uses
constexpr uint32_t kAbilityIcon = 0x04;  // the icon's name in a spell ability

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
    const uint8_t* pGranted = pGame->GetLocalPermissions().m_permissions;
    return g_pOstrelMesoth->GetNetwork().IsHost() || pGranted[kPermissionAll] != 0 ||
           pGranted[kPermissionPortraits] != 0;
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
        rgb = PulseColour(rgb, int32_t(GetFrameCounter() % kPulseFrames));
    return rgb;
}

uint32_t CGameSprite::GetPortraitFrameColour(bool bInGame) const
{
    uint32_t rgb = 0;
    if (bInGame) {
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
        if (const uint8_t* pAbility = CSpellLink(spell).GetAbility(0))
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
    bitmap.m_rgbTint = kDeadTint;
    // The one-pixel border of edge pixels keeps the scaled edges from
    // sampling a neighbour's texels.
    if (!bitmap.PrepareTexture(VID_FLAG_BITMAP_BORDER | (bDead ? kDarkFlags : 0)))
        return;
    DrawSetWhite(0);
    DrawTexturedRectScaled(rImage, CRect(1, 1, 1 + picture.cx, 1 + picture.cy), rClip);
    if (!IsPortraitStateShown())
        return;
    if (!bDead) {
        const int32_t nDamage = GetPortraitDamageHeight(rImage.Height());
        MultiplyRect(CRect(rImage.left, rImage.bottom - nDamage, rImage.right, rImage.bottom), rClip, kDamageColour);
    }
    DrawPortraitActionIcon(rImage, rClip);
}
