#pragma once
// Writes what a report list shows to a file: CSV (RFC 4180 quoting) or an
// HTML page with the list's row and cell colours, every text escaped. UTF-8
// with a byte-order mark and CR LF line ends.
#include "platform/collections.h"
#include "platform/cstring.h"

class CPrintReportExtNCSBExtListCtrl;

class CWfmDataSaver {
public:
    explicit CWfmDataSaver(CPrintReportExtNCSBExtListCtrl* list) : m_pList(list) {}
    ~CWfmDataSaver() = default;

    // ".csv" and ".txt" (any case) give CSV; anything else HTML.
    BOOL SaveListData(const CString& path, const CString& title);
    // An empty path writes nothing and succeeds.
    BOOL SaveData(const CString& path, const CString& title, BOOL html);

    // The field as one CSV field: quoted (quotes doubled) when it holds a
    // comma, a quote or a line break.
    static CString QuoteCSVField(const CString& field);
    // Ampersands, spaces (as &nbsp;), angle brackets and quotes escaped.
    static void EncodeHTMLString(CString& text);

protected:
    BOOL DoSaveData(const CString& path, const CString& title, BOOL html);
    BOOL SaveCSVData(const CString& path);
    BOOL SaveHTMLData(const CString& path, const CString& title);
    void FillColNames();
    void FillTableLine(int item, CString& out);
    BOOL FillDefaultHTMLHeader(CString& out, const CString& title);

    CPrintReportExtNCSBExtListCtrl* m_pList;
    CStringArray m_columnNames;
};
