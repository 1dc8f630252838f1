// The shell's auto-complete object over the layer's edit and combo boxes.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

#include <atomic>
#include <cstdlib>
#include <map>
#include <vector>

#include "internal.h"
#include "platform/ui/autocomplete.h"
#include "platform/ui/gui.h"

using namespace platform::ui::detail;

namespace {

class AutoComplete;

// The boxes that have an auto-complete object, for the tests' look-up.
std::map<HWND, AutoComplete*>& Boxes()
{
    static std::map<HWND, AutoComplete*> boxes;
    return boxes;
}

QLineEdit* LineEditOf(HWND box)
{
    WndState* s = State(box);
    if (!s || !s->widget)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(s->widget.data()))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(s->widget.data()))
        return combo->lineEdit();
    return nullptr;
}

class AutoComplete final : public IAutoComplete2 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IAutoComplete || iid == IID_IAutoComplete2) {
            *object = static_cast<IAutoComplete2*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Init(HWND box, IUnknown* list, LPCOLESTR, LPCOLESTR) override
    {
        if (m_box || !list)
            return E_INVALIDARG;
        QLineEdit* line = LineEditOf(box);
        if (!line)
            return E_INVALIDARG;
        void* enumerator = nullptr;
        if (list->QueryInterface(IID_IEnumString, &enumerator) != S_OK || !enumerator)
            return E_NOINTERFACE;
        m_list = static_cast<IEnumString*>(enumerator);
        m_box = box;
        m_line = line;
        Boxes()[box] = this;
        // The box holds the object while it lives: a release by the program
        // leaves it working until the box goes.
        AddRef();
        m_model = new QStringListModel(line);
        m_completer = new QCompleter(m_model, line);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setWidget(line);
        QObject::connect(m_completer, qOverload<const QString&>(&QCompleter::activated), line,
                         [this](const QString& text) { Choose(text); });
        QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& text) { OnTyped(text); });
        QObject::connect(line, &QObject::destroyed, [this] { Detach(); });
        return S_OK;
    }
    HRESULT Enable(BOOL enable) override
    {
        m_enabled = enable != FALSE;
        if (!m_enabled && m_completer && m_completer->popup())
            m_completer->popup()->hide();
        return S_OK;
    }
    HRESULT SetOptions(DWORD flags) override
    {
        m_options = flags;
        return S_OK;
    }
    HRESULT GetOptions(DWORD* flags) override
    {
        if (!flags)
            return E_POINTER;
        *flags = m_options;
        return S_OK;
    }

    std::vector<std::wstring> Suggestions() const
    {
        std::vector<std::wstring> out;
        if (m_model)
            for (const QString& s : m_model->stringList())
                out.push_back(s.toStdWString());
        return out;
    }

private:
    ~AutoComplete()
    {
        if (m_list)
            m_list->Release();
    }

    QStringList Matches(const QString& prefix)
    {
        QStringList matches;
        if (!m_list || prefix.isEmpty())
            return matches;
        m_list->Reset();
        for (;;) {
            LPOLESTR item = nullptr;
            ULONG fetched = 0;
            if (m_list->Next(1, &item, &fetched) != S_OK || fetched == 0 || !item) {
                std::free(item);
                break;
            }
            const QString text = QString::fromWCharArray(item);
            std::free(item);
            if (text.startsWith(prefix, Qt::CaseInsensitive))
                matches.push_back(text);
        }
        return matches;
    }

    void OnTyped(const QString& text)
    {
        if (!m_enabled || !m_box)
            return;
        const QStringList matches = Matches(text);
        m_model->setStringList(matches);
        const DWORD options = m_options ? m_options : ACO_AUTOAPPEND;
        if ((options & ACO_AUTOAPPEND) && !matches.isEmpty() && m_line->cursorPosition() == text.size() &&
            matches.front().size() > text.size()) {
            const QString full = text + matches.front().mid(text.size());
            SetBoxText(full);
            ::SendMessageW(m_box, EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(full.size()));
        }
        if (options & ACO_AUTOSUGGEST) {
            if (matches.isEmpty())
                m_completer->popup()->hide();
            else
                m_completer->complete();
        }
    }

    void Choose(const QString& text)
    {
        SetBoxText(text);
        const int end = static_cast<int>(text.size());
        ::SendMessageW(m_box, EM_SETSEL, static_cast<WPARAM>(end), end);
    }

    void SetBoxText(const QString& text)
    {
        const std::wstring wide = text.toStdWString();
        ::SendMessageW(m_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        // The owner hears about the change as about typing.
        const HWND parent = ::GetParent(m_box);
        if (parent)
            ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_box), EN_CHANGE),
                           reinterpret_cast<LPARAM>(m_box));
    }

    void Detach()
    {
        if (!m_box)
            return;
        Boxes().erase(m_box);
        m_box = nullptr;
        m_line = nullptr;
        m_completer = nullptr;
        m_model = nullptr;
        Release();
    }

    std::atomic<ULONG> m_refs{1};
    IEnumString* m_list = nullptr;
    HWND m_box = nullptr;
    QLineEdit* m_line = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_model = nullptr;
    DWORD m_options = ACO_NONE;
    bool m_enabled = true;
};

}  // namespace

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    if (rclsid != CLSID_AutoComplete)
        return REGDB_E_CLASSNOTREG;
    auto* made = new AutoComplete;
    const HRESULT hr = made->QueryInterface(riid, ppv);
    made->Release();
    return hr;
}

namespace platform::ui::testing {

std::vector<std::wstring> AutoCompleteSuggestions(HWND box)
{
    auto it = Boxes().find(box);
    return it == Boxes().end() ? std::vector<std::wstring>() : it->second->Suggestions();
}

}  // namespace platform::ui::testing
