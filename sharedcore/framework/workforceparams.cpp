#include "sharedcore/framework/workforceparams.h"

#include <cwchar>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "platform/archive.h"
#include "wfmmodel/core/wfmqueries.h"

namespace {

template <class F>
CQorError Guarded(F body)
{
    try {
        return body();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CQorError UnknownVersion(int version)
{
    CString text;
    text.Format(L"Unknown serialize version %d", version);
    return CQorError(text);
}

long long ToNumber(const CString& text)
{
    return std::wcstoll(text.GetString(), nullptr, 10);
}

}  // namespace

// ---- CWorkforceClientParams

void CWorkforceClientParams::Copy(const CWorkforceClientParams& other)
{
    m_params.RemoveAll();
    POSITION pos = other.m_params.GetStartPosition();
    while (pos != nullptr) {
        CString key, value;
        other.m_params.GetNextAssoc(pos, key, value);
        m_params.SetAt(key, value);
    }
}

CQorError CWorkforceClientParams::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
            return Serialize0(ar);
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        return Serialize0(ar);
    });
}

CQorError CWorkforceClientParams::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_params.GetCount());
        POSITION pos = m_params.GetStartPosition();
        while (pos != nullptr) {
            CString key, value;
            m_params.GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return CQorError();
    }
    int count = 0;
    ar >> count;
    if (count < 0)
        return CQorError(L"Negative entry count");
    CMapStringToString read;
    // Entries are read one at a time: a count larger than the archive ends
    // with the archive's own error, never with a large allocation.
    for (int i = 0; i < count; ++i) {
        CString key, value;
        ar >> key >> value;
        read.SetAt(key, value);
    }
    m_params.RemoveAll();
    POSITION pos = read.GetStartPosition();
    while (pos != nullptr) {
        CString key, value;
        read.GetNextAssoc(pos, key, value);
        m_params.SetAt(key, value);
    }
    KwfmEnsureDefaultServerQueryParams(m_params);
    return CQorError();
}

CString CWorkforceClientParams::FormatMessage2(const CString& separator, const CSockAddr& address) const
{
    CString text;
    text.Format(L"%s%s%d%s%d%s", address.GetIP().GetString(), separator.GetString(),
                static_cast<int>(address.GetPort()), separator.GetString(), static_cast<int>(m_params.GetCount()),
                separator.GetString());
    POSITION pos = m_params.GetStartPosition();
    while (pos != nullptr) {
        CString key, value;
        m_params.GetNextAssoc(pos, key, value);
        text += key + separator + value + separator;
    }
    return text;
}

int CWorkforceClientParams::ParseMessage2(const CString& text, const CString& separator, CSockAddr& address)
{
    std::vector<CString> pieces = qor::SplitString(text, separator);
    for (auto& piece : pieces)
        piece.Trim();
    if (pieces.size() < 2)
        return 0;
    const long long port = ToNumber(pieces[1]);
    address.SetAddr(pieces[0].GetString(), static_cast<unsigned short>(port < 0 || port > 65535 ? 0 : port));
    m_params.RemoveAll();
    if (pieces.size() == 2)
        return 1;
    const long long count = ToNumber(pieces[2]);
    if (count < 0 || static_cast<long long>(pieces.size()) <= 2 * count + 3)
        return 0;
    for (long long i = 0; i < count; ++i)
        m_params.SetAt(pieces[static_cast<std::size_t>(3 + 2 * i)], pieces[static_cast<std::size_t>(4 + 2 * i)]);
    return 1;
}

bool CWorkforceClientParams::operator==(const CWorkforceClientParams& other) const
{
    if (this == &other)
        return true;
    if (m_params.GetCount() != other.m_params.GetCount())
        return false;
    POSITION pos = m_params.GetStartPosition();
    while (pos != nullptr) {
        CString key, value, theirs;
        m_params.GetNextAssoc(pos, key, value);
        if (!other.m_params.Lookup(key, theirs) || theirs != value)
            return false;
    }
    return true;
}

// ---- CZunWorkforceServerParams

CQorError CZunWorkforceServerParams::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            return Serialize2(ar);
        }
        BYTE version = 0;
        ar >> version;
        switch (version) {
        case 0:
            return Serialize0(ar);
        case 1:
            return Serialize1(ar);
        case 2:
            return Serialize2(ar);
        default:
            return UnknownVersion(version);
        }
    });
}

CQorError CZunWorkforceServerParams::Serialize0(CArchive& ar)
{
    CQorError error = QueryParams.SerializeQor(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << WfmDbSettings.UseOwnDbSettings;
    else
        ar >> WfmDbSettings.UseOwnDbSettings;
    error = WfmDbSettings.DbSettings.SerializeQor(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << ExtStatusCheckInterval << QueryTimeout;
    else
        ar >> ExtStatusCheckInterval >> QueryTimeout;
    return CQorError();
}

CQorError CZunWorkforceServerParams::Serialize1(CArchive& ar)
{
    CQorError error = Serialize0(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << UseServerGMTOffset << ServerGMTOffset;
    else
        ar >> UseServerGMTOffset >> ServerGMTOffset;
    return CQorError();
}

CQorError CZunWorkforceServerParams::Serialize2(CArchive& ar)
{
    CQorError error = Serialize1(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << ExtDbSettings.UseOwnDbSettings;
    else
        ar >> ExtDbSettings.UseOwnDbSettings;
    return ExtDbSettings.DbSettings.SerializeQor(ar);
}

BOOL CZunWorkforceServerParams::Load(CSmartBuffer* buffer)
{
    if (buffer == nullptr || buffer->GetUsedSize() <= 0)
        return TRUE;
    try {
        CZunWorkforceServerParams read;
        CArchiveBuff ar(*buffer, CArchive::load);
        const CQorError error = read.SerializeQor(ar);
        ar.Close();
        if (error.IsFailed())
            return FALSE;
        *this = read;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

boost::intrusive_ptr<CSmartBuffer> CZunWorkforceServerParams::Save()
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    try {
        CArchiveBuff ar(buffer, CArchive::store);
        if (SerializeQor(ar).IsFailed())
            return {};
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return {};
    }
    return buffer;
}

bool CZunWorkforceServerParams::operator==(const CZunWorkforceServerParams& o) const
{
    return WfmDbSettings == o.WfmDbSettings && ExtDbSettings == o.ExtDbSettings &&
           ExtStatusCheckInterval == o.ExtStatusCheckInterval && QueryParams == o.QueryParams &&
           QueryTimeout == o.QueryTimeout && UseServerGMTOffset == o.UseServerGMTOffset &&
           ServerGMTOffset == o.ServerGMTOffset;
}
