// TCompressor: the container, the LZRW1-KH block coder and the LZHUF coder.
#include "highlight/compressor.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tintora {

namespace {

// Work buffers: one piece plus room for the coder to run a few bytes past it.
constexpr int kWorkSize = 32784;
// AdviseStream reports inputs shorter than this as small and does not sample them.
constexpr int kAdviseMinSize = 98304;

const char* const kMsgBuffers = "Compressor (de)compression : Failed to get memory for I/O buffers !";
const char* const kMsgStreamSize = "Compressor compression : Failed to obtain the size of the input stream !";
const char* const kMsgFileSize = "Compressor compression : Failed to obtain the size of : ";
const char* const kMsgInitInput = "Compressor (de)compression : Failed to initialize input stream !";
const char* const kMsgInitOutput = "Compressor (de)compression : Failed to initialize output stream !";
const char* const kMsgOpenInput = "Compressor (de)compression : Failed to open input file : ";
const char* const kMsgOpenOutput = "Compressor (de)compression : Failed to open output file : ";
const char* const kMsgWriteStream = "Compressor : Error writing to output stream !";
const char* const kMsgWriteFile = "Compressor : Error writing to output file : ";
const char* const kMsgReadStream = "Compressor : Error reading from input stream !";
const char* const kMsgReadFile = "Compressor : Error reading from input file : ";
// The tags are appended to the read error to say which coder was reading.
const char* const kMsgKhTag = " (Compressor/KH)";
const char* const kMsgLzhTag = " (LZH)";
const char* const kMsgNoHeaderStream = "Compressor decompression : input stream contains no valid header !";
const char* const kMsgNoHeaderFile = " : Compressor decompression : this file has no valid header !";
const char* const kMsgKhMismatch =
    "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !";
const char* const kMsgLzhMismatch =
    "Compressor (LZH decompression) : Original and compressed sizes do not match !";

const char* const kMsgAdviseBuffers = "Compressor advise : Error getting I/O buffers";
const char* const kMsgAdviseStreamSize = "Compressor advise : can not get size of inputstream !";
const char* const kMsgAdviseFileSize = "Compressor advise : can not get the size of : ";
const char* const kMsgAdviseInit = "Compressor edvise : can not initialize the input stream!";
const char* const kMsgAdviseOpen = "Compressor advise : can open input file : ";
const char* const kMsgAdviseReadStream = "Compressor advise : input stream read error !";
const char* const kMsgAdviseReadFile = "Compressor advise : read error on input file : ";

// The texts of one operation: stream mode names no file, file mode appends the name.
struct Texts {
    // Decides whether the texts name a file; inName and outName are only used when it is set.
    bool fileMode;
    std::string inName;
    std::string outName;

    std::string Read() const { return fileMode ? kMsgReadFile + inName : kMsgReadStream; }
    std::string ReadKh() const { return Read() + kMsgKhTag; }
    std::string ReadLzh() const { return Read() + kMsgLzhTag; }
    std::string Write() const { return fileMode ? kMsgWriteFile + outName : kMsgWriteStream; }
    std::string NoHeader() const { return fileMode ? inName + kMsgNoHeaderFile : kMsgNoHeaderStream; }
    std::string Size() const { return fileMode ? kMsgFileSize + inName : kMsgStreamSize; }
};

// Each buffer is kWorkSize zero-filled bytes; an allocation failure becomes ECompressorException
// with the caller's message, so callers see only that exception type.
std::vector<uint8_t> WorkBuffer(const char* message) {
    try {
        return std::vector<uint8_t>(kWorkSize);
    } catch (const std::bad_alloc&) {
        throw ECompressorException(message);
    }
}

void ReadExact(TStream& in, uint8_t* buffer, size_t count, const std::string& error) {
    // A short read raises error; a zero count never calls Read.
    if (count != 0 && in.Read(buffer, count) != count) throw ECompressorException(error);
}

// Collects output bytes and hands them to the stream a work buffer at a time.
class ByteSink {
public:
    // error_ is held by reference, so the string passed in must outlive the sink; the callers
    // declare it just before the sink.
    ByteSink(TStream& out, const std::string& error)
        : out_(out), error_(error), buffer_(WorkBuffer(kMsgBuffers)) {}

    void Put(uint8_t b) {
        buffer_[fill_++] = b;
        // fill_ never passes kCompressorPieceSize, which the kWorkSize buffer has room for.
        if (fill_ == kCompressorPieceSize) Flush();
    }
    void Write(const uint8_t* data, size_t count) {
        // Pending single bytes go out first so the order of output is kept, then the block is
        // written straight from the caller's memory.
        Flush();
        if (count != 0 && out_.Write(data, count) != count) throw ECompressorException(error_);
        written_ += static_cast<int64_t>(count);
    }
    void Flush() {
        if (fill_ != 0 && out_.Write(buffer_.data(), fill_) != fill_) throw ECompressorException(error_);
        written_ += static_cast<int64_t>(fill_);
        fill_ = 0;
    }
    // Includes bytes still waiting in the buffer, so after Flush it is the exact total given to
    // the stream.
    int64_t Written() const { return written_ + static_cast<int64_t>(fill_); }

private:
    TStream& out_;
    const std::string& error_;
    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;
    int64_t written_ = 0;
};

// Hands out exactly `total` input bytes one at a time; -1 after the last one.
class ByteSource {
public:
    ByteSource(TStream& in, int64_t total, const std::string& error)
        : in_(in), left_(total), error_(error), buffer_(WorkBuffer(kMsgBuffers)) {}

