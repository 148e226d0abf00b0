// A small JSON reader for the tests that check the game's state dumps: a parsed value with
// lookups that give a null value for whatever is missing, so a check reads straight on.
#pragma once

#include <map>
#include <string>
#include <vector>

struct JsonValue {
    enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    const JsonValue& operator[](const std::string& key) const
    {
        static const JsonValue missing;
        auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
    const JsonValue& operator[](size_t index) const
    {
        static const JsonValue missing;
        return index < items.size() ? items[index] : missing;
    }
    int Int() const { return static_cast<int>(number); }
    bool IsNull() const { return type == kNull; }
    std::vector<int> Ints() const
    {
        std::vector<int> out;
        for (const JsonValue& v : items) out.push_back(v.Int());
        return out;
    }
};

// Parses text (the whole of it) into out; false on malformed input.
bool ParseJson(const std::string& text, JsonValue& out);
