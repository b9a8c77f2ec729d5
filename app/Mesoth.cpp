#include "app/Mesoth.h"

CMesoth* g_pMesoth = nullptr;

CMesoth::CMesoth(int nArgs, char** ppArgs)
{
    g_pMesoth = this;
    m_bExitOnError = 0;
    ReadArguments(nArgs, ppArgs);
}

CMesoth::~CMesoth()
{
    if (g_pMesoth == this)
        g_pMesoth = nullptr;
}
