// The projectile factory: a number becomes a built-in class, a visual
// missile of the "VEFProj" table, a projectile resource of the "Projectl"
// table, or the plain projectile without a visual.

#include <array>
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "projectile/Projectile.h"
#include "projectile/ProjectileArea.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/ProjectileMulti.h"
#include "projectile/ProjectileFall.h"
#include "projectile/ProjectileSpellVisuals.h"
#include "projectile/ProjectileBeam.h"
#include "projectile/ProjectileCone.h"
#include "projectile/ProjectileLightning.h"
#include "projectile/ProjectileResource.h"
#include "resource/MappedFile.h"
#include "script/GameAIObject.h"
#include "script/IdsTable.h"

// ---- The resource link ----

CProjectileResource::CProjectileResource(const CResRef& resRef)
{
    m_res.SetResRef(resRef);
    m_pData = static_cast<const uint8_t*>(m_res.Demand());
}

const uint8_t* CProjectileResource::GetData() const
{
    return m_pData != nullptr ? m_pData + pro_layout::kRecordStart : nullptr;
}

uint32_t CProjectileResource::GetDataSize() const
{
    if (m_pData == nullptr)
        return 0;
    const uint32_t nSize = m_res.m_pRes->GetSize();
    return nSize > pro_layout::kRecordStart ? nSize - pro_layout::kRecordStart : 0;
}

