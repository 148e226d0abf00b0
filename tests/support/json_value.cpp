// The JSON reader: objects, arrays, strings with their escapes (\u as UTF-8), numbers and
// the three literals; no more than the state dump uses.
#include "tests/support/json_value.h"

#include <cstdlib>

#include "platform/win/text_encoding.h"

namespace {

// Parses JSON by recursive descent over one string with a single shared position. Value skips
// blanks, looks at the next character and picks the object, array, string, literal or number
// branch, calling itself for nested values. Each helper moves the position past what it accepted,
// and a false from any of them passes straight up and ends the parse, leaving the output partly
// filled.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    // False on malformed input.
    bool Parse(JsonValue& out)
    {
        if (!Value(out)) return false;
        Skip();
        // Text left over after the value is an error, so "{} x" fails while trailing blanks pass.
        return pos_ == s_.size();
    }

private:
    void Skip()
    {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }
    bool Literal(const char* word)
    {
        const std::string w(word);
        // compare cuts the range at the end of the text, so a shortened "tru" simply differs from
        // "true".
        if (s_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }
    bool String(std::string& out)
    {
        // At the end of the text the index yields the terminating null character, which counts as
        // a mismatch; the checks for brackets, colons and commas below rely on this as well.
        if (s_[pos_] != '"') return false;
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\') {
                if (pos_ >= s_.size()) return false;
                char e = s_[pos_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        if (pos_ + 4 > s_.size()) return false;
                        const unsigned code = std::strtoul(s_.substr(pos_, 4).c_str(), nullptr, 16);
                        pos_ += 4;
                        AppendUtf8(out, code);
                        break;
                    }
                    default:
                        // Covers the quote, the backslash and the slash, which stand for
                        // themselves after a backslash.
                        out += e;
                }
            } else {
                out += c;
            }
        }
        // The loop also ends when the text runs out; without a closing quote the string is
        // malformed.
        if (pos_ >= s_.size()) return false;
        ++pos_;
        return true;
    }
    bool Value(JsonValue& out)
    {
        Skip();
        if (pos_ >= s_.size()) return false;
        const char c = s_[pos_];
        if (c == '{') {
            out.type = JsonValue::kObject;
            ++pos_;
            Skip();
            if (s_[pos_] == '}') return ++pos_, true;
            for (;;) {
                Skip();
                std::string key;
                // A key is required after each comma, so {"a":1,} is rejected.
                if (!String(key)) return false;
                Skip();
                if (s_[pos_++] != ':') return false;
                if (!Value(out.members[key])) return false;
                Skip();
                if (s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (s_[pos_] == '}') return ++pos_, true;
                return false;
            }
        }
        if (c == '[') {
            out.type = JsonValue::kArray;
            ++pos_;
            Skip();
            if (s_[pos_] == ']') return ++pos_, true;
            for (;;) {
                // The element is appended first and parsed in place. Nested calls grow the
                // element's own vectors, not this one, so the reference from back() stays valid.
                out.items.emplace_back();
                if (!Value(out.items.back())) return false;
                Skip();
                if (s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (s_[pos_] == ']') return ++pos_, true;
                return false;
            }
        }
        if (c == '"') {
            out.type = JsonValue::kString;
            return String(out.text);
        }
        if (Literal("true")) return out.type = JsonValue::kBool, out.boolean = true, true;
        if (Literal("false")) return out.type = JsonValue::kBool, out.boolean = false, true;
        if (Literal("null")) return out.type = JsonValue::kNull, true;
        char* end = nullptr;
        // strtod finds the number's end itself: on "12,5]" it stops at the comma and the position
        // moves on by 2. No progress means that no value starts here, which also rejects "[1,]".
        out.number = std::strtod(s_.c_str() + pos_, &end);
        if (end == s_.c_str() + pos_) return false;
        out.type = JsonValue::kNumber;
        pos_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& s_;
    size_t pos_ = 0;
};

}  // namespace

bool ParseJson(const std::string& text, JsonValue& out)
{
    // Clears what an earlier parse left, since items and members are added to, not replaced.
    out = JsonValue();
    JsonReader reader(text);
    return reader.Parse(out);
}
