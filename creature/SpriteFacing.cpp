// How a creature faces and what its animation shows: the direction between
// two points, turning (at once or step by step through the per-tick
// update), and the sequence change with its armour, fall and ambient sounds
// and the random choice of an attack motion.

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimation7000.h"
#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "sound/SoundMixer.h"

namespace {

constexpr uint32_t kStateFrozenDeath = 0x40;  // these two keep the sequence they have
constexpr uint32_t kStateStoneDeath = 0x80;
constexpr int kFallChannel = 15;
constexpr int kAmbientChannelParty = 18;
constexpr int kAmbientChannelOthers = 19;
constexpr uint16_t kFinalFightAnimation = 0x7F3D;
constexpr int kAttackMotions = 6;      // 16-bit percentages at ability offset 0x2C
constexpr int kAttackMotionOffset = 0x2C;

enum : int16_t {
    kSeqAttack = 0, kSeqAwake = 1, kSeqDamage = 4, kSeqDie = 5, kSeqReady = 7, kSeqShoot = 8,
    kSeqDead = 9, kSeqWalk = 10, kSeqSlash = 11, kSeqBackslash = 12, kSeqJab = 13, kSeqSleep = 16,
};

// 32-bit products as the game's words hold them: a wrap rather than an
// overflow for points far apart.
int32_t Product32(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

// The distance along one axis in the same 32-bit words: a point sent from
// afar (a peer's message holds any value) wraps instead of overflowing.
int32_t Distance32(int32_t from, int32_t to)
{
    const uint32_t d = uint32_t(to) - uint32_t(from);
    return int32_t(int32_t(d) < 0 ? 0u - d : d);
}

bool HasSoundName(const char* psz)
{
    return psz[0] != '\0';
}

}  // namespace

uint16_t CGameSprite::GetDirection(const CPoint& from, const CPoint& to)
{
    if (from == to)
        return 0;
    const int32_t ax = Distance32(from.x, to.x);
    const int32_t ay = Distance32(from.y, to.y);
    // The slope tests in order, each with the direction of the four sides:
    // left above, right above, left below, right below (level counts below
    // and right).
    static constexpr struct {
        int32_t m_nY, m_nX;  // holds when m_nY * ay <= m_nX * ax
        uint16_t m_directions[4];
    } kSlopes[] = {
        {27, 6, {4, 12, 4, 12}},
        {27, 16, {5, 11, 3, 13}},
        {24, 38, {6, 10, 2, 14}},
        {7, 38, {7, 9, 1, 15}},
    };
    const int nSide = (to.x >= from.x ? 1 : 0) + (to.y >= from.y ? 2 : 0);
    for (const auto& slope : kSlopes)
        if (Product32(slope.m_nY, ay) <= Product32(slope.m_nX, ax))
            return slope.m_directions[nSide];
    return nSide < 2 ? 8 : 0;
}

uint16_t CGameSprite::GetDirectionTo(const CPoint& pt) const
{
    const CPoint& pos = GetPosition();
    if (pt == pos)
        return m_nDesiredDirection;
    return GetDirection(CPoint(pos.x, Product32(pos.y, 4) / 3), CPoint(pt.x, Product32(pt.y, 4) / 3));
}

void CGameSprite::SetDirection(uint16_t nDirection)
{
    m_nDesiredDirection = nDirection;
    const int32_t d = int32_t(m_nDesiredDirection) - int32_t(m_nDirection);
    int16_t nStep = d < 1 ? -1 : 1;
    if (d >= 9 || d <= -8)
        nStep = int16_t(-nStep);
    const bool bHalfTurn = d == 8 || d == -8;
    m_nTurnStep = nStep;
    m_nTurnPause = bHalfTurn ? 4 : 0;
    if (m_nCurrentSequence != kSeqWalk || m_bWalkingBackwards == 0)
        return;
    // A creature walking backwards keeps facing forward: the half turn of
    // its way is no turn of its body.
    if (bHalfTurn) {
        m_nDesiredDirection = uint16_t((m_nDesiredDirection + 8) % 16);
        m_nTurnStep = int16_t(-m_nTurnStep);
    } else {
        m_bWalkingBackwards = 0;
    }
}

void CGameSprite::SetFacing(int32_t nDirection)
{
    m_nDesiredDirection = m_nDirection = uint16_t(nDirection & 15);
    m_animation.SetOrientation(int16_t(m_nDirection));
    if (IsBlurShown())
        ResetBlurOrigin();
}

void CGameSprite::ResetBlurOrigin()
{
    m_ptPrevPos = GetPosition();
    const int32_t s = m_animation.GetMoveScale();
    const int32_t s34 = (3 * s) >> 2;
    const uint16_t d = m_nDirection;
    if (d >= 2 && d <= 7)
        m_ptPrevPos.x += s;
    else if (d >= 10)
        m_ptPrevPos.x -= s;
    if (d >= 6 && d <= 11)
        m_ptPrevPos.y += s34;
    else if (d <= 3 || d >= 14)
        m_ptPrevPos.y -= s34;
}

int32_t CGameSprite::GetDistancePriority(const CPoint& pt)
{
    CPoint listener;
    int z = 0;
    CSoundMixer* pMixer = g_pMesoth != nullptr ? g_pMesoth->GetSoundMixer() : nullptr;
    if (pMixer != nullptr)
        pMixer->GetListenPosition(listener, z);
    const int64_t dx = int64_t(pt.x) - listener.x, dy = int64_t(pt.y) - listener.y;
    const int64_t p = 99 - ((dx * dx / 256 + dy * dy / 144) * 99) / 6400;
    return p < 0 ? 0 : int32_t(p);
}

bool CGameSprite::IsFlying() const
{
    constexpr uint8_t kMoveFlying = 2;
    return m_animation.GetMoveType() == kMoveFlying;
}

bool CGameSprite::AreMovementSoundsMuted(bool bByHostiles) const
{
    if ((GetActiveStats().m_generalState & kStateSilenced) != 0)
        return true;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return false;
    const CGameOptions& options = pGame->GetOptions();
    const CGameArea* pArea = GetArea();
    if (options.m_bDisableFootStepsDuringCombat != 0 && pArea != nullptr &&
        (bByHostiles ? pArea->m_nHostileCount[0] > 0 : pArea->GetSongTimer() > 0))
        return true;
    return pGame->GetPartySlot(GetId()) != -1 && !options.GetFootstepSoundsOn();
}

void CGameSprite::UpdateAmbientSound(bool bStop)
{
    if (bStop) {
        m_sndAmbient.Stop();
        return;
    }
    char szName[9] = {};
    m_animation.GetSndAmbient(szName);
    const bool bPlaying = m_sndAmbient.IsSoundPlaying(false) != 0;
    if (!bPlaying && HasSoundName(szName)) {
        CVisGame* pGame = Game();
        const bool bParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
        m_sndAmbient.SetResRef(ResRefOf(szName));
        m_sndAmbient.SetLooping(1);
        m_sndAmbient.SetChannel(bParty ? kAmbientChannelParty : kAmbientChannelOthers, GetArea());
        m_sndAmbient.PlayAt(GetPosition().x, GetPosition().y, GetZ(), false);
    } else if (bPlaying && !HasSoundName(szName)) {
        m_sndAmbient.Stop();
    }
}

// Steps 3 to 5 of a sequence change: the armour, fall and ambient sounds.
void CGameSprite::PlaySequenceSounds(int16_t nSequence)
{
    const bool bChanged = nSequence != m_nCurrentSequence;
    const bool bSilent = (GetActiveStats().m_generalState & kStateSilenced) != 0;
    const bool bMuted = AreMovementSoundsMuted(false);
    CVisGame* pGame = Game();
    const bool bInView = GetArea() != nullptr && pGame != nullptr && pGame->GetVisibleArea() == GetArea();
    const CPoint& pos = GetPosition();
    CCreatureAnimation* pAnimation = m_animation.GetAnimation();
    const int32_t nHeight = pAnimation != nullptr ? pAnimation->GetHeightOffset() : 0;
    char szName[9] = {};
    if (!bMuted && bChanged && bInView) {
        m_nArmorSoundIndex ^= 1;
        CSound& armour = m_sndSequence[m_nArmorSoundIndex];
        armour.Stop();
        if (HasSoundName(m_animation.GetSndArmor(szName))) {
            armour.SetResRef(ResRefOf(szName));
            armour.SetChannel(kArmorChannel, GetArea());
            armour.SetPriority(GetDistancePriority(pos));
            armour.PlayAt(pos.x, pos.y, nHeight, false);
        }
    }
    if (!bSilent && bChanged && (nSequence == kSeqDie || nSequence == kSeqSleep) && bInView &&
        m_sndFall.IsSoundPlaying(false) == 0 && HasSoundName(m_animation.GetSndFall(szName))) {
        m_sndFall.SetResRef(ResRefOf(szName));
        m_sndFall.SetChannel(kFallChannel, GetArea());
        m_sndFall.SetPriority(GetDistancePriority(pos));
        m_sndFall.PlayAt(pos.x, pos.y, GetZ(), false);
    }
    if (bMuted) {
        UpdateAmbientSound(true);
    } else if (bChanged && GetArea() != nullptr) {
        const bool bQuiet = nSequence == kSeqAwake || nSequence == kSeqDie || nSequence == kSeqDead ||
                            nSequence == kSeqWalk || nSequence == kSeqSleep;
        UpdateAmbientSound(bQuiet);
    }
}

// The motion of an attack: the animation 0x7F3D draws its own four, every
// other animation takes the weapon ability's six percentages in order.
int16_t CGameSprite::PickAttackSequence()
{
    const CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % CGameSpriteEquipment::kSlots];
    const uint8_t* pAbility = nullptr;
    if (pWeapon == nullptr)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 0);
    else
        pAbility = pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility);
    const int32_t r = RandomRange(100);
    if (m_animation.GetAnimationId() == kFinalFightAnimation) {
        if (r < 25)
            return kSeqSlash;
        if (r < 50)
            return kSeqBackslash;
        if (r < 75)
            return kSeqJab;
        auto* pFamily = dynamic_cast<CCreatureAnimation7000*>(m_animation.GetAnimation());
        if (pFamily != nullptr) {
            pFamily->SetShootBamSequence(r < 88 ? 3 : 4);
            pFamily->SetShootSplitBamCode(r < 88 ? '3' : '4');
        }
        return kSeqShoot;
    }
    int32_t nSum = 0;
    for (int n = 0; n < kAttackMotions && pAbility != nullptr; n++) {
        nSum += pAbility[kAttackMotionOffset + 2 * n] | (pAbility[kAttackMotionOffset + 2 * n + 1] << 8);
        if (r < nSum)
            return n == 0 ? kSeqSlash : n == 1 ? kSeqBackslash : n == 2 ? kSeqJab : kSeqAttack;
    }
    return kSeqReady;
}

