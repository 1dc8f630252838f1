#pragma once
// A rich edit that shows who is calling: the number, an arrow and the
// number's phone-book name, and a context menu for the caller's number.
// What the menu does and where names come from is the application's.
#include "platform/ui/richedit.h"
#include "sharedcore/business/sharedrecords.h"

class CCustomerIDRichEdit : public CRichEditCtrl
{
public:
    void SetCallerID(const CString& callerID) { m_strCallerID = callerID; }
    const CString& GetCallerID() const { return m_strCallerID; }
    // Shows the caller; the record's second text may be replaced by its
    // phone-book form.
    void SetCallerInfoFont(CALLER_DATA& caller);

    virtual int IsAgentLogged() { return 0; }
    virtual int CanView(int) { return 0; }
    virtual int CanEditPhonebook() { return 0; }
    virtual void AgendaRequest(int, const CString&) {}
    virtual void OnAddDoNotCallNumber(const CString&) {}
    // Replaces a number by its phone-book text when it is known.
    virtual void FindPhone(CString&) {}
    virtual int GetHideCustomerNumber() { return 0; }
    virtual CString GetDisplayANI() { return CString(); }

protected:
    void OnContextMenu(CWnd* wnd, CPoint point);
    void AppendText(const CString& text, bool bold);
    void InsertArrow();
    DECLARE_MESSAGE_MAP()

    CString m_strCallerID;
};
