#include "supervisor/shell/mainresources.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/accel.h"
#include "platform/ui/bars.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "supervisor/shell/supervisormessages.h"
#include "supervisor/shell/supervisorcommands.h"

using namespace supcmd;

namespace {

constexpr int kIcon = 16;
constexpr uint32_t kClear = 0xFFC0C0C0;  // the strips' transparent colour

// One 16 x 16 picture inside a strip.
class CGlyph
{
public:
    CGlyph(std::vector<uint32_t>& strip, int index, int stripWidth)
        : m_strip(strip), m_x0(index * kIcon), m_width(stripWidth)
    {
    }
    void Pixel(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < kIcon && y < kIcon)
            m_strip[static_cast<size_t>(y) * m_width + m_x0 + x] = c;
    }
    void Fill(int x, int y, int w, int h, uint32_t c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Pixel(i, j, c);
    }
    void Frame(int x, int y, int w, int h, uint32_t c)
    {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    void Box(int x, int y, int w, int h, uint32_t fill, uint32_t edge)
    {
        Fill(x, y, w, h, fill);
        Frame(x, y, w, h, edge);
    }
    void Disc(double cx, double cy, double r, uint32_t c)
    {
        for (int j = 0; j < kIcon; ++j)
            for (int i = 0; i < kIcon; ++i)
                if ((i + 0.5 - cx) * (i + 0.5 - cx) + (j + 0.5 - cy) * (j + 0.5 - cy) <= r * r)
                    Pixel(i, j, c);
    }
    void Line(int x0, int y0, int x1, int y1, uint32_t c)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
            const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
            Pixel(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
                  c);
        }
    }
    void Thick(int x0, int y0, int x1, int y1, uint32_t c)
    {
        Line(x0, y0, x1, y1, c);
        Line(x0 + 1, y0, x1 + 1, y1, c);
    }

private:
    std::vector<uint32_t>& m_strip;
    int m_x0;
    int m_width;
};

constexpr uint32_t kInk = 0xFF303030;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0xFF2E9E3E;
constexpr uint32_t kRed = 0xFFD03030;
constexpr uint32_t kAmber = 0xFFE0A020;
constexpr uint32_t kBlue = 0xFF3070C8;
constexpr uint32_t kSky = 0xFF9CC8F0;
constexpr uint32_t kYellow = 0xFFF2D060;
constexpr uint32_t kGrey = 0xFF808080;

void DrawPerson(CGlyph& g, int x, uint32_t body)
{
    g.Disc(x + 3.5, 4.0, 2.6, 0xFFF0C8A0);
    g.Fill(x + 1, 8, 6, 6, body);
    g.Fill(x + 2, 7, 4, 1, body);
}

