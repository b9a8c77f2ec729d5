#include "area/PathSearch.h"

namespace {
// The built-in budget, kept until a search reads the option.
int32_t s_nPathSearchNodes = 32000;
} // namespace

void PathSearchStep()
{
    // No search is pending until creatures ask for paths.
}

int32_t GetPathSearchNodes()
{
    return s_nPathSearchNodes;
}
