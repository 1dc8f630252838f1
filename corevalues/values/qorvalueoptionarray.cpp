#include "corevalues/values/qorvalueoptionarray.h"

#include <new>

#include "platform/archive.h"

namespace {

// Least bytes of one stored option: version 1 (BYTE 0, INT32, empty text),
// version 0 (empty text, INT32).
constexpr ULONGLONG kMinOptionBytes1 = 1 + 4 + 1;
constexpr ULONGLONG kMinOptionBytes0 = 1 + 4;

CQorError InvalidOptionCount(int count)
{
    CString text;
    text.Format(L"Invalid option count %d", count);
    return CQorError(text);
}

}  // namespace

// ---------------------------------------------------------------- COptionPair

int COptionPair::operator>(const COptionPair& other) const
{
    return m_strDescription.CompareNoCase(other.m_strDescription) > 0 ? 1 : 0;
}

CQorError COptionPair::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_nValue);
        ar << m_strDescription;
    } else {
        int value = 0;
        CString description;
        ar >> value;
        ar >> description;
        m_nValue = value;
        m_strDescription = description;
    }
    return CQorErrorOKClass();
}

CQorError COptionPair::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

// ---------------------------------------------------------------- CQorValueOptionPair

CQorValueOptionPair::CQorValueOptionPair() : CQorValue(CQorValueType(QOR_TYPEID_OPTION_PAIR)) {}

CQorValueOptionPair::CQorValueOptionPair(const COptionPair& pair)
    : CQorValue(CQorValueType(QOR_TYPEID_OPTION_PAIR)), m_pair(pair)
{
}

CQorValueOptionPair::CQorValueOptionPair(const CQorValueOptionPair& other) : CQorValue(other), m_pair(other.m_pair) {}

CQorValueOptionPair& CQorValueOptionPair::operator=(const CQorValueOptionPair& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_pair = other.m_pair;
    }
    return *this;
}

CQorValueOptionPair::~CQorValueOptionPair() = default;

boost::intrusive_ptr<CQorValue> CQorValueOptionPair::ConstructCQorValueOptionPair()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueOptionPair());
}

void CQorValueOptionPair::SetOptionPair(const COptionPair& pair)
{
    m_pair.m_strDescription = pair.m_strDescription;
    m_pair.m_nValue = pair.m_nValue;
}

CQorValue* CQorValueOptionPair::Clone() const
{
    return new (std::nothrow) CQorValueOptionPair(*this);
}

CString CQorValueOptionPair::GetStringValueW() const
{
    CString text;
    text.Format(L"%s:%d", m_pair.m_strDescription.GetString(), m_pair.m_nValue);
    return text;
}

int CQorValueOptionPair::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* pair = dynamic_cast<const CQorValueOptionPair*>(&other);
    return (pair != nullptr && m_pair.IsSameOption(pair->m_pair)) ? 1 : 0;
}

CQorError CQorValueOptionPair::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE version) {
        return version == 0 ? Serialize0(ar) : Serialize1(ar);
    });
}

CQorError CQorValueOptionPair::Serialize0(CArchive& ar)
{
    // The old body is the pair's own body without its version byte.
    return m_pair.Serialize0(ar);
}

CQorError CQorValueOptionPair::Serialize1(CArchive& ar)
{
    return m_pair.SerializeQor(ar);
}

// ---------------------------------------------------------------- CQorValueOptionArray

CQorValueOptionArray::CQorValueOptionArray() : CQorValue(CQorValueType(QOR_TYPEID_OPTION_ARRAY)), m_nSelected(-1) {}

CQorValueOptionArray::CQorValueOptionArray(const CArray<COptionPair>& options)
    : CQorValue(CQorValueType(QOR_TYPEID_OPTION_ARRAY)), m_options(options), m_nSelected(-1)
{
}

CQorValueOptionArray::CQorValueOptionArray(const CStringArray& descriptions)
    : CQorValue(CQorValueType(QOR_TYPEID_OPTION_ARRAY)), m_nSelected(-1)
{
    m_options.SetSize(descriptions.GetSize());
    for (INT_PTR i = 0; i < descriptions.GetSize(); ++i)
        m_options[i] = COptionPair(descriptions[i], static_cast<int>(i));
}

CQorValueOptionArray::CQorValueOptionArray(const CQorValueOptionArray& other)
    : CQorValue(other), m_options(other.m_options), m_nSelected(other.m_nSelected)
{
}

CQorValueOptionArray& CQorValueOptionArray::operator=(const CQorValueOptionArray& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_options = other.m_options;
        m_nSelected = other.m_nSelected;
    }
    return *this;
}

CQorValueOptionArray::~CQorValueOptionArray()
{
    Clear();
}

boost::intrusive_ptr<CQorValue> CQorValueOptionArray::ConstructCQorValueOptionArray()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueOptionArray());
}

