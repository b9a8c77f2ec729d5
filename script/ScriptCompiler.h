#pragma once

// The state of the script compiler that the game keeps while a game runs.
// It compiles nothing yet: the game only creates and deletes it.

class CScriptCompiler {
public:
    CScriptCompiler() = default;
    CScriptCompiler(const CScriptCompiler&) = delete;
    CScriptCompiler& operator=(const CScriptCompiler&) = delete;
};
