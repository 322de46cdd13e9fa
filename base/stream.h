// Byte streams: the abstract stream, an in-memory stream, a file stream, and the
// little-endian primitives every stored form of the engine is written with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/state_set.h"

namespace tintora {

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;

    // Raw transfer: returns the number of bytes actually moved.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    virtual int64_t Size();

    // Exact transfer: a short read raises EReadError "Stream read error",
    // a short write EStreamError "Stream write error".
    void ReadBuffer(void* buffer, size_t count);
    void WriteBuffer(const void* buffer, size_t count);
    // Copies count bytes (0: the whole stream from its start) from source; returns bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);

    // Stored-form primitives, little-endian on every host.
    uint8_t ReadByte();
    bool ReadBool();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    std::string ReadShortString();
    // maxLength guards against absurd lengths in untrusted data (EReadError past it).
    std::string ReadLongString(uint32_t maxLength = 64u * 1024 * 1024);
    TStateSet ReadStateSet();
    // An int32 count that must lie in 0..maxCount, else EReadError.
    int32_t ReadCount(int32_t maxCount);

    void WriteByte(uint8_t v);
    void WriteBool(bool v);
    void WriteInt16(int16_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    // Longer strings are cut to 255 characters.
    void WriteShortString(const std::string& s);
    void WriteLongString(const std::string& s);
    void WriteStateSet(const TStateSet& s);

    // Bytes left between the position and the end, for plausibility checks of counts.
    int64_t Remaining();
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
    TMemoryStream(const void* data, size_t size);

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    void Clear() { data_.clear(); pos_ = 0; }
    void SetSize(size_t size);
    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }
    const uint8_t* Memory() const { return data_.data(); }

private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

// A stream over a file on disk.
class TFileStream : public TStream {
public:
    enum Mode { OpenRead, Create, OpenReadWrite };
    // Raises EFOpenError "Cannot open file \"%s\"" or EFCreateError "Cannot create file \"%s\"".
    TFileStream(const std::string& path, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // Flushes buffered data; false when the data could not be written.
    bool Flush();
    const std::string& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace tintora
