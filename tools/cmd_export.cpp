// tintora-tool export: a text highlighted with a language and written as an HTML or RTF
// document by the control's writers.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "control/export_writer.h"
#include "control/restyler.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"
#include "tools/tool_language.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

// Standard output as a stream; a write that does not go through is an error, not a short file.
class TStdoutStream final : public TStream {
public:
    // The stream only writes: every read returns zero bytes.
    size_t Read(void*, size_t) override { return 0; }
    size_t Write(const void* buffer, size_t count) override {
        if (std::fwrite(buffer, 1, count, stdout) != count) throw EStreamError("Stream write error");
        written_ += static_cast<int64_t>(count);
        return count;
    }
    // Seek ignores its arguments and reports the bytes written so far, so a writer asking for its
    // position gets the output length.
    int64_t Seek(int64_t, SeekOrigin) override { return written_; }

private:
    int64_t written_ = 0;
};

// The date is the local date in the locale's short form (%x); if strftime cannot fit it into 64
// bytes, it returns 0 and the date is empty.
std::string ShortDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    return std::strftime(buf, sizeof buf, "%x", &local) ? buf : "";
}

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string format, output;
    if (!TakeOption(args, "--format", format)) throw UsageError("export needs --format html or --format rtf");
    if (format != "html" && format != "rtf") throw UsageError("unknown format: " + format);
    // Without -o the document goes to standard output.
    const bool toFile = TakeOption(args, "-o", output);
    ParserChoice choice = TakeParserChoice(args);
    const std::optional<TTextEncoding> encoding = TakeEncoding(args);
    if (args.size() != 1) throw UsageError("export needs one input file");
    const std::string& input = args[0];

    TTintEditParser parser("Parser");
    LoadParser(choice, input, parser);
    // Windows-1252 is the default; LoadTextStore reports the encoding it used through chosen,
    // which the document then records.
    TTextEncoding chosen = TTextEncoding::Windows1252;
    std::unique_ptr<TTextStore> store = LoadTextStore(input, encoding, &chosen);

    // The whole text styled as the control would style it after loading.
    TTokenizerScanner scanner(parser);
    TRestyler restyler(*store);
    restyler.SetParser(&scanner);
    restyler.TextLoaded();
    restyler.RestyleAll();

    const TSM_Settings& settings = parser.Settings();
    TExportDocument document = ExportDocumentOf(settings);
    // Input from standard input ("-") gives an empty file name.
    document.fileName = input == "-" ? "" : input;
    document.date = ShortDate();
    document.encoding = chosen;

    auto write = [&](TStream& stream) {
        // Both writers get the whole text, from character 0 to CharCount.
        if (format == "html") WriteHtml(*store, 0, store->CharCount(), settings, document, stream);
        else WriteRtf(*store, 0, store->CharCount(), settings, document, stream);
    };
    if (toFile) {
        TFileStream file(output, TFileStream::Create);
        write(file);
        // The flush is checked so that a failure to write buffered data is reported as an error
        // rather than leaving a truncated file.
        if (!file.Flush()) throw EStreamError("Stream write error");
    } else {
        TStdoutStream out;
        write(out);
        if (std::fflush(stdout) != 0) throw EStreamError("Stream write error");
    }
    return 0;
}

static Registrar reg{{"export", "export --format html|rtf [--lang L | --parser FILE] IN [-o OUT] [--encoding utf-8|windows-1252|auto]", &Run}};

}  // namespace
}  // namespace tintora::tool