    int Next() {
        if (pos_ == fill_) {
            if (left_ == 0) return -1;
            // Reads the next piece, or what is left of total if less; ReadExact makes a stream
            // shorter than total raise instead of returning -1, which comes only after all total
            // bytes.
            fill_ = static_cast<size_t>(std::min<int64_t>(left_, kCompressorPieceSize));
            ReadExact(in_, buffer_.data(), fill_, error_);
            left_ -= static_cast<int64_t>(fill_);
            pos_ = 0;
        }
        return buffer_[pos_++];
    }

private:
    TStream& in_;
    int64_t left_;
    const std::string& error_;
    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;
    size_t pos_ = 0;
};

// Writes bits most significant first; the last byte is padded with zero bits.
class BitWriter {
public:
    explicit BitWriter(ByteSink& sink) : sink_(sink) {}

    // value holds `count` bits (at most 24), right-aligned.
    void Put(int count, uint32_t value) {
        // acc_ holds at most 7 pending bits before the shift, so with count at most 24 nothing is
        // lost from the 32-bit accumulator.
        acc_ = (acc_ << count) | value;
        bits_ += count;
        while (bits_ >= 8) {
            bits_ -= 8;
            // Sends whole bytes from the top: with 3 pending bits and Put(5, ...) exactly one byte
            // goes out and none stay pending.
            sink_.Put(static_cast<uint8_t>(acc_ >> bits_));
        }
        // Keeps only the bits not yet sent; with none pending the mask is 0.
        acc_ &= (1u << bits_) - 1;
    }
    void Finish() {
        // Pads with zeros on the right, e.g. pending 101 goes out as 10100000.
        if (bits_ != 0) sink_.Put(static_cast<uint8_t>(acc_ << (8 - bits_)));
        bits_ = 0;
        acc_ = 0;
    }

private:
    ByteSink& sink_;
    uint32_t acc_ = 0;
    int bits_ = 0;
};

// Reads the coded bits lazily from the stream; running out of input is an error, since the
// coder never needs bits past its last padded byte. Unused read-ahead goes back to the stream.
class BitReader {
public:
    BitReader(TStream& in, const std::string& error)
        : in_(in), error_(error), buffer_(WorkBuffer(kMsgBuffers)) {}

    int GetBit() {
        if (bits_ == 0) {
            acc_ = NextByte();
            bits_ = 8;
        }
        --bits_;
        // Most significant bit first, the order BitWriter writes in.
        return (acc_ >> bits_) & 1;
    }
    uint32_t GetBits(int count) {
        uint32_t v = 0;
        while (count-- > 0) v = (v << 1) | static_cast<uint32_t>(GetBit());
        return v;
    }
    void GiveBack() {
        // Seeks back over buffered bytes not yet taken, so the stream ends just past the last byte
        // that held coded bits, a partly used byte included.
        if (pos_ < fill_) in_.Seek(-static_cast<int64_t>(fill_ - pos_), SeekOrigin::Current);
        pos_ = fill_ = 0;
    }

private:
    uint8_t NextByte() {
        if (pos_ == fill_) {
            // Refills with as much as the stream gives, up to the buffer size; a read of nothing
            // raises error.
            fill_ = in_.Read(buffer_.data(), buffer_.size());
            pos_ = 0;
            if (fill_ == 0) throw ECompressorException(error_);
        }
        return buffer_[pos_++];
    }

