// The JSON writer of the state dump.
#include "game/json_writer.h"

#include <cmath>
#include <cstdio>

// Builds one JSON text by appending to out_. Key, Open and every value writer first go through
// Separator, which works out from two flags whether a comma is due: first_ means nothing stands at
// this level yet, pendingValue_ means a key was just written and its value follows directly.
// Nesting is not tracked, so callers must pair Open with Close and write a Key before each value
// inside an object.
void JsonWriter::Key(const char* key)
{
    Separator();
    Quoted(key);
    out_ += ':';
    pendingValue_ = true;
}

void JsonWriter::Int(long long value)
{
    Separator();
    out_ += std::to_string(value);
}

void JsonWriter::Bool(bool value)
{
    Separator();
    out_ += value ? "true" : "false";
}

void JsonWriter::Float(double value)
{
    Separator();
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
    out_ += text;
}

void JsonWriter::Null()
{
    Separator();
    out_ += "null";
}

void JsonWriter::String(std::string_view text)
{
    Separator();
    Quoted(text);
}

void JsonWriter::Quoted(std::string_view text)
{
    out_ += '"';
    // Read as unsigned, bytes from 0x80 up are not taken for control characters, so UTF-8 passes
    // through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out_ += escaped;
                } else {
                    out_ += static_cast<char>(c);
                }
        }
    }
    out_ += '"';
}

void JsonWriter::Open(char bracket)
{
    Separator();
    out_ += bracket;
    first_ = true;
}

void JsonWriter::Close(char bracket)
{
    out_ += bracket;
    // The closed container is itself an element of its parent, so the next sibling needs a comma,
    // even after an empty one.
    first_ = false;
}

void JsonWriter::IntArray(const char* key, const int* values, int count)
{
    Key(key);
    Open('[');
    for (int i = 0; i < count; ++i) Int(values[i]);
    Close(']');
}

void JsonWriter::Separator()
{
    if (pendingValue_) {
        pendingValue_ = false;
        first_ = false;
        return;
    }
    if (!first_) out_ += ',';
    first_ = false;
}
