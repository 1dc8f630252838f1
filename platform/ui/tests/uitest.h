#pragma once
// The fixture of the window-layer tests: message boxes and modal loops that
// a test did not script fail the test instead of waiting, and no window
// outlives its test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/mfc.h"
#include "platform/ui/testing.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace t = platform::ui::testing;
        t::SetMessageBoxHandler([this](const t::MessageBoxRequest& r) {
            messageBoxes.push_back(r);
            return messageBoxAnswer;
        });
        t::SetUnscriptedModalHandler([](CWnd* dialog) {
            ADD_FAILURE() << "a modal loop started that the test did not script";
            if (auto* d = dynamic_cast<CDialog*>(dialog))
                d->EndDialog(IDABORT);
            else
                dialog->EndModalLoop(IDABORT);
        });
    }

    void TearDown() override
    {
        namespace t = platform::ui::testing;
        EXPECT_EQ(t::PendingModalActions(), 0u) << "scripted modal actions were not used";
        t::ClearModalActions();
        EXPECT_EQ(t::PendingPopupMenuChoices(), 0u) << "scripted pop-up menu choices were not used";
        t::ClearPopupMenuChoices();
        t::SetMessageBoxHandler(nullptr);
        t::SetUnscriptedModalHandler(nullptr);
        t::ProcessEvents();
    }

    std::vector<platform::ui::testing::MessageBoxRequest> messageBoxes;
    int messageBoxAnswer = IDOK;
};
