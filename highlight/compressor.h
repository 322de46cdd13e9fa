// TCompressor: packs and unpacks byte streams with the fast block coder or the LZH coder.
#pragma once

#include <cstdint>
#include <string>

#include "base/exceptions.h"
#include "base/stream.h"

namespace tintora {

// I/O, header and size errors of the compressor.
class ECompressorException : public Exception {
public:
    using Exception::Exception;
};

// The LZH coder's memory errors.
class ElzhException : public Exception {
public:
    using Exception::Exception;
};

// The block coder's hash table could not be had.
class ECompressorKHCompressor : public Exception {
public:
    using Exception::Exception;
};

// Values of TCompressor::Mode.
enum : uint8_t {
    cmoLzh = 0,    // LZH coding
    cmoBlock = 1,  // block coding (LZRW1-KH)
    cmoAdvise = 2  // sample the input with Advise at each Compress
};

// Container magics, as little-endian 32-bit values: "WRZL" and "!HZL".
constexpr uint32_t kCompressorBlockMagic = 0x4C5A5257;
constexpr uint32_t kCompressorLzhMagic = 0x4C5A4821;
// Pieces of the input that the block coder codes one at a time.
constexpr int kCompressorPieceSize = 32768;

// Packs `in` from its position to its end into a container on `out` (block or LZH coding, or
// cmoAdvise to let a sample decide); returns the bytes written.
int32_t Pack(TStream& in, TStream& out, uint8_t mode = cmoBlock);
// Unpacks one container of either kind from `in` onto `out`; returns the bytes produced.
int32_t Unpack(TStream& in, TStream& out);

class TCompressor {
public:
    TCompressor() = default;

    // Codes the input into the output: magic, original size, body. Returns the bytes written.
    int32_t Compress();
    // Reads a container of either kind and decodes it; the size produced must match the
    // header. Returns the bytes written.
    int32_t Decompress();
    // True when block coding pays for this input. A small input sets Mode to LZH coding.
    bool Advise();

    const std::string& InputFile() const { return inputFile_; }
    void SetInputFile(const std::string& name) { inputFile_ = name; }
    const std::string& OutputFile() const { return outputFile_; }
    void SetOutputFile(const std::string& name) { outputFile_ = name; }
    uint8_t Mode() const { return mode_; }
    void SetMode(uint8_t mode) { mode_ = mode; }
    bool UseStreams() const { return useStreams_; }
    void SetUseStreams(bool on) { useStreams_ = on; }
    TStream* InputStream() const { return inputStream_; }
    void SetInputStream(TStream* stream) { inputStream_ = stream; }
    TStream* OutputStream() const { return outputStream_; }
    void SetOutputStream(TStream* stream) { outputStream_ = stream; }
    int32_t AdviseThreshold() const { return adviseThreshold_; }
    void SetAdviseThreshold(int32_t percent) { adviseThreshold_ = percent; }

    // One piece of at most 32768 bytes through the block coder. dest must hold n + 16 bytes;
    // returns the coded length (at most n + 1: the stored form when coding does not pay).
    static int CodeBlock(const uint8_t* source, int n, uint8_t* dest);
    // Decodes one coded block of length n into dest (room for 32768 bytes). Returns the bytes
    // produced, or -1 when the block is damaged (an item runs past the block or refers before
    // the start of the output, or the output would pass 32768 bytes).
    static int DecodeBlock(const uint8_t* source, int n, uint8_t* dest);

private:
    int32_t CompressStreams(TStream& in, TStream& out, bool fileMode);
    int32_t DecompressStreams(TStream& in, TStream& out, bool fileMode);
    // Runs one direction in stream or file mode; a failed file run removes its partial output.
    int32_t Run(int32_t (TCompressor::*code)(TStream&, TStream&, bool));
    // small: the input is too small to sample (Advise then switches to LZH coding).
    bool AdviseStream(TStream& in, bool fileMode, bool& small);

    std::string inputFile_;
    std::string outputFile_;
    uint8_t mode_ = cmoBlock;
    bool useStreams_ = false;
    TStream* inputStream_ = nullptr;
    TStream* outputStream_ = nullptr;
    int32_t adviseThreshold_ = 40;
};

}  // namespace tintora
