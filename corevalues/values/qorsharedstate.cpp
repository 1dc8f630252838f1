#include "corevalues/values/qorsharedstate.h"

#include <utility>

#include "baselib/buffers/hextext.h"
#include "corevalues/values/qorvalue.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// Least bytes of one stored state: version, id, two colours, an empty text.
constexpr ULONGLONG kMinStateBytes = 1 + 4 + 4 + 4 + 1;

}  // namespace

// ---------------------------------------------------------------- state

CQorSharedState::CQorSharedState(int id, DWORD textColor, DWORD bkColor, const CString& name)
    : m_nID(id), m_dwTextColor(textColor), m_dwBkColor(bkColor), m_strName(name)
{
}

CQorSharedState::CQorSharedState(const CQorSharedState& other)
    : CReferenceCount(), CQorSharedObjectT(other), m_nID(other.m_nID), m_dwTextColor(other.m_dwTextColor),
      m_dwBkColor(other.m_dwBkColor), m_strName(other.m_strName)
{
}

CQorSharedState::CQorSharedState(CQorSharedState&& other) noexcept
    : CReferenceCount(), CQorSharedObjectT(other), m_nID(other.m_nID), m_dwTextColor(other.m_dwTextColor),
      m_dwBkColor(other.m_dwBkColor), m_strName(std::move(other.m_strName))
{
}

CQorSharedState& CQorSharedState::operator=(const CQorSharedState& other)
{
    if (this != &other) {
        m_nID = other.m_nID;
        m_dwTextColor = other.m_dwTextColor;
        m_dwBkColor = other.m_dwBkColor;
        m_strName = other.m_strName;
    }
    return *this;
}

CQorSharedState& CQorSharedState::operator=(CQorSharedState&& other) noexcept
{
    if (this != &other) {
        m_nID = other.m_nID;
        m_dwTextColor = other.m_dwTextColor;
        m_dwBkColor = other.m_dwBkColor;
        m_strName = std::move(other.m_strName);
    }
    return *this;
}

CQorSharedState::~CQorSharedState() = default;

bool CQorSharedState::operator==(const CQorSharedState& other) const
{
    if (this == &other)
        return true;
    return m_nID == other.m_nID && m_strName.Compare(other.m_strName.GetString()) == 0 &&
           m_dwTextColor == other.m_dwTextColor && m_dwBkColor == other.m_dwBkColor;
}

CQorError CQorSharedState::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorSharedState::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nID;
        ar << m_dwTextColor;
        ar << m_dwBkColor;
        ar << m_strName;
        return CQorErrorOKClass();
    }
    int id = 0;
    DWORD textColor = 0;
    DWORD bkColor = 0;
    CString name;
    ar >> id;
    ar >> textColor;
    ar >> bkColor;
    ar >> name;
    m_nID = id;
    m_dwTextColor = textColor;
    m_dwBkColor = bkColor;
    m_strName = name;
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- array

CQorSharedStateArray::CQorSharedStateArray(const CQorSharedStateArray& other) : Base()
{
    *this = other;
}

CQorSharedStateArray& CQorSharedStateArray::operator=(const CQorSharedStateArray& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        const CQorSharedStatePtr& state = other.CArray::GetAt(i);
        if (state)
            AddItem(CQorSharedStatePtr(new CQorSharedState(*state)));
    }
    return *this;
}

CQorSharedStateArray::CQorSharedStateArray(CQorSharedStateArray&& other) : Base()
{
    *this = std::move(other);
}

CQorSharedStateArray& CQorSharedStateArray::operator=(CQorSharedStateArray&& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        AddItem(other.CArray::GetAt(i));
    other.RemoveAll();
    return *this;
}

CQorSharedStateArray::~CQorSharedStateArray() = default;

bool CQorSharedStateArray::operator==(const CQorSharedStateArray& other) const
{
    if (this == &other)
        return true;
    if (GetSize() != other.GetSize())
        return false;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CQorSharedStatePtr& a = CArray::GetAt(i);
        const CQorSharedStatePtr& b = other.CArray::GetAt(i);
        if (a == b)
            continue;
        if (!a || !b || *a != *b)
            return false;
    }
    return true;
}

int CQorSharedStateArray::Add(const CQorSharedStatePtr& state)
{
    return static_cast<int>(CArray::Add(state));
}

void CQorSharedStateArray::SetAt(int pos, const CQorSharedStatePtr& state)
{
    CArray::SetAt(pos, state);
}

CQorSharedStatePtr& CQorSharedStateArray::GetAt(int pos)
{
    return CArray::GetAt(pos);
}

const CQorSharedStatePtr& CQorSharedStateArray::GetAt(int pos) const
{
    return CArray::GetAt(pos);
}

void CQorSharedStateArray::SwapItems(int a, int b)
{
    const INT_PTR n = GetSize();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return;
    std::swap(CArray::ElementAt(a), CArray::ElementAt(b));
}

