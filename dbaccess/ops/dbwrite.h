#pragma once
// Writes: one or several statements that return no rows, each with its own
// bound parameters; two or more run in one transaction.
#include <initializer_list>
#include <vector>

#include "dbaccess/ops/dboperation.h"
#include "platform/collections.h"

class CArchive;

class CSQLWriteData
{
public:
    CSQLWriteData();
    explicit CSQLWriteData(const CString& sql);
    CSQLWriteData(const CString& sql, CQorDBVariantPtr param);
    CSQLWriteData(const CString& sql, const std::vector<CQorDBVariantPtr>& params);
    CSQLWriteData(const CString& sql, std::vector<CQorDBVariantPtr>&& params);
    CSQLWriteData(const CString& sql, std::initializer_list<CQorDBVariantPtr> params);
    CSQLWriteData(const CSQLWriteData& other);
    CSQLWriteData(CSQLWriteData&& other) noexcept;
    CSQLWriteData& operator=(const CSQLWriteData& other);
    CSQLWriteData& operator=(CSQLWriteData&& other) noexcept;
    virtual ~CSQLWriteData();

    // Kept as given, NULL variants included.
    void AddInputParam(CQorDBVariantPtr param) { m_params.push_back(std::move(param)); }
    const std::vector<CQorDBVariantPtr>& GetInputParams() const { return m_params; }
    CString& GetSQL() { return m_sql; }
    const CString& GetSQL() const { return m_sql; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

private:
    CString m_sql;
    std::vector<CQorDBVariantPtr> m_params;
};

// The one-line text of a statement list that logs and tools show: the first
// ten statements with their values inlined, joined by ";". Display only;
// never executed.
CString FormatWriteDataDisplay(const CArray<CSQLWriteData, const CSQLWriteData&>& statements);

class CSQLWriteDataArray : public CArray<CSQLWriteData, const CSQLWriteData&>, public virtual CReferenceCount
{
public:
    CSQLWriteDataArray() = default;
    ~CSQLWriteDataArray() override = default;
};

class CQorDBWrite : public CQorDBOperation
{
public:
    CQorError Close() override;
    CString GetDisplaySQLString() override;
    int AddInputParam(CQorDBVariantPtr variant) override;
    using CQorDBOperation::AddInputParam;
    int IsLastQuery() override;
    CString GetLogSQLString() override;

    int AddSQL(const CSQLWriteData& statement);
    int AddSQL(const CString& sql, CQorDBVariant* parameter);
    int IsTransactionalWrite() const;

protected:
    friend class CQorDBConnection;
    friend class CDBRemoteWriteUnit;
    CQorDBWrite(int check, CQorDBConnectionData data, const CString& sql, const CString& queue, DWORD timeout);
    CQorDBWrite(int check, CQorDBConnectionData data, const CStringArray& sql, const CString& queue, DWORD timeout);
    CQorDBWrite(int check, CQorDBConnectionData data, boost::intrusive_ptr<CSQLWriteDataArray> statements,
                const CString& queue, DWORD timeout);
    ~CQorDBWrite() override;

    const boost::intrusive_ptr<CSQLWriteDataArray>& GetSQLWriteData() const { return m_statements; }
    void SetCurrentBindParams(const std::vector<CQorDBVariantPtr>& params);
    void SetCurrentBindParams(std::vector<CQorDBVariantPtr>&& params);
    CQorError ExecuteInternal() override;
    void NotifyCompletion() override;

    // The statement running, or the first ten joined by ";"; parameter
    // values in place only when asked.
    CString StatementsText(bool withValues) const;

    std::atomic<int> m_current{-1};
    boost::intrusive_ptr<CSQLWriteDataArray> m_statements;
};
