// Qt's drag and drop behind the platform's drop data.
#include "platform/qt/qt_drag_drop.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "platform/qt/ansi.h"

namespace tintora::qt {

// Only local URLs with a non-empty path count; a drag carrying only remote URLs has no files.
bool TQtDropData::HasFiles() const {
    if (!data_ || !data_->hasUrls()) return false;
    for (const QUrl& url : data_->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return true;
    return false;
}

bool TQtDropData::Has(TDropFormat format) const {
    if (!data_) return false;
    switch (format) {
        case TDropFormat::Files:
            return HasFiles();
        case TDropFormat::Html:
            // HTML and text are hidden whenever files are present, so a file drag offers files
            // alone.
            return !HasFiles() && data_->hasHtml();
        default:
            return !HasFiles() && data_->hasText();
    }
}

std::optional<std::string> TQtDropData::Text(TDropFormat format) const {
    // Files have no text form, and Has already rejects any text format on a drag that carries
    // files.
    if (format == TDropFormat::Files || !Has(format)) return std::nullopt;
    // The HTML is handed over as the raw bytes of text/html, with no character conversion.
    if (format == TDropFormat::Html) return data_->data(QStringLiteral("text/html")).toStdString();
    if (format == TDropFormat::UnicodeText) return data_->text().toUtf8().toStdString();
    // Text, and any other format that gets this far, is converted to the program's character set.
    return ToAnsi(data_->text());
}

std::vector<std::string> TQtDropData::Files() const {
    std::vector<std::string> files;
    if (!data_ || !data_->hasUrls()) return files;
    // Uses the same filter as HasFiles, so the list is empty exactly when HasFiles is false.
    for (const QUrl& url : data_->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(ToFileName(url.toLocalFile()));
    return files;
}

TDropEffect StartTextDrag(QWidget* source, const std::string& text, bool allowMove, bool utf8,
                          const TDragLoop& loop) {
    // On the heap and freed later: Qt may free a drag itself once it has ended.
    QPointer<QDrag> drag = new QDrag(source);
    auto* data = new QMimeData;
    // The utf8 flag chooses how the bytes are decoded: UTF-8, or the program's own character set
    // through FromAnsi.
    data->setText(utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : FromAnsi(text));
    drag->setMimeData(data);
    // Move is offered and preferred only when allowMove is set; otherwise the drag is copy-only.
    const Qt::DropActions actions = allowMove ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
    const Qt::DropAction preferred = allowMove ? Qt::MoveAction : Qt::CopyAction;
    // A given loop takes the place of QDrag::exec and must return the drop's action the same way.
    const Qt::DropAction result = loop ? loop(*drag, actions, preferred) : drag->exec(actions, preferred);
    // The QPointer becomes null if Qt deleted the drag during the loop, so deleteLater is only
    // called on a live object.
    if (drag) drag->deleteLater();
    // A Move answer counts only when moving was allowed; otherwise, like Qt::IgnoreAction, it
    // becomes None.
    if (result == Qt::MoveAction && allowMove) return TDropEffect::Move;
    if (result == Qt::CopyAction) return TDropEffect::Copy;
    return TDropEffect::None;
}

}  // namespace tintora::qt
