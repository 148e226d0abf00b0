// A small streaming JSON writer: keys, scalars, strings with JSON escapes, nested arrays and
// objects. Commas go in by themselves; the caller opens and closes in order.
#pragma once

#include <string>
#include <string_view>

class JsonWriter {
public:
    void Key(const char* key);
    void Int(long long value);
    void Bool(bool value);
    void Float(double value);  // %.6g; a non-finite value is written as 0
    void Null();
    void String(std::string_view text);
    void Open(char bracket);
    void Close(char bracket);
    void IntArray(const char* key, const int* values, int count);
    std::string Take() { return std::move(out_); }

private:
    void Quoted(std::string_view text);
    void Separator();

    std::string out_;
    bool first_ = true;
    bool pendingValue_ = false;
};
