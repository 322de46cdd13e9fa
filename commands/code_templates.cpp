// TCodeTemplates: the code templates that the hot key (Ctrl+J) expands or offers in a list.
#include "commands/code_templates.h"

namespace tintora {

void TCodeTemplates::AddTemplate(const std::string& name, const std::string& description,
                                 const std::string& text) {
    Delete(KeywordLower(name));
    AddEntry(name, description, false, text);
}

}  // namespace tintora