    TStream& in_;
    const std::string& error_;
    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;
    size_t pos_ = 0;
    uint32_t acc_ = 0;
    int bits_ = 0;
};

// ---------------------------------------------------------------------------------------------
// LZHUF: LZSS over a 4096-byte ring with a binary search tree for matches, and adaptive
// Huffman coding of literals and match lengths. Every detail that decides the bit stream
// (tree insertion order, tie breaks, buffer contents) follows the classic coder, so that
// streams written by other implementations of it decode here and vice versa.

// The fixed code of a match position's upper 6 bits: code lengths; the codes are canonical.
constexpr uint8_t kPosLen[64] = {3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

struct PosTables {
    uint8_t code[64];    // left-aligned in a byte
    uint8_t dCode[256];  // upper 6 bits by the next 8 bits of input
    uint8_t dLen[256];
};

// Builds a canonical code: each next code is the previous plus one, shifted left when the length
// grows. code[i] is kept left-aligned in a byte, and every byte whose top len bits equal it maps
// back to i and len. Position 0 (length 3) gets 0x00 and fills dCode 0x00 to 0x1F; position 1
// (length 4) gets (1 + 1) << 4 = 0x20 and fills 0x20 to 0x2F.
constexpr PosTables MakePosTables() {
    PosTables t{};
    unsigned next = 0;
    int len = kPosLen[0];
    for (int i = 0; i < 64; ++i) {
        if (kPosLen[i] != len) {
            next <<= kPosLen[i] - len;
            len = kPosLen[i];
        }
        t.code[i] = static_cast<uint8_t>(next << (8 - len));
        for (unsigned b = 0; b < (1u << (8 - len)); ++b) {
            t.dCode[t.code[i] | b] = static_cast<uint8_t>(i);
            t.dLen[t.code[i] | b] = static_cast<uint8_t>(len);
        }
        ++next;
    }
    return t;
}

constexpr PosTables kPos = MakePosTables();
// Pins computed codes at each length change, so any change to kPosLen or to the construction fails
// at compile time.
static_assert(kPos.code[0] == 0x00 && kPos.code[1] == 0x20 && kPos.code[4] == 0x50 && kPos.code[12] == 0x90 &&
              kPos.code[24] == 0xC0 && kPos.code[48] == 0xF0 && kPos.code[63] == 0xFF);

class LzhCoder {
public:
    static constexpr int N = 4096;  // ring buffer
    static constexpr int F = 60;    // look-ahead
    // Matches of this length or shorter are sent as literals.
    static constexpr int kThreshold = 2;
    // A link value meaning no node; positions in the ring are 0 to N - 1.
    static constexpr int kNil = N;
    // 256 literals plus the 58 match lengths 3 to 60.
    static constexpr int kChars = 256 - kThreshold + F;  // 314 symbols
    static constexpr int T = kChars * 2 - 1;             // tree nodes
    static constexpr int R = T - 1;                      // root
    // The root frequency at which Update halves every count first.
    static constexpr unsigned kMaxFreq = 0x8000;

    // A length-only symbol for L is 253 + L, so lengths 3 and 60 become 256 and 313.
    void Encode(ByteSource& source, BitWriter& out) {
        StartHuff();
        InitTree();
        std::memset(text_, 0, sizeof text_);
        int s = 0;
        int r = N - F;
        // The first N - F ring bytes are spaces, the same start Decode uses, so early matches may
        // point into this padding and still decode.
        std::memset(text_, ' ', static_cast<size_t>(r));
        int len = 0;
        int c = 0;
        // len counts the look-ahead bytes actually available, at most F.
        for (; len < F && (c = source.Next()) >= 0; ++len) text_[r + len] = static_cast<uint8_t>(c);
        // The F strings before r, which start in the padding, go in first so the first match
        // search can find them; r goes in last so matchLength_ and matchPosition_ describe the
        // string at r.
        for (int i = 1; i <= F; ++i) InsertNode(r - i);
        InsertNode(r);
        do {
            // Near the end a match may not be longer than the bytes that are left.
            if (matchLength_ > len) matchLength_ = len;
            // A match of 2 or less costs more than a literal, so one byte is sent and the window
            // moves one place.
            if (matchLength_ <= kThreshold) {
                matchLength_ = 1;
                EncodeChar(text_[r], out);
            } else {
                EncodeChar(255 - kThreshold + matchLength_, out);
                EncodePosition(matchPosition_, out);
            }
            int last = matchLength_;
            int i = 0;
            // Each byte taken drops the oldest string at s and stores the new byte there; the
            // first F - 1 ring bytes are mirrored past N so a comparison near the end of the ring
            // reads on without wrapping.
            for (; i < last && (c = source.Next()) >= 0; ++i) {
                DeleteNode(s);
                text_[s] = static_cast<uint8_t>(c);
                if (s < F - 1) text_[s + N] = static_cast<uint8_t>(c);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                InsertNode(r);
            }
            // Once input runs out the window still moves by the match length, len shrinks, and
            // nothing is inserted once it reaches 0.
            while (i++ < last) {
                DeleteNode(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len) InsertNode(r);
            }
        } while (len > 0);
        out.Finish();
    }

    // Produces exactly `size` bytes; a match that would run past them means damaged data.
    void Decode(BitReader& in, ByteSink& out, int64_t size, const std::string& mismatch) {
        // Huffman state and ring contents must start exactly as in Encode, or every symbol after
        // the first decodes differently.
        StartHuff();
        std::memset(text_, 0, sizeof text_);
        std::memset(text_, ' ', N - F);
        int r = N - F;
        int64_t count = 0;
        while (count < size) {
            int c = DecodeChar(in);
            if (c < 256) {
                out.Put(static_cast<uint8_t>(c));
                text_[r++] = static_cast<uint8_t>(c);
                r &= N - 1;
                ++count;
            } else {
                // The position sent is the distance minus one, so 0 means the byte just before r.
                int i = (r - DecodePosition(in) - 1) & (N - 1);
                // Undoes Encode's 253 + L: symbol 256 is a 3-byte match.
                int j = c - 255 + kThreshold;
                // Checked before copying, so the output never grows past size.
                if (count + j > size) throw ECompressorException(mismatch);
                for (int k = 0; k < j; ++k) {
                    // Copies byte by byte, so a source that overlaps the bytes being written
                    // repeats them: position 0 with length 5 gives the previous byte five times.
                    uint8_t b = text_[(i + k) & (N - 1)];
                    out.Put(b);
                    text_[r++] = b;
                    r &= N - 1;
                }
                count += j;
            }
        }
    }

private:
    void InitTree() {
        // N + 1 to N + 256 are the tree roots, one per first byte; dad_ = kNil marks a position as
        // outside the tree, which DeleteNode checks.
        for (int i = N + 1; i <= N + 256; ++i) rson_[i] = kNil;
        for (int i = 0; i < N; ++i) dad_[i] = kNil;
    }

    // Inserts the string at r and finds the longest match for it on the way; among equal
    // lengths the nearest position wins. A full-length match replaces the old node.
    void InsertNode(int r) {
        int cmp = 1;
        const uint8_t* key = &text_[r];
        // Starts at the root for the first byte; cmp = 1 sends the first step right, where each
        // root keeps its only child.
        int p = N + 1 + key[0];
        rson_[r] = lson_[r] = kNil;
        matchLength_ = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson_[p] != kNil) {
                    p = rson_[p];
                } else {
                    rson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            } else {
                if (lson_[p] != kNil) {
                    p = lson_[p];
                } else {
                    lson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            }
            int i = MatchLength(key, &text_[p]);
            // A full F-byte match sets cmp 0, and the break below then ends the search.
            cmp = i < F ? key[i] - text_[p + i] : 0;
            if (i > kThreshold) {
                // Stored minus one, as EncodePosition sends it; a smaller value is a nearer
                // position.
                int distance = ((r - p) & (N - 1)) - 1;
                if (i > matchLength_) {
                    matchPosition_ = distance;
                    matchLength_ = i;
                    if (matchLength_ >= F) break;
                }
                if (i == matchLength_ && distance < matchPosition_) matchPosition_ = distance;
            }
        }
        // The equal older node p is replaced by r: r takes its parent and both children and p
        // leaves the tree.
        dad_[r] = dad_[p];
        lson_[r] = lson_[p];
        rson_[r] = rson_[p];
        // A missing child is kNil = N, so these writes may land in dad_[N], which dad_'s N + 1
        // entries keep as a spare slot.
        dad_[lson_[p]] = r;
        dad_[rson_[p]] = r;
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = r;
        else
            lson_[dad_[p]] = r;
        dad_[p] = kNil;
    }

    // Length of the common prefix of a and b past their first byte, at most F; eight bytes
    // at a time, since this comparison is where the coder spends most of its time.
    static int MatchLength(const uint8_t* a, const uint8_t* b) {
        // Starts at 1 because both strings sit under the same root and so share their first byte.
        int i = 1;
        for (; i + 8 <= F; i += 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) {
                if constexpr (std::endian::native == std::endian::little)
                    return i + std::countr_zero(x ^ y) / 8;
                while (a[i] == b[i]) ++i;
                return i;
            }
        }
        while (i < F && a[i] == b[i]) ++i;
        return i;
    }

