#pragma once

// The conversations of the generated installation: the world screen's
// dialog panels in "GUIW" (their controls added to the message panels
// install_writer.h lays out), the clock's animations, two dialogs, the
// token table and the texts the tokens and the dialogs show.
//
//   panel 0   the side bar gains the clock, control 9 at (5, 340) 40 x 40
//   panel 9   the dialog's buttons over the action bar (262, 708) 500 x 60:
//             the confirm button 0 at (0, 0) 100 x 40, OSTDLGB
//   panel 29  the dialog's message panel, mosaic OSTDLGM of kDialogGrey,
//             the speaker's portrait 4 at (450, 4) 40 x 40
//   panels 30, 31  the session's dialog panels, the portrait as control 6
//   CGEAR, CDIAL, CPEN  the clock's gear (4 frames), dial (24) and hand (4)
//   OSTCHAT   a pausing dialog: state 0 "Well met, <GABBER>." continues to
//             state 1 "Farewell.", whose reply ends it
//   OSTCALM   the same single farewell in a dialog that leaves the clock running
//   TOKENTXT  two rows on the strength (statistic 36): OSTMIGHT and OSTTEN

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"
#include "resource/tlk_writer.h"
#include "ui/chu_writer.h"

namespace dialog_resources {

constexpr uint8_t kDialogGrey = 0x6C;  // the dialog panel's background
constexpr uint32_t kGreetingText = 27500, kFarewellText = 27501;
constexpr char kPausingDialog[] = "OSTCHAT";
constexpr char kCalmDialog[] = "OSTCALM";

// Panel 9, and the controls of panels 0, 29, 30 and 31 added to those given.
void AddDialogPanels(std::vector<chu_writer::Window>& windows);
void AddDialogResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddDialogStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace dialog_resources
