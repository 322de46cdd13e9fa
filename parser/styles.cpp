// Style records: their 16-byte stream form.
#include "parser/styles.h"

namespace tintora {

// Writes 1+4+4+1+1+1+4 = 16 bytes, matching kStyleStreamSize; LoadFromStream must read the fields
// in this same order.
void TSM_Style::SaveToStream(TStream& stream) const {
    stream.WriteByte(FontStyle);
    stream.WriteInt32(static_cast<int32_t>(Foreground));
    stream.WriteInt32(static_cast<int32_t>(Background));
    stream.WriteByte(ForegroundAsDefault);
    stream.WriteByte(BackgroundAsDefault);
    stream.WriteByte(Hotspot);
    stream.WriteInt32(InUse);
}

// Colours are read as signed and cast back, so a system colour with the high bit set comes back
// with the same bits.
void TSM_Style::LoadFromStream(TStream& stream) {
    FontStyle = stream.ReadByte();
    Foreground = static_cast<uint32_t>(stream.ReadInt32());
    Background = static_cast<uint32_t>(stream.ReadInt32());
    ForegroundAsDefault = stream.ReadByte();
    BackgroundAsDefault = stream.ReadByte();
    Hotspot = stream.ReadByte();
    InUse = stream.ReadInt32();
}

}  // namespace tintora
