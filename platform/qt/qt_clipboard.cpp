// The clipboard on QClipboard.
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/ansi.h"

namespace tintora::qt {

namespace {
QString MimeOf(TClipFormat format) {
    switch (format) {
        case TClipFormat::Rtf:
            return QStringLiteral("text/rtf");
        case TClipFormat::Html:
            return QStringLiteral("text/html");
        default:
            return QStringLiteral("text/plain");
    }
}

QClipboard* Board() { return QGuiApplication::clipboard(); }
}  // namespace

// Both text formats answer from hasText because they read the same text/plain data and differ only
// in how it is converted.
bool TQtClipboard::HasFormat(TClipFormat format) {
    const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
    if (!data) return false;
    if (format == TClipFormat::Text || format == TClipFormat::UnicodeText) return data->hasText();
    // RTF also counts when it is offered under application/rtf rather than text/rtf.
    return data->hasFormat(MimeOf(format)) ||
           (format == TClipFormat::Rtf && data->hasFormat("application/rtf"));
}

std::optional<std::string> TQtClipboard::GetText(TClipFormat format) {
    const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
    if (!data) return std::nullopt;
    if (format == TClipFormat::Text) {
        if (!data->hasText()) return std::nullopt;
        // Text is converted to the program's character set through ToAnsi, while UnicodeText is
        // returned as UTF-8.
        return ToAnsi(data->text());
    }
    if (format == TClipFormat::UnicodeText) {
        if (!data->hasText()) return std::nullopt;
        return data->text().toUtf8().toStdString();
    }
    QString mime = MimeOf(format);
    if (!data->hasFormat(mime)) {
        if (format == TClipFormat::Rtf && data->hasFormat("application/rtf"))
            mime = QStringLiteral("application/rtf");
        else
            return std::nullopt;
    }
    // Formats other than the two text ones come back as their raw bytes, unconverted.
    return data->data(mime).toStdString();
}

void TQtClipboard::SetData(const std::vector<std::pair<TClipFormat, std::string>>& items) {
    if (!Board()) return;
    // Allocated with new because QClipboard::setMimeData takes ownership of the object.
    auto* data = new QMimeData;
    // Text and UnicodeText both go through setText, so if both are in the list, the later item's
    // text is what the clipboard holds.
    for (const auto& [format, text] : items) {
        if (format == TClipFormat::Text)
            data->setText(FromAnsi(text));
        else if (format == TClipFormat::UnicodeText)
            data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        else
            data->setData(MimeOf(format), QByteArray::fromStdString(text));
    }
    // Replaces the whole clipboard content, so no format left out of items survives.
    Board()->setMimeData(data);
}

void TQtClipboard::Clear() {
    if (Board()) Board()->clear();
}

}  // namespace tintora::qt
