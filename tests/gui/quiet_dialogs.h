// The main window's dialogs for GUI tests that do not ask the user anything: the save question
// is answered "Nein" (and counted), Open takes the next queued name, Save as is cancelled.
#pragma once

#include <QString>
#include <deque>
#include <optional>

#include "app/form_dialogs.h"

namespace tintora::app {

class TQuietDialogs final : public TFormDialogs {
public:
    TSaveAnswer AskSaveChanges(QWidget*) override {
        ++questions;
        return TSaveAnswer::No;
    }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override {
        if (names.empty()) return std::nullopt;
        QString name = names.front();
        names.pop_front();
        return name;
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString&) override {}

    int questions = 0;
    std::deque<QString> names;
};

}  // namespace tintora::app
