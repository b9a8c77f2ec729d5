#pragma once

// Operations over a list of effects that a creature keeps.

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/GameEffect.h"

class CGameEffectList {
public:
    using CList = std::vector<std::unique_ptr<CGameEffect>>;

    // The first parameter of every effect of the opcode: set to nValue, or
    // with bAdd changed by it.
    static void ModifyParameter1(CList& list, uint16_t nOpcode, int32_t nValue, bool bAdd)
    {
        for (const std::unique_ptr<CGameEffect>& pEffect : list) {
            if (pEffect == nullptr || pEffect->GetOpcode() != nOpcode)
                continue;
            pEffect->SetParam1(bAdd ? pEffect->GetParam1() + uint32_t(nValue) : uint32_t(nValue));
        }
    }
};
