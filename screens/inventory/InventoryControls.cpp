#include "screens/inventory/InventoryControls.h"

#include "ui/UIControlRegistry.h"

void RegisterInventoryControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP1);
}
