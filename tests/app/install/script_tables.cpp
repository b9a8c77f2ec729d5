#include "app/install/script_tables.h"

namespace install_writer {

const std::vector<ScriptName>& ScriptNames()
{
    static const std::vector<ScriptName> names = {
        // Actions: kind 5 (no parameters) twice, then kinds 1 to 30 in order.
        {"ACTION", 0, "Idle()"},
        {"ACTION", 36, "KeepGoing()"},
        {"ACTION", 23, "StrideTo(P:Point*)"},
        {"ACTION", 24, "StrideFacing(P:Point*,I:Face*)"},
        {"ACTION", 40, "HandOver(O:Giver*,I:Count*,O:Taker*)"},
        {"ACTION", 3, "Confront(O:Target*)"},
        {"ACTION", 63, "Pause(I:Ticks*)"},
        {"ACTION", 41, "LeadTo(O:Follower*,P:Point*)"},
        {"ACTION", 42, "Introduce(O:First*,O:Second*)"},
        {"ACTION", 43, "Shadow(O:Target*,I:Kind*GENERAL)"},
        {"ACTION", 1, "Command(O:Actor*,A:Deed*)"},
        {"ACTION", 44, "ShowText(S:Text*)"},
        {"ACTION", 45, "SetMark(S:Name*,I:Value*)"},
        {"ACTION", 30, "SetScopedMark(S:Name*,S:Scope*,I:Value*)"},
        {"ACTION", 46, "RollDice(I:Count*,I:Sides*)"},
        {"ACTION", 47, "TagObject(S:Tag*,O:Target*)"},
        {"ACTION", 48, "SummonAt(S:Creature*,P:Point*)"},
        {"ACTION", 49, "SummonFacing(S:Creature*,P:Point*,I:Face*)"},
        {"ACTION", 50, "PairTexts(S:First*,S:Second*)"},
        {"ACTION", 51, "PushAway(O:Target*,I:Force*,I:Ticks*)"},
        {"ACTION", 52, "MarkRange(S:Name*,I:Low*,I:High*)"},
        {"ACTION", 53, "MarkTriple(S:Name*,I:First*,I:Second*,I:Third*)"},
        {"ACTION", 54, "GiveNamed(S:Item*,O:Target*,I:Count*)"},
        {"ACTION", 55, "GiveCharged(S:Item*,O:Target*,I:Count*,I:Charges*)"},
        {"ACTION", 56, "GiveMarked(S:Item*,O:Target*,I:Count*,I:Charges*,I:Flags*)"},
        {"ACTION", 57, "Journey(S:Area*,S:Entry*,P:Point*,I:Face*)"},
        {"ACTION", 58, "JourneyPlain(S:Area*,S:Entry*,P:Point*)"},
        {"ACTION", 59, "TagAndLead(S:Tag*,O:Target*,P:Point*)"},
        {"ACTION", 60, "TwoTags(S:First*,S:Second*,O:Target*)"},
        {"ACTION", 61, "ThreeTags(S:First*,S:Second*,S:Third*,O:Target*)"},
        {"ACTION", 62, "ThreeTexts(S:First*,S:Second*,S:Third*)"},
        // A list of no known kind.
        {"ACTION", 64, "Drift(X:Way*)"},
        // Triggers: event triggers without bit 0x4000, status triggers with it.
        {"TRIGGER", 0x0002, "HitBy(O:Object*,I:Style*)"},
        {"TRIGGER", 0x0003, "Hailed(O:Object*)"},
        {"TRIGGER", 0x4001, "See(O:Object*)"},
        {"TRIGGER", 0x400F, "MarkIs(S:Name*,S:Scope*,I:Value*)"},
        {"TRIGGER", 0x4023, "Always()"},
        {"TRIGGER", 0x4089, "OR(I:Count*)"},
        {"TRIGGER", 0x40E0, "NextObject(O:Object*)"},
        // The other parameter lists a trigger line can have, and one it cannot.
        {"TRIGGER", 0x40F1, "HeardWord(S:Word*)"},
        {"TRIGGER", 0x40F2, "MarkAbove(S:Name*,I:Value*)"},
        {"TRIGGER", 0x40F3, "Between(I:Low*,I:High*GENERAL)"},
        {"TRIGGER", 0x40F4, "Carries(S:Item*,O:Object*)"},
        {"TRIGGER", 0x40F5, "SameTexts(S:First*,S:Second*)"},
        {"TRIGGER", 0x40F6, "StatBetween(O:Object*,I:Low*,I:High*)"},
        {"TRIGGER", 0x40F7, "CarriesCount(S:Item*,O:Object*,I:Count*)"},
        {"TRIGGER", 0x40F8, "Reached(P:Point*)"},
        // Object functions.
        {"OBJECT", 1, "Myself"},
        {"OBJECT", 2, "PartyLeader"},
        {"OBJECT", 3, "NearestFoe"},
        {"OBJECT", 4, "LastSpeaker"},
        // Specifier values.
        {"EA", 0, "ANYONE"},
        {"EA", 2, "PARTY"},
        {"EA", 30, "GOODSIDE"},
        {"EA", 31, "NOTGOODSIDE"},
        {"EA", 126, "ANYSIDE"},
        {"EA", 128, "FORMERPARTY"},
        {"EA", 198, "NOTMIDDLE"},
        {"EA", 199, "NOTBADSIDE"},
        {"EA", 200, "BADSIDE"},
        {"EA", 255, "HOSTILE"},
        {"GENERAL", 0, "ANYKIND"},
        {"GENERAL", 1, "PERSON"},
        {"GENERAL", 2, "BEAST"},
        {"GENERAL", 3, "FALLEN"},
        {"RACE", 1, "TALLFOLK"},
        {"RACE", 2, "STONEKIN"},
        {"RACE", 3, "REEDLING"},
        {"CLASS", 1, "BLADE"},
        {"CLASS", 2, "ARCANIST"},
        {"CLASS", 3, "SEEKER"},
        {"CLASS", 4, "WARDEN"},
        {"CLASS", 7, "BLADE_ARCANIST"},
        {"CLASS", 202, "BLADE_ALL"},
        {"CLASS", 203, "ARCANIST_ALL"},
        {"SPECIFIC", 0, "ORDINARY"},
        {"SPECIFIC", 1, "CHOSEN"},
        {"GENDER", 1, "MAN"},
        {"GENDER", 2, "WOMAN"},
        {"GENDER", 3, "NEITHER"},
        {"ALIGN", 0x11, "ORDERLY_KIND"},
        {"ALIGN", 0x13, "ORDERLY_CRUEL"},
        {"ALIGN", 0x22, "BALANCED"},
        {"ALIGN", 0x01, "ANY_KIND"},
        {"ALIGN", 0x10, "ANY_ORDERLY"},
        // Actions that run at once, whose objects are not decoded, and that
        // a sleeping party may still run.
        {"Instant", 30, "SetScopedMark"},
        {"Instant", 45, "SetMark"},
        {"Instant", 36, "KeepGoing"},
        {"NoDecode", 1, "Command"},
        {"ACTSLEEP", 0, "Idle"},
        {"ACTSLEEP", 63, "Pause"},
    };
    return names;
}

std::vector<std::string> ScriptTableNames()
{
    return {"ACTION", "TRIGGER", "OBJECT", "EA",       "GENERAL",  "RACE",    "CLASS",
            "SPECIFIC", "GENDER", "ALIGN",  "Instant", "NoDecode", "ACTSLEEP"};
}

std::string ScriptTableText(const std::string& table)
{
    std::string text = "IDS V1.0\n";
    for (const ScriptName& name : ScriptNames()) {
        if (table == name.pszTable)
            text += std::to_string(name.nId) + " " + name.pszText + "\n";
    }
    return text;
}

std::string OstrelScriptText()
{
    const std::string kNobody = "OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n";
    const std::string kParty = "OB\n2 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n";
    return "SC\n"
           "CR\nCO\n"
           "TR\n16521 2 0 0 0 \"\" \"\" " + kNobody + "TR\n"
           "TR\n16399 0 0 0 0 \"OSTREL_SEEN\" \"GLOBAL\" " + kNobody + "TR\n"
           "TR\n16385 0 0 0 0 \"\" \"\" " + kParty + "TR\n"
           "CO\nRS\n"
           "RE\n100AC\n30" + kNobody + kNobody + kNobody + "1 0 0 0 0 \"OSTREL_SEEN\" \"GLOBAL\" AC\n"
           "AC\n36" + kNobody + kNobody + kNobody + "0 0 0 0 0 \"\" \"\" AC\nRE\n"
           "RS\nCR\n"
           "CR\nCO\nTR\n16419 0 0 0 0 \"\" \"\" " + kNobody + "TR\nCO\nRS\n"
           "RE\n100AC\n0" + kNobody + kNobody + kNobody + "0 0 0 0 0 \"\" \"\" AC\nRE\n"
           "RS\nCR\n"
           "SC\n";
}

}  // namespace install_writer
