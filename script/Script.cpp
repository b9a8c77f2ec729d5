#include "script/Script.h"

#include <SDL.h>

#include <climits>

#include "foundation/Numeric.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr std::string_view kTagScript = "SC\n";
constexpr std::string_view kTagBlock = "CR\n";
constexpr std::string_view kTagCondition = "CO\n";
constexpr std::string_view kTagTrigger = "TR\n";
constexpr std::string_view kTagResponseSet = "RS\n";
constexpr std::string_view kTagResponse = "RE\n";
constexpr std::string_view kTagAction = "AC\n";
constexpr std::string_view kTagObject = "OB\n";

// The content between the next pair of tags at or after nPos, and nPos moved
// past the pair. When the tag occurs once: all that follows it, nPos
// unchanged; when not at all: empty, nPos unchanged.
std::string_view BetweenTags(std::string_view text, size_t& nPos, std::string_view tag)
{
    size_t nOpen = FindToken(text, nPos, tag);
    if (nOpen == std::string_view::npos)
        return {};
    size_t nStart = nOpen + tag.size();
    size_t nClose = FindToken(text, nStart, tag);
    if (nClose == std::string_view::npos)
        return text.substr(nStart);
    nPos = nClose + tag.size();
    return text.substr(nStart, nClose - nStart);
}

// The text before the first tag: the whole text when shorter than the tag,
// empty when the tag does not occur.
std::string_view BeforeTag(std::string_view text, std::string_view tag)
{
    if (text.size() < tag.size())
        return text;
    size_t nAt = FindToken(text, 0, tag);
    return nAt == std::string_view::npos ? std::string_view() : text.substr(0, nAt);
}

int64_t ReadInteger(std::string_view text)
{
    int64_t nValue = 0;
    size_t nPos = 0;
    ScanNumber(text, nPos, nValue);
    return nValue;
}

CString MakeString(std::string_view text)
{
    return CString(text.data(), int(text.size()));
}

// A response set's weight sum with one more weight (a signed 16-bit value).
// Kept within 32 bits: only a script of some 65536 responses could reach the
// limit, and it must not wrap to a negative sum.
int32_t AddWeight(int32_t nSum, uint16_t nWeight)
{
    int64_t nNew = int64_t(nSum) + int16_t(nWeight);
    return int32_t(nNew > INT32_MAX ? INT32_MAX : nNew < INT32_MIN ? INT32_MIN : nNew);
}

}  // namespace

// What the readers of one script share: its name for the log, and whether
// a record without its closing tag has been met.
class CScriptReadContext {
public:
    explicit CScriptReadContext(const CResRef& resRef) : m_resRef(resRef) {}

    // The next record of a repeated level: false at the end of the level (no
    // more records, or an empty one). A record whose closing tag is missing
    // is read once as the last of its level, with one log line.
    bool NextRecord(std::string_view text, size_t& nPos, std::string_view tag, std::string_view& content)
    {
        if (nPos == std::string_view::npos)
            return false;
        size_t nBefore = nPos;
        content = BetweenTags(text, nPos, tag);
        if (content.empty())
            return false;
        if (nPos == nBefore) {
            nPos = std::string_view::npos;
            if (!m_bReported)
                SDL_Log("Script %.8s: a record \"%.2s\" has no closing tag; reading stops there",
                        reinterpret_cast<const char*>(m_resRef.GetBytes()), tag.data());
            m_bReported = true;
        }
        return true;
    }

private:
    CResRef m_resRef;          // the script being read
    bool m_bReported = false;  // the unclosed record was logged
};

// ---- records ---------------------------------------------------------------

const CScriptAction& CScriptAction::EmptyAction()
{
    static const CScriptAction s_empty;
    return s_empty;
}

void CScriptTrigger::Read(const CString& strText)
{
    Read(std::string_view(strText, size_t(strText.GetLength())));
}

void CScriptTrigger::Read(std::string_view text)
{
    std::string_view head = BeforeTag(text, kTagObject);
    int64_t values[5];
    size_t nPos = 0;
    int nScanned = ScanNumbers(head, nPos, values, 5);
    int32_t* fields[5] = {nullptr, &m_nInt1, &m_nFlags, &m_nInt2, &m_nInt3};
    for (int i = 0; i < nScanned; i++) {
        if (i == 0)
            m_nId = uint16_t(values[0]);
        else
            *fields[i] = int32_t(values[i]);
    }
    // Numbers hold no quote: the strings' search starts where they end.
    size_t nEnd = nPos;
    m_strString1 = MakeString(TextBetweenQuotes(text, nEnd, &nEnd));
    m_strString2 = MakeString(TextBetweenQuotes(text, nEnd, nullptr));
    size_t nObject = 0;
    m_object.Read(BetweenTags(text, nObject, kTagObject));
}