int CQorValueOptionArray::SelectOptionByValue(int value)
{
    for (INT_PTR i = 0; i < m_options.GetSize(); ++i) {
        if (m_options[i].m_nValue == value) {
            m_nSelected = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

int CQorValueOptionArray::SelectOptionByDesc(const CString& text, int exact)
{
    for (INT_PTR i = 0; i < m_options.GetSize(); ++i) {
        const CString& description = m_options[i].m_strDescription;
        const bool match = exact ? description == text : description.Find(text.GetString()) >= 0;
        if (match) {
            m_nSelected = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

int CQorValueOptionArray::GetSelectOptionValue() const
{
    if (m_nSelected < 0 || m_nSelected >= m_options.GetSize())
        return 0;
    return m_options[m_nSelected].m_nValue;
}

CString CQorValueOptionArray::GetSelectOptionDesc() const
{
    if (m_nSelected < 0 || m_nSelected >= m_options.GetSize())
        return CString();
    return m_options[m_nSelected].m_strDescription;
}

CQorValue* CQorValueOptionArray::Clone() const
{
    return QorCloneOrNull([this] { return new CQorValueOptionArray(*this); });
}

void CQorValueOptionArray::Clear()
{
    m_options.RemoveAll();
    m_nSelected = 0x7FFFFFFF;
}

int CQorValueOptionArray::GetNrElements() const
{
    return static_cast<int>(m_options.GetSize());
}

int CQorValueOptionArray::SetNrElements(int n)
{
    if (n < 0)
        return 0;
    try {
        m_options.SetSize(n);
    } catch (CException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CQorValueOptionArray::SetElementAt(int index, const CQorValue& value)
{
    if (index < 0)
        return 0;
    if (value.GetValueType() != static_cast<int>(QOR_TYPEID_OPTION_PAIR))
        return 0;
    const auto* pairValue = dynamic_cast<const CQorValueOptionPair*>(&value);
    if (pairValue == nullptr)
        return 0;
    const COptionPair pair = pairValue->GetOptionPair();
    if (index >= m_options.GetSize() && !SetNrElements(index + 1))
        return 0;
    m_options[index].m_strDescription = pair.m_strDescription;
    m_options[index].m_nValue = pair.m_nValue;
    return 1;
}

boost::intrusive_ptr<CQorValue> CQorValueOptionArray::GetElementAt(int index) const
{
    if (index < 0 || index >= m_options.GetSize())
        return {};
    return boost::intrusive_ptr<CQorValue>(new CQorValueOptionPair(m_options[index]));
}

int CQorValueOptionArray::SetValue(const CQorValue& other)
{
    const auto* options = dynamic_cast<const CQorValueOptionArray*>(&other);
    if (options == nullptr)
        return 0;
    try {
        *this = *options;
    } catch (CException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CQorValueOptionArray::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* options = dynamic_cast<const CQorValueOptionArray*>(&other);
    if (options == nullptr)
        return 0;
    if (m_nSelected != options->m_nSelected || m_options.GetSize() != options->m_options.GetSize())
        return 0;
    // Descriptions and numbers count: an edit of either is a difference.
    for (INT_PTR i = 0; i < m_options.GetSize(); ++i)
        if (!m_options[i].IsSameOption(options->m_options[i]))
            return 0;
    return 1;
}

CQorError CQorValueOptionArray::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE version) {
        return version == 0 ? Serialize0(ar) : Serialize1(ar);
    });
}

CQorError CQorValueOptionArray::Serialize0(CArchive& ar)
{
    // Read only: text first, then the number.
    return QorSerializeGuard([&]() -> CQorError {
        int count = 0;
        ar >> count;
        if (count < 0)
            return InvalidOptionCount(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinOptionBytes0);
        m_options.SetSize(count);
        for (int i = 0; i < count; ++i) {
            COptionPair& pair = m_options[i];
            ar >> pair.m_strDescription;
            ar >> pair.m_nValue;
        }
        ar >> m_nSelected;
        return CQorErrorOKClass();
    });
}

CQorError CQorValueOptionArray::Serialize1(CArchive& ar)
{
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_options.GetSize());
            for (COptionPair& pair : m_options) {
                CQorError result = pair.SerializeQor(ar);
                if (result.IsFailed())
                    return result;
            }
            ar << m_nSelected;
            return CQorErrorOKClass();
        }
        int count = 0;
        ar >> count;
        if (count < 0)
            return InvalidOptionCount(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinOptionBytes1);
        m_options.SetSize(count);
        for (int i = 0; i < count; ++i) {
            // A pair that cannot be read leaves the rest unlocatable.
            CQorError result = m_options[i].SerializeQor(ar);
            if (result.IsFailed())
                return result;
        }
        ar >> m_nSelected;
        return CQorErrorOKClass();
    });
}
