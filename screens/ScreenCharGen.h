#pragma once

// Character generation: builds a new character step by step.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenCharGen : public CScreenBase {
public:
    CScreenCharGen() = default;
    // The creature being generated; -1 while there is none.
    int32_t GetCreatureId() const { return m_nCreatureId; }
    void SetCreatureId(int32_t nId) { m_nCreatureId = nId; }

private:
    int32_t m_nCreatureId = -1;  // the new character
};
