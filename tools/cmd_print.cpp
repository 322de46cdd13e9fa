// tintora-tool print: a text highlighted with a language and printed through the control's
// printing path onto the pages of a PDF file, without a window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/stream.h"
#include "control/encoding_detection.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"
#include "tools/tool_language.h"
#include "tools/tool_text.h"

#if TINTORA_TOOL_PRINT
#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include "platform/qt/qt_printer.h"
#endif

namespace tintora::tool {
namespace {

constexpr const char* kUsage =
    "print [--lang L | --parser FILE] [--wrap] [--line-numbers] [--filename] [--date] [--page-numbers] "
    "[--mono] IN -o OUT.pdf [--encoding utf-8|windows-1252|auto]";

#if TINTORA_TOOL_PRINT

// QPrinter needs a GUI application; a script has no display, so the command brings its own on
// the offscreen platform when the program has none.
class TPrintApplication {
public:
    TPrintApplication() {
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The toolkit's chatter about its environment is no error of the command, whose errors
        // are one line of its own.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::cerr << text.toLocal8Bit().constData() << "\n";
        });
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[16] = "tintora-tool";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

void LoadInto(TCustomTintEdit& edit, const std::string& input) {
    if (input != "-") {
        edit.LoadFromFile(input);
        return;
    }
    TMemoryStream stream;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) stream.Write(buffer, n);
    stream.Seek(0, SeekOrigin::Begin);
    edit.LoadFromStream(stream);
}

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string output;
    if (!TakeOption(args, "-o", output)) throw UsageError("print needs -o OUT.pdf");
    struct {
        const char* flag;
        TSMOption option;
        bool on;
    } flags[] = {{"--wrap", smoPrintWrap, false},
                 {"--line-numbers", smoPrintLineNos, false},
                 {"--filename", smoPrintFilename, false},
                 {"--date", smoPrintDate, false},
                 {"--page-numbers", smoPrintPageNos, false}};
    for (auto& f : flags) f.on = TakeFlag(args, f.flag);
    const bool mono = TakeFlag(args, "--mono");
    const std::optional<TTextEncoding> encoding = TakeEncoding(args);
    ParserChoice choice = TakeParserChoice(args);
    if (args.size() != 1) throw UsageError("print needs one input file");
    const std::string& input = args[0];

    TTintEditParser parser("Parser");
    LoadParser(choice, input, parser);
    TTintEdit edit;
    edit.SetParser(1, &parser);
    edit.SetActiveParser(1);
    TSMOptions options = edit.Options();
    options.Exclude(smoWordWrap);
    for (const auto& f : flags) options.Set(f.option, f.on);
    edit.SetOptions(options);
    edit.SetMonoPrint(mono);
    LoadInto(edit, input);
    // As the editor chooses: a UTF-8 file prints its characters.
    edit.SetEncoding(encoding.value_or(DetectStoredEncoding(edit.Store())));
    edit.SetTitle(input == "-" ? "" : input);

    TPrintApplication application;
    qt::TQtPrinter printer;
    printer.SetOutputFile(QString::fromLocal8Bit(output.c_str()));
    edit.SetPrinter(&printer);
    if (!edit.Print()) {
        std::cerr << edit.PrintSetup().lastError << "\n";
        return 1;
    }
    return 0;
}

#else

int Run(const std::vector<std::string>&) {
    std::cerr << "this tintora-tool was built without Qt and cannot print\n";
    return 1;
}

#endif

static Registrar reg{{"print", kUsage, &Run}};

}  // namespace
}  // namespace tintora::tool
