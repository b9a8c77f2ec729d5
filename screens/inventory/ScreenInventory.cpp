#include "screens/inventory/ScreenInventory.h"

#include "screens/inventory/InventoryControls.h"

CScreenInventory::CScreenInventory() { RegisterInventoryControlClasses(); }

void CScreenInventory::OnSwitchedTo()
{
    // Show the layout as it stands now, with the party member passed in.
    InvalidateScreen();
}
