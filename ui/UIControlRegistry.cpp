#include "ui/UIControlRegistry.h"

#include <string_view>
#include <unordered_map>

namespace {

std::unordered_map<std::string_view, CControlClass>& Classes()
{
    static std::unordered_map<std::string_view, CControlClass> classes;
    return classes;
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
}

CControlClass FindControlClass(const char* pszClass)
{
    EnsureUIClasses();
    const auto it = Classes().find(std::string_view(pszClass));
    return it != Classes().end() ? it->second : CControlClass{};
}
