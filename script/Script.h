#pragma once

// A built script: its blocks, each a list of conditions and the response
// that the block gives when they hold. Only blocks without conditions are
// built so far: they hold for every creature. The script's reader fills the
// blocks once the language's compiled form is read.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"
#include "script/ScriptRecords.h"

class CGameObject;

class CScript {
public:
    using CResponse = std::vector<CScriptAction>;

    explicit CScript(const CResRef& resRef) : m_resRef(resRef) {}

    const CResRef& GetResRef() const { return m_resRef; }
    // Adds a block whose conditions always hold.
    void AddBlock(const CResponse& response) { m_blocks.push_back(response); }
    // The response set of the blocks whose conditions hold for the object:
    // the actions of the first such block; empty when none holds.
    CResponse Evaluate(const CGameObject* pObject)
    {
        (void)pObject;
        m_nEvaluations++;
        for (const CResponse& response : m_blocks) {
            if (!response.empty())
                return response;
        }
        return CResponse();
    }
    // How often the script was evaluated; the debug console shows it.
    uint32_t GetEvaluationCount() const { return m_nEvaluations; }

private:
    CResRef m_resRef;                // the compiled script's resource
    std::vector<CResponse> m_blocks; // blocks in script order
    uint32_t m_nEvaluations = 0;     // evaluations so far
};
