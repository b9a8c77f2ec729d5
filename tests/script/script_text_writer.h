#pragma once

// Writes scripts in the compiled tag form, for tests of the reader: every
// record enclosed by its pair of tags, numbers in the reader's order, strings
// in double quotes.

#include <string>

#include "script/Script.h"

namespace script_text_writer {

inline std::string Quoted(const CString& str)
{
    return "\"" + std::string(str) + "\"";
}

inline std::string Object(const CObjectSpecifier& o)
{
    std::string text = "OB\n";
    const int values[12] = {o.GetEnemyAlly(),     o.GetGeneral(),      o.GetRace(),         o.GetClass(),
                            o.GetSpecific(),      o.GetGender(),       o.GetAlignment(),    o.GetSpecialCase(0),
                            o.GetSpecialCase(1),  o.GetSpecialCase(2), o.GetSpecialCase(3), o.GetSpecialCase(4)};
    for (int n : values)
        text += std::to_string(n) + " ";
    return text + Quoted(o.GetName()) + "OB\n";
}

inline std::string Trigger(const CScriptTrigger& t)
{
    return "TR\n" + std::to_string(t.GetId()) + " " + std::to_string(t.GetInt1()) + " " +
           std::to_string(t.GetFlags()) + " " + std::to_string(t.GetInt2()) + " " + std::to_string(t.GetInt3()) +
           " " + Quoted(t.GetString1()) + " " + Quoted(t.GetString2()) + " " + Object(t.GetObject()) + "TR\n";
}

inline std::string Action(const CScriptAction& a)
{
    return "AC\n" + std::to_string(uint16_t(a.GetActionId())) + Object(a.GetActor()) + Object(a.GetTarget()) +
           Object(a.GetTarget2()) + std::to_string(a.GetInt1()) + " " + std::to_string(a.GetDest().x) + " " +
           std::to_string(a.GetDest().y) + " " + std::to_string(a.GetInt2()) + " " + std::to_string(a.GetInt3()) +
           " " + Quoted(a.GetString1()) + " " + Quoted(a.GetString2()) + " AC\n";
}

inline std::string Response(const CScriptResponse& r)
{
    std::string text = "RE\n" + std::to_string(r.GetWeight());
    for (const auto& pAction : r.GetActions())
        text += Action(*pAction);
    return text + "RE\n";
}

inline std::string Block(const CScriptBlock& b)
{
    std::string text = "CR\nCO\n";
    for (const auto& pTrigger : b.GetCondition().GetTriggers())
        text += Trigger(*pTrigger);
    text += "CO\nRS\n";
    for (const auto& pResponse : b.GetResponseSet().GetResponses())
        text += Response(*pResponse);
    return text + "RS\nCR\n";
}

inline std::string Script(const CScript& s)
{
    std::string text = "SC\n";
    for (const auto& pBlock : s.GetBlocks())
        text += Block(*pBlock);
    return text + "SC\n";
}

} // namespace script_text_writer
