// TCodeTemplates: the code templates that the hot key (Ctrl+J) expands or offers in a list.
#pragma once

#include <string>

#include "commands/macro_keywords.h"

namespace tintora {

class TCodeTemplates : public TMacroKeywords {
public:
    TCodeTemplates() = default;

    // Replaces any template of that name (ignoring case); the name is stored lower-cased.
    void AddTemplate(const std::string& name, const std::string& description, const std::string& text);

    const char* ClassName() const override { return "TCodeTemplates"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TCodeTemplates>(); }
};

}  // namespace tintora
