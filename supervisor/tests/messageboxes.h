#pragma once
// Test support: records the texts of the message boxes the program shows
// (from any thread) and answers each with a fixed button, for as long as it
// lives.
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/testing.h"

class CMessageBoxRecorder
{
public:
    explicit CMessageBoxRecorder(int answer = IDOK) : m_answer(answer)
    {
        platform::ui::testing::SetMessageBoxHandler([this](const platform::ui::testing::MessageBoxRequest& request) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.push_back(request.text);
            return m_answer;
        });
    }
    ~CMessageBoxRecorder() { platform::ui::testing::SetMessageBoxHandler({}); }
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_boxes;
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_boxes;
    int m_answer;
};
