// The source writer: compiled scripts back to statement-form source text, a
// debug dump whose trigger lines show what holds for one object. The text
// is meant to compile back to the records it shows, so the writer follows
// the compiler's reading order wherever the two could differ: a scoped name
// is written name first, and an identifier list whenever any identifier
// byte is set.

#include <SDL.h>

#include "foundation/File.h"
#include "resource/AtomicFile.h"
#include "script/GameAIObject.h"
#include "script/ScriptCompiler.h"

namespace {

constexpr int kSpecialCases = 5;
constexpr int kScopeLength = 6;  // "GLOBAL", "LOCALS", "MYAREA" or an area name

const char* const kIdentifierTables[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

bool HasIdentifiers(const CObjectSpecifier& object)
{
    return object.GetEnemyAlly() != 0 || object.GetGeneral() != 0 || object.GetRace() != 0 ||
           object.GetClass() != 0 || object.GetSpecific() != 0 || object.GetGender() != 0 ||
           object.GetAlignment() != 0;
}

// A script's name becomes a file name: it must name a file inside the
// folder and nothing else.
bool IsSafeFileName(const CString& strName)
{
    int nLength = strName.GetLength();
    for (int i = 0; i < nLength; i++) {
        unsigned char c = static_cast<unsigned char>(strName[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
        if (c == '.' && i + 1 < nLength && strName[i + 1] == '.')
            return false;
    }
    return true;
}

// The name as a log line may show it: control bytes become "?".
CString Printable(const CString& strName)
{
    CString strShown = strName;
    for (int i = 0; i < strShown.GetLength(); i++) {
        unsigned char c = static_cast<unsigned char>(strShown[i]);
        if (c < 0x20 || c == 0x7F)
            strShown.SetAt(i, '?');
    }
    return strShown;
}

}  // namespace

CString CScriptCompiler::GetIdsName(const CIdsTable& table, int32_t nId)
{
    const CIdsEntry* pEntry = table.FindById(nId);
    return pEntry != nullptr ? pEntry->m_strText : CString();
}

CString CScriptCompiler::GetFunctionName(const CString& strText)
{
    return PartBefore(strText, '(');
}

void CScriptCompiler::WriteScript(const CScript& script, CGameAIObject* pObject)
{
    for (const auto& pBlock : script.GetBlocks())
        WriteBlock(*pBlock, pObject);
}

void CScriptCompiler::WriteBlock(const CScriptBlock& block, CGameAIObject* pObject)
{
    AppendOutput("IF\n");
    WriteCondition(block.GetCondition(), pObject);
    AppendOutput("THEN\n");
    WriteResponseSet(block.GetResponseSet());
    AppendOutput("END\n\n");
}

void CScriptCompiler::WriteCondition(const CScriptCondition& condition, CGameAIObject* pObject)
{
    for (const auto& pTrigger : condition.GetTriggers())
        WriteTrigger(*pTrigger, pObject);
}

void CScriptCompiler::WriteTrigger(const CScriptTrigger& trigger, CGameAIObject* pObject)
{
    CString strText = GetIdsName(m_triggers, trigger.GetId());
    AppendOutput("\t");
    if ((trigger.GetFlags() & 1) != 0)
        AppendOutput("!");
    AppendOutput(GetFunctionName(strText) + "(");
    int32_t nCount = 0;
    switch (ClassifyParameters(strText, nCount)) {
    case 4:
        WriteObject(trigger.GetObject());
        break;
    case 6:
        WriteValueOfDef(trigger.GetInt1(), strText, 1);
        break;
    case 9:
        WriteObject(trigger.GetObject());
        AppendOutput(",");
        WriteValueOfDef(trigger.GetInt1(), strText, 2);
        break;
    case 13:
        WriteScopedName(trigger.GetString1());
        AppendOutput(",");
        WriteValueOfDef(trigger.GetInt1(), strText, 3);
        break;
    default:
        break;
    }
    AppendOutput(")\t");
    // The trigger as stored: the annotation shows the object's own answer,
    // before any negation.
    bool bHolds = pObject != nullptr && pObject->EvaluateStatusTrigger(trigger) != 0;
    AppendOutput(bHolds ? "// <TRUE>\n" : "// <FALSE>\n");
}

void CScriptCompiler::WriteResponseSet(const CScriptResponseSet& responseSet)
{
    for (const auto& pResponse : responseSet.GetResponses())
        WriteResponse(*pResponse);
}

void CScriptCompiler::WriteResponse(const CScriptResponse& response)
{
    CString strLine;
    strLine.Format("\tRESPONSE #%d\n", int(int16_t(response.GetWeight())));
    AppendOutput(strLine);
    for (const auto& pAction : response.GetActions())
        WriteAction(*pAction);
}

void CScriptCompiler::WriteAction(const CScriptAction& action)
{
    CString strText = GetIdsName(m_actions, uint16_t(action.GetActionId()));
    AppendOutput("\t\t" + GetFunctionName(strText) + "(");
    int32_t nCount = 0;
    const CPoint& pt = action.GetDest();
    auto comma = [this] { AppendOutput(","); };
    int16_t nKind = ClassifyParameters(strText, nCount);
    switch (nKind) {
    case 1:
        WritePoint(pt.x, pt.y);
        break;
    case 2:
        WritePoint(pt.x, pt.y);
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 2);
        break;
    case 3:
        WriteObject(action.GetTarget());
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 2);
        comma();
        WriteObject(action.GetTarget2());
        break;
    case 4:
        WriteObject(action.GetTarget());
        break;
    case 6:
        WriteValueOfDef(action.GetInt1(), strText, 1);
        break;
    case 7:
        WriteObject(action.GetTarget());
        comma();
        WritePoint(pt.x, pt.y);
        break;
    case 8:
        WriteObject(action.GetTarget());
        comma();
        WriteObject(action.GetTarget2());
        break;
    case 9:
        WriteObject(action.GetTarget());
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 2);
        break;
    case 11:
        WriteQuoted(action.GetString1());
        break;
    case 12:
        WriteQuoted(action.GetString1());
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 2);
        break;
    case 13:
        WriteScopedName(action.GetString1());
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 3);
        break;
    case 14:
        WriteValueOfDef(action.GetInt1(), strText, 1);
        comma();
        WriteValueOfDef(action.GetInt2(), strText, 2);
        break;
    case 20:
    case 21:
        WriteQuoted(action.GetString1());
        comma();
        WriteValueOfDef(action.GetInt1(), strText, 2);
        comma();
        WriteValueOfDef(action.GetInt2(), strText, 3);
        if (nKind == 21) {
            comma();
            WriteValueOfDef(action.GetInt3Full(), strText, 4);
        }
        break;
    default:
        break;
    }
    AppendOutput(")\n");
}

