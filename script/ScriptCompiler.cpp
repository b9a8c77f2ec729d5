#include "script/ScriptCompiler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/TextHelpers.h"

namespace {

// The statement keywords, compared case-sensitively.
const char kKeywordIf[] = "IF";
const char kKeywordThen[] = "THEN";
const char kKeywordResponse[] = "RESPONSE";
const char kKeywordEnd[] = "END";
const char kKeywordComment[] = "//";

constexpr uint16_t kMissingId = 0xFFFF;
constexpr uint8_t kMissingCode = 0xFF;
constexpr int kIdentifierFields = 7;
constexpr int kCompilerSpecialCases = 5;

// The tables of the identifier fields, by position.
const char* const kIdentifierTables[kIdentifierFields] = {"EA", "GENERAL", "RACE", "CLASS",
                                                          "SPECIFIC", "GENDER", "ALIGN"};

const char kTooFew[] = "Too few Parameters";
const char kMissingFirst[] = "Missing First Parameter";
const char kFirstName[] = "Must specify first name";
const char kSecondName[] = "Must specify second name";
const char kFileName[] = "Must specify file name";

using View = std::string_view;

CString Make(View text)
{
    return CString(text.data(), int(text.size()));
}

View ViewOf(const CString& str)
{
    return View(str, size_t(str.GetLength()));
}

View Before(View text, char ch)
{
    size_t nAt = text.find(ch);
    return nAt == View::npos ? text : text.substr(0, nAt);
}

View After(View text, char ch)
{
    size_t nAt = text.find(ch);
    return nAt == View::npos ? View() : text.substr(nAt + 1);
}

View DropFirst(View text)
{
    return text.empty() ? text : text.substr(1);
}

View DropLast(View text)
{
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

View Trimmed(View text)
{
    while (!text.empty() && isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A number as strtol reads it in base 10: no digits give 0; a value beyond
// 64 bits is clamped, then the caller keeps the bits it needs.
int64_t Number(View text)
{
    int64_t nValue = 0;
    size_t nPos = 0;
    ScanNumber(text, nPos, nValue);
    return nValue;
}

// A string parameter: the text after its first character (the opening
// quote) up to the next double quote, or to the end.
View StringOf(View text)
{
    text = DropFirst(text);
    return Before(text, '"');
}

// A string read in place: the text after the first character up to the
// next double quote; nEnd becomes the position after that quote (the end
// when there is none).
View StringAt(View text, size_t& nEnd)
{
    if (text.empty()) {
        nEnd = 0;
        return {};
    }
    size_t nClose = text.find('"', 1);
    nEnd = nClose == View::npos ? text.size() : nClose + 1;
    return nClose == View::npos ? text.substr(1) : text.substr(1, nClose - 1);
}

// The scope of a scoped name: its first six characters, filled with blanks.
CString Scope(View text)
{
    std::string scope(text.substr(0, 6));
    scope.resize(6, ' ');
    return CString(scope.data(), int(scope.size()));
}

// Takes the next parameter: the text before the next comma; the text after
// that comma remains.
View Take(View& rest)
{
    View param = Before(rest, ',');
    rest = After(rest, ',');
    return param;
}

// The n-th definition (from 1) of an entry text's parameter list: the list
// lies between the first "(" and the text's last character.
View DefinitionOf(View text, int n)
{
    size_t nOpen = text.find('(');
    if (nOpen == View::npos)
        return {};
    View list = text.substr(nOpen + 1);
    list = DropLast(list);
    for (int i = 1; i < n; i++) {
        size_t nComma = list.find(',');
        if (nComma == View::npos)
            return {};
        list = list.substr(nComma + 1);
    }
    return Trimmed(Before(list, ','));
}

View TypeOf(View def)
{
    return Trimmed(Before(def, ':'));
}

View TableOf(View def)
{
    return After(def, '*');
}

struct CSignature {
    int16_t nKind;       // the kind
    const char* pTypes;  // the type letters of its first parameters
    int32_t nCount;      // parameters counted; -1 not checked
    bool bRestAbsent;    // the definition after the last type must be empty
};

// Longest rows first, so the first row that holds is the longest.
const CSignature kSignatures[] = {
    {24, "SOIII", 5, false}, {21, "SIII", 4, false}, {23, "SOII", 4, true}, {25, "SSPI", 4, false},
    {29, "SSSO", 4, false},  {3, "OIO", 3, false},   {13, "SSI", 3, false}, {17, "SPI", 3, false},
    {19, "OII", 3, false},   {20, "SII", 3, true},   {22, "SOI", 3, true},  {26, "SSP", 3, true},
    {27, "SOP", 3, false},   {28, "SSO", 3, false},  {30, "SSS", 3, true},  {2, "PI", 2, false},
    {7, "OP", 2, false},     {8, "OO", 2, false},    {9, "OI", 2, true},    {10, "OA", -1, false},
    {12, "SI", 2, true},     {14, "II", 2, false},   {15, "SO", 2, true},   {16, "SP", 2, true},
    {18, "SS", 2, true},     {1, "P", 1, true},      {4, "O", 1, true},     {6, "I", 1, true},
    {11, "S", 1, true},
};

// Reads definitions of one entry text on demand, each at most once.
class CDefinitions {
public:
    explicit CDefinitions(View text) : m_text(text) {}

    View Def(int n)
    {
        if (n > m_nRead) {
            for (int i = m_nRead + 1; i <= n; i++)
                m_defs[i - 1] = DefinitionOf(m_text, i);
            m_nRead = n;
        }
        return m_defs[n - 1];
    }

private:
    View m_text;
    View m_defs[6];
    int m_nRead = 0;
};

bool RowHolds(const CSignature& row, CDefinitions& defs)
{
    int nTypes = int(strlen(row.pTypes));
    for (int i = 0; i < nTypes; i++) {
        if (TypeOf(defs.Def(i + 1)) != View(row.pTypes + i, 1))
            return false;
    }
    return !row.bRestAbsent || defs.Def(nTypes + 1).empty();
}

}  // namespace

// ---- Working fields of one action line ----

struct CScriptCompiler::CWorkingFields {
    CObjectSpecifier actor;    // who performs it
    CObjectSpecifier target;   // first object
    CObjectSpecifier target2;  // second object
    int32_t nInt1 = 0;         // first integer
    int32_t nInt2 = 0;         // second integer
    int32_t nInt3 = 0;         // third integer
    View string1;              // strings as read from the line
    View string2;
    View string3;
    CPoint point;              // (0, 0) unless given
};

// ---- State and statements ----

CScriptCompiler::CScriptCompiler() : m_pScript(std::make_unique<CScript>())
{
    CResRef resRef;
    resRef = "ACTION";
    m_actions.Load(resRef, false);
    resRef = "TRIGGER";
    m_triggers.Load(resRef, false);
    resRef = "OBJECT";
    m_objects.Load(resRef, false);
}

CScriptCompiler::~CScriptCompiler() = default;

void CScriptCompiler::Reset()
{
    m_strErrors.Empty();
    m_nMode = kModeOutside;
    m_nLineNumber = 0;
    m_pScript = std::make_unique<CScript>();
    m_pCondition.reset();
    m_pResponseSet.reset();
    m_pResponse.reset();
}

void CScriptCompiler::ParseTriggers(const CString& strText)
{
    Reset();
    BeginCondition();
    m_nMode = kModeCondition;
    CompileLines(ViewOf(strText));
}

void CScriptCompiler::ParseActions(const CString& strText)
{
    Reset();
    m_nMode = kModeResponses;
    BeginResponse(100);
    CompileLines(ViewOf(strText));
}

void CScriptCompiler::CompileLines(View text)
{
    m_nLineNumber = 0;
    while (!text.empty()) {
        size_t nFeed = text.find('\n');
        View line = nFeed == View::npos ? text : text.substr(0, nFeed);
        text = nFeed == View::npos ? View() : text.substr(nFeed + 1);
        m_nLineNumber++;
        Statement(line);
    }
}

int16_t CScriptCompiler::ParseStatement(const CString& strLine)
{
    Statement(ViewOf(strLine));
    return m_nMode;
}

void CScriptCompiler::Statement(View rawLine)
{
    CString strLine = CleanSourceLine(Make(rawLine));
    View line = ViewOf(strLine);
    if (line == kKeywordIf) {
        if (m_nMode == kModeOutside) {
            BeginCondition();
            m_nMode = kModeCondition;
        } else {
            AddError("Can not nest IF statements. Check for missing END.");
        }
    } else if (line == kKeywordThen) {
        if (m_nMode == kModeCondition) {
            BeginResponseSet();
            m_nMode = kModeResponses;
        } else {
            AddError("Misplaced THEN.");
            m_nMode = kModeStuck;
        }
    } else if (Before(line, '#') == kKeywordResponse) {
        if (m_nMode == kModeResponses)
            BeginResponse(uint16_t(Number(After(line, '#'))));
        else
            AddError("Misplaced RESPONSE.");
    } else if (line == kKeywordEnd) {
        if (m_nMode == kModeResponses) {
            EndBlock();
            m_nMode = kModeOutside;
        } else {
            AddError("Misplaced END.");
        }
    } else if (line == kKeywordComment || line.empty()) {
        // nothing to compile
    } else if (m_nMode == kModeOutside) {
        AddError("Statement out side of IF END.");
    } else if (m_nMode == kModeCondition) {
        ParseTrigger(strLine);
    } else if (m_nMode == kModeResponses) {
        ActionLine(strLine);
    } else {
        AddError("Unknown Mode");
        m_nMode = kModeStuck;
    }
}

void CScriptCompiler::ActionLine(const CString& strLine)
{
    CScriptAction action = ParseAction(strLine);
    // THEN without a RESPONSE line: the action opens a response of its own,
    // as an action text does.
    if (m_pResponse == nullptr)
        BeginResponse(100);
    m_pResponse->AddAction(action);
}

void CScriptCompiler::AddError(const CString& strMessage)
{
    CString strNumber;
    strNumber.Format("%ld\n", long(m_nLineNumber));
    CString strLine = strMessage + " Line Number:" + strNumber;
    // Room grows by doubling: a line can report thousands of problems, and
    // exact growth would copy the whole text for each.
    int nNeed = m_strErrors.GetLength() + strLine.GetLength();
    if (nNeed > m_strErrors.GetAllocLength())
        m_strErrors.GetBuffer(std::max(nNeed, m_strErrors.GetAllocLength() * 2));
    m_strErrors += strLine;
}

void CScriptCompiler::BeginCondition()
{
    m_pCondition = std::make_unique<CScriptCondition>();
}

void CScriptCompiler::BeginResponseSet()
{
    m_pResponseSet = std::make_unique<CScriptResponseSet>();
}

void CScriptCompiler::BeginResponse(uint16_t nWeight)
{
    if (m_pResponse != nullptr) {
        if (m_pResponseSet != nullptr)
            m_pResponseSet->AddResponse(*m_pResponse);
        m_pResponse.reset();
    }
    m_pResponse = std::make_unique<CScriptResponse>();
    m_pResponse->SetWeight(nWeight);
}

void CScriptCompiler::EndBlock()
{
    if (m_pResponseSet == nullptr || m_pCondition == nullptr)
        return;
    if (m_pResponse != nullptr) {
        m_pResponseSet->AddResponse(*m_pResponse);
        m_pResponse.reset();
    }
    m_pScript->AddBlock(*m_pCondition, *m_pResponseSet);
}

// ---- Tables and parameter lists ----

const CIdsTable& CScriptCompiler::Table(View name)
{
    std::string key(name);
    for (char& c : key)
        c = char(toupper(static_cast<unsigned char>(c)));
    auto it = m_tables.find(key);
    if (it != m_tables.end())
        return *it->second;
    auto pTable = std::make_unique<CIdsTable>();
    if (!key.empty()) {
        CResRef resRef;
        resRef = key.c_str();
        pTable->Load(resRef, false);
    }
    return *m_tables.emplace(std::move(key), std::move(pTable)).first->second;
}

uint16_t CScriptCompiler::FindTrigger(const CString& strName)
{
    return FindId(m_triggers, strName, "Trigger:");
}

uint16_t CScriptCompiler::FindAction(const CString& strName)
{
    return FindId(m_actions, strName, "Action:");
}

uint16_t CScriptCompiler::FindId(const CIdsTable& table, const CString& strName, const char* pszWhat)
{
    const CIdsEntry* pEntry = Lookup(table, strName);
    if (pEntry != nullptr)
        return uint16_t(pEntry->m_nId);
    AddError(pszWhat + strName + " Not found.  Check for proper brackets.");
    return kMissingId;
}

uint8_t CScriptCompiler::FindSpecialCase(const CString& strName)
{
    const CIdsEntry* pEntry = Lookup(m_objects, strName);
    if (pEntry != nullptr)
        return uint8_t(pEntry->m_nId);
    AddError("Special Case:" + strName + " Not found.  Check for proper brackets.");
    return kMissingCode;
}

// The tables do not change while the compiler lives, so each name is
// searched once per table: dialogs and scripts name the same few actions,
// objects and values line after line.
const CIdsEntry* CScriptCompiler::Lookup(const CIdsTable& table, const CString& strName)
{
    auto& found = m_found[&table];
    std::string key(ViewOf(strName));
    auto it = found.find(key);
    if (it != found.end())
        return it->second;
    const CIdsEntry* pEntry = table.FindByName(strName, false);
    found.emplace(std::move(key), pEntry);
    return pEntry;
}

uint8_t CScriptCompiler::SpecialCase(View name)
{
    return FindSpecialCase(Make(name));
}

CString CScriptCompiler::GetIdsText(const CIdsTable& table, const CString& strName)
{
    const CIdsEntry* pEntry = table.FindByName(strName, false);
    return pEntry != nullptr ? pEntry->m_strText : CString();
}

CString CScriptCompiler::GetParameterDef(const CString& strText, int n)
{
    return Make(DefinitionOf(ViewOf(strText), n));
}

CString CScriptCompiler::GetParameterType(const CString& strDef)
{
    return Make(TypeOf(ViewOf(strDef)));
}

CString CScriptCompiler::GetParameterTable(const CString& strDef)
{
    return Make(TableOf(ViewOf(strDef)));
}

int16_t CScriptCompiler::ClassifyParameters(const CString& strText, int32_t& nCount)
{
    CDefinitions defs(ViewOf(strText));
    nCount = 0;
    if (defs.Def(1).empty())
        return 5;
    if (TypeOf(defs.Def(1)).empty())
        return -1;
    for (const CSignature& row : kSignatures) {
        if (RowHolds(row, defs)) {
            nCount = row.nCount;
            return row.nKind;
        }
    }
    return -1;
}

int32_t CScriptCompiler::ParseIdsValue(const CString& strText, const CString& strTable)
{
    return IdsValue(ViewOf(strText), ViewOf(strTable));
}

int32_t CScriptCompiler::IdsValue(View text, View table)
{
    const CIdsEntry* pEntry = Lookup(Table(table), Make(text));
    if (pEntry != nullptr)
        return pEntry->m_nId;
    return int32_t(Number(text));
}

int32_t CScriptCompiler::IdsValueOfDef(View text, const CString& strEntryText, int nDef)
{
    return IdsValue(text, TableOf(DefinitionOf(ViewOf(strEntryText), nDef)));
}

void CScriptCompiler::CountCheck(View line, int32_t nCount)
{
    if (nCount == -1)
        return;
    int64_t nCommas = int64_t(std::count(line.begin(), line.end(), ','));
    if ((nCount > 0 && nCommas > nCount - 1) || (nCount == 0 && nCommas > 0))
        AddError("Warning: Too many parameters:" + Make(line));
    else if (nCount > 0 && nCommas < nCount - 1)
        AddError("Warning: Too few parameters:" + Make(line));
}

// ---- Objects and points ----

CString CScriptCompiler::PartBefore(const CString& strText, char ch)
{
    return Make(Before(ViewOf(strText), ch));
}

CString CScriptCompiler::PartAfter(const CString& strText, char ch)
{
    return Make(After(ViewOf(strText), ch));
}

CObjectSpecifier CScriptCompiler::ParseObject(const CString& strText)
{
    return Object(ViewOf(strText));
}

CObjectSpecifier CScriptCompiler::ParseNestedObject(const CString& strText)
{
    View text = ViewOf(strText);
    CObjectSpecifier object = Object(DropLast(After(text, '(')));
    AddFunction(object, SpecialCase(Before(text, '(')));
    return object;
}

void CScriptCompiler::AddFunction(CObjectSpecifier& object, uint8_t nCode)
{
    int nFree = 0;
    while (nFree < kCompilerSpecialCases && object.GetSpecialCase(nFree) != 0)
        nFree++;
    if (nFree < kCompilerSpecialCases)
        object.SetSpecialCase(nFree, nCode);
    else
        AddError("Too many nested functions.");
}

CObjectSpecifier CScriptCompiler::ParseSpecialCaseName(const CString& strText)
{
    CObjectSpecifier object;
    object.SetSpecialCase(0, FindSpecialCase(strText));
    return object;
}

// Functions nest without limit in the text: they are peeled from the
// outside in, and their codes applied from the inside out, without a call
// per level.
CObjectSpecifier CScriptCompiler::Object(View text)
{
    std::vector<View> functions;
    for (;;) {
        if (text.empty())
            text = "Myself";
        if (text.front() == '"' || text.front() == '[' || text.back() != ')')
            break;
        functions.push_back(Before(text, '('));
        text = DropLast(After(text, '('));
    }
    CObjectSpecifier object;
    if (text.front() == '"')
        object.SetName(Make(StringOf(text)));
    else if (text.front() == '[')
        object = IdentifierList(text);
    else
        object.SetSpecialCase(0, SpecialCase(text));
    for (size_t i = functions.size(); i-- > 0;)
        AddFunction(object, SpecialCase(functions[i]));
    return object;
}

CObjectSpecifier CScriptCompiler::IdentifierList(View text)
{
    uint8_t bytes[kIdentifierFields] = {};
    View rest = DropFirst(text);
    // Fields past the seventh (the writer ends every list with an empty
    // eighth) have no byte to go to: they are ignored.
    for (int i = 0; i < kIdentifierFields; i++) {
        View field = Before(rest, '.');
        bool bLast = !field.empty() && field.back() == ']';
        if (bLast)
            field.remove_suffix(1);
        bytes[i] = uint8_t(IdsValue(field, kIdentifierTables[i]));
        rest = After(rest, '.');
        if (bLast || rest.empty())
            break;
    }
    return CObjectSpecifier(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], -1);
}

CPoint CScriptCompiler::ParsePoint(const CString& strText)
{
    return PointOf(ViewOf(strText));
}

CPoint CScriptCompiler::PointOf(View text)
{
    const char kIllegal[] = "Illegal Point.  Proper format: [X.Y]";
    View rest = DropFirst(text);
    View xText = Before(rest, '.');
    rest = After(rest, '.');
    View yText = DropLast(rest);
    if (xText.empty() || yText.empty()) {
        AddError(kIllegal);
        return CPoint(0, 0);
    }
    return CPoint(int16_t(Number(xText)), int16_t(Number(yText)));
}

// ---- Triggers ----

void CScriptCompiler::ParseTrigger(const CString& strLine)
{
    View line = ViewOf(strLine);
    int32_t nFlags = 0;
    if (!line.empty() && line.front() == '!') {
        nFlags = 1;
        line.remove_prefix(1);
    }
    View name = Before(line, '(');
    if (name.empty()) {
        AddError("Invalid trigger: No Opening bracket '('");
        return;
    }
    CString strName = Make(name);
    uint16_t nId = FindTrigger(strName);
    const CIdsEntry* pEntry = Lookup(m_triggers, strName);
    CString strText = pEntry != nullptr ? pEntry->m_strText : CString();
    if (int16_t(nId) < 0)
        return;
    View rest = After(line, '(');
    if (rest.empty()) {
        AddError("Invalid trigger: Nothing after opening bracket '('");
        return;
    }
    int32_t nCount = 0;
    int16_t nKind = ClassifyParameters(strText, nCount);
    CountCheck(line, nCount);
    CScriptTrigger trigger(nId, 0);
    if (!ReadTriggerParameters(rest, strText, nKind, trigger))
        return;
    trigger.SetFlags(nFlags);
    if (m_pCondition == nullptr)
        BeginCondition();
    m_pCondition->AddTrigger(trigger);
}

// False when the trigger is dropped. The last parameter is what remains
// without the closing bracket.
bool CScriptCompiler::ReadTriggerParameters(View rest, const CString& strText, int16_t nKind, CScriptTrigger& trigger)
{
    auto missing = [this](const char* pszMessage) {
        AddError(pszMessage);
        return false;
    };
    auto name = [this](View text, const char* pszMessage) {
        View str = StringOf(text);
        if (str.empty())
            AddError(pszMessage);
        return Make(str);
    };
    switch (nKind) {
    case 4: {
        View object = DropLast(rest);
        if (object.empty())
            return missing(kMissingFirst);
        trigger.SetObject(Object(object));
        return true;
    }
    case 5:
        return true;
    case 6: {
        View value = DropLast(rest);
        if (value.empty())
            return missing(kMissingFirst);
        trigger.SetInt1(IdsValueOfDef(value, strText, 1));
        return true;
    }
    case 9: {
        View object = Take(rest);
        if (object.empty())
            return missing(kMissingFirst);
        trigger.SetObject(Object(object));
        View value = DropLast(rest);
        if (value.empty())
            return missing("Missing Second Parameter");
        trigger.SetInt1(IdsValueOfDef(value, strText, 2));
        return true;
    }
    case 11:
        trigger.SetString1(Make(StringOf(rest)));
        return true;
    case 12:
        trigger.SetString1(name(Take(rest), kFirstName));
        trigger.SetInt1(IdsValueOfDef(DropLast(rest), strText, 2));
        return true;
    case 13: {
        CString strFirst = name(Take(rest), kFirstName);
        CString strSecond = name(Take(rest), kSecondName);
        trigger.SetInt1(IdsValueOfDef(DropLast(rest), strText, 3));
        trigger.SetString1(strSecond + strFirst);
        return true;
    }
    case 14: {
        View first = Take(rest);
        View second = DropLast(rest);
        if (first.empty() || second.empty())
            return missing(kMissingFirst);
        trigger.SetInt1(IdsValueOfDef(first, strText, 1));
        trigger.SetInt2(IdsValueOfDef(second, strText, 2));
        return true;
    }
    case 15:
    case 22: {
        size_t nEnd = 0;
        View str = StringAt(rest, nEnd);
        trigger.SetString1(Make(str));
        View tail = After(rest.substr(nEnd), ',');
        View object = nKind == 15 ? DropLast(tail) : Take(tail);
        if (object.empty())
            return missing(kMissingFirst);
        trigger.SetObject(Object(object));
        if (nKind == 22)
            trigger.SetInt1(IdsValueOfDef(DropLast(tail), strText, 3));
        return true;
    }
    case 18:
        trigger.SetString1(name(Take(rest), kFirstName));
        trigger.SetString2(name(DropLast(rest), kSecondName));
        return true;
    case 19: {
        View object = Take(rest);
        View first = Take(rest);
        View second = DropLast(rest);
        if (object.empty() || first.empty() || second.empty())
            return missing(kMissingFirst);
        trigger.SetObject(Object(object));
        trigger.SetInt1(IdsValueOfDef(first, strText, 2));
        trigger.SetInt2(IdsValueOfDef(second, strText, 3));
        return true;
    }
    default:
        AddError("Parser Error: Unknown statement");
        return true;
    }
}

// ---- Actions ----

namespace {

// How each kind reads its parameters, in order: a slot and a rule per
// parameter. Slots: T target, U target2, P point, 1 2 3 the integers, S
// string1, R string2. Rules: ! empty means too few parameters; f, a, b an
// empty string reports the file name, first name or second name; - nothing.
// The k-th parameter takes its table from the k-th definition.
struct CActionLayout {
    int16_t nKind;
    const char* pSlots;
};

const CActionLayout kActionLayouts[] = {
    {1, "P-"},         {2, "P!1-"},       {3, "T!1!U!"},     {4, "T-"},         {5, ""},
    {6, "1-"},         {7, "T!P!"},       {8, "T!U!"},       {9, "T!1!"},       {11, "S-"},
    {12, "Sf1-"},      {13, "SaRb1-"},    {14, "1!2!"},      {15, "SfT!"},      {16, "S!P!"},
    {17, "S!P!1-"},    {18, "SaRb"},      {19, "T!1!2!"},    {20, "Sf1-2-"},    {21, "Sf1-2-3-"},
    {22, "SfT!1-"},    {23, "SfT!1-2-"},  {24, "SfT!1-2-3-"}, {25, "S!R!P!1-"}, {26, "S!R!P!"},
    {27, "SfT!P-"},
};

const char* LayoutOf(int16_t nKind)
{
    for (const CActionLayout& layout : kActionLayouts) {
        if (layout.nKind == nKind)
            return layout.pSlots;
    }
    return nullptr;
}

}  // namespace

// Overrides (kind 10) chain without limit in the text: each level hands its
// nested line back, and the outermost actor, set last in a recursive
// reading, is the one the result keeps.
CScriptAction CScriptCompiler::ParseAction(const CString& strLine)
{
    View line = ViewOf(strLine);
    bool bOverride = false;
    CObjectSpecifier outerActor;
    for (;;) {
        View nested;
        CObjectSpecifier actor;
        bool bNested = false;
        CScriptAction action = ParseSingleAction(line, nested, actor, bNested);
        if (!bNested) {
            if (bOverride)
                action.SetActor(outerActor);
            return action;
        }
        if (!bOverride)
            outerActor = actor;
        bOverride = true;
        line = nested;
    }
}

CScriptAction CScriptCompiler::ParseSingleAction(View line, View& nested, CObjectSpecifier& actor, bool& bNested)
{
    CScriptAction action;
    View name = Before(line, '(');
    if (name.empty()) {
        AddError("Invalid action: No Opening bracket '('");
        return action;
    }
    CString strName = Make(name);
    uint16_t nId = FindAction(strName);
    const CIdsEntry* pEntry = Lookup(m_actions, strName);
    CString strText = pEntry != nullptr ? pEntry->m_strText : CString();
    if (int16_t(nId) < 0)
        return CScriptAction();
    action.SetActionId(nId);
    View rest = After(line, '(');
    if (rest.empty()) {
        AddError("Invalid action: Nothing after opening bracket '('");
        return action;
    }
    rest = DropLast(rest);
    int32_t nCount = 0;
    int16_t nKind = ClassifyParameters(strText, nCount);
    CountCheck(line, nCount);
    CWorkingFields w;
    if (nKind == 10) {
        View first = Take(rest);
        if (first.empty() || (actor = Object(first), rest.empty())) {
            AddError(kTooFew);
            return action;
        }
        nested = rest;
        bNested = true;
        return action;
    }
    if (nKind >= 28 && nKind <= 30) {
        if (!ReadStringKinds(rest, nKind, w))
            return CScriptAction(kMissingId, CPoint(-1, -1), 0, -1);
    } else {
        const char* pSlots = LayoutOf(nKind);
        if (pSlots == nullptr) {
            AddError("Unknown Action:" + strName);
            return action;
        }
        if (!ReadActionParameters(rest, strText, nKind, pSlots, w))
            return action;
    }
    CopyWorkingFields(w, nKind, action);
    return action;
}

bool CScriptCompiler::ReadActionParameters(View rest, const CString& strText, int16_t nKind, const char* pSlots,
                                           CWorkingFields& w)
{
    int nDef = 1;
    for (const char* p = pSlots; *p != '\0'; p += 2, nDef++) {
        // The last point of kind 26 runs to a closing bracket, if one is left.
        View param = nKind == 26 && p[0] == 'P' ? Before(rest, ')') : Take(rest);
        char rule = p[1];
        if (rule == '!' && param.empty()) {
            AddError(kTooFew);
            return false;
        }
        switch (p[0]) {
        case 'T':
            w.target = Object(param);
            break;
        case 'U':
            w.target2 = Object(param);
            break;
        case 'P':
            w.point = PointOf(param);
            break;
        case '1':
            w.nInt1 = IdsValueOfDef(param, strText, nDef);
            break;
        case '2':
            w.nInt2 = IdsValueOfDef(param, strText, nDef);
            break;
        case '3':
            w.nInt3 = IdsValueOfDef(param, strText, nDef);
            break;
        case 'S':
        case 'R': {
            View str = StringOf(param);
            (p[0] == 'S' ? w.string1 : w.string2) = str;
            if (str.empty() && rule != '!' && rule != '-')
                AddError(rule == 'f' ? kFileName : rule == 'a' ? kFirstName : kSecondName);
            break;
        }
        }
    }
    return true;
}

// Kinds 28 to 30: the first string read in place, each further one between
// the quotes after the next comma, so commas inside them do not split; the
// object (28, 29) is all that follows the next comma. False when that
// object is missing.
bool CScriptCompiler::ReadStringKinds(View rest, int16_t nKind, CWorkingFields& w)
{
    size_t nEnd = 0;
    w.string1 = StringAt(rest, nEnd);
    View* further[2] = {&w.string2, &w.string3};
    int nFurther = nKind == 28 ? 1 : 2;
    for (int i = 0; i < nFurther; i++) {
        size_t nComma = rest.find(',', nEnd);
        if (nComma == View::npos) {
            nEnd = rest.size();
            continue;
        }
        *further[i] = TextBetweenQuotes(rest, nComma + 1, &nEnd);
    }
    if (nKind == 30)
        return true;
    size_t nComma = rest.find(',', nEnd);
    View object = nComma == View::npos ? View() : rest.substr(nComma + 1);
    if (object.empty()) {
        AddError(kMissingFirst);
        return false;
    }
    w.target = Object(object);
    return true;
}

void CScriptCompiler::CopyWorkingFields(const CWorkingFields& w, int16_t nKind, CScriptAction& action)
{
    action.SetActor(w.actor);
    action.SetTarget(w.target);
    action.SetTarget2(w.target2);
    action.SetDest(w.point.x, w.point.y);
    action.SetInt1(w.nInt1);
    action.SetInt2(w.nInt2);
    action.SetInt3(w.nInt3);
    if (nKind == 13) {
        action.SetString1(Make(w.string2) + Make(w.string1));
    } else if (nKind == 29 || nKind == 30) {
        action.SetString1(Scope(w.string2) + Make(w.string1));
        action.SetString2(Make(w.string3));
    } else {
        action.SetString1(Make(w.string1));
        action.SetString2(Make(w.string2));
    }
}
