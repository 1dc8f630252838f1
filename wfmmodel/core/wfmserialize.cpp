#include "wfmmodel/core/wfmserialize.h"

#include <cmath>

namespace wfm {

CQorError UnknownVersion(int version)
{
    CString text;
    text.Format(L"Unknown serialize version %d", version);
    return CQorError(text);
}

CQorError ReadError(const wchar_t* text)
{
    return CQorError(CString(text));
}

CQorError ArchiveCount(CArchive& ar, int& count, unsigned bytesEach)
{
    if (ar.IsStoring()) {
        ar << count;
        return CQorErrorOKClass();
    }
    int read = 0;
    ar >> read;
    if (read < 0) {
        CString text;
        text.Format(L"Invalid element count %d", read);
        return CQorError(text);
    }
    ar.CheckAvailable(static_cast<ULONGLONG>(read), bytesEach);
    count = read;
    return CQorErrorOKClass();
}

namespace {
// x * 10000 + 0.5 truncated; false when it does not fit 64 bits.
bool Scaled(double x, std::int64_t& out) noexcept
{
    const double scaled = x * 10000.0 + 0.5;
    if (!std::isfinite(scaled) || scaled >= 9.2e18 || scaled <= -9.2e18)
        return false;
    out = static_cast<std::int64_t>(scaled);
    return true;
}
}  // namespace

bool Equal4(double a, double b) noexcept
{
    std::int64_t ia = 0, ib = 0;
    const bool fa = Scaled(a, ia), fb = Scaled(b, ib);
    if (fa && fb)
        return ia == ib;
    if (fa != fb)
        return false;
    return a == b;
}

template <class Array>
static CQorError IntArrayForm(CArchive& ar, Array& values, int size)
{
    int count = size;
    CQorError err = ArchiveCount(ar, count, 4);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i)
            ar << static_cast<int>(values[i]);
        return CQorErrorOKClass();
    }
    if constexpr (requires { values.SetSize(0); })
        values.SetSize(count);
    else
        values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int v = 0;
        ar >> v;
        values[i] = v;
    }
    return CQorErrorOKClass();
}

CQorError SerializeIntArray(CArchive& ar, CArray<int, int>& values)
{
    return IntArrayForm(ar, values, static_cast<int>(values.GetSize()));
}

CQorError SerializeIntArray(CArchive& ar, std::vector<int>& values)
{
    return IntArrayForm(ar, values, static_cast<int>(values.size()));
}

CQorError SerializeIntSet(CArchive& ar, std::set<int>& values)
{
    int count = static_cast<int>(values.size());
    CQorError err = ArchiveCount(ar, count, 4);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int v : values)
            ar << v;
        return CQorErrorOKClass();
    }
    values.clear();
    for (int i = 0; i < count; ++i) {
        int v = 0;
        ar >> v;
        values.insert(v);
    }
    return CQorErrorOKClass();
}

CQorError SerializeIntMap(CArchive& ar, CMap<int, int, int, int>& values)
{
    int count = static_cast<int>(values.GetCount());
    CQorError err = ArchiveCount(ar, count, 8);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        POSITION pos = values.GetStartPosition();
        while (pos) {
            int key = 0, value = 0;
            values.GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return CQorErrorOKClass();
    }
    values.RemoveAll();
    for (int i = 0; i < count; ++i) {
        int key = 0, value = 0;
        ar >> key >> value;
        values.SetAt(key, value);
    }
    return CQorErrorOKClass();
}

CQorError SerializeIntMap(CArchive& ar, std::map<int, int>& values)
{
    int count = static_cast<int>(values.size());
    CQorError err = ArchiveCount(ar, count, 8);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto [key, value] : values)
            ar << key << value;
        return CQorErrorOKClass();
    }
    values.clear();
    for (int i = 0; i < count; ++i) {
        int key = 0, value = 0;
        ar >> key >> value;
        values[key] = value;
    }
    return CQorErrorOKClass();
}

}  // namespace wfm
