#include "foundation/SafeName.h"

#include <cstring>

const char* FindUnsafeNamePart(const char* pszName)
{
    if (pszName == nullptr || pszName[0] == '\0')
        return "it is empty";
    if (strnlen(pszName, kMaxSafeNameLength + 1) > kMaxSafeNameLength)
        return "it is too long";
    if (pszName[0] == '.')
        return "it begins with \".\"";
    if (strstr(pszName, "..") != nullptr)
        return "it contains \"..\"";
    for (const char* p = pszName; *p != '\0'; p++) {
        if (*p == '/' || *p == '\\')
            return "it contains a folder separator";
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return "it contains a control character";
    }
    return nullptr;
}
