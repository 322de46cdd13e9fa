// What a parser and a settings block need from an editor control that uses them.
#pragma once

namespace tintora {

class TTintEditParser;

// Implemented by the editor control. A control that holds a parser must call
// TTintEditParser::DetachControl(this) before it is destroyed.
class TParserClient {
public:
    virtual ~TParserClient() = default;

    // Select the active parser again: take its settings block, apply it and rescan.
    virtual void RefreshParser() = 0;
    // Apply the current settings block (fonts, margins, options, colours, key bindings).
    virtual void ApplySettings() = 0;
    // The parser is going away: empty every slot that holds it.
    virtual void ParserDestroyed(TTintEditParser* parser) = 0;
};

}  // namespace tintora
