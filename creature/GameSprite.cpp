#include "creature/GameSprite.h"

#include <SDL.h>

#include <cstring>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/AreaActor.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "resource/TlkTable.h"
#include "game/VisGame.h"
#include "projectile/ParticleEmitter.h"
#include "video/VidCell.h"

CGameSprite::CGameSprite()
{
    m_nObjectType = kTypeSprite;
    m_equipment.m_pOwner = this;
}

// In this order: the effects turned away, the effects of both lists, the path walked and its
// request, the local variables, then the items the record filled and an
// item left waiting for the inventory screen; the members follow in reverse
// order of declaration (the spell entries and memorisation records among
// them).
CGameSprite::~CGameSprite()
{
    // A creature's effects lie wherever their blocks were free, and a
    // teardown soon after many builds finds them out of the caches: asked
    // for all at once, they arrive together instead of one per deletion.
    for (const auto& pEffect : m_timedEffects)
        __builtin_prefetch(pEffect.get(), 1);
    m_repelledEffects.Clear();
    m_equippedEffects.RemoveAll();
    m_timedEffects.RemoveAll();
    FreePath();
    DiscardPathRequest();
    m_pLocalVariables.reset();
    // The rest of what ClearRecordData would do is left to the members' own
    // destructors: emptying the spell lists first, and zeroing the record's
    // header, only wrote to memory that a teardown long after the build
    // finds out of the caches.
    ClearEquipment(false);
    delete m_equipment.m_pPendingInventoryObject;
    m_equipment.m_pPendingInventoryObject = nullptr;
}

CVidCell& CGameSprite::GetOverlayCell(int n)
{
    const int nIndex = OverlayIndex(n);
    if (m_pOverlayCells == nullptr)
        MakeOverlayCells();
    if ((m_nOverlaysUnlinked & (1u << nIndex)) != 0)
        LinkOverlayCell(nIndex);
    return m_pOverlayCells[nIndex];
}

const CResRef& CGameSprite::GetOverlayResRef(int n) const
{
    // Naming a cell changes nothing a caller can see but the name.
    return const_cast<CGameSprite*>(this)->GetOverlayCell(n).m_cResCell.m_resRef;
}

const CTlkString& CGameSprite::GetSoundSetText(int nSlot) const
{
    static const CTlkString kNone;
    return nSlot >= 0 && nSlot < kSoundSetSlots ? m_soundSet[size_t(nSlot)] : kNone;
}

CResRef CGameSprite::GetPortraitSmall() const
{
    CResRef resRef;
    resRef.CopyResRef(reinterpret_cast<const uint8_t*>(m_baseStats.m_portraitSmall));
    return resRef;
}

CResRef CGameSprite::GetPortraitLarge() const
{
    CResRef resRef;
    resRef.CopyResRef(reinterpret_cast<const uint8_t*>(m_baseStats.m_portraitLarge));
    return resRef;
}

void CGameSprite::SetAITypeEx(const CObjectSpecifier& typeAI, bool bBase, bool bOriginal)
{
    SetAIType(typeAI, 0);
    if (bBase)
        m_typeAIBase = typeAI;
    if (bOriginal)
        m_typeAIOriginal = typeAI;
}

void CGameSprite::RestoreGeneral()
{
    m_typeAI.SetGeneral(m_typeAIBase.GetGeneral());
    m_typeAIOriginal.SetGeneral(m_typeAIBase.GetGeneral());
}

[[gnu::hot]] void CGameSprite::RestoreTypeAI()
{
    const uint8_t nGeneral = m_typeAIBase.GetGeneral();
    m_typeAI = m_typeAIOriginal;
    m_typeAIBase = m_typeAIOriginal;
    m_typeAIBase.SetGeneral(nGeneral);
}


// The colour table at its major colour, the third of the record's seven.
uint32_t CGameSprite::GetNameColor() const
{
    return CGameSpriteMarker::GetColorTableEntry(m_baseStats.m_colors[2]);
}

// The record's strref is the slot's: the creature's next record keeps it.
void CGameSprite::SetSoundSetEntry(uint8_t nSlot, uint32_t nStrref)
{
    if (nSlot >= kSoundSetSlots)
        return;
    m_baseStats.m_speech[nSlot] = nStrref;
}


void CGameSprite::RemoveEffects(uint16_t nOpcode)
{
    m_equippedEffects.RemoveEffects(*this, nOpcode, nullptr);
    m_timedEffects.RemoveEffects(*this, nOpcode, nullptr);
}

[[gnu::hot]] uint32_t CGameSprite::GetKit() const
{
    constexpr uint32_t kNoKit = 0x4000;
    const uint32_t nKit = GetKitRaw();
    if ((nKit & kNoKit) == 0 || (nKit & ~kNoKit) == 0)
        return nKit;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return nKit;
    int32_t nFlags = 0;
    CGameRules::Scan(pGame->GetRules().GetKitListTable().GetAt(CPoint(6, int(nKit & ~kNoKit))), nFlags);
    return uint32_t(nFlags);
}
