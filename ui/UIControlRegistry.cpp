#include "ui/UIControlRegistry.h"

#include <string_view>
#include <unordered_map>

namespace {

std::unordered_map<std::string_view, CControlClass>& Classes()
{
    static std::unordered_map<std::string_view, CControlClass> classes;
    return classes;
}

// The answers by the name's address: the table passes the same literals
// again and again, and an address hashes faster than the text.
std::unordered_map<const char*, CControlClass>& Answers()
{
    static std::unordered_map<const char*, CControlClass> answers;
    return answers;
}

void EnsureUIClasses()
{
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
    RegisterUIControlClasses();
}

}  // namespace

void RegisterControlClass(const char* pszClass, FControlMaker pMake, uint32_t nRecordSize)
{
    EnsureUIClasses();
    Classes()[std::string_view(pszClass)] = CControlClass{pMake, nRecordSize};
    Answers().clear();
}

CControlClass FindControlClass(const char* pszClass)
{
    EnsureUIClasses();
    const auto known = Answers().find(pszClass);
    if (known != Answers().end())
        return known->second;
    const auto it = Classes().find(std::string_view(pszClass));
    const CControlClass answer = it != Classes().end() ? it->second : CControlClass{};
    Answers().emplace(pszClass, answer);
    return answer;
}
