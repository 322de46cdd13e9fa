// TTintEditStrings: the control's `Lines`, a string list whose every operation is carried out
// with the control's edit messages (one string per row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/stream.h"

namespace tintora {

class TCustomTintEdit;

class TTintEditStrings {
public:
    explicit TTintEditStrings(TCustomTintEdit& edit) : edit_(edit) {}

    // Rows; an empty text counts 0.
    int32_t Count();
    // Row i without its line end (at most 4096 characters); "" past the end.
    std::string Get(int32_t index);
    // Replaces row i's text (its line end stays).
    void Put(int32_t index, const std::string& text);
    // Inserts text and a line break before row i (at the end for i ≥ Count()); i < 0 does nothing.
    void Insert(int32_t index, const std::string& text);
    void Add(const std::string& text) { Insert(Count(), text); }
    void Delete(int32_t index);
    void Clear();

    std::string Text();
    // Line breaks become CR LF first; nothing happens when the result equals the current text.
    void SetText(const std::string& text);
    // Copies another list in (one line each).
    void Assign(const std::vector<std::string>& lines);
    void AddStrings(const std::vector<std::string>& lines);

    // Switch redrawing off and on; the end re-lays out and repaints.
    void BeginUpdate();
    void EndUpdate();

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

private:
    TCustomTintEdit& edit_;
    int updateCount_ = 0;
};

}  // namespace tintora