    void DeleteNode(int p) {
        // Positions not in the tree are left alone.
        if (dad_[p] == kNil) return;
        int q;
        if (rson_[p] == kNil) {
            q = lson_[p];
        } else if (lson_[p] == kNil) {
            q = rson_[p];
        } else {
            // With two children p is replaced by its in-order predecessor, the rightmost node of
            // its left subtree, which is first unlinked from its own place.
            q = lson_[p];
            if (rson_[q] != kNil) {
                do {
                    q = rson_[q];
                } while (rson_[q] != kNil);
                rson_[dad_[q]] = lson_[q];
                dad_[lson_[q]] = dad_[q];
                lson_[q] = lson_[p];
                dad_[lson_[p]] = q;
            }
            rson_[q] = rson_[p];
            dad_[rson_[p]] = q;
        }
        // As in InsertNode, the parent of a missing child is written to the spare dad_[N].
        dad_[q] = dad_[p];
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = q;
        else
            lson_[dad_[p]] = q;
        dad_[p] = kNil;
    }

    void StartHuff() {
        // Leaves start with frequency 1; a son_ value of T or more marks a leaf whose symbol is
        // son_ - T.
        for (int i = 0; i < kChars; ++i) {
            freq_[i] = 1;
            son_[i] = i + T;
            prnt_[i + T] = i;
        }
        int i = 0;
        // Internal nodes pair up neighbours 0 and 1, 2 and 3 and so on, so a node's two children
        // always sit at son_ and son_ + 1.
        for (int j = kChars; j <= R; ++j, i += 2) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            prnt_[i] = prnt_[i + 1] = j;
        }
        // A sentinel above any real count, which stops Update's search; the root's parent 0 ends
        // Update's climb.
        freq_[T] = 0xFFFF;
        prnt_[R] = 0;
    }

    // Halves the frequencies and rebuilds the tree when the root count reaches its limit.
    void Reconstruct() {
        int j = 0;
        for (int i = 0; i < T; ++i) {
            if (son_[i] >= T) {
                // Leaves are moved to the front with counts halved, rounding up, so 5 becomes 3
                // and none drops to 0.
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (int i = 0, k; j < T; i += 2, ++j) {
            // Each new internal node is moved into place by frequency, keeping freq_ in ascending
            // order as Update expects.
            unsigned f = freq_[j] = freq_[i] + freq_[i + 1];
            for (k = j - 1; f < freq_[k]; --k) {
            }
            ++k;
            std::memmove(&freq_[k + 1], &freq_[k], static_cast<size_t>(j - k) * sizeof freq_[0]);
            freq_[k] = f;
            std::memmove(&son_[k + 1], &son_[k], static_cast<size_t>(j - k) * sizeof son_[0]);
            son_[k] = i;
        }
        // Internal nodes give both children a parent; leaves are found at prnt_[symbol + T].
        for (int i = 0; i < T; ++i) {
            int k = son_[i];
            if (k >= T)
                prnt_[k] = i;
            else
                prnt_[k] = prnt_[k + 1] = i;
        }
    }

    void Update(int c) {
        if (freq_[R] == kMaxFreq) Reconstruct();
        c = prnt_[c + T];
        do {
            unsigned k = ++freq_[c];
            int l = c + 1;
            // A count that has grown past the next node's is swapped with the last node of lower
            // count, so freq_ stays ascending along the index order.
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;

                int i = son_[c];
                prnt_[i] = l;
                // Only internal nodes have a second child at i + 1; a leaf's one entry sits at
                // prnt_[symbol + T].
                if (i < T) prnt_[i + 1] = l;

                int j = son_[l];
                son_[l] = i;

                prnt_[j] = c;
                if (j < T) prnt_[j + 1] = c;
                son_[c] = j;

                c = l;
            }
        } while ((c = prnt_[c]) != 0);
    }

    void EncodeChar(int c, BitWriter& out) {
        // The path is collected leaf to root and sent root first; it may be longer than 16
        // bits once the frequencies grow very uneven.
        uint8_t path[T];
        int depth = 0;
        int k = prnt_[c + T];
        do {
            // The lowest bit of a node's index is its branch bit, matching DecodeChar's step to
            // son_ + bit.
            path[depth++] = static_cast<uint8_t>(k & 1);
        } while ((k = prnt_[k]) != R);
        while (depth > 0) {
            // At most 24 bits per Put, BitWriter's limit, taken from the root end first.
            int chunk = std::min(depth, 24);
            uint32_t bits = 0;
            for (int i = 0; i < chunk; ++i) bits = (bits << 1) | path[--depth];
            out.Put(chunk, bits);
        }
        Update(c);
    }

    void EncodePosition(int c, BitWriter& out) {
        // The 12-bit position splits into 6 upper bits under the fixed code and 6 lower bits sent
        // as they are: 100 sends code 0010 for upper 1, then 36.
        int upper = c >> 6;
        out.Put(kPosLen[upper], static_cast<uint32_t>(kPos.code[upper] >> (8 - kPosLen[upper])));
        out.Put(6, static_cast<uint32_t>(c & 0x3F));
    }

    int DecodeChar(BitReader& in) {
        int c = son_[R];
        while (c < T) {
            c += in.GetBit();
            c = son_[c];
        }
        c -= T;
        Update(c);
        return c;
    }

    int DecodePosition(BitReader& in) {
        // All 8 bits are read first; dLen tells how many were the upper code, the rest are the
        // start of the lower 6 bits, and len - 2 more reads complete them, e.g. one more for
        // length 3.
        uint32_t i = in.GetBits(8);
        int c = kPos.dCode[i] << 6;
        int j = kPos.dLen[i] - 2;
        while (j-- > 0) i = (i << 1) | static_cast<uint32_t>(in.GetBit());
        return c | static_cast<int>(i & 0x3F);
    }

    // The N-byte ring plus the F - 1 mirrored bytes that MatchLength may read past its end.
    uint8_t text_[N + F - 1];
    int lson_[N + 1];
    // Positions, the kNil slot at N, and the 256 roots from N + 1.
    int rson_[N + 257];
    int dad_[N + 1];
    int matchPosition_ = 0;
    int matchLength_ = 0;
    unsigned freq_[T + 1];
    // Parents of internal nodes by index, and of leaves at T + symbol.
    int prnt_[T + kChars];
    int son_[T];
};