void CGameSprite::SetSequence(int16_t nSequence)
{
    if (nSequence == m_nCurrentSequence && nSequence != kSeqReady)
        return;
    if ((GetActiveStats().m_generalState & (kStateFrozenDeath | kStateStoneDeath)) != 0) {
        if (m_nCurrentSequence == -1)
            m_nCurrentSequence = m_animation.SetSequence(kSeqDie);
        return;
    }
    PlaySequenceSounds(nSequence);
    const uint16_t nDirection = nSequence == kSeqWalk ? m_nDirection : uint16_t(m_nDirection & ~1);
    if (nSequence == kSeqAttack) {
        nSequence = PickAttackSequence();
    } else if (nSequence == kSeqDamage) {
        SetHitFlash(true);
        if (CVisGame* pGame = Game())
            pGame->UpdatePortraitById(GetId(), 1);
    } else if (nSequence == kSeqDead) {
        m_nDeadTwitches = 0;
    }
    m_nCurrentSequence = m_animation.SetSequence(uint16_t(nSequence));
    m_animation.ClearSoundList(m_nCurrentSequence != 0 ? m_nCurrentSequence : nSequence);
    if (m_nDesiredDirection == m_nDirection)
        m_nDesiredDirection = nDirection;
    if (m_nDirection != nDirection) {
        m_nDirection = nDirection;
        m_animation.SetOrientation(int16_t(nDirection));
    }
}
