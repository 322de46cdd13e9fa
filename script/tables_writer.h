// Writes compiled script tables into a tokenizer (a parser's tables).
#pragma once

#include "highlight/tokenizer.h"
#include "script/script_tables.h"

namespace tintora {

// Resets the tokenizer's tables and fills them from tables: keywords, token records, first-
// character tables, effects, restart and state sets. Groups are registered in the tokenizer's
// keyword table, so identifiers are those of its group manager afterwards.
void WriteScriptTables(const TScriptTables& tables, TTokenizer& tokenizer);

}  // namespace tintora
