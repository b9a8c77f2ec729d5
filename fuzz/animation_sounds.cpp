// Feeds arbitrary bytes to the animation's sound-table reader as a 2DA
// resource, then picks and plays every list at frames drawn from a
// generator seeded by the input.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "resource_scratch_index.h"

namespace {

void QuietLog(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

// The base class's bodies over the fuzzed table.
class CFuzzAnimation : public CCreatureAnimation {
public:
    CFuzzAnimation() { m_resRefSounds = "FUZZSND"; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override
    {
        nCycle = 0;
        nFrame = m_nFrame;
        return true;
    }
    uint16_t m_nFrame = 0;  // frame answered
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    SDL_LogSetOutputFunction(QuietLog, nullptr);
    g_pfnResourceLog = QuietResources;
    if (g_pDatabase == nullptr)
        OpenScratchIndex();  // kept for the whole run: one table object is ever made
    CResRef resRef;
    resRef = "FUZZSND";
    CRes* pRes = GetResObject(resRef, RES_TYPE_2DA, true);
    pRes->SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    uint32_t nSeed = 2166136261u;
    for (size_t i = 0; i < nSize; i++)
        nSeed = (nSeed ^ pData[i]) * 16777619u;
    SeedRandom(nSeed);
    {
        static const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature{});
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "fuzz");
        auto* pAnimation = new CFuzzAnimation;
        pAnimation->LoadSoundTable();
        pSprite->GetAnimation().Adopt(pAnimation);
        for (int16_t nList = -1; nList <= CCreatureAnimation::kSoundLists; nList++) {
            pSprite->SetSequence(nList);
            pSprite->SetSelectionSoundPending(NextRandom() & 1);
            for (int n = 0; n < 4; n++) {
                pAnimation->m_nFrame = uint16_t(NextRandom() & 15);
                pAnimation->PlayCurrentFrameSounds(pSprite);
                const int nOther = NextRandom() % CCreatureAnimation::kSoundLists;
                CGameAnimationHelperList& list = pAnimation->GetSoundList(nOther);
                list.PickRandomEntry();
                list.PlaySound(int32_t(NextRandom() % 18) - 1, pSprite);
            }
        }
        CObjectTable::Clean();  // destroys the creature and its animation
    }
    pRes->Release();
    return 0;
}