void CScriptCompiler::WriteObject(const CObjectSpecifier& object)
{
    int nFunctions = 0;
    while (nFunctions < kSpecialCases && object.GetSpecialCase(nFunctions) != 0)
        nFunctions++;
    CString strName = object.GetName();
    strName.TrimLeft();
    strName.TrimRight();
    // An innermost function with nothing inside goes without brackets:
    // empty brackets read back with Myself inside, one function too many.
    const bool bBareInnermost = nFunctions > 0 && strName.IsEmpty() && !HasIdentifiers(object);
    // The first code is applied first, so it is the innermost function.
    for (int i = nFunctions - 1; i >= 0; i--) {
        CString strFunction = GetIdsName(m_objects, object.GetSpecialCase(i));
        strFunction.TrimLeft();
        strFunction.TrimRight();
        AppendOutput(i == 0 && bBareInnermost ? strFunction : strFunction + "(");
    }
    if (bBareInnermost)
        nFunctions--;
    if (!strName.IsEmpty()) {
        WriteQuoted(strName);
    } else if (HasIdentifiers(object)) {
        // Any set byte is written: a side such as 30 or 126 on its own
        // matches an empty pattern, yet left out it would read back as
        // Myself.
        const uint8_t bytes[7] = {object.GetEnemyAlly(), object.GetGeneral(),  object.GetRace(),
                                  object.GetClass(),     object.GetSpecific(), object.GetGender(),
                                  object.GetAlignment()};
        AppendOutput("[");
        for (int i = 0; i < 7; i++) {
            WriteIdsValue(bytes[i], kIdentifierTables[i]);
            AppendOutput(".");
        }
        AppendOutput("]");
    }
    for (int i = 0; i < nFunctions; i++)
        AppendOutput(")");
}

void CScriptCompiler::WritePoint(int32_t x, int32_t y)
{
    CString strPoint;
    strPoint.Format("[%d.%d]", int(x), int(y));
    AppendOutput(strPoint);
}

void CScriptCompiler::WriteIdsValue(int32_t nValue, const CString& strTable)
{
    const CIdsEntry* pEntry = Table(std::string_view(strTable, size_t(strTable.GetLength()))).FindById(nValue);
    if (pEntry != nullptr) {
        AppendOutput(pEntry->m_strText);
        return;
    }
    CString strNumber;
    strNumber.Format("%d", int(nValue));
    AppendOutput(strNumber);
}

void CScriptCompiler::WriteValueOfDef(int32_t nValue, const CString& strEntryText, int nDef)
{
    WriteIdsValue(nValue, GetParameterTable(GetParameterDef(strEntryText, nDef)));
}

void CScriptCompiler::WriteQuoted(const CString& strText)
{
    AppendOutput("\"" + strText + "\"");
}

// Stored as scope then name ("GLOBALName"); the compiler reads the name
// first and puts the second string, the scope, before it.
void CScriptCompiler::WriteScopedName(const CString& strScopedName)
{
    int nLength = strScopedName.GetLength();
    WriteQuoted(nLength > kScopeLength ? strScopedName.Mid(kScopeLength) : CString());
    AppendOutput(",");
    WriteQuoted(strScopedName.Left(nLength < kScopeLength ? nLength : kScopeLength));
}

bool CScript::WriteBaf(const CString& strFolder, CGameAIObject* pObject) const
{
    CString strName = m_resRef.GetResRefStr();
    if (!IsSafeFileName(strName)) {
        SDL_Log("Script source of \"%s\" not written: the name is not a plain file name",
                static_cast<const char*>(Printable(strName)));
        return false;
    }
    CScriptCompiler compiler;
    compiler.WriteScript(*this, pObject);
    CString strText = compiler.GetOutput();
    CString strPath = strFolder + "/" + strName + ".baf";
    EReplaceResult result = ReplaceFileContents(strPath, [&](CFile& file) {
        return strText.IsEmpty() || file.Write(static_cast<const char*>(strText), uint32_t(strText.GetLength()));
    });
    return result == EReplaceResult::Replaced;
}
