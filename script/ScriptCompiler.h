#pragma once

// The script compiler: turns script source text, line by line, into the
// records and containers of Script.h. Dialog conditions compile into a
// condition (ParseTriggers), dialog actions and the console's evaluate texts
// into one response (ParseActions).
//
// Source form, one statement per line, keywords upper case:
//
//   IF                  opens a block; trigger lines follow
//   <trigger line>      Name(parameters), "!" first to negate it
//   THEN                ends the condition; responses follow
//   RESPONSE #<weight>  opens a response; action lines follow
//   <action line>       Name(parameters)
//   END                 closes the block
//
// Each line is cleaned first (CleanSourceLine): blanks vanish everywhere,
// also inside quoted strings, and the line ends before "//". A trigger or
// action name is looked up in the symbol table TRIGGER or ACTION, whose
// entry text names the parameter list ("See(O:Object*)"): the list decides
// which of thirty signature kinds the line is read by.
//
// Parameters: integers (numbers, or names of the table named after the
// definition's "*"), objects, points "[X.Y]" and quoted strings. Objects:
//
//   (empty)             Myself
//   "name"              the object with that script name
//   [f1.f2. ...]        identifier bytes, up to seven fields: enemy-ally,
//                       general, race, class, specific, gender, alignment
//   Function(object)    the inner object with one more object function
//   Name                an object function on its own (table OBJECT)
//
// Every problem adds one line to the error text (message, " Line Number:",
// the line number); compilation never stops early and never fails.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "script/IdsTable.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"

class CGameAIObject;

class CScriptCompiler {
public:
    // Statement states.
    static constexpr int16_t kModeOutside = 0;    // between blocks
    static constexpr int16_t kModeCondition = 1;  // after IF
    static constexpr int16_t kModeResponses = 2;  // after THEN
    static constexpr int16_t kModeStuck = -1;     // after a misplaced THEN; no way out

    // Loads the tables ACTION, TRIGGER and OBJECT (a missing one stays
    // empty, so every name looked up in it fails with a message).
    CScriptCompiler();
    ~CScriptCompiler();
    CScriptCompiler(const CScriptCompiler&) = delete;
    CScriptCompiler& operator=(const CScriptCompiler&) = delete;

    // Empties the error text, sets mode and line number to 0, starts a new
    // empty script and drops the pending records.
    void Reset();
    // Compiles trigger lines; the pending condition holds the triggers.
    void ParseTriggers(const CString& strText);
    // Compiles action lines into one response of weight 100 (or the
    // response that a RESPONSE line opened); the pending response holds it.
    void ParseActions(const CString& strText);
    // Passes one line through the statement machine; the mode after it.
    int16_t ParseStatement(const CString& strLine);
    // Appends the message, " Line Number:" and the line number.
    void AddError(const CString& strMessage);

    void BeginCondition();
    void BeginResponseSet();
    // Keeps a pending response in the pending set (when there is one), then
    // opens a new response of that weight.
    void BeginResponse(uint16_t nWeight);
    // With a condition and a response set pending: keeps a pending response
    // in the set, then appends a block of copies of both to the script.
    void EndBlock();

    // Borrowed: valid until the next compile, Reset or the compiler's end.
    CScriptCondition* GetPendingCondition() const { return m_pCondition.get(); }
    CScriptResponse* GetPendingResponse() const { return m_pResponse.get(); }
    CScriptResponseSet* GetPendingResponseSet() const { return m_pResponseSet.get(); }
    CString GetErrorText() const { return m_strErrors; }
    // The blocks that END closed.
    const CScript& GetScript() const { return *m_pScript; }
    int16_t GetMode() const { return m_nMode; }
    int32_t GetLineNumber() const { return m_nLineNumber; }

    // One cleaned trigger line; the trigger goes to the pending condition
    // when it parses.
    void ParseTrigger(const CString& strLine);
    // One cleaned action line; an unknown name gives the empty action.
    CScriptAction ParseAction(const CString& strLine);

    // Table ids by name (case blind); 0xFFFF or 0xFF, with a message, when
    // the table lacks the name.
    uint16_t FindTrigger(const CString& strName);
    uint16_t FindAction(const CString& strName);
    uint8_t FindSpecialCase(const CString& strName);
    // The entry text of that name; empty when there is none.
    static CString GetIdsText(const CIdsTable& table, const CString& strName);

    // The n-th (from 1) definition of an entry text's parameter list,
    // trimmed; empty past the last.
    static CString GetParameterDef(const CString& strText, int n);
    // The type letter(s) before the first ":", trimmed.
    static CString GetParameterType(const CString& strDef);
    // The table name after the first "*".
    static CString GetParameterTable(const CString& strDef);
    // The signature kind (1 to 30, -1 for none) and the parameter count
    // (-1: not checked).
    static int16_t ClassifyParameters(const CString& strText, int32_t& nCount);

    // A name of the table, else the text read as a base-10 number.
    int32_t ParseIdsValue(const CString& strText, const CString& strTable);
    CObjectSpecifier ParseObject(const CString& strText);
    CObjectSpecifier ParseNestedObject(const CString& strText);
    CObjectSpecifier ParseSpecialCaseName(const CString& strText);
    CPoint ParsePoint(const CString& strText);