void DrawCommand(CGlyph& g, UINT id)
{
    switch (id) {
    case ID_REPORT_GENERATOR:  // a page with a bar chart
        g.Box(2, 1, 12, 14, kPaper, kGrey);
        g.Fill(4, 9, 2, 4, kBlue);
        g.Fill(7, 6, 2, 7, kGreen);
        g.Fill(10, 4, 2, 9, kRed);
        break;
    case ID_TREE_CALLCODE_REPORTS:  // a small tree of nodes
        g.Line(4, 4, 4, 12, kInk);
        g.Line(4, 8, 10, 8, kInk);
        g.Line(4, 12, 10, 12, kInk);
        g.Box(2, 1, 5, 4, kYellow, kInk);
        g.Box(9, 6, 5, 4, kSky, kInk);
        g.Box(9, 11, 5, 4, kSky, kInk);
        break;
    case ID_AGENTS_STATUS:  // two people
        DrawPerson(g, 0, kBlue);
        DrawPerson(g, 7, kGreen);
        break;
    case ID_QUEUES_STATUS:  // calls waiting in a row
        for (int row = 0; row < 3; ++row)
            g.Box(2, 2 + row * 4, 12 - row * 3, 3, row == 0 ? kRed : row == 1 ? kAmber : kGreen, kInk);
        break;
    case ID_MESSAGES:  // an envelope
        g.Box(1, 3, 14, 10, kPaper, kInk);
        g.Line(1, 3, 8, 9, kInk);
        g.Line(14, 3, 8, 9, kInk);
        break;
    case ID_ENABLE_PREDICTIVE:  // go
        for (int i = 0; i < 10; ++i)
            g.Fill(4, 3 + i / 2, 1 + i, 1, kGreen), g.Fill(4, 12 - i / 2, 1 + i, 1, kGreen);
        break;
    case ID_COURTESY_DOWN:  // pause
        g.Box(3, 2, 4, 12, kAmber, kInk);
        g.Box(9, 2, 4, 12, kAmber, kInk);
        break;
    case ID_BRUTAL_STOP:  // stop
        g.Box(2, 2, 12, 12, kRed, 0xFF801818);
        break;
    case ID_VIEW_LINES:  // lines with their states
        for (int row = 0; row < 4; ++row) {
            g.Fill(1, 2 + row * 4, 10, 2, kInk);
            g.Disc(13.5, 3.0 + row * 4, 1.8, row % 2 ? kGreen : kRed);
        }
        break;
    case ID_VIEW_EXTENSIONS:  // a desk phone
        g.Box(2, 5, 12, 9, kSky, kInk);
        g.Fill(3, 2, 10, 3, kInk);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                g.Fill(4 + c * 3, 8 + r * 3, 2, 2, kInk);
        break;
    case ID_VIEW_CONNECTIONS:  // two stations joined
        g.Box(0, 1, 7, 6, kSky, kInk);
        g.Box(9, 9, 7, 6, kSky, kInk);
        g.Line(4, 7, 4, 11, kInk);
        g.Line(4, 11, 9, 11, kInk);
        break;
    case ID_VIEW_RECORDED_PATHS:  // a folder of recordings
        g.Box(1, 4, 14, 10, kYellow, 0xFF9A7A20);
        g.Fill(1, 2, 6, 2, 0xFF9A7A20);
        g.Disc(8.0, 9.0, 3.0, kRed);
        break;
    case ID_PROJECT_FILTER:  // a funnel
        for (int i = 0; i < 6; ++i)
            g.Fill(1 + i, 2 + i, 14 - 2 * i, 1, kBlue);
        g.Fill(6, 8, 4, 6, kBlue);
        break;
    case ID_LIST_ADD:
        g.Fill(7, 2, 3, 12, kGreen);
        g.Fill(2, 7, 12, 3, kGreen);
        break;
    case ID_LIST_DELETE_SELECTED:
        g.Thick(3, 3, 12, 12, kRed);
        g.Thick(12, 3, 3, 12, kRed);
        break;
    case ID_LIST_DELETE_ALL:
        g.Box(1, 1, 14, 14, kPaper, kGrey);
        g.Thick(3, 3, 12, 12, kRed);
        g.Thick(12, 3, 3, 12, kRed);
        break;
    case ID_LIST_EDIT_SELECTED:  // a pencil
        for (int i = 0; i < 9; ++i)
            g.Fill(3 + i, 11 - i, 3, 2, kAmber);
        g.Fill(2, 13, 2, 2, kInk);
        break;
    case ID_LIST_DELETE_EXPIRED:  // a clock, crossed
        g.Disc(8.0, 8.0, 6.5, kInk);
        g.Disc(8.0, 8.0, 5.5, kPaper);
        g.Line(8, 8, 8, 4, kInk);
        g.Line(8, 8, 11, 8, kInk);
        g.Line(2, 14, 14, 2, kRed);
        break;
    default:
        g.Box(3, 3, 10, 10, kSky, kInk);
        break;
    }
}

void RegisterToolBarWithImages(HINSTANCE module, UINT id, const std::vector<UINT>& items)
{
    std::vector<UINT> commands;
    for (UINT item : items)
        if (item != 0)
            commands.push_back(item);
    // The strips live as long as the process: the registry keeps the pointer.
    auto* pixels = new std::vector<uint32_t>(QorDrawToolBarStrip(commands));
    platform::ui::RegisterBitmap(module, platform::ui::BitmapResource{id, static_cast<int>(commands.size()) * kIcon,
                                                                      kIcon,
                                                                      reinterpret_cast<const DWORD*>(pixels->data())});
    platform::ui::RegisterToolBar(platform::ui::ToolBarTemplate{id, kIcon, kIcon, items});
}

