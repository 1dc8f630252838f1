#pragma once
// "Night Messages": the recordings callers left on queues out of hours, read
// from the centre database with the filter choices as bound values. Marking
// one solved or listened to is told to the server; deleting marks the row,
// a permanent delete (a right of its own, confirmed) removes it. The window
// belongs to the main frame, which makes it on first use; it deletes itself
// when it is destroyed and then the frame forgets it.
#include "sharedcore/recording/dlgnightmessages.h"

// Posted to the window: read the messages again (the server deleted some).
inline constexpr UINT WMU_NIGHT_MESSAGES_RELOAD = 0x8014;

class CNightMessages : public CDlgNightMessagesBase
{
public:
    explicit CNightMessages(CWnd* parent);
    ~CNightMessages() override;

    // The messages read last, before the filter.
    const CNightMessageArray& GetMessages() const { return m_arrMessages; }

protected:
    void OnLoadNightMessagesFromDB(int reload) override;
    void FillQueues() override;
    BOOL CanManageMessages() override;
    BOOL CanDeleteMessages() override;
    BOOL CanDeletePermanently() override;
    void DeletePermanently() override;
    BOOL IsConnected() override;
    void DeleteNightMessages() override;
    int SetSolved(int messageId) override;
    int SetListened(int messageId) override;
    // Closing keeps the filter choices and ends the window.
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    // The selected messages marked deleted (or removed) in the centre; the
    // ones done leave the list unless deleted messages are shown.
    void RemoveSelected(bool permanently);
};
