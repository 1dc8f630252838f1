#include "wfmmodel/container/wfmdataset.h"

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

const wchar_t kUnknownData[] = L"<Unknown Data>";

// The smallest stored column: version byte, id and an empty name.
constexpr unsigned kMinColumnBytes = 1 + 4 + 1;

}  // namespace

CQorWorkforceDataSetColumnDesc::CQorWorkforceDataSetColumnDesc() : m_name(GetKWFM_NAME_UNKNOWN()) {}

CQorError CQorWorkforceDataSetColumnDesc::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CQorWorkforceDataSetColumnDesc::Serialize0);
}

CQorError CQorWorkforceDataSetColumnDesc::Serialize0(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_id;
    else
        ar >> m_id;
    wfm::ArchiveString(ar, m_name);
    return CQorErrorOKClass();
}

CQorWorkforceDataSetDesc::CQorWorkforceDataSetDesc() : m_name(kUnknownData) {}

CQorWorkforceDataSetDesc& CQorWorkforceDataSetDesc::operator=(const CQorWorkforceDataSetDesc& o)
{
    if (this != &o) {
        m_name = o.m_name;
        m_columns.Copy(o.m_columns);
    }
    return *this;
}

void CQorWorkforceDataSetDesc::Empty()
{
    m_name = kUnknownData;
    m_columns.RemoveAll();
}

void CQorWorkforceDataSetDesc::SetColumnsCount(int count)
{
    if (count <= 0) {
        m_columns.RemoveAll();
        return;
    }
    m_columns.SetSize(count);
}

const CQorWorkforceDataSetColumnDesc& CQorWorkforceDataSetDesc::GetColumnDesc(int position) const
{
    if (position < 0 || position >= GetColumnsCount())
        AfxThrowInvalidArgException();
    return m_columns[position];
}

void CQorWorkforceDataSetDesc::SetColumnDesc(int position, const CQorWorkforceDataSetColumnDesc& column)
{
    if (position < 0 || position >= GetColumnsCount())
        AfxThrowInvalidArgException();
    m_columns[position] = column;
}

CQorError CQorWorkforceDataSetDesc::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CQorWorkforceDataSetDesc::Serialize0);
}

CQorError CQorWorkforceDataSetDesc::Serialize0(CArchive& ar)
{
    wfm::ArchiveString(ar, m_name);
    int count = GetColumnsCount();
    CQorError err = wfm::ArchiveCount(ar, count, kMinColumnBytes);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        SetColumnsCount(count);
    for (int i = 0; i < count; ++i) {
        err = m_columns[i].SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

CQorError CQorWorkforceDataSet::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CQorWorkforceDataSet::Serialize0);
}

CQorWorkforceDBDataSet::CQorWorkforceDBDataSet() = default;

CQorWorkforceDBDataSet::~CQorWorkforceDBDataSet()
{
    ClearData();
}

void CQorWorkforceDBDataSet::SetDescription(const CQorWorkforceDataSetDesc& description)
{
    if (&description != &m_description)
        m_description = description;
    ClearData();
    m_index.RemoveAll();
    for (int i = 0; i < m_description.GetColumnsCount(); ++i)
        m_index.SetAt(m_description.GetColumnDesc(i).GetColumnID(), i);
}

int CQorWorkforceDBDataSet::GetColumnIdx(UINT column) const
{
    int position = -1;
    return m_index.Lookup(column, position) ? position : -1;
}

BOOL CQorWorkforceDBDataSet::InsertLine(int line)
{
    if (line < 0 || line >= GetLinesCount() || GetCellsCount() == 0)
        return FALSE;
    m_lines.insert(m_lines.begin() + line, std::vector<ValuePtr>(static_cast<std::size_t>(GetCellsCount())));
    return TRUE;
}

BOOL CQorWorkforceDBDataSet::SetItemValue(int line, UINT column, ValuePtr value)
{
    const int position = GetColumnIdx(column);
    if (position < 0 || position >= GetCellsCount() || line < 0)
        return FALSE;
    try {
        while (GetLinesCount() <= line)
            m_lines.emplace_back(static_cast<std::size_t>(GetCellsCount()));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    m_lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(position)] = std::move(value);
    return TRUE;
}

CQorWorkforceDBDataSet::ValuePtr CQorWorkforceDBDataSet::GetItemValue(int line, UINT column) const
{
    const int position = GetColumnIdx(column);
    if (line < 0 || line >= GetLinesCount() || position < 0)
        return {};
    const auto& row = m_lines[static_cast<std::size_t>(line)];
    return static_cast<std::size_t>(position) < row.size() ? row[static_cast<std::size_t>(position)] : ValuePtr();
}

CQorError CQorWorkforceDBDataSet::SerializeQor(CArchive& ar)
{
    CQorError err = CQorWorkforceDataSet::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return WFM_SERIALIZE_VERSIONS(GetCurrentSerializeVersion(), &CQorWorkforceDBDataSet::Serialize0);
}

CQorError CQorWorkforceDBDataSet::Serialize0(CArchive& ar)
{
    if (ar.IsLoading()) {
        CQorWorkforceDataSetDesc read;
        CQorError err = read.SerializeQor(ar);
        SetDescription(read);
        if (err.IsFailed())
            return err;
    } else {
        CQorError err = m_description.SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    const int cells = GetCellsCount();
    if (cells == 0)
        return CQorErrorOKClass();
    int rows = GetLinesCount();
    // Every cell holds at least its presence flag.
    CQorError err = wfm::ArchiveCount(ar, rows, 4u * static_cast<unsigned>(cells));
    if (err.IsFailed())
        return err;
    for (int r = 0; r < rows; ++r) {
        if (ar.IsLoading()) {
            try {
                m_lines.emplace_back(static_cast<std::size_t>(cells));
            } catch (const std::bad_alloc&) {
                return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
            }
        }
        for (auto& cell : m_lines[static_cast<std::size_t>(r)]) {
            err = SerializeCell(ar, cell);
            if (err.IsFailed())
                return err;
        }
    }
    return CQorErrorOKClass();
}

CQorError CQorWorkforceDBDataSet::SerializeCell(CArchive& ar, ValuePtr& cell)
{
    try {
        if (ar.IsStoring()) {
            const int present = cell ? 1 : 0;
            ar << present;
            return present ? QorStoreValueToArchive(ar, cell.get()) : CQorErrorOKClass();
        }
        int present = 0;
        ar >> present;
        if (present != 1)
            return CQorErrorOKClass();
        return CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, cell);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}