using Item = platform::ui::MenuItemTemplate;

Item Cmd(const wchar_t* text, UINT id, UINT flags = MF_STRING)
{
    return Item{text, id, flags};
}
Item Separator()
{
    return Item{L"", 0, MF_SEPARATOR};
}
Item Popup(const wchar_t* text, std::vector<Item> items)
{
    return Item{text, 0, MF_POPUP, std::move(items)};
}

std::vector<Item> MainMenu()
{
    return {
        Popup(L"&File", {Cmd(L"&Connect Again", ID_CONNECT_AGAIN), Cmd(L"Save Connection &Shortcut ...", ID_SAVE_SHORTCUT),
                         Separator(), Cmd(L"E&xit", ID_APP_EXIT)}),
        Popup(L"&View",
              {Cmd(L"Built-in &Toolbar", ID_VIEW_TOOLBAR), Cmd(L"&Server Toolbar", ID_VIEW_SERVER_TOOLBAR),
               Cmd(L"&Selected Projects Toolbar", ID_VIEW_PROJECTS_TOOLBAR), Cmd(L"Status &Bar", ID_VIEW_STATUS_BAR),
               Cmd(L"&Customize Toolbars...", ID_CUSTOMIZE_TOOLBARS), Separator(),
               Cmd(L"&List Log...\tCtrl+L", ID_LIST_LOG), Separator(), Cmd(L"&Agents Status...", ID_AGENTS_STATUS),
               Cmd(L"&Queues Status...", ID_QUEUES_STATUS), Separator(),
               Cmd(L"Show Only Logged in A&gents", ID_SHOW_ONLY_LOGGED), Cmd(L"Select &Domains...", ID_SELECT_DOMAINS),
               Separator(), Cmd(L"Select Ignored Server &Messages...", ID_IGNORED_MESSAGES, MF_STRING | MF_GRAYED)}),
        Popup(L"&Reports", {Cmd(L"Report &Generator...", ID_REPORT_GENERATOR),
                            Cmd(L"&Tree Call Code Reports...", ID_TREE_CALLCODE_REPORTS),
                            Cmd(L"P&redictive Reports...", ID_PREDICTIVE_REPORTS),
                            Cmd(L"&Custom Reports...", ID_CUSTOM_REPORTS), Cmd(L"&Query Tool...\tCtrl+Q", ID_QUERY_TOOL),
                            Separator(), Cmd(L"Personal &Messages...", ID_PERSONAL_MESSAGES, MF_STRING | MF_GRAYED)}),
        Popup(L"Re&cording", {Cmd(L"&Automatic Recording Rules...", ID_AUTO_RECORD_RULES),
                              Cmd(L"&Recorded Conversations...", ID_RECORDED_CONVERSATIONS), Separator(),
                              Cmd(L"&Night Messages...", ID_NIGHT_MESSAGES)}),
        Popup(L"Admin &Tools",
              {Popup(L"&Agents", {Cmd(L"&Groups Definitions...", 32794), Cmd(L"Groups &Bindings...", 32795), Separator(),
                                  Cmd(L"&Queues Bindings...", 32898), Cmd(L"Queue Auto &Record Rules Bindings", 32917),
                                  Cmd(L"&Pause Definitions...", 32854), Cmd(L"Pause B&indings...", 33102), Separator(),
                                  Cmd(L"&Agent Rights Definitions...", 32836),
                                  Cmd(L"&Supervisor Rights Definitions...", 32852), Separator(),
                                  Cmd(L"Global P&honebook...", 32912), Cmd(L"Stations &Details...", 32979), Separator(),
                                  Cmd(L"Password P&olicies...", 33088)}),
               Popup(L"&Call Codes", {Cmd(L"&Call Codes Definitions...", 32791),
                                      Cmd(L"&Tree Call Codes Definitions...", 32804), Separator(),
                                      Cmd(L"Call Codes &Bindings...", 32792)}),
               Popup(L"&Server", {Cmd(L"&Extensions...", 32832), Cmd(L"&Routes...", 32772), Cmd(L"&Scripts...", 32773),
                                  Cmd(L"&Virtual Lines...", 32874), Separator(), Cmd(L"Brutal Stop", ID_BRUTAL_STOP),
                                  Cmd(L"Courtesy Down", ID_COURTESY_DOWN),
                                  Cmd(L"Enable Predictive Dialing", ID_ENABLE_PREDICTIVE), Separator(),
                                  Cmd(L"View Lines...", ID_VIEW_LINES), Cmd(L"View Extensions...", ID_VIEW_EXTENSIONS),
                                  Cmd(L"View Connections...", ID_VIEW_CONNECTIONS), Separator(),
                                  Cmd(L"View RecordedConvPaths", ID_VIEW_RECORDED_PATHS), Separator(),
                                  Cmd(L"&Clear Servers...", 32872)}),
               Popup(L"&Predictive Dialing",
                     {Cmd(L"Phone &Names...", 32811), Cmd(L"&Leads Providers...", 32815),
                      Cmd(L"Dialing &Programs...", 32813), Cmd(L"Dial Call &Rules...", 32814), Separator(),
                      Popup(L"&Clients Management", {Cmd(L"&Import Clients...", 32821), Cmd(L"&Retake Clients...", 32820),
                                                     Cmd(L"Re&move Leads...", 32819),
                                                     Cmd(L"&Depersonalize Clients...", 32818)}),
                      Cmd(L"C&ustom Imports...", 32810), Cmd(L"&Identities...", 32837)}),
               Popup(L"&VoIP Settings", {Cmd(L"&Display BrantisData Soft Phone...", 32828),
                                         Cmd(L"BrantisData Soft Phone &Settings...", 32816),
                                         Cmd(L"Soft Phone &Audio Status", ID_SOFTPHONE_BAR),
                                         Cmd(L"&Install BrantisData Soft Phone", 32817)}),
               Popup(L"&E-Mail Settings",
                     {Cmd(L"E-Mail Shared &Files...", 32830), Cmd(L"E-Mail Shared &Accounts...", 32831)}),
               Cmd(L"CR&M Settings...", 32809), Cmd(L"S&ystem Settings...", 32924), Cmd(L"&Task Scheduler...", 32936),
               Separator(),
               Popup(L"Least Cost Routing", {Cmd(L"Operators...", 40001), Cmd(L"Route Selection Rules...", 40002)})}),
        Popup(L"Application &Settings",
              {Cmd(L"&General Settings...", ID_GENERAL_SETTINGS), Cmd(L"&Network Settings...", ID_NETWORK_SETTINGS),
               Separator(), Cmd(L"Change &Password", ID_CHANGE_PASSWORD), Separator(),
               Popup(L"&Application Look",
                     {Cmd(L"Load Theme: Native Windows", ID_THEME_NATIVE),
                      Cmd(L"Load Theme: Luna Blue", ID_THEME_LUNA_BLUE), Cmd(L"Load Theme: Obsidian", ID_THEME_OBSIDIAN),
                      Cmd(L"Load Theme: Silver", ID_THEME_SILVER), Separator(),
                      Popup(L"Select Language", {Cmd(L"default", ID_LANGUAGE_FIRST)})})}),
        Popup(L"&Database", {Cmd(L"&Database Configuration...", ID_DATABASE_CONFIGURATION), Separator(),
                             Cmd(L"Special &Clients Management...", 32806), Cmd(L"&Permanent Delete...", 32883)}),
        Popup(L"&Help", {Cmd(L"&About...", ID_APP_ABOUT)}),
    };
}

