// TTokenizer: the stored form of the token tables inside a compiled language definition.
#include <algorithm>

#include "base/exceptions.h"
#include "highlight/tokenizer.h"

namespace tintora {

namespace {

// Smallest stored sizes, for checking counts against the bytes left.
constexpr int64_t kElementMin = 1 + TSM_CharGroup::kStreamSize + 1;
// Smallest end element: the consume byte, a zero handler flag and a group count of zero.
constexpr int64_t kEndMin = 3;
// One entry as TTableWriter::Entry lays it out: start element, state set, body element, end, token
// byte. A state set counts as 32 bytes here and in the sizes below.
constexpr int64_t kEntryMin = kElementMin + 32 + kElementMin + kEndMin + 1;
// Token record: its token byte, then a body element and an end.
constexpr int64_t kRecordMin = 1 + kElementMin + kEndMin;
// Default-start entry: its character byte, then one entry.
constexpr int64_t kStartMin = 1 + kEntryMin;
// Restart pair: the token byte and its state set.
constexpr int64_t kRestartMin = 1 + 32;
// Fixed size: the token byte, ValidIn, Add and Remove, then the OneShot, KeepStates and StackOps
// bytes.
constexpr int64_t kEffectSize = 1 + 3 * 32 + 3;
// State table header: the state byte and the int32 count of its entries.
constexpr int64_t kStateTableMin = 1 + 4;
// Table entry: the character byte, the entry, and the int32 alternative count that follows every
// entry.
constexpr int64_t kTableEntryMin = 1 + kEntryMin + 4;
// Alternative: the First and Last uint16 bounds, then an entry.
constexpr int64_t kAlternativeMin = 4 + kEntryMin;

// Every structural failure raises the same EReadError, which the catch in ReadTables handles like
// any other exception.
[[noreturn]] void Malformed() { throw EReadError("Stream read error"); }

// Rejects a negative count, and any count whose items could not fit in the bytes left even at
// their smallest size. For example, 100 bytes left with minSize 33 allows at most 3, so a corrupt
// count fails here before a long loop.
int32_t ReadCountOf(TStream& stream, int64_t minSize) {
    const int32_t n = stream.ReadInt32();
    if (n < 0 || n > stream.Remaining() / minSize) Malformed();
    return n;
}

class TTableWriter {
public:
    TTableWriter(TStream& stream, const TSM_CharGroupManager& groups) : s_(stream), groups_(groups) {}

    // The whole character group is written, not its id; on reading, the group takes whatever id
    // RegisterGroup gives it.
    void Group(uint16_t id) { groups_.Get(id).SaveToStream(s_); }

    // The custom byte and handler follow only when the handler flag is set. TTableReader::Element
    // reads the fields back in this same order.
    void Element(const TTokenElement& e) {
        s_.WriteByte(e.CheckEndFirst);
        Group(e.Group);
        s_.WriteByte(e.IsHandler);
        if (e.IsHandler) {
            s_.WriteByte(e.Custom);
            s_.WriteInt32(e.Handler);
        }
    }

    // A handler end stops after its handler, so groups are written only for ends without one.
    void End(const TEndElement& e) {
        s_.WriteByte(e.Consume);
        s_.WriteByte(e.IsHandler);
        if (e.IsHandler) {
            s_.WriteByte(e.Custom);
            s_.WriteInt32(e.Handler);
            return;
        }
        // At most four groups are written: a Count of 6 writes 4. The reader rejects any count
        // above four.
        const uint8_t count = std::min<uint8_t>(e.Count, 4);
        s_.WriteByte(count);
        for (int i = 0; i < count; ++i) Group(e.Groups[i]);
    }

    // This field order must match TTableReader::Entry and the kEntryMin sum.
    void Entry(const TStartEntry& e) {
        Element(e.Start);
        s_.WriteStateSet(e.StateSet);
        Element(e.Body);
        End(e.End);
        s_.WriteByte(e.Token);
    }

private:
    TStream& s_;
    const TSM_CharGroupManager& groups_;
};

class TTableReader {
public:
    TTableReader(TStream& stream, TKeywords& keywords) : s_(stream), keywords_(keywords) {}

    uint16_t Group() {
        // The one scratch group is reused for each group read and handed to RegisterGroup.
        scratch_.LoadFromStream(s_);
        const int32_t id = keywords_.RegisterGroup(scratch_);
        // Elements hold 16-bit identifiers; no real table comes near that many distinct groups.
        if (id > 0xFFFF) Malformed();
        return static_cast<uint16_t>(id);
    }

