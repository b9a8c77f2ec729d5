#include "app/install/dialog_resources.h"

#include <string>
#include <utility>

#include "script/dlg_writer.h"

namespace dialog_resources {

namespace {

constexpr uint16_t kTypeBam = 1000, kTypeMos = 1004, kTypeDlg = 1011, kType2DA = 1012;
constexpr uint32_t kEndsDialog = 0x8;

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// One greeting state that continues to the farewell, or the farewell alone.
Bytes Dialog(uint32_t nFlags, bool bGreeting)
{
    dlg_writer::Dialog d;
    d.nFlags = nFlags;
    const std::string name = bGreeting ? kPausingDialog : kCalmDialog;
    if (bGreeting) {
        d.states.push_back({kGreetingText, 0, 1, dlg_writer::kNone});
        dlg_writer::Transition onward;
        onward.next = name;
        onward.nNextState = 1;
        d.transitions.push_back(onward);
    }
    d.states.push_back({kFarewellText, uint32_t(d.transitions.size()), 1, dlg_writer::kNone});
    dlg_writer::Transition end;
    end.nFlags = kEndsDialog;
    d.transitions.push_back(end);
    return dlg_writer::Write(d);
}

}  // namespace

void AddDialogPanels(std::vector<chu_writer::Window>& windows)
{
    using namespace chu_writer;
    for (Window& w : windows) {
        if (w.nId == 0)
            w.controls.push_back(Button(9, 5, 340, 40, 40, "CDIAL"));
        if (w.nId == 29) {
            w.mosaic = "OSTDLGM";
            w.controls.push_back(Button(4, 450, 4, 40, 40, "OSTDLGB"));
        }
        if (w.nId == 30 || w.nId == 31)
            w.controls.push_back(Button(6, 450, 4, 40, 40, "OSTDLGB"));
    }
    windows.push_back(Window{9, 262, 708, 500, 60, "", 0, {Button(0, 0, 0, 100, 40, "OSTDLGB")}});
}

void AddDialogResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    using start_resources::FrameCells;
    std::vector<uint8_t> dial;
    for (uint8_t n = 0; n < 24; n++)
        dial.push_back(uint8_t(0x80 + n));
    const std::string tokens = "2DA V1.0\n****\n   TOKEN ACTIVE STAT VALUE CMP YES NO\n"
                               "0 OSTMIGHT 0 36 10 1 mighty plain\n"
                               "1 OSTTEN 0 36 10 0 ten other\n";
    const std::pair<std::pair<const char*, uint16_t>, Bytes> resources[] = {
        {{"CGEAR", kTypeBam}, FrameCells(40, 40, {0x30, 0x34, 0x38, 0x3C})},
        {{"CDIAL", kTypeBam}, FrameCells(30, 30, dial)},
        {{"CPEN", kTypeBam}, FrameCells(4, 16, {0xF0, 0xF4, 0xF8, 0xFC})},
        {{"OSTDLGB", kTypeBam}, FrameCells(40, 40, {0x64, 0x68, 0x6A})},
        {{"OSTDLGM", kTypeMos}, start_resources::GreyMosaic(500, 100, kDialogGrey)},
        {{kPausingDialog, kTypeDlg}, Dialog(0, true)},
        {{kCalmDialog, kTypeDlg}, Dialog(0x1, false)},
        {{"TOKENTXT", kType2DA}, TextBytes(tokens)},
    };
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

void AddDialogStrings(std::vector<tlk_writer::Entry>& strings)
{
    // The texts of the dialogs and the words the dialog tokens take (the
    // other gendered words come with the character generation's texts).
    const std::pair<uint32_t, const char*> texts[] = {
        {kGreetingText, "Well met, <GABBER>."}, {kFarewellText, "Farewell."}, {4388, "day"},
        {4389, "night"}, {4390, "morning"}, {4391, "afternoon"}, {4392, "evening"},
        {27482, "male"}, {27483, "female"}, {101, "human"},
    };
    for (const auto& [nStrref, pszText] : texts) {
        if (strings.size() <= nStrref)
            strings.resize(size_t(nStrref) + 1, tlk_writer::Entry(0, ""));
        strings[nStrref] = {uint16_t(std::string(pszText).find('<') != std::string::npos ? 5 : 1), pszText};
    }
}

}  // namespace dialog_resources
