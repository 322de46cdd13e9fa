// What a drag offers to the window it is dropped on: text in a few formats, or files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintora {

// The formats a drop is asked for, in the order they are asked for.
enum class TDropFormat : uint8_t { Files, UnicodeText, Text, Html };

// The data of one drag as the window under the mouse sees it. It comes from another program as
// often as from this one, so whatever it holds is untrusted: any length, any byte, no NUL.
class TDropData {
public:
    virtual ~TDropData() = default;
    virtual bool Has(TDropFormat format) const = 0;
    // The text of a text format as bytes in the program's character set (Unicode text already
    // converted); nullopt when the drag does not offer it. Files are read with Files().
    virtual std::optional<std::string> Text(TDropFormat format) const = 0;
    // The paths of the files the drag carries (empty when it carries none).
    virtual std::vector<std::string> Files() const = 0;
};

}  // namespace tintora
