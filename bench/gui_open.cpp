// The editor window against a large file: the time from choosing the file to the first painted
// screen, then Ctrl+End, a scroll-bar jump to the middle and one character typed there, each to
// its painted screen. Runs on any Qt platform; bench/gui_open.sh runs it offscreen.
//
// Usage: bench_gui_open FILE
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdio>
#include <ctime>
#include <string>
#include <optional>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "control/tint_edit_strings.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"

using namespace tintora;
using namespace tintora::app;

namespace {

class TOpenOnly final : public TFormDialogs {
public:
    explicit TOpenOnly(QString path) : path_(std::move(path)) {}
    TSaveAnswer AskSaveChanges(QWidget*) override { return TSaveAnswer::No; }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override { return path_; }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString& message) override {
        std::fprintf(stderr, "error: %s\n", message.toLocal8Bit().constData());
    }

private:
    QString path_;
};

// Everything queued runs, then the window paints what became invalid.
void Settle(qt::TControlHost& host) {
    QApplication::processEvents();
    host.Snapshot();
}

// The process's CPU time: on a shared machine the wall time says more about the neighbours.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double cpuStart = 0;

// Wall time since t started, and the CPU time since then in brackets.
std::string Ms(QElapsedTimer& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9.1f ms (CPU %7.1f ms)", static_cast<double>(t.nsecsElapsed()) / 1e6,
                  CpuMs() - cpuStart);
    return buf;
}

void Restart(QElapsedTimer& t) {
    t.restart();
    cpuStart = CpuMs();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_gui_open FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    TMemorySettingsStore settings;
    TOpenOnly dialogs(QString::fromLocal8Bit(argv[1]));
    TForm1 form(settings, dialogs);
    form.resize(1000, 700);
    form.show();
    qt::TControlHost& host = *form.TintEdit1Window;
    Settle(host);

    QElapsedTimer t;
    t.start();
    cpuStart = CpuMs();
    form.ffnen1->trigger();
    Settle(host);
    const std::string open = Ms(t);
    std::printf("rows %d\n", form.TintEdit1->Lines().Count());
    std::printf("open to first painted screen  %s\n", open.c_str());

    Restart(t);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&host, &end);
    Settle(host);
    std::printf("Ctrl+End                      %s\n", Ms(t).c_str());

    Restart(t);
    QScrollBar* bar = host.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    Settle(host);
    std::printf("scroll-bar jump to the middle %s\n", Ms(t).c_str());

    // A click into the middle of the screen puts the caret there.
    Restart(t);
    const QPointF p(300, 300);
    QMouseEvent press(QEvent::MouseButtonPress, p, host.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(host.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, host.viewport()->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host.viewport(), &release);
    Settle(host);
    std::printf("click in the middle           %s\n", Ms(t).c_str());

    Restart(t);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&host, &x);
    Settle(host);
    std::printf("one typed character           %s\n", Ms(t).c_str());
    return 0;
}
