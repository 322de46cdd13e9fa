// The settings block written out as text, the way a parser copies its settings to the registry.
#pragma once

#include <string>

#include "parser/settings.h"

namespace tintora {

// "Vendra6:", the 24 tagged items ("TAG#length#value") and "#END#".
std::string SettingsText(const TSM_Settings& settings);
// The value of the "EFF" item: the defined styles with their colours and flags.
std::string StyleListText(const TSM_Settings& settings);

}  // namespace tintora
