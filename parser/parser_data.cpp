// TTintEditParser: the stored form of a compiled language (version, length, compressed tables).
#include "base/exceptions.h"
#include "base/format.h"
#include "base/messages.h"
#include "highlight/compressor.h"
#include "parser/tintedit_parser.h"

namespace tintora {

namespace {

TTintEditParser::MessageHandler& MessageHook() {
    static TTintEditParser::MessageHandler hook;
    return hook;
}

// Compiled languages are a few hundred kilobytes; a container that claims far more is damaged
// and must not make the reader allocate for it.
constexpr int64_t kMaxInnerSize = 64 << 20;

// Restores the settings block's format version however the read or write ends.
class FormatVersionScope {
public:
    FormatVersionScope(TSM_Settings& s, int32_t v) : settings_(s) { settings_.SetFormatVersion(v); }
    ~FormatVersionScope() { settings_.SetFormatVersion(kNewestFormatVersion); }

private:
    TSM_Settings& settings_;
};

}  // namespace

void TTintEditParser::SetMessageHandler(MessageHandler handler) { MessageHook() = std::move(handler); }

void TTintEditParser::ClearAll() {
    ResetTables();
    SetExtraKeywordsCaseSensitive(false);
    settings_->Reset();
}

void TTintEditParser::WriteData(TStream& stream) const {
    stream.WriteUInt16(kDataVersion);
    try {
        TMemoryStream inner;
        {
            FormatVersionScope scope(*settings_, kDataVersion);
            settings_->SaveToStream(inner);
        }
        WriteTables(inner);
        stream.WriteInt32(static_cast<int32_t>(inner.Size()));
        inner.SetPosition(0);
        Pack(inner, stream, cmoBlock);
    } catch (const Exception& e) {
        throw Exception(Format("%s: %s", name_.c_str(), e.what()));
    }
}

void TTintEditParser::VersionError(int readVersion) {
    std::string text = Format(LoadStr(kMsgParserVersion), name_.c_str(), kDataVersion, readVersion);
    if (loading_) throw ETintEditParserError(text);
    if (OnParserVersionError) {
        OnParserVersionError(*this, readVersion, kDataVersion);
        return;
    }
    if (MessageHook()) MessageHook()(text);
}

void TTintEditParser::ReadData(TStream& stream) {
    ClearAll();
    int version = stream.ReadUInt16();
    if (version < kOldestDataVersion) {
        VersionError(version);
        return;
    }
    stream.ReadInt32();  // the inner length; the container carries its own

    // Look at the container's size before decompressing; a bad magic is left to the compressor,
    // whose message must reach the caller unchanged.
    int64_t at = stream.Position();
    uint8_t head[8];
    if (stream.Read(head, 8) == 8) {
        uint32_t magic = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
        int32_t size = static_cast<int32_t>(head[4] | (head[5] << 8) | (head[6] << 16) |
                                            (static_cast<uint32_t>(head[7]) << 24));
        if ((magic == kCompressorBlockMagic || magic == kCompressorLzhMagic) && size > kMaxInnerSize)
            throw Exception(Format("%s: %s", name_.c_str(), "Stream read error"));
    }
    stream.SetPosition(at);

    TMemoryStream inner;
    Unpack(stream, inner);
    inner.SetPosition(0);

    try {
        {
            FormatVersionScope scope(*settings_, version);
            settings_->LoadFromStream(inner);
        }
        ReadTables(inner);
    } catch (const Exception& e) {
        throw Exception(Format("%s: %s", name_.c_str(), e.what()));
    }
}

void TTintEditParser::Assign(const TTintEditParser& source) {
    TMemoryStream m;
    source.WriteData(m);
    m.SetPosition(0);
    ReadData(m);
}

void TTintEditParser::Assign(const TSM_Base* source) {
    throw ETintEdit(Format("Cannot assign a %s to %s", source ? source->ClassName() : "nil", ClassName()));
}

}  // namespace tintora
