// Feeds arbitrary bytes as a projectile resource: the "Projectl" table names
// it for index 50, and each input is built through the factory, loaded with
// an effect for the target and one for the source, fired from the fixture
// area's first creature at its second (or at a point, by the first byte),
// and the area is ticked 100 times with the messages run. The same bytes
// explosion fields (kind, radius, speed, cone) then make an explosion that
// runs its course. The second byte also picks a built-in visual, volley,
// chain or fall that is fired the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "effects/GameEffect.h"
#include "fuzz/fuzz_game.h"
#include "projectile/GameExplosion.h"
#include "projectile/Projectile.h"
#include "resource/Res.h"
#include "script/IdsTable.h"

namespace {

constexpr uint16_t kNumber = 51;  // index 50

// The projectile table names OSFUZZ for the index; its resource has no
// source of its own, and each input sets its bytes.
CRes& FuzzResource()
{
    static CRes* s_pRes = [] {
        CGameRules& rules = fuzz_game::App().GetObjectGame()->GetRules();
        static const char kTable[] = "IDS V1.0\n50 OSFUZZ\n";
        const_cast<CIdsTable&>(rules.GetProjectileTable()).ParseText(kTable, sizeof kTable - 1, false);
        CResRef name;
        name = "OSFUZZ";
        return GetResObject(name, RES_TYPE_PRO, true);
    }();
    if (s_pRes == nullptr)
        fuzz_game::Fail("no resource object");
    return *s_pRes;
}

CGameEffect* Effect(uint8_t nKind)
{
    CItemEffectRecord record;
    InitItemEffect(record, 17);
    record.m_nTargetType = nKind;
    record.m_nParam1 = 1;
    const CPoint pt(-1, -1);
    return CGameEffect::DecodeEffect(record, pt, -1, pt, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CGameArea& area = fuzz_game::ResetGame(-1);
    const std::vector<int32_t> targets = fuzz_game::Targets(area);
    CRes& res = FuzzResource();
    res.Release();
    if (nSize > 0)
        res.SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    CGameObject* pSource = nullptr;
    if (CObjectTable::GetObject(targets[0], pSource) != 0 || (pSource->GetObjectType() & 1) == 0)
        fuzz_game::Fail("the first target is no creature");
    CProjectile* pProjectile = CProjectile::DecodeProjectile(kNumber, static_cast<CGameAIObject*>(pSource));
    if (pProjectile == nullptr || pProjectile->GetProjectileType() != kNumber - 1)
        abort();
    pProjectile->AddEffect(Effect(2));
    pProjectile->AddEffect(Effect(9));
    const bool bAtPoint = nSize > 0 && (pData[0] & 1) != 0;
    pProjectile->Fire(&area, targets[0], bAtPoint ? -1 : targets[1], 300, 200, 0, 0);
    COstrelMesoth& app = fuzz_game::App();
    for (int n = 0; n < 100; n++) {
        area.AIUpdate();
        app.GetObjectMessageHandler().Update();
    }
    if (nSize >= 2) {
        // A built-in visual, volley, chain or fall picked by the second
        // byte, at the same target, with the same two effects.
        static constexpr uint16_t kBuiltIns[] = {23, 45, 68, 72, 78, 81, 85, 110, 111, 119, 125, 143, 189, 266};
        CProjectile* pBuiltIn = CProjectile::DecodeProjectile(kBuiltIns[pData[1] % std::size(kBuiltIns)],
                                                              static_cast<CGameAIObject*>(pSource));
        pBuiltIn->AddEffect(Effect(2));
        pBuiltIn->AddEffect(Effect(9));
        pBuiltIn->Fire(&area, targets[0], bAtPoint ? -1 : targets[1], 300, 200, 0, 0);
        for (int n = 0; n < 200; n++) {
            area.AIUpdate();
            app.GetObjectMessageHandler().Update();
        }
    }
    if (nSize >= 0x226) {
        // Resource offsets of the area block: radius, kind, colour, cone width.
        const uint16_t nRadius = uint16_t(pData[0x206] | pData[0x207] << 8);
        const uint16_t nWidth = uint16_t(pData[0x224] | pData[0x225] << 8);
        const uint8_t colors[7] = {pData[0x218], pData[0x218], pData[0x218], pData[0x218],
                                   pData[0x218], pData[0x218], pData[0x218]};
        CGameExplosion* pExplosion =
            CGameExplosion::Create(pData[0x217], colors, &area, CPoint(300, 200), nRadius, pData[0x0A],
                                   uint8_t(pData[0x200] & 1), uint16_t(pData[0x210]), (pData[0x201] & 0x8) != 0,
                                   nWidth, CPoint(400, 200));
        (void)pExplosion;  // the area owns it; it removes itself
        for (int n = 0; n < 300; n++)
            area.AIUpdate();
    }
    res.Release();
    return 0;
}
