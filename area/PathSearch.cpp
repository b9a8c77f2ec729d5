#include "area/PathSearch.h"

void PathSearchStep()
{
    // No search is pending until creatures ask for paths.
}
