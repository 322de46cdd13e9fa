// A control hosted by the fake host, with helpers to drive it through its messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "control/tint_edit.h"
#include "platform/fake_host.h"

namespace tintora::testing {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { edit.AttachHost(&host); }

    void SetText(const std::string& text) {
        edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text.c_str()));
    }
    std::string GetText() { return edit.Text(); }
    void Select(int32_t anchor, int32_t caret) {
        TSelectionPair pair{anchor, caret};
        edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    }
    void Replace(const std::string& text) {
        edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(text.c_str()));
    }

    TFakeHost host{TSize{640, 480}};
    TTintEdit edit;
};

}  // namespace tintora::testing
