// Qt's drag and drop behind the platform's drop data: a drag's QMimeData as TDropData, and a
// drag of text started from a widget.
#pragma once

#include <Qt>
#include <functional>

#include "platform/drag_drop.h"
#include "platform/host_window.h"

class QDrag;
class QMimeData;
class QWidget;

namespace tintora::qt {

// Files are the local files of text/uri-list; a drag that carries files offers them alone, as a
// file manager's drag does on the system the program comes from (the plain-text copy of the URLs
// beside them is the same list again). HTML is text/html as its bytes; text and Unicode text are
// both text/plain, converted to the program's character set.
class TQtDropData final : public TDropData {
public:
    explicit TQtDropData(const QMimeData* data) : data_(data) {}
    bool Has(TDropFormat format) const override;
    std::optional<std::string> Text(TDropFormat format) const override;
    std::vector<std::string> Files() const override;

private:
    bool HasFiles() const;
    const QMimeData* data_;
};

// Runs a drag until its drop and answers what the drop did. Qt's own drag when empty; a platform
// without one (the off-screen platform answers every drag at once with "ignored") can be given
// a loop that plays the user's part by sending the drag's events itself.
using TDragLoop =
    std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions, Qt::DropAction preferred)>;

// Drags text (Windows-1252, or UTF-8 when utf8 is set) from source, modal until the drop;
// what the drop did.
TDropEffect StartTextDrag(QWidget* source, const std::string& text, bool allowMove, bool utf8,
                          const TDragLoop& loop = {});

}  // namespace tintora::qt
