// Bytes streamed into the rich edit control as RTF (and, when they do not
// start like RTF, as plain text), into the whole text and into a selection,
// then streamed out again. The control runs offscreen on the one
// QApplication of the process; nothing may crash or read past the bytes.
#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/gui.h"
#include "platform/ui/richedit.h"

namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

DWORD CALLBACK ReadIn(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* source = reinterpret_cast<Source*>(cookie);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(wanted), source->size - source->at);
    if (count > 0)
        std::memcpy(buffer, source->data + source->at, count);
    source->at += count;
    *given = static_cast<LONG>(count);
    return 0;
}

DWORD CALLBACK WriteOut(DWORD_PTR, LPBYTE, LONG size, LONG* taken)
{
    *taken = size;
    return 0;
}

class Control
{
public:
    Control()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_richeditrtf";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        platform::ui::InitializeGuiThread();
        if (!m_host.CreateEx(0, AfxRegisterWndClass(0), L"Fuzz", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0) ||
            !m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 400, 300), &m_host, 1))
            std::abort();
    }
    CRichEditCtrl& Edit() { return m_edit; }

private:
    QApplication* m_app = nullptr;
    CWnd m_host;
    CRichEditCtrl m_edit;
};

}  // namespace

// The font library's caches live until the process ends; LeakSanitizer
// would take them for leaks of every input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Control* control = new Control();
    CRichEditCtrl& edit = control->Edit();
    for (const int format : {SF_RTF, SF_RTF | SFF_SELECTION, SF_TEXT}) {
        if (format & SFF_SELECTION)
            edit.SetSel(1, 3);
        Source source{data, size, 0};
        EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadIn};
        edit.StreamIn(format, in);
    }
    EDITSTREAM out{0, 0, &WriteOut};
    edit.StreamOut(SF_RTF, out);
    edit.SetWindowText(L"");
    return 0;
}
