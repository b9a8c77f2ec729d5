#pragma once

// A game object that runs scripts: its script names by level, with the
// flags words and trap words that the area objects keep. The script runner
// itself comes with the scripting subsystem.

#include <cstdint>

#include "resource/ResRef.h"
#include "script/GameObject.h"

class CGameAIObject : public CGameObject {
public:
    static constexpr int kScriptLevels = 7;

    CGameAIObject() = default;

    const CResRef& GetScriptName(int nLevel) const { return m_scripts[nLevel]; }
    void SetScriptName(int nLevel, const CResRef& resRef) { m_scripts[nLevel] = resRef; }

private:
    CResRef m_scripts[kScriptLevels];  // script names by level; empty: no script there
};
