// Writes compiled script tables into a tokenizer (a parser's tables).
#include "script/tables_writer.h"

#include <map>
#include <vector>

namespace tintora {

namespace {

// Maps the script's group ids to the ids the tokenizer's keyword table assigns. Each group is
// registered on its first use only, and the result is cached in ids_, where -1 marks an id not yet
// registered.
class TGroupMap {
public:
    TGroupMap(const TScriptTables& tables, TTokenizer& tokenizer) : tables_(tables), tokenizer_(tokenizer) {}

    uint16_t operator()(uint16_t id) {
        // New slots are filled with -1. For example, id 5 on an empty cache grows it to six
        // entries.
        if (ids_.size() <= id) ids_.resize(static_cast<size_t>(id) + 1, -1);
        if (ids_[id] < 0) ids_[id] = tokenizer_.Keywords().RegisterGroup(tables_.Groups.Get(id));
        return static_cast<uint16_t>(ids_[id]);
    }

    TTokenElement Element(TTokenElement e) {
        e.Group = (*this)(e.Group);
        return e;
    }

    TEndElement End(TEndElement e) {
        // At most four groups are remapped, and none past Count; the rest are left as they are.
        for (int i = 0; i < e.Count && i < 4; ++i) e.Groups[i] = (*this)(e.Groups[i]);
        return e;
    }

    TStartEntry Entry(TStartEntry e) {
        e.Start = Element(e.Start);
        e.Body = Element(e.Body);
        e.End = End(e.End);
        return e;
    }

private:
    const TScriptTables& tables_;
    TTokenizer& tokenizer_;
    std::vector<int32_t> ids_;
};

// The target's 256 entries are replaced. An empty source entry empties the target's. Each
// alternative gets its own copy, even when two alternatives point at the same entry.
void CopyTable(const TStartTable& from, TStartTable& to, TGroupMap& map) {
    // Characters that share one entry keep sharing it.
    std::map<const TStartEntry*, std::shared_ptr<TStartEntry>> copies;
    for (int c = 0; c < 256; ++c) {
        const auto& entry = from.Entries[c];
        if (!entry) {
            to.Entries[c].reset();
            continue;
        }
        auto& copy = copies[entry.get()];
        if (!copy) copy = std::make_shared<TStartEntry>(map.Entry(*entry));
        to.Entries[c] = copy;
    }
    to.Alternatives.clear();
    for (const TStartAlternative& alt : from.Alternatives)
        to.Alternatives.push_back(
            TStartAlternative{alt.First, alt.Last, std::make_shared<TStartEntry>(map.Entry(*alt.Entry))});
}

}  // namespace

void WriteScriptTables(const TScriptTables& tables, TTokenizer& tokenizer) {
    // Cleared first so that nothing from earlier tables survives; the group map below registers
    // groups afresh.
    tokenizer.ResetTables();
    TGroupMap map(tables, tokenizer);
    for (const TScriptKeyword& k : tables.Keywords)
        tokenizer.Keywords().AddKeyword(k.Word, k.CaseSensitive, k.Token, k.States,
                                        tables.Groups.Get(k.FollowGroup));
    for (int t = 0; t < 256; ++t) {
        if (const auto& record = tables.TokenRecords[t]) {
            TTokenRecord copy{map.Element(record->Body), map.End(record->End)};
            tokenizer.SetTokenRecord(t, copy);
        }
        if (const auto& effect = tables.Effects[t]) tokenizer.EnsureEffect(t) = *effect;
        tokenizer.SetRestartStates(t, tables.RestartStates[t]);
    }
    CopyTable(tables.DefaultStartTable, tokenizer.DefaultStartTable(), map);
    for (int s = 0; s < 256; ++s)
        if (tables.HasStateTable.Has(s) && tables.StateTables[s])
            CopyTable(*tables.StateTables[s], tokenizer.EnsureStateTable(s), map);
    tokenizer.SetRestartTokens(tables.RestartTokens);
    tokenizer.SetContinueStates(tables.ContinueStates);
    tokenizer.SetDefaultStartStates(tables.DefaultStartStates);
    tokenizer.SetNeedsCustomParse(tables.NeedsCustomParse);
    tokenizer.ResetState(0);
}

}  // namespace tintora
