#pragma once
// Custom requests: a named-argument text template. CQorCustomRequestParams
// holds the string arguments and the two separators that mark a reference
// to an argument inside a template (start separator, name, end separator);
// CQorCustomRequest wraps them in a counted object that formats templates
// and is serialized, so one side of a connection fills the arguments and
// the other expands a stored template with them.
//
// Formatting inserts values verbatim and never rescans what it inserted, so
// a value that contains a reference (even to itself) stays as it is and the
// formatter always ends. A request that becomes SQL must not use the plain
// text form with outside values: FormatRequestParameterized turns every
// reference into a "?" placeholder and hands the values out for binding, and
// FormatRequestTyped inlines only values that are plain numbers or dates.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CArchive;

// Argument name to value; names compare case-sensitively; no order.
using CQorRequestArguments = CMap<CString, LPCTSTR, CString, LPCTSTR>;

class CQorCustomRequestParams
{
public:
    CQorCustomRequestParams();
    CQorCustomRequestParams(const CQorCustomRequestParams& other);
    CQorCustomRequestParams& operator=(const CQorCustomRequestParams& other);
    virtual ~CQorCustomRequestParams();

    // Same separators and exactly the same arguments (values case-sensitive).
    int operator==(const CQorCustomRequestParams& other) const;

    CString GetArgSeparatorStart() const { return m_strSeparatorStart; }
    CString GetArgSeparatorEnd() const { return m_strSeparatorEnd; }
    void SetArgSeparatorStart(const CString& separator) { m_strSeparatorStart = separator; }
    void SetArgSeparatorEnd(const CString& separator) { m_strSeparatorEnd = separator; }

    // 1 and the value when the name exists; else 0, value untouched.
    virtual int GetArgumentValue(const CString& name, CString& value) const;
    // Inserts or overwrites.
    virtual void SetArgumentValue(const CString& name, const CString& value);
    // The number as "%d".
    void SetArgumentValue(const CString& name, int value);
    // Each entry through SetArgumentValue: existing names overwritten,
    // others kept.
    void AddArguments(const CQorRequestArguments& arguments);
    // Replaces all arguments.
    void SetArguments(const CQorRequestArguments& arguments);
    const CQorRequestArguments& GetArguments() const { return m_arguments; }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // BYTE 0, start and end separator, INT32 n, n (name, value) records.
    // A failed load leaves the params as they were.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CString m_strSeparatorStart;
    CString m_strSeparatorEnd;
    CQorRequestArguments m_arguments;
};

class CQorCustomRequest : public virtual CReferenceCount
{
public:
    CQorCustomRequest();
    CQorCustomRequest(const CQorCustomRequest& other);
    CQorCustomRequest& operator=(const CQorCustomRequest& other);
    ~CQorCustomRequest() override;

    int operator==(const CQorCustomRequest& other) const;

    void SetParams(const CQorCustomRequestParams& params);
    const CQorCustomRequestParams& GetParams() const { return m_params; }
    CQorCustomRequestParams& GetParams() { return m_params; }
    void SetParamValue(const CString& name, const CString& value);
    void SetParamValue(const CString& name, int value);
    void AddParamValues(const CQorRequestArguments& arguments);

    // The template with every reference to a known argument replaced by its
    // value; unknown references stay as written; a start separator without
    // a later end separator ends the scan. Unchanged when the template or a
    // separator is empty.
    virtual CString FormatRequest(const CString& requestTemplate) const;
    // For SQL: every reference to a known argument becomes "?" and its value
    // is appended to parameters in order, to be bound by the caller (the
    // references must stand outside quotes in such a template).
    CString FormatRequestParameterized(const CString& requestTemplate, CStringArray& parameters) const;
    // For SQL that inlines its arguments: like FormatRequest, but every
    // inserted value must be a plain number ([+-]digits[.digits]) or a date
    // ("YYYY-MM-DD", optionally with " HH:MM[:SS[.fraction]]" or "T..."). 0,
    // with result untouched, when one is not.
    int FormatRequestTyped(const CString& requestTemplate, CString& result) const;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // BYTE 0, then the params' own form.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CQorCustomRequestParams m_params;
};

// Whether text is a plain number or a valid date (the values
// FormatRequestTyped accepts).
bool QorIsPlainNumberText(const CString& text);
bool QorIsDateText(const CString& text);
