// MFC's CString as the game uses it: a byte string in the Windows-1252 code page
// (German texts keep their single-byte umlauts until they leave the program).
#pragma once

#include <cstdarg>
#include <string>

#include "platform/win/win_types.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(const std::string& text) : text_(text) {}

    // printf-style, as CString::Format; the result replaces the contents.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    const char* GetString() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }

    // Index of the last occurrence of ch, or -1.
    int ReverseFind(char ch) const;
    CString Left(int count) const;
    CString Mid(int first) const;

    CString& operator=(const char* text)
    {
        text_ = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        text_ += other.text_;
        return *this;
    }
    CString& operator+=(char ch)
    {
        text_ += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }

    const std::string& str() const { return text_; }

private:
    std::string text_;
};