// The coder is a few tens of kilobytes of arrays, so it is put on the heap; failure becomes
// ElzhException.
std::unique_ptr<LzhCoder> NewLzhCoder() {
    try {
        return std::make_unique<LzhCoder>();
    } catch (const std::bad_alloc&) {
        throw ElzhException("LZH : Cannot get memory for dictionary tables");
    }
}

// Mixes up to three bytes into a 12-bit index into CodeBlock's 4096-entry table.
uint32_t KhHash(const uint8_t* source, int x, int n) {
    // Bytes past the piece only reach positions too close to its end for any match.
    uint32_t b0 = source[x];
    uint32_t b1 = x + 1 < n ? source[x + 1] : 0;
    uint32_t b2 = x + 2 < n ? source[x + 2] : 0;
    return ((((((b0 << 4) ^ b1) << 4) ^ b2) * 40543u) >> 4) & 0x0FFF;
}

// Eight bytes: the magic, then the size, each least significant byte first.
void WriteHeader(ByteSink& out, uint32_t magic, int32_t size) {
    uint8_t head[8];
    uint32_t u = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(magic >> (8 * i));
        head[4 + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    out.Write(head, 8);
}

// Restores a stream's position when a scope ends, however it ends.
class PositionGuard {
public:
    PositionGuard(TStream& s, int64_t pos) : s_(s), pos_(pos) {}
    ~PositionGuard() { s_.SetPosition(pos_); }

private:
    TStream& s_;
    int64_t pos_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Block coder

int TCompressor::CodeBlock(const uint8_t* source, int n, uint8_t* dest) {
    // The last position seen for each hash, 0xFFFF meaning none.
    uint16_t hash[4096];
    std::fill(std::begin(hash), std::end(hash), 0xFFFF);
    // dest starts with a flag byte, then a 16-bit control word; each control bit, from the top,
    // says whether its item is a literal (0) or a copy or run (1), and a new word follows every 16
    // items.
    dest[0] = 0x40;
    int x = 0;
    int y = 3;
    int z = 1;
    int items = 0;
    uint32_t command = 0;
    // Stops once the output is as long as the input, after which the block is stored plain.
    while (x < n && y <= n) {
        if (items > 15) {
            dest[z] = static_cast<uint8_t>(command >> 8);
            dest[z + 1] = static_cast<uint8_t>(command);
            z = y;
            y += 2;
            items = 0;
            command = 0;
        }
        int size = 1;
        while (size < 4095 && x + size < n && source[x] == source[x + size]) ++size;
        if (size >= 16) {
            // A run takes four bytes: zero in the top 12 bits, where no copy offset can be zero,
            // then the count less 16 (at most 4079, so the next nibble stays zero) and the byte:
            // 100 copies of a byte become 0x00, 0x00, 0x54, the byte.
            dest[y] = 0;
            dest[y + 1] = static_cast<uint8_t>((size - 16) >> 8);
            dest[y + 2] = static_cast<uint8_t>(size - 16);
            dest[y + 3] = source[x];
            y += 4;
            x += size;
            command = (command << 1) | 1;
        } else {
            uint32_t h = KhHash(source, x, n);
            int p = hash[h];
            bool match = false;
            // The table only guesses, so the bytes are checked; 4095 is the largest offset 12 bits
            // hold, and lengths 3 to 18 fit 4 bits once 3 is taken off.
            if (p != 0xFFFF && x - p <= 4095) {
                size = 0;
                while (size < 18 && x + size < n && source[x + size] == source[p + size]) ++size;
                match = size >= 3;
            }
            // The hash keeps the latest start position, matched or not; positions inside a copied
            // stretch never enter it.
            hash[h] = static_cast<uint16_t>(x);
            if (match) {
                // Offset in the top 12 bits, length less 3 in the low 4: offset 5 and length 7
                // give 0x00, 0x54.
                uint32_t key = (static_cast<uint32_t>(x - p) << 4) + static_cast<uint32_t>(size - 3);
                dest[y] = static_cast<uint8_t>(key >> 8);
                dest[y + 1] = static_cast<uint8_t>(key);
                y += 2;
                x += size;
                command = (command << 1) | 1;
            } else {
                dest[y++] = source[x++];
                command <<= 1;
            }
        }
        ++items;
    }
    // Moves a last, partly filled control word up so its first item sits at bit 15.
    command <<= 16 - items;
    dest[z] = static_cast<uint8_t>(command >> 8);
    dest[z + 1] = static_cast<uint8_t>(command);
    // When coding does not pay, the block is the flag 0x80 and the bytes as they are; an empty
    // piece gives just that one byte. Coded items may already have run a few bytes past n, which
    // dest must have room for.
    if (y > n) {
        std::memmove(dest + 1, source, static_cast<size_t>(n));
        dest[0] = 0x80;
        y = n + 1;
    }
    return y;
}

int TCompressor::DecodeBlock(const uint8_t* source, int n, uint8_t* dest) {
    // Fewer than two bytes decode to nothing, which covers the one-byte stored empty block.
    if (n < 2) return 0;
    if (source[0] == 0x80) {
        if (n - 1 > kCompressorPieceSize) return -1;
        std::memcpy(dest, source + 1, static_cast<size_t>(n - 1));
        return n - 1;
    }
    if (n < 3) return 0;
    int x = 3;
    int y = 0;
    unsigned command = (static_cast<unsigned>(source[1]) << 8) | source[2];
    int bit = 16;
    while (x < n) {
        if (bit == 0) {
            // A new control word needs its two bytes and at least one item after them.
            if (x + 2 >= n) return -1;  // a control word with no item after it
            command = (static_cast<unsigned>(source[x]) << 8) | source[x + 1];
            bit = 16;
            x += 2;
        }
        if ((command & 0x8000) == 0) {
            if (y >= kCompressorPieceSize) return -1;
            dest[y++] = source[x++];
        } else {
            if (x + 1 >= n) return -1;
            int offset = (source[x] << 4) | (source[x + 1] >> 4);
            // Offset 0 marks a run, since a real copy has an offset of at least 1.
            if (offset == 0) {
                if (x + 3 >= n) return -1;
                int count = ((source[x + 1] << 8) | source[x + 2]) + 16;
                if (count > kCompressorPieceSize - y) return -1;
                std::memset(dest + y, source[x + 3], static_cast<size_t>(count));
                y += count;
                x += 4;
            } else {
                int length = (source[x + 1] & 0x0F) + 3;
                // A copy may not reach before the start of this block: each block decodes alone.
                if (offset > y || length > kCompressorPieceSize - y) return -1;
                for (int k = 0; k < length; ++k, ++y) dest[y] = dest[y - offset];
                x += 2;
            }
        }
        command <<= 1;
        --bit;
    }
    return y;
}

// ---------------------------------------------------------------------------------------------
// Container

int32_t TCompressor::CompressStreams(TStream& in, TStream& out, bool fileMode) {
    Texts texts{fileMode, inputFile_, outputFile_};
    // Compresses from the current position to the end; the size must fit the header's Int32.
    int64_t start = in.Position();
    if (start < 0) throw ECompressorException(kMsgInitInput);
    if (out.Position() < 0) throw ECompressorException(kMsgInitOutput);
    int64_t size = in.Size() - start;
    if (size < 0 || size > std::numeric_limits<int32_t>::max()) throw ECompressorException(texts.Size());

    // Any mode other than cmoLzh uses the block coder unless cmoAdvise decides.
    bool block = mode_ != cmoLzh;
    if (mode_ == cmoAdvise) {
        bool small = false;
        // Small inputs get false and so go to LZH.
        block = AdviseStream(in, fileMode, small);
    }

    std::string writeError = texts.Write();
    ByteSink sink(out, writeError);
    if (block) {
        WriteHeader(sink, kCompressorBlockMagic, static_cast<int32_t>(size));
        std::vector<uint8_t> piece = WorkBuffer(kMsgBuffers);
        std::vector<uint8_t> coded = WorkBuffer(kMsgBuffers);
        std::string readError = texts.ReadKh();
        int64_t left = size;
        // Every piece is coded alone behind a 2-byte little-endian length; the loop ends after the
        // first piece shorter than a full one, so a size that is a multiple of the piece size ends
        // with an empty block, and size 0 writes only that.
        for (;;) {
            int want = static_cast<int>(std::min<int64_t>(left, kCompressorPieceSize));
            ReadExact(in, piece.data(), static_cast<size_t>(want), readError);
            left -= want;
            // coded + 2 leaves room for the length bytes in front.
            int length = CodeBlock(piece.data(), want, coded.data() + 2);
            coded[0] = static_cast<uint8_t>(length);
            coded[1] = static_cast<uint8_t>(length >> 8);
            sink.Write(coded.data(), static_cast<size_t>(length) + 2);
            if (want < kCompressorPieceSize) break;
        }
    } else {
        WriteHeader(sink, kCompressorLzhMagic, static_cast<int32_t>(size));
        // Empty input under LZH writes only the header, which Decompress matches with its own size
        // > 0 check.
        if (size > 0) {
            std::string readError = texts.ReadLzh();
            ByteSource source(in, size, readError);
            BitWriter bits(sink);
            NewLzhCoder()->Encode(source, bits);
        }
    }
    sink.Flush();
    // Bytes written, header included.
    return static_cast<int32_t>(sink.Written());
}

int32_t TCompressor::DecompressStreams(TStream& in, TStream& out, bool fileMode) {
    Texts texts{fileMode, inputFile_, outputFile_};
    if (in.Position() < 0) throw ECompressorException(kMsgInitInput);
    if (out.Position() < 0) throw ECompressorException(kMsgInitOutput);
    uint8_t head[8];
    ReadExact(in, head, 8, texts.Read());
    // Both header fields are little-endian, as WriteHeader writes them.
    uint32_t magic = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                     (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
    int32_t size =
        static_cast<int32_t>(static_cast<uint32_t>(head[4]) | (static_cast<uint32_t>(head[5]) << 8) |
                             (static_cast<uint32_t>(head[6]) << 16) | (static_cast<uint32_t>(head[7]) << 24));
    if (magic != kCompressorBlockMagic && magic != kCompressorLzhMagic)
        throw ECompressorException(texts.NoHeader());

    std::string writeError = texts.Write();
    ByteSink sink(out, writeError);
    if (magic == kCompressorBlockMagic) {
        if (size < 0) throw ECompressorException(kMsgKhMismatch);
        std::vector<uint8_t> coded = WorkBuffer(kMsgBuffers);
        std::vector<uint8_t> plain = WorkBuffer(kMsgBuffers);
        std::string readError = texts.ReadKh();
        int64_t total = 0;
        for (;;) {
            uint8_t lengthBytes[2];
            ReadExact(in, lengthBytes, 2, readError);
            int length = lengthBytes[0] | (lengthBytes[1] << 8);
            // No coder writes a block longer than a piece plus its flag.
            if (length > kWorkSize) throw ECompressorException(kMsgKhMismatch);
            ReadExact(in, coded.data(), static_cast<size_t>(length), readError);
            int produced = DecodeBlock(coded.data(), length, plain.data());
            if (produced < 0) throw ECompressorException(kMsgKhMismatch);
            total += produced;
            // Checked after every block, so too much data stops early instead of at the end.
            if (total > size) throw ECompressorException(kMsgKhMismatch);
            sink.Write(plain.data(), static_cast<size_t>(produced));
            // A short block is the last, as in CompressStreams.
            if (produced < kCompressorPieceSize) break;
        }
        if (total != size) throw ECompressorException(kMsgKhMismatch);
    } else {
        if (size < 0) throw ECompressorException(kMsgLzhMismatch);
        if (size > 0) {
            std::string readError = texts.ReadLzh();
            BitReader bits(in, readError);
            NewLzhCoder()->Decode(bits, sink, size, kMsgLzhMismatch);
            // Leaves the input right after the coded data.
            bits.GiveBack();
        }
    }
    sink.Flush();
    return static_cast<int32_t>(sink.Written());
}

bool TCompressor::AdviseStream(TStream& in, bool fileMode, bool& small) {
    small = false;
    int64_t start = in.Position();
    if (start < 0) throw ECompressorException(kMsgAdviseInit);
    int64_t size = in.Size() - start;
    if (size < 0)
        throw ECompressorException(fileMode ? kMsgAdviseFileSize + inputFile_ : kMsgAdviseStreamSize);
    // Small inputs are not sampled and are answered with false.
    if (size < kAdviseMinSize) {
        small = true;
        return false;
    }
    // Puts the input back at start on every exit, exceptions included.
    PositionGuard guard(in, start);
    std::vector<uint8_t> piece = WorkBuffer(kMsgAdviseBuffers);
    std::vector<uint8_t> coded = WorkBuffer(kMsgAdviseBuffers);
    std::string readError = fileMode ? kMsgAdviseReadFile + inputFile_ : kMsgAdviseReadStream;
    int64_t codedTotal = 0;
    // Samples the pieces at one third and two thirds of the input, moved down to a piece boundary.
    for (int64_t offset : {size / 3, size * 2 / 3}) {
        offset -= offset % kCompressorPieceSize;
        in.SetPosition(start + offset);
        if (in.Position() != start + offset) throw ECompressorException(kMsgAdviseInit);
        ReadExact(in, piece.data(), kCompressorPieceSize, readError);
        codedTotal += CodeBlock(piece.data(), kCompressorPieceSize, coded.data());
    }
    // Advises the block coder when both samples together code below adviseThreshold_ percent of
    // their size; with 50 they must come to less than one piece.
    return codedTotal < int64_t{2} * kCompressorPieceSize * adviseThreshold_ / 100;
}

// ---------------------------------------------------------------------------------------------
// Published operations

namespace {

std::unique_ptr<TFileStream> OpenFile(const std::string& name, TFileStream::Mode mode,
                                      const std::string& error) {
    try {
        return std::make_unique<TFileStream>(name, mode);
    } catch (const EStreamError&) {
        throw ECompressorException(error + name);
    }
}

}  // namespace

int32_t TCompressor::Compress() { return Run(&TCompressor::CompressStreams); }

int32_t TCompressor::Decompress() { return Run(&TCompressor::DecompressStreams); }

int32_t TCompressor::Run(int32_t (TCompressor::*code)(TStream&, TStream&, bool)) {
    if (useStreams_) {
        if (!inputStream_) throw ECompressorException(kMsgInitInput);
        if (!outputStream_) throw ECompressorException(kMsgInitOutput);
        // Stream mode needs both streams set, and messages name no file.
        return (this->*code)(*inputStream_, *outputStream_, false);
    }
    auto in = OpenFile(inputFile_, TFileStream::OpenRead, kMsgOpenInput);
    auto out = OpenFile(outputFile_, TFileStream::Create, kMsgOpenOutput);
    try {
        int32_t written = (this->*code)(*in, *out, true);
        // A failed flush counts as a write error and so goes through the removal below too.
        if (!out->Flush()) throw ECompressorException(kMsgWriteFile + outputFile_);
        return written;
    } catch (...) {
        // A half-written file is worse than none, whichever way the data went.
        out.reset();
        std::remove(outputFile_.c_str());
        throw;
    }
}

bool TCompressor::Advise() {
    bool small = false;
    bool result;
    if (useStreams_) {
        if (!inputStream_) throw ECompressorException(kMsgAdviseInit);
        result = AdviseStream(*inputStream_, false, small);
    } else {
        auto in = OpenFile(inputFile_, TFileStream::OpenRead, kMsgAdviseOpen);
        result = AdviseStream(*in, true, small);
    }
    // Besides answering, a small input switches mode_ to cmoLzh; otherwise mode_ stays as it was.
    if (small) mode_ = cmoLzh;
    return result;
}

int32_t Pack(TStream& in, TStream& out, uint8_t mode) {
    TCompressor compressor;
    compressor.SetUseStreams(true);
    // mode goes to SetMode as given.
    compressor.SetMode(mode);
    compressor.SetInputStream(&in);
    compressor.SetOutputStream(&out);
    return compressor.Compress();
}

int32_t Unpack(TStream& in, TStream& out) {
    TCompressor compressor;
    compressor.SetUseStreams(true);
    compressor.SetInputStream(&in);
    // No mode is set: the header alone chooses the decoder.
    compressor.SetOutputStream(&out);
    return compressor.Decompress();
}

}  // namespace tintora
