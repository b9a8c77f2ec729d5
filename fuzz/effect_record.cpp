// Feeds arbitrary bytes to the readers of stored effects: the first byte
// picks the form, the rest is the data. An effect file (taken only when it
// holds its whole record), one 264-byte record through the factory, its
// copy and its 48-byte form, and effect-list data of both record sizes
// (whole records only), written back and read again. An effect that was
// made is then put on one of a small game's creatures (bit 2 of the first
// byte: a dead one) and taken up by two of its effect passes, so that the
// record's numbers reach the effect's own arithmetic.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "fuzz/fuzz_game.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"

namespace {

void QuietSdl(void*, int, SDL_LogPriority, const char*) {}
void QuietResource(const char*) {}

constexpr uint32_t kStateDead = 0x800;

// The effect on the area's first creature, through its effect pass, and the
// messages that posts run.
void ApplyToCreature(const CGameEffect& effect, bool bDead)
{
    CGameArea& area = fuzz_game::ResetGame(-1);
    CGameSprite* pSprite = area.GetActors().front().get();
    if (bDead)
        pSprite->GetBaseStats().m_generalState |= kStateDead;
    pSprite->GetTimedEffectList().AddEffect(effect.Copy());
    for (int i = 0; i < 2; i++) {
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
    }
    fuzz_game::App().GetObjectMessageHandler().Update();
}

// A record's effect, its copy and its 48-byte form; the copy must carry the
// same record.
void Exercise(const CEffectRecord& body, bool bDead)
{
    std::unique_ptr<CGameEffect> pEffect(CGameEffect::DecodeEffectFromBody(body));
    const uint16_t nOpcode = uint16_t(body.m_nOpcode);
    if ((pEffect == nullptr) != (nOpcode == 61 || nOpcode == 318 || nOpcode > 323))
        abort();
    if (pEffect == nullptr)
        return;
    std::unique_ptr<CGameEffect> pCopy(pEffect->Copy());
    if (pCopy == nullptr || memcmp(&pCopy->GetRecord(), &pEffect->GetRecord(), sizeof(CEffectRecord)) != 0)
        abort();
    std::unique_ptr<CItemEffectRecord> pItem(pEffect->MakeItemEffectRecord());
    const CPoint pt(-1, -1);
    std::unique_ptr<CGameEffect> pAgain(CGameEffect::DecodeEffect(*pItem, pt, -1, pt, -1));
    if (pAgain == nullptr)
        abort();
    ApplyToCreature(*pEffect, bDead);
}

void ListRoundTrip(const uint8_t* pData, size_t nSize, bool bFull)
{
    CGameEffectList list;
    list.Unmarshal(pData, uint32_t(nSize), nullptr, bFull);
    const size_t nRecord = bFull ? sizeof(CEffectRecord) : sizeof(CItemEffectRecord);
    if (list.size() > nSize / nRecord)
        abort();
    uint8_t* pOut = nullptr;
    const uint32_t nOut = list.Marshal(pOut, bFull, false, false);
    std::unique_ptr<uint8_t[]> pOwned(pOut);
    if (nOut != list.size() * nRecord)
        abort();
    CGameEffectList again;
    again.Unmarshal(pOut, nOut, nullptr, bFull);
    if (again.size() != list.size())
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_LogSetOutputFunction(QuietSdl, nullptr);
    g_pfnResourceLog = QuietResource;
    if (size < 1)
        return 0;
    const uint8_t nForm = data[0] % 4;
    const bool bDead = (data[0] & 4) != 0;
    ++data, --size;
    switch (nForm) {
    case 0: {
        // A heap block of exactly the data's size, so that a read past it
        // trips the sanitizer.
        std::unique_ptr<CResEFF> pRes(new CResEFF);
        pRes->SetData(const_cast<uint8_t*>(data), uint32_t(size), -1, true);
        const bool bParsed = CRes::Demand(pRes.get()) != nullptr;
        if (bParsed != (size >= 272 && memcmp(data, "EFF V2.0", 8) == 0))
            abort();
        if (bParsed) {
            CEffectRecord body;
            memcpy(&body, pRes->GetEffectRecord(), sizeof body);
            Exercise(body, bDead);
        }
        break;
    }
    case 1: {
        std::vector<uint8_t> bytes(data, data + size);
        bytes.resize(sizeof(CEffectRecord));
        CEffectRecord body;
        memcpy(&body, bytes.data(), sizeof body);
        Exercise(body, bDead);
        break;
    }
    default: {
        std::vector<uint8_t> bytes(data, data + size);  // exactly sized
        ListRoundTrip(bytes.data(), bytes.size(), nForm == 2);
        break;
    }
    }
    return 0;
}