    // Byte by byte: the text before the first ch (all of it when none), the
    // text after it (empty when none).
    static CString PartBefore(const CString& strText, char ch);
    static CString PartAfter(const CString& strText, char ch);

    // ---- Source writer (script/BafWriter.cpp) ----
    // The source text of a script in the statement form above, collected
    // in the output text. Each trigger line ends with a tab and
    // "// <TRUE>" or "// <FALSE>": the object's status-trigger answer for
    // the trigger as stored (negation not applied). pObject must not be
    // null. Kinds that the writer does not know get empty brackets.
    void WriteScript(const CScript& script, CGameAIObject* pObject);
    void WriteBlock(const CScriptBlock& block, CGameAIObject* pObject);
    void WriteCondition(const CScriptCondition& condition, CGameAIObject* pObject);
    void WriteTrigger(const CScriptTrigger& trigger, CGameAIObject* pObject);
    void WriteResponseSet(const CScriptResponseSet& responseSet);
    void WriteResponse(const CScriptResponse& response);
    void WriteAction(const CScriptAction& action);
    // Object functions outermost first, each with "(", then the quoted
    // name, or the bracketed identifier list (each value followed by "."),
    // or nothing, then one ")" per function; an innermost function with
    // nothing inside is written bare ("Myself", not "Myself()").
    void WriteObject(const CObjectSpecifier& object);
    void WritePoint(int32_t x, int32_t y);
    // The name of the value in the named table, else the number.
    void WriteIdsValue(int32_t nValue, const CString& strTable);
    // The text of the first entry with that id; empty when none.
    static CString GetIdsName(const CIdsTable& table, int32_t nId);
    // The text before the first "(".
    static CString GetFunctionName(const CString& strText);
    void AppendOutput(const CString& strText) { m_strOutput += strText; }
    CString GetOutput() const { return m_strOutput; }

private:
    struct CWorkingFields;

    void CompileLines(std::string_view text);
    void Statement(std::string_view rawLine);
    void ActionLine(const CString& strLine);
    void CountCheck(std::string_view line, int32_t nCount);
    // False when the trigger is dropped.
    bool ReadTriggerParameters(std::string_view rest, const CString& strText, int16_t nKind, CScriptTrigger& trigger);
    // One action line; for an override (kind 10) bNested is set, with the
    // nested line and the actor that replaces its own.
    CScriptAction ParseSingleAction(std::string_view line, std::string_view& nested, CObjectSpecifier& actor,
                                    bool& bNested);
    // False after "Too few Parameters".
    bool ReadActionParameters(std::string_view rest, const CString& strText, int16_t nKind, const char* pSlots,
                              CWorkingFields& w);
    bool ReadStringKinds(std::string_view rest, int16_t nKind, CWorkingFields& w);
    static void CopyWorkingFields(const CWorkingFields& w, int16_t nKind, CScriptAction& action);

    int32_t IdsValue(std::string_view text, std::string_view table);
    // An integer parameter read with the table of the entry's nDef-th definition.
    int32_t IdsValueOfDef(std::string_view text, const CString& strEntryText, int nDef);
    CObjectSpecifier Object(std::string_view text);
    CObjectSpecifier IdentifierList(std::string_view text);
    // The code goes to the first free object-function slot; none free is
    // reported and the object stays.
    void AddFunction(CObjectSpecifier& object, uint8_t nCode);
    CPoint PointOf(std::string_view text);
    // An integer written with the table of the entry's nDef-th definition.
    void WriteValueOfDef(int32_t nValue, const CString& strEntryText, int nDef);
    void WriteQuoted(const CString& strText);
    // The two halves of a scoped name, name first: the order the compiler
    // reads them back in.
    void WriteScopedName(const CString& strScopedName);
    uint8_t SpecialCase(std::string_view name);
    // The id of the name in a table; 0xFFFF, reported after pszWhat, when
    // the table lacks it.
    uint16_t FindId(const CIdsTable& table, const CString& strName, const char* pszWhat);
    // FindByName (case blind) of one of the compiler's tables, remembered.
    const CIdsEntry* Lookup(const CIdsTable& table, const CString& strName);
    // The table of that name, loaded once and kept for the compiler's
    // lifetime: integer parameters name their tables line after line.
    const CIdsTable& Table(std::string_view name);

    int16_t m_nMode = kModeOutside;  // statement state
    int32_t m_nLineNumber = 0;       // line being compiled, from 1
    std::unique_ptr<CScript> m_pScript;                // blocks closed by END; owned
    std::unique_ptr<CScriptResponseSet> m_pResponseSet;  // responses of the open block; owned
    std::unique_ptr<CScriptCondition> m_pCondition;    // triggers being compiled; owned
    std::unique_ptr<CScriptResponse> m_pResponse;      // actions being compiled; owned
    CString m_strErrors;      // one line per problem
    CString m_strOutput;      // source text that a writer builds
    CIdsTable m_actions;      // ACTION: action names, ids, parameter lists
    CIdsTable m_triggers;     // TRIGGER: trigger names, ids, parameter lists
    CIdsTable m_objects;      // OBJECT: object-function names and codes
    std::map<std::string, std::unique_ptr<CIdsTable>> m_tables;  // parameter tables by upper-case name; owned
    // Search results by table and name as written; into the tables above.
    std::unordered_map<const CIdsTable*, std::unordered_map<std::string, const CIdsEntry*>> m_found;
};
