#include "app/install/connection_resources.h"

#include "app/install/install_writer.h"
#include "ui/chu_writer.h"

namespace connection_resources {

namespace {

constexpr uint16_t kTypeChu = 1002;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;
constexpr int32_t kPopupX = 312, kPopupY = 184;

enum EKind { kButton, kEdit, kText, kLabel };

struct CControlLayout {
    uint32_t nPanel, nControl;
    EKind eKind;
    int32_t nRow, nColumn;
};

constexpr CControlLayout kControls[] = {
    {1, 0, kButton, 0, 0},  {1, 1, kButton, 0, 1},  {1, 3, kButton, 1, 0},  {1, 2, kButton, 1, 1},
    {1, 5, kButton, 2, 0},  {1, 6, kButton, 2, 1},  {1, 9, kButton, 3, 0},  {1, 10, kButton, 3, 1},
    {1, 7, kLabel, 4, 0},   {5, 1, kEdit, 0, 0},    {5, 2, kButton, 1, 0},  {5, 3, kButton, 1, 1},
    {5, 6, kText, 2, 0},    {6, 0, kEdit, 0, 0},    {6, 1, kEdit, 0, 1},    {6, 4, kEdit, 1, 0},
    {6, 6, kButton, 1, 1},  {6, 10, kButton, 2, 0}, {6, 11, kButton, 2, 1}, {6, 15, kButton, 3, 0},
    {6, 13, kLabel, 3, 1},  {7, 2, kEdit, 0, 0},    {7, 0, kButton, 1, 0},  {7, 1, kButton, 1, 1},
    {8, 5, kEdit, 0, 0},    {8, 6, kButton, 1, 0},  {8, 7, kButton, 1, 1},  {8, 3, kText, 2, 0},
    {19, 0, kText, 2, 0},   {20, 0, kText, 2, 0},   {20, 1, kButton, 0, 0}, {22, 0, kText, 2, 0},
    {22, 1, kButton, 0, 0}, {22, 2, kButton, 0, 1}, {21, 1, kButton, 0, 0}, {21, 2, kButton, 0, 1},
    {21, 3, kButton, 1, 0},
};

constexpr uint32_t kPopups[] = {1, 5, 6, 7, 8, 19, 20, 21, 22, 23};

Place LocalPlace(const CControlLayout& layout)
{
    if (layout.nPanel == 0)
        return {60, 200 + 60 * layout.nRow, 200, 40};
    return {200 * layout.nColumn, 10 + 50 * layout.nRow, 200, 40};
}

chu_writer::Control MakeControl(const CControlLayout& layout)
{
    const Place p = LocalPlace(layout);
    const auto x = uint16_t(p.x), y = uint16_t(p.y), w = uint16_t(p.w), h = uint16_t(p.h);
    switch (layout.eKind) {
    case kEdit: {
        // The save screen's field pictures give the text area its size.
        chu_writer::Control c = chu_writer::Edit(layout.nControl, x, y, w, h, "NORMAL", "");
        chu_writer::PutName(c, 22, "OSTFIELD");
        chu_writer::PutName(c, 30, "OSTFIELD");
        return c;
    }
    case kText: return chu_writer::TextArea(layout.nControl, x, y, 400, 100, "NORMAL");
    case kLabel: return chu_writer::Label(layout.nControl, x, y, w, h, kNoTarget, "NORMAL");
    case kButton: break;
    }
    chu_writer::Control c = chu_writer::Button(layout.nControl, x, y, w, h, "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

Bytes ConnectionPanels()
{
    using namespace chu_writer;
    Window main{0, 0, 0, 1024, 768, "OSTBACK", 0, {}};
    for (uint32_t n = 0; n < 4; n++)
        main.controls.push_back(MakeControl({0, n, kButton, int32_t(n), 0}));
    std::vector<Window> windows = {main};
    for (uint32_t nPanel : kPopups) {
        Window popup{nPanel, kPopupX, kPopupY, 400, 400, "OSTPOPUP", 0, {}};
        for (const CControlLayout& layout : kControls)
            if (layout.nPanel == nPanel)
                popup.controls.push_back(MakeControl(layout));
        windows.push_back(popup);
    }
    return Write(windows);
}

struct CConnectionString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr CConnectionString kConnectionStrings[] = {
    {11973, "Done"},           {13727, "Cancel"},          {13728, "New Game"},
    {13729, "Load Game"},      {13962, "Protocol"},        {13963, "Host"},
    {13964, "Join"},           {13967, "Online"},          {13968, "TCP/IP"},
    {13969, "DAVEZUD"},        {17385, "Modem"},           {18985, "Wrong password."},
    {18986, "The connection failed."}, {18987, "That name is taken."}, {20274, "Connecting..."},
    {20275, "Please wait."},   {20276, "No TCP/IP provider."}, {20681, "Not an address."},
};

}  // namespace

Place ControlPlace(uint32_t nPanel, uint32_t nControl)
{
    if (nControl == 0xFFFFFFFF)
        return nPanel == 0 ? Place{0, 0, 1024, 768} : Place{kPopupX, kPopupY, 400, 400};
    if (nPanel == 0)
        return LocalPlace({0, nControl, kButton, int32_t(nControl), 0});
    for (const CControlLayout& layout : kControls) {
        if (layout.nPanel == nPanel && layout.nControl == nControl) {
            const Place p = LocalPlace(layout);
            return {kPopupX + p.x, kPopupY + p.y, p.w, p.h};
        }
    }
    return {0, 0, 0, 0};
}

void AddConnectionResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUICONN", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(ConnectionPanels());
}

void AddConnectionStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const CConnectionString& shown : kConnectionStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace connection_resources