void RegisterAll(HINSTANCE module)
{
    platform::ui::RegisterMenu(module, platform::ui::MenuTemplate{IDR_MAINFRAME, MainMenu()});
    platform::ui::RegisterMenu(module, platform::ui::MenuTemplate{IDR_LCR_MENU,
                                                                  {Popup(L"Least Cost Routing",
                                                                         {Cmd(L"Operators...", 40001),
                                                                          Cmd(L"Route Selection Rules...", 40002)})}});
    RegisterToolBarWithImages(module, IDR_MAINFRAME,
                              {ID_REPORT_GENERATOR, ID_TREE_CALLCODE_REPORTS, 0, ID_AGENTS_STATUS, ID_QUEUES_STATUS, 0,
                               ID_MESSAGES});
    RegisterToolBarWithImages(module, IDR_SERVER_TOOLBAR,
                              {ID_ENABLE_PREDICTIVE, ID_COURTESY_DOWN, ID_BRUTAL_STOP, 0, ID_VIEW_LINES,
                               ID_VIEW_EXTENSIONS, ID_VIEW_CONNECTIONS, 0, ID_VIEW_RECORDED_PATHS});
    RegisterToolBarWithImages(module, IDR_PROJECTS_TOOLBAR, {ID_PROJECT_FILTER});
    RegisterToolBarWithImages(module, IDR_LIST_BUTTONS,
                              {ID_LIST_ADD, ID_LIST_DELETE_SELECTED, ID_LIST_DELETE_ALL, ID_LIST_EDIT_SELECTED,
                               ID_LIST_DELETE_EXPIRED});
    platform::ui::RegisterAccelerators(platform::ui::AcceleratorTemplate{
        IDR_MAINFRAME,
        {ACCEL{FVIRTKEY, static_cast<WORD>(VK_ESCAPE), static_cast<WORD>(ID_ESCAPE)},
         ACCEL{FVIRTKEY | FCONTROL, static_cast<WORD>('L'), static_cast<WORD>(ID_LIST_LOG)},
         ACCEL{FVIRTKEY | FCONTROL, static_cast<WORD>('Q'), static_cast<WORD>(ID_QUERY_TOOL)}}});
    platform::ui::RegisterStrings(
        module, 1033,
        {{ID_INDICATOR_SERVER, L"The server connection."},
         {ID_INDICATOR_DATABASE, L"The server connection with data bases."},
         {ID_INDICATOR_JOB, L"The job status."},
         {ID_REPORT_GENERATOR, L"Report Generator\nReport Generator"},
         {ID_TREE_CALLCODE_REPORTS, L"Tree Call Code Reports\nTree Call Code Reports"},
         {ID_AGENTS_STATUS, L"Show or hide the agents status window\nAgents Status"},
         {ID_QUEUES_STATUS, L"Show or hide the queues status window\nQueues Status"},
         {ID_MESSAGES, L"Show or hide the messages window\nMessages"},
         {ID_ENABLE_PREDICTIVE, L"Enable predictive dialing on the server\nEnable Predictive Dialing"},
         {ID_COURTESY_DOWN, L"Stop the server's telephony when the calls end\nCourtesy Down"},
         {ID_BRUTAL_STOP, L"Stop the server's telephony now\nBrutal Stop"},
         {ID_VIEW_LINES, L"View the server's lines\nView Lines"},
         {ID_VIEW_EXTENSIONS, L"View the server's extensions\nView Extensions"},
         {ID_VIEW_CONNECTIONS, L"View the server's connections\nView Connections"},
         {ID_VIEW_RECORDED_PATHS, L"View the recorded conversation paths\nView RecordedConvPaths"},
         {ID_PROJECT_FILTER, L"Selected projects\nSelected Projects"}});
}

}  // namespace

std::vector<uint32_t> QorDrawToolBarStrip(const std::vector<UINT>& commands)
{
    const int width = static_cast<int>(commands.size()) * kIcon;
    std::vector<uint32_t> strip(static_cast<size_t>(width) * kIcon, kClear);
    for (size_t i = 0; i < commands.size(); ++i) {
        CGlyph glyph(strip, static_cast<int>(i), width);
        DrawCommand(glyph, commands[i]);
    }
    return strip;
}

void RegisterSupervisorMainResources()
{
    static const bool done = [] {
        RegisterAll(platform::ui::RegisterResourceModule("supervisor"));
        return true;
    }();
    (void)done;
}
