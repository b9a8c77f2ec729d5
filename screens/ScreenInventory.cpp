#include "screens/ScreenInventory.h"

void CScreenInventory::OnSwitchedTo()
{
    // Show the layout as it stands now, with the party member passed in.
    InvalidateScreen();
}