namespace {

// The built-in classes. Until a family's class is built, its rows make the
// plain projectile with the row's index, aim and sounds.
enum class EProjectileClass : uint8_t {
    None, BurningHands, SkyStrike, Cone, Lightning, SmokeJet, MagicMissile, FireBolt, MagicMissileMulti,
    ColorSpray, Scorch, DimensionDoor, SchoolCast, SpellHit, Exploding, Special, IceScorch, LightningBounce,
    LightningStorm,
};

// How a row picks its target specifier from the source's enemy-ally value.
enum class ESpecifierRule : uint8_t {
    Keep,        // the class's own
    OtherSide,   // 200 for values to 199, else 199
    Opponents,   // 200 for values to 30, 30 from 200, else 0
};

// One row of the built-in table: indexes first..last.
struct CBuiltInRow {
    uint16_t m_nFirst, m_nLast;      // the indexes it covers
    EProjectileClass m_class;        // the class built
    const char* m_pszCell;           // first name argument (cell, BAM), or null
    const char* m_pszSound;          // sound argument of the constructor, or null
    const char* m_pszPalette;        // palette argument, or null
    int16_t m_args[3];               // further constructor arguments, by class
    uint8_t m_bAim;                  // aim at creature height
    uint8_t m_bKeepSounds;           // the factory writes no sound names
    const char* m_pszTravel;         // travel sound, or null (the constructor's sound stays)
    const char* m_pszArrival;        // arrival sound, or null
    uint8_t m_bDoubleSpeed;          // speed doubled
    ESpecifierRule m_specifier;      // target specifier from the source
};

using C = EProjectileClass;
using S = ESpecifierRule;

// By index; the per-index cells and palettes of 110-147 and 195-202 are
// picked by BuiltInArgs.
constexpr CBuiltInRow kBuiltIns[] = {
    {0, 0, C::None, nullptr, nullptr, nullptr, {}, 0, 1, nullptr, nullptr, 0, S::Keep},
    {21, 21, C::BurningHands, nullptr, nullptr, nullptr, {}, 1, 0, "TRA_30", nullptr, 0, S::Keep},
    {22, 22, C::SkyStrike, "SKYBOLT", nullptr, nullptr, {255, 1, 30}, 0, 0, "EFF_P19", nullptr, 0, S::Keep},
    {24, 24, C::Cone, nullptr, nullptr, nullptr, {}, 1, 0, "TRA_08", nullptr, 0, S::Keep},
    {25, 25, C::Cone, nullptr, nullptr, nullptr, {0, 67}, 1, 0, "EFF_M20", nullptr, 0, S::Keep},
    {39, 39, C::Lightning, nullptr, nullptr, nullptr, {}, 1, 0, "TRA_09", nullptr, 0, S::Keep},
    {44, 44, C::SmokeJet, "Spsmkjet", nullptr, nullptr, {8, 0}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {65, 65, C::SkyStrike, "HLYMITE", nullptr, nullptr, {255, 1, 30}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {66, 66, C::SkyStrike, "FlmStrk", nullptr, nullptr, {255, 0, 30}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {67, 77, C::MagicMissile, nullptr, nullptr, nullptr, {-66, 1}, 1, 0, "TRA_22", nullptr, 0, S::Keep},
    {78, 78, C::FireBolt, nullptr, nullptr, nullptr, {}, 0, 1, nullptr, nullptr, 0, S::Keep},
    {80, 90, C::MagicMissileMulti, nullptr, nullptr, nullptr, {-79, 1}, 0, 1, nullptr, nullptr, 0, S::OtherSide},
    {96, 96, C::ColorSpray, nullptr, nullptr, nullptr, {}, 1, 0, "TRA_05", nullptr, 0, S::Keep},
    {108, 108, C::Scorch, "spscorch", nullptr, nullptr, {}, 1, 0, "EFF_M20", nullptr, 0, S::Keep},
    {109, 109, C::DimensionDoor, "SPDimDr", nullptr, nullptr, {0, 0}, 0, 0, "EFF_M09", nullptr, 0, S::Keep},
    {110, 117, C::SchoolCast, nullptr, nullptr, nullptr, {8, 50, 0}, 1, 0, nullptr, nullptr, 0, S::Keep},
    {118, 141, C::SpellHit, nullptr, nullptr, nullptr, {8, 0}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {142, 142, C::Exploding, nullptr, nullptr, nullptr, {1, 67}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {143, 143, C::Exploding, nullptr, nullptr, nullptr, {1, 65}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {144, 144, C::Exploding, nullptr, nullptr, nullptr, {1, 69}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {145, 145, C::SkyStrike, "FlmStrk", nullptr, nullptr, {255, 0, 30}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {146, 146, C::SkyStrike, "HLYMITE", nullptr, nullptr, {255, 1, 30}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {147, 147, C::SpellHit, "SHAir", nullptr, "SHAir7", {8, 0}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {188, 188, C::Special, "ACOWG1", nullptr, nullptr, {1, 0, 10}, 1, 0, "AMB_E42A", "AMB_E42A", 1, S::Keep},
    {190, 190, C::IceScorch, "spscoric", nullptr, nullptr, {}, 1, 0, "TRA_08", nullptr, 0, S::Keep},
    {194, 194, C::SkyStrike, "HLYMITE", nullptr, nullptr, {255, 1, 30}, 0, 0, "EFF_M10", nullptr, 0, S::Keep},
    {195, 202, C::SpellHit, "SHAREA", nullptr, nullptr, {8, 0}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {205, 205, C::LightningBounce, nullptr, nullptr, nullptr, {1}, 1, 0, "TRA_09", nullptr, 0, S::Keep},
    {206, 206, C::LightningStorm, nullptr, nullptr, nullptr, {1}, 0, 1, nullptr, nullptr, 0, S::Keep},
    {207, 207, C::SpellHit, "SPFDEATH", "EFF_P17", nullptr, {8, 0}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {241, 241, C::SkyStrike, "SPHOLYMT", "EFF_P78", nullptr, {255, 1, 30}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {254, 254, C::SkyStrike, "SPgenHLa", nullptr, nullptr, {255, 1, 29}, 0, 0, nullptr, nullptr, 0, S::Keep},
    {265, 265, C::Special, "SPCOMTRV", nullptr, nullptr, {1, 1, -40}, 1, 0, "EFF_M20", "EFF_M21", 1,
     S::Opponents},
};

constexpr uint16_t kBuiltInLimit = 267;  // indexes 0..266 may be built in

// Row by index, null for an index without a built-in class.
const std::array<const CBuiltInRow*, kBuiltInLimit>& BuiltInRows()
{
    static const std::array<const CBuiltInRow*, kBuiltInLimit> rows = [] {
        std::array<const CBuiltInRow*, kBuiltInLimit> a{};
        for (const CBuiltInRow& row : kBuiltIns)
            for (uint16_t n = row.m_nFirst; n <= row.m_nLast; n++)
                a[n] = &row;
        return a;
    }();
    return rows;
}

// The cell and palette a row's index gives the spell-hit and school rows
// (index 147 is listed with its own).
struct CBuiltInNames {
    CString strCell;     // first name argument
    CString strPalette;  // palette, empty for none
};

// The family classes' constructors take these.
CBuiltInNames BuiltInNames(const CBuiltInRow& row, uint16_t nIndex)
{
    static const char* const kSchools[8] = {"CGNecrom", "CGAltera", "CGEnchan", "CGAbjura",
                                            "CGIllusi", "CGConjur", "CGInvoca", "CGDivina"};
    static const char* const kElements[3] = {"SHAir", "SHEarth", "SHWater"};
    static const char* const kAreaPalettes[8] = {"", "SHAREA1", "", "SHAREA3", "SHAREA4", "SHAREA5", "SHAREA6",
                                                 "SHAREA2"};
    CBuiltInNames names{row.m_pszCell != nullptr ? row.m_pszCell : "",
                        row.m_pszPalette != nullptr ? row.m_pszPalette : ""};
    if (row.m_class == C::SchoolCast)
        names.strCell = kSchools[nIndex - 110];
    else if (row.m_class == C::SpellHit && row.m_nFirst == 118) {
        const int nLevel = (nIndex - 118) / 3;
        names.strCell = kElements[(nIndex - 118) % 3];
        if (nLevel > 0) {
            char szPalette[16];
            snprintf(szPalette, sizeof szPalette, "%s%d", kElements[(nIndex - 118) % 3], nLevel);
            names.strPalette = szPalette;
        }
    } else if (row.m_class == C::SpellHit && row.m_nFirst == 195)
        names.strPalette = kAreaPalettes[nIndex - 195];
    return names;
}

CResRef Name8(const char* psz)
{
    CResRef resRef;
    resRef = psz != nullptr ? psz : "";
    return resRef;
}

CObjectSpecifier SpecifierFor(ESpecifierRule rule, uint8_t nEnemyAlly)
{
    uint8_t nSide = 0;
    if (rule == S::OtherSide)
        nSide = nEnemyAlly <= 199 ? 200 : 199;
    else
        nSide = nEnemyAlly <= 30 ? 200 : nEnemyAlly >= 200 ? 30 : 0;
    CObjectSpecifier specifier(0, 0, 0, 0, 0, 0, 0, -1);
    specifier.SetEnemyAlly(nSide);
    return specifier;
}

CResRef RowName(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

constexpr uint16_t kRedStrike = 194;        // its cell tinted red
constexpr uint16_t kBurstingFall = 265;     // the falling projectile that bursts
constexpr uint16_t kFallBurstRadius = 256;

// The classes of the visuals, the volleys and the fall; null for a row
// whose class is not among them.
CProjectile* BuildFamily(const CBuiltInRow& row, uint16_t nIndex)
{
    const CBuiltInNames names = BuiltInNames(row, nIndex);
    const CResRef cell = RowName(names.strCell), palette = RowName(names.strPalette);
    const CResRef sound = RowName(row.m_pszSound != nullptr ? row.m_pszSound : "");
    const auto arg = [&row](int n) { return row.m_args[n]; };
    switch (row.m_class) {
    case C::SchoolCast:
        return new CProjectileSchoolCast(cell, sound, palette, uint32_t(arg(0)), uint8_t(arg(1)), 0, uint8_t(arg(2)));
    case C::SpellHit: return new CProjectileSpellHit(cell, sound, palette, uint32_t(arg(0)), uint8_t(arg(1)));
    case C::SmokeJet: return new CProjectileSmokeJet(cell, sound, palette, uint32_t(arg(0)), uint8_t(arg(1)));
    case C::DimensionDoor:
        return new CProjectileDimensionDoor(names.strCell, sound, uint32_t(arg(0)), uint8_t(arg(1)));
    case C::SkyStrike: {
        auto* pStrike = new CProjectileSkyStrike(cell, sound, uint8_t(arg(0)), uint32_t(arg(1)), 0, uint16_t(arg(2)));
        if (nIndex == kRedStrike)
            pStrike->GetCell().m_rgbTint = 0x0000FF;
        return pStrike;
    }
    case C::MagicMissile: return new CProjectileMagicMissile(int16_t(nIndex + arg(0)), arg(1) != 0);
    case C::MagicMissileMulti: return new CProjectileMagicMissileMulti(int16_t(nIndex + arg(0)), arg(1) != 0);
    case C::Special: {
        auto* pFall = new CProjectileSpecial(cell, uint16_t(arg(0)), arg(1) != 0, arg(2));
        if (nIndex == kBurstingFall) {
            pFall->SetLitByArea(false);
            pFall->SetDrawFlags(pFall->GetDrawFlags() + CProjectileBAM::kDrawBrighten);
            pFall->SetBurst(true, kFallBurstRadius);
        }
        return pFall;
    }
    default: return nullptr;
    }
}

// The lightning, cone and beam families; null for the other classes.
CProjectile* BuildStrikingFamily(const CBuiltInRow& row)
{
    switch (row.m_class) {
    case C::Lightning: return new CProjectileLightning;
    case C::LightningBounce: {
        auto* p = new CProjectileLightningBounce;
        p->SetBounceLimit(row.m_args[0]);
        return p;
    }
    case C::LightningStorm: {
        auto* p = new CProjectileLightningStorm;
        p->SetBounceLimit(row.m_args[0]);
        return p;
    }
    case C::ColorSpray: return new CProjectileColorSpray;
    case C::Cone: return new CProjectileCone(uint16_t(row.m_args[1] != 0 ? row.m_args[1] : 71));
    case C::BurningHands: return new CProjectileBurningHands;
    case C::Scorch: return new CProjectileScorch(Name8(row.m_pszCell));
    case C::IceScorch: return new CProjectileIceScorch(Name8(row.m_pszCell));
    default: return nullptr;
    }
}

// The row's projectile: its class, configured as the row says; the rows of
// a family whose class is not built yet make the plain projectile.
CProjectile* BuildBuiltIn(const CBuiltInRow& row, uint16_t nIndex, CGameAIObject* pSource)
{
    CProjectile* pProjectile = BuildFamily(row, nIndex);
    if (pProjectile == nullptr)
        pProjectile = BuildStrikingFamily(row);
    if (pProjectile == nullptr && row.m_class == C::FireBolt) {
        pProjectile = new CProjectileFireBolt;
    } else if (pProjectile == nullptr && row.m_class == C::Exploding) {
        auto* pBurst = new CProjectileExploding(uint16_t(row.m_args[1]));
        pBurst->SetColorRange(0, uint16_t(row.m_args[1]));
        pProjectile = pBurst;
    } else if (pProjectile == nullptr) {
        pProjectile = new CProjectileNone;
    }
    if (row.m_bAim != 0)
        pProjectile->SetAimAtHeight(true);
    if (row.m_bDoubleSpeed != 0)
        pProjectile->SetSpeed(int16_t(pProjectile->GetSpeed() * 2));
    if (row.m_specifier != S::Keep && pSource != nullptr)
        pProjectile->SetTargetSpecifier(SpecifierFor(row.m_specifier, pSource->GetOwnType().GetEnemyAlly()));
    if (row.m_bKeepSounds == 0) {
        // A sound given to the constructor stays the travel sound.
        const char* pszTravel = row.m_pszTravel != nullptr ? row.m_pszTravel : row.m_pszSound;
        pProjectile->SetTravelSound(pszTravel != nullptr ? pszTravel : "");
        pProjectile->SetArrivalSound(row.m_pszArrival != nullptr ? row.m_pszArrival : "");
    }
    return pProjectile;
}

const CGameRules* FactoryRules()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

// What a kind needs of the resource, in resource bytes; 0 for a kind that
// builds nothing of its own.
uint32_t KindEnd(uint16_t nKind)
{
    switch (nKind) {
    case pro_layout::kKindPlain: return pro_layout::kHeaderEnd;
    case pro_layout::kKindBam: return pro_layout::kBamEnd;
    case pro_layout::kKindArea: return pro_layout::kAreaEnd;
    default: return 0;
    }
}

// The projectile of a "Projectl" entry's resource; null when it builds
// nothing.
CProjectile* BuildFromResource(const CString& strName, CGameAIObject* pSource)
{
    CResRef resRef;
    resRef = strName;  // cut to 8 characters
    const CProjectileResource res(resRef);
    const uint8_t* pData = res.GetData();
    const uint32_t nSize = res.GetDataSize();
    if (pData == nullptr || nSize < pro_layout::kKind + 2)
        return nullptr;
    const uint16_t nKind = ReadLE16(pData + pro_layout::kKind);
    const uint32_t nEnd = KindEnd(nKind);
    if (nEnd == 0)
        return nullptr;
    if (uint64_t(nSize) + pro_layout::kRecordStart < nEnd) {
        ResourceLog("%s.pro: %u bytes, too short for projectile kind %u\n", static_cast<const char*>(resRef.GetResRefStr()),
                    nSize + pro_layout::kRecordStart, nKind);
        return nullptr;
    }
    if (nKind == pro_layout::kKindBam)
        return new CProjectileBAM(pData);
    if (nKind == pro_layout::kKindArea)
        return new CProjectileArea(pData, pSource, resRef);
    // Kind 1 delivers at once with the header's settings.
    return new CProjectileNone(pData);
}

}  // namespace

CProjectile* CProjectile::DecodeProjectile(uint16_t nNumber, CGameAIObject* pSource)
{
    if (nNumber == 14)
        nNumber = 4;
    const uint16_t nIndex = uint16_t(nNumber - 1);
    CProjectile* pProjectile = nullptr;
    if (nIndex < kBuiltInLimit && BuiltInRows()[nIndex] != nullptr)
        pProjectile = BuildBuiltIn(*BuiltInRows()[nIndex], nIndex, pSource);
    const CGameRules* pRules = pProjectile == nullptr ? FactoryRules() : nullptr;
    if (pRules != nullptr) {
        if (const CIdsEntry* pVisual = pRules->GetVisualProjectileTable().FindById(nIndex)) {
            // The unseen missile that carries the visual along its flight.
            pProjectile = new CProjectileFireBolt;
            pProjectile->SetVisualName(pVisual->m_strName);
        } else if (const CIdsEntry* pEntry = pRules->GetProjectileTable().FindById(nIndex))
            pProjectile = BuildFromResource(pEntry->m_strName, pSource);
    }
    if (pProjectile == nullptr)
        pProjectile = new CProjectileNone;
    pProjectile->SetProjectileType(nIndex);
    return pProjectile;
}
