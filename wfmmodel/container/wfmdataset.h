#pragma once
// Tables answered by custom workforce requests: described columns and rows
// of typed cells, addressed by row number and column id.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CArchive;
class CQorValue;

class CQorWorkforceDataSetColumnDesc
{
public:
    CQorWorkforceDataSetColumnDesc();
    CQorWorkforceDataSetColumnDesc(UINT id, const CString& name) : m_id(id), m_name(name) {}
    CQorWorkforceDataSetColumnDesc(const CQorWorkforceDataSetColumnDesc&) = default;
    CQorWorkforceDataSetColumnDesc& operator=(const CQorWorkforceDataSetColumnDesc&) = default;
    ~CQorWorkforceDataSetColumnDesc() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Same id and the same name, letter case included.
    int operator==(const CQorWorkforceDataSetColumnDesc& o) const
    {
        return this == &o || (m_id == o.m_id && m_name == o.m_name);
    }
    int operator!=(const CQorWorkforceDataSetColumnDesc& o) const { return !(*this == o); }

    UINT GetColumnID() const { return m_id; }
    const CString& GetColumnName() const { return m_name; }
    void SetColumnName(const CString& name) { m_name = name; }

    // Version 0: id, name.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    UINT m_id = 0;
    CString m_name;
};

class CQorWorkforceDataSetDesc
{
public:
    CQorWorkforceDataSetDesc();
    CQorWorkforceDataSetDesc(const CQorWorkforceDataSetDesc& o) : m_name(o.m_name) { m_columns.Copy(o.m_columns); }
    CQorWorkforceDataSetDesc& operator=(const CQorWorkforceDataSetDesc& o);
    virtual ~CQorWorkforceDataSetDesc() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Back to the default name and no columns.
    void Empty();
    // New columns are default ones; 0 or less removes them all.
    void SetColumnsCount(int count);
    int GetColumnsCount() const { return static_cast<int>(m_columns.GetSize()); }
    // A position out of range raises the invalid-argument exception.
    const CQorWorkforceDataSetColumnDesc& GetColumnDesc(int position) const;
    void SetColumnDesc(int position, const CQorWorkforceDataSetColumnDesc& column);
    // The new column's position.
    int AddColumn(const CQorWorkforceDataSetColumnDesc& column) { return static_cast<int>(m_columns.Add(column)); }
    const CString& GetDataSetName() const { return m_name; }
    void SetDataSetName(const CString& name) { m_name = name; }

    // Version 0: name, column count, each column's own form.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CString m_name;
    CArray<CQorWorkforceDataSetColumnDesc> m_columns;
};

class CQorWorkforceDataSet : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    CQorWorkforceDataSet& operator=(const CQorWorkforceDataSet&) { return *this; }
    // Version 0 with an empty body.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorWorkforceDataSet() = default;
    CQorWorkforceDataSet(const CQorWorkforceDataSet&) : CReferenceCount() {}
    ~CQorWorkforceDataSet() override = default;
    CQorError Serialize0(CArchive&) { return CQorErrorOKClass(); }
};

// A table read from the database: every row has one cell per distinct
// column id of the description; an empty cell is null.
class CQorWorkforceDBDataSet : public CQorWorkforceDataSet
{
public:
    using ValuePtr = boost::intrusive_ptr<CQorValue>;

    CQorWorkforceDBDataSet();
    ~CQorWorkforceDBDataSet() override;
    CQorWorkforceDBDataSet(const CQorWorkforceDBDataSet&) = delete;
    CQorWorkforceDBDataSet& operator=(const CQorWorkforceDBDataSet&) = delete;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    // Drops every row and indexes the columns by id (a repeated id takes the
    // later position).
    void SetDescription(const CQorWorkforceDataSetDesc& description);
    const CQorWorkforceDataSetDesc& GetDescription() const { return m_description; }
    void SetDataSetName(const CString& name) { m_description.SetDataSetName(name); }

    int GetLinesCount() const { return static_cast<int>(m_lines.size()); }
    // An empty row before an existing one; FALSE past the last row or
    // without columns.
    BOOL InsertLine(int line);
    // Rows up to `line` are made as needed. FALSE for a negative row or a
    // column id without a cell.
    BOOL SetItemValue(int line, UINT column, ValuePtr value);
    // Null for a row or column out of range and for an empty cell.
    ValuePtr GetItemValue(int line, UINT column) const;

    // The base form, then version 0: the description and, when it has
    // columns, the row count and per cell a presence flag, the value's type
    // id and its own form.
    CQorError SerializeQor(CArchive& ar) override;

protected:
    CQorError Serialize0(CArchive& ar);
    // -1 for an unknown id.
    int GetColumnIdx(UINT column) const;
    void ClearData() { m_lines.clear(); }
    int GetCellsCount() const { return static_cast<int>(m_index.GetCount()); }

private:
    CQorError SerializeCell(CArchive& ar, ValuePtr& cell);

    CQorWorkforceDataSetDesc m_description;
    CMap<UINT, UINT, int, int> m_index;
    std::vector<std::vector<ValuePtr>> m_lines;
};