void CScriptAction::Read(const CString& strText)
{
    Read(std::string_view(strText, size_t(strText.GetLength())));
}

void CScriptAction::Read(std::string_view text)
{
    m_nId = uint16_t(ReadInteger(BeforeTag(text, kTagObject)));
    size_t nPos = 0;
    m_actor.Read(BetweenTags(text, nPos, kTagObject));
    m_target.Read(BetweenTags(text, nPos, kTagObject));
    m_target2.Read(BetweenTags(text, nPos, kTagObject));
    std::string_view rest = text.substr(nPos);
    int64_t values[5];
    size_t nScan = 0;
    int nScanned = ScanNumbers(rest, nScan, values, 5);
    int32_t* fields[5] = {&m_nInt1, &m_ptDest.x, &m_ptDest.y, &m_nInt2, &m_nInt3};
    for (int i = 0; i < nScanned; i++)
        *fields[i] = int32_t(values[i]);
    size_t nEnd = nScan;
    m_strString1 = MakeString(TextBetweenQuotes(rest, nEnd, &nEnd));
    m_strString2 = MakeString(TextBetweenQuotes(rest, nEnd, nullptr));
}

void CScriptAction::Set(uint16_t nId, const CPoint& ptDest, int32_t nInt1, int32_t nInt2)
{
    m_nId = nId;
    m_ptDest = ptDest;
    m_nInt1 = nInt1;
    m_nInt2 = nInt2;
    m_nInt3 = 0;
    m_strString1 = CString();
    m_strString2 = CString();
    m_nFlags = 0;
}

void CScriptAction::Set(uint16_t nId, int32_t nInt1)
{
    Set(nId, CPoint(-1, -1), nInt1, 0);
}

void CScriptAction::Set(uint16_t nId, const CObjectSpecifier& target, int32_t nInt1, int32_t nInt2, int32_t nInt3)
{
    m_nId = nId;
    m_target = target;
    m_nInt1 = nInt1;
    m_nInt2 = nInt2;
    m_nInt3 = nInt3;
    m_strString1 = CString();
    m_strString2 = CString();
    m_nFlags = 0;
}

// ---- containers ------------------------------------------------------------

void CScriptCondition::AddTrigger(const CScriptTrigger& trigger)
{
    m_triggers.push_back(std::make_unique<CScriptTrigger>(trigger));
}

void CScriptCondition::CopyFrom(const CScriptCondition& other)
{
    for (const auto& pTrigger : other.m_triggers)
        AddTrigger(*pTrigger);
}

void CScriptCondition::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    std::string_view content;
    while (context.NextRecord(text, nPos, kTagTrigger, content)) {
        auto pTrigger = std::make_unique<CScriptTrigger>(0, 0);
        pTrigger->Read(content);
        m_triggers.push_back(std::move(pTrigger));
    }
}

void CScriptResponse::AddAction(const CScriptAction& action)
{
    m_actions.push_back(std::make_unique<CScriptAction>(action));
}

void CScriptResponse::CopyFrom(const CScriptResponse& other)
{
    m_actions.clear();
    m_nWeight = other.m_nWeight;
    for (const auto& pAction : other.m_actions)
        AddAction(*pAction);
}

void CScriptResponse::AppendFrom(const CScriptResponse& other)
{
    for (const auto& pAction : other.m_actions)
        AddAction(*pAction);
    uint16_t* mine[4] = {&m_nWeight, &m_nResponseNumber, &m_nBlockNumber, &m_nScriptLevel};
    const uint16_t theirs[4] = {other.m_nWeight, other.m_nResponseNumber, other.m_nBlockNumber,
                                other.m_nScriptLevel};
    for (int i = 0; i < 4; i++) {
        if (*mine[i] == kUnset)
            *mine[i] = theirs[i];
    }
}

bool CScriptResponse::HasAction(uint16_t nId) const
{
    return !m_actions.empty() && m_actions.back()->HasId(nId);
}

