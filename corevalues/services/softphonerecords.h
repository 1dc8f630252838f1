#pragma once
// Records the soft-phone client exchanges with its server and the agents'
// programs: the auto-answer request of a line, the fixed texts that name a
// call's category, and the interface of a soft-phone window-close listener.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CWnd;

enum CALL_CATEGORY_FOR_SOFTPHONE : int {
    CALL_CATEGORY_FOR_SOFTPHONE_NONE = 0,
    CALL_CATEGORY_FOR_SOFTPHONE_INBOUND = 1,
    CALL_CATEGORY_FOR_SOFTPHONE_PREDICTIVE = 2,
    CALL_CATEGORY_FOR_SOFTPHONE_MANUAL = 3,
    CALL_CATEGORY_FOR_SOFTPHONE_INTERFACE = 4,
};

// The category's text ("_ZUN_INBOUND_CALL_" ...); every value outside 1..4
// gives the empty text. The strings live for the whole process.
const CString& GetCallCategoryForSoftphoneString(CALL_CATEGORY_FOR_SOFTPHONE category);

// The ring time never exceeds one minute.
inline constexpr DWORD SOFTPHONE_MAX_RING_TIME_BEFORE_AUTOANSWER = 60000;

class CAutoAnswerData
{
public:
    CAutoAnswerData() = default;
    CAutoAnswerData(int autoAnswer, int canDisableAutoAnswer, DWORD ringTimeBeforeAutoAnswer);
    // Parses a request string. Anything that does not begin with the prefix
    // leaves the defaults; the string never carries can-disable, so a parsed
    // record always has it set.
    explicit CAutoAnswerData(const CString& requestString);
    CAutoAnswerData(const CAutoAnswerData&) = default;
    CAutoAnswerData& operator=(const CAutoAnswerData&) = default;

    int GetAutoAnswer() const { return m_bAutoAnswer; }
    int GetCanDisableAutoAnswer() const { return m_bCanDisableAutoAnswer; }
    DWORD GetRingTimeBeforeAutoAnswer() const { return m_dwRingTimeBeforeAutoAnswer; }
    void SetAutoAnswer(int autoAnswer) { m_bAutoAnswer = autoAnswer; }
    void SetCanDisableAutoAnswer(int canDisable) { m_bCanDisableAutoAnswer = canDisable; }
    void SetRingTimeoutBeforeAutoAnswer(DWORD ringTime);

    // Empty while auto-answer is off; otherwise QOR_SOFTPHONE_AUTO_ANSWER followed by
    // "__<ring time>__".
    CString GetAutoAnswerRequestString() const;

private:
    int m_bCanDisableAutoAnswer = 1;
    int m_bAutoAnswer = 0;
    DWORD m_dwRingTimeBeforeAutoAnswer = 0;
};

// Implemented by whoever wants to hear that a soft-phone window closed.
class CSoftPhoneWndCloseNotifier
{
public:
    virtual ~CSoftPhoneWndCloseNotifier() = default;

    // Asks the listener whether it still wants notifications.
    virtual BOOL IsWndCloseNotificationWanted() const = 0;
    virtual void OnWindowClosed(CWnd* window) { (void)window; }
};