    TTokenElement Element() {
        TTokenElement e;
        e.CheckEndFirst = s_.ReadByte();
        e.Group = Group();
        e.IsHandler = s_.ReadByte();
        if (e.IsHandler) {
            e.Custom = s_.ReadByte();
            e.Handler = s_.ReadInt32();
        }
        return e;
    }

    TEndElement End() {
        TEndElement e;
        e.Consume = s_.ReadByte();
        e.IsHandler = s_.ReadByte();
        if (e.IsHandler) {
            e.Custom = s_.ReadByte();
            e.Handler = s_.ReadInt32();
            return e;
        }
        e.Count = s_.ReadByte();
        // Mirrors the writer's cap of four groups.
        if (e.Count > 4) Malformed();
        for (int i = 0; i < e.Count; ++i) e.Groups[i] = Group();
        return e;
    }

    std::shared_ptr<TStartEntry> Entry() {
        auto e = std::make_shared<TStartEntry>();
        e->Start = Element();
        e->StateSet = s_.ReadStateSet();
        e->Body = Element();
        e->End = End();
        e->Token = s_.ReadByte();
        return e;
    }

private:
    TStream& s_;
    TKeywords& keywords_;
    TSM_CharGroup scratch_;
};

}  // namespace

// Sections go out in a fixed order: keywords, token records, default starts, restart sets,
// effects, state tables, then the trailing sets and flag. Each table section is an int32 count
// followed by only its filled slots, and ReadTables reads them back in this order.
void TTokenizer::WriteTables(TStream& stream) const {
    keywords_->SaveToStream(stream);
    TTableWriter w(stream, keywords_->Groups());

    // Counts non-null slots, which is exactly how many items each loop below writes.
    auto countOf = [](const auto& items) {
        int32_t n = 0;
        for (const auto& item : items) n += item ? 1 : 0;
        return n;
    };

    stream.WriteInt32(countOf(tokenRecords_));
    for (int t = 0; t < 256; ++t) {
        if (!tokenRecords_[t]) continue;
        stream.WriteByte(static_cast<uint8_t>(t));
        w.Element(tokenRecords_[t]->Body);
        w.End(tokenRecords_[t]->End);
    }

    stream.WriteInt32(countOf(defaultStart_.Entries));
    for (int c = 0; c < 256; ++c) {
        if (!defaultStart_.Entries[c]) continue;
        stream.WriteByte(static_cast<uint8_t>(c));
        w.Entry(*defaultStart_.Entries[c]);
    }

    int32_t restarts = 0;
    // A restart set is stored only when it differs from the default start states; the count and
    // the loop use that same test.
    for (const TStateSet& s : restartStates_) restarts += s == defaultStartStates_ ? 0 : 1;
    stream.WriteInt32(restarts);
    for (int t = 0; t < 256; ++t) {
        if (restartStates_[t] == defaultStartStates_) continue;
        stream.WriteByte(static_cast<uint8_t>(t));
        stream.WriteStateSet(restartStates_[t]);
    }

    stream.WriteInt32(countOf(effects_));
    for (int t = 0; t < 256; ++t) {
        const TStateEffect* e = effects_[t].get();
        if (!e) continue;
        stream.WriteByte(static_cast<uint8_t>(t));
        stream.WriteStateSet(e->ValidIn);
        stream.WriteStateSet(e->Add);
        stream.WriteStateSet(e->Remove);
        stream.WriteByte(e->OneShot);
        stream.WriteByte(e->KeepStates);
        stream.WriteByte(e->StackOps);
    }

    // When NoStateTables() holds, the count stays zero and the loop condition skips every table.
    int32_t tables = 0;
    if (!NoStateTables())
        for (int s = 0; s < 256; ++s) tables += hasStateTable_.Has(s) && stateTables_[s] ? 1 : 0;
    stream.WriteInt32(tables);
    for (int s = 0; tables > 0 && s < 256; ++s) {
        const TStartTable* table = stateTables_[s].get();
        // Same test as the count above: the table must exist and be flagged in hasStateTable_.
        if (!table || !hasStateTable_.Has(s)) continue;
        stream.WriteByte(static_cast<uint8_t>(s));
        stream.WriteInt32(countOf(table->Entries));
        for (int c = 0; c < 256; ++c) {
            if (!table->Entries[c]) continue;
            stream.WriteByte(static_cast<uint8_t>(c));
            w.Entry(*table->Entries[c]);
            // The list belongs to the whole table, yet it follows every entry.
            stream.WriteInt32(static_cast<int32_t>(table->Alternatives.size()));
            for (const TStartAlternative& a : table->Alternatives) {
                stream.WriteUInt16(a.First);
                stream.WriteUInt16(a.Last);
                // A null entry is written as a default entry, so the written count still matches
                // the items.
                w.Entry(a.Entry ? *a.Entry : TStartEntry());
            }
        }
    }

    // These sets come after the tables; ReadTables needs defaultStartStates_ from here before it
    // fills the unlisted restart sets.
    stream.WriteStateSet(restartTokens_);
    stream.WriteStateSet(continueStates_);
    stream.WriteStateSet(defaultStartStates_);
    stream.WriteByte(needsCustomParse_);
}

void TTokenizer::ReadTables(TStream& stream) {
    // Cleared first, so any slot absent from the stream stays empty.
    ResetTables();
    try {
        keywords_->LoadFromStream(stream);
        TTableReader r(stream, *keywords_);

        // A repeated token byte replaces the earlier record; the same holds for the later
        // sections.
        for (int32_t n = ReadCountOf(stream, kRecordMin); n > 0; --n) {
            const uint8_t t = stream.ReadByte();
            auto record = std::make_unique<TTokenRecord>();
            record->Body = r.Element();
            record->End = r.End();
            tokenRecords_[t] = std::move(record);
        }

        for (int32_t n = ReadCountOf(stream, kStartMin); n > 0; --n) {
            const uint8_t c = stream.ReadByte();
            defaultStart_.Entries[c] = r.Entry();
        }

        // Marks the tokens given an explicit set. The default is not known yet, because it is read
        // last.
        TStateSet listed;
        for (int32_t n = ReadCountOf(stream, kRestartMin); n > 0; --n) {
            const uint8_t t = stream.ReadByte();
            restartStates_[t] = stream.ReadStateSet();
            listed.Include(t);
        }

        for (int32_t n = ReadCountOf(stream, kEffectSize); n > 0; --n) {
            const uint8_t t = stream.ReadByte();
            auto e = std::make_unique<TStateEffect>();
            e->ValidIn = stream.ReadStateSet();
            e->Add = stream.ReadStateSet();
            e->Remove = stream.ReadStateSet();
            e->OneShot = stream.ReadByte();
            e->KeepStates = stream.ReadByte();
            e->StackOps = stream.ReadByte();
            effects_[t] = std::move(e);
        }

        for (int32_t n = ReadCountOf(stream, kStateTableMin); n > 0; --n) {
            const uint8_t s = stream.ReadByte();
            stateTables_[s] = std::make_unique<TStartTable>();
            // Flags the state, as the writer's test requires for the table to be written again.
            hasStateTable_.Include(s);
            TStartTable& table = *stateTables_[s];
            for (int32_t m = ReadCountOf(stream, kTableEntryMin); m > 0; --m) {
                const uint8_t c = stream.ReadByte();
                table.Entries[c] = r.Entry();
                // Each copy of the table's alternatives replaces the one before.
                std::vector<TStartAlternative> alternatives;
                for (int32_t a = ReadCountOf(stream, kAlternativeMin); a > 0; --a) {
                    TStartAlternative alt;
                    alt.First = stream.ReadUInt16();
                    alt.Last = stream.ReadUInt16();
                    alt.Entry = r.Entry();
                    alternatives.push_back(std::move(alt));
                }
                table.Alternatives = std::move(alternatives);
            }
        }

        restartTokens_ = stream.ReadStateSet();
        continueStates_ = stream.ReadStateSet();
        defaultStartStates_ = stream.ReadStateSet();
        // Only sets that differ from the default start states are written, so an unlisted token
        // had the default one. Giving it back (rather than an empty set, which the scan reads the
        // same way) keeps the stored bytes the same when the tables are written again.
        for (int t = 0; t < 256; ++t)
            if (!listed.Has(t)) restartStates_[t] = defaultStartStates_;
        needsCustomParse_ = stream.ReadByte();
    } catch (...) {
        ResetState(0);
        throw;
    }
    ResetState(0);
}

}  // namespace tintora