void CScriptResponse::ReadWeightAndActions(std::string_view text, CScriptReadContext& context)
{
    m_nWeight = uint16_t(ReadInteger(BeforeTag(text, kTagAction)));
    size_t nPos = 0;
    std::string_view content;
    // Each action is read where it will stay: a copy would cost its strings
    // and specifiers twice.
    while (context.NextRecord(text, nPos, kTagAction, content)) {
        auto pAction = std::make_unique<CScriptAction>();
        pAction->Read(content);
        m_actions.push_back(std::move(pAction));
    }
}

void CScriptResponseSet::AddResponse(const CScriptResponse& response)
{
    auto pCopy = std::make_unique<CScriptResponse>();
    pCopy->CopyFrom(response);
    m_nWeightSum = AddWeight(m_nWeightSum, response.GetWeight());
    m_responses.push_back(std::move(pCopy));
}

void CScriptResponseSet::CopyFrom(const CScriptResponseSet& other)
{
    m_nWeightSum = other.m_nWeightSum;
    for (const auto& pResponse : other.m_responses) {
        auto pCopy = std::make_unique<CScriptResponse>();
        pCopy->CopyFrom(*pResponse);
        m_responses.push_back(std::move(pCopy));
    }
}

CScriptResponse* CScriptResponseSet::PickResponse()
{
    int32_t r;
    if (m_nWeightSum >= 0 && m_nWeightSum <= 65536) {
        r = RandomRange(m_nWeightSum);
    } else {
        // Beyond the draw's 32-bit product: the same draw, scaled in 64 bits.
        r = int32_t((int64_t(NextRandom() & 0x7FFF) * m_nWeightSum) >> 15);
    }
    int64_t nAcc = 0;
    uint16_t n = 1;
    for (const auto& pResponse : m_responses) {
        nAcc += int16_t(pResponse->GetWeight());
        if (r <= nAcc) {
            pResponse->SetResponseNumber(n);
            return pResponse.get();
        }
        n++;
    }
    return nullptr;
}

void CScriptResponseSet::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    std::string_view content;
    // Read in place, as AddResponse would copy it: the weight and the actions.
    while (context.NextRecord(text, nPos, kTagResponse, content)) {
        auto pResponse = std::make_unique<CScriptResponse>();
        pResponse->ReadWeightAndActions(content, context);
        m_nWeightSum = AddWeight(m_nWeightSum, pResponse->GetWeight());
        m_responses.push_back(std::move(pResponse));
    }
}

CScriptBlock::CScriptBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet)
{
    m_condition.CopyFrom(condition);
    m_responseSet.CopyFrom(responseSet);
}

void CScriptBlock::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    m_condition.Read(BetweenTags(text, nPos, kTagCondition), context);
    nPos = 0;
    m_responseSet.Read(BetweenTags(text, nPos, kTagResponseSet), context);
}

void CScript::AddBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet)
{
    m_blocks.push_back(std::make_unique<CScriptBlock>(condition, responseSet));
}

void CScript::AddBlock(const CScriptBlock& block)
{
    AddBlock(block.GetCondition(), block.GetResponseSet());
}

void CScript::Read(const CResRef& resRef, int nForm)
{
    m_blocks.clear();
    m_resRef = resRef;
    CRes* pRes = nullptr;
    if (nForm == 1) {
        m_resSecond.SetResRef(resRef);
        pRes = m_resSecond.Demand() != nullptr ? m_resSecond.m_pRes : nullptr;
    } else {
        m_res.SetResRef(resRef);
        pRes = m_res.Demand() != nullptr ? m_res.m_pRes : nullptr;
    }
    if (pRes == nullptr)
        return;
    ReadText(std::string_view(reinterpret_cast<const char*>(pRes->GetData()), pRes->GetSize()));
}

void CScript::ReadText(std::string_view text)
{
    m_blocks.clear();
    CScriptReadContext context(m_resRef);
    size_t nPos = 0;
    std::string_view script = BetweenTags(text, nPos, kTagScript);
    size_t nBlock = 0;
    std::string_view content;
    while (context.NextRecord(script, nBlock, kTagBlock, content)) {
        // Read in place: a block is moved into the script, not copied.
        auto pBlock = std::make_unique<CScriptBlock>();
        pBlock->Read(content, context);
        m_blocks.push_back(std::move(pBlock));
    }
}