int CQorSharedStateArray::AddItemSorted(const CQorSharedStatePtr& state)
{
    if (!state)
        return 0;
    const int n = static_cast<int>(GetSize());
    if (n == 0)
        return AddItem(state);
    const CString name = state->GetName();
    auto compareWith = [&](int r) {
        const CQorSharedStatePtr& other = CArray::GetAt(r);
        return name.Compare(other ? other->GetName().GetString() : L"");
    };
    int pos = 0;
    if (n == 1) {
        pos = compareWith(0) >= 0 ? 1 : 0;
    } else {
        int r = n - 1;
        int lo = 0;
        int hi = n - 1;
        int cmp = compareWith(r);
        pos = r;
        while (cmp != 0) {
            if (cmp < 0)
                hi = r;
            else
                lo = r;
            const int mid = lo + (hi - lo) / 2;
            if (mid == r) {
                pos = cmp >= 0 ? r + 1 : r;
                break;
            }
            r = mid;
            cmp = compareWith(r);
            pos = r;
        }
    }
    if (pos >= n) {
        const CQorSharedStatePtr& last = CArray::GetAt(n - 1);
        if (last && *last == *state)
            return n;
        return AddItem(state);
    }
    const CQorSharedStatePtr& at = CArray::GetAt(pos);
    if (at && *at == *state)
        return pos;
    CArray::InsertAt(pos, state);
    m_index.SetAt(state->GetID(), state);
    return 1;
}

void CQorSharedStateArray::TakeOver(CQorSharedStateArray& other)
{
    RemoveAll();
    CArray::operator=(std::move(static_cast<CArray&>(other)));
    m_index = other.m_index;
    other.RemoveAll();
}

CQorError CQorSharedStateArray::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(GetCount());
            for (INT_PTR i = 0; i < GetSize(); ++i) {
                const CQorSharedStatePtr& state = CArray::GetAt(i);
                // An empty entry is stored as an empty state, so the count holds.
                CQorSharedState empty;
                CQorError result = (state ? *state : empty).SerializeQor(ar);
                if (result.IsFailed())
                    return result;
            }
            return CQorErrorOKClass();
        }
        int count = 0;
        ar >> count;
        if (count < 0) {
            CString text;
            text.Format(L"Invalid state count %d", count);
            return CQorError(text);
        }
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinStateBytes);
        // Read aside: a stream that ends before the announced states is a
        // failure and leaves this array as it was.
        CQorSharedStateArray states;
        for (int i = 0; i < count; ++i) {
            CQorSharedStatePtr state(new CQorSharedState());
            CQorError result = state->SerializeQor(ar);
            if (result.IsFailed())
                return result;
            states.AddItemSorted(state);
        }
        TakeOver(states);
        return CQorErrorOKClass();
    });
}

int CQorSharedStateArray::Load(CSmartBuffer* buffer)
{
    if (buffer == nullptr)
        return 1;
    const int size = buffer->GetUsedSize();
    CQorError result = QorSerializeGuard([&]() -> CQorError {
        CMemFile file(size > 0 ? const_cast<BYTE*>(buffer->GetReadBuffer(0)) : nullptr,
                      static_cast<UINT>(size > 0 ? size : 0));
        CArchive ar(&file, CArchive::load, 4096);
        CQorError read = SerializeQor(ar);
        ar.Abort();
        return read;
    });
    return result.IsFailed() ? 0 : 1;
}

CSmartBufferPtr CQorSharedStateArray::Save() const
{
    CSmartBufferPtr saved;
    CQorError result = QorSerializeGuard([&]() -> CQorError {
        CMemFile file(1024);
        CQorError written;
        {
            CArchive ar(&file, CArchive::store, 4096);
            // Storing does not change the array; the same call also loads.
            written = const_cast<CQorSharedStateArray*>(this)->SerializeQor(ar);
            if (written.IsFailed()) {
                ar.Abort();
                return written;
            }
            ar.Close();
        }
        const ULONGLONG length = file.GetLength();
        CSmartBufferPtr buffer(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
        if (length > 0) {
            BYTE* target = buffer->GetBufferForWrite(0, static_cast<int>(length));
            if (target == nullptr)
                return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
            file.SeekToBegin();
            file.Read(target, static_cast<UINT>(length));
            buffer->SetWritePointer(static_cast<int>(length), SMART_BUFFER_BEGIN);
        }
        saved = buffer;
        return CQorErrorOKClass();
    });
    return result.IsFailed() ? CSmartBufferPtr() : saved;
}

CString CQorSharedStateArray::ToString() const
{
    CSmartBufferPtr buffer = Save();
    CString text;
    if (!buffer || !Bin2String(buffer->GetReadBuffer(0), buffer->GetUsedSize(), text))
        return CString();
    return text;
}

int CQorSharedStateArray::FromString(const CString& text)
{
    if (text.IsEmpty())
        return 1;
    BYTE* data = nullptr;
    int size = 0;
    if (!String2BinCRT(text, data, size))
        return 0;
    // The buffer takes the decoded block over and frees it.
    CSmartBufferPtr buffer(new CSmartBuffer(0, data, size, CSmartBuffer::DefaultGranularity));
    return Load(buffer.get());
}

void CQorSharedStateArray::GetAgentStatusColors(int id, DWORD& textColor, DWORD& bkColor) const
{
    CQorSharedStatePtr state = GetItemByID(id);
    if (!state)
        return;
    textColor = state->GetTextColor();
    bkColor = state->GetBkColor();
}

CString CQorSharedStateArray::GetAgentStateString(int id) const
{
    CQorSharedStatePtr state = GetItemByID(id);
    return state ? state->GetName() : CString();
}
